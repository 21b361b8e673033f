// Form, tree-view, folder-browse and welcome-window helpers.
#include "Dialogs.h"
#include "FuncTV/FuncTV.h"
#include "FuncVisuais/FuncVisuais.h"
#include "pBemVindo/pBemVindo.h"
#include "pBrowser/pBrowser.h"
#include "platform/Cp1252.h"
#include "platform/SysUtils.h"
#include "platform/vcl/RichText.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Adds a child under parent with Latin-1 text. The parent owns the new item, so it is freed with
// the tree.
QTreeWidgetItem* Node(QTreeWidgetItem* parent, const char* text) {
    auto* item = new QTreeWidgetItem(parent);
    item->setText(0, QString::fromLatin1(text));
    return item;
}

} // namespace

TEST(FuncVisuais, CentringTruncatesAndMayGoNegative) {
    QWidget outer;
    outer.setGeometry(0, 0, 301, 201);
    QWidget inner(&outer);
    inner.setGeometry(5, 7, 100, 50);
    // The two flags choose horizontal and vertical centring. With both false, the control stays
    // where it was.
    fCentraComp(&outer, &inner, false, false);
    EXPECT_EQ(inner.pos(), QPoint(5, 7));
    fCentraComp(&outer, &inner, true, false);
    // Offsets are truncated: (301 - 100) / 2 = 100 and (201 - 50) / 2 = 75.
    EXPECT_EQ(inner.pos(), QPoint(100, 7));
    fCentraComp(&outer, &inner, false, true);
    EXPECT_EQ(inner.pos(), QPoint(100, 75));
    inner.resize(401, 50);
    fCentraComp(&outer, &inner, true, false);
    // A control wider than its container gets a negative offset: (301 - 401) / 2 = -50.
    EXPECT_EQ(inner.x(), -50);

    QWidget window;
    window.resize(200, 100);
    fCentraTela(plat::Screen(), &window, true, true);
    EXPECT_EQ(window.pos(),
              QPoint((plat::Screen()->Width() - 200) / 2, (plat::Screen()->Height() - 100) / 2));
}

TEST(FuncVisuais, DragDrawsAFrameWithHandlesAndPlacesTheControl) {
    QWidget form;
    form.resize(400, 300);
    QWidget control(&form);
    control.setGeometry(50, 50, 100, 30); // 50,50 - 150,80
    fIniConfTela(&form, &control, 100, 100, false);
    const TRect start{50, 50, 150, 80};
    EXPECT_EQ(r, start);
    EXPECT_EQ(xc, (TPoint{100, 100}));
    // iCSE and iCID are 4-pixel squares centred on the control's top-left and bottom-right
    // corners: 48 to 52 around 50, and 148 to 152 around 150.
    EXPECT_EQ(iCSE, (TRect{48, 48, 52, 52}));
    EXPECT_EQ(iCID, (TRect{148, 78, 152, 82}));
    EXPECT_EQ(fFigurasInvertidas(&form).size(), 4u) << "the four handles";

    // Moving the grab point from 100,100 to 130,90 shifts the bounds by 30,-10, giving 80,40 to
    // 180,70.
    fMoveComp(&form, 130, 90, true);
    const TRect moved{80, 40, 180, 70};
    EXPECT_EQ(xya, moved);
    const std::vector<TRect> shown = fFigurasInvertidas(&form);
    // The first move outlines the starting bounds too; the first handles are gone.
    EXPECT_EQ(shown,
              (std::vector<TRect>{
                  start, moved, {78, 38, 82, 42}, {78, 68, 82, 72}, {178, 68, 182, 72}, {178, 38, 182, 42}}));
    fMoveComp(&form, 131, 90, true);
    EXPECT_EQ(fFigurasInvertidas(&form).size(), 6u) << "the last frame is undrawn as the next one is drawn";
    // With false, the move only sets the cursor from what lies under the point: a hand over the
    // starting bounds, a diagonal resize over a handle, and the default elsewhere.
    fMoveComp(&form, 100, 60, false);
    EXPECT_EQ(plat::Screen()->Cursor(), plat::TCursor::crHandPoint) << "over the starting bounds";
    fMoveComp(&form, 80, 40, false);
    EXPECT_EQ(plat::Screen()->Cursor(), plat::TCursor::crSizeNWSE) << "over the frame's top-left handle";
    fMoveComp(&form, 300, 250, false);
    EXPECT_EQ(plat::Screen()->Cursor(), plat::TCursor::crDefault);

    // Fixing at 130,90 places the control at the moved top-left and erases every drawn figure.
    fFixaComp(&form, &control, 130, 90);
    EXPECT_EQ(control.pos(), QPoint(80, 40));
    EXPECT_TRUE(fFigurasInvertidas(&form).empty());

    fIniConfTela(&form, &control, 100, 100, false);
    // Grabbing at 100,100 and releasing at 10,30 would put the corner at -40,-20, which is
    // clamped.
    fFixaComp(&form, &control, 10, 30);
    EXPECT_EQ(control.pos(), QPoint(0, 0)) << "negative places are clamped to 0";
}

TEST(FuncTV, PathSearchAndDeletion) {
    QTreeWidget tree;
    QTreeWidgetItem* a = new QTreeWidgetItem(&tree);
    a->setText(0, QStringLiteral("A"));
    QTreeWidgetItem* b = Node(a, "B");
    QTreeWidgetItem* c = Node(b, "C");
    QTreeWidgetItem* d = Node(a, "D");
    QTreeWidgetItem* e = Node(d, "E");
    Node(b, "X");

    // With no current item the path is empty. Otherwise it joins the item texts from the top level
    // down with backslashes.
    EXPECT_EQ(TFuncTV::fVrfPath(&tree), "");
    tree.setCurrentItem(a);
    EXPECT_EQ(TFuncTV::fVrfPath(&tree), "A");
    tree.setCurrentItem(c);
    EXPECT_EQ(TFuncTV::fVrfPath(&tree), "A\\B\\C");
    tree.setCurrentItem(e);
    EXPECT_EQ(FuncTVi->fVrfPath(&tree), "A\\D\\E") << "no instance is needed";

    // fBuscaNode finds direct children and the children of the first child, but not nodes under
    // later children, and matching is case-sensitive.
    EXPECT_EQ(TFuncTV::fBuscaNode(a, "C"), c) << "a grandchild under the first child";
    EXPECT_EQ(TFuncTV::fBuscaNode(a, "D"), d);
    EXPECT_EQ(TFuncTV::fBuscaNode(a, "E"), nullptr) << "not a descendant of the last child";
    EXPECT_EQ(TFuncTV::fBuscaNode(a, "c"), nullptr) << "case counts";
    EXPECT_EQ(TFuncTV::fBuscaNode(c, "C"), nullptr) << "a node without children";

    // Deleting the children leaves the node itself in the tree.
    TFuncTV::fApagaFilhas(a);
    EXPECT_EQ(a->childCount(), 0);
    EXPECT_EQ(tree.topLevelItemCount(), 1);
}

TEST(RichText, ReadsTheFormattingOfAWordProcessor) {
    // The first paragraph is centred and bold. The second sets size 32 in half-points, with
    // italic, underline, a tab, colour 1 from the table, and a Unicode escape that uses ? as its
    // fallback.
    const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                           "{\\colortbl ;\\red255\\green0\\blue0;}{\\*\\generator Riched20;}"
                           "\\pard\\qc\\b Bem-vindo ao VX Atlas\\b0\\par"
                           "\\pard\\fs32 Ol\\'e1, \\i it\\'e1lico\\i0 , \\ul sublinhado\\ulnone ,\\tab "
                           "\\cf1 vermelho\\cf0  e \\u8364?uro.\\par}";
    QTextDocument doc;
    plat::ReadRtf(rtf, doc);
    ASSERT_GE(doc.blockCount(), 2);
    const QTextBlock first = doc.firstBlock();
    EXPECT_EQ(first.text(), QStringLiteral("Bem-vindo ao VX Atlas"));
    EXPECT_EQ(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(first.begin().fragment().charFormat().fontWeight(), QFont::Bold);
    const QTextBlock second = first.next();
    EXPECT_EQ(second.text(), QString::fromUtf16(u"Olá, itálico, sublinhado,\tvermelho e €uro."));
    EXPECT_NE(second.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    bool italic = false, underline = false, red = false;
    for (auto it = second.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat f = it.fragment().charFormat();
        const QString t = it.fragment().text();
        if (t.contains(QString::fromUtf16(u"itálico"))) italic = f.fontItalic();
        if (t.contains(QStringLiteral("sublinhado"))) underline = f.fontUnderline();
        if (t.contains(QStringLiteral("vermelho"))) red = f.foreground().color() == QColor(255, 0, 0);
        // Every fragment keeps 16 points, since the RTF size is counted in half-points.
        EXPECT_DOUBLE_EQ(f.fontPointSize(), 16.0) << t.toStdString();
    }
    EXPECT_TRUE(italic);
    EXPECT_TRUE(underline);
    EXPECT_TRUE(red);
}

TEST(Browser, ConfirmGivesThePathWithoutItsFinalBackslash) {
    testsupport::TempPrefix prefix;
    testsupport::MakeDirs("C:\\Dados\\Empresa");
    struct Case {
        const char* button; // null: closed by the title bar
        const char* typed;  // null: chosen in the list
        std::string result;
    } cases[] = {
        {"BBConfirma", nullptr, "C:\\Dados"},
        {"BBConfirma", "C:\\", "C:"},
        {"BBConfirma", "D:\\Outra\\", "D:\\Outra"},
        {"BBCancela", nullptr, ""},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        QString comment;
        QPoint at;
        // The callback records the prompt and the dialog's position before going into Dados and
        // then confirming, cancelling or closing.
        testsupport::WhenModal([&](QWidget* w) {
            ASSERT_EQ(w, frmBrowser);
            comment = frmBrowser->Lbcoment->text();
            at = w->pos();
            // Down into Dados through the list, as a double click does.
            QListWidget* list = frmBrowser->DLB1;
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->text().trimmed() == QStringLiteral("Dados"))
                    Q_EMIT list->itemActivated(list->item(i));
            if (c.typed) frmBrowser->EdPath->setText(QString::fromLatin1(c.typed));
            if (c.button)
                frmBrowser->findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
            else
                frmBrowser->close();
        });
        // Confirming strips the final backslash, so "C:\" gives "C:" and "D:\Outra\" gives
        // "D:\Outra". Cancelling or closing gives empty text.
        EXPECT_EQ(TfrmBrowser::fBrowser("Escolha a pasta do backup"), c.result)
            << (c.button ? c.button : "fechar");
        EXPECT_EQ(comment, QStringLiteral("Escolha a pasta do backup"));
        // The position must match the screen-centring formula with 247 and 256. frmBrowser must be
        // null again once fBrowser returns.
        EXPECT_EQ(at, QPoint((plat::Screen()->Width() - 247) / 2, (plat::Screen()->Height() - 256) / 2));
        EXPECT_EQ(frmBrowser, nullptr);
    }
}

TEST(Browser, DriveBoxAndListFollowEachOther) {
    testsupport::TempPrefix prefix;
    testsupport::MakeDirs("C:\\Dados\\Empresa");
    TfrmBrowser w;
    EXPECT_EQ(w.EdPath->text(), QStringLiteral("EdPath")) << "its own name until a change";
    EXPECT_EQ(w.DLB1->Directory(), "C:\\");
    QStringList shown;
    for (int i = 0; i < w.DLB1->count(); ++i)
        shown << w.DLB1->item(i)->text().trimmed();
    // The list shows the drive root followed by its single folder.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("C:\\"), QStringLiteral("Dados")}));
    w.DLB1->SetDirectory("C:\\Dados");
    EXPECT_EQ(w.EdPath->text(), QStringLiteral("C:\\Dados"));
    // Changing the drive box moves the list to that drive's root, and each list change is copied
    // into the path edit.
    w.DCB1->SetDrive('Z');
    EXPECT_EQ(w.DLB1->Directory(), "Z:\\");
    EXPECT_EQ(w.EdPath->text(), QStringLiteral("Z:\\"));
}

TEST(BemVindo, LoadsTheTextFromTheProgramFolderOrRaises) {
    const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/BemVindo.Rtf");
    // Without BemVindo.Rtf beside the program, ShowModal throws EInOutError and the window never
    // appears.
    QFile::remove(file);
    {
        TfrmBemvindo w;
        EXPECT_THROW(w.ShowModal(), plat::EInOutError);
        EXPECT_FALSE(w.isVisible());
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1\\ansi Bem-vindo ao {\\b VX Atlas}.\\par}");
    f.close();
    TfrmBemvindo w;
    EXPECT_TRUE(w.REBemVindo->isReadOnly());
    EXPECT_EQ(w.BitBtn1->geometry(), QRect(280, 392, 89, 25));
    QString text;
    testsupport::WhenModal([&](QWidget* m) {
        text = w.REBemVindo->toPlainText();
        // The panel's x must equal half of the modal window's width minus 577, truncated.
        EXPECT_EQ(w.PnBemVindo->x(), (m->width() - 577) / 2);
        w.BitBtn1->click();
    });
    // ShowModal loads the file and blocks until the callback clicks BitBtn1. The file is removed
    // afterwards so later runs start without it.
    w.ShowModal();
    QFile::remove(file);
    EXPECT_EQ(text.trimmed(), QStringLiteral("Bem-vindo ao VX Atlas."));
}
