/*
 * Answers modal dialogs from the Qt event loop, and polls conditions while pumping events.
 * WhenModal leaves a 10 ms timer, owned by the application, that keeps firing while the code under
 * test blocks inside a dialog's own loop; the timer deletes itself after its first match or after
 * the timeout.
 */
#include "Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

namespace testsupport {

void WhenModal(std::function<void(QWidget*)> action, int timeoutMs, QWidget* except) {
    auto* timer = new QTimer(qApp);
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    QPointer<QWidget> skip = except;
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        // The timer stops before the action runs, so the action happens at most once, even if it
        // opens another modal loop. The `except` widget is skipped so that an outer dialog already
        // open is not answered twice.
        if (modal && modal != skip.data() && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        } else if (elapsed->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

void ClickInNextModal(const QString& buttonName, int timeoutMs) {
    WhenModal(
        [buttonName](QWidget* modal) {
            if (auto* b = modal->findChild<QAbstractButton*>(buttonName)) b->click();
        },
        timeoutMs);
}

bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > timeoutMs) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace testsupport
