/*
 * Folder picker made of a shell tree and an editable path field. Each change of the tree's folder
 * copies its path into the field. fSelecionaPasta returns the field's text, so text the user typed
 * takes precedence. Confirma and Cancela set Tag to 1 or 5 and end exec with that value.
 */
#include "schedule/pNavegador.h"

#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "platform/vcl/Forms.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <memory>

using plat::ToQString;

TfrmNavegador::TfrmNavegador(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmNavegador"));
    setWindowTitle(QStringLiteral("VXAtlas"));
    setFixedSize(392, 326);
    QFont fonte(QStringLiteral("MS Sans Serif"));
    fonte.setPixelSize(13);
    setFont(fonte);

    Lbcoment = new QLabel(this);
    Lbcoment->setObjectName(QStringLiteral("Lbcoment"));
    Lbcoment->setGeometry(0, 0, 392, 40);
    Lbcoment->setIndent(12);
    Lbcoment->setWordWrap(true);
    Lbcoment->setAutoFillBackground(true);
    QPalette branco = Lbcoment->palette();
    branco.setColor(QPalette::Window, Qt::white);
    Lbcoment->setPalette(branco);

    ShellTreeView1 = new plat::TShellTreeView(this);
    ShellTreeView1->setObjectName(QStringLiteral("ShellTreeView1"));
    ShellTreeView1->setGeometry(8, 48, 376, 196);
    ShellTreeView1->setAccessibleName(QStringLiteral("Pastas"));

    EdPath = new QLineEdit(this);
    EdPath->setObjectName(QStringLiteral("EdPath"));
    EdPath->setGeometry(96, 254, 288, 22);
    auto* rotulo = new QLabel(QString::fromUtf16(u" Localização  "), this);
    rotulo->move(8, 257);
    rotulo->adjustSize();
    rotulo->setBuddy(EdPath);

    bbConfirma = new QPushButton(QStringLiteral(" &Confirma"), this);
    bbConfirma->setObjectName(QStringLiteral("bbConfirma"));
    bbConfirma->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    bbConfirma->setGeometry(196, 288, 92, 28);
    bbConfirma->setDefault(true);
    bbCancela = new QPushButton(QStringLiteral("Ca&ncela"), this);
    bbCancela->setObjectName(QStringLiteral("bbCancela"));
    bbCancela->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    bbCancela->setGeometry(292, 288, 92, 28);

    ShellTreeView1->OnChange = [this] { ShellTreeView1Change(); };
    connect(bbConfirma, &QPushButton::clicked, this, &TfrmNavegador::bbConfirmaClick);
    connect(bbCancela, &QPushButton::clicked, this, &TfrmNavegador::bbCancelaClick);
}

void TfrmNavegador::ShellTreeView1Change() {
    const std::string pasta = ShellTreeView1->Path();
    // An empty path leaves the field as it was, including text the user typed.
    if (!pasta.empty()) EdPath->setText(ToQString(pasta));
}

void TfrmNavegador::bbConfirmaClick() {
    Tag = 1;
    // done(Tag) also makes exec return the same value.
    done(Tag);
}

void TfrmNavegador::bbCancelaClick() {
    Tag = 5;
    done(Tag);
}

std::string fSelecionaPasta(std::string_view prompt, std::string_view inicial) {
    auto dlg = std::make_unique<TfrmNavegador>();
    // An empty initial text starts the dialog at "C:\".
    const std::string caminho = inicial.empty() ? std::string("C:\\") : std::string(inicial);
    // The tree opens on the initial folder, so that it and the path field agree from the start; the third
    // node stands in when the folder is not on any drive.
    if (!dlg->ShellTreeView1->SelectFolder(plat::HostQPath(caminho))) {
        const std::vector<QTreeWidgetItem*> nos = dlg->ShellTreeView1->Nodes();
        if (nos.size() > 2) dlg->ShellTreeView1->Select(nos[2]);
    }
    dlg->Lbcoment->setText(ToQString(prompt));
    // Set after the tree selection, so the field shows the initial path exactly as given, even if
    // selecting in the tree has already written another text into it.
    dlg->EdPath->setText(ToQString(caminho));
    dlg->move((plat::Screen()->Width() - dlg->width()) / 2, (plat::Screen()->Height() - dlg->height()) / 2);
    dlg->exec();
    std::string pasta = plat::FromQString(dlg->EdPath->text());
    // Drops one final delimiter: "C:\" becomes "C:" and "D:\Backup\" becomes "D:\Backup".
    if (!pasta.empty() && plat::IsPathDelimiter(pasta.back())) pasta.pop_back();
    // A close through Escape calls reject, which leaves Tag at 0. So anything other than Confirma
    // returns an empty text.
    return dlg->Tag == 1 ? pasta : std::string();
}
