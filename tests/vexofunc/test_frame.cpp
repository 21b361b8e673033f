/*
 * Tests the package frame: the table of 14 units and their order, plus the use counters behind
 * Initialize and Finalize. `VexoFunc::SetUnitWork` puts test callbacks in place of each unit's
 * setup and teardown. `g_log` records the order they run in. A unit's count goes one step more
 * negative with each setup and back toward 0 with each teardown. Each unit's work is done only on
 * its first setup and when its count returns to 0.
 */
#include "VexoFunc.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// Expected order of the units in the package table, which is also the setup order.
const char* const kUnitOrder[] = {"FuncInicial", "FuncVisuais",   "pBrowser", "pBemVindo", "PPrinters",
                                  "Functions",   "FuncImpressao", "FuncTV",   "pDialogo",  "DiscUtil",
                                  "FuncObjetos", "pAviso",        "FuncAPI",  "DiskSpace"};
// Shared with the callbacks, which have no captures and so write here.
std::vector<std::string> g_log;
} // namespace

TEST(Frame, UnitTableListsTheUnitsInOrder) {
    const PackageInfoTable* table = GetPackageInfoTable();
    ASSERT_EQ(table->UnitCount, 14);
    for (int i = 0; i < 14; ++i)
        EXPECT_STREQ(table->UnitInfo[i].Name, kUnitOrder[i]);
}

TEST(Frame, SetUpOnceTearDownInReverse) {
    for (const char* unit : kUnitOrder) {
        // Neutral work for every unit, so only the two logged units leave traces.
        VexoFunc::SetUnitWork(unit, {[] {}, [] {}});
    }
    // Record the order through the work of two units at both ends.
    VexoFunc::SetUnitWork("FuncInicial",
                          {[] { g_log.push_back("+FuncInicial"); }, [] { g_log.push_back("-FuncInicial"); }});
    VexoFunc::SetUnitWork("DiskSpace",
                          {[] { g_log.push_back("+DiskSpace"); }, [] { g_log.push_back("-DiskSpace"); }});
    // The second call only deepens the counters; the log shows each setup ran once.
    Initialize();
    Initialize();
    for (const char* unit : kUnitOrder)
        EXPECT_EQ(VexoFunc::UnitUseCount(unit), -2) << unit;
    Finalize();
    // The first Finalize only brings counts back to -1, so no teardown has run yet.
    EXPECT_EQ((g_log), (std::vector<std::string>{"+FuncInicial", "+DiskSpace"}));
    Finalize();
    for (const char* unit : kUnitOrder)
        EXPECT_EQ(VexoFunc::UnitUseCount(unit), 0) << unit;
    // Teardown runs in the reverse of setup order once the counts reach 0.
    EXPECT_EQ(g_log, (std::vector<std::string>{"+FuncInicial", "+DiskSpace", "-DiskSpace", "-FuncInicial"}));
    Finalize(); // one too many: nothing to undo, counters stay at 0
    EXPECT_EQ(VexoFunc::UnitUseCount("Functions"), 0);
    EXPECT_EQ(g_log.size(), 4u);
    // Resets every unit's work so later tests run without these callbacks.
    for (const char* unit : kUnitOrder)
        VexoFunc::SetUnitWork(unit, {});
}

TEST(Frame, ProgramSetsUpOnlyTheUnitsItUses) {
    // Each unit can be set up on its own through its own entry point.
    VexoFunc::pDialogo_Initialization();
    VexoFunc::Functions_Initialization();
    EXPECT_EQ(VexoFunc::UnitUseCount("pDialogo"), -1);
    // A unit that was not set up keeps count 0.
    EXPECT_EQ(VexoFunc::UnitUseCount("pBrowser"), 0);
    VexoFunc::Functions_Finalization();
    VexoFunc::pDialogo_Finalization();
    EXPECT_EQ(VexoFunc::UnitUseCount("pDialogo"), 0);
    // A name not in the table gives -1000.
    EXPECT_EQ(VexoFunc::UnitUseCount("Nenhuma"), -1000);
}

TEST(Frame, ExportsCanBeFoundByName) {
    Dl_info info{};
    // Finds the shared library that holds GetPackageInfoTable.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&GetPackageInfoTable), &info), 0);
    // RTLD_NOLOAD only returns a handle if the library is already loaded, so nothing new is
    // loaded.
    void* lib = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr) << info.dli_fname;
    // The exports must be found under their plain names.
    EXPECT_NE(dlsym(lib, "Initialize"), nullptr);
    EXPECT_NE(dlsym(lib, "Finalize"), nullptr);
    auto getTable = reinterpret_cast<const PackageInfoTable* (*)()>(dlsym(lib, "GetPackageInfoTable"));
    ASSERT_NE(getTable, nullptr);
    EXPECT_EQ(getTable()->UnitCount, 14);
    EXPECT_NE(std::string(info.dli_fname).find("libVexoFunc"), std::string::npos);
    // Drops the reference that dlopen added.
    dlclose(lib);
}
