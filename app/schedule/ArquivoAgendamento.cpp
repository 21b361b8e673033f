/*
 * Turns a TAgendamento into the lines of a .VKS schedule file, and turns those lines back into a
 * TAgendamento. LinhasAgendamento lays out the file in sections: "[Horários]", then "[Parâmetros]"
 * with Tipo, Intervalo and Dt. Backup on the first, second and third lines after that header, then
 * "[Arquivos]" and "[Não incluir]". GravaAgendamento saves those lines to a file. LeAgendamento
 * finds the headers with IndiceCabecalho and the keys with LocString, and it also reads Intervalo
 * and Dt. Backup by their place after the header. TrocaDataBackup rewrites the date at that same
 * place, so the writer's order of parameter lines must not change. MotivoNomeInvalido and
 * HorarioValido check the name and times typed in the editor.
 */
#include "schedule/ArquivoAgendamento.h"

#include "FuncObjetos/FuncObjetos.h"
#include "Functions/Functions.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <cmath>

using plat::TStringList;

plat::TStringList LinhasAgendamento(const TAgendamento& ag, plat::TDateTime hoje) {
    TStringList l;
    l.Add("[Horários]"_w);
    for (const std::string& h : ag.Horarios)
        if (!plat::Trim(h).empty()) l.Add(h);
    l.Add("");
    l.Add("[Parâmetros]"_w);
    l.Add("Tipo:" + ag.Tipo);
    l.Add("Intervalo:" + std::to_string(ag.DiasIntervalo));
    // The date is today at midnight minus the interval, with no time: with DiasIntervalo 3 it is
    // three days before today. TrocaDataBackup later writes this line with hours and minutes.
    l.Add("Dt. Backup:" + plat::FormatDateTime("dd/mm/yyyy", std::trunc(hoje) - ag.DiasIntervalo));
    l.Add("Destino:" + ag.PastaDestino + "\\" + ag.Nome + ".ZIP");
    l.Add("Cópias:"_w + ag.Copias);
    l.Add("Confirmação:"_w + fBooleanToStr(ag.Confirma));
    l.Add("Informar:" + fBooleanToStr(ag.Informa));
    l.Add("");
    l.Add("[Arquivos]");
    // Exact comparison, unlike the trimmed one in EhVexonia: a type with blanks around it takes
    // the generic branch. The Vexonia branch always writes an empty "[Não incluir]" section. The
    // generic branch writes both sections only when one of the lists has items; otherwise the file
    // ends at "[Arquivos]".
    if (ag.Tipo == "Vexonia") {
        for (const std::string& a : ag.Arquivos)
            l.Add(a);
        l.Add("");
        l.Add("[Não incluir]"_w);
    } else if (!ag.Arquivos.empty() || !ag.NaoIncluir.empty()) {
        for (const std::string& a : ag.Arquivos)
            l.Add(a);
        l.Add("");
        l.Add("[Não incluir]"_w);
        for (const std::string& a : ag.NaoIncluir)
            l.Add(a);
    }
    return l;
}

void GravaAgendamento(const std::string& pasta, const TAgendamento& ag, plat::TDateTime hoje) {
    LinhasAgendamento(ag, hoje).SaveToFile(pasta + "\\" + ag.Nome + ".VKS");
}

int IndiceCabecalho(const plat::TStrings& linhas, std::string_view cabecalho) {
    const std::string wanted = plat::AnsiUpperCase(cabecalho);
    // Whole-line comparison after upper-casing both sides, so a header with blanks around it is
    // not found.
    for (int i = 0; i < linhas.Count(); ++i)
        if (plat::AnsiUpperCase(linhas[i]) == wanted) return i;
    return -1;
}

std::vector<std::string> ItensArquivos(const plat::TStrings& linhas) {
    std::vector<std::string> out;
    const int h = IndiceCabecalho(linhas, "[Arquivos]");
    if (h < 0) return out;
    const std::string fim = "[Não incluir]"_w;
    for (int i = h + 1; i < linhas.Count() && linhas[i] != fim; ++i)
        if (!linhas[i].empty()) out.push_back(linhas[i]);
    return out;
}

std::vector<std::string> ItensNaoIncluir(const plat::TStrings& linhas) {
    std::vector<std::string> out;
    const int h = IndiceCabecalho(linhas, "[Não incluir]"_w);
    if (h < 0) return out;
    for (int i = h + 1; i < linhas.Count(); ++i)
        if (!linhas[i].empty()) out.push_back(linhas[i]);
    return out;
}

bool TrocaDataBackup(plat::TStrings& linhas, plat::TDateTime momento) {
    const int p = IndiceCabecalho(linhas, "[Parâmetros]"_w);
    if (p < 0) return false;
    // The date line belongs at p + 3; when the file ends before that, the line is appended. With
    // the header at index 12 and 14 lines, i is 14 and the date becomes the last line.
    const int i = std::min(p + 3, linhas.Count());
    // Only an existing "Dt. Backup:" line (its 11 characters are compared) is replaced; any other
    // line at that place is pushed down by the insertion.
    if (i < linhas.Count() && linhas[i].compare(0, 11, "Dt. Backup:") == 0) linhas.Delete(i);
    linhas.Insert(i, "Dt. Backup:" + plat::FormatDateTime("dd/mm/yyyy hh:mm", momento));
    return true;
}

std::string MotivoNomeInvalido(const std::string& nome) {
    // Checks byte by byte, so the first offending character decides the message. Length and device
    // names are checked only after every character has passed.
    for (unsigned char c : nome) {
        if (c < 32 || c == 127)
            return "O nome do arquivo de agendamento de backup não pode conter caracteres de controle."_w;
        if (std::string_view("\\/:*?\"<>|").find(char(c)) != std::string_view::npos)
            return "O nome do arquivo de agendamento de backup não pode conter os caracteres "
                   "\\ / : * ? \" < > |"_w;
    }
    if (nome.size() > NomeMaximo)
        return "O nome do arquivo de agendamento de backup pode ter no máximo "_w +
               std::to_string(NomeMaximo) + " caracteres.";
    // Windows opens the device, not a file, for these names, with or without an extension after them.
    const std::string base = plat::UpperCase(plat::Trim(StrBefore(nome + ".", ".", 1)));
    static const char* const reservados[] = {"CON", "PRN", "AUX", "NUL"};
    bool reservado = std::find(std::begin(reservados), std::end(reservados), base) != std::end(reservados);
    // Only COM or LPT followed by one digit from 1 to 9 is refused: "COM0" and "LPT10" pass.
    if (base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
        base[3] >= '1' && base[3] <= '9')
        reservado = true;
    if (reservado)
        return "O nome \""_w + plat::Trim(nome) +
               "\" é reservado pelo Windows e não pode ser usado como nome de arquivo de agendamento de backup."_w;
    return {};
}

bool HorarioValido(std::string_view linha) {
    if (linha.size() < 5) return false;
    auto digito = [&](std::size_t i) { return linha[i] >= '0' && linha[i] <= '9'; };
    if (!digito(0) || !digito(1) || linha[2] != ':' || !digito(3) || !digito(4)) return false;
    // Hours come from the first two digits, minutes only from their tens digit. "23:59" passes,
    // "24:00" and "07:60" fail, and text after the fifth character is ignored.
    return (linha[0] - '0') * 10 + (linha[1] - '0') < 24 && linha[3] < '6';
}

bool EhVexonia(const TAgendamento& ag) {
    return plat::Trim(ag.Tipo) == "Vexonia";
}

TAgendamento LeAgendamento(const plat::TStrings& linhas, const std::string& nome) {
    TAgendamento ag;
    ag.Nome = nome;
    // With no "[Horários]" header the index is -1, so h is 0 and the times are read from the first
    // line.
    const int h = IndiceCabecalho(linhas, "[Horários]"_w) + 1;
    for (int i = h; i < linhas.Count(); ++i) {
        const std::string aparado = plat::Trim(linhas[i]);
        // Exact comparison after trimming; the loop below compares ignoring case and without
        // trimming, so the two lists can end at different lines.
        if (aparado.empty() || aparado == "[Parâmetros]"_w) break;
        ag.Horarios.push_back(linhas[i]);
    }
    for (int i = h; i < linhas.Count() && !plat::AnsiSameText(linhas[i], "[Parâmetros]"_w); ++i)
        if (!linhas[i].empty()) ag.HorariosEditor.push_back(linhas[i]);
    ag.Tipo = LocString(linhas, "Tipo:", ":");
    // The mask keeps the low 8 bits, so 257 reads as 1.
    ag.DiasIntervalo = fVarToInt(plat::Variant(LocString(linhas, "Intervalo:", ":"))) & 0xFF;
    ag.Destino = LocString(linhas, "Destino:", ":");
    // Everything before "\<name>.ZIP": a root folder typed with its "" comes back with it.
    ag.PastaDestino =
        StrBefore(plat::Trim(LocString(linhas, "Destino:", "Destino:")), "\\" + nome + ".ZIP", 1);
    ag.Copias = LocString(linhas, "Cópias:"_w, ":");
    ag.Confirma = LocString(linhas, "Confirmação:"_w, ":") == "True";
    ag.Informa = LocString(linhas, "Informar:", ":") == "True";
    ag.Arquivos = ItensArquivos(linhas);
    ag.NaoIncluir = ItensNaoIncluir(linhas);
    const int p = IndiceCabecalho(linhas, "[Parâmetros]"_w);
    // Intervalo and DtBackup are read only when the third line after the header exists.
    ag.Posicional = p >= 0 && p + 3 < linhas.Count();
    if (ag.Posicional) {
        ag.Intervalo = StrAfter(linhas[p + 2], "Intervalo:");
        ag.DtBackup = StrAfter(linhas[p + 3], "Dt. Backup:");
    }
    return ag;
}

TAgendamento LeAgendamento(const std::string& caminho) {
    TStringList linhas;
    linhas.LoadFromFile(caminho);
    return LeAgendamento(linhas, StrBefore(plat::ExtractFileName(caminho), ".VKS", 1));
}
