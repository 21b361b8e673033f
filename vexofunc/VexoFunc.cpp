#include "VexoFunc.h"

#include <array>
#include <mutex>

namespace VexoFunc {

namespace {

struct UnitState {
    const char* name;
    int counter = 0;
    UnitWork work;
};

// The library's own units in their set-up order.
std::array<UnitState, 14> g_units = {{
    {"FuncInicial", 0, {}},
    {"FuncVisuais", 0, {}},
    {"pBrowser", 0, {}},
    {"pBemVindo", 0, {}},
    {"PPrinters", 0, {}},
    {"Functions", 0, {}},
    {"FuncImpressao", 0, {}},
    {"FuncTV", 0, {}},
    {"pDialogo", 0, {}},
    {"DiscUtil", 0, {}},
    {"FuncObjetos", 0, {}},
    {"pAviso", 0, {}},
    {"FuncAPI", 0, {}},
    {"DiskSpace", 0, {}},
}};

// Units install their work from their own modules' static initialisers, which may run before this module's.
std::recursive_mutex& Mutex() {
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
    if (u.counter-- == 0 && u.work.SetUp) u.work.SetUp();
}

void TearDown(std::size_t index) {
    std::lock_guard lock(Mutex());
    UnitState& u = g_units[index];
    // A tear-down without a set-up before it has nothing to undo.
    if (u.counter == 0) return;
    if (++u.counter == 0 && u.work.TearDown) u.work.TearDown();
}

} // namespace

#define VEXOFUNC_UNIT(Unit, Index)                                                                           \
    void Unit##_Initialization() {                                                                           \
        SetUp(Index);                                                                                        \
    }                                                                                                        \
    void Unit##_Finalization() {                                                                             \
        TearDown(Index);                                                                                     \
    }
VEXOFUNC_UNIT(FuncInicial, 0)
VEXOFUNC_UNIT(FuncVisuais, 1)
VEXOFUNC_UNIT(pBrowser, 2)
VEXOFUNC_UNIT(pBemVindo, 3)
VEXOFUNC_UNIT(PPrinters, 4)
VEXOFUNC_UNIT(Functions, 5)
VEXOFUNC_UNIT(FuncImpressao, 6)
VEXOFUNC_UNIT(FuncTV, 7)
VEXOFUNC_UNIT(pDialogo, 8)
VEXOFUNC_UNIT(DiscUtil, 9)
VEXOFUNC_UNIT(FuncObjetos, 10)
VEXOFUNC_UNIT(pAviso, 11)
VEXOFUNC_UNIT(FuncAPI, 12)
VEXOFUNC_UNIT(DiskSpace, 13)
#undef VEXOFUNC_UNIT

int UnitUseCount(std::string_view unit) {
    std::lock_guard lock(Mutex());
    UnitState* u = Find(unit);
    return u ? u->counter : -1000;
}

void SetUnitWork(std::string_view unit, UnitWork work) {
    std::lock_guard lock(Mutex());
    if (UnitState* u = Find(unit)) u->work = work;
}

namespace {
const std::array<PackageUnitEntry, 14> kTable = {{
    {"FuncInicial", FuncInicial_Initialization, FuncInicial_Finalization},
    {"FuncVisuais", FuncVisuais_Initialization, FuncVisuais_Finalization},
    {"pBrowser", pBrowser_Initialization, pBrowser_Finalization},
    {"pBemVindo", pBemVindo_Initialization, pBemVindo_Finalization},
    {"PPrinters", PPrinters_Initialization, PPrinters_Finalization},
    {"Functions", Functions_Initialization, Functions_Finalization},
    {"FuncImpressao", FuncImpressao_Initialization, FuncImpressao_Finalization},
    {"FuncTV", FuncTV_Initialization, FuncTV_Finalization},
    {"pDialogo", pDialogo_Initialization, pDialogo_Finalization},
    {"DiscUtil", DiscUtil_Initialization, DiscUtil_Finalization},
    {"FuncObjetos", FuncObjetos_Initialization, FuncObjetos_Finalization},
    {"pAviso", pAviso_Initialization, pAviso_Finalization},
    {"FuncAPI", FuncAPI_Initialization, FuncAPI_Finalization},
    {"DiskSpace", DiskSpace_Initialization, DiskSpace_Finalization},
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
