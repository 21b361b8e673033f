#pragma once
// Unit pDialogo: the message dialog through which every message of the system reaches the user.

#include "pDialogo/Icones.h"
#include "platform/Variant.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

class QLabel;
class QPushButton;

class TfrmDlg : public QDialog {
public:
    explicit TfrmDlg(QWidget* parent = nullptr);

    QLabel* Im1;
    QLabel* LbMsg;
    QWidget* PnBotoes;
    std::array<QPushButton*, 5> B; // B1 to B5
    std::vector<QPixmap> IL1;

    int Tag = 0;             // the number of the pressed button, 0 when none
    std::uint8_t Padrao = 0; // the default button, 0 for none

    void B1Click() { Press(1); }
    void B2Click() { Press(2); }
    void B3Click() { Press(3); }
    void B4Click() { Press(4); }
    void B5Click() { Press(5); }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Press(int button);
    void FormShow();
};

// The dialog of the call of Msg that is running (the innermost one), null otherwise.
extern TfrmDlg* frmDlg;

// Shows the message modally and returns the number of the button pressed (1 to 5), or 0 when the window was
// closed without a button. Captions after the fifth are ignored; "&" marks a button's access key.
std::uint8_t Msg(std::string_view title, std::string_view text, std::uint8_t kind,
                 const std::vector<plat::Variant>& captions, std::uint8_t defaultButton);

// The same message left on screen without waiting: shown at once and not modal, it stays until a button or
// its close button ends it, and then deletes itself. Returns the window (for whoever wants to watch it).
TfrmDlg* MsgSemEspera(std::string_view title, std::string_view text, std::uint8_t kind,
                      const std::vector<plat::Variant>& captions, std::uint8_t defaultButton);
