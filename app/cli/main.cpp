// Program entry of salvora-cli.
#include "cli/Comandos.h"
#include "platform/Cp1252.h"
#include "VexoFunc.h"

#include <QCoreApplication>
#include <QString>

int main(int argc, char** argv) {
    // The library units the run uses, in the tray program's order; none of them opens a window.
    VexoFunc::Functions_Initialization();
    VexoFunc::FuncObjetos_Initialization();
    VexoFunc::FuncInicial_Initialization();

    // A core application only: it needs no display, and gives the run lock its program name.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("salvora-cli"));

    std::vector<std::string> argumentos;
    for (int i = 1; i < argc; ++i)
        argumentos.push_back(plat::FromQString(QString::fromLocal8Bit(argv[i])));
    const int rc = fExecutaCli(argumentos);

    VexoFunc::FuncInicial_Finalization();
    VexoFunc::FuncObjetos_Finalization();
    VexoFunc::Functions_Finalization();
    return rc;
}
