#pragma once
// The commands of salvora-cli. Texts inside are Windows-1252 like the rest of the program; they become the
// terminal's encoding only where they are written out (Saida, Erro).

#include <string>
#include <vector>

// Exit codes.
enum TSaidaCli : int {
    SaidaOk = 0,
    SaidaFalhou = 1,
    SaidaUsoErrado = 2,  // bad usage or unknown schedule
    SaidaIncompleto = 3, // done, with files left out
    SaidaOcupado = 4,    // another process is running the schedule
};

// Writes Windows-1252 text to standard output or error in the locale's encoding.
void Saida(const std::string& texto);
void Erro(const std::string& texto);

// `argumentos` are the words after the program name, already in Windows-1252.
int fExecutaCli(const std::vector<std::string>& argumentos);
