/*
 * Checks the conversions a loose value can go through: number to text, text to number,
 * leading-number parsing, comparison by operator, rounding and letter case. The tests have no
 * fixture and share nothing but two constants for NaN and infinity, so they can run in any order.
 * The larger ones walk a table of inputs and expected results and name the failing row. Where a
 * numeric result may be NaN they ask std::isnan.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Values.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The table pins where the notation changes: 1e20 is written out in full and 1e21 takes an
// exponent, 0.000001 stays plain and 1.5e-7 does not. Negative zero loses its sign.
TEST(Values, NumbersPrintAsTheScriptLanguagePrintsThem) {
    struct Case {
        double n;
        const char* text;
    } cases[] = {
        {0, "0"}, {-0.0, "0"}, {12, "12"}, {-3.25, "-3.25"}, {0.1, "0.1"}, {0.1 + 0.2, "0.30000000000000004"},
        {50.5, "50.5"}, {1e20, "100000000000000000000"}, {1e21, "1e+21"}, {1.5e300, "1.5e+300"},
        {0.000001, "0.000001"}, {1.5e-7, "1.5e-7"}, {1e-7, "1e-7"}, {123456789.125, "123456789.125"},
        {kNaN, "NaN"}, {kInf, "Infinity"}, {-kInf, "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberToText(c.n), c.text) << c.text;
}

// Once the blanks around it are dropped, the whole text must be a number: "12abc" gives NaN, while
// blanks alone give 0. Hex allows no sign and needs a digit.
TEST(Values, TextsReadAsNumbersWithBlankEmptyAndHexRules) {
    struct Case {
        const char* text;
        double n;  // NaN: not a number
    } cases[] = {
        {"", 0}, {"   ", 0}, {" 12 ", 12}, {"\t7\n", 7}, {"+5", 5}, {"-2.5", -2.5}, {".5", 0.5}, {"5.", 5},
        {"1e3", 1000}, {"0x1F", 31}, {"0XfF", 255}, {"Infinity", kInf}, {"-Infinity", -kInf},
        {"abc", kNaN}, {"12abc", kNaN}, {"1,5", kNaN}, {"0x", kNaN}, {"-0x10", kNaN}, {"1e", kNaN},
        {".", kNaN}, {"NaN", kNaN},
    };
    for (const auto& c : cases) {
        double got = TextToNumber(c.text);
        // NaN is unequal to itself, so EXPECT_EQ could not confirm it.
        if (std::isnan(c.n)) EXPECT_TRUE(std::isnan(got)) << '"' << c.text << '"';
        else EXPECT_EQ(got, c.n) << '"' << c.text << '"';
    }
}

// Unlike TextToNumber, these two ignore what follows the number, and an empty text gives NaN
// instead of 0.
TEST(Values, LeadingNumberReads) {
    EXPECT_EQ(ParseInt(" 42px"), 42);
    EXPECT_EQ(ParseInt("-0x1A"), -26);
    EXPECT_TRUE(std::isnan(ParseInt("px")));
    EXPECT_EQ(ParseFloat("3.5e2 frames"), 350);
    EXPECT_TRUE(std::isnan(ParseFloat("")));
}

TEST(Values, LooseValuesConvertToNumbersAndTexts) {
    EXPECT_TRUE(std::isnan(ToNumber(rt::Value())));
    EXPECT_EQ(ToNumber(rt::Value(true)), 1);
    EXPECT_EQ(ToNumber(rt::Value("")), 0);
    EXPECT_EQ(ToText(rt::Value()), "undefined");
    EXPECT_EQ(ToText(rt::Value(false)), "false");
    EXPECT_EQ(ToText(rt::Value(3.0)), "3");
    EXPECT_EQ(ToText(rt::Value("x")), "x");
}

// An unknown operator such as <> gives no result instead of false, hence the optional.
TEST(Values, CompareValuesTable) {
    struct Case {
        rt::Value value;
        const char* op;
        rt::Value other;
        std::optional<bool> result;
    } cases[] = {
        {5, "<=", "7", true},
        {"abc", "=", "abc", true},
        {"abc", "==", "ABC", false},       // texts compare exactly
        {10, "==", "10", true},            // a number equals a text that reads as it
        {" 5 ", "=", 5, true},
        {"5", "=", "5.0", false},          // two texts: no conversion
        {true, "=", "1", true},
        {rt::Value(), "=", "", false},     // unset equals only unset
        {"abc", "!=", "abc", false},       // the negation of loose equality
        {"abc", "!=", "abd", true},
        {5, "!=", "5.0", false},
        {"abc", ">", "1", false},          // NaN makes every ordering false
        {"abc", "<", "1", false},
        {rt::Value(), ">=", "0", false},   // a missing value is NaN
        {"", "<", "1", true},              // an empty text is 0
        {"7", ">=", "7", true},
        {"8", ">", 7.5, true},
        {"abc", "<>", "abc", std::nullopt},
    };
    for (const auto& c : cases) {
        auto got = CompareValues(c.value, c.op, c.other);
        EXPECT_EQ(got, c.result) << ToText(c.value) << " " << c.op << " " << ToText(c.other);
    }
}

// Halves go toward positive infinity, not away from zero.
TEST(Values, RoundingHalvesGoUp) {
    EXPECT_EQ(RoundHalfUp(2.5), 3);
    EXPECT_EQ(RoundHalfUp(-2.5), -2);
    EXPECT_EQ(RoundHalfUp(-2.6), -3);
    EXPECT_EQ(RoundHalfUp(0.49), 0);
}

TEST(Values, LetterCase) {
    // Upper case covers every letter (IDs are Spanish words); bytes that are not UTF-8 stay as they are.
    EXPECT_EQ(UpperCase("cuarto_ñ1"), "CUARTO_Ñ1");
    EXPECT_EQ(UpperCase("niño árbol ü"), "NIÑO ÁRBOL Ü");
    // The literal is split because \xF1 would otherwise take the c as another hex digit.
    EXPECT_EQ(UpperCase("ab\xF1" "c"), "AB\xF1" "C");
    EXPECT_EQ(UpperCase(""), "");
    // LowerCase leaves Ñ alone, unlike UpperCase.
    EXPECT_EQ(LowerCase("HTTPS://Ñ"), "https://Ñ");
    EXPECT_EQ(Capitalize("cUARTO"), "Cuarto");
    EXPECT_EQ(Capitalize(""), "");
}

}  // namespace
