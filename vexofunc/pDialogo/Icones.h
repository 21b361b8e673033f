#pragma once
// The pictures of the message kinds, drawn by us at 32 by 32 pixels: warning, error, information,
// confirmation, and (for the notice window) database.

#include <QFontMetrics>
#include <QPixmap>
#include <QString>

#include <cstdint>

// Icon kinds of the message dialog and the notice window.
constexpr std::uint8_t tiAviso = 0;
constexpr std::uint8_t tiErro = 1;
constexpr std::uint8_t tiInformacao = 2;
constexpr std::uint8_t tiConfirmacao = 3;

namespace vexofunc_art {
// An empty pixmap for a kind without a picture.
QPixmap MessageIcon(int kind);
// Width of a message written on one line, rounded up so that the text laid out in it does not wrap.
int OneLineWidth(const QFontMetrics& fm, const QString& text);
// The window caption of kinds 0 to 3: "Aviso", "Erro", "Informação", "Confirmação".
QString KindCaption(int kind);
} // namespace vexofunc_art
