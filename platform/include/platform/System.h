#pragma once
// The logged-on user, the machine's name, and starting programs without a shell.

#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The login name of the user running the process, in Windows-1252; empty when it cannot be read.
std::string UserLoginName();
// The machine's name as Windows shows it: the host name without its domain, upper case.
std::string ComputerName();

// Splits a command line by the Windows rules (blanks separate, double quotes group, backslashes escape a
// quote only when they precede one).
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// Starts a program with its own process group; the command line's first word becomes its name, the rest its
// arguments. No shell sees the command line. With wait set, blocks until the program ends. Returns false
// when the program could not be started.
bool StartProcess(std::string_view programPath, std::string_view commandLine, bool wait);

} // namespace plat
