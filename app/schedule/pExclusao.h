#pragma once
// The delete dialog: removes schedule files one after the other, each after a question, and stays open.

#include "platform/vcl/Controls.h"
#include "platform/vcl/ListControls.h"

#include <QDialog>

#include <string>

class QLabel;

class TfrmExclui : public QDialog {
public:
    // The schedules listed and deleted are those of the folder.
    explicit TfrmExclui(const std::string& pasta, QWidget* parent = nullptr);

    plat::TfXPForm* tfXPForm1;
    QLabel* Label1;
    plat::TListBox* lbArqs;
    plat::TfXPButton* tfXPButton1;
    plat::TfXPButton* tfXPButton2;
    int Tag = 0;

    // Excluir: asks first, then wants a selection, deletes the file and lists the folder again.
    void tfXPButton1Click();
    void tfXPButton2Click();

private:
    std::string pasta_;
};
