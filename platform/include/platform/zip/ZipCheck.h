#pragma once
// Reads a finished ZIP archive back: its end records, its central directory, and every entry's data against
// its CRC and size. Used to tell a complete archive left under its temporary name from a cut one.

#include <string>

namespace plat {

// True when the archive at the Windows-form path is whole: every entry listed in its central directory is
// found, inflates (or is stored) to its size and matches its CRC.
bool ZipIsComplete(const std::string& zipFileName);

} // namespace plat
