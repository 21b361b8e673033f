/*
 * Fills a list box with the schedule names of a folder, and shows the open dialog around that
 * list. The dialog only reports how it closed: Tag holds mrConfirmado or mrSair, and the chosen
 * name stays in lbArqs. Its constructor leaves the list empty, to be filled with
 * fListaAgendamentos.
 */
#include "schedule/pAbreBack.h"

#include "Functions/Functions.h"
#include "pDialogo/pDialogo.h"
#include "platform/Cp1252.h"
#include "schedule/pArquivo.h"

#include <QLabel>

#include <memory>

void fListaAgendamentos(plat::TListBox* lista, const std::string& pasta) {
    lista->Clear();
    // The returned list is owned here and freed on return. A null result leaves the box empty, as
    // cleared above.
    std::unique_ptr<plat::TStringList> arquivos(fFilesListSorted(pasta + "\\*.VKS", true, 32, "A"));
    if (!arquivos) return;
    for (int i = 0; i < arquivos->Count(); ++i)
        lista->AddItem(StrBefore(StrAfter((*arquivos)[i], pasta + "\\"), ".VKS", 1));
}

TfrmAbreBack::TfrmAbreBack(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmAbreBack"));
    setWindowTitle(QStringLiteral("VX Atlas"));
    setFixedSize(437, 238);
    QFont fonte(QStringLiteral("MS Sans Serif"));
    fonte.setPixelSize(13);
    setFont(fonte);
    tfXPForm1 = new plat::TfXPForm(this);
    tfXPForm1->SetTitle("VX Atlas - Backup automático "_w);
    tfXPForm1->SetBottomText("Arquivos de configuração de backup"_w);
    Label1 = new QLabel(QString::fromUtf16(u"Configurações :"), this);
    Label1->setGeometry(12, 38, 300, 16);
    lbArqs = new plat::TListBox(this);
    lbArqs->setObjectName(QStringLiteral("lbArqs"));
    lbArqs->setGeometry(12, 56, 320, 146);
    Label1->setBuddy(lbArqs);
    lbArqs->setAccessibleName(Label1->text());
    tfXPButton1 = new plat::TfXPButton(this);
    tfXPButton1->setObjectName(QStringLiteral("tfXPButton1"));
    tfXPButton1->setText(QStringLiteral("Abrir"));
    tfXPButton1->setGeometry(344, 56, 81, 25);
    tfXPButton1->setDefault(true);
    tfXPButton2 = new plat::TfXPButton(this);
    tfXPButton2->setObjectName(QStringLiteral("tfXPButton2"));
    tfXPButton2->setText(QStringLiteral("Sair"));
    tfXPButton2->setGeometry(344, 88, 81, 25);
    connect(tfXPButton1, &QPushButton::clicked, this, &TfrmAbreBack::tfXPButton1Click);
    connect(tfXPButton2, &QPushButton::clicked, this, &TfrmAbreBack::tfXPButton2Click);
    connect(lbArqs, &QListWidget::itemDoubleClicked, this, &TfrmAbreBack::lbArqsDblClick);
}

void TfrmAbreBack::tfXPButton1Click() {
    // An index alone is not enough, because the current item can stay set while nothing is
    // selected.
    if (lbArqs->ItemIndex() < 0 || !lbArqs->currentItem()->isSelected()) {
        Msg("ATENÇÃO !"_w, "Selecione um arquivo de configuração"_w, tiAviso, {"&OK"}, 1);
        return;
    }
    // Tag is set before accept, so that after the dialog closes it tells a confirmed open from
    // Sair.
    Tag = mrConfirmado;
    accept();
}

void TfrmAbreBack::tfXPButton2Click() {
    Tag = mrSair;
    reject();
}
