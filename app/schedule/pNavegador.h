#pragma once
// The folder browse dialog: a tree of the desktop's drives and folders and a path field that the user may
// also type in.

#include "platform/vcl/ShellCtrls.h"

#include <QDialog>

#include <string>
#include <string_view>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmNavegador : public QDialog {
public:
    explicit TfrmNavegador(QWidget* parent = nullptr);

    QLabel* Lbcoment;
    plat::TShellTreeView* ShellTreeView1;
    QLineEdit* EdPath;
    QPushButton* bbConfirma;
    QPushButton* bbCancela;
    int Tag = 0;

    void ShellTreeView1Change();
    void bbConfirmaClick();
    void bbCancelaClick();
};

// Shows the browse dialog with the prompt and the initial path ("C:\" when empty) and returns the chosen
// folder without a final "\" (a drive's root as "C:"), or an empty text when the user cancels.
std::string fSelecionaPasta(std::string_view prompt, std::string_view inicial);
