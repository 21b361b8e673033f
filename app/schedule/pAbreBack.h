#pragma once
// The dialogs that list the user's schedules: open one, or delete them one after the other.

#include "platform/vcl/Controls.h"
#include "platform/vcl/ListControls.h"

#include <QDialog>

#include <string>

class QLabel;

// The schedule names of the folder: the ".VKS" files, sorted, each without folder and extension (a name whose
// extension is written in another case shows as an empty line, and cannot be opened or deleted).
void fListaAgendamentos(plat::TListBox* lista, const std::string& pasta);

class TfrmAbreBack : public QDialog {
public:
    explicit TfrmAbreBack(QWidget* parent = nullptr);

    plat::TfXPForm* tfXPForm1;
    QLabel* Label1;
    plat::TListBox* lbArqs;
    plat::TfXPButton* tfXPButton1;
    plat::TfXPButton* tfXPButton2;
    int Tag = 0;

    // Abrir: asks for a selection, or closes as confirmed.
    void tfXPButton1Click();
    void tfXPButton2Click();
    void lbArqsDblClick() { tfXPButton1Click(); }
};
