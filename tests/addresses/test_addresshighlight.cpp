#include "addresses/addresslist.h"

#include <QRandomGenerator>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Text parts without references are marked where the hits are found; that gives what the
// way through the parts' units gives, on texts of tags, references (known, unknown, long,
// unclosed), "<" and ">" alone, letters whose case folds differently and lone surrogates.
TEST(AddressHighlightShortWays, GiveWhatTheGeneralWayGives)
{
    const QStringList pieces { "a", "A", "e", "<", ">", "<b>", "</b>", "<br>", "&amp;", "&lt;",
        "&#160;", "&nbsp;", "&#x41;", "&bogus;", "&", ";", "&#12345678901;", "ß", "ss", "SS", "İ",
        "i", "Σ", "σ", " ", QString(QChar(0xD83D)), QString(QChar(0xDE00)),
        QString::fromUtf16(u"\U0001F600"), "&#128512;", "x>y" };
    const QStringList searches { "a", "e", "ae", "<", ">", "&", "amp", ";", "ss", "ß", "i", "σ",
        " ", "a a", QString(QChar(0xDE00)), QString::fromUtf16(u"\U0001F600"), "\xa0" };
    QRandomGenerator random(20260315);
    for (int n = 0; n < 6000; ++n) {
        QString text;
        const int length = random.bounded(0, 14);
        for (int i = 0; i < length; ++i)
            text += pieces.at(random.bounded(pieces.size()));
        const QString &search = searches.at(random.bounded(searches.size()));
        addresses::AddressHighlightShortWays = false;
        const QString general = addresses::highlightEscaped(text, search, "<span class=\"hit\">");
        addresses::AddressHighlightShortWays = true;
        ASSERT_EQ(addresses::highlightEscaped(text, search, "<span class=\"hit\">").toStdString(),
            general.toStdString())
            << text.toStdString() << " / " << search.toStdString();
    }
}

} // namespace
