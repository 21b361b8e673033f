#pragma once
// Unit pBrowser of the VexoFunc library: a small modal window in which the user picks a folder from a drive
// box and a folder list, or types a path, and confirms or cancels.

#include <QComboBox>
#include <QDialog>
#include <QListWidget>

#include <functional>
#include <string>
#include <string_view>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The folders of one drive as a folder list shows them: the current folder's ancestors from the root, the
// current folder open, and its subfolders below it. A double click (or Enter) on an entry opens it.
class TDirectoryListBox : public QListWidget {
public:
    explicit TDirectoryListBox(QWidget* parent = nullptr);
    std::string Directory() const { return directory_; } // Windows form, "C:\Dados"
    void SetDirectory(const std::string& path);
    void SetDrive(char drive);
    std::function<void()> OnChange;

private:
    void Fill();
    std::string directory_;
};

// The drives of the prefix, each as its letter and its label ("c: [DADOS]").
class TDriveComboBox : public QComboBox {
public:
    explicit TDriveComboBox(QWidget* parent = nullptr);
    char Drive() const;
    void SetDrive(char drive);
};

class TfrmBrowser : public QDialog {
public:
    explicit TfrmBrowser(QWidget* parent = nullptr);

    QLabel* Lbcoment;
    QFrame* Bevel1;
    QLabel* LL;
    QLineEdit* EdPath;
    QFrame* Bevel2;
    QLabel* Label2;
    TDirectoryListBox* DLB1;
    QFrame* Bevel3;
    QLabel* Label3;
    TDriveComboBox* DCB1;
    QPushButton* BBConfirma;
    QPushButton* BBCancela;
    int Tag = 0; // 1 confirmed, 5 cancelled, 0 closed otherwise

    void fVrfPasta();
    void DLB1Change() { fVrfPasta(); }
    void DLB1Click() {}
    void DCB1Change() { fVrfPasta(); }
    void BBConfirmaClick();
    void BBCancelaClick();
    void FormShow();

    // Shows the window with the comment and gives the chosen path without a final "\", or an empty text
    // when the window was not confirmed.
    static std::string fBrowser(std::string_view comment);

protected:
    void showEvent(QShowEvent* event) override;
};

// The window while fBrowser shows it, null otherwise.
extern TfrmBrowser* frmBrowser;
