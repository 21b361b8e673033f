// Registry accessors for programs of the family that keep settings under a root key given by its handle.
#include "Functions/Functions.h"

#include "platform/Cp1252.h"
#include "platform/Registry.h"

void fSetValInReg(std::uint32_t root, std::string_view key, std::string_view name, std::string_view value) {
    plat::HKEY hkey = plat::HKEY_CURRENT_USER;
    if (!plat::RootKeyFromHandle(root, hkey))
        throw plat::ERegistryException("Chave raiz do registro inválida"_w);
    plat::TRegistry reg(hkey);
    // A key that cannot be created must not send the value elsewhere: the write below raises instead.
    reg.OpenKey(key, true);
    reg.WriteString(name, value);
}

plat::Variant fGetValInReg(std::uint32_t root, std::string_view key, std::string_view name) {
    plat::Variant result = plat::Variant::Null();
    plat::HKEY hkey = plat::HKEY_CURRENT_USER;
    if (!plat::RootKeyFromHandle(root, hkey)) return plat::Variant(std::string());
    plat::TRegistry reg(hkey);
    reg.OpenKeyReadOnly(key);
    switch (reg.GetDataType(name)) {
    case plat::TRegDataType::rdString:
        result = plat::Variant(reg.ReadString(name));
        break;
    case plat::TRegDataType::rdInteger:
        result = plat::Variant(int(reg.ReadInteger(name)));
        break;
    case plat::TRegDataType::rdUnknown:
        result = plat::Variant(std::string());
        break;
    default: // expandable texts and binary values are not read here
        break;
    }
    return result;
}

std::string fDeleteValueInKeyReg(std::uint32_t root, std::string_view key, std::string_view name) {
    plat::HKEY hkey = plat::HKEY_CURRENT_USER;
    if (!plat::RootKeyFromHandle(root, hkey)) return {};
    plat::TRegistry reg(hkey);
    if (reg.OpenKey(key, false)) reg.DeleteValue(name);
    return {};
}
