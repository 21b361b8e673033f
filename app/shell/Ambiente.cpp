#include "shell/Ambiente.h"

#include "Functions/Functions.h"
#include "pDialogo/pDialogo.h"
#include "platform/Cp1252.h"
#include "platform/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "shell/InstanciaUnica.h"

#include <QCoreApplication>
#include <QFileInfo>

const char* const NomesExecutaveisFamilia[] = {"SALVORA.EXE", "VXATLAS.EXE", "VXCONFIG.EXE", nullptr};

bool fParametrosValidos(const QStringList& arguments) {
    const QString program = arguments.isEmpty() ? QString() : QFileInfo(arguments.at(0)).fileName();
    std::string name = plat::AnsiUpperCase(plat::FromQString(program));
    // Programs on Linux carry no ".EXE"; the family's names are compared with and without it.
    for (int i = 0; NomesExecutaveisFamilia[i]; ++i) {
        const std::string family = NomesExecutaveisFamilia[i];
        if (name == family || name + ".EXE" == family) return true;
    }
    auto parameter = [&](int i) {
        return i < arguments.size() ? plat::Trim(plat::FromQString(arguments.at(i))) : "";
    };
    return !parameter(1).empty() && !parameter(2).empty() && !parameter(4).empty();
}

bool fIniciaAmbiente() {
    plat::Screen()->SetCursor(plat::TCursor::crHourGlass);
    fIniciaPastas();
    if (!fParametrosValidos(plat::CommandLine())) {
        Msg("", "Parametros Inválidos. Erro EC2001 - Ano Base"_w, tiErro, {"&OK"}, 1);
        plat::Application()->Terminate();
        return false;
    }
    // A second copy for the same schedule folder would run the same backups at the same second; it brings the
    // running copy's window up instead and ends.
    if (!InstanciaUnica()->Adquirir(PastaAgendamentos)) {
        InstanciaUnica()->MostrarPrimeira(PastaAgendamentos);
        plat::Application()->Terminate();
        return false;
    }
    return true;
}
