/*
 * Takes the Firebird server's backup lock around each database copied into an archive, and keeps a
 * journal of connection strings beside the archive. The constructor reads the server settings and
 * any lines a killed run left in the journal. Antes ends any lock still held, connects, adds the
 * connection to the journal and only then issues BEGIN BACKUP; Depois and the destructor go
 * through Encerra, which issues END BACKUP and takes the line off. fRecuperaTravasFirebird replays
 * a leftover journal the same way. Failures are collected in SemTrava and NaoEncerradas rather
 * than thrown.
 */
#include "run/TravaFirebird.h"

#include "platform/Cp1252.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/SysUtils.h"
#include "run/ClienteFirebird.h"
#include "schedule/PastasFamilia.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cstdlib>

// Empty unless a test sets it; Antes calls it only after BEGIN BACKUP has succeeded.
std::function<void(const std::string&)> GanchoTravaFirebird;

namespace {

const char* const kBeginBackup = "ALTER DATABASE BEGIN BACKUP";
const char* const kEndBackup = "ALTER DATABASE END BACKUP";

// For example, "X.ZIP" gives the journal "X.ZIP.firebird".
std::string DiarioDe(const std::string& arquivoZip) {
    return arquivoZip + ".firebird";
}

// The journal's lines: one connection string each.
std::set<std::string> LeDiario(const std::string& diario) {
    // A set, so duplicate lines collapse and every rewrite comes out sorted; a missing or
    // unreadable journal gives an empty set, the same as no pending locks.
    std::set<std::string> linhas;
    QFile f(plat::HostQPath(diario));
    if (!f.open(QIODevice::ReadOnly)) return linhas;
    for (const QByteArray& linha : f.readAll().split('\n'))
        if (!linha.trimmed().isEmpty()) linhas.insert(linha.trimmed().toStdString());
    return linhas;
}

bool GravaLinhas(const std::string& diario, const std::set<std::string>& linhas) {
    // An empty set removes the file instead of writing an empty one, so a missing journal means
    // nothing is pending; this also succeeds when the file is already gone.
    if (linhas.empty()) {
        const QString host = plat::HostQPath(diario);
        return !QFile::exists(host) || QFile::remove(host);
    }
    // QSaveFile writes to a temporary file and replaces the journal on commit, so a crash leaves
    // the previous journal whole.
    QSaveFile f(plat::HostQPath(diario));
    if (!f.open(QIODevice::WriteOnly)) return false;
    for (const std::string& l : linhas)
        f.write(QByteArray::fromStdString(l + "\n"));
    return f.commit();
}

// A server's message, for a text of the program.
std::string Texto(const std::string& utf8) {
    return plat::Utf8ToCp1252(utf8);
}

// Drops the quotes that the server's own password file puts around a value.
std::string SemAspas(std::string v) {
    // Example: "\"abc\" \r" loses its trailing CR and spaces to become "\"abc\"", then "abc"; a
    // single quote or mismatched quotes are kept as they are.
    while (!v.empty() && (v.back() == '\r' || v.back() == ' '))
        v.pop_back();
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

} // namespace

TServidorFirebird LeServidorFirebird(const std::string& arquivoIni) {
    TServidorFirebird s;
    // With no ini path the defaults (localhost, 3050) are returned without reading anything.
    if (arquivoIni.empty()) return s;
    const std::string servidor =
        plat::Trim(plat::GetPrivateProfileString("Firebird", "Servidor", "", arquivoIni));
    if (!servidor.empty()) s.Servidor = servidor;
    // The current default is the fallback, so a missing key keeps 3050, and so does an
    // out-of-range value such as 0 or 70000.
    const int porta = plat::GetPrivateProfileInt("Firebird", "Porta", s.Porta, arquivoIni);
    if (porta > 0 && porta < 65536) s.Porta = porta;
    return s;
}

QString ArquivoCredenciaisFirebird() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/salvora/credenciais-firebird");
}

TCredenciaisFirebird LeCredenciaisFirebird() {
    TCredenciaisFirebird c;
    const char* usuario = std::getenv("ISC_USER");
    const char* senha = std::getenv("ISC_PASSWORD");
    // The environment is used only when both variables are non-empty; a single one falls through
    // to the file.
    if (usuario && *usuario && senha && *senha) {
        c.Usuario = usuario;
        c.Senha = senha;
        return c;
    }
    const QString caminho = ArquivoCredenciaisFirebird();
    const std::string nome = plat::FromQString(caminho);
    QFile f(caminho);
    if (!f.exists()) {
        c.Problema =
            "não há usuário e senha do Firebird (as variáveis ISC_USER e ISC_PASSWORD, ou o arquivo \""_w +
            nome + "\")";
        return c;
    }
    const QFileDevice::Permissions outros = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Any group or other bit, even execute alone, refuses the file before it is opened.
    if (f.permissions() & outros) {
        c.Problema = "o arquivo de credenciais \""_w + nome +
                     "\" foi recusado porque outros usuários podem lê-lo; restrinja-o ao dono (chmod 600)"_w;
        return c;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        c.Problema = "o arquivo de credenciais \""_w + nome + "\" não pôde ser lido"_w;
        return c;
    }
    // Blank lines, "#" lines and lines without "=" are skipped; when a key repeats, its last line
    // wins.
    for (const QByteArray& bruta : f.readAll().split('\n')) {
        const std::string linha = bruta.trimmed().toStdString();
        const std::size_t igual = linha.find('=');
        if (linha.empty() || linha[0] == '#' || igual == std::string::npos) continue;
        const std::string chave = plat::Trim(linha.substr(0, igual));
        const std::string valor = SemAspas(plat::Trim(linha.substr(igual + 1)));
        if (chave == "ISC_USER") c.Usuario = valor;
        if (chave == "ISC_PASSWORD") c.Senha = valor;
    }
    // Half a pair is cleared, so a user is never sent without its password.
    if (c.Usuario.empty() || c.Senha.empty()) {
        c.Usuario.clear();
        c.Senha.clear();
        c.Problema = "o arquivo de credenciais \""_w + nome + "\" não traz ISC_USER e ISC_PASSWORD"_w;
    }
    return c;
}

bool EhBancoFirebird(const std::string& arquivo) {
    const std::string ext = plat::AnsiUpperCase(plat::ExtractFileExt(arquivo));
    return ext == ".FDB" || ext == ".GDB";
}

std::string ConexaoFirebird(const TServidorFirebird& servidor, const std::string& arquivo) {
    // canonicalFilePath is empty for a file that does not exist; otherwise the result looks like
    // "localhost/3050:/srv/db/X.FDB".
    const QString canonico = QFileInfo(plat::HostQPath(arquivo)).canonicalFilePath();
    if (canonico.isEmpty()) return {};
    return servidor.Servidor + "/" + std::to_string(servidor.Porta) + ":" + canonico.toStdString();
}

// Lines a killed run left are loaded into listadas_, so each rewrite of the journal keeps them for
// recovery instead of dropping them.
TTravasFirebird::TTravasFirebird(const std::string& arquivoZip)
    : diario_(DiarioDe(arquivoZip)), servidor_(LeServidorFirebird(PastaSistema + "vxAtlas.ini")),
      listadas_(LeDiario(diario_)) {}

TTravasFirebird::~TTravasFirebird() {
    Encerra();
}

bool TTravasFirebird::GravaDiario() {
    return GravaLinhas(diario_, listadas_);
}

void TTravasFirebird::Antes(const std::string& arquivo) {
    Encerra(); // a lock never outlives the file it was taken for
    if (!EhBancoFirebird(arquivo) || semServidor_) return;
    const std::string conexao = ConexaoFirebird(servidor_, arquivo);
    if (conexao.empty()) return; // gone: the zip component reports it
    // Credentials are read once per object, and only when an existing database needs them; later
    // refusals reuse the same Problema.
    if (!credenciaisLidas_) {
        credenciais_ = LeCredenciaisFirebird();
        credenciaisLidas_ = true;
    }
    auto banco = std::make_unique<TConexaoFirebird>();
    auto semTrava = [&](const std::string& motivo) { SemTrava.push_back({arquivo, motivo}); };
    switch (banco->Conecta(conexao, credenciais_.Usuario, credenciais_.Senha)) {
    case TRespostaFirebird::SemServidor:
        // No server has it open: the file is at rest. Nor will one answer for the next database of this run,
        // which need not wait for a silent host again.
        semServidor_ = true;
        return;
    case TRespostaFirebird::Recusado:
        // When the credentials are missing, their reason is reported instead of the server's
        // error.
        semTrava(credenciais_.Problema.empty()
                     ? "o servidor Firebird recusou a conexão: "_w + Texto(banco->Erro)
                     : credenciais_.Problema);
        return;
    case TRespostaFirebird::Conectado:
        break;
    }
    // Listed before it is taken: a run killed right after BEGIN BACKUP must still leave a trace.
    const bool novo = listadas_.insert(conexao).second;
    // On failure the line is taken back only if this call added it, and no lock is requested.
    if (!GravaDiario()) {
        if (novo) listadas_.erase(conexao);
        semTrava("o diário das travas \""_w + diario_ + "\" não pôde ser gravado"_w);
        return;
    }
    if (!banco->Executa(kBeginBackup)) {
        // A lock that was there already is someone else's (nbackup, another program): left alone, and the
        // copy is not called consistent, since its owner may end it while the file is read.
        semTrava(banco->Contem(kFbJaEmBackup)
                     ? "o banco já estava em modo de backup por outro programa (nbackup?)"_w
                     : "o servidor Firebird não concedeu a trava: "_w + Texto(banco->Erro));
        // Only a line this call added comes off; a line already listed by an earlier run stays for
        // recovery.
        if (novo) {
            listadas_.erase(conexao);
            GravaDiario();
        }
        return;
    }
    // The state is set only after success; Encerra does nothing while banco_ is empty.
    ++Travados;
    arquivo_ = arquivo;
    conexao_ = conexao;
    banco_ = std::move(banco);
    if (GanchoTravaFirebird) GanchoTravaFirebird(arquivo);
}

std::string TTravasFirebird::Comentario() const {
    // Empty when nothing was locked, so the archive then gets no restore note.
    if (Travados == 0) return {};
    return "Os bancos de dados Firebird (.FDB, .GDB) deste arquivo foram copiados sob a trava de backup do "
           "servidor (ALTER DATABASE BEGIN BACKUP).\n"
           "Para restaurar um deles: extraia o arquivo e rode \"nbackup -F ARQUIVO.FDB\" antes de abri-lo no "
           "servidor.\n";
}

void TTravasFirebird::Depois(const std::string& arquivo) {
    (void)arquivo;
    Encerra();
}

void TTravasFirebird::Encerra() {
    if (!banco_) return;
    // An END BACKUP refused because the database is not in backup counts as ended, since no lock
    // remains either way.
    const bool ok = banco_->Executa(kEndBackup) || banco_->Contem(kFbForaDeBackup);
    if (ok) {
        listadas_.erase(conexao_);
        GravaDiario();
    } else {
        // The line stays in the journal, so the next recovery tries END BACKUP again.
        NaoEncerradas.push_back(
            {arquivo_,
             "a trava de backup não pôde ser encerrada e será tentada de novo na próxima execução: "_w +
                 Texto(banco_->Erro)});
    }
    // Cleared in both cases, so the destructor or the next Antes does not retry the same lock.
    banco_.reset();
    arquivo_.clear();
    conexao_.clear();
}

void fRecuperaTravasFirebird(const std::string& arquivoZip) {
    const std::string diario = DiarioDe(arquivoZip);
    std::set<std::string> linhas = LeDiario(diario);
    // An empty journal only has its leftover file removed; no credentials are read.
    if (linhas.empty()) {
        GravaLinhas(diario, linhas);
        return;
    }
    const TCredenciaisFirebird credenciais = LeCredenciaisFirebird();
    for (auto it = linhas.begin(); it != linhas.end();) {
        TConexaoFirebird banco;
        bool encerrada = false;
        // A new connection is opened for each line, all with one login; any answer but Conectado
        // keeps the line.
        if (banco.Conecta(*it, credenciais.Usuario, credenciais.Senha) == TRespostaFirebird::Conectado)
            encerrada = banco.Executa(kEndBackup) || banco.Contem(kFbForaDeBackup);
        // One that cannot be ended now (no server, no login) stays listed for the next try.
        it = encerrada ? linhas.erase(it) : std::next(it);
    }
    // Rewritten with the lines that remain, or removed when none remain.
    GravaLinhas(diario, linhas);
}
