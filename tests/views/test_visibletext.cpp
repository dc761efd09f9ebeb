// The record search reads what a text shows into buffers of their final size; that gives what
// appending character by character gives, for texts of tags, "<" that opens no tag,
// references (named, numbered, outside the basic plane, unclosed, unknown), lone surrogates
// and letters whose case folds differently, in the visible text, the match and the marks.

#include "views/recordsearch.h"

#include <QRandomGenerator>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

struct Read
{
    std::string visible;
    bool shows;
    std::string marked;
    bool operator==(const Read &) const = default;
};

Read read(const QString &html, const QString &search, bool shortWays)
{
    views::VisibleTextShortWays = shortWays;
    const Read r {
        views::visibleText(html).toStdString(), views::showsText(html, search),
        views::highlightVisible(html, search, QStringLiteral("<span class=\"hit\">")).toStdString()
    };
    views::VisibleTextShortWays = true;
    return r;
}

TEST(VisibleTextShortWays, GiveWhatAppendingOneByOneGives)
{
    const QStringList pieces { "a", "A", "e", "<", ">", "<b>", "</b>", "<br/>", "a < b", "&amp;",
        "&lt;", "&auml;", "&#322;", "&#x141;", "&#128512;", "&#1114111;", "&bogus;", "&", ";",
        "&#;", "ß", "ss", "İ", "σ", "Σ", " ", "<img src='x>y'>", QString(QChar(0xD83D)),
        QString(QChar(0xDE00)), QString::fromUtf16(u"\U0001F600"), QString(QChar(0)), "ſ", "\u212A",
        "k", "K", "ﬀ", "ff", "µ", "μ", "Ǆ", "ǅ", "ǆ", "ẞ", "ﬆ", "Ω", "\u2126" };
    const QStringList searches { "a", "e", "ae", "<", ">", "&", "amp", "ä", "ł", "ss", "ß", "i",
        "σ", " ", "a b", QString(QChar(0xDE00)), QString::fromUtf16(u"\U0001F600"),
        QString(QChar(0)), QString(), "s", "ſ", "k", "\u212A", "ff", "µ", "ǆ", "ω", "st", "ǅa" };
    QRandomGenerator random(20260317);
    for (int n = 0; n < 6000; ++n) {
        QString html;
        const int length = random.bounded(0, 14);
        for (int i = 0; i < length; ++i)
            html += pieces.at(random.bounded(pieces.size()));
        const QString &search = searches.at(random.bounded(searches.size()));
        const Read fast = read(html, search, true);
        const Read general = read(html, search, false);
        ASSERT_EQ(fast.visible, general.visible) << html.toStdString();
        ASSERT_EQ(fast.shows, general.shows) << html.toStdString() << " / " << search.toStdString();
        ASSERT_EQ(fast.marked, general.marked)
            << html.toStdString() << " / " << search.toStdString();
    }
}

} // namespace
