/*
 * Qt widgets that take and return CP1252 text through ToQString and FromQString. List items keep a
 * caption in column 0 and sub-items in the columns after it. TfXPForm attaches to an existing form
 * as an event filter, drawing gradient bars over it and letting its title bar drag the window. The
 * remaining types are a flat button, a two-digit spin box and a panel painted as a banded vertical
 * gradient.
 */
#include "platform/vcl/Controls.h"

#include "platform/Cp1252.h"

#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace plat {

std::string TListItem::Caption() const {
    return FromQString(text(0));
}
void TListItem::SetCaption(std::string_view text) {
    setText(0, ToQString(text));
}

std::vector<std::string> TListItem::SubItems() const {
    std::vector<std::string> out;
    // Sub-items are every column after the caption. columnCount counts the columns that hold data.
    for (int c = 1; c < columnCount(); ++c)
        out.push_back(FromQString(text(c)));
    return out;
}

void TListItem::AddSubItem(std::string_view text) {
    // Appends after the last filled column. An item that has no caption yet still puts its first
    // sub-item in column 1, leaving column 0 for the caption.
    setText(std::max(columnCount(), 1), ToQString(text));
}

TListView::TListView(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
}

void TListView::SetColumns(const std::vector<std::pair<std::string, int>>& columns) {
    setColumnCount(int(columns.size()));
    QStringList captions;
    for (const auto& [caption, width] : columns)
        captions << ToQString(caption);
    setHeaderLabels(captions);
    for (int i = 0; i < int(columns.size()); ++i)
        setColumnWidth(i, columns[std::size_t(i)].second);
}

TListItem* TListView::AddItem() {
    auto* item = new TListItem();
    addTopLevelItem(item);
    return item;
}

TListItem* TListView::Item(int index) const {
    // The cast assumes every top-level item was created by AddItem.
    return static_cast<TListItem*>(topLevelItem(index));
}

void TListView::SetGridLines(bool on) {
    // An empty style sheet turns the grid lines off.
    setStyleSheet(on ? QStringLiteral("QTreeView::item { border-right: 1px solid #d0d0d0;"
                                      " border-bottom: 1px solid #d0d0d0; }")
                     : QString());
}

TfXPForm::TfXPForm(QWidget* form) : QObject(form), form_(form) {
    form->installEventFilter(this);
    QPalette pal = form->palette();
    // The form background takes the tooltip base colour, and autofill makes Qt paint it.
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    form->setPalette(pal);
    form->setAutoFillBackground(true);
}

void TfXPForm::SetTitle(std::string_view title) {
    title_ = std::string(title);
    form_->update();
}

void TfXPForm::SetBottomText(std::string_view text) {
    bottom_ = std::string(text);
    form_->update();
}

void TfXPForm::Paint() {
    QPainter p(form_);
    const int w = form_->width(), h = form_->height();
    QLinearGradient title(0, 0, 0, BarHeight);
    title.setColorAt(0, QColor(0, 84, 166));
    title.setColorAt(1, QColor(0, 48, 120));
    p.fillRect(0, 0, w, BarHeight, title);
    QLinearGradient bottom(0, h - BarHeight, 0, h);
    bottom.setColorAt(0, QColor(0, 48, 120));
    bottom.setColorAt(1, QColor(0, 84, 166));
    p.fillRect(0, h - BarHeight, w, BarHeight, bottom);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // The title baseline is 7 pixels from the top plus the font's ascent.
    p.drawText(8, 7 + QFontMetrics(f).ascent(), ToQString(title_));
    if (!bottom_.empty()) {
        f.setBold(false);
        p.setFont(f);
        p.drawText(QRect(8, h - BarHeight, w - 16, BarHeight), Qt::AlignVCenter | Qt::AlignLeft,
                   ToQString(bottom_));
    }
}

bool TfXPForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched != form_) return false;
    switch (event->type()) {
    case QEvent::Paint:
        // Returning false lets the form run its own paint handling after the bars are drawn.
        Paint();
        return false;
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        // Only a left press inside the top bar, where y < BarHeight, starts a move.
        if (me->button() != Qt::LeftButton || me->position().y() >= BarHeight) return false;
        // Let the window manager move the window; where it cannot, follow the mouse ourselves.
        if (form_->windowHandle() && form_->windowHandle()->startSystemMove()) return true;
        dragging_ = true;
        // The offset is measured from the frame's top-left, because move places top-level windows
        // by their frame.
        dragOffset_ = me->globalPosition().toPoint() - form_->frameGeometry().topLeft();
        return true;
    }
    case QEvent::MouseMove:
        if (dragging_) {
            form_->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - dragOffset_);
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        // Every release ends a manual drag, and the release still passes through to the form.
        dragging_ = false;
        return false;
    default:
        return false;
    }
}

TfXPButton::TfXPButton(QWidget* parent) : QPushButton(parent) {
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
}

TNumEdit::TNumEdit(QWidget* parent) : QSpinBox(parent) {
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The value is limited to 0 to 99. Text and SetText work on the raw line edit text, so that
    // text is not checked against the range.
    setRange(0, 99);
}

std::string TNumEdit::Text() const {
    return FromQString(lineEdit()->text());
}

void TNumEdit::SetText(std::string_view text) {
    lineEdit()->setText(ToQString(text));
}

TShader::TShader(QWidget* parent) : QWidget(parent) {}

void TShader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A Steps value below 1 is treated as 1.
    const int steps = std::max(Steps, 1);
    const int h = height();
    for (int i = 0; i < steps; ++i) {
        // t runs from 0 to 1 across the bands. With Steps = 3 it takes the values 0, 0.5 and 1.
        const double t = steps == 1 ? 0 : double(i) / (steps - 1);
        QColor c(int(FromColor.red() + (ToColor.red() - FromColor.red()) * t),
                 int(FromColor.green() + (ToColor.green() - FromColor.green()) * t),
                 int(FromColor.blue() + (ToColor.blue() - FromColor.blue()) * t));
        // The integer bounds split the height so that the bands meet without gaps. Example: h =
        // 100 and 3 steps give 0–33, 33–66 and 66–100.
        const int top = h * i / steps, bottom = h * (i + 1) / steps;
        p.fillRect(0, top, width(), bottom - top, c);
    }
}

} // namespace plat
