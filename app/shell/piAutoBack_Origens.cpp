// The main window's handlers for what a generic schedule backs up (the file list and its two buttons) and for
// the choice of the destination folder.
#include "pDialogo/pDialogo.h"
#include "platform/Cp1252.h"
#include "schedule/pNavegador.h"
#include "schedule/pSelecao.h"
#include "shell/piAutoBack.h"

#include <QAction>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>

#include <memory>

namespace {

constexpr int VK_DELETE = 46;

// Hands the list's key presses to the window's handler, as the key-down event of the list.
class TeclasLista : public QObject {
public:
    TeclasLista(QObject* parent, std::function<void(int)> aoTeclar)
        : QObject(parent), aoTeclar_(std::move(aoTeclar)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            aoTeclar_(VK_DELETE);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(int)> aoTeclar_;
};

} // namespace

void TfrmAutoBack::PrepararOrigensGenericas() {
    bbIncluir->setObjectName(QStringLiteral("tfXPButton1"));
    bbLimpar->setObjectName(QStringLiteral("tfXPButton2"));
    ExcluirLinha1->setObjectName(QStringLiteral("Excluirlinha1"));
    for (plat::TfXPButton* b : {bbIncluir, bbLimpar})
        b->setAccessibleName(b->toolTip());
    tfXPButton3->setToolTip(QString::fromUtf16(u"Escolher a pasta onde o backup será gravado"));
    tfXPButton3->setAccessibleDescription(tfXPButton3->toolTip());
    for (QLabel* l : Panel1->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("Gravar o arquivo em :")) l->setBuddy(edDestino);

    // The list takes the panel's width and the buttons sit below it, so that the three columns fit side by
    // side: "Ação" wide enough for "Não incluir", "Arquivo" for a name, "Caminho" the rest.
    const int largura = pnBackGen->width() - 16;
    LVArqs->setGeometry(8, 8, largura, pnBackGen->height() - 60);
    bbIncluir->setGeometry(8, pnBackGen->height() - 46, 36, 36);
    bbLimpar->setGeometry(48, pnBackGen->height() - 46, 36, 36);
    const QFontMetrics fm(LVArqs->font());
    const int acao = std::max(97, fm.horizontalAdvance(QString::fromUtf16(u"Não incluir")) + 24);
    const int arquivo = 200;
    const int util = largura - 2 * LVArqs->frameWidth() - LVArqs->verticalScrollBar()->sizeHint().width();
    LVArqs->setColumnWidth(0, std::max(200, util - arquivo - acao));
    LVArqs->setColumnWidth(1, arquivo);
    LVArqs->setColumnWidth(2, acao);
    LVArqs->header()->setStretchLastSection(false);
    LVArqs->setSelectionMode(QAbstractItemView::SingleSelection);
    LVArqs->setAccessibleName(QStringLiteral("Arquivos do backup"));
    LVArqs->installEventFilter(new TeclasLista(LVArqs, [this](int key) { LVArqsKeyDown(key); }));
}

void TfrmAutoBack::LVArqsKeyDown(int key) {
    if (key != VK_DELETE) return;
    const QList<QTreeWidgetItem*> selecionados = LVArqs->selectedItems();
    if (!selecionados.isEmpty()) delete selecionados.front();
}

void TfrmAutoBack::Excluirlinha1Click() {
    const QList<QTreeWidgetItem*> selecionados = LVArqs->selectedItems();
    if (selecionados.isEmpty()) {
        Msg("Atenção !"_w, "Selecione um ítem para esclusão."_w, tiAviso, {"&OK"}, 1);
        return;
    }
    delete selecionados.front();
}

void TfrmAutoBack::tfXPButton2Click() {
    LVArqs->clear();
}

void TfrmAutoBack::tfXPButton3Click() {
    edDestino->setText(plat::ToQString(fSelecionaPasta("Gravar o backup em ...", "C:\\")));
}

void TfrmAutoBack::fAbreSelecao() {
    auto dlg = std::make_unique<TfrmSelecao>(LVArqs, this);
    dlg->edNome->setText(QStringLiteral("*.*"));
    dlg->exec();
}
