/*
 * Lets the user add files, folders or masks to the list view given to the constructor. Each row
 * holds a folder as its caption, and a file name or mask plus an action ("Incluir" or "Não
 * incluir") as its two subitems. The folder combo and the file view follow each other's folder,
 * and clicking files copies their names into the name field. Adicionar turns the selection into
 * rows, or the typed name when nothing is selected, and skips entries whose path already has a
 * row. The dialog stays open until Sair.
 */
#include "schedule/pSelecao.h"

#include "pDialogo/pDialogo.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "platform/SysUtils.h"
#include "platform/vcl/Forms.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>

using plat::ToQString;

plat::TListItem* fLocalizaItemLista(plat::TListView* lista, std::string_view caminho) {
    for (int i = 0; i < lista->Count(); ++i) {
        plat::TListItem* item = lista->Item(i);
        const std::vector<std::string> sub = item->SubItems();
        // A row matches when its folder, a "\" and its file rebuild the path exactly. ("C:\Dados",
        // "a.txt") matches "C:\Dados\a.txt", and the comparison is case-sensitive.
        if (item->Caption() + "\\" + (sub.empty() ? std::string() : sub[0]) == caminho) return item;
    }
    return nullptr;
}

plat::TListItem* fAdicionaItemLista(plat::TListView* lista, std::string_view caminho,
                                    std::string_view arquivo, std::string_view acao) {
    plat::TListItem* item = lista->AddItem();
    item->SetCaption(caminho);
    item->AddSubItem(arquivo);
    item->AddSubItem(acao);
    item->setIcon(0, lista->style()->standardIcon(QStyle::SP_FileIcon));
    return item;
}

namespace {

QLabel* Rotulo(QWidget* parent, int x, int y, const char16_t* text, QWidget* buddy) {
    auto* l = new QLabel(QString::fromUtf16(text), parent);
    l->move(x, y);
    l->adjustSize();
    l->setBuddy(buddy);
    return l;
}

} // namespace

TfrmSelecao::TfrmSelecao(plat::TListView* lista, QWidget* parent) : QDialog(parent), lista_(lista) {
    setObjectName(QStringLiteral("frmSelecao"));
    setWindowTitle(QStringLiteral("VX Atlas"));
    setFixedSize(489, 359);
    QFont fonte(QStringLiteral("MS Sans Serif"));
    fonte.setPixelSize(13);
    setFont(fonte);

    lbTitulo = new QLabel(QStringLiteral("Adicionar arquivos ao backup"), this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    lbTitulo->setGeometry(0, 0, 489, 40);
    lbTitulo->setIndent(12);
    lbTitulo->setAutoFillBackground(true);
    QPalette branco = lbTitulo->palette();
    branco.setColor(QPalette::Window, Qt::white);
    lbTitulo->setPalette(branco);
    QFont negrito = fonte;
    negrito.setBold(true);
    lbTitulo->setFont(negrito);

    SCB1 = new plat::TShellComboBox(this);
    SCB1->setObjectName(QStringLiteral("SCB1"));
    SCB1->setGeometry(96, 50, 292, 24);
    Rotulo(this, 8, 54, u"Selecionar de ", SCB1);

    ToolButton2 = new QToolButton(this);
    ToolButton2->setObjectName(QStringLiteral("ToolButton2"));
    ToolButton2->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    ToolButton2->setToolTip(QString::fromUtf16(u"Um nível acima"));
    ToolButton2->setAccessibleName(ToolButton2->toolTip());
    ToolButton2->setAutoRaise(true);
    ToolButton2->setGeometry(394, 50, 24, 24);

    Exibir = new QMenu(this);
    Exibir->setObjectName(QStringLiteral("Exibir"));
    auto* grupo = new QActionGroup(Exibir);
    // Each view choice is a checkable action in one group, so only one stays checked, and choosing
    // it sets the style of SLV1.
    auto vista = [&](const char* nome, const char16_t* texto, plat::TViewStyle estilo) {
        QAction* a = Exibir->addAction(QString::fromUtf16(texto));
        a->setObjectName(QString::fromLatin1(nome));
        a->setCheckable(true);
        grupo->addAction(a);
        connect(a, &QAction::triggered, this, [this, estilo] { SLV1->SetViewStyle(estilo); });
        return a;
    };
    IconesGrandes1 = vista("IconesGrandes1", u"Ícones Grandes", plat::TViewStyle::vsIcon);
    IconesPequenos1 = vista("IconesPequenos1", u"Ícones pequenos", plat::TViewStyle::vsSmallIcon);
    Lista1 = vista("Lista1", u"Lista", plat::TViewStyle::vsList);
    Detalhes1 = vista("Detalhes1", u"Detalhes", plat::TViewStyle::vsReport);
    // setChecked emits no triggered signal, so this only marks the menu; the style of the view is
    // not set here.
    IconesGrandes1->setChecked(true);

    ToolButton4 = new QToolButton(this);
    ToolButton4->setObjectName(QStringLiteral("ToolButton4"));
    ToolButton4->setText(QStringLiteral("&Exibir"));
    ToolButton4->setMenu(Exibir);
    ToolButton4->setPopupMode(QToolButton::InstantPopup);
    ToolButton4->setAutoRaise(true);
    ToolButton4->setGeometry(420, 50, 62, 24);

    SLV1 = new plat::TShellListView(this);
    SLV1->setObjectName(QStringLiteral("SLV1"));
    SLV1->setGeometry(8, 80, 473, 174);
    SLV1->SetAccessibleName(QStringLiteral("Pastas e arquivos"));

    edNome = new QLineEdit(this);
    edNome->setObjectName(QStringLiteral("edNome"));
    edNome->setGeometry(120, 262, 361, 22);
    Rotulo(this, 8, 265, u"Nome do arquivo ", edNome);

    rbCincluir = new QRadioButton(QStringLiteral("Incluir este arquivo no backup"), this);
    rbCincluir->setObjectName(QStringLiteral("rbCincluir"));
    rbCincluir->move(8, 294);
    rbCincluir->adjustSize();
    rbCincluir->setChecked(true);
    rbNaoincluir = new QRadioButton(QString::fromUtf16(u"Não Incluir este arquivo no backup"), this);
    rbNaoincluir->setObjectName(QStringLiteral("rbNaoincluir"));
    rbNaoincluir->move(8, 318);
    rbNaoincluir->adjustSize();

    bbAdicionar = new QPushButton(QStringLiteral("&Adicionar"), this);
    bbAdicionar->setObjectName(QStringLiteral("bbAdicionar"));
    bbAdicionar->setToolTip(QStringLiteral("Adicionar arquivo a lista de backup"));
    bbAdicionar->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    bbAdicionar->setGeometry(291, 320, 92, 28);
    bbAdicionar->setAutoDefault(false);
    BitBtn1 = new QPushButton(QStringLiteral("Sair"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    BitBtn1->setGeometry(389, 320, 92, 28);
    BitBtn1->setAutoDefault(false);

    // The combo and the file view keep each other on the same folder, whichever of the two the
    // user changes.
    SCB1->OnChange = [this](const plat::TShellEntry& pasta) { SLV1->SetFolder(pasta); };
    SLV1->OnFolderChange = [this](const plat::TShellEntry& pasta) { SCB1->SetFolder(pasta); };
    SLV1->OnClick = [this] { SLV1Click(); };
    connect(ToolButton2, &QToolButton::clicked, this, &TfrmSelecao::ToolButton2Click);
    connect(bbAdicionar, &QPushButton::clicked, this, &TfrmSelecao::bbAdicionarClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmSelecao::BitBtn1Click);

    const QRect tela(0, 0, plat::Screen()->Width(), plat::Screen()->Height());
    move((tela.width() - width()) / 2, (tela.height() - height()) / 2);
}

std::string TfrmSelecao::fAcaoSelecionada() const {
    // This text becomes the second subitem of each added row.
    return rbCincluir->isChecked() ? "Incluir" : "Não incluir"_w;
}

std::string TfrmSelecao::PastaAtual() const {
    const plat::TShellEntry& pasta = SCB1->Folder();
    // The desktop has no path of its own here, so the user's home folder is used, in Windows form.
    if (pasta.IsDesktop()) return plat::WinPathFromHost(QDir::homePath());
    // Without a final "\", so that rows and lookups can join folder and name with exactly one.
    return plat::ExcludeTrailingPathDelimiter(pasta.Path);
}

void TfrmSelecao::MostrarPasta(const plat::TShellEntry& pasta) {
    SCB1->SetFolder(pasta);
    SLV1->SetFolder(pasta);
}

void TfrmSelecao::ToolButton2Click() {
    // Both views are set directly, so going up does not depend on the change callbacks.
    MostrarPasta(SCB1->Parent());
}

void TfrmSelecao::BitBtn1Click() {
    Tag = 5;
    done(Tag);
}

void TfrmSelecao::SLV1Click() {
    // Prefers the focused item when it is selected, otherwise the first selected one.
    int atual = SLV1->ItemFocused();
    if (atual < 0 || !SLV1->Selected(atual)) {
        atual = -1;
        for (int i = 0; i < SLV1->Count() && atual < 0; ++i)
            if (SLV1->Selected(i)) atual = i;
    }
    // When that item is a folder the field is left unchanged, even if files are selected along
    // with it.
    if (atual < 0 || SLV1->Item(atual).Folder) return;
    if (SLV1->SelCount() == 1) {
        edNome->setText(SLV1->Item(atual).Name);
        return;
    }
    // Several files give their quoted names, each after a space: a.txt and b.txt give ' "a.txt"
    // "b.txt"'.
    QString nomes;
    for (int i = 0; i < SLV1->Count(); ++i) {
        if (!SLV1->Selected(i)) continue;
        const QString entre = u'"' + SLV1->Item(i).Name + u'"';
        // A name whose quoted form is already in the text is not added a second time.
        if (!nomes.contains(entre)) nomes += u' ' + entre;
    }
    edNome->setText(nomes);
}

void TfrmSelecao::bbAdicionarClick() {
    const std::string nome = plat::FromQString(edNome->text());
    const std::string acao = fAcaoSelecionada();
    const std::string pasta = PastaAtual();
    // A folder or the shown folder is added with the typed mask; without one, or with the quoted names that
    // several selected files leave in the field, the row would name no file.
    bool precisaNome = SLV1->SelCount() == 0;
    for (int i = 0; i < SLV1->Count() && !precisaNome; ++i)
        precisaNome = SLV1->Selected(i) && SLV1->Item(i).Folder;
    if (precisaNome && (plat::Trim(nome).empty() || nome.find('"') != std::string::npos)) {
        Msg("Atenção !"_w, "Digite o nome do arquivo ou uma máscara, como *.*"_w, tiAviso, {"&OK"}, 1);
        edNome->setFocus();
        return;
    }
    // With nothing selected, one row is added for the shown folder with the typed name or mask,
    // such as ("C:\Dados", "*.txt", "Incluir"). This row is not checked against the existing list.
    if (SLV1->SelCount() == 0) {
        fAdicionaItemLista(lista_, pasta, nome, acao);
        return;
    }
    for (int i = 0; i < SLV1->Count(); ++i) {
        if (!SLV1->Selected(i)) continue;
        const plat::TShellEntry& item = SLV1->Item(i);
        // A selected entry whose full path already has a row is skipped.
        if (fLocalizaItemLista(lista_, item.Path)) continue;
        // A folder becomes its own row with the typed mask. A file becomes a row of the shown
        // folder under its own name, whatever the field says.
        if (item.Folder)
            fAdicionaItemLista(lista_, plat::ExcludeTrailingPathDelimiter(item.Path), nome, acao);
        else
            fAdicionaItemLista(lista_, pasta, plat::FromQString(item.Name), acao);
    }
}
