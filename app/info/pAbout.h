#pragma once
// The About box: who makes the product, which system runs it, the machine's memory (refreshed every second),
// drive C:'s size and free space, and links to the maker's web and FTP sites.

#include "platform/vcl/Controls.h"

#include <QDialog>
#include <QLabel>

#include <functional>
#include <string>

class QPushButton;
class QTimer;

// A label holding an address: it shows the host part and opens the whole address on a double click.
class TLinkLabel : public QLabel {
public:
    TLinkLabel(const std::string& address, QWidget* parent);
    std::string Endereco;
    std::function<void()> OnDblClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class TfrmAbout : public QDialog {
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    plat::TfXPForm* tfXPForm1;
    QWidget* pnEmpresa;
    QLabel* lbEmpresa;
    QLabel* imLogo;
    QLabel* lbSO;
    QLabel* lbMemFis;
    QLabel* lbMemUsP;
    QLabel* lbMemUsk;
    QLabel* lbMemL;
    QLabel* LabelDiskSizeValue;
    QLabel* LabelDiskFreeValue;
    TLinkLabel* lbSite;
    TLinkLabel* lbFTP;
    QPushButton* bbOK;
    QTimer* Timer1;

    void fSay();
    void AtualizaLabels();
    void fDiskSpace();
    void lbSiteDblClick();
    void lbFTPDblClick();

    // How an address reaches the desktop's handler; tests put a recorder here.
    static std::function<void(const std::string& address)> AbreEndereco;
};

// The box while it is open, null otherwise.
extern TfrmAbout* frmAbout;

// The maker's addresses: the family ini's "Sobre" section (keys "Site" and "FTP"), else the maker's own.
std::string EnderecoSite();
std::string EnderecoFTP();

// Creates the box, fills it, centres it on the screen, shows it modally and destroys it.
void fAbreSobre();
