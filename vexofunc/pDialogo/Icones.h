#pragma once
// The pictures of the message kinds, drawn by us at 32 by 32 pixels: warning, error, information,
// confirmation, and (for the notice window) database.

#include <QFontMetrics>
#include <QPixmap>
#include <QString>

#include <cstdint>
#include <string_view>
#include <vector>

class QLabel;
class QWidget;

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

// The face that the message dialog and the notice window share: the kind's picture (Im1) and the word-wrapped
// message label (LbMsg) at their design places.
void CreateMessageFace(QWidget* form, QLabel*& picture, QLabel*& label, const QFont& labelFont);
// Fits the label to the message: at most as wide as 32 capital X, narrower for a short one-line text, as tall
// as its wrapped lines; a carriage return starts a new line. Shows the kind's picture, or none.
void FitMessage(QLabel* picture, QLabel* label, const std::vector<QPixmap>& pictures, std::string_view text,
                int kind);
} // namespace vexofunc_art
