/*
 * Prints through CUPS queues, listed with QPrinterInfo, behind one shared TVexoPrinter that
 * VexoPrinter creates on first use. The printer keeps a chosen queue index and its settings, and
 * moves between three states: no context, a measuring context on the queue, and a printing context
 * that draws into a temporary PDF. BeginDoc, then NewPage, then EndDoc or Abort must run in that
 * order, and EndDoc hands the PDF to spooler::Submit. TPrinterCanvas draws and measures on
 * whichever context is current. After AssignPrn and Rewrite, TPrnStreamBuf lays out characters
 * written to a TPrnStream as lines and pages on that canvas.
 */
#include "PPrinters/PPrinters.h"

#include "platform/Cp1252.h"
#include "platform/IniFile.h"
#include "PPrinters/Spooler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>

const std::string SPrinting = "Já existe um documento sendo impresso nesta impressora."_w;
const std::string SNotPrinting = "Nenhum documento está sendo impresso: inicie a impressão antes de desenhar "
                                 "ou de terminar a página."_w;
const std::string SInvalidPrinter = "A impressora escolhida não está disponível."_w;
const std::string SInvalidPrinterOp = "A impressora escolhida não permite esta operação."_w;
const std::string SPrinterIndexError = "Impressora fora da lista de impressoras instaladas."_w;
const std::string SNoDefaultPrinter = "Não há impressora padrão: instale uma impressora ou escolha uma."_w;
// Pattern for the text of an entry that SetPrinter adds for an unlisted device; Format2 fills in
// the device and then the port.
const std::string SDeviceOnPort = "%s em %s"_w;

// Profile file whose windows/device value SetToDefaultPrinter reads; an empty value there falls
// back to the system's default queue.
std::string ArquivoPerfilImpressora = "C:\\Arquivos de Programas\\Vexonia\\vxAtlas.ini";

namespace {

// Not in the list of the printer's own messages: the document could not be started or handed to the queue.
const std::string SStartDocError = "Não foi possível iniciar o documento na impressora %s."_w;
const std::string SSpoolError = "A impressora %s não aceitou o documento: %s"_w;
const std::string SEndDocError = "Não foi possível terminar o documento para a impressora %s."_w;
const std::string SChannelNotAssigned = "O canal de texto não foi ligado à impressora (AssignPrn)."_w;

std::unique_ptr<TVexoPrinter> g_printer;
// First page to reach paper. It is shared by every printer object and kept when the shared printer
// is replaced; pages before it are held and dropped.
int g_firstPage = 0;

// Fills the first %s with a and every later one with b, and copies any other % sequence as it is,
// e.g. "%s em %s" with "Laser" and "lp0" gives "Laser em lp0".
std::string Format2(const std::string& pattern, std::string_view a, std::string_view b = {}) {
    std::string out;
    int slot = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
            out += slot++ == 0 ? a : b;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

QPrinterInfo QueueInfo(const std::string& queue) {
    return QPrinterInfo::printerInfo(plat::ToQString(queue));
}

} // namespace

// ---- the canvas ----

void TPrinterCanvas::UpdateFont() {
    QPaintDevice* device = Handle();
    if (!device) return;
    const int ppi = device->logicalDpiY();
    // The point size is read before PixelsPerInch changes and is set again afterwards, so the size
    // in points stays the same while the resolution follows the context.
    if (ppi != Font.PixelsPerInch) {
        const int size = Font.Size();
        Font.PixelsPerInch = ppi;
        Font.SetSize(size);
    }
}

QRect TPrinterCanvas::ClipRect() {
    // The clip rectangle is the whole page, measured in pixels of the current context.
    return {0, 0, Printer->GetPageWidth(), Printer->GetPageHeight()};
}

void TPrinterCanvas::Changing() {
    // Drawing is allowed only inside a document; outside one, this throws SNotPrinting.
    Printer->CheckPrinting(true);
    UpdateFont();
}

void TPrinterCanvas::CreateHandle() {
    // A measuring context is enough for a handle, and a printing context that already exists is
    // kept.
    Printer->SetState(TPrinterState::psHandleIC);
    Printer->RefreshCanvas();
    UpdateFont();
}

// ---- the printer ----

TVexoPrinter::TVexoPrinter() = default;

TVexoPrinter::~TVexoPrinter() {
    if (printing_) {
        // Nothing may leave a destructor: a document that cannot be sent here is lost.
        try {
            EndDoc();
        } catch (...) {
        }
    }
    ReleaseContext();
    FreePrinters();
    FreeFonts();
}

void TVexoPrinter::CheckPrinting(bool expected) {
    // An expected value of true requires an open document, and false requires that none is open.
    if (printing_ != expected) throw EPrinter(expected ? SNotPrinting : SPrinting);
}

TPrinterList& TVexoPrinter::GetPrinters() {
    // Built once and cached. FreePrinters drops the list, along with any entry SetPrinter
    // appended, and the next call rebuilds it from the queues.
    if (!printers_) {
        auto list = std::make_unique<TPrinterList>();
        // CUPS gives each queue one name and no port: the entry's text is that name.
        for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
            const std::string name = plat::FromQString(info.printerName());
            list->push_back({name, std::make_unique<TPrinterDevice>(TPrinterDevice{"", name, ""})});
        }
        printers_ = std::move(list);
    }
    return *printers_;
}

void TVexoPrinter::FreePrinters() {
    printers_.reset();
}

void TVexoPrinter::FreeFonts() {
    fonts_.reset();
}

plat::TStringList& TVexoPrinter::GetFonts() {
    if (!fonts_) {
        // Needs a measuring context, so an unavailable queue throws here; family names are cut to
        // 32 characters.
        SetState(TPrinterState::psHandleIC);
        auto list = std::make_unique<plat::TStringList>();
        // Documents carry their fonts to the queue, so the printer has every font the system has.
        for (const QString& family : QFontDatabase::families())
            list->Add(plat::FromQString(family).substr(0, 32));
        fonts_ = std::move(list);
    }
    return *fonts_;
}

void TVexoPrinter::SetToDefaultPrinter() {
    std::string line = plat::GetPrivateProfileString("windows", "device", "", ArquivoPerfilImpressora);
    // Only the first 79 characters are read. The device is the text from the first non-blank up to
    // the first comma, or to the end when there is no comma, e.g. "  Laser,drv,port" gives
    // "Laser".
    line = line.substr(0, 79);
    std::string device;
    if (!line.empty()) {
        const std::size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos) device = line.substr(first, line.find(',', first) - first);
    } else {
        device = plat::FromQString(QPrinterInfo::defaultPrinterName());
    }
    const TPrinterList& list = GetPrinters();
    for (const TPrinterEntry& e : list) {
        // The device must equal an entry's queue name exactly; an empty name or no match throws
        // SNoDefaultPrinter.
        if (!device.empty() && e.Device->Device == device) {
            SetPrinter(e.Device->Device, e.Device->Driver, e.Device->Port, nullptr);
            return;
        }
    }
    throw EPrinter(SNoDefaultPrinter);
}

int TVexoPrinter::GetPrinterIndex() {
    // Index -1 means nothing has been chosen yet, so the default printer is chosen on first use.
    if (printerIndex_ == -1) SetToDefaultPrinter();
    return printerIndex_;
}

void TVexoPrinter::SetPrinterCapabilities(std::uint32_t fields) {
    // Starts from no capability, so a bit absent from fields clears any capability that was set
    // before.
    capabilities_ = 0;
    if (fields & DM_ORIENTATION) capabilities_ |= CapabilityBit(TPrinterCapability::pcOrientation);
    if (fields & DM_COPIES) capabilities_ |= CapabilityBit(TPrinterCapability::pcCopies);
    if (fields & DM_COLLATE) capabilities_ |= CapabilityBit(TPrinterCapability::pcCollation);
}

void TVexoPrinter::FetchDeviceMode(const std::string& device) {
    const QPrinterInfo info = QueueInfo(device);
    // An unknown queue leaves openedQueue_ empty and the settings untouched. Settings that already
    // exist are kept, so settings passed to SetPrinter win over the queue's defaults.
    if (info.isNull()) return;
    openedQueue_ = device;
    if (deviceMode_) return;
    auto mode = std::make_shared<TDeviceMode>();
    // CUPS makes copies, collates and turns pages for every queue.
    mode->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_COLLATE;
    const QPageSize page = info.defaultPageSize();
    const QSizeF mm = page.size(QPageSize::Millimeter);
    mode->dmPaperSize = static_cast<std::int16_t>(page.windowsId() ? page.windowsId() : DMPAPER_USER);
    // Sizes are kept in tenths of a millimetre, e.g. a 210 x 297 mm page gives 2100 and 2970.
    mode->dmPaperWidth = static_cast<std::int16_t>(std::lround(mm.width() * 10));
    mode->dmPaperLength = static_cast<std::int16_t>(std::lround(mm.height() * 10));
    deviceMode_ = std::move(mode);
    SetPrinterCapabilities(deviceMode_->dmFields);
}

void TVexoPrinter::SetPrinter(std::string_view device, std::string_view driver, std::string_view port,
                              TDeviceModeHandle mode) {
    CheckPrinting(false);
    // A null mode, which SetToDefaultPrinter passes, clears the settings so that FetchDeviceMode
    // reads the queue's defaults.
    if (mode != deviceMode_) deviceMode_ = std::move(mode);
    if (deviceMode_) SetPrinterCapabilities(deviceMode_->dmFields);
    FreeFonts();
    openedQueue_.clear();
    SetState(TPrinterState::psNoHandle);
    TPrinterList& list = GetPrinters();
    // Queue entries have an empty port, so only an empty port matches them. Any other device and
    // port pair is appended as a new entry and chosen.
    auto it = std::find_if(list.begin(), list.end(), [&](const TPrinterEntry& e) {
        return e.Device->Device == device && e.Device->Port == port;
    });
    if (it == list.end()) {
        list.push_back({Format2(SDeviceOnPort, device, port),
                        std::make_unique<TPrinterDevice>(
                            TPrinterDevice{std::string(driver), std::string(device), std::string(port)})});
        it = list.end() - 1;
    }
    printerIndex_ = static_cast<int>(it - list.begin());
    FetchDeviceMode(std::string(device));
}

void TVexoPrinter::SetPrinterIndex(int index) {
    CheckPrinting(false);
    if (index == -1) {
        SetToDefaultPrinter();
    } else {
        // Resolves the default first, so the list exists before the range check.
        GetPrinterIndex();
        if (index < 0 || index >= static_cast<int>(GetPrinters().size())) throw EPrinter(SPrinterIndexError);
    }
    printerIndex_ = index;
    FreeFonts();
    SetState(TPrinterState::psNoHandle);
    // Copies and orientation set before are dropped, and the queue's defaults are read again.
    deviceMode_.reset();
    openedQueue_.clear();
    // A stored -1 chooses the default printer again, with its settings, at the next use.
    if (index >= 0) FetchDeviceMode(GetPrinters()[index].Device->Device);
}

void TVexoPrinter::GetPrinter(std::string& device, std::string& driver, std::string& port,
                              TDeviceModeHandle& mode) {
    const TPrinterDevice& d = *GetPrinters()[GetPrinterIndex()].Device;
    device = d.Device;
    driver = d.Driver;
    port = d.Port;
    mode = deviceMode_;
}

int TVexoPrinter::GetNumCopies() {
    GetPrinterIndex();
    // Without settings for the queue, the number of copies cannot be read or set; the same holds
    // for orientation below.
    if (!deviceMode_) throw EPrinter(SInvalidPrinterOp);
    return deviceMode_->dmCopies;
}

void TVexoPrinter::SetNumCopies(int copies) {
    GetPrinterIndex();
    if (!deviceMode_) throw EPrinter(SInvalidPrinterOp);
    CheckPrinting(false);
    // Dropping the context makes the next context take the new settings.
    SetState(TPrinterState::psNoHandle);
    deviceMode_->dmCopies = static_cast<std::int16_t>(copies);
}

TPrinterOrientation TVexoPrinter::GetOrientation() {
    GetPrinterIndex();
    if (!deviceMode_) throw EPrinter(SInvalidPrinterOp);
    return deviceMode_->dmOrientation == 1 ? TPrinterOrientation::poPortrait
                                           : TPrinterOrientation::poLandscape;
}

void TVexoPrinter::SetOrientation(TPrinterOrientation orientation) {
    GetPrinterIndex();
    if (!deviceMode_) throw EPrinter(SInvalidPrinterOp);
    CheckPrinting(false);
    SetState(TPrinterState::psNoHandle);
    // 1 marks portrait and 2 marks landscape, the codes CreateContext reads back.
    deviceMode_->dmOrientation = orientation == TPrinterOrientation::poPortrait ? 1 : 2;
}

void TVexoPrinter::SetState(TPrinterState state) {
    // CreateContext and ReleaseContext set state_ themselves; this method only chooses which of
    // them to call.
    if (state == state_) return;
    switch (state) {
    case TPrinterState::psNoHandle:
        // Leaving the context while a document is open throws SPrinting.
        CheckPrinting(false);
        ReleaseContext();
        break;
    case TPrinterState::psHandleIC:
        // A printing context measures as well.
        if (state_ == TPrinterState::psHandleDC) return;
        CreateContext(false);
        break;
    case TPrinterState::psHandleDC:
        ReleaseContext();
        CreateContext(true);
        break;
    }
}

void TVexoPrinter::CreateContext(bool forPrinting) {
    const std::string queue = GetPrinters()[GetPrinterIndex()].Device->Device;
    const QPrinterInfo info = QueueInfo(queue);
    if (info.isNull()) throw EPrinter(SInvalidPrinter);
    auto device = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    if (!device->isValid()) throw EPrinter(SInvalidPrinter);
    // Qt would draw at a fixed resolution of its own; reports measure at the one the queue prints at.
    if (const int dpi = spooler::DefaultResolution(queue); dpi > 0) device->setResolution(dpi);
    const TDeviceMode mode = deviceMode_ ? *deviceMode_ : TDeviceMode{};
    if (mode.dmFields & DM_PAPERSIZE) {
        QPageSize page;
        // A user paper size needs both dimensions above zero; an invalid page leaves the queue's
        // own page size in place.
        if (mode.dmPaperSize == DMPAPER_USER) {
            if (mode.dmPaperWidth > 0 && mode.dmPaperLength > 0)
                page = QPageSize(QSizeF(mode.dmPaperWidth / 10.0, mode.dmPaperLength / 10.0),
                                 QPageSize::Millimeter);
        } else {
            page = QPageSize(QPageSize::id(mode.dmPaperSize));
        }
        if (page.isValid()) device->setPageSize(page);
    }
    if (mode.dmFields & DM_ORIENTATION)
        device->setPageOrientation(mode.dmOrientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (forPrinting) {
        // The job is drawn into a PDF of the queue's own page layout and resolution and handed to the queue
        // when the document ends, so that an aborted document never reaches it.
        auto pdf = std::make_unique<QPrinter>(QPrinter::HighResolution);
        pdf->setOutputFormat(QPrinter::PdfFormat);
        pdf->setResolution(device->resolution());
        pdf->setPageLayout(device->pageLayout());
        device = std::move(pdf);
    }
    context_ = std::move(device);
    contextQueue_ = queue;
    // A copy of the settings in force when the context was made; FinishDocument reads copies and
    // collation from this copy, not from deviceMode_.
    contextMode_ = mode;
    state_ = forPrinting ? TPrinterState::psHandleDC : TPrinterState::psHandleIC;
    RefreshCanvas();
}

void TVexoPrinter::ReleaseContext() {
    // The painter must end before the device it paints on is destroyed; dropping document_ also
    // removes the temporary PDF.
    if (painter_.isActive()) painter_.end();
    context_.reset();
    document_.reset();
    state_ = TPrinterState::psNoHandle;
    RefreshCanvas();
}

void TVexoPrinter::RefreshCanvas() {
    if (!canvas_) return;
    // The canvas gets the painter only while a document is drawing, and gets the held-page
    // recorder only while the current page is below the first page.
    canvas_->SetHandle(context_.get(), printing_ && painter_.isActive() ? &painter_ : nullptr);
    canvas_->SetRecorder(printing_ && holding_ ? &heldPage_ : nullptr);
    // Text measured without a document must have the size it will have on paper too.
    if (context_) canvas_->UpdateFont();
}

QPaintDevice* TVexoPrinter::GetHandle() {
    SetState(TPrinterState::psHandleIC);
    return context_.get();
}

int TVexoPrinter::GetPageWidth() {
    SetState(TPrinterState::psHandleIC);
    // Width and height are in device pixels of the context, which follow the queue resolution set
    // in CreateContext.
    return context_->width();
}

int TVexoPrinter::GetPageHeight() {
    SetState(TPrinterState::psHandleIC);
    return context_->height();
}

TPrinterCanvas* TVexoPrinter::GetCanvas() {
    if (!canvas_) {
        canvas_ = std::make_unique<TPrinterCanvas>(this);
        RefreshCanvas();
    }
    return canvas_.get();
}

int TVexoPrinter::fGetPgIni() const {
    return g_firstPage;
}

void TVexoPrinter::fSetPgIni(int firstPage) {
    g_firstPage = firstPage;
}

void TVexoPrinter::BeginDoc() {
    CheckPrinting(false);
    SetState(TPrinterState::psHandleDC);
    // The file is opened and closed only to reserve a unique name; the PDF printer writes to that
    // name, and the file object deletes the file later.
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/salvora-XXXXXX.pdf"));
    if (!file->open()) throw EPrinter(Format2(SStartDocError, contextQueue_));
    file->close();
    // The document name is cut to 31 characters, here and again when the job is submitted.
    const std::string name = Title.substr(0, 31);
    context_->setOutputFileName(file->fileName());
    context_->setDocName(plat::ToQString(name));
    // Qt gives no reason when a document cannot start (no print system, a full disk): say so plainly.
    if (!painter_.begin(context_.get())) throw EPrinter(Format2(SStartDocError, contextQueue_));
    document_ = std::move(file);
    printing_ = true;
    aborted_ = false;
    pageNumber_ = 1;
    heldPage_.clear();
    // With a first page of 3, pages 1 and 2 are recorded and dropped, and page 3 is the first one
    // drawn onto the context; with 0, nothing is held.
    holding_ = pageNumber_ < g_firstPage;
    GetCanvas();
    RefreshCanvas();
    canvas_->UpdateFont();
}

void TVexoPrinter::NewPage() {
    CheckPrinting(true);
    // Let the user's events run while pages go out: a cancel button may abort the document here.
    QCoreApplication::processEvents();
    // An abort during the events above has already ended the document.
    if (!printing_) return;
    // A held page is discarded and no new page is started, so the next page reuses the same sheet
    // of the PDF.
    if (pageNumber_ < g_firstPage)
        heldPage_.clear();
    else
        context_->newPage();
    ++pageNumber_;
    holding_ = pageNumber_ < g_firstPage;
    RefreshCanvas();
}

void TVexoPrinter::EndDoc() {
    CheckPrinting(true);
    // The last page always reaches paper, even below the first page to output.
    if (holding_ && !aborted_) {
        for (const plat::TCanvas::DrawOp& op : heldPage_)
            op(painter_);
    }
    heldPage_.clear();
    holding_ = false;
    FinishDocument();
}

void TVexoPrinter::FinishDocument() {
    const bool send = !aborted_;
    // State is reset before anything can throw, so after a failed send the printer is no longer
    // printing. The temporary file is deleted when this method returns, on every path.
    const bool drawn = painter_.end();
    printing_ = false;
    aborted_ = false;
    pageNumber_ = 0;
    RefreshCanvas();
    const std::unique_ptr<QTemporaryFile> file = std::move(document_);
    if (!send) return;
    if (!drawn) throw EPrinter(Format2(SEndDocError, contextQueue_));
    spooler::JobOptions options;
    // At least one copy is sent. Collation is on unless the settings carry a collate field set to
    // 0.
    if (contextMode_.dmFields & DM_COPIES) options.Copies = std::max<int>(1, contextMode_.dmCopies);
    options.Collate = !(contextMode_.dmFields & DM_COLLATE) || contextMode_.dmCollate != 0;
    options.Landscape = context_->pageLayout().orientation() == QPageLayout::Landscape;
    options.Media = plat::FromQString(context_->pageLayout().pageSize().key());
    std::string error;
    // The title goes to the spooler in UTF-8, and its error message comes back in Windows-1252;
    // job 0 means the queue refused the document.
    const int job = spooler::Submit(contextQueue_, QFile::encodeName(file->fileName()).toStdString(),
                                    plat::Cp1252ToUtf8(Title.substr(0, 31)), options, error);
    if (job == 0) throw EPrinter(Format2(SSpoolError, contextQueue_, plat::Utf8ToCp1252(error)));
    lastJobId_ = job;
}

void TVexoPrinter::Abort() {
    CheckPrinting(true);
    // An aborted document replays no held page and is never submitted.
    aborted_ = true;
    EndDoc();
}

// ---- the shared printer ----

TVexoPrinter* VexoPrinter() {
    if (!g_printer) g_printer = std::make_unique<TVexoPrinter>();
    return g_printer.get();
}

TVexoPrinter* SetPrinter(TVexoPrinter* printer) {
    // The caller takes ownership of the previous printer. Passing null makes the next VexoPrinter
    // call create a new one.
    TVexoPrinter* previous = g_printer.release();
    g_printer.reset(printer);
    return previous;
}

void PPrinters_LiberaImpressora() {
    // Destroys the shared printer; a document still open is ended by its destructor.
    g_printer.reset();
}

// ---- the text channel ----

void TPrnStreamBuf::Assign() {
    // Creates the shared printer if needed. The channel must be assigned before it is opened.
    VexoPrinter();
    assigned_ = true;
    mode_ = Mode::Closed;
    buffer_.clear();
    buffer_.reserve(kBufferSize);
}

void TPrnStreamBuf::Open(Mode mode) {
    if (!assigned_) throw EPrinter(SChannelNotAssigned);
    // Reopening first closes the current mode, which ends an open document.
    if (mode_ != Mode::Closed) Close();
    buffer_.clear();
    if (mode == Mode::Output) {
        TVexoPrinter* printer = VexoPrinter();
        printer->BeginDoc();
        x_ = 0;
        y_ = 0;
        // The text area is the full page in device pixels, starting at the top-left corner.
        right_ = printer->GetPageWidth();
        bottom_ = printer->GetPageHeight();
        lineHeight_ = 0;
    }
    mode_ = mode;
}

void TPrnStreamBuf::Close() {
    const Mode was = mode_;
    if (was == Mode::Output) WriteOut();
    // The channel is marked closed before EndDoc, so a failing EndDoc still leaves it closed.
    mode_ = Mode::Closed;
    if (was == Mode::Output) VexoPrinter()->EndDoc();
}

TPrnStreamBuf::int_type TPrnStreamBuf::overflow(int_type c) {
    // A channel not open for output refuses characters; the stream then sets badbit, which
    // TPrnStream turns into an exception.
    if (mode_ != Mode::Output) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    buffer_.push_back(traits_type::to_char_type(c));
    // Text reaches the canvas at each newline or when the buffer is full.
    if (buffer_.size() >= kBufferSize || c == '\n') WriteOut();
    return c;
}

int TPrnStreamBuf::sync() {
    if (mode_ == Mode::Output) WriteOut();
    return 0;
}

void TPrnStreamBuf::WriteOut() {
    if (buffer_.empty()) return;
    // The buffer is moved out and cleared before printing, so it is empty even if printing throws.
    const std::string text = std::move(buffer_);
    buffer_.clear();
    PrintText(text);
}

void TPrnStreamBuf::PrintText(std::string_view text) {
    std::string piece;
    auto flushPiece = [&] {
        PrintPiece(piece);
        piece.clear();
    };
    for (char ch : text) {
        switch (ch) {
        case '\t': {
            flushPiece();
            const int tab = static_cast<std::int16_t>(8 * VexoPrinter()->GetCanvas()->AverageCharWidth());
            // Moves to the next tab stop, eight average character widths apart, e.g. with a tab of
            // 80, both x 0 and x 10 go to 80.
            if (tab > 0) x_ = x_ + tab - ((x_ + tab + 1) % tab) + 1;
            if (x_ > right_) NewLine();
            break;
        }
        // Carriage returns only end the current piece; the column does not change.
        case '\r':
            flushPiece();
            break;
        case '\n':
            flushPiece();
            NewLine();
            break;
        case '\f':
            flushPiece();
            NewPage();
            break;
        default:
            piece += ch;
        }
    }
    flushPiece();
}

void TPrnStreamBuf::PrintPiece(std::string_view piece) {
    TPrinterCanvas* canvas = VexoPrinter()->GetCanvas();
    std::string_view rest = piece;
    while (!rest.empty()) {
        std::string_view part = rest;
        QSize extent = canvas->TextExtent(part);
        // Drops one character at a time until the remaining part fits between x_ and the right
        // edge.
        while (!part.empty() && x_ + extent.width() > right_) {
            part.remove_suffix(1);
            extent = canvas->TextExtent(part);
        }
        // Not even one character fits on an empty line: it goes there anyway rather than looping for ever.
        if (part.empty() && x_ == 0) {
            part = rest.substr(0, 1);
            extent = canvas->TextExtent(part);
        }
        // The line's height is its tallest piece plus 2 pixels, and NewLine advances by that
        // height.
        if (extent.height() > lineHeight_) lineHeight_ = extent.height() + 2;
        if (!part.empty()) canvas->TextOut(x_, y_, part);
        rest.remove_prefix(part.size());
        // Text that did not fit continues on a new line. When nothing fit at a column past 0,
        // nothing is drawn and the whole piece is tried again at column 0.
        if (!rest.empty())
            NewLine();
        else
            x_ += extent.width();
    }
}

void TPrnStreamBuf::NewLine() {
    x_ = 0;
    // A line without text advances by the height of "X".
    y_ += lineHeight_ != 0 ? lineHeight_ : VexoPrinter()->GetCanvas()->TextHeight("X");
    // A new page starts once the next line would come within two line heights of the bottom.
    if (y_ > bottom_ - 2 * lineHeight_) NewPage();
    lineHeight_ = 0;
}

void TPrnStreamBuf::NewPage() {
    x_ = 0;
    y_ = 0;
    VexoPrinter()->NewPage();
}

TPrnStream::TPrnStream() : std::iostream(&buf_) {
    // Printer errors reach the caller as they are, not as a silent stream state.
    exceptions(std::ios_base::badbit);
}

TPrnStream::~TPrnStream() {
    try {
        // Errors from ending the document are swallowed, because a destructor must not throw.
        if (buf_.CurrentMode() != TPrnStreamBuf::Mode::Closed) buf_.Close();
    } catch (...) {
    }
}

void TPrnStream::Rewrite() {
    clear();
    buf_.Open(TPrnStreamBuf::Mode::Output);
}

void TPrnStream::Append() {
    // Starts a new document just as Rewrite does; nothing is added to an earlier document.
    Rewrite();
}

void TPrnStream::Reset() {
    clear();
    // Input mode starts no document.
    buf_.Open(TPrnStreamBuf::Mode::Input);
}

void TPrnStream::Close() {
    buf_.Close();
}

void AssignPrn(TPrnStream& channel) {
    // Must come before Rewrite, Append or Reset, which throw otherwise; clear drops any error
    // state left from an earlier use.
    channel.buf_.Assign();
    channel.clear();
}
