#pragma once
// Unit pAviso: a modeless notice window of the message dialog's look, without buttons, that stays on screen
// while the caller works; the caller hides or destroys it through frmAviso.

#include "pDialogo/Icones.h"

#include <QDialog>

#include <cstdint>
#include <string_view>
#include <vector>

class QLabel;

constexpr std::uint8_t tiBancoDeDados = 4;

class TfrmAviso : public QDialog {
public:
    explicit TfrmAviso(QWidget* parent = nullptr);
    QLabel* Im1;
    QLabel* LbMsg;
    std::vector<QPixmap> IL1;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

// Created by the first call of Aviso and kept for the later ones.
extern TfrmAviso* frmAviso;

void Aviso(std::string_view title, std::string_view text, std::uint8_t kind);
