/*
 * Tests the string-grid row helpers and the list-control clearing helpers, along with form and
 * column scaling, the amount edit and the registry value helpers. Grids are built with `MakeGrid`
 * and read back with `Contents`. `Tag` objects placed in cells or items are held by `QPointer`, so
 * a test can see whether a helper freed them. Grid cells are addressed as `Cells(col, row)`, while
 * the underlying Qt `item(row, col)` takes row first.
 */
#include "FuncInicial/FuncInicial.h"
#include "Functions/Functions.h"
#include "platform/Cp1252.h"
#include "platform/Registry.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/ListControls.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace plat;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// A grid with one header row holding the given rows (the first one is the header).
std::unique_ptr<TStringGrid> MakeGrid(const Rows& rows, int fixedRows = 1) {
    auto g = std::make_unique<TStringGrid>();
    g->SetColCount(int(rows.at(0).size()));
    g->SetRowCount(int(rows.size()));
    // With the default of 1, row 0 is the fixed header row.
    g->SetFixedRows(fixedRows);
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(rows[std::size_t(r)].size()); ++c)
            g->SetCells(c, r, rows[std::size_t(r)][std::size_t(c)]);
    return g;
}

Rows Contents(const TStringGrid& g) {
    Rows out;
    for (int r = 0; r < g.RowCount(); ++r) {
        out.emplace_back();
        for (int c = 0; c < g.ColCount(); ++c)
            out.back().push_back(g.Cells(c, r));
    }
    return out;
}

// An object whose freeing the test can see.
QPointer<QObject> Tag(const char* name) {
    // Owned by whatever it is attached to; the QPointer goes null once that deletes it.
    auto* o = new QObject();
    o->setObjectName(QString::fromLatin1(name));
    return o;
}

} // namespace

TEST(StringGrid, DeletingARowMovesTheRestUpAndFreesItsObjects) {
    auto g = MakeGrid({{"H"}, {"A"}, {"B"}, {"C"}});
    QPointer<QObject> b = Tag("b"), c = Tag("c");
    g->SetObjects(0, 2, b);
    g->SetObjects(0, 3, c);
    // Deleting row 2 frees B's object and moves C and its object up to row 2.
    fSGApagaLinha(g.get(), 2);
    EXPECT_EQ(Contents(*g), (Rows{{"H"}, {"A"}, {"C"}}));
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(g->Objects(0, 2), c.data()); // moved up with its row

    // Rows outside the data are left alone.
    fSGApagaLinha(g.get(), 0);
    fSGApagaLinha(g.get(), 9);
    EXPECT_EQ(Contents(*g), (Rows{{"H"}, {"A"}, {"C"}}));
}

TEST(StringGrid, DeletingTheOnlyDataRowEmptiesIt) {
    auto g = MakeGrid({{"Administradora", "Selecionar"}, {"ADM1", "x"}});
    QPointer<QObject> o = Tag("o");
    g->SetObjects(1, 1, o);
    // The grid keeps one data row under the header, now blank and without its object, instead of
    // shrinking to the header alone.
    fSGApagaLinha(g.get(), 1);
    EXPECT_EQ(g->RowCount(), 2);
    EXPECT_EQ(Contents(*g), (Rows{{"Administradora", "Selecionar"}, {"", ""}}));
    EXPECT_TRUE(o.isNull());
    EXPECT_EQ(g->Objects(1, 1), nullptr);
}

TEST(StringGrid, NoDeletingWhileACellIsBeingEdited) {
    auto g = MakeGrid({{"H"}, {"A"}, {"B"}});
    // Editing needs the editable flag and a shown widget, or editItem opens no editor.
    g->item(2, 0)->setFlags(g->item(2, 0)->flags() | Qt::ItemIsEditable);
    g->show();
    g->editItem(g->item(2, 0));
    ASSERT_TRUE(g->EditorMode());
    // A delete is refused while the editor is open, so the row count stays 3.
    fSGApagaLinha(g.get(), 1);
    EXPECT_EQ(g->RowCount(), 3);
}

TEST(StringGrid, NewRowOnlyAfterAFilledOne) {
    auto g = MakeGrid({{"#", "Nome", "Obs"}, {"1", "  ", ""}});
    g->SetFixedCols(1);
    // The last row has only spaces and an empty cell outside the fixed column, so it counts as
    // blank and no row is added.
    fSGNovaLinha(g.get()); // the fixed column does not count
    EXPECT_EQ(g->RowCount(), 2);
    EXPECT_TRUE(fSGLinhaEmBranco(g.get(), 1));

    g->SetCells(2, 1, "texto");
    EXPECT_FALSE(fSGLinhaEmBranco(g.get(), 1));
    // The filled last row allows a new one; the current cell moves to the new row's first
    // non-fixed column (2, 1).
    fSGNovaLinha(g.get());
    EXPECT_EQ(g->RowCount(), 3);
    EXPECT_EQ(g->Row(), 2);
    EXPECT_EQ(g->Col(), 1);
    EXPECT_TRUE(fSGLinhaEmBranco(g.get(), 2));

    auto allFixed = MakeGrid({{"H"}, {"x"}});
    allFixed->SetFixedCols(1);
    // With no non-fixed column left to hold text, the row counts as blank.
    EXPECT_TRUE(fSGLinhaEmBranco(allFixed.get(), 1)); // no non-fixed column at all
}

TEST(StringGrid, FindsARowByOneColumn) {
    auto g = MakeGrid({{"Empresa", "Arquivo"}, {"ADM1", "EMP1"}, {" Empresa", "EMP2"}, {"ADM2", "x"}});
    struct Case {
        std::uint8_t col;
        std::string value;
        int row;
    };
    for (const Case& c : std::vector<Case>{{0, " ADM1 ", 1},
                                           {0, "Empresa", 0}, // the header row counts
                                           {1, "EMP2", 2},
                                           {0, "adm1", -1}, // case matters
                                           {0, "ADM", -1},
                                           {1, "Empresa", -1}}) {
        // The searched value is trimmed, so " ADM1 " finds row 1. The header row is searched too,
        // the match must be exact, and case matters. No match gives -1.
        EXPECT_EQ(fSGLocalizaLinha(g.get(), c.col, c.value), c.row) << c.value;
    }
}

TEST(StringGrid, FindsARowBySeveralColumnsJoined) {
    auto g =
        MakeGrid({{"ADM1", "EMP", "h"}, {"ADM1", "OUTRA", "1"}, {"a", "bc", "2"}, {" ADM1", "EMP ", "3"}});
    using C = std::vector<std::uint8_t>;
    using V = std::vector<std::string>;
    // Each piece is trimmed and the pieces are joined, so " ADM1","EMP " and "ADM1"," EMP" both
    // become "ADM1EMP". The header row matches too but is skipped, so row 3 is returned.
    EXPECT_EQ(fSGLocalizaLinha_MultiCols(g.get(), C{0, 1}, V{"ADM1", " EMP"}, 2), 3); // never the header
    EXPECT_EQ(fSGLocalizaLinha_MultiCols(g.get(), C{0, 1}, V{"ab", "c"}, 2),
              2); // pieces join without separator
    // Columns may be given in any order; the values follow the same order.
    EXPECT_EQ(fSGLocalizaLinha_MultiCols(g.get(), C{2, 0}, V{"1", "ADM1"}, 2), 1);
    // Only the first n = 2 columns and values are compared, so "9" is ignored.
    EXPECT_EQ(fSGLocalizaLinha_MultiCols(g.get(), C{0, 1, 2}, V{"ADM1", "EMP", "9"}, 2), 3); // n decides
    EXPECT_EQ(fSGLocalizaLinha_MultiCols(g.get(), C{0, 1}, V{"ADM1", "emp"}, 2), -1);
    // Fewer columns than n gives no match rather than reading past the list.
    EXPECT_EQ(fSGLocalizaLinha_MultiCols(g.get(), C{0}, V{"ADM1", "EMP"}, 2), -1); // too few columns
}

TEST(StringGrid, ClearingKeepsTheHeaderAndOneEmptyRow) {
    auto g = MakeGrid({{"Administradora", "Selecionar"}, {"A", "1"}, {"B", "2"}, {"C", "3"}});
    QPointer<QObject> o = Tag("o"), header = Tag("h");
    g->SetObjects(0, 2, o);
    g->SetObjects(0, 0, header);
    // The data rows and their objects go, while the header row and its object stay.
    fLimpaStringGrid(g.get(), 0, g->FixedRows());
    EXPECT_EQ(Contents(*g), (Rows{{"Administradora", "Selecionar"}, {"", ""}}));
    EXPECT_TRUE(o.isNull());
    EXPECT_FALSE(header.isNull());
}

TEST(StringGrid, InsertingARowMovesTheRestDown) {
    auto g = MakeGrid({{"H"}, {"A"}, {"B"}});
    QPointer<QObject> a = Tag("a");
    g->SetObjects(0, 1, a);
    // The new row 1 is blank and has no object, and A's object moves down with A.
    fSGInsereLinha(g.get(), 1);
    EXPECT_EQ(Contents(*g), (Rows{{"H"}, {""}, {"A"}, {"B"}}));
    EXPECT_EQ(g->Objects(0, 1), nullptr);
    EXPECT_EQ(g->Objects(0, 2), a.data());
    // An index equal to RowCount (4) appends a row.
    fSGInsereLinha(g.get(), 4); // at the end: an append
    EXPECT_EQ(g->RowCount(), 5);
    // Row 0 is the header and row 9 is past the end; both inserts are ignored.
    fSGInsereLinha(g.get(), 0); // above the data
    fSGInsereLinha(g.get(), 9);
    EXPECT_EQ(Contents(*g), (Rows{{"H"}, {""}, {"A"}, {"B"}, {""}}));
}

TEST(StringGrid, InsertedRowOfACheckBoxColumnIsUnticked) {
    auto g = MakeGrid({{"Adm", "Sel"}, {"A", "T"}});
    g->SetCheckBoxColumn(1);
    g->SetCells(1, 1, "T");
    // The new row's check-box cell is set to "F", not left empty.
    fSGInsereLinha(g.get(), 1);
    EXPECT_EQ(Contents(*g), (Rows{{"Adm", "Sel"}, {"", "F"}, {"A", "T"}}));
}

TEST(StringGrid, AClearedCheckBoxRowIsBlankUntilItIsFilled) {
    // Clearing leaves one blank data row, which the next new row fills instead of adding below it.
    auto g = MakeGrid({{"Adm", "Sel"}, {"A", "T"}, {"B", "F"}});
    g->SetCheckBoxColumn(1);
    fLimpaStringGrid(g.get(), 0, 1);
    EXPECT_EQ(Contents(*g), (Rows{{"Adm", "Sel"}, {"", ""}}));
    EXPECT_TRUE(fSGLinhaEmBranco(g.get(), 1));
    // The blank row left by clearing counts as empty, so no row is added and it is filled in
    // place.
    fSGNovaLinha(g.get());
    g->SetCells(0, 1, "C");
    g->SetCells(1, 1, "F");
    // Row 1 now has text, so a row is added, and its check-box cell starts as "F".
    fSGNovaLinha(g.get());
    EXPECT_EQ(Contents(*g), (Rows{{"Adm", "Sel"}, {"C", "F"}, {"", "F"}}));
}

TEST(StringGrid, UsersTypeAndTickOnlyWhenEditing) {
    auto g = MakeGrid({{"Adm", "Sel"}, {"A", "F"}});
    g->SetCheckBoxColumn(1);
    g->SetCells(1, 1, "F");
    g->resize(300, 100);
    int clicks = 0;
    g->OnClick = [&] { ++clicks; };
    auto clica = [&](int col) {
        // Cells(col, row) is used in the checks, while item(row, col) here takes row first.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(1, col)).center());
    };
    struct Case {
        bool editing, readOnlyName;
        bool nameEditable;
        std::string afterClick;
    } cases[] = {
        {false, false, false, "F"}, {true, false, true, "T"}, {true, true, false, "F"}, // ticked back
    };
    for (const Case& c : cases) {
        g->SetEditing(c.editing);
        g->SetReadOnlyColumn(0, c.readOnlyName);
        EXPECT_EQ(bool(g->item(1, 0)->flags() & Qt::ItemIsEditable), c.nameEditable);
        EXPECT_FALSE(g->item(0, 0)->flags() & Qt::ItemIsEditable); // the header never
        clica(1);
        EXPECT_EQ(g->Cells(1, 1), c.afterClick);
    }
    // OnClick fires for every click, including those that change nothing.
    EXPECT_EQ(clicks, 3);
    // From the keyboard, reported as a click.
    g->setCurrentCell(1, 1);
    // The space key on the check-box cell toggles it from "F" to "T" and counts as a click.
    QTest::keyClick(g.get(), Qt::Key_Space);
    EXPECT_EQ(g->Cells(1, 1), "T");
    EXPECT_EQ(clicks, 4);
}

TEST(StringGrid, RowHeightsFollowTheWrappedText) {
    auto g = MakeGrid({{"H"}, {"curto"}, {"um texto comprido que precisa de varias linhas"}, {""}});
    g->SetDefaultRowHeight(18);
    g->SetColWidths(0, 60);
    g->SetRowHeights(3, 50);
    // Row 2 wraps at width 60, so its height is a whole number of font lines, at least 3. Rows
    // that fit on one line fall back to the default 18, including row 3, which had been set to 50.
    fSGAjustaHeigthColuna(g.get(), 0);
    const int line = QFontMetrics(g->font()).height();
    EXPECT_EQ(g->RowHeights(1), 18);
    EXPECT_EQ(g->RowHeights(3), 18);
    EXPECT_EQ(g->RowHeights(2) % line, 0);
    EXPECT_GE(g->RowHeights(2) / line, 3);
    g->SetColWidths(0, 2000); // now it fits on one line
    fSGAjustaHeigthColuna(g.get(), 0);
    // Widening the column drops the wrapped row back to the default height.
    EXPECT_EQ(g->RowHeights(2), 18);
}

TEST(ListControls, ClearingFreesTheItemsObjects) {
    TListView lv;
    fLimpa_ListView(&lv); // empty: nothing to do
    QPointer<QObject> l1 = Tag("l1");
    // The helper deletes each item's Data object.
    lv.AddItem()->Data = l1;
    lv.AddItem(); // no data
    fLimpa_ListView(&lv);
    EXPECT_EQ(lv.Count(), 0);
    EXPECT_TRUE(l1.isNull());

    TTreeView tv;
    fLimpa_TreeView(&tv);
    QPointer<QObject> top = Tag("top"), child = Tag("child");
    TTreeNode* n = tv.AddChild(nullptr, "Raiz");
    n->Data = top;
    // The grandchild's data is freed as well, so clearing reaches nested nodes.
    tv.AddChild(tv.AddChild(n, "Filho"), "Neto")->Data = child;
    EXPECT_EQ(tv.Count(), 3);
    fLimpa_TreeView(&tv);
    EXPECT_EQ(tv.Count(), 0);
    EXPECT_TRUE(top.isNull());
    EXPECT_TRUE(child.isNull());

    TListBox lb;
    fLimpa_ListBox(&lb);
    QPointer<QObject> o = Tag("o");
    // Objects attached to list-box lines are freed on clearing.
    lb.AddItem("um", o);
    lb.AddItem("dois");
    EXPECT_EQ(lb.Items(0), "um");
    fLimpa_ListBox(&lb);
    EXPECT_EQ(lb.Count(), 0);
    EXPECT_TRUE(o.isNull());
}

TEST(ListControls, CountsTheTickedLines) {
    TCheckListBox cl;
    EXPECT_EQ(fCheckListBoxSelecionados(&cl), 0);
    for (const char* s : {"a", "b", "c", "d"})
        cl.AddItem(s);
    cl.SetChecked(1, true);
    cl.SetChecked(3, true);
    EXPECT_EQ(fCheckListBoxSelecionados(&cl), 2);
    // A state changed on the Qt item directly is counted too.
    cl.item(1)->setCheckState(Qt::Unchecked); // as a click would
    EXPECT_EQ(fCheckListBoxSelecionados(&cl), 1);
}

TEST(Forms, DataGridColumnAsWideAsItsCharacters) {
    QWidget form;
    QFont f = form.font();
    f.setPixelSize(20);
    form.setFont(f);
    TDBGrid grid(&form);
    grid.SetColumns({{"Codigo", 50}, {"Nome", 50}});
    // Column 1 is set to the width of 10 "X" characters in the form's font; column 0 keeps its 50.
    fDBGColWidth(&form, &grid, 1, 10);
    EXPECT_EQ(grid.ColumnWidth(1), QFontMetrics(f).horizontalAdvance(QStringLiteral("XXXXXXXXXX")));
    EXPECT_GT(grid.ColumnWidth(1), 100);
    EXPECT_EQ(grid.ColumnWidth(0), 50);
    // A column index past the end changes nothing and adds no column.
    fDBGColWidth(&form, &grid, 5, 10); // no such column
    EXPECT_EQ(grid.ColumnCount(), 2);
}

TEST(Forms, ScaledToTheScreenWidth) {
    QWidget form;
    form.resize(400, 300);
    QFont f = form.font();
    f.setPointSize(12);
    form.setFont(f);
    QLabel label(&form);
    label.setGeometry(8, 16, 100, 40);
    const int screen = Screen()->Width();
    ASSERT_GT(screen, 0);
    // Sizes, positions and font are scaled by screen width / 640; on a 1280-wide screen the form
    // becomes 800 x 300 * 2 = 600.
    fAjustaForm(&form);
    if (screen == 640) {
        EXPECT_EQ(form.size(), QSize(400, 300));
        EXPECT_EQ(label.geometry(), QRect(8, 16, 100, 40));
        return;
    }
    const double k = double(screen) / 640;
    EXPECT_NEAR(form.width(), 400 * k, 0.5);
    EXPECT_NEAR(form.height(), 300 * k, 0.5);
    EXPECT_NEAR(label.x(), 8 * k, 1);
    EXPECT_NEAR(label.y(), 16 * k, 1);
    EXPECT_NEAR(label.width(), 100 * k, 1);
    EXPECT_NEAR(label.height(), 40 * k, 1);
    EXPECT_NEAR(label.font().pointSize(), 12 * k, 1);
}

TEST(Forms, ScalingKeepsTouchingControlsTouching) {
    QWidget form;
    QWidget left(&form), right(&form);
    left.setGeometry(0, 0, 33, 10);
    right.setGeometry(33, 0, 33, 10);
    ScaleBy(&form, 150, 100);
    // Edges are scaled, not widths. The left box's right edge 33 * 1.5 = 49.5 rounds to 50, so its
    // width is 50.
    EXPECT_EQ(left.geometry(), QRect(0, 0, 50, 15)); // 49.5 rounds up
    EXPECT_EQ(right.geometry().left(), left.geometry().right() + 1);
    // The right box runs from 50 to 99 * 1.5 - 1 = 98, so it is 49 wide and meets the left one
    // with no gap.
    EXPECT_EQ(right.geometry().right(), 98); // 66 * 1.5 = 99 wide
}

class AmountEdit : public ::testing::Test {
protected:
    void SetUp() override {
        TFuncIni::ConfigAmbiente();
        // R pads to this length of 12.
        edit.setMaxLength(12);
    }
    // Types the keys one by one and returns what the edit shows after each.
    std::vector<std::string> Type(std::string_view keys) {
        // Each key must be consumed: the call returns true, zeroes the key, and leaves the cursor
        // at the end.
        std::vector<std::string> shown;
        for (char k : keys) {
            char key = k;
            EXPECT_TRUE(FormatNumEdit(&edit, key));
            EXPECT_EQ(key, 0);
            EXPECT_EQ(edit.cursorPosition(), edit.text().size());
            shown.push_back(FromQString(edit.text()));
        }
        return shown;
    }
    // Right-aligns s in a 12-character field with leading spaces.
    static std::string R(std::string_view s) { return std::string(12 - s.size(), ' ') + std::string(s); }
    QLineEdit edit;
};

TEST_F(AmountEdit, DigitsComeInFromTheRight) {
    // Each digit shifts in at the right with two decimals after the comma; backspace drops the
    // last digit, so 123,45 becomes 12,34.
    EXPECT_EQ(Type("12345\b"), (std::vector<std::string>{R("0,01"), R("0,12"), R("1,23"), R("12,34"),
                                                         R("123,45"), R("12,34")}));
    // Letters and "-" are consumed but change nothing.
    EXPECT_EQ(Type("a-"), (std::vector<std::string>{R("12,34"), R("12,34")})); // other keys are ignored
    // A dot groups each three digits of the whole part: 12.345,67.
    EXPECT_EQ(Type("5678"),
              (std::vector<std::string>{R("123,45"), R("1.234,56"), R("12.345,67"), R("123.456,78")}));
}

TEST_F(AmountEdit, AFullFieldTakesNoMoreDigitsButStillBacksSpace) {
    edit.setMaxLength(14);
    edit.setText(QStringLiteral("123.456.789,01"));
    // At the 14-character limit a further digit is dropped.
    EXPECT_EQ(Type("9"), std::vector<std::string>{"123.456.789,01"});
    // Backspace shifts every digit right by one and pads the freed place with a space.
    EXPECT_EQ(Type("\b"), std::vector<std::string>{" 12.345.678,90"});
}

TEST_F(AmountEdit, AWholeSelectionStartsAnew) {
    Type("987");
    edit.selectAll();
    // With everything selected, a digit replaces the amount and starts again from 0,04.
    EXPECT_EQ(Type("4"), std::vector<std::string>{R("0,04")});
    edit.selectAll();
    // When backspace leaves no digit, the field becomes empty and stays so on the next backspace.
    EXPECT_EQ(Type("\b\b"), (std::vector<std::string>{"", ""})); // no digit left, no amount shown
}

class RegistryHelpers : public ::testing::Test {
protected:
    // Deletes the current user's store file so each test starts with no values.
    void SetUp() override { QFile::remove(ToQString(TRegistry::StoreFile(HKEY_CURRENT_USER))); }
    const std::uint32_t hkcu = RootKeyHandle(HKEY_CURRENT_USER);
};

TEST_F(RegistryHelpers, WritesReadsAndDeletesValues) {
    // Names match without regard to case, and the missing parent keys are created on write.
    fSetValInReg(hkcu, "Software\\Vexonia\\Atlas\\Config", "Pasta", "C:\\Dados ação"_w);
    EXPECT_EQ(fGetValInReg(hkcu, "software\\vexonia\\atlas\\config", "PASTA"), Variant("C:\\Dados ação"_w));
    EXPECT_TRUE(TRegistry(HKEY_CURRENT_USER).KeyExists("Software\\Vexonia")); // parents were created
    EXPECT_FALSE(TRegistry(HKEY_LOCAL_MACHINE).KeyExists("Software\\Vexonia\\Atlas\\Config"));

    // Deleting returns an empty string, and reading the value afterwards gives an empty string.
    EXPECT_EQ(fDeleteValueInKeyReg(hkcu, "Software\\Vexonia\\Atlas\\Config", "Pasta"), "");
    EXPECT_EQ(fGetValInReg(hkcu, "Software\\Vexonia\\Atlas\\Config", "Pasta"), Variant(std::string()));
    // Deleting from a missing key does not create that key.
    EXPECT_EQ(fDeleteValueInKeyReg(hkcu, "Software\\Nada", "Pasta"), ""); // nothing to delete
    EXPECT_FALSE(TRegistry(HKEY_CURRENT_USER).KeyExists("Software\\Nada"));
}

TEST_F(RegistryHelpers, ReadsEachKindOfValue) {
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey("Tipos", true));
    reg.WriteInteger("Numero", -12);
    reg.WriteString("Texto", "abc");
    QFile store(ToQString(TRegistry::StoreFile(HKEY_CURRENT_USER)));
    ASSERT_TRUE(store.open(QIODevice::Append));
    // Appends entries in the raw store format so that binary and expandable values exist.
    store.write("[Tipos]\r\n\"Binario\"=hex:01,02\r\n\"Expande\"=hex(2):25,00\r\n");
    store.close();

    const Variant number = fGetValInReg(hkcu, "Tipos", "Numero");
    // A DWORD is read back as an Integer variant, not text.
    EXPECT_EQ(number.Type(), VarType::Integer);
    EXPECT_EQ(number, Variant(-12));
    EXPECT_EQ(fGetValInReg(hkcu, "Tipos", "Texto"), Variant("abc"));
    // Binary and expandable values are read as Null.
    EXPECT_TRUE(fGetValInReg(hkcu, "Tipos", "Binario").IsNull());
    EXPECT_TRUE(fGetValInReg(hkcu, "Tipos", "Expande").IsNull());
    const Variant missing = fGetValInReg(hkcu, "Tipos", "Nada");
    // A missing value, a missing key and an unknown root handle all give an empty String variant.
    EXPECT_EQ(missing.Type(), VarType::String);
    EXPECT_EQ(missing, Variant(std::string()));
    EXPECT_EQ(fGetValInReg(hkcu, "Sem\\Chave", "Texto"), Variant(std::string()));
    EXPECT_EQ(fGetValInReg(0x12345678u, "Tipos", "Texto"), Variant(std::string()));
}

TEST_F(RegistryHelpers, AWriteThatCannotBeMadeRaises) {
    // Writing under an unknown root handle raises ERegistryException.
    EXPECT_THROW(fSetValInReg(0x12345678u, "Tipos", "x", "y"), ERegistryException);
    // A store that cannot be replaced: a folder stands where its file would go.
    const QString store = ToQString(TRegistry::StoreFile(HKEY_USERS));
    QFile::remove(store);
    // A folder takes the store file's place, so the write cannot save and raises.
    ASSERT_TRUE(QDir().mkpath(store));
    EXPECT_THROW(fSetValInReg(RootKeyHandle(HKEY_USERS), "Novo", "x", "y"), ERegistryException);
    // Removes the folder so later runs can use the store again.
    QDir(store).removeRecursively();
}
