#pragma once
// The runtime's list of text lines. Files are read with CR LF, LF or CR line ends and written with CR LF.
// Finding a whole line and looking up name=value pairs ignore case; a sorted list keeps the user's
// alphabetical order (ignoring case) and by default ignores a line equal to one already present.

#include "platform/SysUtils.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class TStrings {
public:
    TStrings() = default;
    TStrings(std::initializer_list<std::string> lines);
    virtual ~TStrings() = default;
    TStrings(const TStrings&) = default;
    TStrings& operator=(const TStrings&) = default;

    int Count() const { return static_cast<int>(items_.size()); }
    // Line i counted from 0; an index out of range raises EListError.
    const std::string& operator[](int index) const {
        if (static_cast<std::size_t>(index) >= items_.size()) CheckIndex(index);
        return items_[static_cast<std::size_t>(index)].text;
    }
    const std::string& Strings(int index) const { return (*this)[index]; }
    virtual void Put(int index, std::string line);
    void* Objects(int index) const;
    void PutObject(int index, void* object);

    virtual int Add(std::string line);
    int AddObject(std::string line, void* object);
    virtual void Insert(int index, std::string line);
    void Delete(int index);
    void Move(int curIndex, int newIndex);
    void Exchange(int a, int b);
    void Clear() { items_.clear(); }
    void Assign(const TStrings& source);
    void AddStrings(const TStrings& source);

    // Index of the first line equal to the text ignoring case, -1 when none.
    virtual int IndexOf(std::string_view line) const;
    int IndexOfName(std::string_view name) const;
    int IndexOfObject(const void* object) const;
    // The text before (Names) and after (ValueFromIndex) the first "=" of a line.
    std::string Names(int index) const;
    std::string ValueFromIndex(int index) const;
    std::string Values(std::string_view name) const;
    // Sets the value of the first line with that name; an empty value deletes the line.
    void SetValue(std::string_view name, std::string_view value);

    // All lines, each followed by CR LF.
    std::string Text() const;
    void SetText(std::string_view text);

    // Paths are Windows-form texts; failures raise EInOutError with a Portuguese message.
    void LoadFromFile(std::string_view path);
    // Writes through a temporary file that replaces the old one only when complete.
    void SaveToFile(std::string_view path) const;

    std::vector<std::string> ToVector() const;

protected:
    struct Item {
        std::string text;
        void* object = nullptr;
    };
    std::vector<Item> items_;
    void CheckIndex(int index, bool allowEnd = false) const;
    void InsertItem(int index, std::string line, void* object);
};

enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
public:
    using TStrings::TStrings;
    TDuplicates Duplicates = TDuplicates::dupIgnore;

    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool value);

    int Add(std::string line) override;
    void Insert(int index, std::string line) override;
    void Put(int index, std::string line) override;
    int IndexOf(std::string_view line) const override;
    // Binary search of a sorted list: true when found; index is where it is or would go.
    bool Find(std::string_view line, int& index) const;
    void Sort();
    void CustomSort(const std::function<int(const TStringList&, int, int)>& compare);

private:
    int CompareStrings(std::string_view a, std::string_view b) const;
    bool sorted_ = false;
    bool caseSensitive_ = false;
};

class EListError : public Exception {
public:
    using Exception::Exception;
};

} // namespace plat
