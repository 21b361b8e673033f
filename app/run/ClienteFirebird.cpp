#include "run/ClienteFirebird.h"

#include <ibase.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <type_traits>

static_assert(std::is_same_v<FB_API_HANDLE, unsigned int>, "the attachment handle is kept as unsigned int");

namespace {

void PutBytes(std::string& dpb, char item, const std::string& value) {
    const std::size_t n = std::min<std::size_t>(value.size(), 255);
    dpb += item;
    dpb += char(n);
    dpb.append(value, 0, n);
}

// The library's message lines for a status vector, joined with "; ".
std::string Mensagem(const ISC_STATUS* status) {
    std::string texto;
    const ISC_STATUS* p = status;
    char linha[1024];
    while (fb_interpret(linha, sizeof linha, &p) > 0) {
        if (!texto.empty()) texto += "; ";
        texto += linha;
    }
    return texto;
}

std::vector<long> Codigos(const ISC_STATUS* status) {
    std::vector<long> codigos;
    for (const ISC_STATUS* p = status; *p != isc_arg_end;) {
        const ISC_STATUS tipo = p[0];
        if (tipo == isc_arg_gds) codigos.push_back(long(p[1]));
        p += tipo == isc_arg_cstring ? 3 : 2;
    }
    return codigos;
}

// The client library takes SIGINT and SIGTERM for a shutdown of its own the first time it is used, after
// which neither ends the program (a logout, `kill`, a service manager's stop) nor reaches a handler the
// program set. What the program had is put back when each call into the library returns.
class SinaisDoPrograma {
public:
    SinaisDoPrograma() {
        sigaction(SIGINT, nullptr, &int_);
        sigaction(SIGTERM, nullptr, &term_);
    }
    ~SinaisDoPrograma() {
        sigaction(SIGINT, &int_, nullptr);
        sigaction(SIGTERM, &term_, nullptr);
    }
    SinaisDoPrograma(const SinaisDoPrograma&) = delete;
    SinaisDoPrograma& operator=(const SinaisDoPrograma&) = delete;

private:
    struct sigaction int_ {};
    struct sigaction term_ {};
};

// Overwrites a buffer that held a password, in a way the compiler keeps.
void Apaga(std::string& s) {
    volatile char* p = s.data();
    for (std::size_t i = 0; i < s.size(); ++i)
        p[i] = 0;
    s.clear();
}

} // namespace

TConexaoFirebird::~TConexaoFirebird() {
    Desconecta();
}

bool TConexaoFirebird::Contem(long codigo) const {
    return std::find(Codigos.begin(), Codigos.end(), codigo) != Codigos.end();
}

TRespostaFirebird TConexaoFirebird::Conecta(const std::string& conexao, const std::string& usuario,
                                            const std::string& senha) {
    Desconecta();
    const SinaisDoPrograma sinais;
    Erro.clear();
    Codigos.clear();
    std::string dpb(1, char(isc_dpb_version1));
    dpb += char(isc_dpb_utf8_filename);
    dpb += char(0);
    PutBytes(dpb, isc_dpb_lc_ctype, "UTF8");
    // A server that accepts the connection and then says nothing must not hold the backup forever.
    dpb += char(isc_dpb_connect_timeout);
    dpb += char(4);
    const std::uint32_t segundos = 15;
    for (int i = 0; i < 4; ++i)
        dpb += char((segundos >> (8 * i)) & 0xFF);
    if (!usuario.empty()) PutBytes(dpb, isc_dpb_user_name, usuario);
    if (!senha.empty()) PutBytes(dpb, isc_dpb_password, senha);

    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    isc_attach_database(status, 0, conexao.c_str(), &handle, short(dpb.size()), dpb.data());
    Apaga(dpb);
    if (status[0] == 1 && status[1]) {
        Codigos = ::Codigos(status);
        Erro = Mensagem(status);
        // The client could not open a connection at all: nothing listened at the address. A connection that
        // opened and then broke is a server that answered.
        const bool semServidor =
            Contem(isc_network_error) && !Contem(isc_net_read_err) && !Contem(isc_net_write_err);
        return semServidor ? TRespostaFirebird::SemServidor : TRespostaFirebird::Recusado;
    }
    handle_ = handle;
    return TRespostaFirebird::Conectado;
}

bool TConexaoFirebird::Executa(const std::string& sql) {
    const SinaisDoPrograma sinais;
    Erro.clear();
    Codigos.clear();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = handle_;
    isc_tr_handle tr = 0;
    auto falha = [&] {
        Codigos = ::Codigos(status);
        Erro = Mensagem(status);
        if (tr) {
            ISC_STATUS_ARRAY s{};
            isc_rollback_transaction(s, &tr);
        }
        return false;
    };
    if (isc_start_transaction(status, &tr, 1, &db, 0, nullptr)) return falha();
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, sql.c_str(), SQL_DIALECT_V6, nullptr)) return falha();
    if (isc_commit_transaction(status, &tr)) return falha();
    return true;
}

void TConexaoFirebird::Desconecta() {
    if (!handle_) return;
    const SinaisDoPrograma sinais;
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = handle_;
    isc_detach_database(status, &db);
    handle_ = 0;
}
