#pragma once
// The runtime's dynamically typed value. Null is distinct from empty (never assigned); arrays are
// one-dimensional with explicit bounds and copy deeply, so a copy handed to the library is its own.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

using TDateTime = double;

// A 64-bit fixed-point amount with four decimals.
struct Currency {
    std::int64_t Value = 0;                         // amount × 10000
    static Currency FromDouble(long double amount); // rounds to four decimals, ties to even
    long double ToDouble() const { return static_cast<long double>(Value) / 10000.0L; }
    friend bool operator==(Currency a, Currency b) { return a.Value == b.Value; }
    friend auto operator<=>(Currency a, Currency b) { return a.Value <=> b.Value; }
};

enum class VarType {
    Empty,
    Null,
    SmallInt,
    Integer,
    Single,
    Double,
    Currency,
    Date,
    WideString,
    Boolean,
    ShortInt,
    Byte,
    Word,
    LongWord,
    Int64,
    UInt64,
    String, // 8-bit Windows-1252 text
    Array,
};

class Variant {
public:
    Variant() = default;
    Variant(const Variant& other);
    Variant(Variant&& other) noexcept = default;
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept = default;
    ~Variant();

    Variant(int v) : type_(VarType::Integer), i_(v) {}
    Variant(std::int64_t v) : type_(VarType::Int64), i_(v) {}
    Variant(double v) : type_(VarType::Double), d_(v) {}
    Variant(bool v) : type_(VarType::Boolean), i_(v ? 1 : 0) {}
    Variant(Currency v) : type_(VarType::Currency), i_(v.Value) {}
    Variant(const char* s) : type_(VarType::String), s_(s) {}
    Variant(std::string s) : type_(VarType::String), s_(std::move(s)) {}
    Variant(std::u16string s) : type_(VarType::WideString), ws_(std::move(s)) {}
    Variant(const char16_t* s) : type_(VarType::WideString), ws_(s) {}

    static Variant Null();
    static Variant FromByte(std::uint8_t v);
    static Variant FromSmallInt(std::int16_t v);
    static Variant FromShortInt(std::int8_t v);
    static Variant FromWord(std::uint16_t v);
    static Variant FromLongWord(std::uint32_t v);
    static Variant FromUInt64(std::uint64_t v);
    static Variant FromSingle(float v);
    static Variant FromDate(TDateTime v);
    // A one-dimensional array with the given bounds whose elements are empty values (wide texts when
    // elementsAreWideText is set, as in an array of wide strings).
    static Variant CreateArray(int lowBound, int highBound, bool elementsAreWideText = false);

    VarType Type() const { return type_; }
    bool IsNull() const { return type_ == VarType::Null; }
    bool IsEmpty() const { return type_ == VarType::Empty; }
    bool IsArray() const { return type_ == VarType::Array; }
    bool IsNumeric() const; // every integer and floating kind, currency included
    bool IsText() const { return type_ == VarType::String || type_ == VarType::WideString; }

    // Conversions under the process formatting settings. Each raises EVariantTypeCastError when the value
    // has no such form (an array, or a null value where a number is needed) and EVariantOverflowError when
    // it does not fit.
    std::string ToString() const; // empty and null give an empty text
    std::int32_t ToInt() const;
    std::int64_t ToInt64() const;
    long double ToDouble() const;
    Currency ToCurrency() const;
    bool ToBool() const;
    TDateTime ToDate() const;
    std::u16string ToWideString() const;

    // Array access; EVariantError for a non-array or an index out of bounds.
    int LowBound() const;
    int HighBound() const;
    const Variant& operator[](int index) const;
    Variant& operator[](int index);
    void Redim(int highBound); // keeps the low bound and the elements that still fit
    bool ArrayOfWideText() const;

    // Raw stored value of the scalar kinds, no conversion.
    std::int64_t RawInt() const { return i_; }
    std::uint64_t RawUInt() const { return static_cast<std::uint64_t>(i_); }
    double RawDouble() const { return d_; }
    const std::string& RawString() const { return s_; }
    const std::u16string& RawWideString() const { return ws_; }

    // The runtime's loose equality: numbers compare by value, texts exactly, a text and a number by
    // converting the text; null equals only null; an empty value equals an empty text and zero.
    friend bool operator==(const Variant& a, const Variant& b);

private:
    struct ArrayData {
        int low = 0;
        bool wideText = false;
        std::vector<Variant> items;
    };
    void CheckArray() const;

    VarType type_ = VarType::Empty;
    std::int64_t i_ = 0;
    double d_ = 0;
    std::string s_;
    std::u16string ws_;
    std::unique_ptr<ArrayData> array_;
};

const char* VarTypeName(VarType type);

} // namespace plat
