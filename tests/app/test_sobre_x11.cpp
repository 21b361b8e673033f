// The About box opened from the main window's menu with a real mouse under a real X server, read, and closed
// with its "OK" button.
#include "Dialogs.h"
#include "info/pAbout.h"
#include "platform/Cp1252.h"
#include "platform/vcl/Forms.h"
#include "shell/piAutoBack.h"
#include "TestSupport.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {
// The click goes through xdotool, so the X server delivers real pointer events. The process is
// detached, so the test keeps running and can catch the modal box as it opens.
void ClickAt(QPoint global) {
    QProcess::startDetached(QStringLiteral("xdotool"),
                            {QStringLiteral("mousemove"), QString::number(global.x()),
                             QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")});
}
} // namespace

TEST(SobreX11, MenuOpensTheBoxWhichShowsTheMachineAndClosesWithOK) {
    // A real X server is needed; on any other platform the test is skipped.
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "sem servidor X: rode por tests/app/with-x11.sh";
    testsupport::TempPrefix prefix;
    plat::OverrideCommandLine({QStringLiteral("Salvora")});
    TfrmAutoBack w;
    w.MostrarJanela();
    ASSERT_TRUE(testsupport::WaitFor([&] { return w.isVisible() && w.isActiveWindow(); }, 5000));
    // The predicate is never true, so this only waits 300 ms after the window is active, before
    // the first click.
    testsupport::WaitFor([] { return false; }, 300);

    // The click point is the centre of the menu item's rectangle, mapped to screen coordinates.
    const QRect item = w.tfXPMenuBar1->actionGeometry(w.Sobre1);
    ASSERT_TRUE(item.isValid());
    ClickAt(w.tfXPMenuBar1->mapToGlobal(item.center()));

    QString so, fis, usp, tamanho, livre, site;
    bool closed = false;
    testsupport::WhenModal(
        [&](QWidget* modal) {
            ASSERT_EQ(modal, frmAbout);
            so = frmAbout->lbSO->text();
            fis = frmAbout->lbMemFis->text();
            usp = frmAbout->lbMemUsP->text();
            tamanho = frmAbout->LabelDiskSizeValue->text();
            livre = frmAbout->LabelDiskFreeValue->text();
            site = frmAbout->lbSite->text();
            // The box is read before OK is clicked, because the global pointer is cleared once it
            // closes.
            ClickAt(frmAbout->bbOK->mapToGlobal(frmAbout->bbOK->rect().center()));
        },
        10000);
    // Waits until the box has been read and then cleared, which proves both that the menu opened
    // it and that OK closed it.
    closed = testsupport::WaitFor([&] { return !so.isEmpty() && frmAbout == nullptr; }, 15000);
    ASSERT_TRUE(closed) << "a caixa não abriu pelo menu ou não fechou com OK";
    EXPECT_TRUE(so.startsWith(QStringLiteral("Linux"))) << so.toStdString();
    // Real machines give varying figures, so only the dotted-thousands format is checked, not the
    // values.
    const QRegularExpression kb(QStringLiteral("^\\d{1,3}(\\.\\d{3})* KB$"));
    EXPECT_TRUE(kb.match(fis).hasMatch()) << fis.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{1,3} %$")).match(usp).hasMatch())
        << usp.toStdString();
    const QRegularExpression bytes(QStringLiteral("^\\d{1,3}(\\.\\d{3})*$"));
    EXPECT_TRUE(bytes.match(tamanho).hasMatch()) << tamanho.toStdString();
    EXPECT_TRUE(bytes.match(livre).hasMatch()) << livre.toStdString();
    EXPECT_EQ(site, QStringLiteral("www.vexonia.com.br"));
}
