// Live Firebird databases backed up under a real Firebird 3 server (started by with-firebird.sh): the copy
// taken under the backup lock while a writer commits is a sound database once `nbackup -F` has fixed it up,
// a copy taken without the lock is reported, and a run killed while it holds the lock leaves nothing locked
// for long: the next run or the next start ends it.
#include "FuncInicial/FuncInicial.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "run/ClienteFirebird.h"
#include "run/Execucao.h"
#include "run/Rodizio.h"
#include "run/TravaFirebird.h"
#include "shell/Ambiente.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace plat;

namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}
std::string Usuario() {
    return Env("SALVORA_FB_USER");
}
std::string Senha() {
    return Env("SALVORA_FB_PASSWORD");
}

// The run's login: SYSDBA's, or none at all.
void Credenciais(bool com) {
    if (com) {
        qputenv("ISC_USER", QByteArray::fromStdString(Usuario()));
        qputenv("ISC_PASSWORD", QByteArray::fromStdString(Senha()));
    } else {
        qunsetenv("ISC_USER");
        qunsetenv("ISC_PASSWORD");
    }
}

struct Saida {
    int codigo = -1;
    QString texto; // stdout and stderr
};

// A Firebird tool with SYSDBA's login in its environment (never on its command line).
Saida Ferramenta(const QString& programa, const QStringList& args, const QByteArray& entrada = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), QString::fromStdString(Usuario()));
    env.insert(QStringLiteral("ISC_PASSWORD"), QString::fromStdString(Senha()));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, args);
    p.write(entrada);
    p.closeWriteChannel();
    p.waitForFinished(300000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

QString Conexao(const QString& hostPath) {
    return QStringLiteral("localhost/3050:") + hostPath;
}

Saida Isql(const QString& hostPath, const QString& sql) {
    return Ferramenta(QStringLiteral("isql-fb"), {QStringLiteral("-q"), Conexao(hostPath)}, sql.toUtf8());
}

// A single integer that a query gives.
long long Numero(const QString& hostPath, const QString& sql) {
    const Saida s = Isql(hostPath, QStringLiteral("set heading off;\n") + sql + QStringLiteral(";\n"));
    bool ok = false;
    const long long n = s.texto.trimmed().toLongLong(&ok);
    EXPECT_TRUE(ok) << sql.toStdString() << ": " << s.texto.toStdString();
    return ok ? n : -1;
}

int EstadoBackup(const QString& hostPath) {
    return int(Numero(hostPath, QStringLiteral("select mon$backup_state from mon$database")));
}

// The server writes beside the database (the ".delta" of BEGIN BACKUP), and reaches it through the temporary
// prefix.
void AbrePara(const QString& hostPath) {
    QString p = QDir::cleanPath(hostPath);
    while (p.size() > 1) {
        ::chmod(QFile::encodeName(p).constData(), 0777);
        if (p == QDir::tempPath()) break;
        p = QFileInfo(p).path();
    }
}

// The server is given paths with every link resolved: the prefix's drive links carry a ":" in their names.
QString Canonico(const QString& hostPath) {
    const QFileInfo f(hostPath);
    return QFileInfo(f.path()).canonicalFilePath() + QLatin1Char('/') + f.fileName();
}

constexpr int kLinhas = 70000;
constexpr long long kTotal = 2LL * kLinhas * 1000;

// Two tables whose amounts add up to kTotal, big enough that reading the file takes a while.
void CriaBanco(const QString& hostPath, int linhas) {
    AbrePara(QFileInfo(hostPath).path());
    const QString sql =
        QStringLiteral(
            "create database '%1' page_size 8192 user '%2' password '%3';\n"
            "create table a (id integer not null primary key, v integer not null, pad varchar(400));\n"
            "create table b (id integer not null primary key, v integer not null, pad varchar(400));\n"
            "commit;\nset term ^;\n"
            "execute block as declare i integer = 0; begin\n"
            "  while (i < %4) do begin\n"
            "    insert into a values (:i, 1000, lpad('', 400, uuid_to_char(gen_uuid())));\n"
            "    insert into b values (:i, 1000, lpad('', 400, uuid_to_char(gen_uuid())));\n"
            "    i = i + 1;\n"
            "  end\nend^\nset term ;^\ncommit;\n")
            .arg(Conexao(hostPath), QString::fromStdString(Usuario()), QString::fromStdString(Senha()))
            .arg(linhas);
    const Saida s = Ferramenta(QStringLiteral("isql-fb"), {QStringLiteral("-q")}, sql.toUtf8());
    ASSERT_EQ(s.codigo, 0) << s.texto.toStdString();
    ASSERT_EQ(s.texto.trimmed(), QString()) << s.texto.toStdString();
}

// Moves amounts between random rows of both tables, a transaction at a time, until told to stop.
class Escritor {
public:
    explicit Escritor(const QString& hostPath) : conexao_(Conexao(hostPath).toStdString()) {
        thread_ = std::thread([this] { Roda(); });
    }
    ~Escritor() {
        parar_ = true;
        thread_.join();
    }
    std::atomic<long long> commits{0};
    std::atomic<bool> falhou{false};
    std::string erro;

private:
    void Roda() {
        TConexaoFirebird db;
        if (db.Conecta(conexao_, Usuario(), Senha()) != TRespostaFirebird::Conectado) {
            erro = db.Erro;
            falhou = true;
            return;
        }
        QRandomGenerator rnd(12345);
        while (!parar_) {
            std::string sql = "execute block as begin\n";
            for (int i = 0; i < 4; ++i) {
                const int de = int(rnd.bounded(kLinhas)), para = int(rnd.bounded(kLinhas));
                const int quanto = int(rnd.bounded(1, 50));
                const char* t1 = i % 2 ? "a" : "b";
                const char* t2 = i % 2 ? "b" : "a";
                sql += std::string("update ") + t1 + " set v = v - " + std::to_string(quanto) +
                       " where id = " + std::to_string(de) + ";\n";
                sql += std::string("update ") + t2 + " set v = v + " + std::to_string(quanto) +
                       " where id = " + std::to_string(para) + ";\n";
            }
            sql += "end";
            if (!db.Executa(sql)) {
                erro = db.Erro;
                falhou = true;
                return;
            }
            ++commits;
        }
    }
    std::string conexao_;
    std::atomic<bool> parar_{false};
    std::thread thread_;
};

// Notes what the run says.
class Calado : public TInterlocutorBackup {
public:
    std::vector<std::string> avisos;
    void InicioExecucao() override {}
    void FimExecucao() override {}
    bool Confirma(const std::string&, const std::string&) override { return true; }
    void Mensagem(const std::string&, const std::string& texto, TIconeMensagem) override {
        avisos.push_back(Cp1252ToUtf8(texto));
    }
    void InicioTrabalho() override {}
    void InicioCompactacao(const std::string&) override {}
    void FimCompactacao() override {}
    void Progresso(ProgressType, const std::string&, std::int64_t) override {}
    bool CancelamentoPedido() override { return false; }
};

class Firebird : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(Usuario().empty()) << "rode por tests/app/with-firebird.sh";
        TFuncIni::ConfigAmbiente();
        testsupport::MakeDirs(pasta);
        testsupport::MakeDirs("C:\\Bkp");
        testsupport::MakeDirs("C:\\Dados");
        AbrePara(prefix.Host("Dados"));
        AbrePara(prefix.Host("Bkp"));
        Credenciais(true);
        GanchoTravaFirebird = nullptr;
    }
    void TearDown() override {
        GanchoTravaFirebird = nullptr;
        Credenciais(false);
    }
    // A schedule of one copy that archives `itens`.
    void Agenda(const std::string& tipo, const std::string& itens) {
        testsupport::WriteFile(
            pasta + "\\Banco.VKS",
            "[Horários]\r\n08:00\r\n\r\n[Parâmetros]\r\nTipo:"_w + tipo +
                "\r\nIntervalo:1\r\nDt. Backup:29/02/2024\r\nDestino:C:\\Bkp\\Banco.ZIP\r\n"
                "Cópias:1\r\nConfirmação:False\r\nInformar:False\r\n\r\n[Arquivos]\r\n"_w +
                itens);
    }
    // `sistema`: the family's install folder, whose vxAtlas.ini may name the server.
    TResultadoBackup Executa(Calado& io, const std::string& sistema = "C:\\Sistema\\") {
        PastaSistema = sistema;
        return fExecutaBackup("Banco.VKS", TContextoBackup{pasta, T()}, io);
    }
    TTabelasAgenda T() { return {&horarios, &confirma, &informa, &ultimo, &intervalo, &enfileirado}; }

    // Extracts the database from the archive into a folder of its own and checks it as a restore would:
    // `nbackup -F` when it was copied under the lock, then `gfix -v -full` and the amounts. Empty when sound.
    QString ConfereCopia(const QString& entrada, bool travado, int n, QString& avisos) {
        QDir().mkpath(prefix.Host("Restaura") + QString::number(n));
        const QString destino = QFileInfo(prefix.Host("Restaura") + QString::number(n)).canonicalFilePath();
        AbrePara(destino);
        const Saida u = Ferramenta(QStringLiteral("unzip"),
                                   {QStringLiteral("-o"), QStringLiteral("-q"), prefix.Host("Bkp/Banco.ZIP"),
                                    QStringLiteral("-d"), destino});
        if (u.codigo != 0) return QStringLiteral("unzip: ") + u.texto;
        const QString banco = destino + QLatin1Char('/') + entrada;
        if (!QFile::exists(banco)) return QStringLiteral("o banco não está no arquivo: ") + entrada;
        if (travado) {
            const Saida f = Ferramenta(QStringLiteral("nbackup"), {QStringLiteral("-F"), banco});
            if (f.codigo != 0) return QStringLiteral("nbackup -F: ") + f.texto;
        }
        ::chmod(QFile::encodeName(banco).constData(), 0666);
        // gfix exits 0 whatever it finds: what it prints is the verdict. Its warnings (a pointer page's
        // "full" flag, which the server keeps loosely and which gfix -mend resets) are noted, every error
        // fails.
        const Saida v = Ferramenta(QStringLiteral("gfix"),
                                   {QStringLiteral("-v"), QStringLiteral("-full"), Conexao(banco)});
        if (v.codigo != 0) return QStringLiteral("gfix: ") + v.texto;
        static const QRegularExpression contagem(
            QStringLiteral("^Number of .* (errors|warnings)\\s*:\\s*\\d+$"));
        for (const QString& bruta : v.texto.split(QLatin1Char('\n'))) {
            const QString linha = bruta.trimmed();
            if (linha.isEmpty() || linha == QStringLiteral("Summary of validation errors")) continue;
            const QRegularExpressionMatch m = contagem.match(linha);
            if (!m.hasMatch() || m.captured(1) == QStringLiteral("errors"))
                return QStringLiteral("gfix: ") + v.texto;
            avisos += linha + QLatin1Char(' ');
        }
        const Saida s =
            Isql(banco, QStringLiteral("set heading off;\nselect (select sum(v) from a) + (select "
                                       "sum(v) from b), (select count(*) from a) + (select "
                                       "count(*) from b) from rdb$database;\n"));
        const QStringList valores = s.texto.simplified().split(QLatin1Char(' '));
        if (valores.size() != 2 || valores[0].toLongLong() != kTotal ||
            valores[1].toLongLong() != 2 * kLinhas)
            return QStringLiteral("total ou linhas errados: ") + s.texto;
        QDir(destino).removeRecursively();
        return {};
    }

    testsupport::TempPrefix prefix;
    const std::string pasta = "C:\\vxAtlas\\Usuarios\\MARIA";
    TStringList horarios, confirma, informa, ultimo, intervalo, enfileirado;
};

// First in the file: the runs that are killed are forked while this process has not yet used the client
// library itself, so that no thread of it is caught half-way in the child.
TEST_F(Firebird, UmaExecucaoMortaComATravaNaoDeixaOBancoTravado) {
    const QString banco = Canonico(prefix.Host("Dados/loja.fdb"));
    CriaBanco(banco, 200);
    Agenda("Genérico"_w, "C:\\Dados\\*.*\r\n");
    const QString diario = prefix.Host("Bkp/Banco.ZIP.firebird");

    // Killed while the lock is held; `proxima` is what ends it: the next run (in a child too) or the start.
    auto mata = [&] {
        const pid_t filho = ::fork();
        if (filho == 0) {
            GanchoTravaFirebird = [](const std::string&) { ::raise(SIGKILL); };
            Calado io;
            Executa(io);
            ::_exit(3); // not reached
        }
        int status = 0;
        ::waitpid(filho, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        EXPECT_EQ(EstadoBackup(banco), 1); // left locked
        EXPECT_TRUE(QFile::exists(diario));
        EXPECT_TRUE(QFile::exists(banco + QStringLiteral(".delta")));
    };

    mata();
    const pid_t proximo = ::fork();
    if (proximo == 0) {
        Calado io;
        const TResultadoBackup r = Executa(io);
        ::_exit(r.Desfecho == TDesfecho::Feito && r.SemTrava.empty() && io.avisos.empty() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(proximo, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(EstadoBackup(banco), 0);
    EXPECT_FALSE(QFile::exists(diario));
    EXPECT_FALSE(QFile::exists(banco + QStringLiteral(".delta")));

    mata();
    fRecuperaAgendamentos(pasta); // the program starts again
    EXPECT_EQ(EstadoBackup(banco), 0);
    EXPECT_FALSE(QFile::exists(diario));

    // A run cancelled while it reads the database ends its lock as it stops.
    class Cancela : public Calado {
    public:
        explicit Cancela(QString banco) : banco_(std::move(banco)) {}
        int estadoDurante = -1;
        void Progresso(ProgressType tipo, const std::string& arquivo, std::int64_t) override {
            if (tipo != ProgressType::ProgressUpdate || !EhBancoFirebird(arquivo) || cancelar_) return;
            estadoDurante = EstadoBackup(banco_);
            cancelar_ = true;
        }
        bool CancelamentoPedido() override { return cancelar_; }

    private:
        QString banco_;
        bool cancelar_ = false;
    } cancela(banco);
    EXPECT_EQ(Executa(cancela).Desfecho, TDesfecho::Cancelado);
    EXPECT_EQ(cancela.estadoDurante, 1);
    EXPECT_EQ(EstadoBackup(banco), 0);
    EXPECT_FALSE(QFile::exists(diario));

    // A lock that is not the run's (nbackup's here) is left as it is, and the copy is called unsafe.
    const Saida l = Ferramenta(QStringLiteral("nbackup"), {QStringLiteral("-L"), Conexao(banco)});
    ASSERT_EQ(l.codigo, 0) << l.texto.toStdString();
    Calado io;
    const TResultadoBackup r = Executa(io);
    EXPECT_EQ(r.Desfecho, TDesfecho::Feito);
    ASSERT_EQ(r.SemTrava.size(), 1u);
    EXPECT_NE(Cp1252ToUtf8(r.SemTrava[0].Reason).find("já estava em modo de backup"), std::string::npos);
    EXPECT_EQ(EstadoBackup(banco), 1);
    fRecuperaAgendamentos(pasta);
    EXPECT_EQ(EstadoBackup(banco), 1);
    EXPECT_EQ(Ferramenta(QStringLiteral("nbackup"), {QStringLiteral("-N"), Conexao(banco)}).codigo, 0);
    EXPECT_EQ(EstadoBackup(banco), 0);
}

// Where the lock is not taken: nobody answers (silence, as for any file), or a server answers and refuses
// (the warning names the file and why, and never the password).
TEST_F(Firebird, SemServidorArquivaCaladoERecusaAvisaPorque) {
    const QString banco = Canonico(prefix.Host("Dados/caixa.fdb"));
    CriaBanco(banco, 50);
    testsupport::WriteFile("C:\\Dados\\falso.GDB", std::string(20000, 'x'));
    testsupport::WriteFile("C:\\vxAtlas\\vxAtlas.ini", "[Firebird]\r\nServidor=127.0.0.1\r\nPorta=1\r\n");
    const QString credenciais = ArquivoCredenciaisFirebird();
    QDir().mkpath(QFileInfo(credenciais).path());
    const std::string senhaErrada = "Senha-Errada-7Q";

    struct Caso {
        const char* nome;
        std::string itens, sistema;
        std::function<void()> prepara;
        std::vector<std::pair<std::string, std::string>> semTrava; // file, part of the reason
    };
    const std::vector<Caso> casos = {
        {"no server at the ini's port", "C:\\Dados\\caixa.fdb\r\n", "C:\\vxAtlas\\", [] {}, {}},
        {"wrong password",
         "C:\\Dados\\caixa.fdb\r\n",
         "",
         [&] { qputenv("ISC_PASSWORD", QByteArray::fromStdString(senhaErrada)); },
         {{"C:\\Dados\\caixa.fdb", "recusou a conexão: Your user name and password are not defined"}}},
        {"not a database",
         "C:\\Dados\\falso.GDB\r\n",
         "",
         [] {},
         {{"C:\\Dados\\falso.GDB", "recusou a conexão: "}}},
        {"credentials file that others can read",
         "C:\\Dados\\caixa.fdb\r\n",
         "",
         [&] {
             Credenciais(false);
             QFile f(credenciais);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray::fromStdString("# Firebird\nISC_USER=" + Usuario() + "\nISC_PASSWORD=\"" +
                                               Senha() + "\"\n"));
             f.close();
             f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
         },
         {{"C:\\Dados\\caixa.fdb", "(chmod 600)"}}},
        {"credentials file of its owner only",
         "C:\\Dados\\caixa.fdb\r\n",
         "",
         [&] {
             Credenciais(false);
             QFile::setPermissions(credenciais, QFile::ReadOwner | QFile::WriteOwner);
         },
         {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Credenciais(true);
        c.prepara();
        Agenda("Genérico"_w, c.itens);
        Calado io;
        const TResultadoBackup r = Executa(io, c.sistema.empty() ? "C:\\Sistema\\" : c.sistema);
        ASSERT_EQ(r.Desfecho, TDesfecho::Feito) << r.Motivo;
        EXPECT_EQ(testsupport::ReadFile("C:\\Bkp\\Banco.ZIP").empty(), false);
        ASSERT_EQ(r.SemTrava.size(), c.semTrava.size());
        for (std::size_t i = 0; i < c.semTrava.size(); ++i) {
            EXPECT_EQ(r.SemTrava[i].FileName, c.semTrava[i].first);
            EXPECT_NE(Cp1252ToUtf8(r.SemTrava[i].Reason).find(c.semTrava[i].second), std::string::npos)
                << Cp1252ToUtf8(r.SemTrava[i].Reason);
        }
        EXPECT_EQ(io.avisos.size(), c.semTrava.empty() ? 0u : 1u);
        for (const std::string& aviso : io.avisos) {
            EXPECT_EQ(aviso.find(Senha()), std::string::npos);
            EXPECT_EQ(aviso.find(senhaErrada), std::string::npos);
        }
        // Under the lock exactly when the server granted it: the comment tells how to restore.
        const QString comentario =
            Ferramenta(QStringLiteral("unzip"), {QStringLiteral("-z"), prefix.Host("Bkp/Banco.ZIP")}).texto;
        const bool travado = c.semTrava.empty() && c.sistema.empty();
        EXPECT_EQ(comentario.contains(QStringLiteral("nbackup -F")), travado) << comentario.toStdString();
        EXPECT_EQ(EstadoBackup(banco), 0);
    }
    QFile::remove(credenciais);
}

// The proof: a writer keeps moving amounts between the tables while the database is archived. Every copy
// taken under the lock restores to a sound database whose total holds; without a login the run says that it
// copied without the lock.
TEST_F(Firebird, CopiaSobATravaEhConsistenteEnquantoUmEscritorGrava) {
    QDir().mkpath(prefix.Host("vxAtlas/Dados/Administradoras/ADM1"));
    const QString banco = Canonico(prefix.Host("vxAtlas/Dados/Administradoras/ADM1/EMPRESA.FDB"));
    CriaBanco(banco, kLinhas);
    ASSERT_GE(QFileInfo(banco).size(), 50LL * 1024 * 1024);
    Agenda("Vexonia", "C:\\vxAtlas\\Dados\\Administradoras\\ADM1\\EMPRESA.FDB\r\n");

    Escritor escritor(banco);
    while (escritor.commits < 20 && !escritor.falhou)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(escritor.falhou) << escritor.erro;

    for (int n = 0; n < 5; ++n) {
        const long long antes = escritor.commits;
        Calado io;
        const TResultadoBackup r = Executa(io);
        ASSERT_EQ(r.Desfecho, TDesfecho::Feito) << r.Motivo;
        EXPECT_TRUE(r.SemTrava.empty() && r.TravaNaoEncerrada.empty() && io.avisos.empty())
            << (io.avisos.empty() ? "" : io.avisos[0]);
        EXPECT_GT(escritor.commits - antes, 0) << "the writer must commit during the backup";
        EXPECT_EQ(EstadoBackup(banco), 0);
        EXPECT_FALSE(QFile::exists(prefix.Host("Bkp/Banco.ZIP.firebird")));
        const QString zipinfo =
            Ferramenta(QStringLiteral("unzip"), {QStringLiteral("-z"), prefix.Host("Bkp/Banco.ZIP")}).texto;
        EXPECT_TRUE(zipinfo.contains(QStringLiteral("nbackup -F"))) << zipinfo.toStdString();
        QString avisos;
        const QString problema =
            ConfereCopia(QStringLiteral("vxAtlas/Dados/Administradoras/ADM1/EMPRESA.FDB"), true, n, avisos);
        EXPECT_TRUE(problema.isEmpty()) << "run " << n << ": " << problema.toStdString();
        std::printf("com a trava, cópia %d: %s %s(%lld commits durante o backup)\n", n + 1,
                    problema.isEmpty() ? "íntegra" : "com erros", avisos.toUtf8().constData(),
                    escritor.commits - antes);
    }

    // Without a login the server answers but grants nothing: the run copies anyway and says so.
    Credenciais(false);
    int inconsistentes = 0;
    for (int n = 0; n < 2; ++n) {
        Calado io;
        const TResultadoBackup r = Executa(io);
        ASSERT_EQ(r.Desfecho, TDesfecho::Feito) << r.Motivo;
        ASSERT_EQ(r.SemTrava.size(), 1u);
        EXPECT_EQ(r.SemTrava[0].FileName, "C:\\vxAtlas\\Dados\\Administradoras\\ADM1\\EMPRESA.FDB");
        ASSERT_EQ(io.avisos.size(), 1u);
        EXPECT_NE(io.avisos[0].find("foi feito, mas:"), std::string::npos);
        EXPECT_NE(io.avisos[0].find("sem a trava de backup e podem estar inconsistentes"), std::string::npos);
        EXPECT_NE(io.avisos[0].find("EMPRESA.FDB (não há usuário e senha do Firebird"), std::string::npos)
            << io.avisos[0];
        QString avisos;
        const QString problema = ConfereCopia(
            QStringLiteral("vxAtlas/Dados/Administradoras/ADM1/EMPRESA.FDB"), false, 10 + n, avisos);
        if (!problema.isEmpty()) ++inconsistentes;
        std::printf("sem a trava, cópia %d: %s\n", n + 1,
                    problema.isEmpty() ? "íntegra" : problema.left(200).toUtf8().constData());
    }
    // What the warning is about, seen: the same check finds the copies taken without the lock damaged.
    std::printf("sem a trava: %d de 2 cópias inconsistentes\n", inconsistentes);
    EXPECT_GE(inconsistentes, 1);
    ASSERT_FALSE(escritor.falhou) << escritor.erro;
}

} // namespace
