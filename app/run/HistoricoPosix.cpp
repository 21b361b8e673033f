// Appending and rotating the history file with the POSIX calls that make a line atomic.
#include "run/Historico.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class Descritor {
public:
    explicit Descritor(int fd) : fd_(fd) {}
    ~Descritor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

bool EscreveTudo(int fd, const std::string& dados) {
    // One call for the whole line: O_APPEND places it at the end as one piece. A regular file takes it whole;
    // a short count (disk full) is reported, not retried, so that no half line gets a second half later.
    ssize_t n;
    do {
        n = ::write(fd, dados.data(), dados.size());
    } while (n < 0 && errno == EINTR);
    return n == ssize_t(dados.size());
}

} // namespace

bool fRegistraHistorico(const TRegistroHistorico& r) {
    const std::string linha = LinhaHistorico(r);
    const QString caminho = QString::fromStdString(fArquivoHistorico());
    const QString pasta = QFileInfo(caminho).path();
    // The history names the user's archives and folders: for the user's eyes only.
    if (!QDir().mkpath(QFileInfo(pasta).path())) return false;
    if (::mkdir(QFile::encodeName(pasta).constData(), 0700) < 0 && errno != EEXIST) return false;
    const QByteArray trava = QFile::encodeName(caminho + QStringLiteral(".trava"));
    const QByteArray atual = QFile::encodeName(caminho);

    // Appenders and the rotation take the same lock, so that no line goes to a file being moved away.
    Descritor fdTrava(::open(trava.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (fdTrava.fd() < 0) return false;
    int rc;
    do {
        rc = ::flock(fdTrava.fd(), LOCK_EX);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) return false;

    struct stat st {};
    if (::stat(atual.constData(), &st) == 0 && st.st_size > 0 &&
        st.st_size + std::int64_t(linha.size()) > TamanhoMaximoHistorico) {
        for (int n = CopiasHistorico - 1; n >= 1; --n) {
            const QByteArray de = atual + '.' + QByteArray::number(n);
            const QByteArray para = atual + '.' + QByteArray::number(n + 1);
            ::rename(de.constData(), para.constData()); // a missing older file is no error
        }
        const QByteArray primeiro = atual + ".1";
        ::rename(atual.constData(), primeiro.constData());
    }

    Descritor fd(::open(atual.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
    if (fd.fd() < 0) return false;
    struct stat aberto {};
    const bool novo = ::fstat(fd.fd(), &aberto) == 0 && aberto.st_size == 0;
    return EscreveTudo(fd.fd(), novo ? CabecalhoHistorico + linha : linha);
    // the lock goes with its descriptor
}
