#include "platform/unitsearch.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

// The inline search gives what the library's search gives: every length around the width of
// a vector step, the unit at every position and twice, starts before, inside and past the
// text, and units whose halves look like others ("<" 0x003c against 0x3c00, surrogates).
TEST(FindUnit, SameAsTheLibrarysSearch)
{
    const char16_t wanted[] = { u'<', u'[', 0x3c00, 0xd83d, 0xffff, 0 };
    const char16_t fillers[] = { u'a', 0x3c00, 0x003c ^ 0x0100, 0xdc00 };
    for (const char16_t c : wanted) {
        for (const char16_t filler : fillers) {
            if (filler == c)
                continue;
            for (qsizetype n = 0; n <= 35; ++n) {
                for (qsizetype at = -1; at < n; ++at) {
                    for (const qsizetype second : { qsizetype(-1), at + 1, at + 9, n - 1 }) {
                        QString text(n, QChar(filler));
                        if (at >= 0)
                            text[at] = QChar(c);
                        if (second > at && second >= 0 && second < n)
                            text[second] = QChar(c);
                        for (const qsizetype from : { qsizetype(-40), qsizetype(-3), qsizetype(0),
                                 qsizetype(1), at, at + 1, n - 1, n, n + 5 }) {
                            EXPECT_EQ(platform::findUnit(text, c, from),
                                QStringView(text).indexOf(QChar(c), from))
                                << int(c) << ' ' << n << ' ' << at << ' ' << from;
                        }
                        EXPECT_EQ(platform::holdsUnit(text, c), text.contains(QChar(c)));
                    }
                }
            }
        }
    }
}

} // namespace
