#pragma once
// The new/change dialog of a schedule: its name, type, interval in days and up to ten times of day.

#include "platform/vcl/Controls.h"
#include "platform/vcl/Grids.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

// How the three schedule dialogs were closed, in their tag.
constexpr int mrConfirmado = 1;
constexpr int mrSair = 5;

class TfrmArquivo : public QDialog {
public:
    explicit TfrmArquivo(QWidget* parent = nullptr);

    plat::TfXPForm* tfXPForm1;
    QLabel* Label1;
    QLineEdit* edNome;
    QGroupBox* gbTipo;
    QRadioButton* rbVexonia;
    QRadioButton* rbGenerico;
    QGroupBox* gbAgenda;
    QSpinBox* seDias;
    plat::TStringGrid* SGHorarios;
    plat::TfXPButton* tfXPButton1;
    plat::TfXPButton* tfXPButton2;
    int Tag = 0;

    // OK: refuses a missing or unusable name and times that can never run, each with its message.
    void tfXPButton1Click();
    void tfXPButton2Click();
};

// Centres a dialog on the screen, halves truncated.
void CentralizaNaTela(QWidget* form);
