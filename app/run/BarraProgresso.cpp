#include "run/BarraProgresso.h"

#include <algorithm>
#include <climits>

namespace {

// The bar keeps QProgressBar's rules, so that the values are those the window has always shown: a range that
// leaves the value outside it (one below the minimum means "no value") resets the value to one below the
// minimum, and a value outside the range is ignored.
void FixaFaixa(TEstadoBarra& b, int minimo, int maximo) {
    b.Minimo = minimo;
    b.Maximo = std::max(minimo, maximo);
    if (std::int64_t(b.Valor) < std::int64_t(b.Minimo) - 1 || b.Valor > b.Maximo)
        b.Valor = b.Minimo == INT_MIN ? INT_MIN : b.Minimo - 1;
}

void FixaValor(TEstadoBarra& b, int valor) {
    if ((valor < b.Minimo || valor > b.Maximo) && (b.Maximo != 0 || b.Minimo != 0)) return;
    b.Valor = valor;
}

void Avanca(TEstadoBarra& b) {
    FixaValor(b, std::min(b.Valor + b.Passo, b.Maximo));
}

void Zera(TEstadoBarra& b) {
    FixaFaixa(b, 1, 10);
    b.Passo = 1;
    FixaValor(b, b.Minimo);
}

} // namespace

void AplicaProgresso(TEstadoBarra& b, plat::ProgressType tipo, const std::string& arquivo,
                     std::int64_t tamanho) {
    switch (tipo) {
    case plat::ProgressType::NewFile: {
        b.Arquivo = arquivo;
        b.TemArquivo = true;
        Zera(b);
        const std::int64_t n = tamanho / 32768;
        const int maximo = n > 1 ? int(std::min<std::int64_t>(n, INT32_MAX)) : 1;
        FixaFaixa(b, std::min(b.Minimo, maximo), maximo);
        if (tamanho < 32768) Avanca(b);
        break;
    }
    case plat::ProgressType::ProgressUpdate:
        if (b.Valor < b.Maximo) Avanca(b);
        break;
    case plat::ProgressType::EndOfBatch:
        Zera(b);
        break;
    }
}

void TProgressoCompartilhado::Aplica(plat::ProgressType tipo, const std::string& arquivo,
                                     std::int64_t tamanho) {
    std::lock_guard trava(mutex_);
    AplicaProgresso(estado_, tipo, arquivo, tamanho);
    ++versao_;
}

bool TProgressoCompartilhado::Le(TEstadoBarra& destino, std::uint64_t& versao) const {
    std::lock_guard trava(mutex_);
    if (versao == versao_) return false;
    destino = estado_;
    versao = versao_;
    return true;
}
