// Tags are taken out of a text in one pass where every "<" opens a tag and no tag holds
// another "<"; that gives what taking each tag out of the whole text gives, on texts of
// repeated and nested tags, "<" that opens no tag, unclosed tags, blanks around tags and line
// breaks, and so do the title attributes made from such texts.

#include "platform/textutils.h"

#include <QRandomGenerator>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

std::pair<std::string, std::string> stripped(const QString &text, bool shortWays)
{
    platform::StripTagsShortWays = shortWays;
    const auto result = std::make_pair(
        platform::StripTags(text).toStdString(), platform::TitleAttribute(text).toStdString());
    platform::StripTagsShortWays = true;
    return result;
}

TEST(StripTagsShortWays, GiveWhatTakingTagByTagGives)
{
    const QStringList pieces { "a", "b", " ", "  ", "<b>", "</b>", "<br>", "<br/>", "<", ">", "<<",
        "a < b", "<i title='<b>'>", "<span id='x_1'>", "<span id='x_2'>", "</span>", "<!-- c -->",
        "<?x?>", "&#13;", "'", "\"", "<b", "b>", "<1>", "<\n>", "ä" };
    QRandomGenerator random(20260318);
    for (int n = 0; n < 8000; ++n) {
        QString text;
        const int length = random.bounded(0, 12);
        for (int i = 0; i < length; ++i)
            text += pieces.at(random.bounded(pieces.size()));
        ASSERT_EQ(stripped(text, true), stripped(text, false)) << text.toStdString();
    }
}

TEST(StripTagsShortWays, LongDayOfManyEntries)
{
    QString day;
    for (int i = 0; i < 300; ++i)
        day += QStringLiteral("<span class='always' id='e_%1'>09:00 Eintrag %1</span><br>  ")
                   .arg(i);
    EXPECT_EQ(stripped(day, true), stripped(day, false));
}

} // namespace
