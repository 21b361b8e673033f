#include "Dialogs.h"
#include "pAviso/pAviso.h"
#include "pDialogo/pDialogo.h"
#include "platform/Cp1252.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using testsupport::WhenModal;

namespace {

struct Seen {
    QString title;
    QRect label, panel;
    QSize client;
    std::vector<QString> buttons;
    QString focused;
    bool hasIcon = false;
};

// Records how the dialog looks, then acts on it.
void Inspect(Seen& seen, std::function<void(TfrmDlg*)> then) {
    WhenModal([&seen, then](QWidget* w) {
        auto* dlg = static_cast<TfrmDlg*>(w);
        seen.title = dlg->windowTitle();
        seen.label = dlg->LbMsg->geometry();
        seen.panel = dlg->PnBotoes->geometry();
        seen.client = dlg->size();
        seen.hasIcon = !dlg->Im1->pixmap().isNull();
        for (QPushButton* b : dlg->B)
            if (b->isVisible()) seen.buttons.push_back(b->text());
        if (QWidget* f = dlg->focusWidget()) seen.focused = f->objectName();
        then(dlg);
    });
}

int XWidth() {
    QFont f(QStringLiteral("Times New Roman"));
    f.setPixelSize(13);
    return QFontMetrics(f).horizontalAdvance(QString(32, QChar(u'X')));
}

} // namespace

TEST(Msg, ReturnsThePressedButtonAndZeroWhenClosed) {
    Seen seen;
    Inspect(seen, [](TfrmDlg* d) { d->B[1]->click(); });
    EXPECT_EQ(Msg("Confirmação"_w, "Deseja continuar ?", tiConfirmacao, {"&Sim", "&Não"_w}, 2), 2);
    EXPECT_EQ(seen.focused, QStringLiteral("B2"));
    EXPECT_EQ(seen.buttons, (std::vector<QString>{QStringLiteral("&Sim"), QString::fromUtf16(u"&Não")}));
    EXPECT_EQ(frmDlg, nullptr);

    Inspect(seen, [](TfrmDlg* d) { d->close(); });
    EXPECT_EQ(Msg("", "Fechar pela janela", tiAviso, {"&OK"}, 1), 0);

    // Enter presses the focused button; Escape does nothing.
    WhenModal([](QWidget* w) {
        QTest::keyClick(w, Qt::Key_Escape);
        QTest::keyClick(w->focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(Msg("", "Enter", tiInformacao, {"Um", "Dois", "Tres"}, 3), 3);

    // The access key alone presses its button.
    WhenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_N); });
    EXPECT_EQ(Msg("", "Letra", tiConfirmacao, {"&Sim", "&Não"_w}, 1), 2);
}

TEST(Msg, ShortTextWithTwoButtons) {
    Seen seen;
    Inspect(seen, [](TfrmDlg* d) { d->B[0]->click(); });
    EXPECT_EQ(Msg("", "Ok?", tiConfirmacao, {"&Sim", "&Não"_w}, 1), 1);
    EXPECT_EQ(seen.title, QString::fromUtf16(u"Confirmação"));
    EXPECT_EQ(seen.panel.width(), 135);
    EXPECT_EQ(seen.client.width(), 151);
    EXPECT_EQ(seen.panel.x(), 8);
    EXPECT_LT(seen.label.width(), 71);
    EXPECT_EQ(seen.panel.y(), seen.label.bottom() + 1 + 20);
    EXPECT_EQ(seen.client.height(), seen.panel.bottom() + 1 + 6);
    EXPECT_EQ(seen.focused, QStringLiteral("B1"));
}

TEST(Msg, LongMessageWrapsAtThirtyTwoCapitalX) {
    // Liberation Serif stands for Times New Roman with the same widths: 32 "X" are 300 pixels.
    ASSERT_EQ(XWidth(), 300);
    Seen seen;
    Inspect(seen, [](TfrmDlg* d) { d->B[0]->click(); });
    const std::string text = "Não foi possível gravar o arquivo de agendamento porque a pasta de destino não "
                             "existe mais ou não pode ser acessada neste momento."_w;
    Msg("Erro.", text, tiErro, {"&OK"}, 1);
    EXPECT_EQ(seen.title, QStringLiteral("Erro."));
    EXPECT_EQ(seen.label.width(), 300);
    EXPECT_EQ(seen.client.width(), 300 + 64);
    EXPECT_GE(seen.label.height(), 3 * 15);
    EXPECT_EQ(seen.panel.y(), seen.label.y() + seen.label.height() + 20);
    EXPECT_EQ(seen.client.height(), seen.panel.y() + seen.panel.height() + 6);
    EXPECT_EQ(seen.panel.x(), (seen.client.width() - 66) / 2);
    EXPECT_TRUE(seen.hasIcon);
}

TEST(Msg, ButtonCountsAndOddArguments) {
    Seen seen;
    // No caption: no button, a panel of 1 pixel, and only closing the window ends it.
    Inspect(seen, [](TfrmDlg* d) { d->close(); });
    EXPECT_EQ(Msg("", "Sem botões"_w, 7, {}, 0), 0);
    EXPECT_TRUE(seen.buttons.empty());
    EXPECT_EQ(seen.panel.width(), 1);
    EXPECT_EQ(seen.title, QString()); // kind 7: no caption of its own
    EXPECT_FALSE(seen.hasIcon);

    seen = {};
    Inspect(seen, [](TfrmDlg* d) { d->B[4]->click(); });
    EXPECT_EQ(Msg("T", "Seis", tiAviso, {"1", "2", "3", "4", "5", "6"}, 9), 5);
    EXPECT_EQ(seen.buttons.size(), 5u);
    EXPECT_EQ(seen.panel.width(), 342);
    EXPECT_EQ(seen.client.width(), 342 + 16);
    EXPECT_EQ(seen.title, QStringLiteral("T"));

    seen = {};
    Inspect(seen, [](TfrmDlg* d) { d->B[0]->click(); });
    plat::Variant array = plat::Variant::CreateArray(0, 1);
    EXPECT_EQ(Msg("", "Legenda sem texto", tiAviso, {array, plat::Variant(2)}, 0), 1);
    EXPECT_EQ(seen.buttons, (std::vector<QString>{QString(), QStringLiteral("2")}));
}

TEST(Msg, ASecondMessageFromATimerLeavesTheFirstAlone) {
    TfrmDlg* first = nullptr;
    int inner = -1;
    WhenModal([&](QWidget* w) {
        first = static_cast<TfrmDlg*>(w);
        // While the first waits, a tick shows another message on top of it.
        WhenModal([&](QWidget* second) { static_cast<TfrmDlg*>(second)->B[0]->click(); }, 5000, first);
        QTimer::singleShot(0, [&] { inner = Msg("", "Segunda", tiAviso, {"&OK"}, 1); });
        QTimer::singleShot(200, [&] {
            EXPECT_EQ(frmDlg, first);
            EXPECT_TRUE(first->isVisible());
            first->B[1]->click();
        });
    });
    EXPECT_EQ(Msg("", "Primeira", tiConfirmacao, {"&Sim", "&Não"_w}, 1), 2);
    EXPECT_EQ(inner, 1);
}

TEST(Aviso, OneWindowReusedAndCaptionKept) {
    Aviso("Copiando", "Aguarde a cópia"_w, tiInformacao);
    ASSERT_NE(frmAviso, nullptr);
    TfrmAviso* first = frmAviso;
    EXPECT_TRUE(frmAviso->isVisible());
    EXPECT_EQ(frmAviso->windowTitle(), QStringLiteral("Copiando"));
    EXPECT_EQ(frmAviso->height(), frmAviso->LbMsg->geometry().bottom() + 1 + 32);
    Aviso("", "Lendo o banco", tiBancoDeDados);
    EXPECT_EQ(frmAviso, first);
    EXPECT_EQ(frmAviso->LbMsg->text(), QStringLiteral("Lendo o banco"));
    EXPECT_EQ(frmAviso->windowTitle(), QStringLiteral("Copiando"));
    EXPECT_FALSE(frmAviso->Im1->pixmap().isNull());
    Aviso("", "Erro", tiErro);
    EXPECT_EQ(frmAviso->windowTitle(), QStringLiteral("Erro"));
    frmAviso->close(); // the user cannot close it
    EXPECT_TRUE(frmAviso->isVisible());
    frmAviso->hide();
    delete frmAviso;
    frmAviso = nullptr;
}

// A word wider than the line (a path in a message about a file) is broken where it must: the text is drawn
// down to the last line its size was measured for, where a label that never breaks a word left the bottom
// empty and ran the path out of the window.
TEST(Msg, ALongPathIsBrokenAndDrawnToTheLastLine) {
    QImage picture;
    int lineHeight = 0;
    WhenModal([&](QWidget* w) {
        auto* dlg = static_cast<TfrmDlg*>(w);
        picture = dlg->LbMsg->grab().toImage();
        lineHeight = QFontMetrics(dlg->LbMsg->font()).lineSpacing();
        dlg->B[0]->click();
    });
    Msg("",
        "O arquivo abaixo ficou de "
        "fora:\r\nC:\\vxAtlas\\Dados\\Administradoras\\ADMINISTRADORA1\\EMPRESA0001.FDB",
        tiAviso, {"&OK"}, 1);
    ASSERT_FALSE(picture.isNull());
    ASSERT_GE(picture.height(), 3 * lineHeight); // the path takes at least two lines at 32 letters' width
    int inked = 0;
    const QRgb background = picture.pixel(picture.width() - 1, picture.height() - 1);
    for (int y = picture.height() - lineHeight; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != background) ++inked;
    EXPECT_GT(inked, 20);
}
