#pragma once
// The small wait window: a light yellow ellipse with the family's name and "Aguarde ...".

#include <QWidget>

class QLabel;

class TfrmAguarde : public QWidget {
public:
    explicit TfrmAguarde(QWidget* parent = nullptr);
    QLabel* Image1;
    QLabel* Label1; // "VX Atlas"
    QLabel* Label2; // "Aguarde ..."

protected:
    void showEvent(QShowEvent* event) override;
};

extern TfrmAguarde* frmAguarde;
