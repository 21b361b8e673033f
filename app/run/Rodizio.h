#pragma once
// Archive naming and the rotation of the older numbered copies of a schedule's archive.

#include "schedule/ArquivoAgendamento.h"

#include <string>

// Makes room for a new archive: drops the oldest copy the count allows, moves every other numbered copy one
// number up and the current archive to copy 01. Missing files are skipped and nothing is reported; a count of
// 1 or less keeps no copies and leaves the current archive for the new one to replace.
void fRodizioCopias(const TAgendamento& ag);
// The count of copies that a schedule asks to keep ("Cópias:"); 0 when it is not a number.
int CopiasDoAgendamento(const TAgendamento& ag);
// "base.01.ZIP" and so on: the copy number in two digits or more.
std::string NomeCopia(const std::string& base, int numero);
