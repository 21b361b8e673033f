/*
 * Keeps an ordered list of text lines, each paired with an untyped object pointer that the list
 * stores but never frees. On top of that vector it builds name=value lookup, CRLF joining and
 * splitting, and file load and save. Every indexed access goes through CheckIndex, which throws
 * EListError for positions out of range. TStringList adds an optional sorted mode: while sorted,
 * Add places each line by binary search through Find, and duplicates follow the Duplicates policy.
 * In that mode Insert and Put throw so the order cannot be broken, and ordering uses the collator
 * comparisons from SysUtils, with or without case.
 */
#include "platform/Strings.h"

#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace plat {

// Each line starts with no object attached.
TStrings::TStrings(std::initializer_list<std::string> lines) {
    for (const std::string& l : lines)
        items_.push_back({l, nullptr});
}

// With allowEnd the valid range is 0..Count(), so an insert can append at the end; otherwise it is
// 0..Count()-1. On an empty list without allowEnd the limit is -1 and every index throws.
void TStrings::CheckIndex(int index, bool allowEnd) const {
    int limit = allowEnd ? Count() : Count() - 1;
    if (index < 0 || index > limit)
        throw EListError("Índice da lista fora dos limites ("_w + std::to_string(index) + ")");
}

void TStrings::Put(int index, std::string line) {
    CheckIndex(index);
    items_[std::size_t(index)].text = std::move(line);
}

void* TStrings::Objects(int index) const {
    CheckIndex(index);
    return items_[std::size_t(index)].object;
}

void TStrings::PutObject(int index, void* object) {
    CheckIndex(index);
    items_[std::size_t(index)].object = object;
}

// Index may equal Count(), which appends; items at and after index shift up by one.
void TStrings::InsertItem(int index, std::string line, void* object) {
    CheckIndex(index, true);
    items_.insert(items_.begin() + index, Item{std::move(line), object});
}

// Returns the new item's position, which here is always the last one.
int TStrings::Add(std::string line) {
    items_.push_back({std::move(line), nullptr});
    return Count() - 1;
}

int TStrings::AddObject(std::string line, void* object) {
    int i = Add(std::move(line));
    items_[std::size_t(i)].object = object;
    return i;
}

void TStrings::Insert(int index, std::string line) {
    InsertItem(index, std::move(line), nullptr);
}

void TStrings::Delete(int index) {
    CheckIndex(index);
    items_.erase(items_.begin() + index);
}

// Both indices must name existing items. The item is removed before it is reinserted, so newIndex
// counts positions in the list without it: moving 0 to 2 in A,B,C,D gives B,C,A,D.
void TStrings::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    Item item = std::move(items_[std::size_t(curIndex)]);
    items_.erase(items_.begin() + curIndex);
    items_.insert(items_.begin() + newIndex, std::move(item));
}

void TStrings::Exchange(int a, int b) {
    CheckIndex(a);
    CheckIndex(b);
    std::swap(items_[std::size_t(a)], items_[std::size_t(b)]);
}

// Self-assignment returns early because Clear would empty the source before it was copied.
void TStrings::Assign(const TStrings& source) {
    if (&source == this) return;
    Clear();
    AddStrings(source);
}

void TStrings::AddStrings(const TStrings& source) {
    // Copies the source first, so adding a list to itself reads a snapshot and stops after
    // doubling instead of growing while it iterates.
    std::vector<Item> copy = source.items_;
    for (Item& item : copy)
        AddObject(std::move(item.text), item.object);
}

// Linear search with AnsiSameText; returns the first match or -1.
int TStrings::IndexOf(std::string_view line) const {
    for (int i = 0; i < Count(); ++i)
        if (AnsiSameText(items_[std::size_t(i)].text, line)) return i;
    return -1;
}

// Only lines containing '=' take part. The name is the text before the first '=', so "a=b=c" has
// name "a" and "=x" has an empty name.
int TStrings::IndexOfName(std::string_view name) const {
    for (int i = 0; i < Count(); ++i) {
        const std::string& t = items_[std::size_t(i)].text;
        std::size_t eq = t.find('=');
        if (eq != std::string::npos && AnsiSameText(std::string_view(t).substr(0, eq), name)) return i;
    }
    return -1;
}

int TStrings::IndexOfObject(const void* object) const {
    for (int i = 0; i < Count(); ++i)
        if (items_[std::size_t(i)].object == object) return i;
    return -1;
}

// A line with no '=' gives an empty name.
std::string TStrings::Names(int index) const {
    const std::string& t = (*this)[index];
    std::size_t eq = t.find('=');
    return eq == std::string::npos ? std::string() : t.substr(0, eq);
}

// Everything after the first '=', so "Key=A=B" yields "A=B".
std::string TStrings::ValueFromIndex(int index) const {
    const std::string& t = (*this)[index];
    std::size_t eq = t.find('=');
    return eq == std::string::npos ? std::string() : t.substr(eq + 1);
}

// A missing name and a name with an empty value both return an empty string.
std::string TStrings::Values(std::string_view name) const {
    int i = IndexOfName(name);
    return i < 0 ? std::string() : ValueFromIndex(i);
}

// An empty value removes the entry rather than storing "name=". Otherwise an existing line is
// replaced in place and a new name is added.
void TStrings::SetValue(std::string_view name, std::string_view value) {
    int i = IndexOfName(name);
    if (value.empty()) {
        if (i >= 0) Delete(i);
        return;
    }
    std::string line = std::string(name) + "=" + std::string(value);
    if (i < 0)
        Add(std::move(line));
    else
        Put(i, std::move(line));
}

// Every line, the last included, ends with CRLF, so "a","b" gives "a\r\nb\r\n"; an empty list
// gives an empty string.
std::string TStrings::Text() const {
    std::string out;
    for (const Item& item : items_) {
        out += item.text;
        out += "\r\n";
    }
    return out;
}

// Accepts CR, LF or CRLF endings. A final line break adds no empty last line, but blank lines
// between breaks are kept: "a\r\n\r\nb" yields "a", "", "b". LF followed by CR counts as two
// breaks.
void TStrings::SetText(std::string_view text) {
    Clear();
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find_first_of("\r\n", i);
        if (end == std::string_view::npos) {
            Add(std::string(text.substr(i)));
            break;
        }
        Add(std::string(text.substr(i, end - i)));
        i = end + 1;
        // Swallows the LF of a CRLF pair so it is not read as a second, empty line.
        if (text[end] == '\r' && i < text.size() && text[i] == '\n') ++i;
    }
}

// The bytes are passed to SetText without any decoding. Failures to open or read throw EInOutError
// naming the path.
void TStrings::LoadFromFile(std::string_view path) {
    QFile file(HostQPath(path));
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError("Não foi possível abrir o arquivo \""_w + std::string(path) +
                          "\": " + FileErrorMessage(file));
    QByteArray data = file.readAll();
    // readAll signals failure only through error(), so the check comes after the read.
    if (file.error() != QFileDevice::NoError)
        throw EInOutError("Não foi possível ler o arquivo \""_w + std::string(path) +
                          "\": " + FileErrorMessage(file));
    SetText(std::string_view(data.constData(), std::size_t(data.size())));
}

// QSaveFile writes to a temporary file and replaces the target only at commit, so a failed or
// short write leaves the old file in place. The && chain stops at the first failing step.
void TStrings::SaveToFile(std::string_view path) const {
    QSaveFile file(HostQPath(path));
    std::string text = Text();
    bool ok = file.open(QIODevice::WriteOnly) &&
              file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size()) &&
              file.commit();
    if (!ok)
        throw EInOutError("Não foi possível gravar o arquivo \""_w + std::string(path) +
                          "\": " + FileErrorMessage(file));
}

std::vector<std::string> TStrings::ToVector() const {
    std::vector<std::string> out;
    out.reserve(items_.size());
    for (const Item& item : items_)
        out.push_back(item.text);
    return out;
}

// TStringList --------------------------------------------------------------------------------------------

int TStringList::CompareStrings(std::string_view a, std::string_view b) const {
    // Find, Sort and IndexOf all order by this; it is case-aware only when caseSensitive_ is set.
    return caseSensitive_ ? AnsiCompareStr(a, b) : AnsiCompareText(a, b);
}

// Turning sorting on sorts once at that moment; turning it off leaves the items in their current
// order.
void TStringList::SetSorted(bool sorted) {
    if (sorted && !sorted_) {
        sorted_ = true;
        Sort();
    }
    sorted_ = sorted;
}

// Case sensitivity changes the order, so a sorted list is sorted again.
void TStringList::SetCaseSensitive(bool value) {
    caseSensitive_ = value;
    if (sorted_) Sort();
}

// Returns in index the first position whose item is not less than line, which is where Add
// inserts. Under dupAccept the search keeps moving left after a match and lands on the leftmost
// equal item: in "a","b","b","c", finding "b" gives 1. Under other policies it stops at the first
// match it hits.
bool TStringList::Find(std::string_view line, int& index) const {
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = CompareStrings(items_[std::size_t(mid)].text, line);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                if (Duplicates != TDuplicates::dupAccept) lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

// In sorted mode the insertion point comes from Find. dupIgnore returns the existing item's index
// without adding, dupError throws, and dupAccept inserts before the equal items.
int TStringList::Add(std::string line) {
    if (!sorted_) return TStrings::Add(std::move(line));
    int index = 0;
    if (Find(line, index)) {
        if (Duplicates == TDuplicates::dupIgnore) return index;
        if (Duplicates == TDuplicates::dupError) throw EListError("A lista não aceita duplicatas"_w);
    }
    InsertItem(index, std::move(line), nullptr);
    return index;
}

void TStringList::Insert(int index, std::string line) {
    // Inserting or overwriting at a chosen position would break the order Find relies on, so
    // sorted lists refuse it.
    if (sorted_) throw EListError("Operação não permitida numa lista ordenada"_w);
    TStrings::Insert(index, std::move(line));
}

void TStringList::Put(int index, std::string line) {
    // Same reason as Insert: overwriting a sorted item could put it out of order.
    if (sorted_) throw EListError("Operação não permitida numa lista ordenada"_w);
    TStrings::Put(index, std::move(line));
}

// Unsorted lists search linearly, through AnsiSameText without case or exact byte equality with
// case; sorted lists use the binary search.
int TStringList::IndexOf(std::string_view line) const {
    if (!sorted_) {
        if (!caseSensitive_) return TStrings::IndexOf(line);
        for (int i = 0; i < Count(); ++i)
            if (items_[std::size_t(i)].text == line) return i;
        return -1;
    }
    int index = 0;
    return Find(line, index) ? index : -1;
}

void TStringList::Sort() {
    // stable_sort keeps equal lines in their previous relative order, and each object moves with
    // its line.
    std::stable_sort(items_.begin(), items_.end(),
                     [this](const Item& a, const Item& b) { return CompareStrings(a.text, b.text) < 0; });
}

void TStringList::CustomSort(const std::function<int(const TStringList&, int, int)>& compare) {
    // Sort a permutation, so the comparison always sees the list as it was.
    std::vector<int> order(items_.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    // compare receives the list and two original indices, and returns negative when the first item
    // belongs before the second.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
    std::vector<Item> sorted;
    sorted.reserve(items_.size());
    for (int i : order)
        sorted.push_back(items_[std::size_t(i)]);
    // The items are replaced in one step; if compare throws during sorting, items_ is left
    // unchanged.
    items_ = std::move(sorted);
}

} // namespace plat
