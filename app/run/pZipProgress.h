#pragma once
// The progress window of one backup run: the file being compressed and a bar for it, from the progress events
// that the run hands it.

#include "platform/vcl/Controls.h"
#include "platform/zip/ZipMaster.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QToolButton;

// The integer tag that marks a run as cancelled, the value the program's dialogs use for Cancel.
constexpr int mrCancelado = 5;

class TfrmZipProgress : public QWidget {
public:
    explicit TfrmZipProgress(QWidget* parent = nullptr);

    plat::TfXPForm* tfXPForm1;
    QLabel* FileBeingZipped;
    QProgressBar* ProgressBar1;
    QToolButton* bbCancelar;
    QToolButton* bbMinimizar;
    int Tag = 0;
    // The bar's step, which QProgressBar lacks.
    int Passo = 1;

    // Shows one progress event of the zip component and lets the application process its messages.
    void ZM1Progress(plat::ProgressType kind, const std::string& fileName, std::int64_t fileSize);
    // Asks whether to stop the run; on "Sim" marks it cancelled.
    void bbCancelarClick();
    // Hides the window; the backup goes on and "Progresso" brings it back.
    void bbMinimizarClick() { hide(); }
    void FormShow();
    void StepIt();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ResetBar();
};

extern TfrmZipProgress* frmZipProgress;
