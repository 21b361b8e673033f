/*
 * Draws the message pictures with QPainter into transparent 32 by 32 pixmaps, and builds and sizes
 * the message label. CreateMessageFace creates the picture and a RotuloMensagem label, and
 * FitMessage then fills them for each message. FitMessage measures the text with LayoutMessage,
 * the same routine the label's paintEvent uses to draw it. The measured height and the painted
 * lines therefore always agree.
 */
#include "pDialogo/Icones.h"

#include "platform/Cp1252.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

namespace vexofunc_art {

namespace {

void Balloon(QPainter& p, QChar mark) {
    // The rounded body and the triangular tail are united into one outline, so the border does not
    // cross where they join.
    QPainterPath path;
    path.addRoundedRect(QRectF(2, 2, 28, 22), 9, 9);
    QPainterPath tail;
    tail.moveTo(8, 20);
    tail.lineTo(6, 30);
    tail.lineTo(16, 22);
    tail.closeSubpath();
    path = path.united(tail);
    p.setPen(QPen(QColor(90, 90, 90), 1.2));
    p.setBrush(QColor(255, 255, 255));
    p.drawPath(path);
    QFont f(QStringLiteral("Liberation Serif"));
    f.setPixelSize(20);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0, 64, 200));
    // The mark is centred in the body's rectangle, not in the whole 32 pixel square, so it stays
    // above the tail.
    p.drawText(QRectF(2, 1, 28, 22), Qt::AlignCenter, QString(mark));
}

// The message is laid out as its size is measured: a word wider than the line (a long path, which messages
// about files carry) is broken where it has to be, where a plain label lets it run out of the window.
// Returns the height of the text at this width, and draws it when given a painter.
int LayoutMessage(const QFont& font, const QString& text, int width, QPainter* p = nullptr) {
    const QFontMetricsF fm(font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    qreal y = 0;
    // Each "\n" starts a separate layout, and all lines share one running y. Lines step by the
    // font's line spacing, so three lines at 15.2 pixels give y 45.6, returned as 46.
    for (const QString& paragraph : text.split(QChar(u'\n'))) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += fm.lineSpacing();
        }
        layout.endLayout();
        // The lines already carry their positions, so the layout is drawn at the origin. The
        // measuring pass gives no painter and only counts.
        if (p) layout.draw(p, QPointF());
    }
    return int(std::ceil(y));
}

// The label's painting is replaced wholly by LayoutMessage at the label's width in its foreground
// colour. Its alignment and word-wrap settings therefore do not shape what is drawn.
class RotuloMensagem : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(palette().color(foregroundRole()));
        LayoutMessage(font(), text(), width(), &p);
    }
};

} // namespace

// Both are placed at their design geometry. FitMessage later resizes the label to each message.
void CreateMessageFace(QWidget* form, QLabel*& picture, QLabel*& label, const QFont& labelFont) {
    picture = new QLabel(form);
    picture->setObjectName(QStringLiteral("Im1"));
    picture->setGeometry(8, 8, 33, 33);
    label = new RotuloMensagem(form);
    label->setObjectName(QStringLiteral("LbMsg"));
    label->setGeometry(48, 8, 137, 49);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    label->setFont(labelFont);
}

void FitMessage(QLabel* picture, QLabel* label, const std::vector<QPixmap>& pictures, std::string_view text,
                int kind) {
    QString message = plat::ToQString(text);
    // CRLF is replaced before lone CRs, so "a\r\nb" makes one line break, not two.
    message.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    message.replace(QChar(u'\r'), QChar(u'\n'));
    const QFontMetrics fm(label->font());
    label->setText(message);
    // A kind with no entry in pictures clears the picture.
    picture->setPixmap(kind >= 0 && std::size_t(kind) < pictures.size() ? pictures[std::size_t(kind)]
                                                                        : QPixmap());
    // With 32 X at 320 pixels, a message 120 pixels long on one line gets 120 and stays on one
    // line. A longer one gets 320 and wraps.
    const int width = std::min(fm.horizontalAdvance(QString(32, QChar(u'X'))), OneLineWidth(fm, message));
    // At least 1 pixel is passed, so an empty message is never laid out at zero width.
    const int height = LayoutMessage(label->font(), message, std::max(width, 1));
    label->resize(width, height);
}

int OneLineWidth(const QFontMetrics& fm, const QString& text) {
    QFontMetricsF precise(fm);
    // Line breaks count as spaces. The float width is rounded up, so the text fits its width
    // without wrapping.
    return int(std::ceil(precise.horizontalAdvance(QString(text).replace(QChar(u'\n'), QChar(u' ')))));
}

QString KindCaption(int kind) {
    static const char16_t* const kCaptions[] = {u"Aviso", u"Erro", u"Informação", u"Confirmação"};
    // Kinds outside 0 to 3 get an empty caption, which leaves the window title unchanged.
    return kind >= 0 && kind < 4 ? QString::fromUtf16(kCaptions[kind]) : QString();
}

QPixmap MessageIcon(int kind) {
    // Kinds 0 to 4 have a picture. Any other kind gives a null pixmap.
    if (kind < 0 || kind > 4) return {};
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case 0: { // warning: yellow triangle with "!"
        QPolygonF tri({QPointF(16, 2), QPointF(30.5, 29), QPointF(1.5, 29)});
        p.setPen(QPen(QColor(120, 90, 0), 1.5));
        p.setBrush(QColor(255, 214, 0));
        p.drawPolygon(tri);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(14.5, 10, 3, 11), 1.2, 1.2);
        p.drawEllipse(QRectF(14.3, 23, 3.4, 3.4));
        break;
    }
    case 1: { // error: red disc with a white cross
        p.setPen(QPen(QColor(120, 0, 0), 1.2));
        p.setBrush(QColor(214, 30, 30));
        p.drawEllipse(QRectF(2, 2, 28, 28));
        p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11, 11), QPointF(21, 21));
        p.drawLine(QPointF(21, 11), QPointF(11, 21));
        break;
    }
    case 2:
        Balloon(p, QChar(u'i'));
        break;
    case 3:
        Balloon(p, QChar(u'?'));
        break;
    case 4: { // database: a table with coloured shapes
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 4.5, 27, 23));
        p.fillRect(QRectF(3, 5, 26.5, 5), QColor(0, 90, 170));
        // Row lines are drawn at y 15, 20 and 25 below the blue header band, with one column line
        // at x 12.
        for (int y = 15; y < 28; y += 5)
            p.drawLine(QPointF(3, y), QPointF(29, y));
        p.drawLine(QPointF(12, 10), QPointF(12, 27.5));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 60, 40));
        p.drawEllipse(QRectF(15, 11, 4, 4));
        p.setBrush(QColor(40, 170, 60));
        p.drawRect(QRectF(21, 16, 4, 4));
        p.setBrush(QColor(250, 190, 0));
        p.drawPolygon(QPolygonF({QPointF(17, 21), QPointF(20, 26), QPointF(14, 26)}));
        break;
    }
    }
    return pm;
}

} // namespace vexofunc_art
