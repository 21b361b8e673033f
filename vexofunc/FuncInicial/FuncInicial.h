#pragma once
// Unit FuncInicial: puts the process's formatting settings into the family's conventions, on which every
// date, time and number text of the system rests.

class TFuncIni {
public:
    // Day/month/year dates as "dd/mm/yyyy", comma decimals, point thousands, Portuguese month and day names.
    // Needs no instance; callable any number of times.
    static void ConfigAmbiente();
};

// The unit's global; the library never creates an instance for it.
extern TFuncIni* FuncIni;
