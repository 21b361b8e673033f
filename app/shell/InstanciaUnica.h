#pragma once
// One Salvora per schedule folder. The first copy holds a lock file and listens on a local socket; a later
// copy for the same folder asks it to show its window and ends. A lock left by a copy that was killed is
// taken over, because its process no longer exists.

#include <QLocalServer>
#include <QLockFile>

#include <functional>
#include <memory>
#include <string>

class TInstanciaUnica {
public:
    // True when this process is now the only copy for the folder.
    bool Adquirir(const std::string& pastaAgendamentos);
    // Asks the copy that holds the folder to show its main window.
    bool MostrarPrimeira(const std::string& pastaAgendamentos);
    // Called in the first copy when a later one asks.
    std::function<void()> AoPedirJanela;
    void Liberar();

private:
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
};

TInstanciaUnica* InstanciaUnica();
// The lock file and the socket name of a schedule folder.
QString ArquivoTrava(const std::string& pastaAgendamentos);
QString NomeCanal(const std::string& pastaAgendamentos);
