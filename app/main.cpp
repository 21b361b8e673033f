// Program entry of Salvora.
#include "platform/Cp1252.h"
#include "platform/vcl/Forms.h"
#include "shell/Imagens.h"
#include "shell/InstanciaUnica.h"
#include "shell/pAguarde.h"
#include "shell/piAutoBack.h"
#include "VexoFunc.h"

#include <QApplication>
#include <QFont>

int main(int argc, char** argv) {
    // The library units this program uses, in the program's own start-up order; torn down in reverse.
    VexoFunc::pDialogo_Initialization();
    VexoFunc::Functions_Initialization();
    VexoFunc::FuncObjetos_Initialization();
    VexoFunc::FuncAPI_Initialization();
    VexoFunc::FuncInicial_Initialization();
    VexoFunc::DiskSpace_Initialization();

    QApplication qtApp(argc, argv);
    // The windows were drawn for the Windows fonts; these have the same metrics.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"));
    QApplication::setApplicationName(QStringLiteral("Salvora"));
    // Ties the windows to the installed menu entry (and its icon) on desktops that match them by name.
    QGuiApplication::setDesktopFileName(QStringLiteral("salvora"));

    plat::TApplication* app = plat::Application();
    app->ShowMainForm = false;
    app->SetTitle("VX Atlas - Backup Atomático "_w);
    app->Icon = IconeAplicacao();
    QApplication::setWindowIcon(app->Icon);

    int rc = 0;
    {
        TfrmAutoBack mainForm;
        frmAutoBack = &mainForm;
        app->MainForm = &mainForm;
        TfrmAguarde waitForm;
        frmAguarde = &waitForm;
        rc = app->Run();
        frmAguarde = nullptr;
        app->MainForm = nullptr;
        frmAutoBack = nullptr;
    }
    InstanciaUnica()->Liberar();

    VexoFunc::DiskSpace_Finalization();
    VexoFunc::FuncInicial_Finalization();
    VexoFunc::FuncAPI_Finalization();
    VexoFunc::FuncObjetos_Finalization();
    VexoFunc::Functions_Finalization();
    VexoFunc::pDialogo_Finalization();
    return rc;
}
