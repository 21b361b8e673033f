#pragma once
// Unit FuncAPI of the VexoFunc library: which operating system runs the program.

#include <string>

// The code of the running system: 2 Win32s, 5 Windows 95, 6 Windows 98, 7 Windows 98 SE, 8 Windows Me,
// 3 NT 4, 4 Windows 2000 (any 5.x), 1 later NT, 9 Linux; -1 when the system cannot be asked.
int WinVer();
// The name of a code of WinVer ("Linux" for 9); empty for an unknown code.
std::string fDescricao_OS();
