#include "shell/ExecucaoEmSegundoPlano.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <exception>
#include <thread>

void fExecutaEmSegundoPlano(const std::function<void()>& trabalho, const std::function<void()>& aCada,
                            std::chrono::milliseconds intervalo) {
    QEventLoop laco;
    std::atomic<bool> fim = false;
    std::exception_ptr erro;
    QTimer relogio;
    relogio.setInterval(intervalo);
    QObject::connect(&relogio, &QTimer::timeout, &laco, [&] {
        if (aCada) aCada();
        if (fim) laco.quit();
    });
    relogio.start();
    std::thread obreiro([&] {
        try {
            trabalho();
        } catch (...) {
            erro = std::current_exception();
        }
        fim = true;
        QMetaObject::invokeMethod(
            &laco, [&laco] { laco.quit(); }, Qt::QueuedConnection);
    });
    while (!fim) {
        laco.exec();
        // The loop also ends when the application is asked to quit; the work is not abandoned half-way, and
        // the events keep flowing until it ends.
        if (!fim) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    obreiro.join();
    relogio.stop();
    if (aCada) aCada();
    if (erro) std::rethrow_exception(erro);
}
