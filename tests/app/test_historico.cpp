// The run history on its own: the line format and its escapes, the masking of secrets, the rotation, and
// appenders in several processes at once. Linked with the window-free core only.
#include "platform/Cp1252.h"
#include "run/Historico.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace plat;

namespace {

QByteArray Conteudo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TRegistroHistorico Registro(const std::string& nome, const std::string& motivo) {
    TRegistroHistorico r;
    r.Inicio = "2026-12-15 08:00:00";
    r.Fim = "2026-12-15 08:00:07";
    r.Agendamento = nome;
    r.Arquivo = "C:\\Bkp\\" + nome + ".ZIP";
    r.Tamanho = 1234;
    r.Arquivos = 12;
    r.DeFora = 0;
    r.Desfecho = std::string(DesfechoSucesso);
    r.Motivo = motivo;
    return r;
}

class Historico : public ::testing::Test {
protected:
    void TearDown() override { TamanhoMaximoHistorico = 1024 * 1024; }
    testsupport::TempPrefix prefix; // and its own state folder
    QString Caminho() const { return QString::fromStdString(fArquivoHistorico()); }
};

} // namespace

TEST_F(Historico, GoesToTheStateFolderOnlyForTheUser) {
    EXPECT_EQ(Caminho(), prefix.State() + QStringLiteral("/salvora/historico.log"));
    ASSERT_TRUE(fRegistraHistorico(Registro("Diario", "")));
    EXPECT_EQ(QFileInfo(prefix.State() + QStringLiteral("/salvora")).permissions() & 0x0077, 0);
    EXPECT_EQ(QFileInfo(Caminho()).permissions() & 0x0077, 0);
    const QByteArray texto = Conteudo(Caminho());
    EXPECT_TRUE(texto.startsWith("# salvora historico: inicio\tfim\tagendamento")) << texto.constData();
    EXPECT_EQ(texto.count('\n'), 2);
    // A relative value is not a base folder and is ignored.
    qputenv("XDG_STATE_HOME", "relativo");
    EXPECT_EQ(Caminho(), QDir::homePath() + QStringLiteral("/.local/state/salvora/historico.log"));
}

// Whatever a field holds, a record is one line of nine fields, read back as it was written.
TEST_F(Historico, EveryRecordIsOneLineReadBackAsWritten) {
    const std::vector<TRegistroHistorico> casos = [] {
        std::vector<TRegistroHistorico> v;
        v.push_back(Registro("Diario", ""));
        v.push_back(Registro("Contábil"_w, "linha 1\r\nlinha 2\tcom tab e \\ barra"_w));
        TRegistroHistorico vazio = Registro("X", "\\t não é um tab"_w);
        vazio.Arquivo.clear();
        vazio.Tamanho = -1;
        vazio.Desfecho = std::string(DesfechoFalhou);
        v.push_back(vazio);
        // Backslashes before the letters of the escapes, before a tab, doubled, and at the end.
        v.push_back(Registro("Z", "C:\\temp\\novo\\\t|a\\\\b|\\r"));
        TRegistroHistorico fim = Registro("Y", "termina em barra \\");
        fim.DeFora = 3;
        fim.Desfecho = std::string(DesfechoParcial);
        v.push_back(fim);
        return v;
    }();
    for (const TRegistroHistorico& r : casos) {
        const std::string linha = LinhaHistorico(r);
        EXPECT_EQ(std::count(linha.begin(), linha.end(), '\n'), 1) << linha;
        EXPECT_EQ(linha.back(), '\n');
        EXPECT_EQ(std::count(linha.begin(), linha.end(), '\t'), 8) << linha;
        EXPECT_EQ(linha.find('\r'), std::string::npos);
        const std::optional<TRegistroHistorico> lido = LeLinhaHistorico(linha);
        ASSERT_TRUE(lido) << linha;
        EXPECT_EQ(*lido, r) << linha;
    }
    // Windows paths read as they are; accents reach the file as UTF-8, the empty size as an empty field.
    EXPECT_NE(LinhaHistorico(casos[0]).find("\tC:\\Bkp\\Diario.ZIP\t"), std::string::npos);
    EXPECT_NE(LinhaHistorico(casos[1]).find("Cont\xc3\xa1"
                                            "bil"),
              std::string::npos);
    EXPECT_NE(LinhaHistorico(casos[2]).find("08:00:07\tX\t\t\t12\t"), std::string::npos)
        << LinhaHistorico(casos[2]);
    for (const char* naoRegistro : {"# comentario", "", "a\tb\tc", "\n"})
        EXPECT_FALSE(LeLinhaHistorico(naoRegistro)) << naoRegistro;
}

TEST_F(Historico, SecretsInAReasonAreMasked) {
    const struct {
        const char* motivo;
        const char* esperado;
    } casos[] = {
        {"gbak -user SYSDBA -password masterkey falhou", "gbak -user SYSDBA -password *** falhou"},
        {"gbak -user SYSDBA -pas 'segredo com espaço' x", "gbak -user SYSDBA -pas *** x"},
        {"ISC_PASSWORD=abc123; outra coisa", "ISC_PASSWORD=***; outra coisa"},
        {"conexão: user=sysdba password: \"a b\" recusada", "conexão: user=sysdba password: *** recusada"},
        {"Senha=xyz", "Senha=***"},
        // Words that only mention a password stay.
        {"a senha está errada", "a senha está errada"},
        {"o arquivo C:\\Docs\\password.txt ficou de fora", "o arquivo C:\\Docs\\password.txt ficou de fora"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(OcultaSegredos(c.motivo), c.esperado);
        TRegistroHistorico r = Registro("Diario", c.motivo);
        EXPECT_EQ(LeLinhaHistorico(LinhaHistorico(r))->Motivo, c.esperado);
    }
}

// Past the size limit the file moves to .1, .1 to .2, .2 to .3, and the oldest goes; each file starts with
// its comment line, none passes the limit, and the records read back are the newest, in order.
TEST_F(Historico, RotatesAtTheLimitKeepingThreeOldFiles) {
    const std::size_t tamanhoLinha = LinhaHistorico(Registro("R000", std::string(100, 'x'))).size();
    TamanhoMaximoHistorico = std::int64_t(tamanhoLinha * 10);
    const int total = 100;
    for (int i = 0; i < total; ++i) {
        char nome[8];
        std::snprintf(nome, sizeof nome, "R%03d", i);
        ASSERT_TRUE(fRegistraHistorico(Registro(nome, std::string(100, 'x'))));
    }
    for (const char* sufixo : {"", ".1", ".2", ".3"}) {
        const QString f = Caminho() + QString::fromLatin1(sufixo);
        ASSERT_TRUE(QFile::exists(f)) << sufixo;
        EXPECT_LE(QFileInfo(f).size(), TamanhoMaximoHistorico) << sufixo;
        EXPECT_TRUE(Conteudo(f).startsWith("# salvora historico")) << sufixo;
    }
    EXPECT_FALSE(QFile::exists(Caminho() + QStringLiteral(".4")));
    const std::vector<TRegistroHistorico> lidos = fLeHistorico();
    ASSERT_GE(lidos.size(), 28u); // four files of nine or more whole lines beside their comment line
    ASSERT_LT(lidos.size(), std::size_t(total));
    for (std::size_t i = 0; i < lidos.size(); ++i) {
        char nome[8];
        std::snprintf(nome, sizeof nome, "R%03zu", total - lidos.size() + i);
        EXPECT_EQ(lidos[i].Agendamento, nome);
    }
    // The last of one schedule, in any case and with ".VKS", even when it lies in a rotated file.
    ASSERT_TRUE(fUltimoHistorico("r099.vks"));
    EXPECT_EQ(fUltimoHistorico("r099.vks")->Agendamento, "R099");
    const std::string antigo = lidos.front().Agendamento;
    ASSERT_TRUE(fUltimoHistorico(antigo));
    EXPECT_EQ(fUltimoHistorico()->Agendamento, "R099");
    EXPECT_FALSE(fUltimoHistorico("R000"));
}

// Processes that append at once, some of them rotating, leave whole lines only: each one parses, and without
// rotation every line is there.
TEST_F(Historico, ConcurrentAppendersWriteWholeLines) {
    const struct {
        std::int64_t limite;
        bool todas;
    } casos[] = {{1024 * 1024 * 64, true}, {64 * 1024, false}};
    for (const auto& caso : casos) {
        QDir(prefix.State()).removeRecursively();
        TamanhoMaximoHistorico = caso.limite;
        const int processos = 6, linhas = 150;
        std::vector<pid_t> filhos;
        for (int p = 0; p < processos; ++p) {
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                bool ok = true;
                for (int i = 0; i < linhas; ++i)
                    ok =
                        fRegistraHistorico(Registro("P" + std::to_string(p) + "_" + std::to_string(i),
                                                    std::string(std::size_t(500 + 97 * p), char('a' + p)))) &&
                        ok;
                _exit(ok ? 0 : 1);
            }
            filhos.push_back(pid);
        }
        for (pid_t pid : filhos) {
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        int lidas = 0;
        for (const char* sufixo : {"", ".1", ".2", ".3"}) {
            const QList<QByteArray> partes = Conteudo(Caminho() + QString::fromLatin1(sufixo)).split('\n');
            for (const QByteArray& l : partes) {
                if (l.isEmpty() || l.startsWith('#')) continue;
                const std::optional<TRegistroHistorico> r =
                    LeLinhaHistorico(std::string_view(l.data(), l.size()));
                ASSERT_TRUE(r) << l.left(80).constData();
                const int p = r->Agendamento[1] - '0';
                EXPECT_EQ(r->Motivo, std::string(std::size_t(500 + 97 * p), char('a' + p)));
                ++lidas;
            }
        }
        if (caso.todas)
            EXPECT_EQ(lidas, processos * linhas);
        else
            EXPECT_GT(lidas, 0);
    }
}
