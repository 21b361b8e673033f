// Opens the program's windows one by one and saves a picture of each, so that a developer can look at them as
// a user would. Run it through tools/screenshots.sh, which gives it an X server.
#include "pDialogo/pDialogo.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "platform/vcl/Forms.h"
#include "run/pZipProgress.h"
#include "schedule/pAbreBack.h"
#include "schedule/pArquivo.h"
#include "shell/Ambiente.h"
#include "shell/pAguarde.h"
#include "shell/piAutoBack.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <iostream>

namespace {

QString g_out;

void Save(QWidget* w, const QString& name) {
    QApplication::processEvents();
    const QRect r = w->frameGeometry();
    QPixmap shot = QApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    const QString file = g_out + QChar(u'/') + name + QStringLiteral(".png");
    shot.save(file);
    std::cout << file.toStdString() << "\n";
}

void Settle(int ms) {
    QTimer t;
    t.setSingleShot(true);
    t.start(ms);
    while (t.isActive())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

void MsgShot(const QString& name, std::string_view text, std::uint8_t kind,
             const std::vector<plat::Variant>& caps) {
    QTimer::singleShot(300, [name] {
        QWidget* dlg = QApplication::activeModalWidget();
        if (!dlg) return;
        Save(dlg, name);
        if (auto* b = dlg->findChild<QAbstractButton*>(QStringLiteral("B1"))) b->click();
    });
    Msg("", text, kind, caps, 1);
}

// Saves a picture of the next modal dialog after preparing it, then closes it with the button.
void DialogShot(const QString& name, std::function<void(QWidget*)> prepare,
                const QString& button = QStringLiteral("tfXPButton2")) {
    QTimer::singleShot(300, [name, prepare, button] {
        QWidget* dlg = QApplication::activeModalWidget();
        if (!dlg) return;
        prepare(dlg);
        Settle(100);
        Save(dlg, name);
        if (auto* b = dlg->findChild<QAbstractButton*>(button)) b->click();
    });
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir prefix;
    qputenv("SALVORA_PREFIX", QFile::encodeName(prefix.path()));
    QApplication app(argc, argv);
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"));
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(g_out);
    plat::OverrideCommandLine({QStringLiteral("Salvora")});
    plat::Application()->SetTitle("VX Atlas - Backup Atomático "_w);

    TfrmAutoBack w;
    frmAutoBack = &w;
    w.MostrarJanela();
    Settle(300);
    Save(&w, QStringLiteral("principal-inicial"));

    w.lbArquivo->setText(QStringLiteral("Diario"));
    w.lbIntervalo->setText(QStringLiteral("1 dia"));
    w.cbHorarios->addItems({QStringLiteral("08:00"), QStringLiteral("12:30")});
    w.edDestino->setText(QStringLiteral("C:\\Backup\\Diario.ZIP"));
    // The "Vexonia" panel as a user sees it: administrators from a data folder, two of them ticked.
    for (const char* empresa : {"ADM1\\EMPRESA1.FDB", "ADM1\\EMPRESA2.FDB", "ADM1\\ADM-ADM1.FDB",
                                "Administradora Central\\MATRIZ.FDB", "Filial Norte\\FILIAL.FDB"}) {
        const QString host = plat::HostQPath(PastaDados + "\\Administradoras\\" + empresa);
        QDir().mkpath(QFileInfo(host).path());
        QFile f(host);
        f.open(QIODevice::WriteOnly);
    }
    w.fListaAdministradoras();
    w.fCfgTela("Vexonia");
    for (int r : {1, 2}) {
        w.SGAdmin->SetRow(r);
        w.SGAdmin->SetCells(1, r, "T");
        w.SGAdminClick();
    }
    w.SGEmpresas->SetCells(2, 2, "F");
    Settle(200);
    Save(&w, QStringLiteral("principal-vexonia"));

    w.fCfgTela("Genérico"_w);
    plat::TListItem* item = w.LVArqs->AddItem();
    item->SetCaption("C:\\Documentos\\");
    item->AddSubItem("*.*");
    item->AddSubItem("Incluir");
    item = w.LVArqs->AddItem();
    item->SetCaption("C:\\Documentos\\");
    item->AddSubItem("*.tmp");
    item->AddSubItem("Excluir");
    Settle(200);
    Save(&w, QStringLiteral("principal-generico"));
    w.hide();

    // The schedule editor's dialogs.
    DialogShot(
        QStringLiteral("arquivo-novo"),
        [](QWidget* d) {
            auto* dlg = static_cast<TfrmArquivo*>(d);
            dlg->edNome->setText(QStringLiteral("Diario"));
            dlg->rbGenerico->setChecked(true);
            dlg->SGHorarios->SetCells(0, 0, "08:00");
            dlg->SGHorarios->SetCells(0, 1, "18:30");
        },
        QStringLiteral("tfXPButton1"));
    w.ToolButton1Click();
    DialogShot(QStringLiteral("arquivo-alteracao"), [](QWidget*) {});
    w.lbArquivoDblClick();
    for (const char* nome : {"Diario", "Semanal", "Empresas"})
        plat::TStringList().SaveToFile(PastaAgendamentos + "\\" + nome + ".VKS");
    DialogShot(QStringLiteral("abrir"),
               [](QWidget* d) { static_cast<TfrmAbreBack*>(d)->lbArqs->setCurrentRow(1); });
    w.tbAbrirClick();
    DialogShot(QStringLiteral("excluir"), [](QWidget*) {});
    w.tbExcluirClick();

    MsgShot(QStringLiteral("msg-um-botao"), "Parametros Inválidos. Erro EC2001 - Ano Base"_w, tiErro,
            {"&OK"});
    MsgShot(QStringLiteral("msg-dois-botoes"), "Confirma a execução do backup ?"_w, tiConfirmacao,
            {"&Sim", "&Não"_w});
    MsgShot(QStringLiteral("msg-cinco-botoes"),
            "Um texto mais longo que a largura de trinta e duas letras X, para mostrar a quebra das linhas "
            "e os cinco botões."_w,
            tiAviso, {"&Um", "&Dois", "&Três"_w, "&Quatro", "&Cinco"});

    TfrmZipProgress progresso;
    progresso.tfXPForm1->SetBottomText("Compactando arquivos : Diario");
    progresso.show();
    progresso.ZM1Progress(plat::ProgressType::NewFile, "C:\\Documentos\\Relatório anual.xls"_w, 10 << 20);
    for (int i = 0; i < 200; ++i)
        progresso.ZM1Progress(plat::ProgressType::ProgressUpdate, "", 10 << 20);
    Settle(300);
    Save(&progresso, QStringLiteral("progresso"));
    progresso.hide();

    TfrmAguarde aguarde;
    aguarde.show();
    Settle(300);
    Save(&aguarde, QStringLiteral("aguarde"));
    w.FormDestroy();
    return 0;
}
