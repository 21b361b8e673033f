/*
 * Writes separators, the short date format and Portuguese month and day names into the
 * process-wide format settings, reached by reference. Later formatting and parsing calls read them
 * from there, so ConfigAmbiente must run before any date or number text is built or read.
 */
#include "FuncInicial/FuncInicial.h"

#include "platform/Cp1252.h"
#include "platform/SysUtils.h"

TFuncIni* FuncIni = nullptr;

void TFuncIni::ConfigAmbiente() {
    plat::TFormatSettings& fs = plat::FormatSettings();
    fs.ThousandSeparator = '.';
    fs.DecimalSeparator = ',';
    fs.DateSeparator = '/';
    fs.ShortDateFormat = "dd/mm/yyyy";
    fs.TimeSeparator = ':';
    fs.ShortMonthNames = {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};
    fs.LongMonthNames = {"janeiro", "fevereiro", "março"_w,  "abril",   "maio",     "junho",
                         "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
    fs.ShortDayNames = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"_w};
    // Index 0 is Sunday ("domingo"), the order the day-name arrays of the runtime's settings
    // follow, as the month arrays start at January.
    fs.LongDayNames = {"domingo",      "segunda-feira", "terça-feira"_w, "quarta-feira",
                       "quinta-feira", "sexta-feira",   "sábado"_w};
}
