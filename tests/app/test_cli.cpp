// salvora-cli started for real, as a script or a timer starts it: no display and no platform plugin named,
// a temporary prefix and state folder, the user's schedules found as the tray program finds them.
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "run/Historico.h"
#include "run/Rodizio.h"
#include "schedule/PastasFamilia.h"
#include "TestSupport.h"
#include "ZipReaders.h"

#include <QDate>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace plat;

namespace {

struct Resultado {
    int rc = -1;
    QString out;
    QString err;
};

class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        fIniciaPastas(); // the same ini and login name as the program under test
        testsupport::WriteFile("C:\\Docs\\contas.xls", "planilha");
        testsupport::WriteFile("C:\\Docs\\Sub\\nota.txt", "nota");
        testsupport::MakeDirs("C:\\Bkp");
    }

    Resultado Roda(const QStringList& args) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(v));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(SALVORA_CLI), args);
        EXPECT_TRUE(p.waitForFinished(60000)) << args.join(u' ').toStdString();
        Resultado r;
        r.rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // A generic schedule, written as the editor writes it (Windows-1252, CR LF).
    void Agendamento(const std::string& nome, const std::string& arquivos,
                     const std::string& destino = "C:\\Bkp", bool confirma = false,
                     const std::string& horarios = "08:00", const std::string& ultimo = "29/02/2024",
                     int intervalo = 1) {
        testsupport::WriteFile(PastaAgendamentos + "\\" + nome + ".VKS",
                               "[Horários]\r\n"_w + horarios + "\r\n\r\n[Parâmetros]\r\nTipo:Genérico\r\n"_w +
                                   "Intervalo:" + std::to_string(intervalo) + "\r\nDt. Backup:" + ultimo +
                                   "\r\nDestino:" + destino + "\\" + nome +
                                   ".ZIP\r\nCópias:2\r\nConfirmação:"_w + (confirma ? "True" : "False") +
                                   "\r\nInformar:True\r\n\r\n[Arquivos]\r\n" + arquivos);
    }

    testsupport::TempPrefix prefix;
};

} // namespace

TEST_F(Cli, HelpVersionAndBadUsage) {
    const struct {
        QStringList args;
        int rc;
        const char16_t* saida; // in standard output
        const char16_t* erro;  // in standard error
    } casos[] = {
        {{QStringLiteral("--help")},
         0,
         u"uso: salvora-cli [--help | --version | listar | executar NOME",
         u""},
        {{QStringLiteral("--version")}, 0, u"salvora-cli (Salvora) versão ", u""},
        {{}, 2, u"", u"falta o comando"},
        {{QStringLiteral("apagar")}, 2, u"", u"comando desconhecido: \"apagar\""},
        {{QStringLiteral("executar")}, 2, u"", u"pede um NOME"},
        {{QStringLiteral("executar"), QStringLiteral("a"), QStringLiteral("b")}, 2, u"", u"pede um NOME"},
        {{QStringLiteral("listar"), QStringLiteral("x")}, 2, u"", u"não aceita argumentos"},
        {{QStringLiteral("--version"), QStringLiteral("x")}, 2, u"", u"não aceita argumentos"},
        {{QStringLiteral("verificar")}, 2, u"", u"pede um ARQUIVO.ZIP"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const Resultado r = Roda(c.args);
        EXPECT_EQ(r.rc, c.rc) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QString::fromUtf16(c.saida))) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf16(c.erro))) << r.err.toStdString();
        // Bad usage ends with the usage line on standard error and nothing on standard output.
        if (c.rc == 2) {
            EXPECT_TRUE(r.err.trimmed().endsWith(QStringLiteral("verificar ARQUIVO.ZIP]")))
                << r.err.toStdString();
            EXPECT_EQ(r.out, QString());
        } else {
            EXPECT_EQ(r.err, QString());
        }
    }
}

// One run per exit code, then the history the runs left: in any case and with or without ".VKS".
TEST_F(Cli, ExecutarEndsWithOneCodePerOutcomeAndLeavesItsHistory) {
    Agendamento("Diario", "C:\\Docs\\*.*\r\n", "C:\\Bkp", true); // asks in the tray; not here
    Agendamento("Longe", "C:\\Docs\\*.*\r\n", "C:\\NaoExiste");
    Agendamento("Parcial", "C:\\Docs\\contas.xls\r\nC:\\Docs\\sumiu.txt\r\n");
    Agendamento("Ocupado", "C:\\Docs\\*.*\r\n");
    TTravaArquivo outro; // another runner writing that archive
    ASSERT_TRUE(outro.Adquirir("C:\\Bkp\\Ocupado.ZIP"));

    const struct {
        const char* nome;
        int rc;
        const char16_t* saida;     // in standard output; empty: nothing there
        const char16_t* erro;      // in standard error; empty: nothing there
        std::string_view desfecho; // empty: no run, no record
    } casos[] = {
        {"diario.vks", 0, u"Backup \"Diario\" feito: C:\\Bkp\\Diario.ZIP (2 arquivo(s), ", u"",
         DesfechoSucesso},
        {"LONGE", 1, u"", u"o destino indicado não existe", DesfechoFalhou},
        {"Parcial.VKS", 3, u"Backup \"Parcial\" feito", u"ficou de fora: C:\\Docs\\sumiu.txt",
         DesfechoParcial},
        {"ocupado", 4, u"", u"está sendo gravado por outro processo", DesfechoOcupado},
        {"Sumido", 2, u"", u"o agendamento \"Sumido\" não existe", {}},
        {".VKS", 2, u"", u"não existe", {}},
    };
    std::vector<std::string> esperados;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const Resultado r = Roda({QStringLiteral("executar"), QString::fromLatin1(c.nome)});
        EXPECT_EQ(r.rc, c.rc) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QString::fromUtf16(c.saida))) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf16(c.erro))) << r.err.toStdString();
        // An empty column means nothing at all on that stream.
        if (!*c.saida) {
            EXPECT_EQ(r.out, QString());
        }
        if (!*c.erro) {
            EXPECT_EQ(r.err, QString());
        }
        if (!c.desfecho.empty()) esperados.emplace_back(c.desfecho);
    }
    testsupport::ExpectReadersAgree(prefix.Host("Bkp/Diario.ZIP"));
    testsupport::ExpectReadersAgree(prefix.Host("Bkp/Parcial.ZIP"));
    EXPECT_FALSE(QFile::exists(prefix.Host("Bkp/Ocupado.ZIP")));
    // The run recorded its date in the schedule, as the tray's does.
    const std::string hoje = FormatDateTime("dd/mm/yyyy", Now());
    EXPECT_NE(testsupport::ReadFile(PastaAgendamentos + "\\Diario.VKS").find("Dt. Backup:" + hoje),
              std::string::npos);

    // The history, all of it and of one schedule, as scripts read it: a comment line, then tab-separated
    // fields.
    const Resultado todos = Roda({QStringLiteral("historico")});
    EXPECT_EQ(todos.rc, 0);
    QStringList linhas = todos.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), qsizetype(esperados.size() + 1)) << todos.out.toStdString();
    EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("# salvora historico: inicio\tfim\tagendamento")));
    for (std::size_t i = 0; i < esperados.size(); ++i) {
        const QStringList campos = linhas[qsizetype(i + 1)].split(u'\t');
        ASSERT_EQ(campos.size(), 9) << linhas[qsizetype(i + 1)].toStdString();
        EXPECT_EQ(campos[7].toStdString(), esperados[i]);
    }
    const QStringList diario = linhas[1].split(u'\t');
    EXPECT_EQ(diario[2], QStringLiteral("Diario"));
    EXPECT_EQ(diario[3], QStringLiteral("C:\\Bkp\\Diario.ZIP"));
    EXPECT_EQ(diario[4].toLongLong(), QFileInfo(prefix.Host("Bkp/Diario.ZIP")).size());
    EXPECT_EQ(diario[5], QStringLiteral("2"));
    const QStringList parcial = linhas[3].split(u'\t');
    EXPECT_EQ(parcial[6], QStringLiteral("1"));
    EXPECT_TRUE(parcial[8].contains(QStringLiteral("sumiu.txt"))) << parcial[8].toStdString();

    const Resultado um = Roda({QStringLiteral("historico"), QStringLiteral("OCUPADO.vks")});
    EXPECT_EQ(um.rc, 0);
    linhas = um.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_TRUE(linhas[1].contains(QStringLiteral("\tocupado\t")));
    EXPECT_EQ(fUltimoHistorico("Ocupado")->Desfecho, DesfechoOcupado); // the same file, read in-process
}

// An archive of a run, named by its host path or its Windows path, then a copy with one entry's data
// damaged, and a file that is not there.
TEST_F(Cli, VerificarNamesTheBadEntry) {
    Agendamento("Diario", "C:\\Docs\\*.*\r\n");
    ASSERT_EQ(Roda({QStringLiteral("executar"), QStringLiteral("Diario")}).rc, 0);
    QFile original(prefix.Host("Bkp/Diario.ZIP"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QByteArray bytes = original.readAll();
    // The first local header of contas.xls: its data starts after the name and the extra field.
    const qsizetype nome = bytes.indexOf("contas.xls");
    ASSERT_GT(nome, 30);
    const qsizetype cabecalho = bytes.lastIndexOf("PK\x03\x04", nome);
    ASSERT_GE(cabecalho, 0);
    const auto u16 = [&](qsizetype i) { return int(quint8(bytes[i])) | int(quint8(bytes[i + 1])) << 8; };
    const qsizetype dados = cabecalho + 30 + u16(cabecalho + 26) + u16(cabecalho + 28);
    bytes[dados] = char(bytes[dados] ^ 0x5a);
    QFile estragado(prefix.Host("Bkp/Estragado.ZIP"));
    ASSERT_TRUE(estragado.open(QIODevice::WriteOnly));
    estragado.write(bytes);
    estragado.close();

    const struct {
        QString arquivo;
        int rc;
        const char16_t* saida;
        const char16_t* erro;
    } casos[] = {
        {prefix.Host("Bkp/Diario.ZIP"), 0, u"C:\\Bkp\\Diario.ZIP está íntegro: ", u""},
        {QStringLiteral("C:\\Bkp\\Diario.ZIP"), 0, u"está íntegro", u""},
        {prefix.Host("Bkp/Estragado.ZIP"), 1, u"", u"tem defeito na entrada \""},
        {QStringLiteral("C:\\Bkp\\Sumido.ZIP"), 1, u"", u"C:\\Bkp\\Sumido.ZIP tem defeito"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo.toStdString());
        const Resultado r = Roda({QStringLiteral("verificar"), c.arquivo});
        EXPECT_EQ(r.rc, c.rc);
        EXPECT_TRUE(r.out.contains(QString::fromUtf16(c.saida))) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf16(c.erro))) << r.err.toStdString();
        if (c.rc == 1) {
            EXPECT_EQ(r.out, QString());
        } else {
            EXPECT_EQ(r.err, QString());
        }
    }
    EXPECT_TRUE(Roda({QStringLiteral("verificar"), prefix.Host("Bkp/Estragado.ZIP")})
                    .err.contains(QStringLiteral("contas.xls")));
}

TEST_F(Cli, ListarShowsOneLinePerScheduleInTheTerminalsEncoding) {
    const QDate hoje = QDate::currentDate();
    // Last done today at 00:00, every two days at 00:00: due the day after tomorrow.
    Agendamento("Semanal", "C:\\Docs\r\n", "C:\\Bkp", false, "00:00",
                hoje.toString(QStringLiteral("dd/MM/yyyy")).toStdString() + " 00:00", 2);
    Agendamento("Contábil"_w, "C:\\Docs\r\n", "C:\\Bkp", false, "08:00\r\n18:30\r\n25:99", "");
    testsupport::WriteFile(PastaAgendamentos + "\\Quebrado.VKS", "[Horários]\r\n08:00\r\n"_w);

    const Resultado r = Roda({QStringLiteral("listar")});
    EXPECT_EQ(r.rc, 1); // one schedule could not be read
    EXPECT_TRUE(r.err.contains(QStringLiteral("\"Quebrado.VKS\" ficou fora"))) << r.err.toStdString();
    const QStringList linhas = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 3) << r.out.toStdString();
    EXPECT_EQ(linhas[0],
              QStringLiteral("# nome\ttipo\thorarios\tintervalo\tultimo_backup\tproximo\tdestino"));
    const QStringList contabil = linhas[1].split(u'\t');
    ASSERT_EQ(contabil.size(), 7);
    EXPECT_EQ(contabil[0], QString::fromUtf16(u"Contábil"));
    EXPECT_EQ(contabil[1], QString::fromUtf16(u"Genérico"));
    EXPECT_EQ(contabil[2], QStringLiteral("08:00,18:30"));
    EXPECT_EQ(contabil[4], QStringLiteral("nunca"));
    EXPECT_TRUE(QDateTime::fromString(contabil[5], QStringLiteral("dd/MM/yyyy HH:mm")).isValid())
        << contabil[5].toStdString();
    EXPECT_EQ(contabil[6], QString::fromUtf16(u"C:\\Bkp\\Contábil.ZIP"));
    const QStringList semanal = linhas[2].split(u'\t');
    ASSERT_EQ(semanal.size(), 7);
    EXPECT_EQ(semanal[0], QStringLiteral("Semanal"));
    EXPECT_EQ(semanal[2], QStringLiteral("00:00"));
    EXPECT_EQ(semanal[3], QStringLiteral("2"));
    EXPECT_EQ(semanal[5], hoje.addDays(2).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 00:00"));
}
