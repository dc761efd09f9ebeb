/*
 * Checks how tags in a record's text turn into its display text: date differences, formatted
 * dates, sun and moon times, links and the markup that may stay. The tests pass a text through
 * expand, which builds the display text for one reference day, except the last, which calls
 * compute::ExpandPlaceholder directly. The values behind the tags come from the record and from
 * global state (day words, TodayAstro, Locations) that the fixture fills before each test. Tests
 * may therefore overwrite those globals without restoring them. The expected strings are worked
 * out for 14 March 2026, so changing the fixture's dates or times changes many of them.
 */
#include "compute/astroresult.h"
#include "compute/displaytexts.h"
#include "compute/placeholders.h"
#include "textsupport.h"

#include <gtest/gtest.h>

using platform::OleDate;
using records::CalendarRecord;
using namespace textsupport;

namespace {

// The display text of a record text without time prefix, built for the reference day.
QString expand(CalendarRecord record, const QString &text, OleDate refDate)
{
    // The record is taken by value, so the fixture's birthday keeps its own text and can be reused
    // for the next case.
    record.Text = text;
    // The record sits at index 1 of the list that calendar returns, so the result is read from
    // there and not from index 0.
    QList<CalendarRecord> records = calendar({ record });
    compute::BuildDisplayTexts(records, 1, 1, refDate, true);
    return records.at(1).DisplayText;
}

// Googletest builds a new fixture object for each test, so changes to birthday or to the globals
// end with the test that made them.
class Placeholders : public testing::Test
{
protected:
    void SetUp() override
    {
        dayDiffTexts();
        // A yearly birthday, born 15 March 1990 at 08:15; shown on 14 March 2026, the day
        // before its 36th return.
        birthday = record(QStringLiteral("yearly_exact"), at(1990, 3, 15, 8, 15));
        // Three days after the shown day, which gives 3 and "in 3 Tagen" for before_end. The time
        // of day is held in EndTime as well, so both have to agree.
        birthday.EndDate = at(2026, 3, 17, 9, 30);
        birthday.EndTime = platform::TimeSerial(9, 30, 0);
        // One day ahead of the shown day, so the distance is 1 and its word is "morgen". The last
        // occurrence is a year earlier, 364 days before the shown day.
        birthday.NextOccurrence = at(2026, 3, 15, 8, 15);
        birthday.LastOccurrence = at(2025, 3, 15, 8, 15);

        compute::AstroResult astro;
        // Sunrise and sunset also determine length_of_day: 18:03 less 06:12 is 11 h 51 m.
        astro.SunRise = platform::TimeSerial(6, 12, 0);
        astro.SunSet = platform::TimeSerial(18, 3, 0);
        // The value attribute of dusk picks the entry by index, so value 1 gives 18:35 and value 3
        // gives 19:51. Entry 0 only fills the place before them; a dusk tag without a value shows
        // 00:00.
        astro.TwilightEnd = { 0, platform::TimeSerial(18, 35, 0), platform::TimeSerial(19, 12, 0),
            platform::TimeSerial(19, 51, 0) };
        // Same indexing as for dusk, but the times run backwards from sunrise. A fractional value
        // such as 3.7 still picks entry 3, 04:23.
        astro.TwilightBegin = { 0, platform::TimeSerial(5, 40, 0), platform::TimeSerial(5, 2, 0),
            platform::TimeSerial(4, 23, 0) };
        astro.MoonRise = platform::TimeSerial(21, 7, 0);
        astro.MoonSet = platform::TimeSerial(7, 44, 0);
        // With status 0 both moon times are shown as they are; other values replace one or both of
        // them.
        astro.MoonStatus = 0;
        compute::TodayAstro = astro;

        settings::Locations = QList<settings::LocationRecord>(1);
        // The outer blanks and the ampersand are deliberate: the location tag has to trim the name
        // and escape it, giving "Köln &amp; Bonn".
        settings::Locations[0].LocationName = QStringLiteral("  Köln & Bonn ");
    }

    CalendarRecord birthday;
    const OleDate shownOn = day(2026, 3, 14);
};

// Both strings are UTF-8 and go through QString::fromUtf8, since the expected texts contain
// umlauts.
struct TagCase
{
    const char *text;
    const char *expected;
};

// Spans counted with python's date arithmetic: 13148 days and 1878 Mondays from 15 March
// 1990 up to 14 March 2026; 364 days and 52 Mondays from 15 March 2025.
TEST_F(Placeholders, EveryTagWithItsAttributes)
{
    // Months and years count calendar boundaries, full_years counts completed years: from March
    // 1990 to March 2026 is 36 years and 432 months, but the 36th year ends only on 15 March, so
    // full_years is 35. A missing or unknown format gives an empty text, and names are
    // case-sensitive ("Days" fails). calc needs a number, a blank and a unit: "1yyyy" leaves the
    // date as it is, while an unknown unit or a result past year 9999 (1990 + 9000) gives an empty
    // text. With "90 n", 08:15 becomes 09:45.
    const TagCase cases[] = {
        { R"(<after_start format="days" />)", "13148" },
        { R"(<after_start format="weeks" />)", "1878" },
        { R"(<after_start format="months" />)", "432" },
        { R"(<after_start format="years" />)", "36" },
        { R"(<after_start format="full_years" />)", "35" },
        { R"(<after_start />)", "" },
        { R"(<after_start format="hours" />)", "" },
        { R"(<after_start format="Days" />)", "" },
        { R"(<before_start format="days" />)", "-13148" },
        { R"(<before_start format="weeks" />)", "-1878" },
        { R"(<after_last_occurrence format="days" />)", "364" },
        { R"(<after_last_occurrence format="weeks" />)", "52" },
        { R"(<before_next_occurrence format="days" />)", "1" },
        { R"(<before_next_occurrence format="days" text="lcase" />)", "morgen" },
        { R"(<before_next_occurrence format="days" text="ucase" />)", "Morgen" },
        { R"(<before_next_occurrence format="days" text="upper" />)", "1" },
        // 14 March 2026 is a Saturday: no Monday lies before the Sunday after it.
        { R"(<before_next_occurrence format="weeks" text="lcase" />)", "0" },
        { R"(<before_end format="days" />)", "3" },
        { R"(<before_end format="days" text="lcase" />)", "in 3 Tagen" },
        { R"(<start_time format="hh:mm" />)", "08:15" },
        { R"(<start_time />)", "08:15:00" },
        { R"(<start_date format="dd.mm.yyyy" />)", "15.03.1990" },
        { R"(<start_date format="dd.mm.yyyy" calc="1 yyyy" />)", "15.03.1991" },
        { R"(<start_date format="dd.mm.yyyy" calc="-2 m" />)", "15.01.1990" },
        { R"(<start_date format="dd.mm.yyyy" calc="2 ww" />)", "29.03.1990" },
        { R"(<start_date format="dd.mm.yyyy" calc="1yyyy" />)", "15.03.1990" },
        { R"(<start_date format="dd.mm.yyyy" calc="0 yyyy" />)", "15.03.1990" },
        { R"(<start_date format="dd.mm.yyyy" calc="1 parsec" />)", "" },
        { R"(<start_date format="dd.mm.yyyy" calc="9000 yyyy" />)", "" },
        { R"(<end_time format="hh:mm" />)", "09:30" },
        { R"(<end_date format="d. mmmm yyyy" />)", "17. März 2026" },
        { R"(<next_occurrence format="dddd, d. mmmm" />)", "Sonntag, 15. März" },
        { R"(<next_occurrence format="dd.mm.yyyy" calc="3 d" />)", "18.03.2026" },
        { R"(<next_occurrence format="hh:nn" calc="90 n" />)", "09:45" },
        { R"(<last_occurrence format="yyyy" calc="1 yyyy" />)", "2026" },
        { R"(<sunrise />)", "06:12" },
        { R"(<sunset />)", "18:03" },
        { R"(<length_of_day />)", "11 h 51 m" },
        { R"(<length_of_day format="hh:mm" />)", "11 h 51 m" },
        { R"(<dusk value="1" />)", "18:35" },
        { R"(<dusk value="2" />)", "19:12" },
        { R"(<dusk value="3" />)", "19:51" },
        { R"(<dawn value="1" />)", "05:40" },
        { R"(<dawn value="3.7" />)", "04:23" },
        { R"(<dusk />)", "00:00" },
        { R"(<dusk value="7" />)", "" },
        { R"(<moonrise />)", "21:07" },
        { R"(<moonset />)", "07:44" },
        { R"(<location />)", "Köln &amp; Bonn" },
        // Names are found anywhere in a tag, and the longer names are tried first.
        { R"(<span class="sunrise">)", "06:12" },
        { R"(<a href="http://example.org/start_date?format="yyyy">)", "1990" },
        // A value in single quotes is not found: the general form.
        { R"(<start_date format='yyyy' />)", "15.03.1990 08:15:00" },
    };
    for (const TagCase &c : cases) {
        // EXPECT_EQ lets the loop go on after a mismatch, and the streamed tag tells which case
        // failed.
        EXPECT_EQ(
            expand(birthday, QString::fromUtf8(c.text), shownOn), QString::fromUtf8(c.expected))
            << c.text;
    }
}

TEST_F(Placeholders, BirthdayTextOfTheAddressBook)
{
    // Three tags in one text, each replaced on its own while the words between them stay: distance
    // 1 becomes "morgen", the next occurrence "15. März", and 2026 less 1990 gives 36.
    const QString text = QStringLiteral(
        R"(Anna hat <before_next_occurrence format="days" text="lcase" /> am )"
        R"(<next_occurrence format="d. mmmm" /> <after_start format="years" />. Geburtstag)");
    EXPECT_EQ(expand(birthday, text, shownOn),
        QStringLiteral("Anna hat morgen am 15. März 36. Geburtstag"));
}

TEST_F(Placeholders, DayWordsForEveryDistance)
{
    const struct
    {
        // Days from the shown day to the end date; negative values lie in the past.
        int days;
        const char *lower;
        const char *upper;
    } cases[] = {
        { 5, "in 5 Tagen", "In 5 Tagen" },
        { 3, "in 3 Tagen", "In 3 Tagen" },
        { 2, "übermorgen", "Übermorgen" },
        { 1, "morgen", "Morgen" },
        { 0, "heute", "Heute" },
        { -1, "gestern", "Gestern" },
        { -2, "vorgestern", "Vorgestern" },
        { -3, "vor 3 Tagen", "Vor 3 Tagen" },
        { -40, "vor 40 Tagen", "Vor 40 Tagen" },
    };
    for (const auto &c : cases) {
        CalendarRecord r = birthday;
        // Adding 0.75 sets the end to 18:00. For -1 the plain difference would be -0.25, which cut
        // to a whole number is 0 and would read "heute"; the expected "gestern" holds only if
        // whole days are compared.
        r.EndDate = shownOn + c.days + 0.75; // the time of day does not count
        EXPECT_EQ(
            expand(r, QStringLiteral(R"(<before_end format="days" text="lcase" />)"), shownOn),
            QString::fromUtf8(c.lower))
            << c.days;
        EXPECT_EQ(
            expand(r, QStringLiteral(R"(<before_end format="days" text="ucase" />)"), shownOn),
            QString::fromUtf8(c.upper))
            << c.days;
    }
    // Upper case applies to the text before the number is put in.
    settings::DayDiffTexts[1] = QStringLiteral("%1 Tage noch");
    // The changed template begins with the %1 mark, so raising its first character alters nothing
    // and "Tage" and "noch" keep their case.
    CalendarRecord r = birthday;
    // Four days ahead, because nearer days such as 1 or 2 have words of their own and would not
    // use the numbered template.
    r.EndDate = shownOn + 4;
    EXPECT_EQ(expand(r, QStringLiteral(R"(<before_end format="days" text="ucase" />)"), shownOn),
        QStringLiteral("4 Tage noch"));
    // Without language file the words are empty.
    settings::DayDiffTexts = {};
    // The tag still disappears when its word is empty, so the letters on both sides meet.
    EXPECT_EQ(expand(r, QStringLiteral(R"(x<before_end format="days" text="lcase" />y)"), shownOn),
        QStringLiteral("xy"));
}

TEST_F(Placeholders, BirthdayWithoutYear)
{
    CalendarRecord noYear = birthday;
    // Year 100 marks a birthday whose year is unknown. The years count and the year digits of a
    // date become question marks, but full_years still calculates: 2026 less 100 is 1926, less one
    // because 15 March is not yet reached, giving 1925.
    noYear.StartDate = day(100, 3, 15);
    const TagCase cases[] = {
        { R"(<after_start format="years" />)", "??" },
        { R"(<after_start format="full_years" />)", "1925" },
        { R"(<start_date format="dd.mm.yyyy" />)", "15.03.????" },
        { R"(<start_date format="dd.mm.yy" />)", "15.03.??" },
        // A hyphen before a question mark goes, anywhere in the text.
        { R"(-? geboren <start_date format="dd.mm.-yyyy" />)", "? geboren 15.03.????" },
    };
    for (const TagCase &c : cases)
        EXPECT_EQ(expand(noYear, QString::fromUtf8(c.text), shownOn), QString::fromUtf8(c.expected))
            << c.text;
    // The hyphen rule does not depend on the unknown year: it also applies to a record with a real
    // one.
    EXPECT_EQ(expand(birthday, QStringLiteral(R"(Was -? <start_date format="yyyy" />)"), shownOn),
        QStringLiteral("Was ? 1990"));
}

// 3 January 2021 is a Sunday: week 2 when weeks begin on Sunday and week 1 holds 1 January,
// week 53 of 2020 by ISO 8601 (python's isocalendar, ncal -w).
TEST_F(Placeholders, WeekRulesDifferBetweenTheDateTags)
{
    CalendarRecord r = record(QStringLiteral("none"), day(2021, 1, 3));
    // The same day goes into all date fields, so differing results can come only from the tag
    // used.
    r.EndDate = r.NextOccurrence = r.LastOccurrence = day(2021, 1, 3);
    // 1 January 2021 is a Friday, so week 1 ends on Saturday the 2nd and Sunday the 3rd opens week
    // 2.
    EXPECT_EQ(
        expand(r, QStringLiteral(R"(<start_date format="ww" />)"), shownOn), QStringLiteral("2"));
    // With weeks beginning on Sunday, that Sunday is weekday 1.
    EXPECT_EQ(
        expand(r, QStringLiteral(R"(<start_date format="w" />)"), shownOn), QStringLiteral("1"));
    // With weeks beginning on Monday, the 3rd closes the week of 28 December, whose Thursday still
    // lies in 2020, hence 53.
    EXPECT_EQ(
        expand(r, QStringLiteral(R"(<end_date format="ww" />)"), shownOn), QStringLiteral("53"));
    EXPECT_EQ(expand(r, QStringLiteral(R"(<next_occurrence format="ww" />)"), shownOn),
        QStringLiteral("53"));
    // The same Sunday is weekday 7 when weeks begin on Monday.
    EXPECT_EQ(expand(r, QStringLiteral(R"(<last_occurrence format="w" />)"), shownOn),
        QStringLiteral("7"));
}

TEST_F(Placeholders, OvernightTimesOnBothDays)
{
    CalendarRecord night = record(QStringLiteral("overnight"), at(2026, 3, 14, 22, 0));
    // The end time is earlier than the start time, which makes the record run past midnight into
    // 15 March.
    night.EndTime = platform::TimeSerial(6, 0, 0);
    const QString text
        = QStringLiteral(R"(<start_time format="hh:mm" />-<end_time format="hh:mm" />)");
    // On its start day the engine leaves both occurrences on that day.
    night.NextOccurrence = night.LastOccurrence = at(2026, 3, 14, 22, 0);
    // The first day shows only its own part of the night, so the end is cut to 23:59 instead of
    // 06:00.
    EXPECT_EQ(expand(night, text, day(2026, 3, 14)), QStringLiteral("22:00-23:59"));
    // On the following day the next occurrence is that day's midnight.
    night.NextOccurrence = day(2026, 3, 15);
    // The second day shows the rest, starting at 00:00 in place of 22:00.
    EXPECT_EQ(expand(night, text, day(2026, 3, 15)), QStringLiteral("00:00-06:00"));
    // Ending before midnight: the ordinary times.
    night.EndTime = platform::TimeSerial(23, 0, 0);
    // Puts the next occurrence back to 14 March at 22:00, undoing the change made for the
    // following day.
    night.NextOccurrence = night.LastOccurrence;
    EXPECT_EQ(expand(night, text, day(2026, 3, 14)), QStringLiteral("22:00-23:00"));
}

TEST_F(Placeholders, MoonByItsStatus)
{
    const struct
    {
        // Status 1 blanks the rise, 2 the set, 3 and 4 replace both with words, and an unknown
        // value such as 9 leaves both empty.
        qint16 status;
        const char *rise;
        const char *set;
    } cases[] = {
        { 0, "21:07", "07:44" },
        { 1, "--:--", "07:44" },
        { 2, "21:07", "--:--" },
        { 3, "nie sichtbar", "nie sichtbar" },
        { 4, "immer sichtbar", "immer sichtbar" },
        { 9, "", "" },
    };
    for (const auto &c : cases) {
        // The rise and set times stay filled in for every status, so a dashed or empty result
        // comes from the status alone.
        compute::TodayAstro.MoonStatus = c.status;
        EXPECT_EQ(expand(birthday, QStringLiteral("<moonrise />|<moonset />"), shownOn),
            QString::fromUtf8(c.rise) + u'|' + QString::fromUtf8(c.set))
            << c.status;
    }
}

TEST_F(Placeholders, LinksAndTheTagsThatRemain)
{
    // A link is kept only with a double-quoted address beginning with mailto, http or https. It is
    // rebuilt from that address, repeated as id, and other attributes such as target or class are
    // dropped. If the opening tag is refused, its closing tag still stays, as in "Web</a>". The
    // plain tags must match exactly: <br /> with a blank, <B> and <b class="k"> are removed, while
    // span and img keep their attributes.
    const TagCase cases[] = {
        { R"(<a href="mailto:anna@example.org" target="_blank">Anna</a>)",
            R"(<a href="mailto:anna@example.org" id="mailto:anna@example.org">Anna</a>)" },
        { R"(<a href="http://example.org/" class="x">Web</a>)",
            R"(<a href="http://example.org/" id="http://example.org/">Web</a>)" },
        // Secure addresses are links wherever plain web addresses are.
        { R"(<a href="https://example.org/">Web</a>)",
            R"(<a href="https://example.org/" id="https://example.org/">Web</a>)" },
        { R"(<a href="ftp://example.org/">Web</a>)", "Web</a>" },
        { R"(<a href='http://example.org/'>Web</a>)", "Web</a>" },
        { "a<br>b<br/>c<br />d", "a<br>b<br/>cd" },
        { "<b>fett</b> <i>schräg</i> <u>unter</u>", "<b>fett</b> <i>schräg</i> unter" },
        { "<B>x</B>", "x" },
        { R"(<b class="k">x</b>)", "x</b>" },
        { R"(<span style="color:red">x</span>)", R"(<span style="color:red">x</span>)" },
        { R"(<img src="bild.png"></img>)", R"(<img src="bild.png"></img>)" },
        { "<script>x</script>", "x" },
        // A less-than sign begins no tag, whatever follows it: it is shown as one.
        { "x < y and z > w", "x &lt; y and z > w" },
        { "a < b", "a &lt; b" },
        // A tag left open at the end would take in the page after the text: shown as text.
        { "<b>a</b> <unknown> <b", "<b>a</b>  &lt;b" },
        // Identical tags get one value; tags that differ in their attributes are each their own.
        { R"(<sunset />, <sunset />, <next_occurrence format="d.m." />, <next_occurrence format="dd.mm." />)",
            "18:03, 18:03, 15.3., 15.03." },
    };
    for (const TagCase &c : cases)
        EXPECT_EQ(
            expand(birthday, QString::fromUtf8(c.text), shownOn), QString::fromUtf8(c.expected))
            << c.text;
}

TEST_F(Placeholders, ExpandPlaceholderRemovesTheTagFromTheWorkText)
{
    QList<CalendarRecord> records = calendar({ birthday });
    QString work = QStringLiteral("<sunset /> und <sunset /> <u>");
    // Both texts start out equal; the call changes each in its own way.
    QString display = work;
    // Handles both occurrences of the given tag in one call. Only that tag is touched, so <u> is
    // left in both texts.
    compute::ExpandPlaceholder(records, 1, shownOn, work, display, QStringLiteral("<sunset />"));
    // Cut out without a substitute, so the blanks around the second tag remain and the work text
    // holds only tags not yet handled.
    EXPECT_EQ(work, QStringLiteral(" und  <u>"));
    EXPECT_EQ(display, QStringLiteral("18:03 und 18:03 <u>"));
}

} // namespace
