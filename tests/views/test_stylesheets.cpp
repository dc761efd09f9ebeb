/*
 * Checks the CSS texts that views::BuildStyleSheets() writes from the global settings and from the
 * templates in the program folder. The fixture loads the example settings and points the program
 * folder at test data. A test then changes single settings, builds, and reads the global style
 * sheet strings. A changed setting shows in those strings only after another build, so the order
 * is always settings, build, check. Whole texts are compared with golden files, single rules by
 * searching for their exact characters, blanks and CR LF included.
 */
#include "platform/folders.h"
#include "views/stylesheets.h"
#include "viewsupport.h"

#include <gtest/gtest.h>

using namespace viewsupport;

namespace {

class StyleSheets : public testing::Test
{
protected:
    // The program folder has to stand before a test builds, because its path is written into the
    // built texts.
    void SetUp() override
    {
        exampleSettings();
        m_program = testsupport::dataPath(QStringLiteral("views/program"));
        platform::setProgramFolder(m_program);
    }
    // Settings and program folder are global, so both are put back here; otherwise a test's
    // changes would reach the tests that run after it.
    void TearDown() override
    {
        platform::setProgramFolder(QStringLiteral(CORVESSA_PROGRAM_DIR));
        exampleSettings();
    }
    // The program folder as a fixed word, so the golden files hold on every checkout.
    QString portable(QString text) const
    {
        return text.replace(m_program, QStringLiteral("<PROGRAM>"));
    }

    QString m_program;
};

// Pairs a golden file's name under styles/ with the global string to compare. The string is held
// by pointer, so it is read when the comparison runs and not copied into the table.
struct NamedText
{
    const char *file;
    const QString *text;
};

TEST_F(StyleSheets, TenTextsAsGolden)
{
    settings::SettingHTMLBackgroundGraphic = QStringLiteral("%app.path%/graphics/paper.png");
    // Sets count from 1; the entry at index 0 only fills the place, here and in the two lists
    // below.
    settings::SpecialDaysBackColors = { 0, 0x41F3C7, 0x00FFFF };
    settings::SpecialDaysTextColors = { 0, 0x000000, 0x0000FF };
    settings::SpecialDaysStrings = { QString(), QString(), QString() };
    views::BuildStyleSheets();
    const NamedText texts[] = {
        { "address.css", &views::AddressStyleSheet },
        { "diary.css", &views::DiaryStyleSheet },
        { "week.css", &views::WeekStyleSheet },
        { "month.css", &views::MonthStyleSheet },
        { "monthprint.css", &views::MonthPrintStyleSheet },
        { "monthcalendar.css", &views::MonthCalendarStyleSheet },
        { "list.css", &views::ListStyleSheet },
        { "classic.css", &views::ClassicStyleSheet },
        { "day.css", &views::DayStyleSheet },
        { "year.css", &views::YearStyleSheet },
    };
    for (const NamedText &t : texts)
        expectGolden(*t.text, QStringLiteral("styles/") + QLatin1String(t.file));
}

TEST_F(StyleSheets, RulesFollowTheSettings)
{
    views::BuildStyleSheets();
    // The trimmed font name, in every text that names it.
    for (const QString *text : { &views::DiaryStyleSheet, &views::WeekStyleSheet,
             &views::MonthStyleSheet, &views::ClassicStyleSheet, &views::YearStyleSheet }) {
        EXPECT_TRUE(text->contains(QLatin1String("'Verdana'")));
        EXPECT_FALSE(text->contains(QLatin1String("' Verdana")));
    }
    // The column width is ten times the font size: size 10 gives 100pt.
    EXPECT_TRUE(views::MonthStyleSheet.contains(
        QLatin1String("\r\ntd.weekday {color: #000000; background-color: #F0F0F0; "
                      "width:100pt; font-size: 10pt; }\r\n")));
    EXPECT_TRUE(views::WeekStyleSheet.contains(
        QLatin1String("\r\ntd.weekday {color: #000000; background-color: #F0F0F0; "
                      "font-size: 10pt; height:14pt; }\r\n")));
    // The year text: the month table at the year size, the headline 4 points above it.
    EXPECT_TRUE(views::YearStyleSheet.contains(QLatin1String("table.month { font-size: 8pt; }")));
    EXPECT_TRUE(views::YearStyleSheet.contains(QLatin1String("div.headline { font-size: 12pt; }")));
    // The print text is the table rule alone.
    EXPECT_EQ(views::MonthPrintStyleSheet,
        QStringLiteral("\r\ntable { width: 100%; text-align: left; margin-top: 10 px; }"));
}

// With size 10.5 the width is 10.5 * 10 = 105pt, written without decimals, and the list title is
// 10.5 + 4 = 14.5pt.
TEST_F(StyleSheets, FractionalSizesAreWrittenWithAPoint)
{
    settings::SettingHTMLFontSize = 10.5;
    views::BuildStyleSheets();
    EXPECT_TRUE(views::MonthStyleSheet.contains(QLatin1String("width:105pt; font-size: 10.5pt;")));
    EXPECT_TRUE(
        views::DiaryStyleSheet.contains(QLatin1String("div.list_title {font-size: 14.5pt;")));
    // The argument is added to the font size: 10.5 + 2 = 12.5.
    EXPECT_EQ(views::fontSizeText(2), QStringLiteral("12.5"));
    // No build is needed here, since fontSizeText reads the setting at each call.
    settings::SettingHTMLFontSize = 10.1;
    EXPECT_EQ(views::fontSizeText(2), QStringLiteral("12.1"));
    // A product that comes out whole is written without a point or trailing zeros.
    EXPECT_EQ(views::cssNumber(10.1 * 10), QStringLiteral("101"));
}

TEST_F(StyleSheets, SpecialDaySetsStandAfterTheFixedRules)
{
    views::BuildStyleSheets();
    for (const QString *text : { &views::WeekStyleSheet, &views::MonthStyleSheet,
             &views::MonthCalendarStyleSheet, &views::ListStyleSheet, &views::YearStyleSheet })
        EXPECT_FALSE(text->contains(QLatin1String("td.specialdays")));

    // The colour numbers hold red in the lowest byte, while CSS writes red first: 0x0000FF becomes
    // #FF0000 and 0xFF0000 becomes #0000FF.
    settings::SpecialDaysBackColors = { 0, 0x0000FF, 0x00FF00, 0xFF0000 };
    settings::SpecialDaysTextColors = { 0, 0x000000, 0x000000, 0xFFFFFF };
    views::BuildStyleSheets();
    for (const QString *text : { &views::WeekStyleSheet, &views::MonthStyleSheet,
             &views::MonthCalendarStyleSheet, &views::ListStyleSheet }) {
        const qsizetype one = text->indexOf(QLatin1String(
            "\r\ntd.specialdays1 {color: #000000; background-color: #FF0000; font-size: 10pt; }"));
        const qsizetype three = text->indexOf(QLatin1String(
            "\r\ntd.specialdays3 {color: #FFFFFF; background-color: #0000FF; font-size: 10pt; }"));
        // indexOf gives -1 for a missing rule, so this also proves that set 1 was written, and the
        // next check does the same for set 3.
        ASSERT_GT(one, 0);
        EXPECT_GT(three, one);
        EXPECT_GT(one, text->indexOf(QLatin1String("td.selectedday-data")));
    }
    // The year text's rules for these sets carry colours only, without the font size the other
    // four texts add.
    EXPECT_TRUE(views::YearStyleSheet.contains(
        QLatin1String("\r\ntd.specialdays2 {color: #000000; background-color: #00FF00; }")));
    EXPECT_FALSE(views::ClassicStyleSheet.contains(QLatin1String("specialdays")));
    EXPECT_FALSE(views::DayStyleSheet.contains(QLatin1String("specialdays")));

    // A set without its text colour has no rule; the others keep theirs.
    settings::SpecialDaysTextColors = { 0, 0x000000 };
    views::BuildStyleSheets();
    // The blank after the number keeps the search from matching a longer number such as
    // specialdays10.
    EXPECT_TRUE(views::MonthStyleSheet.contains(QLatin1String("td.specialdays1 ")));
    EXPECT_FALSE(views::MonthStyleSheet.contains(QLatin1String("td.specialdays2")));
}

TEST_F(StyleSheets, YearRulesFollowTheShowSettings)
{
    // These rules are matched character by character, so the first stands without the semicolon
    // the others have. Empty day strings are hidden together with the weeks.
    const QString weekRules[] = { QStringLiteral("td.week { display: none}"),
        QStringLiteral("td.week-selected { display: none; }"),
        QStringLiteral("td.day-string-empty { display: none; }") };
    settings::SettingHTMLYearShowWeeks = 0;
    settings::SettingHTMLYearShowDaystrings = 1;
    views::BuildStyleSheets();
    for (const QString &rule : weekRules)
        EXPECT_TRUE(views::YearStyleSheet.contains(rule));
    EXPECT_FALSE(views::YearStyleSheet.contains(QLatin1String("tr.daystrings")));

    // Both switches are turned round, so each is seen on and off. A rule is written only to hide
    // something; showing it leaves the rule out.
    settings::SettingHTMLYearShowWeeks = 1;
    settings::SettingHTMLYearShowDaystrings = 0;
    views::BuildStyleSheets();
    for (const QString &rule : weekRules)
        EXPECT_FALSE(views::YearStyleSheet.contains(rule));
    EXPECT_TRUE(views::YearStyleSheet.contains(QLatin1String("tr.daystrings { display: none; }")));
}

TEST_F(StyleSheets, TemplatesAndProgramFolder)
{
    settings::SettingHTMLBackgroundGraphic = QStringLiteral("%app.path%/bg.png");
    views::BuildStyleSheets();
    // %app.path% in the setting is replaced by the program folder when the texts are built.
    EXPECT_TRUE(views::ClassicStyleSheet.contains(
        QStringLiteral("background-image:url(") + m_program + QStringLiteral("/bg.png)")));
    EXPECT_TRUE(views::ClassicStyleSheet.endsWith(QStringLiteral("\r\ndiv.entry { background: url(")
        + m_program + QStringLiteral("/graphics/dot.gif); }")));
    // The day template is missing from the fixture: only the CR LF before it remains.
    EXPECT_TRUE(
        views::DayStyleSheet.endsWith(QLatin1String("div.finished {font-size: 10pt; }\r\n\r\n")));
    // The whole text is compared here, so the checkout's own path is first swapped for the fixed
    // word.
    EXPECT_EQ(portable(views::AddressStyleSheet),
        QStringLiteral(
            "/* address */\r\ndiv.address { background: url(<PROGRAM>/graphics/a.gif); }\r\n"));
}

TEST_F(StyleSheets, SettingTextsCannotLeaveTheirRule)
{
    // Quote, semicolon and braces are dropped from the font name while blanks and the colon stay,
    // which leaves two blanks on each side of "body".
    settings::SettingHTMLFontName = QStringLiteral("Evil'; } body { color: red");
    settings::SettingHTMLBackgroundGraphic = QStringLiteral("/my pics/a (1).png); x{");
    views::BuildStyleSheets();
    EXPECT_TRUE(views::ClassicStyleSheet.contains(
        QLatin1String("body { font-family: 'Evil  body  color: red',helvetica")));
    EXPECT_TRUE(views::ClassicStyleSheet.contains(
        QLatin1String("url(/my\\ pics/a\\ \\(1\\).png\\)\\ x); background-color")));
}

} // namespace
