// The schedule editor used as a user uses it, under a real X server with real mouse clicks and key presses
// (xdotool): a generic schedule is created, given its files and destination through the program's own
// dialogs, saved, reopened, changed, saved again and deleted, each saved file compared byte for byte; then
// the saved schedule, made due by moving the clock, writes an archive that independent readers accept.
#include "Dialogs.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "platform/vcl/Forms.h"
#include "schedule/pAbreBack.h"
#include "schedule/pArquivo.h"
#include "schedule/pExclusao.h"
#include "schedule/pNavegador.h"
#include "schedule/pSelecao.h"
#include "shell/Ambiente.h"
#include "shell/InstanciaUnica.h"
#include "shell/piAutoBack.h"
#include "TestSupport.h"
#include "ZipReaders.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

using namespace plat;

namespace {

constexpr int kEspera = 10000;

bool Xdotool(const QStringList& args) {
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

// Under load a window may still be mapped or moved when it first reports itself visible: a click is only
// sent once the widget sits on an exposed window and has kept its place on the screen for a moment.
bool Assentado(QWidget* w) {
    QRect antes;
    QElapsedTimer parado;
    parado.start();
    return testsupport::WaitFor(
        [&] {
            QWindow* janela = w->window()->windowHandle();
            if (!w->isVisible() || !janela || !janela->isExposed()) {
                parado.restart();
                return false;
            }
            const QRect agora(w->mapToGlobal(QPoint(0, 0)), w->size());
            if (agora != antes) {
                antes = agora;
                parado.restart();
            }
            return parado.elapsed() >= 250;
        },
        kEspera);
}

// A real click (or double-click) of the first button at a point of the widget, its centre by default.
bool Clica(QWidget* w, std::optional<QPoint> local = {}, int vezes = 1) {
    if (!Assentado(w)) {
        ADD_FAILURE() << "não apareceu: " << w->objectName().toStdString();
        return false;
    }
    const QPoint p = w->mapToGlobal(local.value_or(w->rect().center()));
    const bool ok = Xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(p.x()),
                             QString::number(p.y())}) &&
                    Xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(vezes),
                             QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    EXPECT_TRUE(ok) << "xdotool falhou em " << w->objectName().toStdString();
    return ok;
}

// Clicks into the field, waits for it to take the keyboard, replaces what it holds with the text typed key by
// key, and waits for the text to arrive.
bool Digita(QWidget* campo, const QString& texto, const std::function<bool()>& chegou) {
    if (!Clica(campo)) return false;
    if (!testsupport::WaitFor([&] { return campo->hasFocus() && campo->window()->isActiveWindow(); },
                              kEspera)) {
        ADD_FAILURE() << "sem foco: " << campo->objectName().toStdString();
        return false;
    }
    EXPECT_TRUE(Xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")}));
    EXPECT_TRUE(Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), texto}));
    const bool ok = testsupport::WaitFor(chegou, kEspera);
    EXPECT_TRUE(ok) << "o texto não chegou a " << campo->objectName().toStdString();
    return ok;
}

bool Tecla(const QString& tecla) {
    return Xdotool({QStringLiteral("key"), tecla});
}

// Runs the action on the next modal window, which must be a T; `feito` tells that the action ran.
template <class T> std::shared_ptr<bool> NoDialogo(std::function<void(T*)> acao, QWidget* exceto = nullptr) {
    auto feito = std::make_shared<bool>(false);
    testsupport::WhenModal(
        [acao, feito](QWidget* w) {
            *feito = true;
            if constexpr (std::is_same_v<T, QWidget>) {
                acao(w);
                return;
            }
            auto* d = dynamic_cast<T*>(w);
            if (!d) {
                ADD_FAILURE() << "janela inesperada: " << w->metaObject()->className();
                w->close();
                return;
            }
            acao(d);
        },
        kEspera, exceto);
    return feito;
}

// The action ran and every modal window it went through has closed again.
bool Encerrado(const std::shared_ptr<bool>& feito) {
    return testsupport::WaitFor([&] { return *feito && QApplication::activeModalWidget() == nullptr; },
                                kEspera);
}

// The centre of an item once its view has laid it out where it can be seen and stopped moving it.
QPoint CentroDoItem(QAbstractItemView* v, int linha) {
    QRect antes;
    QElapsedTimer parado;
    parado.start();
    const bool ok = testsupport::WaitFor(
        [&] {
            const QRect r = v->visualRect(v->model()->index(linha, 0));
            if (!r.isValid() || !v->viewport()->rect().contains(r.center()) || r != antes) {
                antes = r;
                parado.restart();
            }
            return r.isValid() && parado.elapsed() >= 250;
        },
        kEspera);
    EXPECT_TRUE(ok) << "a linha " << linha << " de " << v->objectName().toStdString() << " não se assentou";
    return antes.center();
}

// xdotool types a character missing from the keyboard by remapping a key for that one press, and the
// program may read the map back only after it was restored, losing the character. A key for "á", as a
// Portuguese keyboard has, is put in the map first, in place of the key rarely present on US keyboards.
bool TeclaParaAAgudo() {
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("mapa.xkb"));
    const QString tela = qEnvironmentVariable("DISPLAY");
    if (QProcess::execute(QStringLiteral("xkbcomp"), {QStringLiteral("-xkb"), tela, arquivo}) != 0)
        return false;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QString mapa = QString::fromUtf8(f.readAll());
    f.close();
    const QRegularExpression tecla(QStringLiteral("key <LSGT> \\{[^}]*\\};"));
    if (!mapa.contains(tecla)) return false;
    mapa.replace(tecla, QStringLiteral("key <LSGT> { [ aacute, Aacute ] };"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    f.write(mapa.toUtf8());
    f.close();
    return QProcess::execute(QStringLiteral("xkbcomp"), {QStringLiteral("-w0"), arquivo, tela}) == 0;
}

} // namespace

TEST(EditorX11, AUserCreatesChangesDeletesAndRunsAGenericSchedule) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "sem servidor X: rode por tests/app/with-x11.sh";
    testsupport::TempPrefix prefix;
    Application()->ClearTerminate();
    Application()->SetTitle("VX Atlas - Backup Atomático "_w);
    OverrideCommandLine({QStringLiteral("Salvora")});
    testsupport::WriteFile("C:\\Docs\\contas.xls", "planilha");
    testsupport::WriteFile("C:\\Docs\\Sub\\nota.txt", "nota");
    testsupport::WriteFile("C:\\Docs\\lixo.tmp", "lixo");
    testsupport::MakeDirs("C:\\Bkp");
    ASSERT_TRUE(TeclaParaAAgudo()) << "o mapa do teclado não pôde receber a tecla do á";
    auto relogio = std::make_unique<testsupport::FixedClock>(testsupport::At(2024, 3, 1, 10, 0, 0));
    auto w = std::make_unique<TfrmAutoBack>();
    w->MostrarJanela();
    ASSERT_TRUE(testsupport::WaitFor([&] { return w->isVisible() && w->isActiveWindow(); }, kEspera));

    const std::string nome = "Diário Teste"_w;
    const std::string vks = PastaAgendamentos + "\\" + nome + ".VKS";
    auto esperado = [](int dias, const char* ultimo) {
        return "[Horários]\r\n08:00\r\n18:30\r\n\r\n[Parâmetros]\r\nTipo:Genérico\r\nIntervalo:"_w +
               std::to_string(dias) + "\r\nDt. Backup:" + ultimo +
               "\r\nDestino:C:\\Bkp\\Diário Teste.ZIP\r\nCópias:2\r\nConfirmação:False\r\nInformar:False\r\n"
               "\r\n[Arquivos]\r\nC:\\Docs\\*.*\r\n\r\n[Não incluir]\r\nC:\\Docs\\*.tmp\r\n"_w;
    };
    auto salva = [&] {
        QString aviso;
        auto feito = NoDialogo<QMessageBox>([&aviso](QMessageBox* box) {
            aviso = box->text();
            Clica(box->button(QMessageBox::Ok));
        });
        Clica(w->tbSalvar);
        EXPECT_TRUE(Encerrado(feito));
        EXPECT_EQ(aviso, QString::fromUtf16(u"Ok. Gravação das configurações efetuada."));
    };

    // New generic schedule: name, type and two times typed into the dialog.
    auto novo = NoDialogo<TfrmArquivo>([](TfrmArquivo* d) {
        Digita(d->edNome, QString::fromUtf16(u"Diário Teste"),
               [d] { return d->edNome->text() == QString::fromUtf16(u"Diário Teste"); });
        Clica(d->rbGenerico);
        EXPECT_TRUE(testsupport::WaitFor([d] { return d->rbGenerico->isChecked(); }, kEspera));
        const std::pair<int, const char*> horas[] = {{0, "0800"}, {1, "1830"}};
        for (const auto& [linha, digitos] : horas) {
            Clica(d->SGHorarios->viewport(), CentroDoItem(d->SGHorarios, linha));
            EXPECT_TRUE(testsupport::WaitFor([&] { return d->SGHorarios->currentRow() == linha; }, kEspera));
            EXPECT_TRUE(Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                                 QString::fromLatin1(digitos)}));
            EXPECT_TRUE(Tecla(QStringLiteral("Return")));
        }
        EXPECT_TRUE(testsupport::WaitFor(
            [d] { return d->SGHorarios->Cells(0, 0) == "08:00" && d->SGHorarios->Cells(0, 1) == "18:30"; },
            kEspera))
            << d->SGHorarios->Cells(0, 0) << " " << d->SGHorarios->Cells(0, 1);
        Clica(d->tfXPButton1);
    });
    Clica(w->ToolButton1);
    ASSERT_TRUE(Encerrado(novo));
    EXPECT_EQ(w->lbArquivo->text(), QString::fromUtf16(u"Diário Teste"));
    EXPECT_EQ(w->lbTipoBack->text(), QString::fromUtf16(u"Genérico"));
    ASSERT_TRUE(Assentado(w->bbIncluir));

    // A folder with every file, then its *.tmp files left out, through the add-files dialog.
    auto arquivos = NoDialogo<TfrmSelecao>([&w](TfrmSelecao* d) {
        auto* vista = qobject_cast<QAbstractItemView*>(d->SLV1->ViewWidget());
        ASSERT_NE(vista, nullptr);
        auto linha = [d](const QString& n) {
            for (int i = 0; i < d->SLV1->Count(); ++i)
                if (d->SLV1->Item(i).Name == n) return i;
            return -1;
        };
        // The desktop lists the drives: C: is opened with a double-click, Docs chosen with a click.
        ASSERT_TRUE(testsupport::WaitFor([&] { return linha(QStringLiteral("C:")) >= 0; }, kEspera));
        Clica(vista->viewport(), CentroDoItem(vista, linha(QStringLiteral("C:"))), 2);
        ASSERT_TRUE(testsupport::WaitFor([&] { return linha(QStringLiteral("Docs")) >= 0; }, kEspera));
        Clica(vista->viewport(), CentroDoItem(vista, linha(QStringLiteral("Docs"))));
        ASSERT_TRUE(
            testsupport::WaitFor([&] { return d->SLV1->Selected(linha(QStringLiteral("Docs"))); }, kEspera))
            << "pasta " << d->PastaAtual() << ", " << d->SLV1->SelCount() << " selecionado(s)";
        EXPECT_EQ(d->edNome->text(), QStringLiteral("*.*"));
        Clica(d->bbAdicionar);
        EXPECT_TRUE(testsupport::WaitFor([&w] { return w->LVArqs->Count() == 1; }, kEspera));
        Clica(d->rbNaoincluir);
        EXPECT_TRUE(testsupport::WaitFor([d] { return d->rbNaoincluir->isChecked(); }, kEspera));
        Digita(d->edNome, QStringLiteral("*.tmp"),
               [d] { return d->edNome->text() == QStringLiteral("*.tmp"); });
        Clica(d->bbAdicionar);
        EXPECT_TRUE(testsupport::WaitFor([&w] { return w->LVArqs->Count() == 2; }, kEspera));
        Clica(d->BitBtn1);
    });
    Clica(w->bbIncluir);
    ASSERT_TRUE(Encerrado(arquivos));
    ASSERT_EQ(w->LVArqs->Count(), 2);

    // The destination typed into the browse dialog's location field.
    auto destino = NoDialogo<TfrmNavegador>([](TfrmNavegador* d) {
        Digita(d->EdPath, QStringLiteral("C:\\Bkp"),
               [d] { return d->EdPath->text() == QStringLiteral("C:\\Bkp"); });
        Clica(d->bbConfirma);
    });
    Clica(w->tfXPButton3);
    ASSERT_TRUE(Encerrado(destino));
    EXPECT_EQ(w->edDestino->text(), QStringLiteral("C:\\Bkp"));
    Digita(w->neCopias, QStringLiteral("2"), [&] { return w->neCopias->value() == 2; });

    salva();
    EXPECT_EQ(testsupport::ReadFile(vks), esperado(1, "29/02/2024"));
    EXPECT_TRUE(QDir(HostQPath(PastaAgendamentos))
                    .entryList(QDir::Files)
                    .contains(QString::fromUtf16(u"Diário Teste.VKS")));

    // A new schedule given up clears the window; the saved one is opened from the list.
    auto desiste = NoDialogo<TfrmArquivo>([](TfrmArquivo* d) { Clica(d->tfXPButton2); });
    Clica(w->ToolButton1);
    ASSERT_TRUE(Encerrado(desiste));
    ASSERT_TRUE(w->lbArquivo->text().isEmpty());
    ASSERT_EQ(w->LVArqs->Count(), 0);
    auto abre = NoDialogo<TfrmAbreBack>([](TfrmAbreBack* d) {
        const auto achados = d->lbArqs->findItems(QString::fromUtf16(u"Diário Teste"), Qt::MatchExactly);
        ASSERT_EQ(achados.size(), 1);
        Clica(d->lbArqs->viewport(), d->lbArqs->visualItemRect(achados.front()).center());
        EXPECT_TRUE(
            testsupport::WaitFor([&] { return d->lbArqs->currentItem() == achados.front(); }, kEspera));
        Clica(d->tfXPButton1);
    });
    Clica(w->tbAbrir);
    ASSERT_TRUE(Encerrado(abre));
    EXPECT_EQ(w->lbArquivo->text(), QString::fromUtf16(u"Diário Teste"));
    EXPECT_EQ(w->edDestino->text(), QStringLiteral("C:\\Bkp"));
    EXPECT_EQ(w->LVArqs->Count(), 2);

    // A double-click on the interval changes it; the type stays as it was.
    auto muda = NoDialogo<TfrmArquivo>([](TfrmArquivo* d) {
        EXPECT_EQ(d->edNome->text(), QString::fromUtf16(u"Diário Teste"));
        EXPECT_FALSE(d->gbTipo->isEnabled());
        EXPECT_TRUE(d->rbGenerico->isChecked());
        Digita(d->seDias, QStringLiteral("7"), [d] { return d->seDias->value() == 7; });
        Clica(d->tfXPButton1);
    });
    Clica(w->lbIntervalo, std::nullopt, 2);
    ASSERT_TRUE(Encerrado(muda));
    EXPECT_EQ(w->lbIntervalo->text(), QStringLiteral("7 dias"));
    salva();
    EXPECT_EQ(testsupport::ReadFile(vks), esperado(7, "23/02/2024"));

    // Deleted after saying "Sim" to the question.
    QString pergunta;
    auto exclui = NoDialogo<TfrmExclui>([&pergunta, vks](TfrmExclui* d) {
        const auto achados = d->lbArqs->findItems(QString::fromUtf16(u"Diário Teste"), Qt::MatchExactly);
        ASSERT_EQ(achados.size(), 1);
        Clica(d->lbArqs->viewport(), d->lbArqs->visualItemRect(achados.front()).center());
        EXPECT_TRUE(
            testsupport::WaitFor([&] { return d->lbArqs->currentItem() == achados.front(); }, kEspera));
        auto sim = NoDialogo<QWidget>(
            [&pergunta](QWidget* msg) {
                if (auto* texto = msg->findChild<QLabel*>(QStringLiteral("LbMsg"))) pergunta = texto->text();
                Clica(msg->findChild<QAbstractButton*>(QStringLiteral("B1")));
            },
            d);
        Clica(d->tfXPButton1);
        EXPECT_TRUE(testsupport::WaitFor(
            [&] { return *sim && !QFile::exists(HostQPath(vks)) && QApplication::activeModalWidget() == d; },
            kEspera));
        EXPECT_EQ(d->lbArqs->count(), 0);
        Clica(d->tfXPButton2);
    });
    Clica(w->tbExcluir);
    ASSERT_TRUE(Encerrado(exclui));
    EXPECT_EQ(pergunta,
              QString::fromUtf16(u"Confirma a exclusão do arquivo de agendamento de backup selecionado."));
    EXPECT_FALSE(QFile::exists(HostQPath(vks)));

    // Saved once more, the schedule (last run a week ago) is due at its next time of today.
    salva();
    ASSERT_EQ(testsupport::ReadFile(vks), esperado(7, "23/02/2024"));
    const QString zip = HostQPath("C:\\Bkp\\"_w + nome + ".ZIP");
    relogio->Set(testsupport::At(2024, 3, 1, 18, 29, 59));
    w->Timer1Timer();
    EXPECT_FALSE(QFile::exists(zip));
    relogio->Set(testsupport::At(2024, 3, 1, 18, 30, 0));
    w->Timer1Timer();
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return testsupport::ReadFile(vks) == esperado(7, "01/03/2024 18:30"); }, kEspera))
        << testsupport::ReadFile(vks);
    testsupport::ExpectReadersAgree(zip);
    QStringList nomes = testsupport::UnzipNames(zip);
    nomes.sort();
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("Docs/Sub/nota.txt"), QStringLiteral("Docs/contas.xls")}));

    w.reset();
    relogio.reset();
    OverrideCommandLine({});
    InstanciaUnica()->Liberar();
}
