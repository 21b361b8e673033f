#pragma once
// The frame of the VexoFunc library: its units, the order of their set-up and tear-down, and the three
// exports a loader uses when it loads the library by name.

#include <string_view>

struct PackageUnitEntry {
    const char* Name;
    void (*Init)();
    void (*FInit)();
};

struct PackageInfoTable {
    int UnitCount;
    const PackageUnitEntry* UnitInfo;
};

extern "C" {
// Sets up every unit in unit order (for a library loaded by name at run time).
void Initialize();
// Tears every unit down in reverse unit order.
void Finalize();
const PackageInfoTable* GetPackageInfoTable();
}

namespace VexoFunc {

// Each unit's own set-up and tear-down. A program linked against the library calls those of the units it
// uses, in its own start-up order, and their tear-downs in reverse at its end. Work happens only on the first
// set-up and on the tear-down that balances it.
// The library's units in their set-up order: the one list that the declarations below, the frame's use
// counters and its package table are all made from.
#define VEXOFUNC_UNITS(X)                                                                                    \
    X(FuncInicial)                                                                                           \
    X(FuncVisuais)                                                                                           \
    X(pBrowser)                                                                                              \
    X(pBemVindo)                                                                                             \
    X(PPrinters)                                                                                             \
    X(Functions)                                                                                             \
    X(FuncImpressao)                                                                                         \
    X(FuncTV)                                                                                                \
    X(pDialogo)                                                                                              \
    X(DiscUtil)                                                                                              \
    X(FuncObjetos)                                                                                           \
    X(pAviso)                                                                                                \
    X(FuncAPI)                                                                                               \
    X(DiskSpace)

#define VEXOFUNC_DECLARA_UNIDADE(Unit)                                                                       \
    void Unit##_Initialization();                                                                            \
    void Unit##_Finalization();
VEXOFUNC_UNITS(VEXOFUNC_DECLARA_UNIDADE)
#undef VEXOFUNC_DECLARA_UNIDADE

// The use counter of a unit: 0 when it is not set up, -n after n set-ups; -1000 for an unknown name.
int UnitUseCount(std::string_view unit);

// Work a unit does on its first set-up and last tear-down. A unit's module installs it; the frame calls it.
struct UnitWork {
    void (*SetUp)() = nullptr;
    void (*TearDown)() = nullptr;
};
void SetUnitWork(std::string_view unit, UnitWork work);

} // namespace VexoFunc
