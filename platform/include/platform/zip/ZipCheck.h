#pragma once
// Reads a finished ZIP archive back as a testing unzip does: its end records (Zip64 included), its central
// directory, every local header against it, and every entry inflated (or read, when stored) against its CRC
// and sizes. The backup run checks each new archive this way before it replaces anything; the rotation tells
// a complete archive left under its temporary name from a cut one.

#include <cstdint>
#include <functional>
#include <string>

namespace plat {

struct TZipVerifyResult {
    bool Ok = false;
    std::string Entry;        // the entry found bad, as named in the archive (Windows-1252); empty when the
                              // fault is the archive's own (end records, central directory, a read error)
    std::string Reason;       // Portuguese (Windows-1252): what is wrong
    std::int64_t Entries = 0; // entries found good
    std::int64_t Bytes = 0;   // their bytes once decompressed
};

// Checks the archive at the Windows-form path. Its pages are first dropped from the system's cache where the
// system allows it, so that the bytes checked are the ones on the disk. `progress` is called every few MiB
// with the bytes of the archive read so far and its size; when it returns false the check stops and the
// result says it was interrupted.
TZipVerifyResult ZipVerify(const std::string& zipFileName,
                           const std::function<bool(std::int64_t done, std::int64_t total)>& progress = {});

// True when the archive at the Windows-form path passes ZipVerify.
bool ZipIsComplete(const std::string& zipFileName);

} // namespace plat
