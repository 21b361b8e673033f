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
#define VEXOFUNC_UNIT(Unit)                                                                                  \
    void Unit##_Initialization();                                                                            \
    void Unit##_Finalization();
VEXOFUNC_UNIT(FuncInicial)
VEXOFUNC_UNIT(FuncVisuais)
VEXOFUNC_UNIT(pBrowser)
VEXOFUNC_UNIT(pBemVindo)
VEXOFUNC_UNIT(PPrinters)
VEXOFUNC_UNIT(Functions)
VEXOFUNC_UNIT(FuncImpressao)
VEXOFUNC_UNIT(FuncTV)
VEXOFUNC_UNIT(pDialogo)
VEXOFUNC_UNIT(DiscUtil)
VEXOFUNC_UNIT(FuncObjetos)
VEXOFUNC_UNIT(pAviso)
VEXOFUNC_UNIT(FuncAPI)
VEXOFUNC_UNIT(DiskSpace)
#undef VEXOFUNC_UNIT

// The use counter of a unit: 0 when it is not set up, -n after n set-ups; -1000 for an unknown name.
int UnitUseCount(std::string_view unit);

// Work a unit does on its first set-up and last tear-down. A unit's module installs it; the frame calls it.
struct UnitWork {
    void (*SetUp)() = nullptr;
    void (*TearDown)() = nullptr;
};
void SetUnitWork(std::string_view unit, UnitWork work);

} // namespace VexoFunc
