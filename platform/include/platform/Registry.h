#pragma once
// A registry store: keys under a few root keys, holding text and 32-bit integer values, with names compared
// ignoring case. On Linux each root key is a text file in the user's config folder
// (salvora/registry/<ROOT>.reg, in the "REGEDIT4" layout), read at each open and replaced whole at each
// write.

#include "platform/SysUtils.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum class HKEY { ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig };
constexpr HKEY HKEY_CLASSES_ROOT = HKEY::ClassesRoot;
constexpr HKEY HKEY_CURRENT_USER = HKEY::CurrentUser;
constexpr HKEY HKEY_LOCAL_MACHINE = HKEY::LocalMachine;
constexpr HKEY HKEY_USERS = HKEY::Users;
constexpr HKEY HKEY_CURRENT_CONFIG = HKEY::CurrentConfig;

class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

// Expandable texts and binary values are kept as the store holds them ("hex(2):..." and "hex:..." in the
// file), so that a hand-written value survives the next write; they are not read or written here.
enum class TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

// The handle values of the predefined root keys, as programs of the family pass them across the library.
constexpr std::uint32_t RootKeyHandle(HKEY root) {
    switch (root) {
    case HKEY::ClassesRoot:
        return 0x80000000u;
    case HKEY::CurrentUser:
        return 0x80000001u;
    case HKEY::LocalMachine:
        return 0x80000002u;
    case HKEY::Users:
        return 0x80000003u;
    case HKEY::CurrentConfig:
        return 0x80000005u;
    }
    return 0;
}
// False for a handle that names no root key of the store.
bool RootKeyFromHandle(std::uint32_t handle, HKEY& root);

class TRegistry {
public:
    explicit TRegistry(HKEY root = HKEY_CURRENT_USER);

    HKEY RootKey = HKEY_CURRENT_USER;

    // A key starting with "\" is taken from the root, any other from the open key.
    bool OpenKey(std::string_view key, bool canCreate);
    bool OpenKeyReadOnly(std::string_view key);
    void CloseKey();
    bool HasCurrentKey() const { return open_; }
    std::string CurrentPath() const { return current_; }

    bool KeyExists(std::string_view key) const;
    bool CreateKey(std::string_view key);
    bool DeleteKey(std::string_view key); // with every key below it
    bool ValueExists(std::string_view name) const;
    bool DeleteValue(std::string_view name);
    TRegDataType GetDataType(std::string_view name) const;
    std::vector<std::string> GetKeyNames() const; // direct sub-keys of the open key
    std::vector<std::string> GetValueNames() const;

    // A missing value reads as an empty text; ReadInteger raises ERegistryException for a missing value or a
    // value of another type, so a caller never takes a number from a text. Writes raise ERegistryException
    // when no key is open, the key is read-only, or the store cannot be written.
    std::string ReadString(std::string_view name) const;
    std::int32_t ReadInteger(std::string_view name) const;
    void WriteString(std::string_view name, std::string_view value);
    void WriteInteger(std::string_view name, std::int32_t value);

    // The file that holds a root key (exposed for tests and for the user who edits it by hand).
    static std::string StoreFile(HKEY root);

private:
    std::string Resolve(std::string_view key) const;
    bool open_ = false;
    bool readOnly_ = false;
    std::string current_;
};

} // namespace plat
