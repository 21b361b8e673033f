#pragma once
// The library's printer object: the system's print queues, the chosen queue with its device settings, a
// context for measuring and one for printing, a canvas whose fonts follow the printer's resolution, the
// document cycle, and a text channel that prints what is written to it line by line. A document can be
// printed from a given page on while its pages keep their numbers from the first.

#include "platform/Strings.h"
#include "platform/SysUtils.h"
#include "platform/vcl/Graphics.h"

#include <QPainter>

#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QPrinter;
class QPicture;
class QTemporaryFile;

enum class TPrinterState { psNoHandle, psHandleIC, psHandleDC };
enum class TPrinterOrientation { poPortrait, poLandscape };
enum class TPrinterCapability { pcCopies, pcOrientation, pcCollation };
// Bit 0 copies, bit 1 orientation, bit 2 collation.
using TPrinterCapabilities = std::uint8_t;
constexpr TPrinterCapabilities CapabilityBit(TPrinterCapability c) {
    return static_cast<TPrinterCapabilities>(1u << static_cast<unsigned>(c));
}

class EPrinter : public plat::Exception {
public:
    using plat::Exception::Exception;
};

// The printer messages, Windows-1252.
extern const std::string SPrinting;
extern const std::string SNotPrinting;
extern const std::string SInvalidPrinter;
extern const std::string SInvalidPrinterOp;
extern const std::string SPrinterIndexError;
extern const std::string SNoDefaultPrinter;
// Two slots: device name, then port name.
extern const std::string SDeviceOnPort;

// The device settings of one printer, kept between jobs and given to the next context. Field bits say which
// settings the printer takes; lengths are tenths of a millimetre.
struct TDeviceMode {
    std::uint32_t dmFields = 0;
    std::int16_t dmOrientation = 1; // 1 portrait, 2 landscape
    std::int16_t dmPaperSize = 0;   // paper code; 256 = the width and length below
    std::int16_t dmPaperLength = 0;
    std::int16_t dmPaperWidth = 0;
    std::int16_t dmCopies = 1;
    std::int16_t dmCollate = 1; // 1 collated
};
constexpr std::uint32_t DM_ORIENTATION = 1;
constexpr std::uint32_t DM_PAPERSIZE = 2;
constexpr std::uint32_t DM_PAPERLENGTH = 4;
constexpr std::uint32_t DM_PAPERWIDTH = 8;
constexpr std::uint32_t DM_COPIES = 256;
constexpr std::uint32_t DM_COLLATE = 32768;
constexpr std::int16_t DMPAPER_USER = 256;
// Shared: the printer holds it, and a caller that got it from GetPrinter may change it and give it back.
using TDeviceModeHandle = std::shared_ptr<TDeviceMode>;

struct TPrinterDevice {
    std::string Driver;
    std::string Device;
    std::string Port;
};

struct TPrinterEntry {
    std::string Text;
    std::unique_ptr<TPrinterDevice> Device;
};
using TPrinterList = std::vector<TPrinterEntry>;

class TVexoPrinter;

class TPrinterCanvas : public plat::TCanvas {
public:
    explicit TPrinterCanvas(TVexoPrinter* printer) : Printer(printer) {}
    TVexoPrinter* Printer; // not owned

    // Keeps the font's size in points when the printer's resolution differs from the font's.
    void UpdateFont();
    QRect ClipRect() override;

protected:
    void Changing() override;
    void CreateHandle() override;

private:
    friend class TVexoPrinter;
};

class TVexoPrinter {
public:
    TVexoPrinter();
    virtual ~TVexoPrinter();
    TVexoPrinter(const TVexoPrinter&) = delete;
    TVexoPrinter& operator=(const TVexoPrinter&) = delete;

    // The document name given to the print system; cut to 31 characters.
    std::string Title;

    int PageNumber() const { return pageNumber_; }
    bool Printing() const { return printing_; }
    bool Aborted() const { return aborted_; }
    TPrinterCapabilities Capabilities() const { return capabilities_; }
    TPrinterState State() const { return state_; }
    // The print system's number of the last document sent, 0 before the first.
    int LastJobId() const { return lastJobId_; }

    void BeginDoc();
    void EndDoc();
    void NewPage();
    void Abort();

    TPrinterCanvas* GetCanvas();
    plat::TStringList& GetFonts();
    // The context measured on: an information context at least.
    QPaintDevice* GetHandle();
    int GetNumCopies();
    void SetNumCopies(int copies);
    TPrinterOrientation GetOrientation();
    void SetOrientation(TPrinterOrientation orientation);
    int GetPageWidth();
    int GetPageHeight();
    int GetPrinterIndex();
    void SetPrinterIndex(int index);
    TPrinterList& GetPrinters();
    void SetToDefaultPrinter();
    void GetPrinter(std::string& device, std::string& driver, std::string& port, TDeviceModeHandle& mode);
    void SetPrinter(std::string_view device, std::string_view driver, std::string_view port,
                    TDeviceModeHandle mode);
    void SetPrinterCapabilities(std::uint32_t fields);
    void SetState(TPrinterState state);
    void CheckPrinting(bool expected);
    void FreePrinters();
    void FreeFonts();
    int fGetPgIni() const;
    void fSetPgIni(int firstPage);

private:
    friend class TPrinterCanvas;
    void CreateContext(bool forPrinting);
    void ReleaseContext();
    void FetchDeviceMode(const std::string& device);
    void RefreshCanvas();
    void EndPageOrWipe(bool lastPage);
    void FinishDocument();

    std::unique_ptr<TPrinterCanvas> canvas_;
    std::unique_ptr<plat::TStringList> fonts_;
    int pageNumber_ = 0;
    std::unique_ptr<TPrinterList> printers_;
    int printerIndex_ = -1;
    bool printing_ = false;
    bool aborted_ = false;
    TPrinterCapabilities capabilities_ = 0;
    TPrinterState state_ = TPrinterState::psNoHandle;
    TDeviceModeHandle deviceMode_;
    // The queue opened with the print system, empty when none is.
    std::string openedQueue_;

    // The context: the queue's own device for measuring, and for a job a PDF of the same page layout and
    // resolution that reaches the queue when the document ends.
    std::unique_ptr<QPrinter> context_;
    std::string contextQueue_;
    TDeviceMode contextMode_;
    std::unique_ptr<QTemporaryFile> document_;
    QPainter painter_;
    // Pages below the first page to output are kept here rather than on paper.
    std::vector<plat::TCanvas::DrawOp> heldPage_;
    bool holding_ = false;
    int lastJobId_ = 0;
};

// The shared printer, created on first call.
TVexoPrinter* VexoPrinter();
// Puts another printer in its place (may be none) and gives back the previous one, which the caller owns.
TVexoPrinter* SetPrinter(TVexoPrinter* printer);
// Frees the shared printer: the unit's tear-down.
void PPrinters_LiberaImpressora();

// The ini file whose [windows] device= line names the default printer; when it names none, the print
// system's default queue is taken. Windows-form path.
extern std::string ArquivoPerfilImpressora;

// A text channel on the shared printer: opening it for writing starts a document, closing it ends the
// document; what is written is printed by lines, with tabs at every eight average character widths, line
// feeds, form feeds for new sheets, carriage returns that go back over the line, and long lines wrapped.
class TPrnStreamBuf : public std::streambuf {
public:
    static constexpr std::size_t kBufferSize = 128;
    enum class Mode { Closed, Input, Output };

    void Assign();
    void Open(Mode mode);
    void Close();
    Mode CurrentMode() const { return mode_; }
    bool Assigned() const { return assigned_; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;
    int_type underflow() override { return traits_type::eof(); }

private:
    void WriteOut();
    void PrintText(std::string_view text);
    void PrintPiece(std::string_view piece);
    void NewLine();
    void NewPage();

    bool assigned_ = false;
    Mode mode_ = Mode::Closed;
    std::string buffer_;
    int x_ = 0;
    int y_ = 0;
    int right_ = 0;
    int bottom_ = 0;
    int lineHeight_ = 0;
};

class TPrnStream : public std::iostream {
public:
    TPrnStream();
    // Closes the channel if it is still open; a failure to end the document is then lost, so callers end
    // it with Close() themselves.
    ~TPrnStream() override;
    // Opens for writing: starts a document on the shared printer.
    void Rewrite();
    void Append();
    // Opens for reading: there is nothing to read.
    void Reset();
    // Prints what is left and ends the document.
    void Close();

private:
    friend void AssignPrn(TPrnStream& channel);
    TPrnStreamBuf buf_;
};

// Binds the channel to the shared printer; the channel stays closed until it is opened.
void AssignPrn(TPrnStream& channel);
