/*
 * Emulates the Windows registry with one REGEDIT4-style text file per root key in the user's
 * writable config folder. Each query runs Load to parse the whole file into a Hive, a map of keys
 * by upper-case path, and each change goes through Modify, which takes a lock file, loads, applies
 * a lambda and saves the result through QSaveFile. TRegistry keeps only its root, whether a key is
 * open, a read-only flag and the open key's path, and relative key names are resolved against that
 * path. Names match without regard to case through the upper-case map keys, while the first
 * spelling is kept for output.
 */
#include "platform/Registry.h"

#include "platform/Cp1252.h"
#include "platform/Strings.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace plat {

namespace {

// Only the field that fits type is used: text for rdString, number for rdInteger, and raw for the
// hex kinds, which are written back unchanged.
struct Value {
    std::string name;
    TRegDataType type = TRegDataType::rdString;
    std::string text;
    std::int32_t number = 0;
    std::string raw; // the stored form after "=", for the kinds that are only kept
};

struct Key {
    std::string name;                    // as first written
    std::map<std::string, Value> values; // by upper-case name
};

// Keys by upper-case path, without leading or trailing "\".
using Hive = std::map<std::string, Key>;

const char* RootName(HKEY root) {
    switch (root) {
    case HKEY::ClassesRoot:
        return "HKEY_CLASSES_ROOT";
    case HKEY::CurrentUser:
        return "HKEY_CURRENT_USER";
    case HKEY::LocalMachine:
        return "HKEY_LOCAL_MACHINE";
    case HKEY::Users:
        return "HKEY_USERS";
    case HKEY::CurrentConfig:
        return "HKEY_CURRENT_CONFIG";
    }
    // A root value outside the listed cases uses the current-user store.
    return "HKEY_CURRENT_USER";
}

// Each root has its own file, named after the root.
QString StorePath(HKEY root) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/salvora/registry/") + QString::fromLatin1(RootName(root)) +
           QStringLiteral(".reg");
}

std::string Upper(std::string_view s) {
    return AnsiUpperCase(s);
}

// Repeated backslashes collapse and leading or trailing ones are dropped: "\A\\B\" becomes "A\B".
std::string NormalKey(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == '\\')
        out.pop_back();
    return out;
}

// Backslash and quote get a backslash before them, which Unquote undoes.
std::string Quote(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Reads a quoted text at line[pos]; pos ends after the closing quote.
bool Unquote(const std::string& line, std::size_t& pos, std::string& out) {
    if (pos >= line.size() || line[pos] != '"') return false;
    out.clear();
    for (++pos; pos < line.size(); ++pos) {
        char c = line[pos];
        // A backslash takes the next character literally; a text with no closing quote is
        // rejected.
        if (c == '\\' && pos + 1 < line.size()) {
            out += line[++pos];
        } else if (c == '"') {
            ++pos;
            return true;
        } else {
            out += c;
        }
    }
    return false;
}

Hive Load(HKEY root) {
    Hive hive;
    QFile file(StorePath(root));
    // A missing or unreadable store gives an empty hive, so the first write creates the file.
    if (!file.open(QIODevice::ReadOnly)) return hive;
    QByteArray data = file.readAll();
    TStrings lines;
    lines.SetText(std::string_view(data.constData(), std::size_t(data.size())));
    Key* current = nullptr;
    for (int i = 0; i < lines.Count(); ++i) {
        std::string line = Trim(lines[i]);
        // A header repeated later merges its values into the same Key and keeps the spelling seen
        // first.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            std::string name = NormalKey(line.substr(1, line.size() - 2));
            Key& key = hive[Upper(name)];
            if (key.name.empty()) key.name = name;
            current = &key;
            continue;
        }
        // Lines before the first header, such as "REGEDIT4", and blank lines are skipped.
        if (!current || line.empty()) continue;
        std::size_t pos = 0;
        std::string name;
        // '@' is the default value, stored with an empty name.
        if (line[0] == '@') {
            pos = 1;
        } else if (!Unquote(line, pos, name)) {
            continue;
        }
        if (pos >= line.size() || line[pos] != '=') continue;
        ++pos;
        Value value;
        value.name = name;
        if (line.compare(pos, 6, "dword:") == 0) {
            value.type = TRegDataType::rdInteger;
            // The "0" prefix lets an empty "dword:" read as zero; "dword:0000000a" gives 10.
            value.number = static_cast<std::int32_t>(std::stoul("0" + line.substr(pos + 6), nullptr, 16));
        } else if (line.compare(pos, 7, "hex(2):") == 0 || line.compare(pos, 4, "hex:") == 0) {
            // Only "hex(2):" has '(' at pos + 3, so it becomes rdExpandString and "hex:" becomes
            // rdBinary.
            value.type = line[pos + 3] == '(' ? TRegDataType::rdExpandString : TRegDataType::rdBinary;
            value.raw = line.substr(pos);
            // Long values go on over lines that end in "\".
            while (!value.raw.empty() && value.raw.back() == '\\' && i + 1 < lines.Count()) {
                value.raw.pop_back();
                value.raw += Trim(lines[++i]);
            }
        } else if (!Unquote(line, pos, value.text)) {
            continue;
        }
        // A later line with the same name replaces an earlier one.
        current->values[Upper(name)] = value;
    }
    return hive;
}

bool Save(HKEY root, const Hive& hive) {
    // Keys come out in upper-case path order and values in upper-case name order, with CRLF line
    // ends.
    std::string text = "REGEDIT4\r\n";
    for (const auto& [upper, key] : hive) {
        text += "\r\n[" + key.name + "]\r\n";
        for (const auto& [vu, v] : key.values) {
            text += v.name.empty() ? std::string("@") : Quote(v.name);
            text += '=';
            if (v.type == TRegDataType::rdInteger)
                text += "dword:" + LowerCase(IntToHex(std::uint32_t(v.number), 8));
            else if (v.type == TRegDataType::rdString)
                text += Quote(v.text);
            else
                text += v.raw;
            text += "\r\n";
        }
    }
    QString path = StorePath(root);
    // The folder is created first. QSaveFile writes to a temporary file and commit replaces the
    // store, so a failed write leaves the old file in place.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(text.data(), qint64(text.size())) == qint64(text.size()) && file.commit();
}

// Writers of the same store, in this process or another, take turns.
class StoreLock {
public:
    explicit StoreLock(HKEY root) : lock_(StorePath(root) + QStringLiteral(".lock")) {
        QDir().mkpath(QFileInfo(StorePath(root)).absolutePath());
        // A lock file older than 10 seconds counts as stale, and tryLock waits up to 10 seconds
        // before giving up.
        lock_.setStaleLockTime(10000);
        locked_ = lock_.tryLock(10000);
    }
    bool Locked() const { return locked_; }

private:
    QLockFile lock_;
    bool locked_ = false;
};

// Load, change and save all run under the lock so that concurrent writers do not drop each other's
// changes; a lock or save failure throws ERegistryException.
template <typename Change> void Modify(HKEY root, Change change) {
    StoreLock lock(root);
    if (!lock.Locked()) throw ERegistryException("O registro está em uso por outro programa"_w);
    Hive hive = Load(root);
    change(hive);
    if (!Save(root, hive)) throw ERegistryException("Não foi possível gravar o registro"_w);
}

bool HasKey(const Hive& hive, const std::string& path) {
    // An empty path is the root itself, which always exists.
    if (path.empty()) return true;
    return hive.count(Upper(path)) > 0;
}

} // namespace

// Maps a numeric handle back to its root; on no match it returns false and leaves root unchanged.
bool RootKeyFromHandle(std::uint32_t handle, HKEY& root) {
    for (HKEY k :
         {HKEY::ClassesRoot, HKEY::CurrentUser, HKEY::LocalMachine, HKEY::Users, HKEY::CurrentConfig}) {
        if (RootKeyHandle(k) == handle) {
            root = k;
            return true;
        }
    }
    return false;
}

TRegistry::TRegistry(HKEY root) : RootKey(root) {}

std::string TRegistry::StoreFile(HKEY root) {
    return FromQString(StorePath(root));
}

std::string TRegistry::Resolve(std::string_view key) const {
    // A leading backslash makes the path absolute from the root; otherwise it is relative to the
    // open key.
    if (!key.empty() && key[0] == '\\') return NormalKey(key);
    if (open_ && !current_.empty()) return NormalKey(current_ + "\\" + std::string(key));
    return NormalKey(key);
}

bool TRegistry::OpenKey(std::string_view key, bool canCreate) {
    std::string path = Resolve(key);
    // An existing key is opened without writing the store.
    if (!HasKey(Load(RootKey), path)) {
        if (!canCreate) return false;
        try {
            Modify(RootKey, [&](Hive& hive) {
                // Every level exists as a key of its own, as in the real registry.
                std::string prefix;
                std::size_t i = 0;
                // Every prefix gets an entry, so "A\B\C" adds "A", "A\B" and "A\B\C"; the last
                // part is reached when end equals size, and i then passes size and ends the loop.
                while (i <= path.size()) {
                    std::size_t end = path.find('\\', i);
                    if (end == std::string::npos) end = path.size();
                    prefix = path.substr(0, end);
                    Key& k = hive[Upper(prefix)];
                    if (k.name.empty()) k.name = prefix;
                    i = end + 1;
                }
            });
        } catch (const ERegistryException&) {
            return false;
        }
    }
    open_ = true;
    readOnly_ = false;
    current_ = path;
    return true;
}

bool TRegistry::OpenKeyReadOnly(std::string_view key) {
    std::string path = Resolve(key);
    if (!HasKey(Load(RootKey), path)) return false;
    open_ = true;
    readOnly_ = true;
    current_ = path;
    return true;
}

void TRegistry::CloseKey() {
    open_ = false;
    readOnly_ = false;
    current_.clear();
}

bool TRegistry::KeyExists(std::string_view key) const {
    return HasKey(Load(RootKey), Resolve(key));
}

bool TRegistry::CreateKey(std::string_view key) {
    TRegistry other(RootKey);
    // A temporary TRegistry with the same open key does the work, so this object's open key does
    // not change.
    if (open_) other.current_ = current_, other.open_ = true;
    return other.OpenKey(key, true);
}

bool TRegistry::DeleteKey(std::string_view key) {
    // The path is upper-cased for the prefix test below, and an empty path (the root) is refused.
    std::string path = Upper(Resolve(key));
    if (path.empty() || !HasKey(Load(RootKey), path)) return false;
    try {
        Modify(RootKey, [&](Hive& hive) {
            for (auto it = hive.begin(); it != hive.end();) {
                // The key and all of its descendants go; the added "\" keeps a sibling such as
                // "AB" when "A" is deleted.
                if (it->first == path || it->first.starts_with(path + "\\"))
                    it = hive.erase(it);
                else
                    ++it;
            }
        });
    } catch (const ERegistryException&) {
        return false;
    }
    return true;
}

bool TRegistry::ValueExists(std::string_view name) const {
    return GetDataType(name) != TRegDataType::rdUnknown;
}

TRegDataType TRegistry::GetDataType(std::string_view name) const {
    // With no key open the type is rdUnknown, so ValueExists and DeleteValue see no value.
    if (!open_) return TRegDataType::rdUnknown;
    Hive hive = Load(RootKey);
    auto k = hive.find(Upper(current_));
    if (k == hive.end()) return TRegDataType::rdUnknown;
    auto v = k->second.values.find(Upper(name));
    return v == k->second.values.end() ? TRegDataType::rdUnknown : v->second.type;
}

bool TRegistry::DeleteValue(std::string_view name) {
    if (!open_ || readOnly_ || !ValueExists(name)) return false;
    try {
        Modify(RootKey, [&](Hive& hive) { hive[Upper(current_)].values.erase(Upper(name)); });
    } catch (const ERegistryException&) {
        return false;
    }
    return true;
}

std::vector<std::string> TRegistry::GetKeyNames() const {
    std::vector<std::string> out;
    if (!open_) return out;
    // At the root the prefix is empty and the top-level keys are listed.
    std::string prefix = current_.empty() ? std::string() : Upper(current_) + "\\";
    for (const auto& [upper, key] : Load(RootKey)) {
        if (!upper.starts_with(prefix) || upper.size() == prefix.size()) continue;
        std::string rest = upper.substr(prefix.size());
        // Only direct children count, and each name is the tail of the stored spelling, not the
        // upper-case form.
        if (rest.find('\\') == std::string::npos)
            out.push_back(key.name.substr(key.name.size() - rest.size()));
    }
    return out;
}

std::vector<std::string> TRegistry::GetValueNames() const {
    std::vector<std::string> out;
    if (!open_) return out;
    Hive hive = Load(RootKey);
    auto k = hive.find(Upper(current_));
    if (k != hive.end())
        for (const auto& [upper, v] : k->second.values)
            out.push_back(v.name);
    return out;
}

std::string TRegistry::ReadString(std::string_view name) const {
    if (!open_) return {};
    Hive hive = Load(RootKey);
    auto k = hive.find(Upper(current_));
    if (k == hive.end()) return {};
    auto v = k->second.values.find(Upper(name));
    if (v == k->second.values.end()) return {};
    // A missing key or value gives an empty string, but a value of another type throws.
    if (v->second.type != TRegDataType::rdString)
        throw ERegistryException("Tipo de dado inválido para '"_w + std::string(name) + "'");
    return v->second.text;
}

std::int32_t TRegistry::ReadInteger(std::string_view name) const {
    // Unlike ReadString, a closed key, a missing value and a wrong type all throw.
    Hive hive = Load(RootKey);
    auto k = open_ ? hive.find(Upper(current_)) : hive.end();
    if (k != hive.end()) {
        auto v = k->second.values.find(Upper(name));
        if (v != k->second.values.end() && v->second.type == TRegDataType::rdInteger) return v->second.number;
    }
    throw ERegistryException("Tipo de dado inválido para '"_w + std::string(name) + "'");
}

void TRegistry::WriteString(std::string_view name, std::string_view value) {
    if (!open_ || readOnly_)
        throw ERegistryException("Falha ao gravar o valor '"_w + std::string(name) + "'");
    Modify(RootKey, [&](Hive& hive) {
        // The key entry is created if the store no longer has it; the value is replaced and takes
        // this call's spelling of its name.
        Key& key = hive[Upper(current_)];
        if (key.name.empty()) key.name = current_;
        key.values[Upper(name)] = Value{std::string(name), TRegDataType::rdString, std::string(value), 0, {}};
    });
}

void TRegistry::WriteInteger(std::string_view name, std::int32_t value) {
    if (!open_ || readOnly_)
        throw ERegistryException("Falha ao gravar o valor '"_w + std::string(name) + "'");
    Modify(RootKey, [&](Hive& hive) {
        // Same as WriteString, storing the number with the rdInteger type.
        Key& key = hive[Upper(current_)];
        if (key.name.empty()) key.name = current_;
        key.values[Upper(name)] = Value{std::string(name), TRegDataType::rdInteger, {}, value, {}};
    });
}

} // namespace plat
