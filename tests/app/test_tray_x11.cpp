// The tray icon under a real X server with a tray host: docked, with its tip, and answering real clicks.
#include "Dialogs.h"
#include "platform/Cp1252.h"
#include "platform/vcl/ShellApi.h"
#include "shell/InstanciaUnica.h"
#include "shell/piAutoBack.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTimer>

#include <gtest/gtest.h>

using namespace plat;

namespace {
void Xdotool(const QStringList& args) {
    QProcess::startDetached(QStringLiteral("xdotool"), args);
}
} // namespace

TEST(TrayX11, IconDocksWithItsTipAndAnswersClicks) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "sem servidor X: rode por tests/app/with-x11.sh";
    testsupport::TempPrefix prefix;
    OverrideCommandLine({QStringLiteral("Salvora")});
    Application()->SetTitle("VX Atlas - Backup Atomático "_w);
    TfrmAutoBack w;
    QSystemTrayIcon* icon = NotifyIconOf(&w, 0);
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(testsupport::WaitFor([&] { return QSystemTrayIcon::isSystemTrayAvailable(); }));
    // Docked: the icon sits inside the tray host's panel, which the wrapper puts at the top right.
    // The host may still move the icon after it first gets a place (a busy machine shows it), so the clicks
    // wait for a place that holds for a moment.
    QRect place;
    QElapsedTimer steady;
    steady.start();
    ASSERT_TRUE(testsupport::WaitFor([&] {
        const QRect now = icon->geometry();
        if (now != place || now.width() <= 0 || now.x() <= 0) steady.restart();
        place = now;
        return steady.elapsed() >= 300;
    })) << "o ícone não foi acoplado";
    EXPECT_EQ(icon->toolTip(), QString::fromUtf16(u"VX Atlas - Backup Atomático "));
    const QPoint centre = place.center();

    const QStringList at = {QStringLiteral("mousemove"), QString::number(centre.x()),
                            QString::number(centre.y())};

    // A real right click opens the tray menu; Escape closes it with no action.
    bool menuSeen = false;
    auto* watch = new QTimer(&w);
    QObject::connect(watch, &QTimer::timeout, [&] {
        if (QApplication::activePopupWidget() == w.PopupMenu1) {
            menuSeen = true;
            watch->stop();
            w.PopupMenu1->close();
        }
    });
    watch->start(20);
    Xdotool(at + QStringList{QStringLiteral("click"), QStringLiteral("3")});
    EXPECT_TRUE(testsupport::WaitFor([&] { return menuSeen; }));
    EXPECT_FALSE(w.isVisible());

    // A real left click shows the main window.
    Xdotool(at + QStringList{QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(testsupport::WaitFor([&] { return w.isVisible(); }));
    OverrideCommandLine({});
    InstanciaUnica()->Liberar();
}
