#pragma once
// The progress window's bar and file name as plain values, apart from the widgets: the zip component's events
// are folded into them on the thread that compresses, and the window shows the latest state at its own pace.

#include "platform/zip/ZipMaster.h"

#include <cstdint>
#include <mutex>
#include <string>

struct TEstadoBarra {
    // As a new bar starts: range 0..100 and no value yet (one below the minimum, as QProgressBar keeps it).
    int Minimo = 0;
    int Maximo = 100;
    int Valor = -1;
    int Passo = 1;
    std::string Arquivo;     // the file being compressed, once an event has named one
    bool TemArquivo = false; // until then the window keeps the text it was given

    bool operator==(const TEstadoBarra&) const = default;
};

// One progress event on the bar: a new file resets the bar to one step per 32 KiB (a file under 32 KiB fills
// it at once), every block read moves it one step until it is full, and the end of the batch resets it.
void AplicaProgresso(TEstadoBarra& barra, plat::ProgressType tipo, const std::string& arquivo,
                     std::int64_t tamanho);

// The latest state of the bar, fed from the compressing thread and read by the window's timer.
class TProgressoCompartilhado {
public:
    void Aplica(plat::ProgressType tipo, const std::string& arquivo, std::int64_t tamanho);
    // Copies the state into `destino` when it changed since the version `versao` (updated); false otherwise.
    bool Le(TEstadoBarra& destino, std::uint64_t& versao) const;

private:
    mutable std::mutex mutex_;
    TEstadoBarra estado_;
    std::uint64_t versao_ = 0;
};
