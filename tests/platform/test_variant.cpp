/*
 * Checks Variant under the format settings that TFuncIni::ConfigAmbiente installs: empty versus
 * null, conversions with a decimal comma and day-first dates, ties-to-even integer rounding, cast
 * and range errors, loose equality across kinds, and bounded arrays that copy deeply.
 */
#include "FuncInicial/FuncInicial.h"
#include "platform/DateTime.h"
#include "platform/Variant.h"

#include <gtest/gtest.h>

using namespace plat;

class VariantTest : public ::testing::Test {
protected:
    // Every test needs these settings first, because the expected strings depend on the decimal
    // separator and the date format.
    void SetUp() override { TFuncIni::ConfigAmbiente(); }
};

TEST_F(VariantTest, NullIsNotEmpty) {
    Variant empty, null = Variant::Null();
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(empty.IsNull());
    EXPECT_TRUE(null.IsNull());
    EXPECT_FALSE(empty == null);
    EXPECT_TRUE(null == Variant::Null());
    EXPECT_TRUE(empty == Variant(""));
    EXPECT_TRUE(empty == Variant(0));
    EXPECT_EQ(null.ToString(), "");
    EXPECT_THROW(null.ToInt(), EVariantTypeCastError);
    EXPECT_EQ(empty.ToInt(), 0);
}

TEST_F(VariantTest, ConvertsUnderTheProcessSettings) {
    EXPECT_EQ(Variant(1234.5).ToString(), "1234,5");
    // Currency counts ten-thousandths: 12345000 / 10000 = 1234.5.
    EXPECT_EQ(Variant(Currency{12345000}).ToString(), "1234,5");
    EXPECT_EQ(Variant(true).ToString(), "True");
    EXPECT_EQ(Variant::FromDate(EncodeDate(2024, 3, 1)).ToString(), "01/03/2024");
    EXPECT_EQ(Variant::FromDate(EncodeDate(2024, 3, 1) + EncodeTime(8, 5, 0, 0)).ToString(),
              "01/03/2024 08:05:00");
    EXPECT_EQ(Variant("12,5").ToDouble(), 12.5L);
    EXPECT_EQ(Variant(" 42 ").ToInt(), 42);
    EXPECT_EQ(Variant(2.5).ToInt(), 2); // ties go to even
    EXPECT_EQ(Variant(3.5).ToInt(), 4);
    // 1.23456 kept to four decimals is 1.2346, that is 12346 ten-thousandths, with the fifth digit
    // rounding up.
    EXPECT_EQ(Variant("1,23456").ToCurrency().Value, 12346);
    EXPECT_THROW(Variant("abc").ToInt(), EVariantTypeCastError);
    EXPECT_THROW(Variant(std::int64_t(1) << 40).ToInt(), EVariantOverflowError);
}

TEST_F(VariantTest, ComparesLooselyAcrossKinds) {
    EXPECT_TRUE(Variant(1) == Variant(1.0));
    EXPECT_TRUE(Variant("7") == Variant(7));
    EXPECT_FALSE(Variant("abc") == Variant(7));
    EXPECT_TRUE(Variant("abc") == Variant(u"abc"));
    EXPECT_FALSE(Variant("abc") == Variant("ABC"));
}

TEST_F(VariantTest, ArraysHaveExplicitBoundsAndCopyDeeply) {
    Variant a = Variant::CreateArray(2, 4);
    EXPECT_EQ(a.LowBound(), 2);
    EXPECT_EQ(a.HighBound(), 4);
    a[3] = Variant("x");
    Variant b = a;
    b[3] = Variant("y");
    EXPECT_EQ(a[3].ToString(), "x");
    EXPECT_THROW(a[1], EVariantError);
    EXPECT_THROW(a[5], EVariantError);
    // Redim raises the high bound from 4 to 6 and keeps the low bound and the elements already
    // set.
    a.Redim(6);
    EXPECT_EQ(a.HighBound(), 6);
    EXPECT_EQ(a[3].ToString(), "x");
    EXPECT_THROW(a.ToString(), EVariantTypeCastError);
    // With the third argument true, new elements start out as WideString.
    EXPECT_TRUE(Variant::CreateArray(0, 0, true)[0].Type() == VarType::WideString);
}
