/*
 * Keeps a use counter for each unit of the VexoFunc list and makes each unit's Initialization and
 * Finalization, which run the unit's installed work only on the first set-up and on the tear-down
 * that balances it. The counter array, the index enum and the package table are all built from the
 * one unit list, so their orders match. Initialize walks the table forward and Finalize walks it
 * backward. All counter access goes through one recursive mutex.
 */
#include "VexoFunc.h"

#include "PPrinters/PPrinters.h"

#include <array>
#include <mutex>

namespace VexoFunc {

namespace {

struct UnitState {
    const char* name;
    int counter = 0;
    UnitWork work;
};

// Each unit's place in the list, the index of its counter.
enum class Indice : std::size_t {
#define VEXOFUNC_INDICE(Unit) Unit,
    VEXOFUNC_UNITS(VEXOFUNC_INDICE)
#undef VEXOFUNC_INDICE
        Quantas
};

// What a unit does on its first set-up and last tear-down; none unless given below.
template <Indice> constexpr UnitWork kWork{};
// Only PPrinters has work built in: its last tear-down frees the shared printer. Other units get
// theirs through SetUnitWork.
template <> constexpr UnitWork kWork<Indice::PPrinters>{nullptr, &PPrinters_LiberaImpressora};

std::array<UnitState, std::size_t(Indice::Quantas)> g_units = {{
#define VEXOFUNC_ESTADO(Unit) {#Unit, 0, kWork<Indice::Unit>},
    VEXOFUNC_UNITS(VEXOFUNC_ESTADO)
#undef VEXOFUNC_ESTADO
}};

// Units install their work from their own modules' static initialisers, which may run before this module's.
std::recursive_mutex& Mutex() {
    // A function-local static is built on first use, so it is ready for other modules' static
    // initialisers. It is recursive so that work run under the lock can call back into the frame.
    static std::recursive_mutex mutex;
    return mutex;
}

UnitState* Find(std::string_view name) {
    for (UnitState& u : g_units)
        if (name == u.name) return &u;
    return nullptr;
}

void SetUp(std::size_t index) {
    std::lock_guard lock(Mutex());
    UnitState& u = g_units[index];
    // The counter counts down: the first set-up sees 0, runs the work and leaves -1; a second
    // set-up leaves -2 and does no work.
    if (u.counter-- == 0 && u.work.SetUp) u.work.SetUp();
}

void TearDown(std::size_t index) {
    std::lock_guard lock(Mutex());
    UnitState& u = g_units[index];
    // A tear-down without a set-up before it has nothing to undo.
    if (u.counter == 0) return;
    // From -2 a tear-down leaves -1 and does nothing; from -1 it reaches 0 and runs the work, so
    // the work runs once per balanced cycle.
    if (++u.counter == 0 && u.work.TearDown) u.work.TearDown();
}

} // namespace

#define VEXOFUNC_UNIT(Unit)                                                                                  \
    void Unit##_Initialization() {                                                                           \
        SetUp(std::size_t(Indice::Unit));                                                                    \
    }                                                                                                        \
    void Unit##_Finalization() {                                                                             \
        TearDown(std::size_t(Indice::Unit));                                                                 \
    }
VEXOFUNC_UNITS(VEXOFUNC_UNIT)
#undef VEXOFUNC_UNIT

int UnitUseCount(std::string_view unit) {
    std::lock_guard lock(Mutex());
    UnitState* u = Find(unit);
    return u ? u->counter : -1000;
}

void SetUnitWork(std::string_view unit, UnitWork work) {
    std::lock_guard lock(Mutex());
    // An unknown name is ignored.
    if (UnitState* u = Find(unit)) u->work = work;
}

namespace {
const std::array<PackageUnitEntry, std::size_t(Indice::Quantas)> kTable = {{
#define VEXOFUNC_ENTRADA(Unit) {#Unit, Unit##_Initialization, Unit##_Finalization},
    VEXOFUNC_UNITS(VEXOFUNC_ENTRADA)
#undef VEXOFUNC_ENTRADA
}};
const PackageInfoTable kInfo = {static_cast<int>(kTable.size()), kTable.data()};
} // namespace

} // namespace VexoFunc

extern "C" {

void Initialize() {
    for (const PackageUnitEntry& e : VexoFunc::kTable)
        e.Init();
}

void Finalize() {
    for (auto it = VexoFunc::kTable.rbegin(); it != VexoFunc::kTable.rend(); ++it)
        it->FInit();
}

const PackageInfoTable* GetPackageInfoTable() {
    return &VexoFunc::kInfo;
}
}
