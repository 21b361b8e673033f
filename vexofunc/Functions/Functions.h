#pragma once
// Unit Functions of the VexoFunc library: text, list, variant, file, folder, number, grid, list-control and
// registry helpers. Texts are
// Windows-1252 byte strings; paths are Windows-form texts.

#include "platform/DateTime.h"
#include "platform/FileSystem.h"
#include "platform/Strings.h"
#include "platform/Variant.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QLineEdit;
class QWidget;
namespace plat {
class TStringGrid;
class TListView;
class TTreeView;
class TListBox;
class TCheckListBox;
class TDBGrid;
} // namespace plat

// --- Texts ------------------------------------------------------------------------------------------------

// Position (from 1) of the n-th occurrence counted from the left (n >= 1) or from the right (n <= -1);
// overlapping occurrences count; 0 when there is none, for an empty text and for n = 0.
std::int32_t PosOfStr(std::string_view text, std::string_view sought, std::int32_t occurrence);
std::string StrBefore(std::string_view text, std::string_view separator, std::int32_t occurrence);
std::string StrAfter(std::string_view text, std::string_view separator);
std::string StrBetween(std::string_view startMarker, std::string_view text, std::string_view stopMarker,
                       const plat::Variant& newValue);
std::string StrChange(std::string_view sought, std::string_view text, std::string_view replacement,
                      std::uint8_t count);
std::string ChangeChar(std::string_view text, char oldChar, char newChar);
std::string StrRight(std::string_view text, std::uint16_t count);
std::string fAtRightIn(std::string_view text, std::uint8_t width);
std::string fReplicate(std::string_view text, std::uint16_t count);
std::string fStrChar(char fill, std::string_view text, std::int16_t length, std::int8_t side);
std::int32_t fCountChar(std::string_view text, std::string_view character);
std::int32_t fCountString(std::string_view text, std::string_view sought);

bool IsDigit(std::string_view text);
std::string OnlyDigits(std::string_view text);
std::string OnlyString(std::string_view text);
bool fCaracterValido(std::uint16_t key);
std::string fAnsiToAscii(std::string_view text);
// Word-wraps the text into lines of at most width characters, added to the end of the list. A width of 0 is
// taken as 1.
void fStringToLines_Text(std::string_view text, std::uint16_t width, plat::TStrings& target);

// --- Lists of lines ---------------------------------------------------------------------------------------

// The text after the separator in the first line that contains the key (case-sensitive).
std::string LocString(const plat::TStrings& list, std::string_view key, const plat::Variant& separator);
// Index of the first line containing the text, -1 when none or when the text is empty.
int PosString(const plat::TStrings& list, std::string_view text);

// --- Variants ---------------------------------------------------------------------------------------------

plat::Variant Caso(bool condition, const plat::Variant& first, const plat::Variant& second);
bool fIgual(const plat::Variant& value, std::string_view text);
bool fEmpty(const plat::Variant& value);
std::string fVariantToStr(const plat::Variant& value);
std::int32_t fVarToInt(const plat::Variant& value);
plat::Currency VarToCurrency(const plat::Variant& value);
// Items at indexes 1 to the high bound; element 0 carries no item.
plat::Variant fStrToVarArray(std::string_view text, char separator);
void fVarArrayAppend(plat::Variant& array, const plat::Variant& items);
std::int32_t fVarArrayLength(const plat::Variant& array);
std::int32_t fVarArrayFind(const plat::Variant& array, const plat::Variant& value);
std::int32_t fVarArrayIndex(const plat::Variant& array, const plat::Variant& value, std::uint8_t mode);
std::int32_t fVarArrayIndex_contabil(const plat::Variant& array, const plat::Variant& value);

// --- Files and folders ------------------------------------------------------------------------------------

// New lists belong to the caller (delete them, or hold them in a std::unique_ptr).
plat::TStringList* fFilesListSorted(std::string_view mask, bool sorted, std::uint32_t attributes,
                                    std::string_view order);
plat::Variant fFilesList(std::string_view mask);
plat::TStringList* fFullFileNamesList(std::string_view maskList, std::uint32_t attributes);
void fListaModelos(QComboBox* combo, std::string_view mask);

void NewFolder(std::string_view path);
bool fFolderExists(std::string_view path);
void fDelFiles(std::string_view maskList, bool unused);
void fRemoveDir(std::string_view maskList);
bool fDelFileRecicle(std::string_view path);
std::string fGetWinDir();

plat::TDateTime fFileTimeToDateTime(plat::FileTime fileTime);
plat::TDateTime fFileDateTime(std::string_view path);
plat::TSystemTime fFileSystemTime(std::string_view path);

void fExecuta(std::string_view program, std::string_view commandLine, bool wait);
std::string fUserName();
std::string fLocalcomputerName(std::string_view localPath);
std::string fNetComputerName(std::string_view path);
void fSetParadoxVersion();

// --- Grids ----------------------------------------------------------------------------------------------

// Clears the text and frees the objects of every cell from the first column and row on, then leaves one empty
// data row below the fixed rows.
void fLimpaStringGrid(plat::TStringGrid* grid, std::int32_t firstCol, std::int32_t firstRow);
// Appends a row and makes its first non-fixed cell current, unless the last row is still blank.
void fSGNovaLinha(plat::TStringGrid* grid);
// True when every non-fixed cell of the row is blank after trimming.
bool fSGLinhaEmBranco(const plat::TStringGrid* grid, std::uint16_t row);
// Removes a data row; the grid's only data row is emptied instead. Nothing while a cell is being edited, nor
// for a row outside the data rows.
void fSGApagaLinha(plat::TStringGrid* grid, std::uint16_t row);
// An empty row at that index, from FixedRows to RowCount; other indexes do nothing.
void fSGInsereLinha(plat::TStringGrid* grid, std::uint16_t row);
// The first row, header rows included, whose cell in the column equals the value, both trimmed; -1 for none.
std::int16_t fSGLocalizaLinha(const plat::TStringGrid* grid, std::uint8_t col, std::string_view value);
// The first data row whose cells in the first n columns, trimmed and joined, equal the first n values trimmed
// and joined; -1 for none, and when either list holds fewer than n items.
std::int16_t fSGLocalizaLinha_MultiCols(const plat::TStringGrid* grid, const std::vector<std::uint8_t>& cols,
                                        const std::vector<std::string>& values, std::uint8_t n);
// Gives rows 1 to the last the height that the cell of that column needs when its text wraps.
void fSGAjustaHeigthColuna(plat::TStringGrid* grid, std::uint8_t col);

// --- Other controls and forms -----------------------------------------------------------------------------

// The clearing helpers free the objects that the items refer to, then remove the items.
void fLimpa_ListView(plat::TListView* list);
void fLimpa_TreeView(plat::TTreeView* tree);
void fLimpa_ListBox(plat::TListBox* list);
std::int32_t fCheckListBoxSelecionados(const plat::TCheckListBox* list);
// The column as wide as that many "X" characters in the form's font; nothing for a column the grid lacks.
void fDBGColWidth(QWidget* form, plat::TDBGrid* grid, std::uint8_t column, std::uint8_t characters);
// Scales a form laid out for a 640-pixel-wide screen to the width of the screen.
void fAjustaForm(QWidget* form);
// Key handler of an edit that holds an amount with two decimals typed from the right; the edit's maximum
// length is the width of the amount. The key is always consumed (set to 0).
bool FormatNumEdit(QLineEdit* edit, char& key);

// --- Registry ---------------------------------------------------------------------------------------------

// The root is the handle value of a predefined root key (plat::RootKeyHandle). Raises
// plat::ERegistryException when the value cannot be written.
void fSetValInReg(std::uint32_t root, std::string_view key, std::string_view name, std::string_view value);
// A text value as text, an integer value as integer, an empty text for a missing key or value, null for a
// value of another kind.
plat::Variant fGetValInReg(std::uint32_t root, std::string_view key, std::string_view name);
// Deletes the value when the key exists; the outcome is not reported and the result is always empty.
std::string fDeleteValueInKeyReg(std::uint32_t root, std::string_view key, std::string_view name);

// --- Numbers ----------------------------------------------------------------------------------------------

struct TFormatVal {
    std::string Formato;        // letters after "%*.*": "n" groups thousands, "f" does not
    std::string SufixoPositivo; // appended to amounts above 0
    std::string SufixoNegativo; // appended to amounts below 0; when set, the minus sign is not shown
    std::string SufixoZero;     // appended to a zero amount
    std::uint8_t Tamanho = 0;   // field width
    std::uint8_t Decimais = 0;
    bool ZeroVazio = false;    // zero gives an empty text
    bool NegativoZero = false; // negative amounts are taken as 0
    bool PositivoZero = false; // positive amounts are taken as 0
    std::string Reservado[3];  // kept for the record's layout; unused here
};

std::string fStrZero(const plat::Variant& value, std::int16_t length);
long double StringToFloat(std::string_view text);
long double fStrToFloat(std::string_view text);
std::string fFloatToStr(long double value);
std::string ValToStr(double value, std::uint8_t width, std::uint8_t decimals);
std::string fFormataValor(std::uint8_t width, std::uint8_t decimals, bool showZero,
                          const plat::Variant& value);
std::string FormatVal(const plat::Variant& value, const TFormatVal& format);
std::string fFmtStrOrNullToQuery(std::string_view text);
// The amount in Portuguese words; empty for 0 and for amounts outside 0 to 999.999.999.999,99.
std::string fExtenso(long double amount);

// --- Dates and times --------------------------------------------------------------------------------------

// Readings that never raise: 0 or null when the text is no date ("dd/mm/yyyy") or time ("hh:nn[:ss]").
plat::TDateTime StringToDate(std::string_view text);
plat::TDateTime StringToTime(std::string_view text);
plat::Variant StringToDateNull(std::string_view text);
plat::Variant StringToTimeNull(std::string_view text);
plat::TDateTime fVarToDate(const plat::Variant& value);
plat::TDateTime fVarToTime(const plat::Variant& value); // the whole date-time, as fVarToDate
// Texts of date-time variants only (others give an empty text); day 0 is no date.
std::string DateToString(const plat::Variant& value);
std::string TimeToString(const plat::Variant& value);
// A null format stands for "dd/mm/yyyy" and "hh:nn:ss".
std::string fFormataData(const plat::Variant& value, const plat::Variant& format);
std::string fFormataHora(const plat::Variant& value, const plat::Variant& format);
// The current moment in milliseconds since 30/12/1899 00:00.
long double GetCrono();

// A text is read as a date, raising EConvertError when it is none.
std::uint16_t fYearOf(const plat::Variant& value);
std::string fDiaDaData(const plat::Variant& value);
std::string fMesDaData(const plat::Variant& value);
std::string fAnoDaData(const plat::Variant& value);
plat::TDateTime fFirstDay(plat::TDateTime date);
plat::TDateTime fLastDay(plat::TDateTime date);
bool fDataForaPeriodo(plat::TDateTime date, plat::TDateTime start, plat::TDateTime end);
// Moves by whole days, months (negative ones move back) and years; a day the target month lacks raises
// EConvertError, except 29 February, which becomes the month's last day.
plat::TDateTime fIncData(plat::TDateTime date, std::uint8_t days, std::int16_t months, std::int16_t years);
// Moves forward by whole months, keeping the day or falling back to the target month's last day.
plat::TDateTime fIncMesData(plat::TDateTime date, std::uint16_t months);
// "05/03/2024", "março/2024", "2024" or "05/03/2024 a 20/04/2024".
std::string fDescrPeriodo(plat::TDateTime start, plat::TDateTime end);
// The four-digit year of a two-digit one: "00".."49" in 2000, "50".."99" in 1900.
std::string fAno(std::string_view yearText);
// Check a typed date or time; a bad one is reported in the system's error box and gives false. Blank masks
// ("  /  /    ", "  :  ") pass when empty is allowed; "  :  :  " always passes.
bool fDataValida(std::string_view text, bool emptyAllowed);
bool fHoraValida(std::string_view text, bool emptyAllowed);
// "dd/mm/yyyy" to "mm/dd/yyyy" and back, and to "yyyy-mm-dd"; null gives "NULL".
std::string fConvDataBtAm(const plat::Variant& value);
std::string fConvDataAmBt(const plat::Variant& value);
std::string fConvDataToIBCastData(const plat::Variant& value);
