// Helpers for list controls, data-grid columns, form scaling and the amount-entry key handler. The list
// controls do not own the references their items carry; clearing them here frees those objects.
#include "Functions/Functions.h"

#include "platform/Cp1252.h"
#include "platform/SysUtils.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ListControls.h"

#include <QFontMetrics>
#include <QLineEdit>

#include <cmath>

void fLimpa_ListView(plat::TListView* list) {
    if (list->Count() == 0) return;
    for (int i = 0; i < list->Count(); ++i) {
        plat::TListItem* item = list->Item(i);
        delete item->Data;
        item->Data = nullptr;
    }
    list->clear();
}

void fLimpa_TreeView(plat::TTreeView* tree) {
    const std::vector<plat::TTreeNode*> nodes = tree->Nodes();
    if (nodes.empty()) return;
    for (plat::TTreeNode* node : nodes) {
        delete node->Data;
        node->Data = nullptr;
    }
    tree->clear();
}

void fLimpa_ListBox(plat::TListBox* list) {
    if (list->Count() == 0) return;
    for (int i = 0; i < list->Count(); ++i) {
        delete list->Objects(i);
        list->SetObjects(i, nullptr);
    }
    list->Clear();
}

std::int32_t fCheckListBoxSelecionados(const plat::TCheckListBox* list) {
    std::int32_t count = 0;
    for (int i = 0; i < list->Count(); ++i)
        if (list->Checked(i)) ++count;
    return count;
}

void fDBGColWidth(QWidget* form, plat::TDBGrid* grid, std::uint8_t column, std::uint8_t characters) {
    if (column >= grid->ColumnCount()) return;
    const QString sample(characters, QLatin1Char('X'));
    grid->SetColumnWidth(column, QFontMetrics(form->font()).horizontalAdvance(sample));
}

void fAjustaForm(QWidget* form) {
    constexpr double kDesignWidth = 640;
    const int screen = plat::Screen()->Width();
    if (screen == int(kDesignWidth)) return;
    const double f = (screen - kDesignWidth) / kDesignWidth;
    // std::lrint rounds halves to even under the default rounding mode.
    form->resize(int(std::lrint(form->width() * (1 + f))), int(std::lrint(form->height() * (1 + f))));
    plat::ScaleBy(form, int(std::lrint(100 + 100 * f)), 100);
}

namespace {

// The amount that the digits stand for, in hundredths, shown right-aligned in the edit's whole width.
std::string AmountText(std::string_view digits, int width) {
    long double cents = 0;
    for (char c : digits)
        cents = cents * 10 + (c - '0');
    return plat::Format("%*.*n", {width, 2, plat::Variant(double(cents / 100))});
}

} // namespace

bool FormatNumEdit(QLineEdit* edit, char& key) {
    constexpr char kBackspace = 8;
    const int maxLength = edit->maxLength();
    const std::string text = plat::FromQString(edit->text());
    const bool isDigit = key >= '0' && key <= '9';
    // Only a new digit is held back by a full field; backspace still takes the last one away.
    const bool full = int(plat::Trim(text).size()) + 1 > maxLength;
    if (!full || key == kBackspace) {
        if (plat::Trim(plat::FromQString(edit->selectedText())) == plat::Trim(text)) edit->clear();
        const std::string current = plat::FromQString(edit->text());
        if (isDigit) {
            edit->setText(plat::ToQString(AmountText(OnlyDigits(plat::Trim(current) + key), maxLength)));
        } else if (key == kBackspace) {
            const std::string digits =
                OnlyDigits(plat::Trim(current.empty() ? current : current.substr(0, current.size() - 1)));
            // With no digit left there is no amount: the edit stays empty rather than showing a zero.
            edit->setText(digits.empty() ? QString() : plat::ToQString(AmountText(digits, maxLength)));
        }
    }
    key = 0;
    edit->setCursorPosition(maxLength);
    return true;
}
