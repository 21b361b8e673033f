#pragma once
// The progress window of one backup run: the file being compressed and a bar for it, from the progress events
// that the run hands it.

#include "platform/vcl/Controls.h"
#include "platform/zip/ZipMaster.h"
#include "run/BarraProgresso.h"

#include <QWidget>

#include <functional>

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
    // The bar and the file name as this window last showed them.
    TEstadoBarra Estado;
    // Called when the question to stop comes up (true) and goes (false), and when the user confirms the
    // cancel, so that a run on another thread waits for the answer and hears of it at once.
    std::function<void(bool)> AoPerguntar;
    std::function<void()> AoCancelar;

    // Shows one progress event of the zip component and lets the application process its messages.
    void ZM1Progress(plat::ProgressType kind, const std::string& fileName, std::int64_t fileSize);
    // Shows a state of the bar reached by events applied elsewhere (the run's progress on another thread).
    void MostraEstado(const TEstadoBarra& estado);
    // Asks whether to stop the run; on "Sim" marks it cancelled.
    void bbCancelarClick();
    // Hides the window; the backup goes on and "Progresso" brings it back.
    void bbMinimizarClick() { hide(); }
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;
};

extern TfrmZipProgress* frmZipProgress;
