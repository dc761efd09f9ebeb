#pragma once

// The search for one UTF-16 unit in a text, inline: the calendar reader and the display texts
// look for "<", "[" and line ends in every record, and for texts of a few dozen characters
// the library's search costs more in its call than in its loop.

#include <QStringView>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

// As QStringView::indexOf(QChar(c), from): the first position at or after from that holds
// the unit c, -1 when there is none.
inline qsizetype findUnit(QStringView text, char16_t c, qsizetype from = 0)
{
    const qsizetype n = text.size();
    // A start before 0 takes the library's own rules.
    if (from < 0)
        return text.indexOf(QChar(c), from);
    const char16_t *units = text.utf16();
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(short(c));
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(v, wanted));
        if (mask != 0)
            return i + __builtin_ctz(unsigned(mask)) / 2;
    }
#endif
    for (; i < n; ++i) {
        if (units[i] == c)
            return i;
    }
    return -1;
}

inline bool holdsUnit(QStringView text, char16_t c)
{
    return findUnit(text, c) >= 0;
}

} // namespace platform
