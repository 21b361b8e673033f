// The Firebird client library, used without a server: what it does to the process must not outlive a call.
#include "run/ClienteFirebird.h"

#include <csignal>
#include <gtest/gtest.h>

namespace {

void Marca(int) {}

struct sigaction Disposicao(int sinal) {
    struct sigaction a {};
    sigaction(sinal, nullptr, &a);
    return a;
}

} // namespace

// The library takes SIGINT and SIGTERM for itself the first time it is used; left so, the tray program no
// longer ended at a logout or a `kill`, and salvora-cli's own handler (which cancels the run) went unheard.
TEST(ClienteFirebird, TheProgramKeepsItsSignalsAfterACall) {
    struct sigaction nossa {};
    nossa.sa_handler = Marca;
    sigemptyset(&nossa.sa_mask);
    ASSERT_EQ(sigaction(SIGINT, &nossa, nullptr), 0);
    std::signal(SIGTERM, SIG_DFL);

    TConexaoFirebird db;
    // Port 1 of this machine: nothing listens there, so the attempt ends at once without a server.
    EXPECT_EQ(db.Conecta("localhost/1:/tmp/nenhum.fdb", "", ""), TRespostaFirebird::SemServidor) << db.Erro;

    EXPECT_EQ(Disposicao(SIGINT).sa_handler, &Marca);
    EXPECT_EQ(Disposicao(SIGTERM).sa_handler, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
}
