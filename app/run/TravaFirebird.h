#pragma once
// The Firebird server's backup lock around the copy of a live database. A database file (".FDB", ".GDB") is
// copied while the server that serves it holds it under ALTER DATABASE BEGIN BACKUP: the server then writes
// its changes to a ".delta" file beside it, and the file itself is a consistent image until END BACKUP
// merges them back. Such an image is turned back into a working database with `nbackup -F`.
//
// Every lock this program takes is listed, before it is taken, in a journal beside the archive
// ("<archive>.firebird"), and taken off once it has been ended; a run that was killed holding one leaves it
// listed, and the next run of the schedule or the next start of the program ends it.

#include "platform/zip/ZipMaster.h"

#include <QString>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TConexaoFirebird;

// Where the server is: section "Firebird" of the family ini, keys "Servidor" and "Porta".
struct TServidorFirebird {
    std::string Servidor = "localhost";
    int Porta = 3050;
};
// The settings of the ini file (a Windows-form path); the defaults when it or a key is missing.
TServidorFirebird LeServidorFirebird(const std::string& arquivoIni);

// The login for the server: ISC_USER and ISC_PASSWORD from the environment, or else the credentials file.
struct TCredenciaisFirebird {
    std::string Usuario;
    std::string Senha;
    std::string Problema; // why there are none (Portuguese, Windows-1252); empty when there are
};
TCredenciaisFirebird LeCredenciaisFirebird();
// The credentials file: "salvora/credenciais-firebird" in the user's configuration folder (host path). Lines
// "ISC_USER=..." and "ISC_PASSWORD=..."; refused when its group or others have any access to it.
QString ArquivoCredenciaisFirebird();

// Whether a file is a Firebird database by its extension (".FDB" or ".GDB", any case).
bool EhBancoFirebird(const std::string& arquivo);
// "host/port:path" for a database file (Windows form): the path with every link resolved, so that the server
// sees the file its other clients have open. Empty when the file does not exist.
std::string ConexaoFirebird(const TServidorFirebird& servidor, const std::string& arquivo);

// The locks of one run, taken and ended file by file from the zip component's hooks.
class TTravasFirebird {
public:
    // The server is the one the family ini (PastaSistema's vxAtlas.ini) names.
    explicit TTravasFirebird(const std::string& arquivoZip);
    ~TTravasFirebird(); // ends whatever lock is still held
    TTravasFirebird(const TTravasFirebird&) = delete;
    TTravasFirebird& operator=(const TTravasFirebird&) = delete;

    // Just before a file is opened for the archive, and once it has been read (or abandoned).
    void Antes(const std::string& arquivo);
    void Depois(const std::string& arquivo);

    // Databases copied without the lock (Reason: why), and locks that could not be ended (Reason: why; the
    // journal keeps them for the next run).
    std::vector<plat::TZipProblem> SemTrava;
    std::vector<plat::TZipProblem> NaoEncerradas;
    // How many databases were copied under the lock, and the archive comment that tells how to restore them
    // (UTF-8, as the entry names; empty while there is none).
    int Travados = 0;
    std::string Comentario() const;

private:
    void Encerra();
    bool GravaDiario();

    std::string diario_;
    TServidorFirebird servidor_;
    bool semServidor_ = false; // nothing answered: the other databases of the run are not offered again
    bool credenciaisLidas_ = false;
    TCredenciaisFirebird credenciais_;
    std::set<std::string> listadas_; // connection strings in the journal
    std::string arquivo_;            // the database locked now (Windows form), with its connection
    std::string conexao_;
    std::unique_ptr<TConexaoFirebird> banco_;
};

// Ends the locks that the journal beside this archive lists (taken by a run that did not end them) and takes
// off the journal those that are ended or were no longer held. The caller holds the archive's lock.
void fRecuperaTravasFirebird(const std::string& arquivoZip);

// Fault injection for tests: called with the database's name while its lock is held.
extern std::function<void(const std::string&)> GanchoTravaFirebird;
