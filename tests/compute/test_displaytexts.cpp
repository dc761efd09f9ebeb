#include "compute/displaytexts.h"
#include "compute/elementids.h"
#include "compute/occurrences.h"
#include "compute/placeholders.h"
#include "platform/htmltextfilter.h"
#include "textsupport.h"

#include <gtest/gtest.h>

using platform::OleDate;
using records::CalendarRecord;
using namespace textsupport;

namespace {

class DisplayTexts : public testing::Test
{
protected:
    void SetUp() override
    {
        dayDiffTexts();
        settings::Locations = QList<settings::LocationRecord>(1);
        settings::Locations[0].LocationName = QStringLiteral("Ulm");
    }
};

TEST_F(DisplayTexts, TimePrefixByTheFlags)
{
    const struct
    {
        records::Flag addTime;
        records::Flag addEndTime;
        bool noTimePrefix;
        const char *expected;
    } cases[] = {
        { records::True, records::False, false, "08:15 Zahnarzt" },
        { records::True, records::True, false, "08:15 - 09:30 : Zahnarzt" },
        { records::False, records::True, false, "Zahnarzt" },
        { records::True, records::True, true, "Zahnarzt" },
        // Only -1 switches the prefix on.
        { 1, 1, false, "Zahnarzt" },
        { records::True, 1, false, "08:15 Zahnarzt" },
    };
    for (const auto &c : cases) {
        CalendarRecord r
            = record(QStringLiteral("none"), at(2026, 3, 14, 8, 15), QStringLiteral("Zahnarzt"));
        r.EndTime = platform::TimeSerial(9, 30, 0);
        r.AddTime = c.addTime;
        r.AddEndTime = c.addEndTime;
        r.NextOccurrence = r.LastOccurrence = r.StartDate;
        QList<CalendarRecord> records = calendar({ r });
        compute::BuildDisplayTexts(records, 1, 1, day(2026, 3, 14), c.noTimePrefix);
        EXPECT_EQ(records[1].DisplayText, QString::fromUtf8(c.expected)) << c.expected;
        EXPECT_EQ(records[1].DisplaySummary, QString::fromUtf8(c.expected)) << c.expected;
    }
}

TEST_F(DisplayTexts, NoSummaryMeansNoShortTextEvenWithATimePrefix)
{
    CalendarRecord r
        = record(QStringLiteral("none"), at(2026, 3, 14, 7, 0), QStringLiteral("Frühstück"));
    r.Summary = QStringLiteral(" ");
    r.AddTime = records::True;
    r.NextOccurrence = r.LastOccurrence = r.StartDate;
    QList<CalendarRecord> records = calendar({ r });
    compute::BuildDisplayTexts(records, 1, 1, day(2026, 3, 14), false);
    EXPECT_EQ(records[1].DisplayText, QStringLiteral("07:00 Frühstück"));
    EXPECT_TRUE(records[1].DisplaySummary.isEmpty());
}

// Through the recurrence engine, as the pages run it: the record shows on both days.
TEST_F(DisplayTexts, OvernightRecordOnItsTwoDays)
{
    const struct
    {
        int endHour;
        int shownDay;
        const char *expected;
    } cases[] = {
        { 6, 14, "22:00 - 23:59 : Nachtschicht" },
        { 6, 15, "00:00 - 06:00 : Nachtschicht" },
        { 23, 14, "22:00 - 23:00 : Nachtschicht" },
    };
    for (const auto &c : cases) {
        CalendarRecord r = record(
            QStringLiteral("overnight"), at(2026, 3, 14, 22, 0), QStringLiteral("Nachtschicht"));
        r.EndDate = at(2026, 3, 15, c.endHour, 0);
        r.EndTime = platform::TimeSerial(c.endHour, 0, 0);
        r.AddTime = r.AddEndTime = records::True;
        QList<CalendarRecord> records = calendar({ r });
        compute::ComputeNextOccurrences(records, 1, 1, day(2026, 3, c.shownDay));
        compute::BuildDisplayTexts(records, 1, 1, day(2026, 3, c.shownDay), false);
        EXPECT_EQ(records[1].DisplayText, QString::fromUtf8(c.expected)) << c.expected;
    }
}

TEST_F(DisplayTexts, TagLoopAndLinks)
{
    const struct
    {
        const char *stored;
        const char *expected;
    } cases[] = {
        { "", "" },
        { "<b>a</b> <location /> < c", "<b>a</b> Ulm &lt; c" },
        // A less-than sign begins no tag: it is shown as one.
        { "x < y and z > w", "x &lt; y and z > w" },
        { "<u><b>fett</b></u><br/>zweite Zeile", "<b>fett</b><br/>zweite Zeile" },
        { "<location />: [[datum:2026-03-20|Treffen]]",
            "Ulm: <a href=\"\" id=\"date_jump_2026-03-20\">Treffen</a>" },
        // Values put in are not looked at again.
        { "<before_next_occurrence format=\"days\" text=\"lcase\" />", "<u>morgen</u>" },
    };
    settings::DayDiffTexts[3] = QStringLiteral("<u>morgen</u>");
    for (const auto &c : cases) {
        CalendarRecord r = record(QStringLiteral("none"), day(2026, 3, 15));
        r.Text = QString::fromUtf8(c.stored);
        r.Summary = QStringLiteral("kurz <location />");
        r.NextOccurrence = r.LastOccurrence = r.StartDate;
        QList<CalendarRecord> records = calendar({ r });
        compute::BuildDisplayTexts(records, 1, 1, day(2026, 3, 14), false);
        EXPECT_EQ(records[1].DisplayText, QString::fromUtf8(c.expected)) << c.stored;
        EXPECT_EQ(records[1].DisplaySummary, QStringLiteral("kurz Ulm"));
    }
}

TEST_F(DisplayTexts, OnlyTheRangeChanges)
{
    QList<CalendarRecord> records
        = calendar({ record(QStringLiteral("none"), day(2026, 3, 15), QStringLiteral("a")),
            record(QStringLiteral("none"), day(2026, 3, 15), QStringLiteral("b")),
            record(QStringLiteral("none"), day(2026, 3, 15), QStringLiteral("c")) });
    for (CalendarRecord &r : records)
        r.DisplayText = QStringLiteral("alt");
    compute::BuildDisplayTexts(records, 3, 2, day(2026, 3, 14), false);
    for (const CalendarRecord &r : records)
        EXPECT_EQ(r.DisplayText, QStringLiteral("alt"));
    // A range past the array's end stops at its last record.
    compute::BuildDisplayTexts(records, 2, 9, day(2026, 3, 14), false);
    EXPECT_EQ(records[1].DisplayText, QStringLiteral("alt"));
    EXPECT_EQ(records[2].DisplayText, QStringLiteral("b"));
    EXPECT_EQ(records[3].DisplayText, QStringLiteral("c"));
    EXPECT_EQ(records[0].DisplayText, QStringLiteral("alt"));
}

// Most texts have their tags expanded in one pass; the tag-by-tag way stays the rule. For
// texts that try every way of telling the two apart, with and without a time prefix, for
// several days and a second time (when the text's tags are known), both give the same text.
TEST_F(DisplayTexts, OnePassAndTagByTagGiveTheSameText)
{
    const char *const texts[] = {
        "plain",
        "",
        "Ähre <b>fett</b> ß'x<br/>zweite Zeile",
        "<after_start format=\"years\" /> und <after_start format=\"years\" />",
        "<before_next_occurrence format=\"days\" text=\"lcase\" /><b>"
        "<before_next_occurrence format=\"days\" text=\"ucase\" />",
        "<start_date format=\"dd.mm.yyyy\" /> -? <start_date format=\"yy\" />",
        "<next_occurrence format=\"d. mmmm\" calc=\"1 yyyy\" /><last_occurrence format=\"dd\" />",
        "<a href=\"http://example.org\">web</a> <a href=\"ftp://x\">f</a>",
        "<<b>b>",
        "<a><b<a>>",
        "x < y > z",
        "x > y < z",
        "unclosed <b",
        "<b>unclosed <i",
        "<span id=\"file:///etc/passwd\" style=\"position:fixed\">x</span>",
        "<span title=\"a>b\">t</span><img src=\"a.png\" name=\"n\">",
        "<style>p{position:absolute}</style>y",
        "<foo>weg</foo><bar/>[<foo>[datum:2026-03-20]]",
        "<location />[[datum:2026-03-20|Treffen]] <dusk value=\"1\" />",
        "< b><>>>",
        "< b>",
        "<foo/><bar>",
        "<B>Groß</B><BR><unknown x=\"1\"/>",
        "<before_end format=\"weeks\" /> <before_start format=\"months\" /> "
        "<after_last_occurrence format=\"full_years\" />",
        "<end_time format=\"hh:mm\" /> <start_time format=\"hh:mm\" />",
        // Attributes as the page filter reads them: only ids, names and lifting styles go.
        "<b ID=\"x\">a</b><i Name='n'>b</i><u STYLE=\"position:fixed\">c</u>",
        "<b id>a</b><i name = \"n\">b</i><span\tstyle\n=\n'top:0'>c</span>",
        "<b class=plain title='say \"hi\"' / lang=\"de\" hidden>x</b>",
        "<b class=a<i>b</i>x</b><b title=\"a\" title2='b>c'>y</b>",
        "<b title=\"open>x</b>",
        "<b_x=1>a</b_x><b-x data-id=\"file:/x\" >b</b-x><b:x id=\"q\">c</b:x>",
        "<Style>p{top:0}</Style>z<STYLE a=1>q</STYLE>",
        "<img src=a.png/><img\fsrc='b.png'\r/>",
        "<b\"x=1>a</b><b 1x=2>b</b><b x\"=3>c</b>",
        // Line breaks only, which take a short way, and texts that only look like them.
        "a<br>b<br/>c",
        "<br>",
        "<br/><br><br/>",
        "x<br",
        "x<br/",
        "<br >a<br/ >b",
        "<brx>",
        "<BR/>",
        "<br>[[datum:2026-03-20]]",
        "[x]<br>",
        "<br/><after_start format=\"years\" />",
        "<<br>",
        "<br>>",
        "<br></br>",
    };
    // A day word with tags: its value holds a "<", so the tags go one by one.
    settings::DayDiffTexts[1] = QStringLiteral("in <i>%1</i> Tagen");
    // The tag-by-tag way: every tag from the first "<" on, each removed once handled.
    const auto tagByTag = [](QList<CalendarRecord> &records, const QString &stored, OleDate refDate,
                              bool withPrefix) {
        QString display = platform::withoutActionAttributes(stored);
        if (withPrefix)
            display.prepend(QStringLiteral("08:30 "));
        QString work = display;
        for (;;) {
            const qsizetype open = work.indexOf(u'<');
            const qsizetype close = open < 0 ? -1 : work.indexOf(u'>', open);
            if (close < 0)
                break;
            compute::ExpandPlaceholder(
                records, 1, refDate, work, display, work.mid(open, close - open + 1));
        }
        if (display.contains(QLatin1String("[[")))
            compute::ExpandWikiLinks(display);
        return display;
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (const char *text : texts) {
            for (const bool withPrefix : { false, true }) {
                for (const OleDate refDate : { day(2026, 3, 14), day(2026, 5, 2) }) {
                    CalendarRecord r = record(QStringLiteral("none"), at(2016, 3, 15, 8, 30));
                    r.AddTime = withPrefix ? records::True : records::False;
                    r.NextOccurrence = r.LastOccurrence = at(2026, 3, 15, 8, 30);
                    QList<CalendarRecord> records = calendar({ r });
                    const QString stored = QString::fromUtf8(text);
                    EXPECT_EQ(compute::buildDisplayText(records, 1, stored, refDate, false),
                        tagByTag(records, stored, refDate, withPrefix))
                        << text << " prefix " << withPrefix;
                }
            }
        }
    }
}

// The short ways for texts whose only tags are line breaks give what the general way gives,
// for hostile look-alikes too, with and without the time prefix, on a leap day and at the
// end of the date range.
TEST_F(DisplayTexts, ShortWaysGiveWhatTheGeneralWayGives)
{
    const char *const texts[] = { "", "plain", "a<br>b", "a<br/>b<br>c", "<br>", "<br/>",
        "<br/><br>", "x<br", "x<br/", "x<br/ >", "<br >", "<brr>", "<b>r</b><br>", "<BR>",
        "<br>[[datum:2024-02-29]]", "[<br>", "<br>[", "<<br>", "<br><", "<br>>", "<br<br>>",
        "<br><after_start format=\"years\" />", "<br/><span id=\"file:///x\">y</span>",
        "Ähre<br/>ß", "<br>\xf0\x9f\x98\x80" };
    const OleDate days[] = { day(2024, 2, 29), at(9999, 12, 31, 23, 0) };
    const auto build = [](const QString &stored, OleDate refDate, bool withPrefix, bool shortWays) {
        CalendarRecord r = record(QStringLiteral("none"), at(2016, 2, 29, 8, 30));
        r.AddTime = withPrefix ? records::True : records::False;
        r.AddEndTime = records::True;
        r.EndTime = platform::TimeSerial(9, 45, 0);
        r.NextOccurrence = r.LastOccurrence = refDate;
        QList<CalendarRecord> records = calendar({ r });
        compute::DisplayTextShortWays = shortWays;
        const QString text = compute::buildDisplayText(records, 1, stored, refDate, false);
        compute::DisplayTextShortWays = true;
        return text;
    };
    for (const char *text : texts) {
        for (const bool withPrefix : { false, true }) {
            for (const OleDate refDate : days) {
                const QString stored = QString::fromUtf8(text);
                EXPECT_EQ(build(stored, refDate, withPrefix, true),
                    build(stored, refDate, withPrefix, false))
                    << text << " prefix " << withPrefix;
            }
        }
    }
    // A plain line-break text without a prefix is the stored text itself, without a copy.
    const QString stored = QString::fromUtf8("a<br/>b");
    CalendarRecord r = record(QStringLiteral("none"), at(2016, 2, 29, 8, 30));
    r.AddTime = records::False;
    QList<CalendarRecord> records = calendar({ r });
    EXPECT_TRUE(compute::buildDisplayText(records, 1, stored, day(2024, 2, 29), false)
                    .isSharedWith(stored));
}

// The clock times of the prefix are those the date layer writes with "hh:mm", at the edges
// of the rounding to seconds, of minutes and of the day, and for start times that carry a
// date (a leap day, the last day of the range).
TEST_F(DisplayTexts, PrefixTimesAsTheDateLayerWritesThem)
{
    const double second = 1.0 / 86400;
    QList<OleDate> times = { 0, second / 2, second / 2 - 1e-13, 59.5 * second, 59.49 * second, 0.5,
        0.75 - second / 2, 1 - second / 2, 1 - second / 2 - 1e-12, 1 - 1e-15,
        day(2024, 2, 29) + 0.999994, at(9999, 12, 31, 23, 59) + 29.5 * second,
        at(9999, 12, 31, 23, 59) + 30.5 * second, 12345.5 + 0.5 * second };
    for (int minute = 0; minute < 1440; minute += 7)
        times << minute / 1440.0 << minute / 1440.0 + 29.5 * second
              << minute / 1440.0 - 30 * second;
    for (const OleDate time : times) {
        if (time < 0)
            continue;
        CalendarRecord r = record(QStringLiteral("none"), at(2026, 3, 14, 8, 15));
        r.StartTime = time;
        r.AddTime = records::True;
        r.NextOccurrence = r.LastOccurrence = r.StartDate;
        QList<CalendarRecord> records = calendar({ r });
        EXPECT_EQ(
            compute::buildDisplayText(records, 1, QStringLiteral("x"), day(2026, 3, 14), false),
            platform::Format(time, QStringLiteral("hh:mm")) + QStringLiteral(" x"))
            << time;
    }
}

// The birthday texts' "d. mmmm" is written directly; it is what the date layer's format
// writes, on leap days, around midnight, at both ends of the range, with a shift of a year,
// and beside forms that only look like it.
TEST_F(DisplayTexts, DayAndMonthNameAsTheDateLayerWritesIt)
{
    const double second = 1.0 / 86400;
    QList<OleDate> dates
        = { 0, second / 2, 1 - second / 2, 1 - second / 2 - 1e-12, day(2024, 2, 29),
              day(2023, 2, 28) + 0.75, day(1900, 2, 28), day(1900, 3, 1) - 1e-9, day(100, 1, 1),
              day(9999, 12, 31), day(9999, 12, 31) + 1 - second / 2, 2958466.0, -0.5, -1.25, 1e9 };
    for (double value = 0.31; value < 2958466.0; value += 367.123)
        dates << value;
    const char *const texts[] = { "<next_occurrence format=\"d. mmmm\" />",
        "Am <last_occurrence format=\"d. mmmm\" calc=\"1 yyyy\" />!",
        "<end_date format=\"d. mmmm\" calc=\"-1 d\" />", "<next_occurrence format=\"d. mmmm \" />",
        "<next_occurrence format=\"dd. mmmm\" />", "<next_occurrence format=\"D. MMMM\" />",
        "<start_date format=\"d. mmmm\" />" };
    for (const OleDate date : dates) {
        for (const char *text : texts) {
            CalendarRecord r = record(QStringLiteral("yearly_exact"), at(2016, 2, 29, 8, 30));
            r.NextOccurrence = r.LastOccurrence = r.EndDate = date;
            QList<CalendarRecord> records = calendar({ r });
            const QString stored = QString::fromUtf8(text);
            const QString fast
                = compute::buildDisplayText(records, 1, stored, day(2026, 3, 14), true);
            compute::DisplayTextShortWays = false;
            const QString general
                = compute::buildDisplayText(records, 1, stored, day(2026, 3, 14), true);
            compute::DisplayTextShortWays = true;
            EXPECT_EQ(fast, general) << text << ' ' << date;
        }
    }
    CalendarRecord r = record(QStringLiteral("yearly_exact"), at(2016, 2, 29, 8, 30));
    r.NextOccurrence = day(2024, 2, 29) + 0.5;
    QList<CalendarRecord> records = calendar({ r });
    EXPECT_EQ(compute::buildDisplayText(records, 1,
                  QStringLiteral("<next_occurrence format=\"d. mmmm\" />"), day(2024, 2, 1), true),
        QStringLiteral("29. Februar"));
}

// The days until an event go into the language file's word directly when it holds one "%1";
// that gives what the general replacement gives, for words of every form.
TEST_F(DisplayTexts, DayWordsAsTheGeneralReplacementGivesThem)
{
    const char *const words[] = { "in %1 Tagen", "%1", "%1%1", "%%11", "x%1y%1z", "", "%", "%2",
        "ähnlich %1 ß", "%1 Tage" };
    const char *const texts[] = { "<before_next_occurrence format=\"days\" text=\"lcase\" />",
        "A<before_next_occurrence format=\"days\" text=\"ucase\" />B" };
    for (const char *word : words) {
        for (const double ahead : { 3.0, 12.0, 400.0, -3.0, -40.0, 1.0, 0.0 }) {
            for (const char *text : texts) {
                settings::DayDiffTexts[1] = QString::fromUtf8(word);
                settings::DayDiffTexts[7] = QString::fromUtf8(word);
                CalendarRecord r = record(QStringLiteral("yearly_exact"), at(2016, 2, 29, 8, 30));
                r.NextOccurrence = day(2024, 2, 29) + ahead;
                QList<CalendarRecord> records = calendar({ r });
                const QString stored = QString::fromUtf8(text);
                const QString fast
                    = compute::buildDisplayText(records, 1, stored, day(2024, 2, 29), true);
                compute::DisplayTextShortWays = false;
                const QString general
                    = compute::buildDisplayText(records, 1, stored, day(2024, 2, 29), true);
                compute::DisplayTextShortWays = true;
                EXPECT_EQ(fast, general) << word << ' ' << ahead << ' ' << text;
            }
        }
    }
    settings::DayDiffTexts[1] = QStringLiteral("in %1 Tagen");
    CalendarRecord r = record(QStringLiteral("yearly_exact"), at(2016, 2, 29, 8, 30));
    r.NextOccurrence = day(2024, 3, 31);
    QList<CalendarRecord> records = calendar({ r });
    EXPECT_EQ(
        compute::buildDisplayText(records, 1, QString::fromUtf8(texts[0]), day(2024, 2, 29), true),
        QStringLiteral("in 31 Tagen"));
}

} // namespace
