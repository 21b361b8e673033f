#pragma once
// Rich text files (RTF) read into a Qt text document, as the rich edit control loads them: paragraphs and
// their alignment, bold, italic, underline, font size and colour, "\'hh" Windows-1252 escapes, "\uN" with
// its fallback characters, tabs, line breaks and the common typographic symbols. Groups the reader does not
// know (font and style tables, pictures, fields' instructions, document information) are skipped.

#include <QByteArray>

#include <string_view>

class QTextDocument;
class QTextEdit;

namespace plat {

void ReadRtf(const QByteArray& rtf, QTextDocument& document);
// Loads a file (Windows-form path) into the edit; EInOutError with the reason when it cannot be read.
void RichEditLoadFromFile(QTextEdit* edit, std::string_view fileName);

} // namespace plat
