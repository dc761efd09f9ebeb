#pragma once

// Decimal digits for the keys and ids the pages write by the thousand, without the general
// number formatting.

#include <QChar>

#include <array>

namespace compute {

// The last `width` digits of the value at `out` (QChar or char16_t); the position after
// them. The digits of a negative value fall below "0", as the keys have always held them.
template <typename Unit> inline Unit *writeDigits(Unit *out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = Unit(char16_t(u'0' + value % 10));
        value /= 10;
    }
    return out + width;
}

// The two digits of 0 to 99 at 2 * value and 2 * value + 1.
inline constexpr std::array<char16_t, 200> DigitPairs = [] {
    std::array<char16_t, 200> table {};
    for (int i = 0; i < 100; ++i) {
        table[size_t(2 * i)] = char16_t(u'0' + i / 10);
        table[size_t(2 * i + 1)] = char16_t(u'0' + i % 10);
    }
    return table;
}();

} // namespace compute
