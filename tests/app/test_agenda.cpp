#include "FuncInicial/FuncInicial.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "run/Agenda.h"
#include "run/DicaBandeja.h"
#include "run/MarcaBackup.h"
#include "run/Rodizio.h"
#include "schedule/ArquivoAgendamento.h"
#include "shell/Ambiente.h"
#include "TestSupport.h"

#include <algorithm>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace plat;
using testsupport::At;
using testsupport::TempPrefix;
using testsupport::WriteFile;

namespace {

class Agenda : public ::testing::Test {
protected:
    void SetUp() override {
        TFuncIni::ConfigAmbiente();
        PastaAgendamentos = "C:\\vxAtlas\\Usuarios\\MARIA";
        PastaDados = "C:\\vxAtlas\\Dados";
        testsupport::MakeDirs(PastaAgendamentos);
    }
    TTabelasAgenda T() { return {&horarios, &confirma, &informa, &ultimo, &intervalo}; }
    void Schedule(const std::string& name, const std::string& body) {
        WriteFile(PastaAgendamentos + "\\" + name, body);
    }
    static std::string Body(const std::string& times, const std::string& interval, const std::string& last,
                            const std::string& extra = "Confirmação:False\r\nInformar:False\r\n"_w) {
        return "[Horários]\r\n"_w + times + "\r\n[Parâmetros]\r\nTipo:Genérico\r\nIntervalo:"_w + interval +
               "\r\nDt. Backup:" + last + "\r\nDestino:C:\\Bkp\\X.ZIP\r\nCópias:3\r\n"_w + extra +
               "\r\n[Arquivos]\r\nC:\\Docs\\*.*\r\n";
    }
    TempPrefix prefix;
    TStringList horarios, confirma, informa, ultimo, intervalo, fila;
};

} // namespace

TEST_F(Agenda, WritesTheExampleScheduleByteForByte) {
    TAgendamento ag;
    ag.Nome = "Diario";
    ag.Horarios = {"08:00", "18:30", "  "};
    ag.Tipo = "Genérico"_w;
    ag.DiasIntervalo = 1;
    ag.PastaDestino = "D:\\Copias";
    ag.Copias = "3";
    ag.Informa = true;
    ag.Arquivos = {"C:\\Documentos\\Contas.xls"};
    ag.NaoIncluir = {"C:\\Documentos\\*.tmp"};
    GravaAgendamento(PastaAgendamentos, ag, At(2005, 5, 10, 14, 0, 0));
    const std::string expected =
        "[Horários]\r\n08:00\r\n18:30\r\n\r\n[Parâmetros]\r\nTipo:Genérico\r\nIntervalo:1\r\n"
        "Dt. Backup:09/05/2005\r\nDestino:D:\\Copias\\Diario.ZIP\r\nCópias:3\r\n"
        "Confirmação:False\r\nInformar:True\r\n\r\n[Arquivos]\r\nC:\\Documentos\\Contas.xls\r\n"
        "\r\n[Não incluir]\r\nC:\\Documentos\\*.tmp\r\n"_w;
    EXPECT_EQ(testsupport::ReadFile(PastaAgendamentos + "\\Diario.VKS"), expected);

    // After a backup at 08:00 on 11/05/2005 only line 8 changes.
    TStringList lines;
    lines.LoadFromFile(PastaAgendamentos + "\\Diario.VKS");
    ASSERT_TRUE(TrocaDataBackup(lines, At(2005, 5, 11, 8, 0, 0)));
    std::string after = expected;
    after.replace(after.find("Dt. Backup:09/05/2005"), 21, "Dt. Backup:11/05/2005 08:00");
    EXPECT_EQ(lines.Text(), after);
    EXPECT_EQ(ItensArquivos(lines), std::vector<std::string>{"C:\\Documentos\\Contas.xls"});
    EXPECT_EQ(ItensNaoIncluir(lines), std::vector<std::string>{"C:\\Documentos\\*.tmp"});
}

TEST_F(Agenda, ScheduleVariants) {
    TAgendamento ag;
    ag.Nome = "Semanal";
    ag.Horarios = {"09:00"};
    ag.Tipo = "Genérico"_w;
    ag.DiasIntervalo = 7;
    ag.PastaDestino = "E:\\";
    TStringList l = LinhasAgendamento(ag, At(2005, 5, 10));
    EXPECT_EQ(l[l.Count() - 1], "[Arquivos]"); // an empty file list ends the file
    EXPECT_EQ(l[6], "Dt. Backup:03/05/2005");
    EXPECT_EQ(l[7], "Destino:E:\\\\Semanal.ZIP");
    EXPECT_TRUE(ItensArquivos(l).empty());
    EXPECT_TRUE(ItensNaoIncluir(l).empty());

    ag.Tipo = "Vexonia";
    ag.Arquivos = {"C:\\vxAtlas\\Dados\\Administradoras\\ADM1\\EMP.FDB"};
    l = LinhasAgendamento(ag, At(2005, 5, 10));
    EXPECT_EQ(l[l.Count() - 1], "[Não incluir]"_w);
    EXPECT_EQ(l[l.Count() - 2], "");

    // A line that is not "Dt. Backup:" where one belongs stays, and the new date goes in front of it.
    TStringList odd;
    odd.SetText("[Parâmetros]\r\nTipo:X\r\nIntervalo:1\r\nOutra:1\r\n"_w);
    ASSERT_TRUE(TrocaDataBackup(odd, At(2005, 5, 11, 8, 0, 0)));
    EXPECT_EQ(odd[3], "Dt. Backup:11/05/2005 08:00");
    EXPECT_EQ(odd[4], "Outra:1");
}

// Every shape of schedule the editor can save comes back from the reader as it went in, and writing what was
// read gives the same bytes again.
TEST_F(Agenda, ReaderAndWriterRoundTrip) {
    auto make = [](std::string nome, std::vector<std::string> horarios, std::string tipo, int dias,
                   std::string pasta, std::string copias, bool confirma, bool informa,
                   std::vector<std::string> arquivos, std::vector<std::string> fora) {
        TAgendamento ag;
        ag.Nome = std::move(nome);
        ag.Horarios = std::move(horarios);
        ag.Tipo = std::move(tipo);
        ag.DiasIntervalo = dias;
        ag.PastaDestino = std::move(pasta);
        ag.Copias = std::move(copias);
        ag.Confirma = confirma;
        ag.Informa = informa;
        ag.Arquivos = std::move(arquivos);
        ag.NaoIncluir = std::move(fora);
        return ag;
    };
    const std::string adm = "C:\\vxAtlas\\Dados\\Administradoras\\";
    const TAgendamento shapes[] = {
        make("Diario", {"08:00", "18:30"}, "Genérico"_w, 1, "D:\\Copias", "3", false, true,
             {"C:\\Documentos\\Contas.xls"}, {"C:\\Documentos\\*.tmp"}),
        make("Semanal", {"09:00  "}, "Genérico"_w, 7, "E:\\", "1", true, false, {}, {}),
        make("SoFora", {"07:15"}, "Genérico"_w, 31, "\\\\srv\\bkp", "99", true, true, {}, {"C:\\Temp\\*.*"}),
        make("Vexo", {"12:00", "23:59"}, "Vexonia", 2, "C:\\Bkp", "5", false, false,
             {adm + "ADM1\\EMP1.FDB", adm + "ADM2\\EMP2.FDB"}, {}),
        make("VexoVazio", {}, "Vexonia", 1, "C:\\Bkp", "2", false, false, {}, {}),
    };
    for (const TAgendamento& ag : shapes) {
        SCOPED_TRACE(ag.Nome);
        GravaAgendamento(PastaAgendamentos, ag, At(2005, 5, 10, 14, 0, 0));
        const std::string caminho = PastaAgendamentos + "\\" + ag.Nome + ".VKS";
        const std::string escrito = testsupport::ReadFile(caminho);
        const TAgendamento lido = LeAgendamento(caminho);
        EXPECT_EQ(lido.Nome, ag.Nome);
        EXPECT_EQ(lido.Horarios, ag.Horarios);
        EXPECT_EQ(lido.Tipo, ag.Tipo);
        EXPECT_EQ(lido.DiasIntervalo, ag.DiasIntervalo);
        EXPECT_EQ(lido.PastaDestino, ag.PastaDestino);
        EXPECT_EQ(lido.Destino, ag.PastaDestino + "\\" + ag.Nome + ".ZIP");
        EXPECT_EQ(lido.Copias, ag.Copias);
        EXPECT_EQ(lido.Confirma, ag.Confirma);
        EXPECT_EQ(lido.Informa, ag.Informa);
        EXPECT_EQ(lido.Arquivos, ag.Arquivos);
        EXPECT_EQ(lido.NaoIncluir, ag.NaoIncluir);
        EXPECT_EQ(lido.Intervalo, std::to_string(ag.DiasIntervalo));
        EXPECT_TRUE(lido.Posicional);
        EXPECT_EQ(LinhasAgendamento(lido, At(2005, 5, 10, 14, 0, 0)).Text(), escrito);
    }
}

// The reader is as lenient as each of its users: flags only for "True", the type trimmed for the markers, a
// destination naming another archive shows no folder, and a file without the positional lines is marked.
TEST_F(Agenda, ReaderToleratesWhatHandsLeave) {
    TStringList l;
    l.SetText(
        "[horários]\r\n08:00\r\n\r\n09:00\r\n[PARÂMETROS]\r\nTipo:Vexonia \r\nIntervalo:\r\nDt. Backup:\r\n"
        "Destino:C:\\Bkp\\Outro.ZIP\r\nConfirmação:true\r\nInformar:True\r\n[Arquivos]\r\n\r\nC:\\a.FDB\r\n"_w);
    TAgendamento ag = LeAgendamento(l, "Nome");
    EXPECT_EQ(ag.Horarios, std::vector<std::string>{"08:00"});
    EXPECT_TRUE(EhVexonia(ag));
    EXPECT_EQ(ag.Intervalo, "");
    EXPECT_EQ(ag.DtBackup, "");
    EXPECT_EQ(ag.PastaDestino, "");
    EXPECT_EQ(ag.Destino, "C:\\Bkp\\Outro.ZIP");
    EXPECT_FALSE(ag.Confirma);
    EXPECT_TRUE(ag.Informa);
    EXPECT_EQ(ag.Arquivos, std::vector<std::string>{"C:\\a.FDB"});
    EXPECT_TRUE(ag.NaoIncluir.empty());
    EXPECT_TRUE(ag.Posicional);
    l.SetText("Tipo:vexonia\r\n[Parâmetros]\r\nTipo:X\r\nIntervalo:1\r\n"_w);
    ag = LeAgendamento(l, "Nome");
    EXPECT_FALSE(EhVexonia(ag));
    EXPECT_FALSE(ag.Posicional);
}

TEST_F(Agenda, TableFollowsTheFilesAndSkipsABadOne) {
    Schedule("b.VKS", Body("08:00\r\n08:00  \r\n 8:00", "", "", "Confirmação:True\r\nInformar:true\r\n"_w));
    Schedule("A.VKS", Body("07:00", "3", "10/05/2005 09:00", "Informar:True\r\n"));
    Schedule("Quebrado.VKS", "[Horários]\r\n06:00\r\n");
    Schedule("semcabecalho.txt", "x");
    std::vector<TFalhaAgendamento> falhas = MontaTabela(PastaAgendamentos, T());
    ASSERT_EQ(falhas.size(), 1u);
    EXPECT_EQ(falhas[0].Arquivo, "Quebrado.VKS");
    EXPECT_EQ(horarios.ToVector(),
              (std::vector<std::string>{"07:00=A.VKS", "08:00=b.VKS", "08:00  =b.VKS", " 8:00=b.VKS"}));
    EXPECT_EQ(confirma.ToVector(), std::vector<std::string>{"b.VKS"});
    EXPECT_EQ(informa.ToVector(), std::vector<std::string>{"A.VKS"});
    EXPECT_EQ(ultimo.Values("b.vks"), "01/01/1990");
    EXPECT_EQ(ultimo.Values("A.VKS"), "10/05/2005 09:00");
    EXPECT_EQ(intervalo.Values("b.VKS"), "1");
    EXPECT_EQ(intervalo.Values("A.VKS"), "3");
}

TEST(Relogio, PunctualLateAndRepeatedTicks) {
    TFuncIni::ConfigAmbiente();
    using V = std::vector<std::string>;
    TRelogioAgenda r;
    EXPECT_EQ(r.MinutosDoTique(At(2024, 3, 1, 7, 59, 59)), V{});
    EXPECT_EQ(r.MinutosDoTique(At(2024, 3, 1, 8, 0, 0)), V{"08:00:00"});
    EXPECT_EQ(r.MinutosDoTique(At(2024, 3, 1, 8, 0, 0) + 0.4 / 86400), V{}); // the same second again
    EXPECT_EQ(r.MinutosDoTique(At(2024, 3, 1, 8, 0, 1)), V{});
    // Late: the UI thread was held from 08:00:58 to 08:01:05.
    EXPECT_EQ(r.MinutosDoTique(At(2024, 3, 1, 8, 0, 58)), V{});
    EXPECT_EQ(r.MinutosDoTique(At(2024, 3, 1, 8, 1, 5)), V{"08:01:00"});
    // The clock wavers back by a second or two: nothing already seen comes again.
    EXPECT_EQ(r.MinutosDoTique(At(2024, 3, 1, 8, 1, 3)), V{});
    EXPECT_EQ(r.MinutosDoTique(At(2024, 3, 1, 8, 1, 4)), V{});
    EXPECT_EQ(r.MinutosDoTique(At(2024, 3, 1, 8, 1, 6)), V{});
    // More than 60 seconds later (asleep): only its own second.
    EXPECT_EQ(r.MinutosDoTique(At(2024, 3, 1, 9, 30, 1)), V{});
    EXPECT_EQ(r.MinutosDoTique(At(2024, 3, 1, 23, 59, 59)), V{});
    EXPECT_EQ(r.MinutosDoTique(At(2024, 3, 2, 0, 0, 1)), V{"00:00:00"});

    TRelogioAgenda started;
    EXPECT_EQ(started.MinutosDoTique(At(2024, 3, 1, 8, 0, 1)), V{}); // the first tick does not look back
}

// Started with the clock an hour (or a day) ahead, then corrected: the schedules of the corrected time run.
TEST(Relogio, AClockSetBackStartsAgainFromItsNewTime) {
    TFuncIni::ConfigAmbiente();
    using V = std::vector<std::string>;
    for (double ahead : {1.0 / 24, 1.0}) {
        TRelogioAgenda r;
        for (int s = 0; s < 5; ++s)
            r.MinutosDoTique(At(2024, 3, 1, 9, 10, s) + ahead);
        EXPECT_EQ(r.MinutosDoTique(At(2024, 3, 1, 9, 10, 5)), V{}) << ahead; // corrected
        EXPECT_EQ(r.MinutosDoTique(At(2024, 3, 1, 9, 10, 30)), V{});
        EXPECT_EQ(r.MinutosDoTique(At(2024, 3, 1, 9, 11, 0)), V{"09:11:00"}) << ahead;
        EXPECT_EQ(r.MinutosDoTique(At(2024, 3, 1, 9, 11, 1)), V{});
        // Late ticks are still caught up after the correction.
        EXPECT_EQ(r.MinutosDoTique(At(2024, 3, 1, 9, 11, 58)), V{});
        EXPECT_EQ(r.MinutosDoTique(At(2024, 3, 1, 9, 12, 4)), V{"09:12:00"}) << ahead;
    }
}

// A schedule waiting in the queue, or running (the queue's first entry), is not queued again, however many
// times of it fall due; the minute it was queued for is noted for the run to record.
TEST_F(Agenda, AQueuedScheduleIsNotQueuedAgain) {
    TStringList enfileirado;
    TTabelasAgenda t = T();
    t.Enfileirado = &enfileirado;
    std::string times;
    for (int i = 0; i < 50; ++i)
        times += "08:00\r\n";
    Schedule("Repetido.VKS", Body(times + "08:01", "1", ""));
    ASSERT_TRUE(MontaTabela(PastaAgendamentos, t).empty());
    EXPECT_EQ(horarios.Count(), 51);
    TRelogioAgenda r;
    r.MinutosDoTique(At(2024, 3, 1, 7, 59, 59));
    const double late = At(2024, 3, 1, 8, 0, 40); // a late tick that catches 08:00 up
    EnfileiraDevidos(t, r.MinutosDoTique(late), late, fila);
    EXPECT_EQ(fila.ToVector(), std::vector<std::string>{"Repetido.VKS"});
    EXPECT_EQ(enfileirado.Values("Repetido.VKS"), "01/03/2024 08:00");
    // Running (still first in the queue) when its next time comes.
    EnfileiraDevidos(t, r.MinutosDoTique(At(2024, 3, 1, 8, 1, 0)), At(2024, 3, 1, 8, 1, 0), fila);
    EXPECT_EQ(fila.Count(), 1);

    bool emExecucao = false;
    int runs = 0;
    fTiqueAgenda(t, r, At(2024, 3, 1, 8, 1, 1), fila, emExecucao, [&](const std::string&) { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(fila.Count(), 0);
    EXPECT_EQ(enfileirado.Count(), 0); // gone with its queue entry
}

// A hand-edited "Dt. Backup:" that is not a date, or a file name that is no Windows name, puts that schedule
// out of the table once, at the reload, and the others due in the same second still run.
TEST_F(Agenda, BadDatesAndNamesLeaveOnlyTheirSchedulesOut) {
    Schedule("Alfa.VKS", Body("08:00", "1", "31/02/2024"));
    Schedule("Beta.VKS", Body("08:00", "1", "29/02/2024 08:00"));
    for (const char* bad : {"Dois:pontos.VKS", "Barra\\inv.VKS", "Que?.VKS", "Aspas\".VKS", "Menor<.VKS",
                            "Maior>.VKS", "Tubo|.VKS", "Estrela*.VKS"}) {
        QFile f(QDir(HostQPath(PastaAgendamentos)).filePath(QString::fromUtf8(bad)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << bad;
        f.write(QByteArray::fromStdString(Body("08:00", "1", "")));
    }
    const std::vector<TFalhaAgendamento> falhas = MontaTabela(PastaAgendamentos, T());
    std::vector<std::string> nomes;
    for (const TFalhaAgendamento& f : falhas)
        nomes.push_back(f.Arquivo);
    std::sort(nomes.begin(), nomes.end());
    EXPECT_EQ(nomes, (std::vector<std::string>{"Alfa.VKS", "Aspas\".VKS", "Barra\\inv.VKS", "Dois:pontos.VKS",
                                               "Estrela*.VKS", "Maior>.VKS", "Menor<.VKS", "Que?.VKS",
                                               "Tubo|.VKS"}));
    for (const TFalhaAgendamento& f : falhas)
        EXPECT_FALSE(f.Motivo.empty()) << f.Arquivo;
    EXPECT_EQ(horarios.ToVector(), std::vector<std::string>{"08:00=Beta.VKS"});

    TRelogioAgenda r;
    bool emExecucao = false;
    std::vector<std::string> ran;
    EXPECT_EQ(fTiqueAgenda(T(), r, At(2024, 3, 1, 8, 0, 0), fila, emExecucao,
                           [&](const std::string& n) { ran.push_back(n); }),
              "");
    EXPECT_EQ(ran, std::vector<std::string>{"Beta.VKS"});
}

TEST_F(Agenda, DueRule) {
    struct Case {
        const char* last;
        const char* interval;
        const char* time;
        double now;
        bool due;
    } cases[] = {
        {"30/04/2024", "1", "08:00", At(2024, 5, 1, 8, 0, 0), true},        // freshly saved
        {"01/05/2024 08:00", "1", "18:00", At(2024, 5, 1, 18, 0, 0), true}, // later the same day
        {"01/05/2024 18:00", "1", "08:00", At(2024, 5, 2, 8, 0, 0), false}, // next day, earlier time
        {"01/05/2024 18:00", "1", "18:00", At(2024, 5, 2, 18, 0, 0), true},
        {"01/05/2024 18:01", "1", "18:00", At(2024, 5, 2, 18, 0, 0), false},
        {"01/05/2024 18:01", "1", "18:00", At(2024, 5, 3, 18, 0, 0), true},
        {"10/05/2024 09:00", "3", "09:00", At(2024, 5, 12, 9, 0, 0), false},
        {"10/05/2024 09:00", "3", "09:00", At(2024, 5, 13, 9, 0, 0), true},
        {"01/01/1990", "1", "09:00", At(2024, 5, 13, 9, 0, 0), true},
        {"10/05/2024 09:00", "x", "09:00", At(2024, 5, 11, 9, 0, 0), true}, // a non-number adds no days
    };
    for (const Case& c : cases) {
        horarios.Clear();
        fila.Clear();
        horarios.Add(std::string(c.time) + "=S.VKS");
        ultimo.SetValue("S.VKS", c.last);
        intervalo.SetValue("S.VKS", c.interval);
        TRelogioAgenda r;
        EnfileiraDevidos(T(), r.MinutosDoTique(c.now), c.now, fila);
        EXPECT_EQ(fila.Count(), c.due ? 1 : 0) << c.last << " " << c.time;
    }
    ultimo.SetValue("S.VKS", "31/02/2024");
    fila.Clear();
    EXPECT_THROW(EnfileiraDevidos(T(), {"09:00:00"}, At(2024, 5, 13, 9, 0, 0), fila), EConvertError);
}

TEST_F(Agenda, TiesQueueInTableOrder) {
    Schedule("Beta.VKS", Body("08:00", "1", ""));
    Schedule("Alfa.VKS", Body("08:00", "1", ""));
    MontaTabela(PastaAgendamentos, T());
    TRelogioAgenda r;
    EnfileiraDevidos(T(), r.MinutosDoTique(At(2024, 3, 1, 8, 0, 0)), At(2024, 3, 1, 8, 0, 0), fila);
    EXPECT_EQ(fila.ToVector(), (std::vector<std::string>{"Alfa.VKS", "Beta.VKS"}));
}

TEST_F(Agenda, RotationMovesEveryCopyUpByOne) {
    auto destino = [&](int copies) {
        Schedule(
            "DIARIO.VKS",
            "[Parâmetros]\r\nTipo:Genérico\r\nIntervalo:1\r\nDt. Backup:\r\nDestino:D:\\BKP\\DIARIO.ZIP\r\nCópias:"_w +
                std::to_string(copies) + "\r\n");
    };
    QDir().mkpath(prefix.Root() + QStringLiteral("/d"));
    QFile::link(QStringLiteral("../d"), prefix.Root() + QStringLiteral("/dosdevices/d:"));
    auto put = [](const std::string& n) { WriteFile("D:\\BKP\\" + n, n); };
    auto has = [](const std::string& n) { return testsupport::ReadFile("D:\\BKP\\" + n); };

    destino(3);
    for (const char* n : {"DIARIO.ZIP", "DIARIO.01.ZIP", "DIARIO.02.ZIP"})
        put(n);
    fRodizioCopias(LeAgendamento(PastaAgendamentos + "\\DIARIO.VKS"));
    EXPECT_EQ(has("DIARIO.01.ZIP"), "DIARIO.ZIP");
    EXPECT_EQ(has("DIARIO.02.ZIP"), "DIARIO.01.ZIP");
    EXPECT_EQ(has("DIARIO.ZIP"), "<missing>");

    // A gap: copies below it still move up; no current archive: nothing becomes 01.
    destino(5);
    QDir(prefix.Root() + QStringLiteral("/d/BKP")).removeRecursively();
    put("DIARIO.01.ZIP");
    put("DIARIO.03.ZIP");
    fRodizioCopias(LeAgendamento(PastaAgendamentos + "\\DIARIO.VKS"));
    EXPECT_EQ(has("DIARIO.02.ZIP"), "DIARIO.01.ZIP");
    EXPECT_EQ(has("DIARIO.04.ZIP"), "DIARIO.03.ZIP");
    EXPECT_EQ(has("DIARIO.01.ZIP"), "<missing>");

    // 99 copies: 98 goes, 97 becomes 98.
    destino(99);
    put("DIARIO.98.ZIP");
    put("DIARIO.97.ZIP");
    fRodizioCopias(LeAgendamento(PastaAgendamentos + "\\DIARIO.VKS"));
    EXPECT_EQ(has("DIARIO.98.ZIP"), "DIARIO.97.ZIP");

    // Count 1 keeps no copies: the current archive stays for the new one to replace.
    destino(1);
    put("DIARIO.ZIP");
    fRodizioCopias(LeAgendamento(PastaAgendamentos + "\\DIARIO.VKS"));
    EXPECT_EQ(has("DIARIO.ZIP"), "DIARIO.ZIP");
    EXPECT_EQ(CopiasDoAgendamento(LeAgendamento(TStringList{"Cópias:1"_w}, "X")), 1);
    EXPECT_EQ(CopiasDoAgendamento(LeAgendamento(TStringList{"Cópias:muitas"_w}, "X")), 0);
    EXPECT_EQ(NomeCopia("X", 7), "X.07.ZIP");
    EXPECT_EQ(NomeCopia("X", 100), "X.100.ZIP");
}

TEST_F(Agenda, MarkersOfTheAdministratorsFolders) {
    testsupport::FixedClock clock(At(2024, 3, 2, 14, 5, 9));
    const std::string adm = PastaDados + "\\Administradoras\\";
    WriteFile(adm + "ADM1\\EMPRESA1.FDB", "db");
    WriteFile(adm + "ADM1\\ADM-ADM1.FDB", "own");
    WriteFile(adm + "ADM1\\Backup.dat", "acessos=7\r\nvelho=1\r\n");
    WriteFile(adm + "ADM2\\EMPRESA2.FDB", "db");
    WriteFile(adm + "ADM2\\backup.DAT", "x");
    WriteFile(adm + "ADM3\\VINCULOSGERAIS.FDB", "db");
    WriteFile(adm + "ADM3\\EMPRESA3.FDB", "db");
    const std::string lines = "[Arquivos]\r\n" + adm + "ADM1\\EMPRESA1.FDB\r\n" + adm +
                              "ADM2\\EMPRESA2.FDB\r\n" + adm +
                              "ADM3\\EMPRESA3.FDB\r\n\r\n[Não incluir]\r\n"_w;
    Schedule("V.VKS", "Tipo: Vexonia \r\n" + lines);
    Schedule("G.VKS", "Tipo:vexonia\r\n" + lines);
    fAtualizaMarcaBackup(LeAgendamento(PastaAgendamentos + "\\G.VKS"));
    EXPECT_EQ(testsupport::ReadFile(adm + "ADM1\\Backup.dat"), "acessos=7\r\nvelho=1\r\n");
    fAtualizaMarcaBackup(LeAgendamento(PastaAgendamentos + "\\V.VKS"));
    EXPECT_EQ(testsupport::ReadFile(adm + "ADM1\\Backup.dat"),
              "acessos=0\r\nbackupdata=02/03/2024\r\nbackuphora=14:05:09\r\nbackupfolder=" + adm +
                  "ADM1\\\r\n");
    EXPECT_EQ(testsupport::ReadFile(adm + "ADM2\\backup.DAT"),
              "acessos=0\r\nbackupdata=02/03/2024\r\nbackuphora=14:05:09\r\nbackupfolder=" + adm +
                  "ADM2\\\r\n");
    EXPECT_FALSE(QFile::exists(HostQPath(adm + "ADM3\\Backup.dat"))); // never created
    EXPECT_EQ(fPastaArquivo("C:\\a\\b\\c.FDB"), "C:\\a\\b\\");
}

namespace {

// One schedule "S.VKS" in bare tables, as the reload leaves them.
struct Tabela {
    Tabela(const std::string& times, const std::string& last, const std::string& interval) {
        for (const std::string& h : {times.substr(0, 5), times.size() > 6 ? times.substr(6) : std::string()})
            if (!h.empty()) horarios.Add(h + "=S.VKS");
        ultimo.SetValue("S.VKS", last);
        intervalo.SetValue("S.VKS", interval);
    }
    TTabelasAgenda T() { return {&horarios, &confirma, &informa, &ultimo, &intervalo, &enfileirado}; }
    TStringList horarios, confirma, informa, ultimo, intervalo, enfileirado, fila;
};

} // namespace

// Runs missed while the program was not running: queued once at start-up when due by the usual rule, and
// recorded at the latest missed minute so that the schedule keeps its rhythm.
TEST(Perdidos, AtStartUpOnlyTimesAfterTheLastBackupThatWereDue) {
    TFuncIni::ConfigAmbiente();
    struct Case {
        const char* times; // one or two, "hh:nn hh:nn"
        const char* last;
        const char* interval;
        double now;
        const char* queuedFor; // empty: nothing queued
    } cases[] = {
        {"08:00", "14/12/2026 08:00", "1", At(2026, 12, 15, 9, 30), "15/12/2026 08:00"},
        {"08:00", "15/12/2026 08:00", "1", At(2026, 12, 15, 9, 30), ""}, // its own minute ran
        {"18:00", "14/12/2026 18:00", "1", At(2026, 12, 15, 9, 30), ""}, // not yet today
        {"08:00", "13/12/2026 08:00", "3", At(2026, 12, 15, 9, 30), ""}, // interval not over
        {"08:00", "13/12/2026 08:00", "3", At(2026, 12, 16, 9, 0), "16/12/2026 08:00"},
        {"08:00 18:00", "14/12/2026 08:00", "3", At(2026, 12, 15, 9, 30),
         "15/12/2026 08:00"},                                                            // 18:00 that day
        {"08:00", "01/12/2026 08:00", "1", At(2026, 12, 15, 7, 0), "14/12/2026 08:00"},  // off for weeks
        {"08:00 08:00", "01/01/1990", "1", At(2026, 12, 15, 9, 30), "15/12/2026 08:00"}, // never ran
        {" 8:00", "14/12/2026 08:00", "1", At(2026, 12, 15, 9, 30), ""}, // a time the tick never matches
        {"08:00", "31/02/2026", "1", At(2026, 12, 15, 9, 30), ""},       // left to the tick to report
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.times) + " " + c.last + " +" + c.interval);
        Tabela t(c.times, c.last, c.interval);
        const bool expected = *c.queuedFor != '\0';
        EXPECT_EQ(EnfileiraPerdidos(t.T(), 0, c.now, t.fila).size(), expected ? 1u : 0u);
        EXPECT_EQ(EnfileiraPerdidos(t.T(), 0, c.now, t.fila).size(), 0u); // already waiting: not again
        EXPECT_EQ(t.fila.Count(), expected ? 1 : 0);
        EXPECT_EQ(t.enfileirado.Values("S.VKS"), c.queuedFor);
    }
}

// A jump of the clock over a time (or a machine that slept through it): with the setting off nothing changes;
// on, the schedule runs once. A clock set back adds nothing, and moving it on again over a time that already
// ran does not run it again.
TEST(Perdidos, AJumpOfTheClockQueuesOnceAndASetBackNothing) {
    TFuncIni::ConfigAmbiente();
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        Tabela t("09:00", "14/12/2026 09:00", "1");
        TRelogioAgenda r;
        bool emExecucao = false;
        std::vector<std::string> ran;
        auto tick = [&](double now) {
            return fTiqueAgenda(
                t.T(), r, now, t.fila, emExecucao,
                [&](const std::string& n) {
                    ran.push_back(n);
                    t.ultimo.SetValue(n, t.enfileirado.Values(n)); // what a run records
                },
                on);
        };
        tick(At(2026, 12, 15, 8, 58, 0));
        tick(At(2026, 12, 15, 8, 58, 1));
        EXPECT_EQ(tick(At(2026, 12, 15, 9, 10, 0)), ""); // 12 minutes on in one tick
        tick(At(2026, 12, 15, 9, 10, 1));
        EXPECT_EQ(ran, on ? std::vector<std::string>{"S.VKS"} : std::vector<std::string>{});
        EXPECT_EQ(t.ultimo.Values("S.VKS"), on ? "15/12/2026 09:00" : "14/12/2026 09:00");
        EXPECT_EQ(t.fila.Count(), 0);
        if (!on) continue;
        // Set back to 08:59:30 and jumped on again past 09:00: 09:00 already ran.
        tick(At(2026, 12, 15, 8, 59, 30));
        tick(At(2026, 12, 15, 8, 59, 31));
        tick(At(2026, 12, 15, 9, 20, 0));
        tick(At(2026, 12, 15, 9, 20, 1));
        EXPECT_EQ(ran.size(), 1u);
        // A jump that crosses no due time queues nothing; a late tick within 60 s is the usual catch-up.
        tick(At(2026, 12, 15, 12, 0, 0));
        tick(At(2026, 12, 16, 8, 59, 40));
        tick(At(2026, 12, 16, 9, 0, 20));
        EXPECT_EQ(ran.size(), 2u);
        EXPECT_EQ(t.ultimo.Values("S.VKS"), "16/12/2026 09:00");
    }
}

TEST(Relogio, OnlyAForwardGapOfMoreThanAMinuteIsAJump) {
    TFuncIni::ConfigAmbiente();
    TRelogioAgenda r;
    r.MinutosDoTique(At(2026, 12, 15, 9, 0, 0));
    EXPECT_FALSE(r.SaltoParaFrente()); // the first tick
    r.MinutosDoTique(At(2026, 12, 15, 9, 1, 0));
    EXPECT_FALSE(r.SaltoParaFrente()); // 60 s: late, not a jump
    r.MinutosDoTique(At(2026, 12, 15, 9, 2, 1));
    ASSERT_TRUE(r.SaltoParaFrente());
    EXPECT_EQ(SegundosDe(*r.SaltoParaFrente()), SegundosDe(At(2026, 12, 15, 9, 1, 0)));
    r.MinutosDoTique(At(2026, 12, 15, 8, 0, 0));
    EXPECT_FALSE(r.SaltoParaFrente()); // set back
    r.MinutosDoTique(At(2026, 12, 15, 8, 0, 1));
    EXPECT_FALSE(r.SaltoParaFrente());
}

// The next run is the first minute at which the tick would queue a schedule: checked against the tick itself,
// minute by minute.
TEST(Proxima, TheFirstMinuteTheTickWouldQueue) {
    TFuncIni::ConfigAmbiente();
    struct Case {
        const char* times;
        const char* last;
        const char* interval;
        double now;
        const char* next; // empty: none
    } cases[] = {
        {"08:00", "14/12/2026 08:00", "1", At(2026, 12, 15, 7, 0), "15/12/2026 08:00"},
        {"08:00 18:00", "15/12/2026 08:00", "1", At(2026, 12, 15, 8, 0), "15/12/2026 18:00"},
        {"18:00", "14/12/2026 18:01", "1", At(2026, 12, 15, 12, 0), "16/12/2026 18:00"},
        {"09:00", "13/12/2026 09:00", "3", At(2026, 12, 14, 10, 0), "16/12/2026 09:00"},
        {"09:00", "14/12/2026", "1", At(2026, 12, 15, 10, 0), "16/12/2026 09:00"}, // saved today
        {"23:59", "01/01/1990", "1", At(2026, 12, 15, 23, 59, 0), "16/12/2026 23:59"},
        {"00:00", "15/12/2026 23:00", "1", At(2026, 12, 15, 23, 30), "17/12/2026 00:00"},
        {" 8:00", "14/12/2026 08:00", "1", At(2026, 12, 15, 7, 0), ""},
        {"08:00", "31/02/2026", "1", At(2026, 12, 15, 7, 0), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.times) + " " + c.last + " +" + c.interval);
        Tabela t(c.times, c.last, c.interval);
        const std::optional<TProximaExecucao> p = ProximaExecucao(t.T(), c.now);
        ASSERT_EQ(p.has_value(), *c.next != '\0');
        if (!p) continue;
        EXPECT_EQ(p->Nome, "S.VKS");
        EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:mm:ss", p->Momento), std::string(c.next) + ":00");
        const std::int64_t start = SegundosDe(c.now) / 60 + 1;
        std::int64_t first = -1;
        for (std::int64_t m = start; m < start + 4 * 1440 && first < 0; ++m) {
            TRelogioAgenda r;
            const double at = double(m * 60) / 86400;
            EnfileiraDevidos(t.T(), r.MinutosDoTique(at), at, t.fila);
            if (t.fila.Count() > 0) first = m;
        }
        EXPECT_EQ(first * 60, SegundosDe(p->Momento));
    }
    // Across schedules the earliest wins, and a tie goes to table order.
    Tabela t("18:00", "15/12/2026 08:00", "1");
    t.horarios.Add("09:00=B.VKS");
    t.horarios.Add("18:00=C.VKS");
    t.ultimo.SetValue("B.VKS", "15/12/2026 09:00");
    t.ultimo.SetValue("C.VKS", "15/12/2026 08:00");
    t.intervalo.SetValue("B.VKS", "1");
    t.intervalo.SetValue("C.VKS", "1");
    EXPECT_EQ(ProximaExecucao(t.T(), At(2026, 12, 15, 10, 0))->Nome, "S.VKS");
    t.ultimo.SetValue("B.VKS", "14/12/2026 09:00");
    EXPECT_EQ(ProximaExecucao(t.T(), At(2026, 12, 15, 8, 0))->Nome, "B.VKS");
}

// Stale: a recorded run older than the interval plus one day. Schedules that never ran or have no time are
// not judged. Each is named once a day.
TEST(Atrasados, OlderThanTheIntervalPlusADayAndNamedOnceADay) {
    TFuncIni::ConfigAmbiente();
    struct Case {
        const char* times;
        const char* last;
        const char* interval;
        double now;
        bool stale;
    } cases[] = {
        {"08:00", "10/12/2026 08:00", "1", At(2026, 12, 12, 8, 0), false},
        {"08:00", "10/12/2026 08:00", "1", At(2026, 12, 12, 8, 1), true},
        {"08:00", "05/12/2026 08:00", "7", At(2026, 12, 12, 8, 1), false},
        {"08:00", "05/12/2026 08:00", "7", At(2026, 12, 13, 8, 1), true},
        {"08:00", "01/12/2026", "1", At(2026, 12, 15, 8, 1), false}, // saved, never ran
        {"08:00", "01/01/1990", "1", At(2026, 12, 15, 8, 1), false},
        {" 8:00", "10/12/2026 08:00", "1", At(2026, 12, 15, 8, 1), false}, // no time the tick matches
        {"08:00", "10/12/2026 08:00", "x", At(2026, 12, 11, 8, 1), true},  // a non-number adds no days
    };
    for (const Case& c : cases) {
        Tabela t(c.times, c.last, c.interval);
        const std::vector<TAtrasado> a = AgendamentosAtrasados(t.T(), c.now);
        EXPECT_EQ(a.size(), c.stale ? 1u : 0u) << c.last << " +" << c.interval;
    }

    Tabela t("08:00 18:00", "01/12/2026 08:00", "1");
    t.horarios.Add("07:00=B.VKS");
    t.ultimo.SetValue("B.VKS", "14/12/2026 07:00");
    t.intervalo.SetValue("B.VKS", "1");
    TStringList avisados;
    auto nomes = [](const std::vector<TAtrasado>& v) {
        std::vector<std::string> n;
        for (const TAtrasado& a : v)
            n.push_back(a.Nome);
        return n;
    };
    const std::vector<TAtrasado> a = AgendamentosAtrasados(t.T(), At(2026, 12, 15, 10, 0));
    ASSERT_EQ(nomes(a), std::vector<std::string>{"S.VKS"});
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:mm", a[0].UltimoBackup), "01/12/2026 08:00");
    EXPECT_EQ(nomes(AvisosDoDia(a, At(2026, 12, 15, 10, 0), avisados)), std::vector<std::string>{"S.VKS"});
    EXPECT_TRUE(AvisosDoDia(a, At(2026, 12, 15, 23, 59), avisados).empty());
    const std::vector<TAtrasado> b = AgendamentosAtrasados(t.T(), At(2026, 12, 16, 7, 1));
    EXPECT_EQ(nomes(AvisosDoDia(b, At(2026, 12, 16, 7, 1), avisados)),
              (std::vector<std::string>{"S.VKS", "B.VKS"}));
}

TEST(Dica, TitleFirstThenWhatIsKnownWithinTheLimit) {
    TFuncIni::ConfigAmbiente();
    const std::string titulo = "VX Atlas - Backup Atomático "_w;
    EXPECT_EQ(MontaDica(titulo, "", std::nullopt, {}, 255), titulo);

    struct Case {
        TDesfecho desfecho;
        bool leftOut;
        const char* text;
    } outcomes[] = {
        {TDesfecho::Feito, false, "Diario ok em 15/12/2026 08:00"},
        {TDesfecho::Feito, true, "Diario ok, com arquivos de fora em 15/12/2026 08:00"},
        {TDesfecho::Falhou, false, "Diario falhou em 15/12/2026 08:00"},
        {TDesfecho::Cancelado, false, "Diario cancelado em 15/12/2026 08:00"},
        {TDesfecho::Recusado, false, "Diario recusado em 15/12/2026 08:00"},
    };
    for (const Case& c : outcomes) {
        TResultadoBackup r;
        r.Desfecho = c.desfecho;
        if (c.leftOut) r.LeftOut.push_back({});
        EXPECT_EQ(TextoUltimoBackup("Diario.VKS", r, At(2026, 12, 15, 8, 0)), c.text);
    }

    const TProximaExecucao proxima{"Semanal.vks", At(2026, 12, 15, 18, 0)};
    const std::vector<TAtrasado> um = {{"Mensal.VKS", 0}};
    EXPECT_EQ(MontaDica(titulo, "Diario ok em 15/12/2026 08:00", proxima, um, 255),
              titulo + "\nÚltimo backup: Diario ok em 15/12/2026 08:00\nPróximo: Semanal às 15/12/2026 18:00"
                       "\nAtrasado: Mensal"_w);
    // Long names are cut; many stale schedules give way to their number, then the last run goes.
    std::vector<TAtrasado> muitos;
    for (int i = 0; i < 12; ++i)
        muitos.push_back({"Agendamento numero " + std::to_string(i) + ".VKS", 0});
    EXPECT_EQ(NomeNaDica(muitos[10].Nome), "Agendamento numero …"_w);
    EXPECT_EQ(MontaDica(titulo, "Diario ok em 15/12/2026 08:00", proxima, muitos, 255),
              titulo + "\nÚltimo backup: Diario ok em 15/12/2026 08:00\nPróximo: Semanal às 15/12/2026 18:00"
                       "\nAtrasados: 12 agendamentos"_w);
    EXPECT_EQ(MontaDica(titulo, "Diario ok em 15/12/2026 08:00", proxima, muitos, 127),
              titulo + "\nPróximo: Semanal às 15/12/2026 18:00\nAtrasados: 12 agendamentos"_w);
    EXPECT_EQ(MontaDica(titulo, "", std::nullopt, {}, 10), titulo.substr(0, 10));

    const TAvisoBandeja aviso = AvisoAtrasados(muitos, 255);
    EXPECT_EQ(aviso.Titulo, "Backups atrasados");
    EXPECT_LE(aviso.Texto.size(), 255u);
    const std::string primeira = "\"Agendamento numero 0\": último backup em 30/12/1899 00:00\n"_w;
    EXPECT_EQ(aviso.Texto.substr(0, primeira.size()), primeira);
    EXPECT_NE(aviso.Texto.find("e mais "), std::string::npos);
}
