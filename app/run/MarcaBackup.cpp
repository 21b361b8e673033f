#include "run/MarcaBackup.h"

#include "Functions/Functions.h"
#include "platform/DateTime.h"
#include "platform/FileSystem.h"
#include "platform/SysUtils.h"

std::string fPastaArquivo(const std::string& caminho) {
    return StrBefore(caminho, "\\", -1) + "\\";
}

void fAtualizaMarcaBackup(const TAgendamento& ag) {
    if (!EhVexonia(ag)) return;
    for (const std::string& linha : ag.Arquivos) {
        if (linha.find('\\') == std::string::npos) continue;
        const std::string pasta = fPastaArquivo(linha);
        // The marker is found ignoring case and rewritten under the name it has.
        std::vector<plat::TSearchRec> achados =
            plat::FindFiles(pasta + "Backup.dat", plat::faArchive | plat::faReadOnly);
        if (achados.empty()) continue;
        const plat::TDateTime agora = plat::Now();
        plat::TStringList marca{"acessos=0", "backupdata=" + plat::FormatDateTime("dd/mm/yyyy", agora),
                                "backuphora=" + plat::FormatDateTime("hh:nn:ss", agora),
                                "backupfolder=" + pasta};
        try {
            marca.SaveToFile(pasta + achados.front().Name);
        } catch (const plat::Exception&) {
            // a marker that cannot be written does not stop the others
        }
    }
}
