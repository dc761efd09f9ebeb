/*
 * Checks conversions between text and numbers, and the rounding to whole numbers, against tables
 * of worked values. Each test walks a table of its own, while the CInt and CLng tests share a row
 * type and an overflow marker. Val reads as far as the text makes a number and gives 0 where there
 * is none; CDbl takes the whole text or refuses it through ok. The Str test ties both directions
 * together: what numberText and Str write has to come back through CDbl and Val as the same
 * double.
 */
#include "platform/vbnum.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// A row has no success flag because Val is called without one: 0 is expected both for a number
// that is zero and for a text with no number.
struct ValCase
{
    const char *text;
    double value;
};

TEST(Val, ReadsTheLeadingNumber)
{
    // The width of a hexadecimal or octal number decides its sign. FFFF fits 16 bits and gives -1,
    // a trailing & makes it 65535, and 10000 needs a 17th bit and so stays 65536. FFFFFFFF wraps
    // to -1 in 32 bits, and nine digits no longer fit, which gives 0.
    const ValCase cases[] = {
        { "12abc", 12 },
        { "  3.5", 3.5 },
        { "abc", 0 },
        { "", 0 },
        { ".5", 0.5 },
        { "-.5", -0.5 },
        { "+7", 7 },
        { "--7", 0 },
        { "-", 0 },
        { ".", 0 },
        { "1.5.6", 1.5 },
        { "1,5", 1 },
        { "2024-03-14", 2024 },
        { "12:30", 12 },
        // Blanks, tabs and line feeds are skipped inside the number too, nothing else is.
        { "1 2 3", 123 },
        { "\t-4\n5", -45 },
        { "  2 . 5", 2.5 },
        { "\r5", 0 },
        { "1\r5", 1 },
        // Exponents count only with digits.
        { "1e3", 1000 },
        { "1E+3x", 1000 },
        { "1e-2", 0.01 },
        { "1D2", 100 },
        { "1e", 1 },
        { "1e+", 1 },
        { "2.5e 1", 25 },
        // Too large for a double: the platform fails here; the reading gives 0.
        { "1e400", 0 },
        // Up to 16 bits a hexadecimal or octal number is a 16-bit integer.
        { "&H1F", 31 },
        { "&h 1f", 31 },
        { "&HFFFF", -1 },
        { "&H8000", -32768 },
        { "&HFFFF&", 65535 },
        { "&H10000", 65536 },
        { "&HFFFFFFFF", -1 },
        { "&H7FFFFFFF", 2147483647 },
        { "&H123456789", 0 },
        { "&H1G", 1 },
        { "&H", 0 },
        { "&O17", 15 },
        { "&o177777", -1 },
        { "&O18", 1 },
        { "&X1", 0 },
        { "  &H10", 16 },
    };
    for (const ValCase &c : cases)
        EXPECT_EQ(platform::Val(QString::fromUtf8(c.text)), c.value) << '"' << c.text << '"';
}

struct RoundCase
{
    double value;
    int expected; // the rounded value, or kOverflow
};

// One above the smallest int, since the smallest int itself is a valid result in the CLng table.
// No row may expect this value as a real result.
constexpr int kOverflow = std::numeric_limits<int>::min() + 1;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(CInt, RoundsHalfToEvenAndFailsOnOverflow)
{
    // At the upper edge the tie 32767.5 goes to the even 32768, which no longer fits; at the lower
    // edge -32768.5 goes to the even -32768, which does.
    const RoundCase cases[] = {
        { 2.5, 2 },
        { 3.5, 4 },
        { -2.5, -2 },
        { -3.5, -4 },
        { 0.5, 0 },
        { 1.5, 2 },
        { -0.5, 0 },
        { 2.4999, 2 },
        { 2.5001, 3 },
        { -7.6, -8 },
        { 32767.4, 32767 },
        { 32767.5, kOverflow },
        { -32768.5, -32768 },
        { -32768.6, kOverflow },
        { 1e10, kOverflow },
        { kNaN, kOverflow },
        { kInf, kOverflow },
    };
    for (const RoundCase &c : cases) {
        bool ok = false;
        const qint16 result = platform::CInt(c.value, &ok);
        EXPECT_EQ(ok, c.expected != kOverflow) << c.value;
        // A failed conversion has to give 0 as well as clear ok.
        EXPECT_EQ(result, c.expected == kOverflow ? 0 : c.expected) << c.value;
    }
}

TEST(CLng, RoundsHalfToEvenAndFailsOnOverflow)
{
    // The lower edge takes a tie, as -2147483648.5 rounds to the even -2147483648, but a whole
    // step further down overflows.
    const RoundCase cases[] = {
        { 4.5, 4 },
        { -4.5, -4 },
        { 5.5, 6 },
        { 2147483646.5, 2147483646 },
        { 2147483647.4, 2147483647 },
        { 2147483647.5, kOverflow },
        { -2147483648.5, std::numeric_limits<int>::min() },
        { -2147483649.0, kOverflow },
        { kNaN, kOverflow },
    };
    for (const RoundCase &c : cases) {
        bool ok = false;
        const qint32 result = platform::CLng(c.value, &ok);
        EXPECT_EQ(ok, c.expected != kOverflow) << c.value;
        EXPECT_EQ(result, c.expected == kOverflow ? 0 : c.expected) << c.value;
    }
    EXPECT_EQ(platform::CLng(7.5), 8); // ok may be left out
}

// The flag is kept apart from the value because 0 is both the reading of "0" and the result of a
// refused text.
struct CDblCase
{
    const char *text;
    bool ok;
    double value;
};

TEST(CDbl, AcceptsCommaOrPointAndSurroundingBlanks)
{
    // Texts Val reads in part are refused here: "12abc" gives 12 there and "&H10" gives 16. A
    // point and a comma together fail too, so neither can group thousands.
    const CDblCase cases[] = {
        { "1,5", true, 1.5 },
        { "1.5", true, 1.5 },
        { " 2.25 ", true, 2.25 },
        { "\t7\t", true, 7 },
        { "-.5", true, -0.5 },
        { ",5", true, 0.5 },
        { "+3", true, 3 },
        { "1.", true, 1 },
        { "1e3", true, 1000 },
        { "-1,5E-2", true, -0.015 },
        { "0", true, 0 },
        { "", false, 0 },
        { "   ", false, 0 },
        { "abc", false, 0 },
        { "12abc", false, 0 },
        { "1,5,3", false, 0 },
        { "1.234,5", false, 0 },
        { "1 2", false, 0 },
        { "-", false, 0 },
        { ".", false, 0 },
        { "1e", false, 0 },
        { "1e400", false, 0 },
        { "&H10", false, 0 },
    };
    for (const CDblCase &c : cases) {
        // Starts as the opposite of what is expected, so a call that leaves ok untouched fails the
        // row.
        bool ok = !c.ok;
        const double value = platform::CDbl(QString::fromUtf8(c.text), &ok);
        EXPECT_EQ(ok, c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
}

struct StrCase
{
    double value;
    const char *text; // numberText; Str adds a blank for values that are not negative
};

// Digits as Python's repr (the shortest text that reads back) gives them.
TEST(Str, ShortestTextWithBlankForTheSign)
{
    // The rows on both sides of each change of form fix its place: fifteen whole digits are
    // written out and 1e15 is not, 0.0001 is written out and 1e-5 is not. Exponents have at least
    // two digits.
    const StrCase cases[] = {
        { 12, "12" },
        { -3, "-3" },
        { 0, "0" },
        { -0.0, "0" },
        { 0.5, "0.5" },
        { -0.5, "-0.5" },
        { 10.5, "10.5" },
        { -1234.5678, "-1234.5678" },
        { 0.1 + 0.2, "0.30000000000000004" },
        { 1.0 / 3, "0.3333333333333333" },
        { 100.0 / 7, "14.285714285714286" },
        { 0.0001, "0.0001" },
        { 123456789012345.0, "123456789012345" },
        { 2147483648.0, "2147483648" },
        // Very large and very small numbers take the exponent form.
        { 1e15, "1E+15" },
        { 1e-5, "1E-05" },
        { 1.5e-7, "1.5E-07" },
        { -1e100, "-1E+100" },
        { 1152921504606846976.0, "1.152921504606847E+18" },
        { 5e-324, "5E-324" },
        { 1.7976931348623157e308, "1.7976931348623157E+308" },
    };
    for (const StrCase &c : cases) {
        const QString expected = QString::fromLatin1(c.text);
        EXPECT_EQ(platform::numberText(c.value), expected) << c.text;
        // The sign bit is also set for -0.0, whose text has no minus, so the test for zero is
        // needed to expect the blank there.
        EXPECT_EQ(platform::Str(c.value),
            std::signbit(c.value) && c.value != 0 ? expected : u' ' + expected)
            << c.text;
        // What is written reads back as the same number.
        EXPECT_EQ(platform::Val(platform::Str(c.value)), c.value) << c.text;
        bool ok = false;
        EXPECT_EQ(platform::CDbl(platform::numberText(c.value), &ok), c.value) << c.text;
        EXPECT_TRUE(ok) << c.text;
    }
}

TEST(IntFix, FloorAndTowardZero)
{
    // Int and Fix share a row because they part only on negative values with a fraction: -2.5
    // gives -3 and -2.
    const struct
    {
        double value, intValue, fixValue;
    } cases[] = {
        { 2.5, 2, 2 },
        { -2.5, -3, -2 },
        { -2.0, -2, -2 },
        { 0.99, 0, 0 },
        { -0.01, -1, 0 },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(platform::Int(c.value), c.intValue) << c.value;
        EXPECT_EQ(platform::Fix(c.value), c.fixValue) << c.value;
    }
}

} // namespace
