#pragma once
// A small wrapper of our own over the Firebird client library: one attachment, statements without results,
// and the server's messages as text. Only what the backup lock needs.

#include <string>
#include <vector>

// How an attempt to reach a database ended.
enum class TRespostaFirebird {
    Conectado,   // attached
    SemServidor, // nothing answered at the host and port (no server running, nothing listening)
    Recusado,    // a server answered and refused (login, rights, not a database, ...): see Erro
};

class TConexaoFirebird {
public:
    TConexaoFirebird() = default;
    ~TConexaoFirebird();
    TConexaoFirebird(const TConexaoFirebird&) = delete;
    TConexaoFirebird& operator=(const TConexaoFirebird&) = delete;

    // `conexao` is "host/port:path" (UTF-8); the password goes to the server only, never into Erro.
    TRespostaFirebird Conecta(const std::string& conexao, const std::string& usuario,
                              const std::string& senha);
    // Runs one statement in a transaction of its own and commits it; false with Erro and Codigos set.
    bool Executa(const std::string& sql);
    void Desconecta();
    bool Conectado() const { return handle_ != 0; }

    // The last failure: the server's text (UTF-8, as the library gives it) and every error code it carries.
    std::string Erro;
    std::vector<long> Codigos;
    bool Contem(long codigo) const;

private:
    unsigned int handle_ = 0; // the library's attachment handle (FB_API_HANDLE)
};

// Error codes the callers tell apart.
constexpr long kFbJaEmBackup = 336068825L;   // "Database is already in the physical backup mode"
constexpr long kFbForaDeBackup = 336068826L; // "Database is not in the physical backup mode"
