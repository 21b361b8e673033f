#pragma once
// The add-files dialog of a generic schedule: the user walks the folders and adds files, folders with a
// mask, or a mask typed by hand to the main window's file list, each to include or to leave out. Rows are
// added while the dialog stays open.

#include "platform/vcl/Controls.h"
#include "platform/vcl/ShellCtrls.h"

#include <QDialog>

#include <string>
#include <string_view>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;

// The first row of the list whose Caminho + "\" + Arquivo equals the path exactly (case included), or null.
plat::TListItem* fLocalizaItemLista(plat::TListView* lista, std::string_view caminho);
// Adds a row of the file list: Caminho, Arquivo and Ação ("Incluir" or "Não incluir"), with the list's
// picture.
plat::TListItem* fAdicionaItemLista(plat::TListView* lista, std::string_view caminho,
                                    std::string_view arquivo, std::string_view acao);

class TfrmSelecao : public QDialog {
public:
    // Rows go to `lista`, which must outlive the dialog.
    explicit TfrmSelecao(plat::TListView* lista, QWidget* parent = nullptr);

    QLabel* lbTitulo;
    plat::TShellComboBox* SCB1;
    QToolButton* ToolButton2;
    QToolButton* ToolButton4;
    QMenu* Exibir;
    QAction* IconesGrandes1;
    QAction* IconesPequenos1;
    QAction* Lista1;
    QAction* Detalhes1;
    plat::TShellListView* SLV1;
    QLineEdit* edNome;
    QRadioButton* rbCincluir;
    QRadioButton* rbNaoincluir;
    QPushButton* bbAdicionar;
    QPushButton* BitBtn1;
    int Tag = 0;

    std::string fAcaoSelecionada() const;
    void SLV1Click();
    void bbAdicionarClick();
    void ToolButton2Click();
    void BitBtn1Click();
    // The folder that SCB1 shows, in Windows form without a final "\" (a drive's root as "C:"); the desktop
    // stands for the user's home.
    std::string PastaAtual() const;

private:
    void MostrarPasta(const plat::TShellEntry& pasta);
    plat::TListView* lista_;
};
