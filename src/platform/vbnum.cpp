/*
 * Turns texts into numbers, numbers into 16-bit or 32-bit integers, and numbers back into text.
 * Both text readers first collect a plain ASCII form with "." as the point and then let
 * std::from_chars convert it, so the locale plays no part. Val takes what it can from the start of
 * the text and has no way to report a failure, while CDbl demands that the whole text is a number
 * and reports through ok. The functions share no state and can be called in any order.
 */
#include "platform/vbnum.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace platform {

namespace {

// Only the ASCII digits count, unlike QChar::isDigit, which also takes those of other scripts; the
// callers rely on this when they narrow the character to char.
inline bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Reads the collected ASCII form of a decimal number; 0 when it overflows (the platform
// raises an overflow there, which has no place to go here).
double parseDecimal(const std::string &number)
{
    double value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec != std::errc() || !std::isfinite(value))
        return 0;
    return value;
}

// Val of "&H.." and "&O..": up to 16 bits the number is a 16-bit integer (so "&HFFFF" is
// -1), up to 32 bits a 32-bit one; a trailing "&" asks for 32 bits.
double radixValue(const QString &text, qsizetype pos, int radix)
{
    // Wider than the 32 bits allowed, so that one more digit cannot wrap around before the check
    // in the loop sees it.
    std::uint64_t value = 0;
    bool any = false;
    const qsizetype n = text.size();
    for (; pos < n; ++pos) {
        const QChar c = text.at(pos);
        if (c == u' ' || c == u'\t' || c == u'\n')
            continue;
        int digit = -1;
        if (isDigit(c))
            digit = c.unicode() - u'0';
        else if (radix == 16 && c.toLower() >= u'a' && c.toLower() <= u'f')
            digit = c.toLower().unicode() - u'a' + 10;
        // The first character that is no digit of the radix ends the number: "&O178" gives 15,
        // since 8 is not octal.
        if (digit < 0 || digit >= radix)
            break;
        value = value * radix + digit;
        any = true;
        if (value > 0xFFFFFFFFu)
            return 0;
    }
    if (!any)
        return 0;
    while (pos < text.size()
        && (text.at(pos) == u' ' || text.at(pos) == u'\t' || text.at(pos) == u'\n'))
        ++pos;
    const bool longSuffix = pos < text.size() && text.at(pos) == u'&';
    // The suffix decides the sign here: "&H8000" gives -32768, "&H8000&" gives 32768.
    if (value <= 0xFFFFu && !longSuffix)
        return double(std::int16_t(std::uint16_t(value)));
    return double(std::int32_t(std::uint32_t(value)));
}

// Rounds half to even; the current rounding mode of the FPU is not relied on.
double roundHalfEven(double value)
{
    const double floorValue = std::floor(value);
    const double fraction = value - floorValue;
    if (fraction > 0.5)
        return floorValue + 1;
    if (fraction < 0.5)
        return floorValue;
    // Exactly half: the even neighbour wins. For -2.5 the floor is -3, which is odd, so the result
    // is -2.
    return std::fmod(floorValue, 2.0) == 0 ? floorValue : floorValue + 1;
}

template <typename T> T roundToInteger(double value, double low, double high, bool *ok)
{
    // The range is checked after rounding, so for CInt 32767.4 still fits and 32767.5, rounded to
    // 32768, does not. The cast is reached only for a value that fits, because converting a double
    // outside the integer's range is undefined.
    const double rounded = std::isfinite(value) ? roundHalfEven(value) : 0;
    const bool fits = std::isfinite(value) && rounded >= low && rounded <= high;
    if (ok)
        *ok = fits;
    return fits ? T(rounded) : T(0);
}

QString formatNumber(double value, bool signBlank)
{
    // Negative zero ends here too, so it is written without a minus sign.
    if (!std::isfinite(value) || value == 0)
        return signBlank ? QStringLiteral(" 0") : QStringLiteral("0");

    // The shortest digits that read back as the same double, in scientific form.
    char buffer[64];
    const auto result = std::to_chars(
        buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    const std::string scientific(buffer, result.ptr);
    // For 1250 the buffer holds "1.25e+03": the digits become "125", the exponent 3 and the count
    // 3.
    const std::size_t ePos = scientific.find('e');
    std::string digits = scientific.substr(0, ePos);
    if (digits.size() > 1)
        digits.erase(1, 1); // the decimal point after the first digit
    const int exponent = std::stoi(scientific.substr(ePos + 1));
    const int count = int(digits.size());

    std::string out;
    // 0.0001 has the exponent -4 and is still written out; 0.00001 becomes "1E-05".
    if (exponent < -4 || exponent >= 15) {
        // Very large and very small numbers take the exponent form ("1E+20", "1.5E-07").
        out = digits.substr(0, 1);
        if (count > 1)
            out += '.' + digits.substr(1);
        out += exponent < 0 ? "E-" : "E+";
        const std::string power = std::to_string(std::abs(exponent));
        if (power.size() < 2)
            out += '0';
        out += power;
    } else if (exponent < 0) {
        // 0.05 has the digit "5" and the exponent -2, so one zero goes between the point and the
        // digit.
        out = "0." + std::string(-exponent - 1, '0') + digits;
    } else if (exponent + 1 >= count) {
        // A whole number is filled up with zeros: "125" with the exponent 3 gets one and becomes
        // "1250".
        out = digits + std::string(exponent + 1 - count, '0');
    } else {
        // 12.5 has the digits "125" and the exponent 1, so two of them stand before the point.
        out = digits.substr(0, exponent + 1) + '.' + digits.substr(exponent + 1);
    }

    QString text;
    if (value < 0)
        text += u'-';
    else if (signBlank)
        text += u' ';
    text += QLatin1StringView(out.data(), qsizetype(out.size()));
    return text;
}

} // namespace

// Reads sign, whole part, fraction and exponent in turn, each step looking at the next character
// that is not skipped. Whatever stops a step ends the number without an error.
double Val(const QString &text)
{
    const qsizetype n = text.size();
    qsizetype pos = 0;
    // Blanks, tabs and line feeds are skipped wherever they stand, inside the number too.
    auto next = [&]() -> QChar {
        while (pos < n && (text.at(pos) == u' ' || text.at(pos) == u'\t' || text.at(pos) == u'\n'))
            ++pos;
        return pos < n ? text.at(pos) : QChar();
    };

    QChar c = next();
    if (c == u'&') {
        ++pos;
        const QChar kind = next().toUpper();
        if (kind == u'H')
            return radixValue(text, pos + 1, 16);
        if (kind == u'O')
            return radixValue(text, pos + 1, 8);
        return 0;
    }

    std::string number;
    if (c == u'+' || c == u'-') {
        if (c == u'-')
            number += '-';
        // A plus sign is dropped rather than collected, because from_chars does not accept one at
        // the start.
        ++pos;
        c = next();
    }
    bool anyDigit = false;
    std::string integerPart;
    while (isDigit(c)) {
        integerPart += char(c.unicode());
        anyDigit = true;
        ++pos;
        c = next();
    }
    std::string fractionPart;
    if (c == u'.') {
        ++pos;
        c = next();
        while (isDigit(c)) {
            fractionPart += char(c.unicode());
            anyDigit = true;
            ++pos;
            c = next();
        }
    }
    if (!anyDigit)
        return 0;
    // ".5" is collected as "0.5", and "5." as "5", without its point.
    number += integerPart.empty() ? std::string("0") : integerPart;
    if (!fractionPart.empty())
        number += '.' + fractionPart;

    // An exponent counts only when digits follow it ("1e3" = 1000, "1e" = 1).
    if (c == u'e' || c == u'E' || c == u'd' || c == u'D') {
        ++pos;
        c = next();
        // Collected apart from the number, so that an "e" without digits can be dropped; "d" is
        // turned into the "e" that from_chars knows.
        std::string exponent = "e";
        if (c == u'+' || c == u'-') {
            exponent += char(c.unicode());
            ++pos;
            c = next();
        }
        bool anyExponentDigit = false;
        while (isDigit(c)) {
            exponent += char(c.unicode());
            anyExponentDigit = true;
            ++pos;
            c = next();
        }
        if (anyExponentDigit)
            number += exponent;
    }
    return parseDecimal(number);
}

qint16 CInt(double value, bool *ok)
{
    return roundToInteger<qint16>(value, -32768.0, 32767.0, ok);
}

qint32 CLng(double value, bool *ok)
{
    return roundToInteger<qint32>(value, -2147483648.0, 2147483647.0, ok);
}

double CDbl(const QString &text, bool *ok)
{
    // Set first, so that every early return below reports a failure along with its 0.
    if (ok)
        *ok = false;
    const QString trimmed = text.trimmed();
    const qsizetype n = trimmed.size();
    qsizetype pos = 0;
    std::string number;
    if (pos < n && (trimmed.at(pos) == u'+' || trimmed.at(pos) == u'-')) {
        if (trimmed.at(pos) == u'-')
            number += '-';
        ++pos;
    }
    bool anyDigit = false;
    bool separator = false;
    for (; pos < n; ++pos) {
        const QChar c = trimmed.at(pos);
        if (isDigit(c)) {
            number += char(c.unicode());
            // A second separator ends the digits and then fails the check for the end of the text:
            // "1,5" is 1.5, but "1.234,5" is refused.
            anyDigit = true;
        } else if ((c == u'.' || c == u',') && !separator) {
            // Either decimal separator is accepted; there are no thousands separators.
            number += '.';
            separator = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return 0;
    if (pos < n && (trimmed.at(pos) == u'e' || trimmed.at(pos) == u'E')) {
        number += 'e';
        ++pos;
        if (pos < n && (trimmed.at(pos) == u'+' || trimmed.at(pos) == u'-'))
            number += char(trimmed.at(pos++).unicode());
        bool anyExponentDigit = false;
        for (; pos < n && isDigit(trimmed.at(pos)); ++pos) {
            number += char(trimmed.at(pos).unicode());
            anyExponentDigit = true;
        }
        // Stricter than Val: "1e" is refused here instead of being read as 1.
        if (!anyExponentDigit)
            return 0;
    }
    // Anything left over refuses the whole text, a blank between digits included.
    if (pos != n)
        return 0;
    // from_chars wants a digit before the point.
    if (number.starts_with('.') || number.starts_with("-."))
        number.insert(number.find('.'), "0");
    double value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
        return 0;
    if (ok)
        *ok = true;
    return value;
}

QString Str(double value)
{
    return formatNumber(value, true);
}

QString numberText(double value)
{
    return formatNumber(value, false);
}

// Differs from Fix only for negative numbers with a fraction: -2.5 gives -3 here and -2 there.
double Int(double value)
{
    return std::floor(value);
}

double Fix(double value)
{
    return std::trunc(value);
}

} // namespace platform
