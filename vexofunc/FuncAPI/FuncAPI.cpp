/*
 * Reads the platform's version record and reduces it to a small code: first by platform id, then
 * by minor or major version. fDescricao_OS turns that code into a name through a table indexed by
 * the code.
 */
#include "FuncAPI/FuncAPI.h"

#include "platform/SystemInfo.h"

int WinVer() {
    plat::TOSVersionInfo info;
    // Both a failed call and a thrown exception give -1.
    try {
        if (!plat::GetVersionEx(info)) return -1;
    } catch (...) {
        return -1;
    }
    switch (info.dwPlatformId) {
    case plat::VER_PLATFORM_WIN32s:
        return 2;
    case plat::VER_PLATFORM_WIN32_WINDOWS:
        switch (info.dwMinorVersion) {
        case 0:
            return 5;
        case 10:
            // Minor version 10 with a service-pack text gives 7; without one it gives 6.
            return info.szCSDVersion.empty() ? 6 : 7;
        case 90:
            return 8;
        default:
            return 6;
        }
    case plat::VER_PLATFORM_WIN32_NT:
        if (info.dwMajorVersion == 4) return 3;
        if (info.dwMajorVersion == 5) return 4;
        return 1;
    default:
        // Any other platform id is passed on as the code itself.
        return static_cast<int>(info.dwPlatformId);
    }
}

std::string fDescricao_OS() {
    static const char* const kNames[] = {"Windows 95/98",     "Windows NT", "Wins",       "NT 4",
                                         "Windows 2000",      "Windows 95", "Windows 98", "Windows 98 SE",
                                         "Windows Millenium", "Linux"};
    const int code = WinVer();
    if (code < 0 || code > 9) return {};
    return kNames[code];
}
