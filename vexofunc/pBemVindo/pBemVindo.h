#pragma once
// Unit pBemVindo of the VexoFunc library: the maximized welcome window with a picture and the rich text file
// "BemVindo.Rtf" from the program's folder.

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class QTextEdit;

class TfrmBemvindo : public QDialog {
public:
    explicit TfrmBemvindo(QWidget* parent = nullptr);

    QLabel* Image1;
    QFrame* PnBemVindo;
    QTextEdit* REBemVindo;
    QPushButton* BitBtn1;

    // Loads the text and centres the panel. A file that cannot be read raises EInOutError to the caller of
    // ShowModal, before the window appears.
    void FormShow();
    void BitBtn1Click() { close(); }
    int ShowModal();

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// Set by the caller that creates the window; the library never creates it.
extern TfrmBemvindo* frmBemvindo;
