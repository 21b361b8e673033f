#pragma once
// Thin Qt classes for the windows' own controls: the report-style list view, the window frame
// that draws a title bar and a bottom bar on a borderless window, flat picture buttons, the numeric edit
// with limits, and the gradient panel.

#include <QColor>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QWidget>

#include <string>
#include <string_view>
#include <vector>

namespace plat {

// One line of a report-style list view: its caption (first column), the texts of the other columns, and a
// data reference that the list does not own: whoever put it there frees it, or clears the list with the
// library's helper, which frees it.
class TListItem : public QTreeWidgetItem {
public:
    std::string Caption() const;
    void SetCaption(std::string_view text);
    std::vector<std::string> SubItems() const;
    void AddSubItem(std::string_view text);
    QObject* Data = nullptr;
};

class TListView : public QTreeWidget {
public:
    explicit TListView(QWidget* parent = nullptr);
    // Column captions (Windows-1252) and widths in pixels.
    void SetColumns(const std::vector<std::pair<std::string, int>>& columns);
    TListItem* AddItem();
    TListItem* Item(int index) const;
    int Count() const { return topLevelItemCount(); }
    void SetGridLines(bool on);
};

// Draws the frame of a borderless window: a title bar and a bottom bar 32 pixels high and the background in
// the tooltip colour. Dragging the title bar moves the window.
class TfXPForm : public QObject {
public:
    explicit TfXPForm(QWidget* form);
    void SetTitle(std::string_view title); // Windows-1252
    std::string Title() const { return title_; }
    void SetBottomText(std::string_view text);
    static constexpr int BarHeight = 32;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Paint();
    QWidget* form_;
    std::string title_;
    std::string bottom_;
    QPoint dragOffset_;
    bool dragging_ = false;
};

// A flat push button with a picture and/or a caption.
class TfXPButton : public QPushButton {
public:
    explicit TfXPButton(QWidget* parent = nullptr);
};

// A numeric edit for whole numbers within limits, right-aligned.
class TNumEdit : public QSpinBox {
public:
    explicit TNumEdit(QWidget* parent = nullptr);
    int Value() const { return value(); }
    void SetValue(int v) { setValue(v); }
    void SetLimits(int min, int max) { setRange(min, max); }
    // The text as shown, which may be empty or not yet a number while the user types (Windows-1252).
    std::string Text() const;
    void SetText(std::string_view text);
};

// A panel painted with a vertical gradient in a given number of bands.
class TShader : public QWidget {
public:
    explicit TShader(QWidget* parent = nullptr);
    QColor FromColor{0, 128, 192};
    QColor ToColor{255, 255, 255};
    int Steps = 60;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace plat
