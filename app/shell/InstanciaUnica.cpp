#include "shell/InstanciaUnica.h"

#include "platform/Paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>

namespace {

QByteArray Chave(const std::string& pasta) {
    // The host folder, so that two spellings of the same Windows path are one key.
    QString host = QDir::cleanPath(plat::HostQPath(pasta));
    return QCryptographicHash::hash(host.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
}

// The user's runtime folder: private to the user, so neither the lock nor the socket meets another user's;
// the same for a copy started without XDG_RUNTIME_DIR (from su, ssh, a service) as for the desktop's.
QString Base(const std::string& pasta) {
    QString dir = plat::UserRuntimeFolder();
    if (dir.isEmpty()) dir = QDir::homePath();
    return dir + QStringLiteral("/salvora-") + QString::fromLatin1(Chave(pasta));
}

} // namespace

QString ArquivoTrava(const std::string& pasta) {
    return Base(pasta) + QStringLiteral(".lock");
}

QString NomeCanal(const std::string& pasta) {
    return Base(pasta) + QStringLiteral(".sock");
}

bool TInstanciaUnica::Adquirir(const std::string& pasta) {
    Liberar();
    auto lock = std::make_unique<QLockFile>(ArquivoTrava(pasta));
    // Never stale by age: only a lock whose process has died is taken over.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) return false;
    lock_ = std::move(lock);
    server_ = std::make_unique<QLocalServer>();
    const QString name = NomeCanal(pasta);
    QLocalServer::removeServer(name); // a socket left by a killed copy
    server_->listen(name);
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
        while (QLocalSocket* client = server_->nextPendingConnection()) {
            QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            client->waitForReadyRead(1000);
            if (client->readAll().startsWith("mostrar") && AoPedirJanela) AoPedirJanela();
            client->disconnectFromServer();
        }
    });
    return true;
}

bool TInstanciaUnica::MostrarPrimeira(const std::string& pasta) {
    QLocalSocket socket;
    socket.connectToServer(NomeCanal(pasta));
    if (!socket.waitForConnected(2000)) return false;
    socket.write("mostrar\n");
    const bool sent = socket.waitForBytesWritten(2000);
    socket.disconnectFromServer();
    return sent;
}

void TInstanciaUnica::Liberar() {
    server_.reset();
    lock_.reset();
}

TInstanciaUnica* InstanciaUnica() {
    static TInstanciaUnica instance;
    return &instance;
}
