// The search marks are set in one pass over the text; that gives what inserting each mark into
// the growing text gives, on texts of tags, references, look-alikes of the mark itself, "<"
// and ">" alone, letters whose case folds differently and lone surrogates, for search texts
// that begin or end with "<" or ">".

#include "platform/textutils.h"

#include <QRandomGenerator>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

QString marked(const QString &text, const QString &search, const QString &open, bool shortWays)
{
    platform::HighlightShortWays = shortWays;
    const QString result = platform::HighlightSearchText(text, search, open);
    platform::HighlightShortWays = true;
    return result;
}

TEST(HighlightShortWays, GiveWhatTheGeneralWayGives)
{
    const QStringList pieces { "a", "A", "e", "E", "<", ">", "<b>", "</b>", "<br>", "&amp;", "&lt;",
        "ß", "ẞ", "ss", "SS", "İ", "i", "ı", "Σ", "σ", "ς", " ", "\n", "</span>",
        "<span style=\"color:black; background-color:yellow;\">", "<span class=\"hit\">",
        "<img src='a>b'>", QString(QChar(0xD83D)), QString(QChar(0xDE00)),
        QString::fromUtf16(u"\U0001F600"), "x>y", "a<b", "ae", "ſ", "\u212A", "k", "ﬀ", "µ", "μ",
        "ǅ", "Ω", "\u2126" };
    const QStringList searches { "a", "e", "E", "ae", "aa", "<", ">", "<b", "b>", ">a", "a<", "ss",
        "ß", "i", "I", "σ", " ", "&", "amp", "span", QString(QChar(0xDE00)),
        QString::fromUtf16(u"\U0001F600"), "hit", "yellow", "x>", "s", "ſ", "K", "µ", "ǆ", "ω" };
    const QString opens[] = { platform::HighlightOpening(), QStringLiteral("<span class=\"hit\">"),
        QStringLiteral("<mark>") };
    QRandomGenerator random(20260314);
    for (int n = 0; n < 6000; ++n) {
        QString text;
        const int length = random.bounded(0, 14);
        for (int i = 0; i < length; ++i)
            text += pieces.at(random.bounded(pieces.size()));
        const QString &search = searches.at(random.bounded(searches.size()));
        const QString &open = opens[random.bounded(3)];
        ASSERT_EQ(marked(text, search, open, true).toStdString(),
            marked(text, search, open, false).toStdString())
            << text.toStdString() << " / " << search.toStdString();
    }
}

TEST(HighlightShortWays, LongTextsWithManyHitsAndTags)
{
    QString text;
    for (int i = 0; i < 2000; ++i)
        text += i % 7 ? QStringLiteral("Eine Zeile mit e und E ")
                      : QStringLiteral("<b class='e'>e</b> ");
    for (const QString &search : { QStringLiteral("e"), QStringLiteral("e "), QStringLiteral("'e'"),
             QStringLiteral(">e") }) {
        EXPECT_EQ(marked(text, search, QStringLiteral("<span class=\"hit\">"), true),
            marked(text, search, QStringLiteral("<span class=\"hit\">"), false));
    }
}

} // namespace
