#include "run/Historico.h"

#include "platform/Cp1252.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <regex>

std::int64_t TamanhoMaximoHistorico = 1024 * 1024;
const char* const CabecalhoHistorico =
    "# salvora historico: inicio\tfim\tagendamento\tarquivo\ttamanho\tarquivos\tde_fora\tdesfecho\tmotivo\n";

namespace {

// A backslash stays as it is unless what follows it would be written starting with "t", "r", "n" or a
// backslash, so that the Windows paths the records are full of read as they are; there it is doubled, and
// the reader undoes exactly that.
std::string Escapa(std::string_view texto) {
    std::string saida;
    saida.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const char c = texto[i];
        switch (c) {
        case '\\': {
            // Doubled where the next character is written starting with one of those letters or a backslash.
            const char depois = i + 1 < texto.size() ? texto[i + 1] : '\0';
            const bool ambiguo =
                std::string_view("trn\\\t\r\n").find(depois) != std::string_view::npos && depois != '\0';
            saida += ambiguo ? "\\\\" : "\\";
            break;
        }
        case '\t':
            saida += "\\t";
            break;
        case '\r':
            saida += "\\r";
            break;
        case '\n':
            saida += "\\n";
            break;
        default:
            saida += c;
        }
    }
    return saida;
}

std::string Desescapa(std::string_view texto) {
    std::string saida;
    saida.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const char depois = i + 1 < texto.size() ? texto[i + 1] : '\0';
        if (texto[i] != '\\' || (depois != 't' && depois != 'r' && depois != 'n' && depois != '\\')) {
            saida += texto[i]; // a lone backslash, as written
            continue;
        }
        saida += depois == 't' ? '\t' : depois == 'r' ? '\r' : depois == 'n' ? '\n' : '\\';
        ++i;
    }
    return saida;
}

std::string Campo(std::string_view cp1252) {
    return Escapa(plat::Cp1252ToUtf8(cp1252));
}

std::string Numero(std::int64_t n, bool vazioSeNegativo) {
    return vazioSeNegativo && n < 0 ? std::string() : std::to_string(n);
}

std::int64_t LeNumero(const std::string& texto, std::int64_t padrao) {
    if (texto.empty()) return padrao;
    try {
        std::size_t fim = 0;
        const long long n = std::stoll(texto, &fim);
        return fim == texto.size() ? n : padrao;
    } catch (const std::exception&) {
        return padrao;
    }
}

std::string SemExtensao(const std::string& nome) {
    const std::string maiusculo = plat::AnsiUpperCase(nome);
    if (maiusculo.size() > 4 && maiusculo.ends_with(".VKS")) return maiusculo.substr(0, maiusculo.size() - 4);
    return maiusculo;
}

} // namespace

std::string OcultaSegredos(std::string texto) {
    // A key with "=" or ":" after it, or a command-line switch with its value after a blank; the value runs
    // to the next blank or separator, or is a quoted text.
    static const std::regex chave(
        R"(((?:isc_password|password|passwd|pwd|senha)\s*[=:]\s*|(?:^|\s)-(?:password|pass|pas|pw)\s+))"
        R"(("[^"]*"|'[^']*'|[^\s;&"',]+))",
        std::regex::icase);
    return std::regex_replace(texto, chave, "$1***");
}

std::string LinhaHistorico(const TRegistroHistorico& r) {
    std::string linha;
    for (const std::string& campo :
         {Campo(r.Inicio), Campo(r.Fim), Campo(r.Agendamento), Campo(r.Arquivo), Numero(r.Tamanho, true),
          Numero(r.Arquivos, false), Numero(r.DeFora, false), Campo(r.Desfecho),
          Campo(OcultaSegredos(r.Motivo))}) {
        if (!linha.empty()) linha += '\t';
        linha += campo;
    }
    // A record whose first field is empty would start with a tab; one that starts with "#" would read as a
    // comment. Neither can come from a run, whose start time always leads.
    return linha + '\n';
}

std::optional<TRegistroHistorico> LeLinhaHistorico(std::string_view linha) {
    while (!linha.empty() && (linha.back() == '\n' || linha.back() == '\r'))
        linha.remove_suffix(1);
    if (linha.empty() || linha.front() == '#') return std::nullopt;
    std::vector<std::string> campos;
    std::size_t inicio = 0;
    for (;;) {
        const std::size_t tab = linha.find('\t', inicio);
        campos.push_back(plat::Utf8ToCp1252(Desescapa(linha.substr(inicio, tab - inicio))));
        if (tab == std::string_view::npos) break;
        inicio = tab + 1;
    }
    // Fields that a later version may add after these are ignored.
    if (campos.size() < 9) return std::nullopt;
    TRegistroHistorico r;
    r.Inicio = campos[0];
    r.Fim = campos[1];
    r.Agendamento = campos[2];
    r.Arquivo = campos[3];
    r.Tamanho = LeNumero(campos[4], -1);
    r.Arquivos = LeNumero(campos[5], 0);
    r.DeFora = LeNumero(campos[6], 0);
    r.Desfecho = campos[7];
    r.Motivo = campos[8];
    return r;
}

std::string fArquivoHistorico() {
    QString estado = QString::fromLocal8Bit(qgetenv("XDG_STATE_HOME"));
    // The base directory rules: a relative value is ignored.
    if (estado.isEmpty() || !QDir::isAbsolutePath(estado))
        estado = QDir::homePath() + QStringLiteral("/.local/state");
    return (estado + QStringLiteral("/salvora/historico.log")).toStdString();
}

std::vector<TRegistroHistorico> fLeHistorico(const std::string& agendamento) {
    const std::string procurado = SemExtensao(agendamento);
    const QString base = QString::fromStdString(fArquivoHistorico());
    std::vector<TRegistroHistorico> registros;
    for (int n = CopiasHistorico; n >= 0; --n) {
        QFile arquivo(n == 0 ? base : base + QLatin1Char('.') + QString::number(n));
        if (!arquivo.open(QIODevice::ReadOnly)) continue;
        while (!arquivo.atEnd()) {
            const QByteArray linha = arquivo.readLine();
            std::optional<TRegistroHistorico> r =
                LeLinhaHistorico(std::string_view(linha.data(), linha.size()));
            if (!r) continue;
            if (!procurado.empty() && SemExtensao(r->Agendamento) != procurado) continue;
            registros.push_back(std::move(*r));
        }
    }
    return registros;
}

std::optional<TRegistroHistorico> fUltimoHistorico(const std::string& agendamento) {
    // Files are small (a megabyte at most each), and a schedule's last run may lie in a rotated one.
    std::vector<TRegistroHistorico> registros = fLeHistorico(agendamento);
    if (registros.empty()) return std::nullopt;
    return std::move(registros.back());
}
