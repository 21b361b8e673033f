// The tray icon under a real X server with a tray host: docked, with its tip, and answering real clicks.
#include "Dialogs.h"
#include "platform/Cp1252.h"
#include "platform/vcl/ShellApi.h"
#include "run/DicaBandeja.h"
#include "shell/Ambiente.h"
#include "shell/InstanciaUnica.h"
#include "shell/piAutoBack.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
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

// The tip as the tray host gets it: the title first, then the last run, the next run and the stale schedule,
// and the stale schedule named in a notice beside the icon.
TEST(TrayX11, TipTellsTheLastAndNextRunsAndNamesAStaleSchedule) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "sem servidor X: rode por tests/app/with-x11.sh";
    testsupport::TempPrefix prefix;
    testsupport::FixedClock clock(testsupport::At(2026, 12, 15, 9, 30, 0));
    OverrideCommandLine({QStringLiteral("Salvora")});
    Application()->SetTitle("VX Atlas - Backup Atomático "_w);
    TfrmAutoBack w;
    QSystemTrayIcon* icon = NotifyIconOf(&w, 0);
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(testsupport::WaitFor([&] { return QSystemTrayIcon::isSystemTrayAvailable(); }));
    ASSERT_TRUE(testsupport::WaitFor([&] { return icon->geometry().width() > 0; }))
        << "o ícone não foi acoplado";
    EXPECT_EQ(icon->toolTip(), QString::fromUtf16(u"VX Atlas - Backup Atomático "));

    auto agendamento = [](const std::string& nome, const std::string& horarios, const std::string& intervalo,
                          const std::string& ultimo) {
        testsupport::WriteFile(PastaAgendamentos + "\\" + nome,
                               "[Horários]\r\n"_w + horarios +
                                   "\r\n[Parâmetros]\r\nTipo:Genérico\r\nIntervalo:"_w + intervalo +
                                   "\r\nDt. Backup:" + ultimo +
                                   "\r\nDestino:C:\\Bkp\\X.ZIP\r\nCópias:3\r\nConfirmação:False\r\n"
                                   "Informar:False\r\n\r\n[Arquivos]\r\nC:\\Docs\\*.*\r\n"_w);
    };
    agendamento("Diario.VKS", "08:00\r\n18:00", "1", "15/12/2026 08:00");
    agendamento("Semanal.VKS", "07:00", "7", "01/12/2026 07:00");
    w.Recarregar1->trigger();
    TResultadoBackup feito;
    feito.Desfecho = TDesfecho::Feito;
    w.DefineUltimoBackup(TextoUltimoBackup("Diario.VKS", feito, testsupport::At(2026, 12, 15, 8, 2, 0)));
    EXPECT_EQ(icon->toolTip(), QString::fromUtf16(u"VX Atlas - Backup Atomático \n"
                                                  u"Último backup: Diario ok em 15/12/2026 08:02\n"
                                                  u"Próximo: Diario às 15/12/2026 18:00\n"
                                                  u"Atrasado: Semanal"));

    // The notice beside the icon names it, and the day is noted so that it is not named again today.
    auto avisos = [] {
        QStringList textos;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && QByteArray(top->metaObject()->className()) == "QBalloonTip")
                for (QLabel* l : top->findChildren<QLabel*>())
                    textos << l->text();
        return textos;
    };
    EXPECT_TRUE(testsupport::WaitFor([&] {
        return avisos().join(u'\n').contains(
            QStringLiteral("\"Semanal\": último backup em 01/12/2026 07:00"));
    })) << avisos().join(u'|').toStdString();
    EXPECT_EQ(w.ListaAvisados->Values("Semanal.VKS"), "15/12/2026");
    OverrideCommandLine({});
    InstanciaUnica()->Liberar();
}
