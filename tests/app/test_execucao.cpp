// Scheduled backups from the tick to the archive: the run on its own with scripted answers, and the main
// window's path with the real windows under the offscreen platform, its dialogs answered as a user would.
#include "Dialogs.h"
#include "FuncInicial/FuncInicial.h"
#include "pDialogo/pDialogo.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "run/Execucao.h"
#include "run/Historico.h"
#include "run/pZipProgress.h"
#include "run/Rodizio.h"
#include "shell/Ambiente.h"
#include "shell/ExecucaoEmSegundoPlano.h"
#include "shell/InstanciaUnica.h"
#include "shell/piAutoBack.h"
#include "TestSupport.h"
#include "ZipReaders.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLockFile>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <climits>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace plat;
using testsupport::At;

namespace {

// Temporary archives carry their run's own name, so "none left" is asked of the whole folder.
QStringList Parciais() {
    return QDir(HostQPath("C:\\Bkp")).entryList({QStringLiteral("*.parcial")}, QDir::Files);
}

struct Seen {
    QString title, text;
};

// Answers the next dialog with button `button`, noting what it said.
void Answer(std::vector<Seen>& seen, int button, std::function<void()> before = {}) {
    testsupport::WhenModal([&seen, button, before](QWidget* w) {
        seen.push_back({w->windowTitle(), w->findChild<QLabel*>(QStringLiteral("LbMsg"))->text()});
        if (before) before();
        w->findChild<QAbstractButton*>(QStringLiteral("B%1").arg(button))->click();
    });
}

// The run's messages are left on screen without waiting: the ones showing now, with their texts.
std::vector<TfrmDlg*> MessagesOnScreen() {
    std::vector<TfrmDlg*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = dynamic_cast<TfrmDlg*>(w); d && d->isVisible() && !d->isModal()) found.push_back(d);
    return found;
}

// Calls `action` as each message window is shown, at that moment (the run goes on right after showing it).
class OnShow : public QObject {
public:
    explicit OnShow(std::function<void(TfrmDlg*)> action) : action_(std::move(action)) {
        qApp->installEventFilter(this);
    }
    ~OnShow() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show)
            if (auto* d = dynamic_cast<TfrmDlg*>(o)) action_(d);
        return false;
    }

private:
    std::function<void(TfrmDlg*)> action_;
};

// A generic schedule due at 08:00 with the given options, written to `path`; returns its bytes.
std::string WriteSchedule(const std::string& path, const std::string& name, bool confirm, bool report,
                          const std::string& files, const std::string& dest, int copies) {
    const std::string base = name.substr(0, name.size() - 4);
    const std::string body = "[Horários]\r\n08:00\r\n\r\n[Parâmetros]\r\nTipo:Genérico\r\nIntervalo:1\r\n"_w
                             "Dt. Backup:29/02/2024\r\nDestino:" +
                             dest + "\\" + base + ".ZIP\r\nCópias:"_w + std::to_string(copies) +
                             "\r\nConfirmação:"_w + (confirm ? "True" : "False") +
                             "\r\nInformar:" + (report ? "True" : "False") + "\r\n\r\n[Arquivos]\r\n" + files;
    testsupport::WriteFile(path, body);
    return body;
}

// Answers the run's questions from a script and notes everything it is told, in order.
class Roteiro : public TInterlocutorBackup {
public:
    std::vector<bool> respostas; // answers to the questions, in order; none left means "&Sim"
    std::vector<std::string> eventos;
    std::vector<Seen> seen;
    std::vector<TIconeMensagem> icones;
    int progressos = 0;
    bool cancelar = false;

    void InicioExecucao() override { eventos.push_back("inicio"); }
    void FimExecucao() override { eventos.push_back("fim"); }
    bool Confirma(const std::string& titulo, const std::string& texto) override {
        eventos.push_back("pergunta");
        seen.push_back({ToQString(titulo), ToQString(texto)});
        icones.push_back(TIconeMensagem::Informacao);
        if (respostas.empty()) return true;
        const bool r = respostas.front();
        respostas.erase(respostas.begin());
        return r;
    }
    void Mensagem(const std::string& titulo, const std::string& texto, TIconeMensagem icone) override {
        eventos.push_back("mensagem");
        seen.push_back({ToQString(titulo), ToQString(texto)});
        icones.push_back(icone);
    }
    void InicioTrabalho() override { eventos.push_back("trabalho"); }
    void InicioCompactacao(const std::string& base) override { eventos.push_back("compacta " + base); }
    void FimCompactacao() override { eventos.push_back("compactou"); }
    void Progresso(ProgressType, const std::string&, std::int64_t) override { ++progressos; }
    bool CancelamentoPedido() override { return cancelar; }
};

// The run with no window: the tables, the queue and the tick as the main window holds them.
class Execucao : public ::testing::Test {
protected:
    void SetUp() override {
        TFuncIni::ConfigAmbiente();
        clock = std::make_unique<testsupport::FixedClock>(At(2024, 3, 1, 7, 59, 59));
        testsupport::MakeDirs(pasta);
        testsupport::WriteFile("C:\\Docs\\contas.xls", "planilha");
        testsupport::WriteFile("C:\\Docs\\Sub\\nota.txt", "nota");
        testsupport::MakeDirs("C:\\Bkp");
    }
    TTabelasAgenda T() { return {&horarios, &confirma, &informa, &ultimo, &intervalo, &enfileirado}; }
    std::string File(const std::string& name) { return pasta + "\\" + name; }
    std::string Schedule(const std::string& name, bool confirm, bool report, const std::string& files,
                         const std::string& dest = "C:\\Bkp", int copies = 3) {
        return WriteSchedule(File(name), name, confirm, report, files, dest, copies);
    }
    void Load() { ASSERT_TRUE(MontaTabela(pasta, T()).empty()); }
    // One tick of the timer at that time; the run it starts, if any, is noted.
    void TickAt(int h, int m, int s, int day = 1) {
        clock->Set(At(2024, 3, day, h, m, s));
        const std::string erro =
            fTiqueAgenda(T(), relogio, Now(), fila, emExecucao, [&](const std::string& n) {
                resultados.push_back(fExecutaBackup(n, TContextoBackup{pasta, T()}, io));
            });
        EXPECT_EQ(erro, "");
    }
    testsupport::TempPrefix prefix;
    std::unique_ptr<testsupport::FixedClock> clock;
    const std::string pasta = "C:\\vxAtlas\\Usuarios\\MARIA";
    TStringList horarios, confirma, informa, ultimo, intervalo, enfileirado, fila;
    TRelogioAgenda relogio;
    bool emExecucao = false;
    Roteiro io;
    std::vector<TResultadoBackup> resultados;
    const std::vector<Seen>& seen() const { return io.seen; }
};

class Run : public ::testing::Test {
protected:
    void SetUp() override {
        Application()->ClearTerminate();
        Application()->SetTitle("VX Atlas - Backup Atomático "_w);
        OverrideCommandLine({QStringLiteral("Salvora")});
        clock = std::make_unique<testsupport::FixedClock>(At(2024, 3, 1, 7, 59, 59));
        w = std::make_unique<TfrmAutoBack>();
        testsupport::WriteFile("C:\\Docs\\contas.xls", "planilha");
        testsupport::WriteFile("C:\\Docs\\Sub\\nota.txt", "nota");
        testsupport::MakeDirs("C:\\Bkp");
    }
    void TearDown() override {
        w.reset();
        clock.reset();
        OverrideCommandLine({});
        InstanciaUnica()->Liberar();
    }
    std::string File(const std::string& name) { return PastaAgendamentos + "\\" + name; }
    std::string Schedule(const std::string& name, bool confirm, bool report, const std::string& files,
                         const std::string& dest = "C:\\Bkp", int copies = 3) {
        return WriteSchedule(File(name), name, confirm, report, files, dest, copies);
    }
    void TickAt(int h, int m, int s) {
        clock->Set(At(2024, 3, 1, h, m, s));
        w->Timer1Timer();
    }
    testsupport::TempPrefix prefix;
    std::unique_ptr<testsupport::FixedClock> clock;
    std::unique_ptr<TfrmAutoBack> w;
};

} // namespace

TEST_F(Run, DueScheduleAsksRunsAndReports) {
    const std::string before =
        Schedule("Diario.VKS", true, true, "C:\\Docs\\*.*\r\n\r\n[Não incluir]\r\n*.tmp\r\n"_w);
    testsupport::WriteFile("C:\\Docs\\lixo.tmp", "x");
    testsupport::WriteFile("C:\\Outro\\x.txt", "x");
    std::string outro = Schedule("Outro.VKS", false, false, "C:\\Outro\\x.txt\r\n");
    outro.replace(outro.find("08:00"), 5, "09:00");
    testsupport::WriteFile(File("Outro.VKS"), outro);
    w->fProgramaBack();

    TickAt(7, 59, 59);
    EXPECT_EQ(FilaBackup->Count(), 0);

    std::vector<Seen> seen;
    bool shown = false, hiddenAtReport = false, progressItemOn = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (frmZipProgress && frmZipProgress->isVisible()) shown = true;
    });
    watch.start(0);
    Answer(seen, 1, [&] {
        // While the question is up, the progress window exists: a nested tick or "Compactar agora" only
        // queues.
        w->lbArquivo->setText(QStringLiteral("Outro"));
        w->tbCompactar->click();
        w->tbCompactar->click();
        w->Timer1Timer();
    });
    OnShow report([&](TfrmDlg*) {
        hiddenAtReport = frmZipProgress && !frmZipProgress->isVisible();
        progressItemOn = w->Progresso1->isEnabled();
    });
    TickAt(8, 0, 0);
    // The report stays on screen, unanswered, after the run has ended.
    const std::vector<TfrmDlg*> messages = MessagesOnScreen();
    ASSERT_EQ(messages.size(), 1u);
    seen.push_back({messages[0]->windowTitle(), messages[0]->LbMsg->text()});
    messages[0]->B[0]->click();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].title, QString::fromUtf16(u"Confirmação"));
    EXPECT_EQ(seen[0].text, QString::fromUtf16(u"Confirma a execução do backup ?"));
    EXPECT_EQ(seen[1].text, QStringLiteral("Ok. Backup efetuado ?"));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(hiddenAtReport);
    EXPECT_TRUE(progressItemOn);
    EXPECT_FALSE(w->Progresso1->isEnabled());
    EXPECT_EQ(frmZipProgress, nullptr);
    EXPECT_EQ(FilaBackup->ToVector(), std::vector<std::string>{"Outro.VKS"}); // queued once, not started

    const QString archive = HostQPath("C:\\Bkp\\Diario.ZIP");
    EXPECT_TRUE(testsupport::UnzipTest(archive).ok);
    QStringList names = testsupport::UnzipNames(archive);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Docs/Sub/nota.txt"), QStringLiteral("Docs/contas.xls")}));
    std::string after = before;
    after.replace(after.find("Dt. Backup:29/02/2024"), 21, "Dt. Backup:01/03/2024 08:00");
    EXPECT_EQ(testsupport::ReadFile(File("Diario.VKS")), after); // only that line changed
    EXPECT_EQ(w->ListaUltimoBackup->Values("Diario.VKS"), "01/03/2024 08:00");

    TickAt(8, 0, 1); // the same minute: nothing new; Outro runs now, with neither question nor report
    EXPECT_EQ(FilaBackup->Count(), 0);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_TRUE(QFile::exists(HostQPath("C:\\Bkp\\Outro.ZIP")));
}

TEST_F(Execucao, RefusalAndMissingDestinationChangeNothing) {
    const std::string sim = Schedule("Diario.VKS", true, true, "C:\\Docs\\*.*\r\n");
    const std::string semDestino = Schedule("Longe.VKS", false, true, "C:\\Docs\\*.*\r\n", "C:\\NaoExiste");
    Load();
    io.respostas = {false}; // "&Não"
    TickAt(8, 0, 0);
    TickAt(8, 0, 1);
    ASSERT_EQ(seen().size(), 2u);
    EXPECT_EQ(seen()[0].text, QString::fromUtf16(u"Confirma a execução do backup ?"));
    EXPECT_EQ(seen()[1].title, QStringLiteral("Erro!!"));
    EXPECT_EQ(seen()[1].text,
              QString::fromUtf16(
                  u"O Backup programado não pode ser concluído, pois o destino indicado não existe!"));
    EXPECT_EQ(io.icones[1], TIconeMensagem::Erro);
    EXPECT_FALSE(QFile::exists(HostQPath("C:\\Bkp\\Diario.ZIP")));
    EXPECT_EQ(testsupport::ReadFile(File("Diario.VKS")), sim);
    EXPECT_EQ(testsupport::ReadFile(File("Longe.VKS")), semDestino);
    EXPECT_EQ(ultimo.Values("Diario.VKS"), "29/02/2024");
    // The refused run never started its work (no "Progresso", no hourglass); each run ended.
    EXPECT_EQ(io.eventos, (std::vector<std::string>{"inicio", "pergunta", "fim", "inicio", "trabalho",
                                                    "mensagem", "fim"}));
    ASSERT_EQ(resultados.size(), 2u);
    EXPECT_EQ(resultados[0].Desfecho, TDesfecho::Recusado);
    EXPECT_EQ(resultados[1].Desfecho, TDesfecho::Falhou);
    EXPECT_EQ(ToQString(resultados[1].Motivo), seen()[1].text);
    EXPECT_FALSE(emExecucao);
    EXPECT_EQ(fila.Count(), 0);
    // Both are in the history, the refusal as such, each with its archive and no size.
    const std::vector<TRegistroHistorico> h = fLeHistorico();
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0].Agendamento, "Diario");
    EXPECT_EQ(h[0].Desfecho, DesfechoRecusado);
    EXPECT_EQ(h[0].Arquivo, "C:\\Bkp\\Diario.ZIP");
    EXPECT_EQ(h[1].Agendamento, "Longe");
    EXPECT_EQ(h[1].Desfecho, DesfechoFalhou);
    EXPECT_EQ(h[1].Motivo, resultados[1].Motivo);
    EXPECT_EQ(h[1].Tamanho, -1);
    EXPECT_EQ(h[0].Inicio, "2024-03-01 08:00:00");
}

TEST_F(Execucao, AFailedRunKeepsEveryCopyAndStaysDue) {
    const std::string body = Schedule("Diario.VKS", false, true, "C:\\Docs\\*.nada\r\n");
    for (const char* n : {"Diario.ZIP", "Diario.01.ZIP", "Diario.02.ZIP"})
        testsupport::WriteFile(std::string("C:\\Bkp\\") + n, n);
    Load();
    TickAt(8, 0, 0);
    ASSERT_EQ(seen().size(), 1u); // the error, and no success report
    EXPECT_EQ(seen()[0].title, QStringLiteral("Erro."));
    EXPECT_TRUE(seen()[0].text.contains(QStringLiteral("\"Diario\""))) << seen()[0].text.toStdString();
    EXPECT_TRUE(seen()[0].text.contains(QStringLiteral("Nenhum arquivo"))) << seen()[0].text.toStdString();
    for (const char* n : {"Diario.ZIP", "Diario.01.ZIP", "Diario.02.ZIP"})
        EXPECT_EQ(testsupport::ReadFile(std::string("C:\\Bkp\\") + n), n);
    EXPECT_EQ(testsupport::ReadFile(File("Diario.VKS")), body);
    EXPECT_EQ(ultimo.Values("Diario.VKS"), "29/02/2024");
    ASSERT_EQ(resultados.size(), 1u);
    EXPECT_EQ(resultados[0].Desfecho, TDesfecho::Falhou);
    EXPECT_EQ(ToQString(resultados[0].Motivo), seen()[0].text);
}

TEST_F(Execucao, ASuccessfulRunRotatesAndReportsFilesLeftOut) {
    Schedule("Diario.VKS", false, false, "C:\\Docs\\contas.xls\r\nC:\\Docs\\sumiu.txt\r\n");
    for (const char* n : {"Diario.ZIP", "Diario.01.ZIP", "Diario.02.ZIP"})
        testsupport::WriteFile(std::string("C:\\Bkp\\") + n, n);
    testsupport::WriteFile("C:\\Bkp\\Diario.ZIP.parcial", "resto");
    Load();
    TickAt(8, 0, 0);
    ASSERT_EQ(seen().size(), 1u); // the warning comes though the schedule asks for no report
    EXPECT_EQ(seen()[0].title, QStringLiteral("Aviso."));
    EXPECT_EQ(io.icones[0], TIconeMensagem::Aviso);
    EXPECT_TRUE(seen()[0].text.contains(QStringLiteral("C:\\Docs\\sumiu.txt")))
        << seen()[0].text.toStdString();
    EXPECT_EQ(testsupport::ReadFile("C:\\Bkp\\Diario.01.ZIP"), "Diario.ZIP");
    EXPECT_EQ(testsupport::ReadFile("C:\\Bkp\\Diario.02.ZIP"), "Diario.01.ZIP");
    EXPECT_TRUE(testsupport::UnzipTest(HostQPath("C:\\Bkp\\Diario.ZIP")).ok);
    EXPECT_TRUE(Parciais().isEmpty()) << Parciais().join(u' ').toStdString();
    EXPECT_EQ(ultimo.Values("Diario.VKS"), "01/03/2024 08:00");
    ASSERT_EQ(resultados.size(), 1u);
    EXPECT_EQ(resultados[0].Desfecho, TDesfecho::Feito);
    ASSERT_EQ(resultados[0].LeftOut.size(), 1u);
    EXPECT_EQ(resultados[0].LeftOut[0].FileName, "C:\\Docs\\sumiu.txt");
    EXPECT_GT(io.progressos, 0);
    EXPECT_EQ(io.eventos, (std::vector<std::string>{"inicio", "trabalho", "compacta Diario", "compactou",
                                                    "mensagem", "fim"}));
}

// A cancel asked for during the compression stops it: the older archive stays and nothing is recorded.
TEST_F(Execucao, CancelAskedDuringTheCompression) {
    testsupport::WriteFile("C:\\Grande\\dados.bin", std::string(4 << 20, 'x'));
    const std::string body = Schedule("Diario.VKS", false, true, "C:\\Grande\\dados.bin\r\n", "C:\\Bkp", 2);
    testsupport::WriteFile("C:\\Bkp\\Diario.ZIP", "anterior");
    Load();
    struct Cancela : Roteiro {
        void Progresso(ProgressType t, const std::string& a, std::int64_t n) override {
            Roteiro::Progresso(t, a, n);
            cancelar = progressos >= 3;
        }
    } cancela;
    clock->Set(At(2024, 3, 1, 8, 0, 0));
    const TResultadoBackup r = fExecutaBackup("Diario.VKS", TContextoBackup{pasta, T()}, cancela);
    EXPECT_EQ(r.Desfecho, TDesfecho::Cancelado);
    EXPECT_TRUE(cancela.seen.empty());
    EXPECT_EQ(testsupport::ReadFile("C:\\Bkp\\Diario.ZIP"), "anterior");
    EXPECT_FALSE(QFile::exists(HostQPath("C:\\Bkp\\Diario.01.ZIP")));
    EXPECT_TRUE(Parciais().isEmpty()) << Parciais().join(u' ').toStdString();
    EXPECT_EQ(testsupport::ReadFile(File("Diario.VKS")), body);
    EXPECT_EQ(cancela.eventos.back(), "fim");
}

// The compression runs on a worker thread while the window stays live: a tick or "Compactar agora" in the
// middle of it only queues, and the cancel asked for from the window stops it; while the question is up the
// compression waits, and "&Não" lets it go on to a complete archive.
class CancelFromTheWindow : public Run {
protected:
    // Runs a due schedule of one big file and clicks the window's cancel button once it shows; the question
    // is answered with `answer`.
    void RunAndCancel(int answer) {
        std::string big(24 << 20, '\0');
        QRandomGenerator g(7);
        for (char& c : big)
            c = char(g.bounded(256));
        testsupport::WriteFile("C:\\Grande\\dados.bin", big);
        const std::string body =
            Schedule("Diario.VKS", false, false, "C:\\Grande\\dados.bin\r\n", "C:\\Bkp", 1);
        Schedule("Outro.VKS", false, false, "C:\\Docs\\*.*\r\n");
        testsupport::WriteFile("C:\\Bkp\\Diario.ZIP", "anterior");
        w->fProgramaBack();
        std::vector<Seen> seen;
        bool asked = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (asked || !frmZipProgress || !frmZipProgress->isVisible()) return;
            asked = true;
            w->lbArquivo->setText(QStringLiteral("Outro"));
            w->tbCompactar->click();
            w->Timer1Timer();
            Answer(seen, answer); // "Interromper o backup em andamento ?"
            frmZipProgress->bbCancelar->click();
        });
        watch.start(0);
        TickAt(8, 0, 0);
        watch.stop();
        ASSERT_EQ(seen.size(), 1u); // the question only: no error, no report
        EXPECT_EQ(seen[0].text, QStringLiteral("Interromper o backup em andamento ?"));
        EXPECT_TRUE(Parciais().isEmpty()) << Parciais().join(u' ').toStdString();
        EXPECT_EQ(FilaBackup->ToVector(), std::vector<std::string>{"Outro.VKS"}); // queued, not started
        EXPECT_EQ(frmZipProgress, nullptr);
        if (answer == 1) {
            EXPECT_EQ(testsupport::ReadFile("C:\\Bkp\\Diario.ZIP"), "anterior");
            EXPECT_EQ(testsupport::ReadFile(File("Diario.VKS")), body);
        } else {
            const QString archive = HostQPath("C:\\Bkp\\Diario.ZIP");
            EXPECT_TRUE(testsupport::UnzipTest(archive).ok);
            EXPECT_EQ(testsupport::UnzipNames(archive), QStringList{QStringLiteral("Grande/dados.bin")});
            EXPECT_NE(testsupport::ReadFile(File("Diario.VKS")), body); // the date was recorded
        }
        TickAt(8, 0, 1); // the queued run goes now
        EXPECT_EQ(FilaBackup->Count(), 0);
        EXPECT_TRUE(QFile::exists(HostQPath("C:\\Bkp\\Outro.ZIP")));
    }
};

TEST_F(CancelFromTheWindow, YesStopsTheRunAndKeepsTheOldArchive) {
    RunAndCancel(1);
}

TEST_F(CancelFromTheWindow, NoLetsTheRunGoOn) {
    RunAndCancel(2);
}

// The work runs on another thread; the calling thread keeps serving its events (the timer's calls come while
// the work waits for them), and what the work throws reaches the caller.
TEST(SegundoPlano, RunsTheWorkElsewhereAndKeepsTheLoopGoing) {
    using namespace std::chrono_literals;
    const std::thread::id chamador = std::this_thread::get_id();
    std::atomic<int> chamadas = 0;
    std::atomic<bool> outraThread = false;
    std::vector<std::thread::id> ondeChamou;
    fExecutaEmSegundoPlano(
        [&] {
            outraThread = std::this_thread::get_id() != chamador;
            while (chamadas < 3)
                std::this_thread::yield();
        },
        [&] {
            ondeChamou.push_back(std::this_thread::get_id());
            ++chamadas;
        },
        1ms);
    EXPECT_TRUE(outraThread);
    ASSERT_GE(ondeChamou.size(), 4u); // three while the work waited, and the last at its end
    for (const std::thread::id& id : ondeChamou)
        EXPECT_EQ(id, chamador);
    EXPECT_THROW(fExecutaEmSegundoPlano([] { throw Exception("falhou"); }, {}, 1ms), Exception);
}

TEST_F(Run, CompressNowAndBadSchedules) {
    std::vector<Seen> seen;
    Answer(seen, 1);
    w->tbCompactar->click();
    w->lbArquivo->setText(QStringLiteral("NuncaSalvo"));
    Answer(seen, 1);
    w->tbCompactar->click();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(
        seen[0].text.startsWith(QString::fromUtf16(u"Não ha arquivo de configuração de backup carregado.")));
    EXPECT_TRUE(seen[1].text.startsWith(QString::fromUtf16(u"O Arquivo de configuração de backup indicado")));
    EXPECT_EQ(FilaBackup->Count(), 0);

    testsupport::WriteFile(File("Quebrado.VKS"), "[Horários]\r\n08:00\r\n"_w);
    Schedule("Bom.VKS", false, false, "C:\\Docs\\*.*\r\n");
    Answer(seen, 1);
    w->Recarregar1->trigger();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[2].text.contains(QStringLiteral("Quebrado.VKS"))) << seen[2].text.toStdString();
    EXPECT_EQ(ListaHorarios->ToVector(), std::vector<std::string>{"08:00=Bom.VKS"});
}

// The bar's values for a known run of events: one step per 32 KiB read, a file under 32 KiB full at once, a
// file of 32-64 KiB one step long, the bar never past its end, and reset at the end of the batch.
TEST(BarraProgresso, ValuesForAKnownRunOfEvents) {
    struct Caso {
        ProgressType tipo;
        std::int64_t tamanho;
        int repeticoes;
        int minimo, maximo, valor;
    };
    const Caso casos[] = {
        {ProgressType::ProgressUpdate, 0, 1, 0, 100, 0}, // before any file, as a fresh bar takes a step
        {ProgressType::NewFile, 10 << 20, 1, 1, 320, 1},
        {ProgressType::ProgressUpdate, 10 << 20, 5, 1, 320, 6},
        {ProgressType::ProgressUpdate, 10 << 20, 400, 1, 320, 320},
        {ProgressType::NewFile, 100, 1, 1, 1, 1},
        {ProgressType::ProgressUpdate, 100, 3, 1, 1, 1},
        {ProgressType::NewFile, 65535, 1, 1, 1, 1},
        {ProgressType::NewFile, 0, 1, 1, 1, 1},
        {ProgressType::NewFile, 3 * 32768, 1, 1, 3, 1},
        {ProgressType::ProgressUpdate, 3 * 32768, 1, 1, 3, 2},
        {ProgressType::NewFile, std::int64_t(1) << 50, 1, 1, INT32_MAX, 1},
        {ProgressType::EndOfBatch, 0, 1, 1, 10, 1},
    };
    TEstadoBarra barra;
    TfrmZipProgress janela;
    TProgressoCompartilhado compartilhado;
    std::uint64_t versao = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << int(c.tipo) << " " << c.tamanho);
        for (int i = 0; i < c.repeticoes; ++i) {
            AplicaProgresso(barra, c.tipo, "C:\\a.bin", c.tamanho);
            janela.ZM1Progress(c.tipo, "C:\\a.bin", c.tamanho);
            compartilhado.Aplica(c.tipo, "C:\\a.bin", c.tamanho);
        }
        EXPECT_EQ(barra.Minimo, c.minimo);
        EXPECT_EQ(barra.Maximo, c.maximo);
        EXPECT_EQ(barra.Valor, c.valor);
        // The window shows the same, whether fed event by event or from the shared state on its timer.
        EXPECT_EQ(janela.ProgressBar1->minimum(), c.minimo);
        EXPECT_EQ(janela.ProgressBar1->maximum(), c.maximo);
        EXPECT_EQ(janela.ProgressBar1->value(), c.valor);
        TEstadoBarra lido;
        ASSERT_TRUE(compartilhado.Le(lido, versao));
        EXPECT_EQ(lido, barra);
        EXPECT_FALSE(compartilhado.Le(lido, versao)); // nothing new since
    }
    TfrmZipProgress outra;
    outra.MostraEstado(barra);
    EXPECT_EQ(outra.ProgressBar1->maximum(), 10);
    EXPECT_EQ(outra.ProgressBar1->value(), 1);
    EXPECT_EQ(outra.FileBeingZipped->text(), QStringLiteral("C:\\a.bin"));
}

TEST_F(Run, ProgressBarArithmetic) {
    TfrmZipProgress p;
    auto bar = [&] { return std::make_pair(p.ProgressBar1->maximum(), p.ProgressBar1->value()); };
    p.ZM1Progress(ProgressType::NewFile, "C:\\a.bin", 10 << 20);
    EXPECT_EQ(bar(), std::make_pair(320, 1));
    for (int i = 0; i < 400; ++i)
        p.ZM1Progress(ProgressType::ProgressUpdate, "C:\\a.bin", 10 << 20);
    EXPECT_EQ(bar(), std::make_pair(320, 320));
    p.ZM1Progress(ProgressType::NewFile, "C:\\b.txt", 100);
    EXPECT_EQ(p.ProgressBar1->maximum(), 1);
    p.ZM1Progress(ProgressType::NewFile, "C:\\c.txt", 65535);
    EXPECT_EQ(p.ProgressBar1->maximum(), 1);
    EXPECT_EQ(p.FileBeingZipped->text(), QStringLiteral("C:\\c.txt"));
    p.ZM1Progress(ProgressType::EndOfBatch, "", 0);
    EXPECT_EQ(bar(), std::make_pair(10, 1));
    p.show();
    p.bbMinimizar->click(); // only hides; the run goes on
    EXPECT_FALSE(p.isVisible());
    EXPECT_EQ(p.Tag, 0);
}

// A daily 08:00 schedule whose runs take 90 seconds runs every day: the run records the minute it was queued
// for, not the moment it ended.
TEST_F(Execucao, ADailyScheduleWhoseRunsOverrunItsMinuteRunsEveryDay) {
    Schedule("Diario.VKS", false, false, "C:\\Docs\\*.*\r\n", "C:\\Bkp", 1);
    Load();
    struct Demorado : Roteiro {
        testsupport::FixedClock* clock = nullptr;
        void InicioCompactacao(const std::string& base) override {
            Roteiro::InicioCompactacao(base);
            clock->Advance(90);
        }
    } demorado;
    demorado.clock = clock.get();
    for (int day = 2; day <= 6; ++day) {
        clock->Set(At(2024, 3, day, 7, 59, 59));
        relogio.MinutosDoTique(Now());
        clock->Set(At(2024, 3, day, 8, 0, 0));
        fTiqueAgenda(T(), relogio, Now(), fila, emExecucao, [&](const std::string& n) {
            resultados.push_back(fExecutaBackup(n, TContextoBackup{pasta, T()}, demorado));
        });
        ASSERT_EQ(resultados.size(), std::size_t(day - 1)) << "dia " << day;
        EXPECT_EQ(resultados.back().Desfecho, TDesfecho::Feito);
        char esperado[20];
        std::snprintf(esperado, sizeof esperado, "%02d/03/2024 08:00", day);
        EXPECT_EQ(ultimo.Values("Diario.VKS"), esperado);
        EXPECT_NE(testsupport::ReadFile(File("Diario.VKS")).find(std::string("Dt. Backup:") + esperado),
                  std::string::npos);
    }
}

// An error that nobody answers does not hold the queue: the run's outcome is recorded, the message stays on
// screen, and the next schedule due at the same time runs.
TEST_F(Run, AnUnansweredMessageDoesNotHoldTheQueue) {
    Schedule("Alfa.VKS", false, false, "C:\\Docs\\*.*\r\n", "C:\\NaoExiste");
    Schedule("Beta.VKS", false, false, "C:\\Docs\\*.*\r\n");
    w->fProgramaBack();
    // Were the error modal, the tick would sit in it: a watchdog then answers it so that the test ends, and
    // notes that it had to.
    bool heldInModal = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (auto* d = dynamic_cast<TfrmDlg*>(QApplication::activeModalWidget())) {
            heldInModal = true;
            d->B[0]->click();
        }
    });
    watchdog.start(3000);
    TickAt(7, 59, 59);
    TickAt(8, 0, 0);
    TickAt(8, 0, 1);
    watchdog.stop();
    EXPECT_FALSE(heldInModal);
    EXPECT_TRUE(QFile::exists(HostQPath("C:\\Bkp\\Beta.ZIP")));
    EXPECT_EQ(FilaBackup->Count(), 0);
    const std::vector<TfrmDlg*> messages = MessagesOnScreen();
    ASSERT_EQ(messages.size(), 1u); // still waiting for its click
    EXPECT_EQ(messages[0]->windowTitle(), QStringLiteral("Erro!!"));
    messages[0]->B[0]->click();
    EXPECT_TRUE(testsupport::WaitFor([] { return MessagesOnScreen().empty(); }));
}

// Killed at every rename of the rotation, and once the new archive has its name: at that instant each copy
// is still under some name, and the next run finishes the interrupted one and makes its own, pushing no good
// copy out.
TEST_F(Execucao, AKillAtEveryRenameLosesNoCopy) {
    Schedule("Diario.VKS", false, false, "C:\\Docs\\*.*\r\n", "C:\\Bkp", 4);
    Load();
    const QString bkp = HostQPath("C:\\Bkp");
    const std::vector<std::string> antigos = {"atual", "um", "dois", "tres"};
    auto conteudos = [&] {
        std::multiset<std::string> c;
        for (const QString& n : QDir(bkp).entryList(QDir::Files))
            c.insert(testsupport::ReadFile("C:\\Bkp\\" + n.toStdString()));
        return c;
    };
    int passo = 0;
    for (;; ++passo) {
        QDir(bkp).removeRecursively();
        testsupport::MakeDirs("C:\\Bkp");
        testsupport::WriteFile("C:\\Bkp\\Diario.ZIP", "atual");
        testsupport::WriteFile("C:\\Bkp\\Diario.01.ZIP", "um");
        testsupport::WriteFile("C:\\Bkp\\Diario.02.ZIP", "dois");
        testsupport::WriteFile("C:\\Bkp\\Diario.03.ZIP", "tres");
        std::fflush(nullptr);
        const pid_t filho = fork();
        if (filho == 0) {
            GanchoPassoRodizio = [passo](int p) {
                if (p == passo) raise(SIGKILL);
            };
            Roteiro calado;
            fExecutaBackup("Diario.VKS", TContextoBackup{pasta, T()}, calado);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(filho, &status, 0), filho);
        if (WIFEXITED(status)) break; // past the last step: the run ended by itself
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << passo;
        const std::multiset<std::string> agora = conteudos();
        for (const std::string& c : antigos)
            EXPECT_EQ(agora.count(c), 1u) << "passo " << passo << ": \"" << c << "\" sem nome";

        if (passo % 2) fRecuperaAgendamentos(pasta);                   // the next start, before that next run
        fExecutaBackup("Diario.VKS", TContextoBackup{pasta, T()}, io); // the next run
        EXPECT_TRUE(testsupport::UnzipTest(HostQPath("C:\\Bkp\\Diario.ZIP")).ok) << passo;
        EXPECT_TRUE(testsupport::UnzipTest(HostQPath("C:\\Bkp\\Diario.01.ZIP")).ok)
            << passo; // the killed run's
        EXPECT_EQ(testsupport::ReadFile("C:\\Bkp\\Diario.02.ZIP"), "atual") << passo;
        EXPECT_EQ(testsupport::ReadFile("C:\\Bkp\\Diario.03.ZIP"), "um") << passo;
        EXPECT_EQ(QDir(bkp).entryList(QDir::Files).size(), 4)
            << passo << " " << QDir(bkp).entryList(QDir::Files).join(u' ').toStdString();
    }
    // The program's start alone puts the killed run's archive in place.
    {
        QDir(bkp).removeRecursively();
        testsupport::WriteFile("C:\\Bkp\\Diario.ZIP", "atual");
        testsupport::WriteFile("C:\\Bkp\\Diario.01.ZIP", "um");
        const pid_t filho = fork();
        if (filho == 0) {
            GanchoPassoRodizio = [](int p) {
                if (p == 2) raise(SIGKILL); // after the current archive became 01, before the new one's name
            };
            Roteiro calado;
            fExecutaBackup("Diario.VKS", TContextoBackup{pasta, T()}, calado);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(filho, &status, 0), filho);
        EXPECT_FALSE(QFile::exists(HostQPath("C:\\Bkp\\Diario.ZIP")));
        fRecuperaAgendamentos(pasta);
        EXPECT_TRUE(testsupport::UnzipTest(HostQPath("C:\\Bkp\\Diario.ZIP")).ok);
        EXPECT_EQ(testsupport::ReadFile("C:\\Bkp\\Diario.01.ZIP"), "atual");
        EXPECT_EQ(testsupport::ReadFile("C:\\Bkp\\Diario.02.ZIP"), "um");
        EXPECT_EQ(QDir(bkp).entryList(QDir::Files).size(), 3);
    }
    // Five renames (the oldest copy aside, two copies up, the current archive to 01, the new one to its name)
    // and the clean-up after them.
    EXPECT_EQ(passo, 6);
}

// A run holds a lock on its archive: while another process holds it the schedule is not run; a temporary
// file of a run that has ended is removed, and a complete one whose final name is missing is put in place.
TEST_F(Execucao, ARunHoldsItsArchiveAndCleansOnlyWhatEndedRunsLeft) {
    Schedule("Diario.VKS", false, false, "C:\\Docs\\*.*\r\n", "C:\\Bkp", 2);
    Load();
    testsupport::WriteFile("C:\\Bkp\\Diario.ZIP.4242-1.parcial", "cortado");
    QLockFile outro(HostQPath("C:\\Bkp\\Diario.ZIP.trava"));
    ASSERT_TRUE(outro.tryLock(0));
    TResultadoBackup r = fExecutaBackup("Diario.VKS", TContextoBackup{pasta, T()}, io);
    EXPECT_EQ(r.Desfecho, TDesfecho::EmUso);
    EXPECT_NE(r.Motivo.find("outro processo"), std::string::npos) << r.Motivo;
    ASSERT_TRUE(fUltimoHistorico("DIARIO.vks"));
    EXPECT_EQ(fUltimoHistorico("DIARIO.vks")->Desfecho, DesfechoOcupado);
    EXPECT_EQ(testsupport::ReadFile("C:\\Bkp\\Diario.ZIP.4242-1.parcial"), "cortado"); // its writer may live
    EXPECT_FALSE(QFile::exists(HostQPath("C:\\Bkp\\Diario.ZIP")));
    outro.unlock();

    r = fExecutaBackup("Diario.VKS", TContextoBackup{pasta, T()}, io);
    EXPECT_EQ(r.Desfecho, TDesfecho::Feito);
    EXPECT_EQ(QDir(HostQPath("C:\\Bkp")).entryList(QDir::Files), QStringList{QStringLiteral("Diario.ZIP")});
    const std::optional<TRegistroHistorico> feito = fUltimoHistorico();
    ASSERT_TRUE(feito);
    EXPECT_EQ(feito->Desfecho, DesfechoSucesso);
    EXPECT_EQ(feito->Arquivos, 2);
    EXPECT_EQ(feito->Tamanho, QFileInfo(HostQPath("C:\\Bkp\\Diario.ZIP")).size());

    // A complete archive left under a temporary name with no final name (killed before its last rename).
    ASSERT_TRUE(
        QFile::rename(HostQPath("C:\\Bkp\\Diario.ZIP"), HostQPath("C:\\Bkp\\Diario.ZIP.4242-2.parcial")));
    fRecuperaRodizio(LeAgendamento(File("Diario.VKS")));
    EXPECT_TRUE(testsupport::UnzipTest(HostQPath("C:\\Bkp\\Diario.ZIP")).ok);
    EXPECT_FALSE(QFile::exists(HostQPath("C:\\Bkp\\Diario.ZIP.4242-2.parcial")));
}

// The rotation lists the folder once: a count of two thousand million costs what the copies that exist cost.
TEST_F(Execucao, AHugeCountRotatesOnlyTheCopiesThatExist) {
    Schedule("Diario.VKS", false, false, "C:\\Docs\\*.*\r\n", "C:\\Bkp", 2147483647);
    Load();
    testsupport::WriteFile("C:\\Bkp\\Diario.ZIP", "atual");
    testsupport::WriteFile("C:\\Bkp\\Diario.01.ZIP", "um");
    // Probing every number took hours here: the suite's time-out ends such a run.
    EXPECT_EQ(fExecutaBackup("Diario.VKS", TContextoBackup{pasta, T()}, io).Desfecho, TDesfecho::Feito);
    EXPECT_EQ(testsupport::ReadFile("C:\\Bkp\\Diario.01.ZIP"), "atual");
    EXPECT_EQ(testsupport::ReadFile("C:\\Bkp\\Diario.02.ZIP"), "um");
}

namespace {

// Notes the files the progress events name as they begin.
struct Anotador : Roteiro {
    std::vector<std::string> arquivos;
    void Progresso(ProgressType t, const std::string& a, std::int64_t n) override {
        Roteiro::Progresso(t, a, n);
        if (t == ProgressType::NewFile) arquivos.push_back(a);
    }
};

// Clears the test's hook however the test ends.
struct SemGancho {
    ~SemGancho() { GanchoAntesDaVerificacao = nullptr; }
};

} // namespace

// An archive damaged on the disk between its flush and its check fails the run: every older copy stays as it
// was, the new archive is gone, and the message names the archive, the entry and the fault.
TEST_F(Execucao, AnArchiveDamagedOnTheDiskFailsTheRunAndKeepsEveryCopy) {
    const std::string body = Schedule("Diario.VKS", false, true, "C:\\Docs\\*.*\r\n", "C:\\Bkp", 3);
    const QStringList copias = {QStringLiteral("Diario.01.ZIP"), QStringLiteral("Diario.02.ZIP"),
                                QStringLiteral("Diario.ZIP")};
    for (const QString& n : copias)
        testsupport::WriteFile("C:\\Bkp\\" + n.toStdString(), "cópia "_w + n.toStdString());
    Load();
    SemGancho sem;
    const QString danificado = HostQPath("C:\\danificado.zip");
    GanchoAntesDaVerificacao = [&](const std::string& temporario) {
        QFile f(HostQPath(temporario));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray bytes = f.readAll();
        const qsizetype nome = bytes.indexOf("Docs/contas.xls"); // in its local header
        ASSERT_GE(nome, 30);
        const qsizetype dados =
            nome + 15 + (std::uint8_t(bytes[nome - 2]) | std::uint8_t(bytes[nome - 1]) << 8);
        ASSERT_TRUE(f.seek(dados));
        ASSERT_EQ(f.write(QByteArray(1, char(bytes[dados] ^ 0x5A))), 1);
        f.close();
        ASSERT_TRUE(QFile::copy(HostQPath(temporario), danificado));
    };
    Anotador io;
    clock->Set(At(2024, 3, 1, 8, 0, 0));
    const TResultadoBackup r = fExecutaBackup("Diario.VKS", TContextoBackup{pasta, T()}, io);
    EXPECT_EQ(r.Desfecho, TDesfecho::Falhou);
    EXPECT_FALSE(testsupport::UnzipTest(danificado).ok); // the damage is real to another reader too
    ASSERT_EQ(io.seen.size(), 1u);
    EXPECT_EQ(io.seen[0].title, QStringLiteral("Erro."));
    EXPECT_EQ(io.seen[0].text, ToQString(r.Motivo));
    for (const char* parte : {"O backup \"Diario\" não foi feito", "\"C:\\Bkp\\Diario.ZIP\"",
                              "Entrada \"Docs/contas.xls\": ", "as cópias anteriores foram mantidas"})
        EXPECT_NE(r.Motivo.find(Utf8ToCp1252(parte)), std::string::npos) << parte << "\n" << r.Motivo;
    EXPECT_EQ(QDir(HostQPath("C:\\Bkp")).entryList(QDir::Files), copias);
    for (const QString& n : copias)
        EXPECT_EQ(testsupport::ReadFile("C:\\Bkp\\" + n.toStdString()), "cópia "_w + n.toStdString());
    EXPECT_EQ(testsupport::ReadFile(File("Diario.VKS")), body);
    EXPECT_EQ(ultimo.Values("Diario.VKS"), "29/02/2024");
    // The check showed in the progress window as it began.
    EXPECT_NE(std::find(io.arquivos.begin(), io.arquivos.end(), "Verificando o arquivo C:\\Bkp\\Diario.ZIP"),
              io.arquivos.end());

    // Undamaged, the next run rotates as always.
    GanchoAntesDaVerificacao = nullptr;
    EXPECT_EQ(fExecutaBackup("Diario.VKS", TContextoBackup{pasta, T()}, io).Desfecho, TDesfecho::Feito);
    EXPECT_TRUE(testsupport::UnzipTest(HostQPath("C:\\Bkp\\Diario.ZIP")).ok);
    EXPECT_EQ(testsupport::ReadFile("C:\\Bkp\\Diario.01.ZIP"), "cópia Diario.ZIP"_w);
    EXPECT_EQ(testsupport::ReadFile("C:\\Bkp\\Diario.02.ZIP"), "cópia Diario.01.ZIP"_w);
}

// The user's cancel stops a long check, and the run ends as cancelled with the copies as they were.
TEST_F(Execucao, ACancelDuringTheCheckKeepsEveryCopy) {
    std::string big(10 << 20, '\0');
    QRandomGenerator g(5);
    for (char& c : big)
        c = char(g.bounded(256));
    testsupport::WriteFile("C:\\Grande\\dados.bin", big);
    const std::string body = Schedule("Diario.VKS", false, true, "C:\\Grande\\dados.bin\r\n", "C:\\Bkp", 2);
    testsupport::WriteFile("C:\\Bkp\\Diario.ZIP", "anterior");
    testsupport::WriteFile("C:\\Bkp\\Diario.01.ZIP", "um");
    Load();
    struct Cancela : Roteiro {
        bool verificando = false;
        int passos = 0; // of the check, before the cancel took
        void Progresso(ProgressType t, const std::string& a, std::int64_t n) override {
            Roteiro::Progresso(t, a, n);
            if (t == ProgressType::NewFile) verificando = a.rfind("Verificando", 0) == 0;
            if (verificando && t == ProgressType::ProgressUpdate) ++passos, cancelar = true;
        }
    } cancela;
    clock->Set(At(2024, 3, 1, 8, 0, 0));
    const TResultadoBackup r = fExecutaBackup("Diario.VKS", TContextoBackup{pasta, T()}, cancela);
    EXPECT_EQ(r.Desfecho, TDesfecho::Cancelado);
    EXPECT_EQ(cancela.passos, 1);
    EXPECT_TRUE(cancela.seen.empty());
    EXPECT_EQ(testsupport::ReadFile("C:\\Bkp\\Diario.ZIP"), "anterior");
    EXPECT_EQ(testsupport::ReadFile("C:\\Bkp\\Diario.01.ZIP"), "um");
    EXPECT_EQ(QDir(HostQPath("C:\\Bkp")).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(testsupport::ReadFile(File("Diario.VKS")), body);
}
