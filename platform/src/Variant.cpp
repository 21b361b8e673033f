/*
 * Implements a tagged value that holds a scalar, text in narrow or UTF-16 form, or a
 * one-dimensional array of variants with a chosen low bound. Integer kinds, Boolean, Currency (in
 * ten-thousandths) and the bits of a UInt64 share the i_ field, while Single, Double and Date
 * share d_. Each conversion switches on type_, throws a cast error for Null and Array, and throws
 * an overflow error when a rounded result leaves the target range. Text is converted by parsing:
 * an integer first, then a float, then True or False. Equality compares across kinds by converting
 * both sides to a common form.
 */
#include "platform/Variant.h"

#include "platform/Cp1252.h"
#include "platform/DateTime.h"
#include "platform/SysUtils.h"

#include <cmath>
#include <limits>

namespace plat {

namespace {

// Marked noreturn so that the switch cases which call it need neither a return nor a break after
// the call.
[[noreturn]] void CastError(VarType from, const char* to) {
    throw EVariantTypeCastError(std::string("Não foi possível converter variant do tipo ("_w) +
                                VarTypeName(from) + ") para o tipo (" + to + ")");
}

[[noreturn]] void OverflowError(VarType from, const char* to) {
    throw EVariantOverflowError(std::string("Estouro ao converter variant do tipo (") + VarTypeName(from) +
                                ") para o tipo (" + to + ")");
}

bool IsIntegerType(VarType t) {
    switch (t) {
    case VarType::SmallInt:
    case VarType::Integer:
    case VarType::ShortInt:
    case VarType::Byte:
    case VarType::Word:
    case VarType::LongWord:
    case VarType::Int64:
    case VarType::Boolean:
        return true;
    default:
        return false;
    }
}

// Rounds like the runtime does for variants: ties to even.
std::int64_t RoundToInt64(long double v, VarType from, const char* to) {
    // With the default rounding mode, 2.5 becomes 2 and 3.5 becomes 4. The upper bound 2^63 is
    // excluded because it does not fit in int64. The negated test also rejects NaN.
    long double r = std::nearbyint(v);
    if (!(r >= -9223372036854775808.0L && r < 9223372036854775808.0L)) OverflowError(from, to);
    return static_cast<std::int64_t>(r);
}

} // namespace

Currency Currency::FromDouble(long double amount) {
    // The amount is kept in ten-thousandths: 1.23456 scales to 12345.6 and is stored as 12346.
    long double scaled = std::nearbyint(amount * 10000.0L);
    if (!(scaled >= -9223372036854775808.0L && scaled < 9223372036854775808.0L))
        throw EVariantOverflowError("Estouro ao converter para moeda");
    return Currency{static_cast<std::int64_t>(scaled)};
}

const char* VarTypeName(VarType type) {
    switch (type) {
    case VarType::Empty:
        return "Empty";
    case VarType::Null:
        return "Null";
    case VarType::SmallInt:
        return "SmallInt";
    case VarType::Integer:
        return "Integer";
    case VarType::Single:
        return "Single";
    case VarType::Double:
        return "Double";
    case VarType::Currency:
        return "Currency";
    case VarType::Date:
        return "Date";
    case VarType::WideString:
        // The UTF-16 text kind reports itself as OleStr in error messages.
        return "OleStr";
    case VarType::Boolean:
        return "Boolean";
    case VarType::ShortInt:
        return "ShortInt";
    case VarType::Byte:
        return "Byte";
    case VarType::Word:
        return "Word";
    case VarType::LongWord:
        return "LongWord";
    case VarType::Int64:
        return "Int64";
    case VarType::UInt64:
        return "UInt64";
    case VarType::String:
        return "String";
    case VarType::Array:
        return "Array Variant";
    }
    // Reached only for a type_ value outside the enumerators listed above.
    return "Unknown";
}

// The array storage is copied deeply, so the copy and the original never share items.
Variant::Variant(const Variant& other)
    : type_(other.type_), i_(other.i_), d_(other.d_), s_(other.s_), ws_(other.ws_),
      array_(other.array_ ? std::make_unique<ArrayData>(*other.array_) : nullptr) {}

Variant& Variant::operator=(const Variant& other) {
    if (this != &other) {
        // The copy is built first, so if copying the array throws, *this is left as it was.
        Variant copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Variant::~Variant() = default;

Variant Variant::Null() {
    Variant v;
    v.type_ = VarType::Null;
    return v;
}

// Each generated factory widens the argument into i_ or d_ and sets the matching tag.
#define SCALAR_FACTORY(Name, Kind, Type, Field)                                                              \
    Variant Variant::Name(Type value) {                                                                      \
        Variant v;                                                                                           \
        v.type_ = VarType::Kind;                                                                             \
        v.Field = value;                                                                                     \
        return v;                                                                                            \
    }
SCALAR_FACTORY(FromByte, Byte, std::uint8_t, i_)
SCALAR_FACTORY(FromSmallInt, SmallInt, std::int16_t, i_)
SCALAR_FACTORY(FromShortInt, ShortInt, std::int8_t, i_)
SCALAR_FACTORY(FromWord, Word, std::uint16_t, i_)
SCALAR_FACTORY(FromLongWord, LongWord, std::uint32_t, i_)
SCALAR_FACTORY(FromSingle, Single, float, d_)
SCALAR_FACTORY(FromDate, Date, TDateTime, d_)
#undef SCALAR_FACTORY

Variant Variant::FromUInt64(std::uint64_t value) {
    Variant v;
    v.type_ = VarType::UInt64;
    v.i_ = static_cast<std::int64_t>(value);
    return v;
}

Variant Variant::CreateArray(int lowBound, int highBound, bool elementsAreWideText) {
    Variant v;
    v.type_ = VarType::Array;
    v.array_ = std::make_unique<ArrayData>();
    v.array_->low = lowBound;
    v.array_->wideText = elementsAreWideText;
    int count = highBound - lowBound + 1;
    // A high bound below the low bound gives an empty array, whose HighBound is low minus one. For
    // example, bounds 1 and 0 give no items and HighBound 0. Wide-text arrays start with empty
    // UTF-16 strings, and others start with Empty.
    if (count > 0)
        v.array_->items.assign(std::size_t(count),
                               elementsAreWideText ? Variant(std::u16string()) : Variant());
    return v;
}

bool Variant::IsNumeric() const {
    // IsIntegerType counts Boolean, so it is ruled out here first.
    if (type_ == VarType::Boolean) return false;
    return IsIntegerType(type_) || type_ == VarType::UInt64 || type_ == VarType::Single ||
           type_ == VarType::Double || type_ == VarType::Currency;
}

std::string Variant::ToString() const {
    switch (type_) {
    case VarType::Empty:
    case VarType::Null:
        return "";
    case VarType::String:
        return s_;
    case VarType::WideString:
        return FromQString(QString::fromStdU16String(ws_));
    case VarType::Boolean:
        return i_ ? "True" : "False";
    case VarType::UInt64:
        return std::to_string(static_cast<std::uint64_t>(i_));
    case VarType::Single:
    case VarType::Double:
        return FloatToStr(d_);
    case VarType::Currency:
        // Currency holds ten-thousandths, so a raw value of 12345 prints as 1.2345.
        return FloatToStr(static_cast<long double>(i_) / 10000.0L);
    case VarType::Date:
        return DateTimeToStr(d_);
    case VarType::Array:
        // CastError throws, so the default branch below is never reached for an array.
        CastError(type_, "String");
    default:
        // Covers the signed integer kinds, whose values are printed from i_.
        return std::to_string(i_);
    }
}

std::u16string Variant::ToWideString() const {
    if (type_ == VarType::WideString) return ws_;
    // Every other kind goes through the narrow text and is then converted to UTF-16 by QString.
    return ToQString(ToString()).toStdU16String();
}

std::int64_t Variant::ToInt64() const {
    switch (type_) {
    case VarType::Empty:
        return 0;
    case VarType::Null:
    case VarType::Array:
        CastError(type_, "Int64");
    case VarType::UInt64:
        // A UInt64 value above INT64_MAX would turn negative if returned as it is.
        if (static_cast<std::uint64_t>(i_) > static_cast<std::uint64_t>(INT64_MAX))
            OverflowError(type_, "Int64");
        return i_;
    case VarType::Single:
    case VarType::Double:
    case VarType::Date:
        return RoundToInt64(d_, type_, "Int64");
    case VarType::Currency:
        return RoundToInt64(static_cast<long double>(i_) / 10000.0L, type_, "Int64");
    case VarType::Boolean:
        // True is -1, matching the value that the text "True" gives below.
        return i_ ? -1 : 0;
    case VarType::String:
    case VarType::WideString: {
        std::string text = ToString();
        std::int64_t v = 0;
        // The parse order matters: "42" is taken as an integer, "2.5" parses as a float and rounds
        // to even (giving 2), and "True" or "False" is accepted in any case once trimmed.
        if (TryStrToInt64(text, v)) return v;
        long double f = 0;
        if (TryStrToFloat(text, f)) return RoundToInt64(f, type_, "Int64");
        if (SameText(Trim(text), "True")) return -1;
        if (SameText(Trim(text), "False")) return 0;
        CastError(type_, "Int64");
    }
    default:
        return i_;
    }
}

std::int32_t Variant::ToInt() const {
    std::int64_t v = ToInt64();
    // The 64-bit result is checked, so an Int64 value such as 3000000000 throws rather than
    // wrapping.
    if (v < INT32_MIN || v > INT32_MAX) OverflowError(type_, "Integer");
    return static_cast<std::int32_t>(v);
}

long double Variant::ToDouble() const {
    switch (type_) {
    case VarType::Empty:
        return 0;
    case VarType::Null:
    case VarType::Array:
        CastError(type_, "Double");
    case VarType::UInt64:
        return static_cast<long double>(static_cast<std::uint64_t>(i_));
    case VarType::Single:
    case VarType::Double:
    case VarType::Date:
        return d_;
    case VarType::Currency:
        return static_cast<long double>(i_) / 10000.0L;
    case VarType::Boolean:
        return i_ ? -1 : 0;
    case VarType::String:
    case VarType::WideString: {
        std::string text = ToString();
        long double f = 0;
        if (TryStrToFloat(text, f)) return f;
        if (SameText(Trim(text), "True")) return -1;
        if (SameText(Trim(text), "False")) return 0;
        CastError(type_, "Double");
    }
    default:
        return static_cast<long double>(i_);
    }
}

Currency Variant::ToCurrency() const {
    // A Currency value is returned as it is, skipping the round trip through long double that
    // could disturb its exact raw value.
    if (type_ == VarType::Currency) return Currency{i_};
    long double v = ToDouble();
    try {
        return Currency::FromDouble(v);
    } catch (const EVariantOverflowError&) {
        // Rethrows the generic overflow from FromDouble as one that names the source type. Every
        // path either returns or throws.
        OverflowError(type_, "Currency");
    }
}

bool Variant::ToBool() const {
    switch (type_) {
    case VarType::Empty:
        return false;
    case VarType::Null:
    case VarType::Array:
        CastError(type_, "Boolean");
    case VarType::String:
    case VarType::WideString: {
        // The text is trimmed and the words are tested before any number, so "0" gives false,
        // "2.5" gives true and " true " gives true.
        std::string text = Trim(ToString());
        if (SameText(text, "True")) return true;
        if (SameText(text, "False")) return false;
        long double f = 0;
        if (TryStrToFloat(text, f)) return f != 0;
        CastError(type_, "Boolean");
    }
    case VarType::Single:
    case VarType::Double:
    case VarType::Date:
        return d_ != 0;
    default:
        return i_ != 0;
    }
}

TDateTime Variant::ToDate() const {
    switch (type_) {
    case VarType::String:
    case VarType::WideString: {
        TDateTime dt = 0;
        std::string text = ToString();
        if (TryStrToDateTime(text, dt)) return dt;
        long double f = 0;
        if (TryStrToFloat(text, f)) return static_cast<TDateTime>(f);
        CastError(type_, "Date");
    }
    default:
        return static_cast<TDateTime>(ToDouble());
    }
}

void Variant::CheckArray() const {
    // Both the tag and the storage pointer are checked before any bound or item is read.
    if (type_ != VarType::Array || !array_) throw EVariantError("Variant não é um array"_w);
}

int Variant::LowBound() const {
    CheckArray();
    return array_->low;
}

int Variant::HighBound() const {
    CheckArray();
    // With a low bound of 1 and 3 items, the high bound is 3.
    return array_->low + static_cast<int>(array_->items.size()) - 1;
}

bool Variant::ArrayOfWideText() const {
    CheckArray();
    return array_->wideText;
}

const Variant& Variant::operator[](int index) const {
    CheckArray();
    // The subtraction is done in long long so that an index far from the low bound, such as
    // INT_MAX with a low bound of -1, cannot overflow.
    long long pos = static_cast<long long>(index) - array_->low;
    if (pos < 0 || pos >= static_cast<long long>(array_->items.size()))
        throw EVariantError("Índice de array variant fora dos limites"_w);
    return array_->items[std::size_t(pos)];
}

Variant& Variant::operator[](int index) {
    // Forwards to the const overload, so both share a single bounds check.
    return const_cast<Variant&>(static_cast<const Variant&>(*this)[index]);
}

void Variant::Redim(int highBound) {
    CheckArray();
    // Keeps the low bound and the existing items. New slots get the same default as CreateArray. A
    // high bound of low minus one empties the array.
    int count = highBound - array_->low + 1;
    if (count < 0) throw EVariantError("Limites de array variant inválidos"_w);
    array_->items.resize(std::size_t(count), array_->wideText ? Variant(std::u16string()) : Variant());
}

bool operator==(const Variant& a, const Variant& b) {
    // Null equals only another Null.
    if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
    // An array never compares equal, not even to itself.
    if (a.IsArray() || b.IsArray()) return false;
    if (a.IsEmpty() && b.IsEmpty()) return true;
    if (a.IsText() && b.IsText()) {
        if (a.Type() == VarType::WideString && b.Type() == VarType::WideString) return a.ws_ == b.ws_;
        // When one side is narrow text and the other is UTF-16, both are compared as narrow text.
        return a.ToString() == b.ToString();
    }
    // Empty equals empty text or any value that converts to zero, so Empty == 0, Empty == "" and
    // Empty == False all hold.
    if (a.IsEmpty()) return b.IsText() ? b.ToString().empty() : b.ToDouble() == 0;
    if (b.IsEmpty()) return a.IsText() ? a.ToString().empty() : a.ToDouble() == 0;
    if (a.Type() == VarType::Boolean && b.Type() == VarType::Boolean) return (a.i_ != 0) == (b.i_ != 0);
    // A text that does not read as a number is simply unequal to a number.
    try {
        if (a.Type() == VarType::Currency && b.Type() == VarType::Currency) return a.i_ == b.i_;
        // Integer kinds, Boolean among them, compare as int64, so a True Boolean equals an Integer
        // -1.
        if (IsIntegerType(a.Type()) && IsIntegerType(b.Type())) return a.ToInt64() == b.ToInt64();
        // Any remaining pair compares as long double. A conversion error caught as EVariantError
        // gives false instead of propagating.
        return a.ToDouble() == b.ToDouble();
    } catch (const EVariantError&) {
        return false;
    }
}

} // namespace plat
