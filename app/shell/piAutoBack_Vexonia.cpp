// The sources of a "Vexonia" schedule: the administrators found in the family's data folder, and the
// companies of the ticked ones, each company ticked until the user unticks it.
#include "Functions/Functions.h"
#include "platform/Cp1252.h"
#include "platform/SysUtils.h"
#include "shell/Ambiente.h"
#include "shell/piAutoBack.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {

// Column widths once the grids are filled, wide enough for the headers and the names in the fonts used
// here.
constexpr int kAdministradoraAdmin = 274;
constexpr int kAdministradoraEmpresa = 210;
constexpr int kArquivoEmpresa = 100;

} // namespace

void TfrmAutoBack::PreparaGradesVexonia() {
    // Only the boxes change: the names come from the data folder.
    for (plat::TStringGrid* g : {SGAdmin, SGEmpresas}) {
        g->SetEditing(true);
        for (int c = 0; c < g->ColCount() - 1; ++c)
            g->SetReadOnlyColumn(c);
    }
    SGAdmin->setAccessibleName(QStringLiteral("Selecione as administradoras"));
    SGEmpresas->setAccessibleName(QStringLiteral("Selecione as empresas"));
    SGAdmin->OnClick = [this] { SGAdminClick(); };
}

void TfrmAutoBack::fListaAdministradoras() {
    const std::string raiz = PastaDados + "\\Administradoras\\";
    std::unique_ptr<plat::TStringList> pastas(fFilesListSorted(raiz + "*.*", true, plat::faDirectory, "A"));
    fLimpaStringGrid(SGAdmin, 0, SGAdmin->FixedRows());
    if (!pastas || pastas->Count() == 0) return;
    for (int i = 0; i < pastas->Count(); ++i) {
        fSGNovaLinha(SGAdmin);
        const int r = SGAdmin->RowCount() - 1;
        SGAdmin->SetCells(0, r, StrAfter((*pastas)[i], raiz));
        SGAdmin->SetCells(1, r, "F");
    }
    SGAdmin->SetColWidths(0, kAdministradoraAdmin);
    SGAdmin->SetRow(SGAdmin->FixedRows());
}

void TfrmAutoBack::fListaEmpresas() {
    const int linha = SGAdmin->Row();
    if (linha < SGAdmin->FixedRows()) return;
    const std::string adm = SGAdmin->Cells(0, linha);
    const std::string pasta = PastaDados + "\\Administradoras\\" + adm + "\\";
    std::unique_ptr<plat::TStringList> bases(fFilesListSorted(pasta + "*.FDB", true, 32, "A"));
    if (!bases || bases->Count() == 0) return;
    if (SGAdmin->Cells(1, linha) != "T") {
        for (std::int16_t r = fSGLocalizaLinha(SGEmpresas, 0, adm); r > 0;
             r = fSGLocalizaLinha(SGEmpresas, 0, adm))
            fSGApagaLinha(SGEmpresas, std::uint16_t(r));
        return;
    }
    for (int i = 0; i < bases->Count(); ++i) {
        const std::string nome = StrAfter((*bases)[i], pasta);
        if (nome.find("ADM-") != std::string::npos || nome.find("VINCULOSGERAIS") != std::string::npos)
            continue;
        const std::string empresa = StrBefore(nome, ".FDB", 1);
        if (fSGLocalizaLinha_MultiCols(SGEmpresas, {0, 1}, {adm, empresa}, 2) >= 0) continue;
        fSGNovaLinha(SGEmpresas);
        const int r = SGEmpresas->RowCount() - 1;
        SGEmpresas->SetCells(0, r, adm);
        SGEmpresas->SetCells(1, r, empresa);
        SGEmpresas->SetCells(2, r, "T");
    }
    SGEmpresas->SetColWidths(0, kAdministradoraEmpresa);
    SGEmpresas->SetColWidths(1, kArquivoEmpresa);
    // Rows of one administrator keep their order.
    const int fixas = SGEmpresas->FixedRows();
    std::vector<std::array<std::string, 3>> linhas;
    for (int r = fixas; r < SGEmpresas->RowCount(); ++r)
        linhas.push_back({SGEmpresas->Cells(0, r), SGEmpresas->Cells(1, r), SGEmpresas->Cells(2, r)});
    std::stable_sort(linhas.begin(), linhas.end(),
                     [](const auto& a, const auto& b) { return plat::AnsiCompareText(a[0], b[0]) < 0; });
    for (std::size_t i = 0; i < linhas.size(); ++i)
        for (int c = 0; c < 3; ++c)
            SGEmpresas->SetCells(c, fixas + int(i), linhas[i][std::size_t(c)]);
    SGEmpresas->SetRow(fixas);
}
