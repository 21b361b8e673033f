// The scheduler's tick with 256 schedule files of ten times each: an ordinary second, and the start of a
// minute at which no schedule has a time.
#include "FuncInicial/FuncInicial.h"
#include "platform/Cp1252.h"
#include "platform/DateTime.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "run/Agenda.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct Table {
    plat::TStringList horarios, confirma, informa, ultimo, intervalo, fila;
    TTabelasAgenda T() { return {&horarios, &confirma, &informa, &ultimo, &intervalo}; }
};

Table& Loaded() {
    static Table* table = [] {
        static QTemporaryDir dir;
        qputenv("SALVORA_PREFIX", QFile::encodeName(dir.path()));
        plat::ResetPrefixFolder();
        TFuncIni::ConfigAmbiente();
        QDir().mkpath(plat::HostQPath("C:\\Agenda"));
        for (int f = 0; f < 256; ++f) {
            plat::TStringList l;
            l.Add("[Horários]"_w);
            for (int t = 0; t < 10; ++t)
                l.Add(plat::FormatFloat("00", (f + t) % 24) + ":" + plat::FormatFloat("00", (7 * t) % 60));
            l.Add("");
            l.Add("[Parâmetros]"_w);
            l.Add("Tipo:Genérico"_w);
            l.Add("Intervalo:1");
            l.Add("Dt. Backup:01/03/2024 08:00");
            l.SaveToFile("C:\\Agenda\\S" + std::to_string(f) + ".VKS");
        }
        auto* t = new Table;
        MontaTabela("C:\\Agenda", t->T());
        return t;
    }();
    return *table;
}

void Tick(benchmark::State& state, double start) {
    Table& t = Loaded();
    if (t.horarios.Count() != 2560) state.SkipWithError("the table did not load");
    for (auto _ : state) {
        TRelogioAgenda relogio; // a first tick looks at its own second
        const std::vector<std::string> minutos = relogio.MinutosDoTique(start);
        EnfileiraDevidos(t.T(), minutos, start, t.fila);
        benchmark::DoNotOptimize(t.fila.Count());
    }
    if (t.fila.Count() != 0) state.SkipWithError("a tick meant to match nothing queued a schedule");
}

} // namespace

// 08:30:17: not the start of a minute.
BENCHMARK_CAPTURE(Tick, ordinary_second, plat::EncodeDate(2024, 3, 2) + plat::EncodeTime(8, 30, 17, 0));
// 08:01:00: a minute start that no schedule uses (their minutes are multiples of 7).
BENCHMARK_CAPTURE(Tick, unmatched_minute_start, plat::EncodeDate(2024, 3, 2) + plat::EncodeTime(8, 1, 0, 0));

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
