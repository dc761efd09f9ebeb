/*
 * Builds small calendars, turns a period of days into one HTML string per day through
 * compute::BuildPeriodEntries, and compares the strings letter by letter. The input goes through
 * globals: the records in records::CalendarRecords, the categories and the short-text switch in
 * settings, so the fixture sets these up and clears the records again. Random calendars are
 * checked against a slow reference that computes the records anew for each day. The tests without
 * the fixture compare text folding, date splitting and the sort by keys with plainer ways to the
 * same result.
 */
#include "compute/daylists.h"
#include "compute/displaytexts.h"
#include "compute/occurrences.h"
#include "platform/folders.h"
#include "records/sorts.h"
#include "textsupport.h"

#include <QDate>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

using platform::OleDate;
using records::CalendarRecord;
using namespace textsupport;

namespace {

class DayLists : public testing::Test
{
protected:
    // Tests append categories, change their flags and turn the switch off, so the starting values
    // are set before each test. With the switch at 1 the entries show the Summary, with 0 the
    // Text.
    void SetUp() override
    {
        defaultCategories();
        dayDiffTexts();
        settings::SettingShowShortInWeek = 1;
    }
    void TearDown() override
    {
        // Records count from 1. A list with only the placeholder at element 0 is therefore the
        // empty calendar.
        records::CalendarRecords = QList<CalendarRecord>(1);
        // A test may have installed a callback that captures one of its locals by reference. It
        // has to go, or a build in a later test would call into a dead stack frame.
        compute::setMainFormRepaint({});
    }

    // The day lists of the period over CalendarRecords, as the page writers call them.
    QStringList build(OleDate from, OleDate to)
    {
        // One element per day plus the unused element 0. Both ends are floored so that times of
        // day do not change the count: 4 to 6 March is 2 + 2 = 4 elements, with 4 March at index
        // 1.
        QStringList days(int(std::floor(to) - std::floor(from)) + 2);
        compute::BuildPeriodEntries(records::CalendarRecords, from, to, days);
        return days;
    }
};

// Takes the record by value and returns the changed copy, so it can wrap a record() call in place.
CalendarRecord withId(CalendarRecord r, qint32 id)
{
    r.Id = id;
    return r;
}

// The id in the span is made of the record's Id, its SourceIndex and the day shown, here 12, 0 and
// 2024-03-05. The Summary is shown and not the longer Text, and the 10:00 start does not appear
// because AddTime is not set.
TEST_F(DayLists, OneEntryAsThePagesShowIt)
{
    CalendarRecord r = withId(
        record(QStringLiteral("none"), at(2024, 3, 5, 10, 0), QStringLiteral("Zahnarzt")), 12);
    r.Color = QStringLiteral("#ff0000");
    r.Text = QStringLiteral("Zahnarzt Dr. Kurz");
    records::CalendarRecords = calendar({ r });
    const QStringList days = build(day(2024, 3, 4), day(2024, 3, 6));
    // An ASSERT, since the lines below index up to 3 and must not run on a shorter list.
    ASSERT_EQ(days.size(), 4);
    EXPECT_EQ(days[1], QStringLiteral("<br>"));
    EXPECT_EQ(days[2],
        QStringLiteral("<span style=color:#ff0000;  id='edit_12_0_2024-03-05' >Zahnarzt</span>"));
    EXPECT_EQ(days[3], QStringLiteral("<br>"));
    EXPECT_EQ(days[0], QString()); // element 0 is not touched
}

TEST_F(DayLists, EmptyCalendarAndEmptyPeriod)
{
    records::CalendarRecords = calendar({});
    EXPECT_EQ(build(day(2026, 3, 1), day(2026, 3, 3)),
        QStringList({ QString(), "<br>", "<br>", "<br>" }));

    // An end before the start fills nothing; the records are still computed for now.
    records::CalendarRecords = calendar(
        { record(QStringLiteral("daily"), at(2026, 1, 1, 7, 0), QStringLiteral("Lauf")) });
    // Filled beforehand, so that both a cleared and an overwritten element would show up in the
    // comparison.
    QStringList days = { QStringLiteral("a"), QStringLiteral("b") };
    compute::BuildPeriodEntries(records::CalendarRecords, day(2026, 3, 5), day(2026, 3, 4), days);
    EXPECT_EQ(days, QStringList({ "a", "b" }));
    // The test clock stands at 14 March 2026, 09:30. The 07:00 run of that day has passed by then
    // but is still the next occurrence, so it is the day that counts here and not the minute.
    EXPECT_EQ(records::CalendarRecords[1].NextOccurrence, at(2026, 3, 14, 7, 0));
}

// With AddCategory 0 a category word in front of the summary is dropped, with 1 it is put there
// unless it is present already. The rows pin down the spacing: "Geburtstag: " goes with its space,
// "Termin:" leaves the space behind, and "Geburtstag:Anna" without a space stays whole. The row
// with "termin" shows that the category is matched without regard to case and that the word shown
// is spelled as in the settings.
TEST_F(DayLists, ShortTextsWithTheirCategoryWords)
{
    const struct
    {
        const char *category;
        qint16 add;
        const char *summary;
        const char *shown;
    } cases[] = {
        { "Geburtstag", 0, "Geburtstag: Anna", "Anna" },
        { "Geburtstag", 1, "Geburtstag: Anna", "Geburtstag: Anna" },
        { "Geburtstag", 0, "Anna", "Anna" },
        { "Geburtstag", 1, "Anna", "Geburtstag: Anna" },
        { "Geburtstag", 0, "Geburtstag:Anna", "Geburtstag:Anna" },
        { "Termin", 0, "Termin: Zahnarzt", " Zahnarzt" },
        { "Termin", 1, "Zahnarzt", "Termin: Zahnarzt" },
        { "Termin", 1, "Termin:Zahnarzt", "Termin:Zahnarzt" },
        { "termin", 1, "Zahnarzt", "Termin: Zahnarzt" },
        { "Jahrestag", 1, "Hochzeit", "Jahrestag: Hochzeit" },
        { "Jahrestag", 0, "Hochzeit", "Hochzeit" },
        { "Kunden & Co", 0, "Besuch", "Besuch" },
    };
    for (const auto &c : cases) {
        defaultCategories();
        // The flag is set on all categories, so a row does not depend on the position of its own
        // category in the list.
        for (settings::CategoryEntry &entry : settings::EventCategories)
            entry.AddCategory = c.add;
        CalendarRecord r = withId(
            record(QStringLiteral("none"), day(2026, 3, 20), QString::fromUtf8(c.summary)), 5);
        r.Category = QString::fromUtf8(c.category);
        // Differs from every expected text, so a row fails if the long text is shown in place of
        // the summary.
        r.Text = QStringLiteral("lang");
        records::CalendarRecords = calendar({ r });
        const QStringList days = build(day(2026, 3, 20), day(2026, 3, 20));
        EXPECT_EQ(days[1],
            QStringLiteral("<span style=color:#000000;  id='edit_5_0_2026-03-20' >")
                + QString::fromUtf8(c.shown) + QStringLiteral("</span>"))
            << c.category << " " << c.add << " " << c.summary;
    }
    // The name of a category the records carry is plain text.
    settings::CategoryEntry entry;
    // The ampersand has to come out as &amp; because the name is put into HTML as text.
    entry.Name = QStringLiteral("Kunden & Co");
    entry.AddCategory = 1;
    settings::EventCategories.append(entry);
    CalendarRecord r
        = withId(record(QStringLiteral("none"), day(2026, 3, 20), QStringLiteral("Besuch")), 5);
    r.Category = entry.Name;
    records::CalendarRecords = calendar({ r });
    EXPECT_TRUE(build(day(2026, 3, 20), day(2026, 3, 20))[1].contains(
        QStringLiteral(">Kunden &amp; Co: Besuch<")));
}

// The long text is used in two cases: the switch is 0, or the switch is 1 but the Summary is
// empty. Unlike a summary it is markup, so its b tag survives and receives the entry's id as well.
TEST_F(DayLists, LongTextWhenAskedOrWithoutShortText)
{
    CalendarRecord r
        = withId(record(QStringLiteral("none"), day(2026, 3, 20), QStringLiteral("kurz")), 5);
    r.Text = QStringLiteral("<b>lang</b>");
    r.Category = QStringLiteral("Termin");
    // A category flag is on here, and still the expected long text has no category word in front.
    settings::EventCategories[2].AddCategory = 1;
    records::CalendarRecords = calendar({ r });
    settings::SettingShowShortInWeek = 0;
    EXPECT_EQ(build(day(2026, 3, 20), day(2026, 3, 20))[1],
        QStringLiteral("<span style=color:#000000;  id='edit_5_0_2026-03-20' ><b "
                       "id='edit_5_0_2026-03-20' >lang</b></span>"));
    settings::SettingShowShortInWeek = 1;
    // The calendar holds a single record, so it is still element 1 after the build above has
    // sorted the list.
    records::CalendarRecords[1].Summary.clear();
    EXPECT_TRUE(
        build(day(2026, 3, 20), day(2026, 3, 20))[1].contains(QStringLiteral("' >lang</b>")));
}

// The text has one of each case: an opening tag, a closing tag, a br, and a less-than sign
// followed by a space and by a digit. Only the i tag gets the id in addition to the outer span.
TEST_F(DayLists, IdsGoIntoEveryOpeningTagOfTheShownText)
{
    CalendarRecord r
        = withId(record(QStringLiteral("none"), day(2026, 3, 20), QStringLiteral("kurz")), 5);
    // A less-than sign is text ("&lt;"), so no id goes into it; "<br>" gets none.
    r.Text = QStringLiteral("a <i>x</i> < b <br>c <3");
    records::CalendarRecords = calendar({ r });
    settings::SettingShowShortInWeek = 0;
    EXPECT_EQ(build(day(2026, 3, 20), day(2026, 3, 20))[1],
        QStringLiteral("<span style=color:#000000;  id='edit_5_0_2026-03-20' >a <i "
                       "id='edit_5_0_2026-03-20' >x</i> &lt; b <br>c &lt;3</span>"));
    settings::SettingShowShortInWeek = 1;
}

TEST_F(DayLists, BirthdayWithMailAndIconAndRecordsOfAnotherFile)
{
    // The path of the mail picture starts with the program folder, so a fixed folder makes the
    // expected HTML the same on every machine.
    platform::setProgramFolder(QStringLiteral("/opt/corvessa"));
    CalendarRecord birthday
        = record(QStringLiteral("yearly_exact"), day(1980, 3, 20), QStringLiteral("Anna"));
    birthday.Category = QStringLiteral("Geburtstag");
    birthday.Source = QStringLiteral("Addresses");
    birthday.SourceIndex = 3;
    // The blanks around the address must be gone in the id of the mail picture.
    birthday.MailAddress = QStringLiteral(" anna@example.org ");
    // The apostrophe would end the single-quoted src attribute early, so it is expected as &#39;.
    birthday.Icon = QStringLiteral("/bilder/kuchen's.png");
    // The negative Id and the SourceIndex both go into the span's id, which gives edit_-2_2. The
    // birthday has no Id set and gives edit_0_3.
    CalendarRecord other = withId(
        record(QStringLiteral("none"), at(2026, 3, 20, 9, 0), QStringLiteral("Fremd")), -2);
    other.SourceIndex = 2;
    // The later record is put first on purpose. The birthday falls at 00:00 and the other at
    // 09:00, so the output has them the other way round, with a br between the two entries.
    records::CalendarRecords = calendar({ other, birthday });
    const QStringList days = build(day(2026, 3, 20), day(2026, 3, 20));
    // The folder is shared by the whole process, so it is put back as soon as the HTML is built.
    platform::setProgramFolder(QStringLiteral(CORVESSA_PROGRAM_DIR));
    EXPECT_EQ(days[1],
        QStringLiteral("<span><img src='/bilder/kuchen&#39;s.png'>&nbsp;</span>"
                       "<span><img src='/opt/corvessa/graphics/email.gif' "
                       "id='mail_0_3_anna@example.org' >&nbsp;</span>"
                       "<span style=color:#000000;  id='edit_0_3_2026-03-20' >Anna</span><br>"
                       "<span style=color:#000000;  id='edit_-2_2_2026-03-20' >Fremd</span>"));
}

// Three records share 08:00 and differ in category. The one without a category set here sorts as
// "sonstiges", which puts it between "Jahrestag" and "Termin". The record at 09:00 comes last
// although it is first in the calendar.
TEST_F(DayLists, OrderByMinuteThenCategory)
{
    CalendarRecord nine
        = withId(record(QStringLiteral("none"), at(2026, 3, 20, 9, 0), QStringLiteral("neun")), 1);
    CalendarRecord eight
        = withId(record(QStringLiteral("none"), at(2026, 3, 20, 8, 0), QStringLiteral("acht")), 2);
    CalendarRecord termin = withId(
        record(QStringLiteral("none"), at(2026, 3, 20, 8, 0), QStringLiteral("acht T")), 3);
    termin.Category = QStringLiteral("Termin");
    CalendarRecord jahrestag = withId(
        record(QStringLiteral("none"), at(2026, 3, 20, 8, 0), QStringLiteral("acht J")), 4);
    jahrestag.Category = QStringLiteral("Jahrestag");
    records::CalendarRecords = calendar({ nine, eight, termin, jahrestag });
    const QString html = build(day(2026, 3, 20), day(2026, 3, 20))[1];
    // The angle brackets belong to the search text: without them "acht" would also be found inside
    // "acht J".
    const QStringList texts = { ">acht J<", ">acht<", ">acht T<", ">neun<" };
    // indexOf gives -1 for a text that is not there, and -1 is not greater than -1, so a missing
    // entry fails the check just as a misplaced one does.
    qsizetype last = -1;
    for (const QString &text : texts) {
        const qsizetype pos = html.indexOf(text);
        EXPECT_GT(pos, last) << text.toStdString();
        last = pos;
    }
}

TEST_F(DayLists, WhatIsNeverListed)
{
    CalendarRecord always
        = withId(record(QStringLiteral("always"), day(2026, 1, 1), QStringLiteral("immer")), 1);
    CalendarRecord todo
        = withId(record(QStringLiteral("todo"), day(2026, 1, 1), QStringLiteral("tun")), 2);
    CalendarRecord hidden
        = withId(record(QStringLiteral("daily"), day(2026, 1, 1), QStringLiteral("privat")), 3);
    // Written in lower case while the settings say "Privat": the hidden category has to be found
    // regardless of case.
    hidden.Category = QStringLiteral("privat");
    settings::CategoryEntry privat;
    privat.Name = QStringLiteral("Privat");
    privat.ShowEverywhere = 0;
    settings::EventCategories.append(privat);
    // Lead days and days after play no part.
    CalendarRecord lead
        = withId(record(QStringLiteral("none"), day(2026, 3, 25), QStringLiteral("bald")), 4);
    // Ten days before 25 March is 15 March, inside the period that ends on the 22nd. If lead days
    // counted, the days from the 15th on would show this record.
    lead.DaysBefore = 10;
    lead.DaysAfter = 10;
    CalendarRecord weekly
        = withId(record(QStringLiteral("weekly"), day(2026, 3, 2), QStringLiteral("woche")), 5);
    // Index 1 is Monday, and 2 March 2026 is one.
    weekly.Weekdays[1] = records::True;
    weekly.Exceptions = QStringLiteral("2026-03-09|");
    records::CalendarRecords = calendar({ always, todo, hidden, lead, weekly });
    const QStringList days = build(day(2026, 3, 2), day(2026, 3, 22));
    // Index j stands for day j + 1 of March. The Mondays are j = 1, 8 and 15, and j = 8 is 9
    // March, the exception, so it has to be as empty as the days between.
    for (int j = 1; j <= 21; ++j) {
        const bool monday = j == 1 || j == 15;
        EXPECT_EQ(days[j].contains(QStringLiteral(">woche<")), monday) << j;
        if (!monday) {
            EXPECT_EQ(days[j], QStringLiteral("<br>")) << j;
        }
    }
}

// One record gives two entries, cut at midnight: the first runs to 23:59, the second starts at
// 00:00. Each span carries the day it is listed on and not the start of the record, so the two ids
// differ.
TEST_F(DayLists, OvernightRecordOnBothDays)
{
    CalendarRecord night = withId(
        record(QStringLiteral("overnight"), at(2026, 3, 31, 22, 0), QStringLiteral("Nacht")), 7);
    night.EndDate = at(2026, 4, 1, 6, 0);
    night.EndTime = platform::TimeSerial(6, 0, 0);
    // Both flags are needed for the start and end times to appear in front of the text.
    night.AddTime = night.AddEndTime = records::True;
    records::CalendarRecords = calendar({ night });
    const QStringList days = build(day(2026, 3, 30), day(2026, 4, 2));
    EXPECT_EQ(days[1], QStringLiteral("<br>"));
    EXPECT_EQ(days[2],
        QStringLiteral(
            "<span style=color:#000000;  id='edit_7_0_2026-03-31' >22:00 - 23:59 : Nacht</span>"));
    EXPECT_EQ(days[3],
        QStringLiteral(
            "<span style=color:#000000;  id='edit_7_0_2026-04-01' >00:00 - 06:00 : Nacht</span>"));
    EXPECT_EQ(days[4], QStringLiteral("<br>"));
    // A period that begins on the second day still shows it.
    EXPECT_EQ(build(day(2026, 4, 1), day(2026, 4, 1))[1], days[3]);
}

// Whatever period was asked for, the records must end up computed for the current day and sorted
// by the keys of that day. The period is April while the clock stands in March, so values left
// over from the last day of the period would be noticed.
TEST_F(DayLists, RecordsLeftComputedForNowAndSorted)
{
    int repaints = 0;
    // Counts the repaint calls; one build must give exactly one.
    compute::setMainFormRepaint([&repaints] { ++repaints; });
    // The test clock stands at 14 March 2026, 09:30.
    CalendarRecord daily = withId(
        record(QStringLiteral("daily"), at(2026, 1, 1, 7, 0), QStringLiteral("Lauf <location />")),
        1);
    CalendarRecord soon
        = withId(record(QStringLiteral("none"), at(2026, 3, 20, 6, 0), QStringLiteral("früh")), 2);
    CalendarRecord todo
        = withId(record(QStringLiteral("todo"), at(2026, 3, 1, 12, 0), QStringLiteral("tun")), 3);
    CalendarRecord past
        = withId(record(QStringLiteral("none"), at(2025, 3, 1, 12, 0), QStringLiteral("alt")), 4);
    records::CalendarRecords = calendar({ daily, soon, todo, past });
    // The daily record names no location of its own, and its placeholder is expected to be filled
    // from element 0, so "Lauf <location />" becomes "Lauf Ulm".
    settings::Locations = QList<settings::LocationRecord>(1);
    settings::Locations[0].LocationName = QStringLiteral("Ulm");
    build(day(2026, 4, 1), day(2026, 4, 30));
    EXPECT_EQ(repaints, 1);
    const QList<CalendarRecord> &after = records::CalendarRecords;
    ASSERT_EQ(after.size(), 5);
    // In the order of the keys for now (14 March): the past record, the daily run at 07:00
    // and the todo at 12:00 of today, then the record of 20 March.
    QList<qint32> ids;
    for (int i = 1; i <= 4; ++i)
        ids << after[i].Id;
    EXPECT_EQ(ids, QList<qint32>({ 4, 1, 3, 2 }));
    // Strictly smaller, so the four keys must also differ from one another.
    for (int i = 1; i < 4; ++i)
        EXPECT_LT(records::compareSortValues(after[i].SortKey, after[i + 1].SortKey), 0) << i;
    // The key is the occurrence to the minute, the category, the start date and the shown summary,
    // in lower case and folded: 202603140700, sonstiges, 20260101, lauf ulm. The summary goes in
    // after the location has been filled in.
    EXPECT_EQ(after[2].SortKey.toString(), QStringLiteral("202603140700sonstiges20260101lauf ulm"));
    // Computed for now.
    EXPECT_EQ(after[2].NextOccurrence, at(2026, 3, 14, 7, 0));
    EXPECT_EQ(after[2].DisplayText, QStringLiteral("Lauf Ulm"));
    EXPECT_EQ(after[4].NextOccurrence, at(2026, 3, 20, 6, 0));
}

// The first check compares with SortKeyFold, the second with a text written out by hand, so an
// error inside SortKeyFold itself is noticed too. In the written text the umlauts lose their dots,
// the sharp s becomes "ss", and the apostrophe and the outer blanks are gone.
TEST_F(DayLists, SortKeysFoldGermanLetters)
{
    CalendarRecord r = withId(record(QStringLiteral("none"), at(2026, 3, 20, 6, 5),
                                  QStringLiteral("  Große Übung O'Neil ")),
        1);
    r.Category = QStringLiteral("ÄRZTE");
    records::CalendarRecords = calendar({ r });
    build(day(2026, 3, 20), day(2026, 3, 20));
    EXPECT_EQ(records::CalendarRecords[1].SortKey.toString(),
        records::SortKeyFold(
            QStringLiteral("202603200605ÄRZTE20260320Große Übung O'Neil").toLower()));
    EXPECT_EQ(records::CalendarRecords[1].SortKey.toString(),
        QStringLiteral("202603200605arzte20260320grosse ubung oneil"));
}

// ---- The day lists against the day-by-day definition -------------------------------------

// Every record computed for every day of the period; a record is listed on a day when its
// next occurrence computed for that day falls on it. Returns per day the ids and the shown
// texts in key order.
QList<QStringList> listsByDefinition(QList<CalendarRecord> records, OleDate from, OleDate to)
{
    // The records come by value: each round overwrites their occurrences and display texts, and
    // the caller's list must not change.
    QList<QStringList> result;
    const int count = int(std::floor(to) - std::floor(from)) + 1;
    for (int j = 0; j < count; ++j) {
        const OleDate refDate = from + j;
        compute::ComputeNextOccurrences(records, 1, records.size() - 1, refDate);
        compute::BuildDisplayTexts(records, 1, records.size() - 1, refDate, false);
        struct Listed
        {
            QString key;
            QString entry;
        };
        QList<Listed> listed;
        for (int i = 1; i < records.size(); ++i) {
            const CalendarRecord &r = records[i];
            if (r.RecurrenceKind == QLatin1String("todo")
                || r.RecurrenceKind == QLatin1String("always"))
                continue;
            // Both sides are floored because the occurrence carries a time: one at 09:00 still
            // belongs to the day that starts at 00:00.
            if (std::floor(r.NextOccurrence) != std::floor(refDate))
                continue;
            // Stands for the category that SameAsComputingEveryDay hides through ShowEverywhere.
            // The name is fixed here, so the two have to be changed together.
            if (r.Category == QLatin1String("Privat"))
                continue;
            const QString key = records::SortKeyFold(
                (platform::Format(r.NextOccurrence, QStringLiteral("yyyymmddhhnn")) + r.Category
                    + platform::Format(r.StartDate, QStringLiteral("yyyymmdd"))
                    + r.DisplaySummary.trimmed())
                    .toLower());
            // The form "id:text" is the one entriesOf takes out of the HTML, so the two lists can
            // be compared directly.
            listed.append({ key, QString::number(r.Id) + u':' + r.DisplaySummary });
        }
        // std::sort keeps no order among equal keys, so the entries of one day need keys that
        // differ for the order to be settled.
        std::sort(listed.begin(), listed.end(),
            [](const Listed &a, const Listed &b) { return a.key < b.key; });
        QStringList day;
        for (const Listed &l : listed)
            day << l.entry;
        result << day;
    }
    return result;
}

// The ids and texts of the entries of one day's HTML.
QStringList entriesOf(const QString &html)
{
    // Matches entries in the colour #000000 with SourceIndex 0; spans around pictures do not fit
    // the pattern. The text is matched lazily, or one match would run on to the last closing span
    // of the day.
    static const QRegularExpression entry(
        QStringLiteral("<span style=color:#000000;  id='edit_(-?[0-9]+)_0_[0-9-]+' >(.*?)</span>"));
    QStringList result;
    for (const QRegularExpressionMatch &m : entry.globalMatch(html))
        result << m.captured(1) + u':' + m.captured(2);
    return result;
}

TEST_F(DayLists, SameAsComputingEveryDay)
{
    settings::CategoryEntry privat;
    privat.Name = QStringLiteral("Privat");
    privat.ShowEverywhere = 0;
    settings::EventCategories.append(privat);
    const struct
    {
        OleDate from;
        OleDate to;
        quint32 seed;
    } periods[] = {
        { day(2026, 3, 1), day(2026, 3, 31), 1 },
        // A month grid across the year end.
        { day(2025, 12, 29), day(2026, 2, 8), 2 },
        { day(2024, 2, 1), day(2024, 3, 3), 3 },
    };
    // The second period is a grid of 42 days, 3 in December, 31 in January and 8 in February. The
    // third has 32 days and contains 29 February.
    for (const auto &p : periods) {
        const QList<CalendarRecord> list = randomCalendar(400, p.from, p.seed);
        // Each side gets its own calendar made from the same list, because computing changes the
        // records and a build also reorders them.
        const QList<QStringList> expected = listsByDefinition(calendar(list), p.from, p.to);
        records::CalendarRecords = calendar(list);
        const QStringList days = build(p.from, p.to);
        int listed = 0;
        for (int j = 0; j < expected.size(); ++j) {
            EXPECT_EQ(entriesOf(days[j + 1]), expected[j]) << p.seed << " day " << j + 1;
            // entriesOf also returns an empty list for HTML it does not recognise, so an empty day
            // is compared with the exact string as well.
            if (expected[j].isEmpty()) {
                EXPECT_EQ(days[j + 1], QStringLiteral("<br>"));
            }
            listed += int(expected[j].size());
        }
        // Without a lower bound the comparison would also pass on a calendar that lists nothing.
        EXPECT_GT(listed, 100) << "the random calendar lists enough entries";
    }
}

TEST_F(DayLists, ListTooShortForThePeriodIsGrown)
{
    records::CalendarRecords
        = calendar({ record(QStringLiteral("none"), day(2026, 3, 3), QStringLiteral("x")) });
    // Three days need 3 + 1 = 4 elements, and this list has 2. It is passed directly because
    // build() would make it the right size.
    QStringList days(2);
    compute::BuildPeriodEntries(records::CalendarRecords, day(2026, 3, 1), day(2026, 3, 3), days);
    ASSERT_EQ(days.size(), 4);
    EXPECT_TRUE(days[3].contains(QStringLiteral(">x<")));
}

// The sort keys fold a text in one pass, eight characters at a time where it can: the same
// as SortKeyFold of the text in lower case wherever the letters to fold and the apostrophes
// stand, for texts of every length around the blocks of eight.
TEST(SortFold, SameAsSortKeyFoldOfTheLowerCaseText)
{
    // Besides the letters to fold, these are characters at the edges: "@[`{" are the direct
    // neighbours of A to Z and a to z, the capital sharp s turns into one of the letters to fold
    // when lowered, and the emoji takes two UTF-16 units.
    const QString pieces[] = { QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), QStringLiteral("Ä"),
        QStringLiteral("'"), QStringLiteral("ß"), QStringLiteral("Ü"), QStringLiteral("\u0130"),
        QStringLiteral("\u1E9E"), QStringLiteral("\U0001F600"), QStringLiteral("é"),
        QStringLiteral("@[`{"), QStringLiteral("\u00B5\u00FF") };
    for (int length = 0; length <= 20; ++length) {
        for (const QString &piece : pieces) {
            // Steps of three move the piece to different places within and across the blocks of
            // eight.
            for (int at = 0; at <= length; at += 3) {
                QString text = QStringLiteral("Zeile mit Text und Mehr").left(length);
                text.insert(std::min<qsizetype>(at, text.size()), piece);
                // Not empty, to show that the folded text is appended and what stands there
                // already is kept.
                QString folded = QStringLiteral("vorn");
                compute::appendSortFolded(folded, text);
                EXPECT_EQ(folded, QStringLiteral("vorn") + records::SortKeyFold(text.toLower()))
                    << text.toStdString();
            }
        }
    }
}

// The parts of a date in one conversion are those the date layer gives one by one, at the
// edges of seconds and days, before the calendar's first day and far outside the range.
TEST(DateParts, SameAsTheDateLayer)
{
    const double second = 1.0 / 86400;
    QList<OleDate> values = { 0, -0.25, -1, -1.5, 0.5, 1e8, -1e8, 3e8, -3e8, 2958465.99999, -657434,
        -693594.5, 46095.999994, std::nan(""), INFINITY, -INFINITY };
    for (const OleDate base : { day(2026, 3, 14), day(1900, 1, 1), day(100, 1, 1), -700000.0 }) {
        // Offsets in seconds, on both sides of midnight and after noon. The pairs 0.49 and 0.5 lie
        // on either side of the point where rounding to seconds changes, while 59.5 and 3599.5 do
        // the same for the change of the minute and the hour.
        for (const double half : { -1.5, -0.5, -0.49, 0.0, 0.49, 0.5, 1.5, 59.5, 3599.5 })
            values << base + half * second << base - half * second << base + 0.5 + half * second;
    }
    // Both ends of the positive range that takes the short way, leap days, and a sweep with
    // odd fractions over every year from 1899 to 9999.
    values << -0.0 << second / 2 << second / 2 - 1e-12 << 2958465.0 + 86399.4 * second
           << 2958465.0 + 86399.5 * second << 2958466.0 << 2958466.0 - 1e-9 << day(2000, 2, 29)
           << day(1900, 2, 28) + 0.999999 << day(1900, 3, 1) << day(2024, 2, 29) + 0.75
           << day(2100, 3, 1) - second / 2 << day(9999, 12, 31) + 0.5;
    // A step below 100 days hits each year several times, and its odd fraction moves the time of
    // day a little each round.
    for (double value = 0.3; value < 2958466.0; value += 97.0137)
        values << value;
    // No value is left out, so NaN and the infinities must give the same parts as the date layer
    // too.
    for (const OleDate value : values) {
        const compute::DateParts parts = compute::datePartsOf(value);
        EXPECT_EQ(parts.year, platform::Year(value)) << value;
        EXPECT_EQ(parts.month, platform::Month(value)) << value;
        EXPECT_EQ(parts.day, platform::Day(value)) << value;
        EXPECT_EQ(parts.hour, platform::Hour(value)) << value;
        EXPECT_EQ(parts.minute, platform::Minute(value)) << value;
    }
}

// Every day of the range that takes the short way gives the calendar date the Gregorian
// calendar of QDate gives: at noon, two seconds before its end, and a quarter of a second
// before its end (which rounds to the next day).
TEST(DateParts, EveryDayOfTheShortWay)
{
    const double second = 1.0 / 86400;
    const QDate zero(1899, 12, 30);
    // Day number 0 is 30 December 1899, so adding d to its Julian day gives the expected date for
    // day number d.
    const qint64 zeroDay = zero.toJulianDay();
    int failures = 0;
    // The last d is 31 December 9999. The loop ends once five failures are counted, which keeps a
    // systematic error from printing a line for millions of days.
    for (qint64 d = 0; d < 2958466 && failures < 5; ++d) {
        int year = 0;
        int month = 0;
        int dayOfMonth = 0;
        QDate::fromJulianDay(zeroDay + d).getDate(&year, &month, &dayOfMonth);
        const compute::DateParts noon = compute::datePartsOf(double(d) + 0.5);
        if (noon.year != year || noon.month != month || noon.day != dayOfMonth || noon.hour != 12
            || noon.minute != 0) {
            ADD_FAILURE() << d << ": " << noon.year << '-' << noon.month << '-' << noon.day;
            ++failures;
        }
        // This is 23:59:58, far enough from midnight that rounding to seconds must not change the
        // day.
        const compute::DateParts evening = compute::datePartsOf(double(d) + 1 - 2 * second);
        if (evening.year != year || evening.month != month || evening.day != dayOfMonth
            || evening.hour != 23 || evening.minute != 59) {
            ADD_FAILURE() << d << " evening: " << evening.year << '-' << evening.month << '-'
                          << evening.day;
            ++failures;
        }
        // Replaces the expected date with that of the following day, so it has to stay behind the
        // noon and evening checks. For the last d it is 1 January 10000.
        QDate::fromJulianDay(zeroDay + d + 1).getDate(&year, &month, &dayOfMonth);
        const compute::DateParts late = compute::datePartsOf(double(d) + 1 - second / 4);
        if (late.year != year || late.month != month || late.day != dayOfMonth || late.hour != 0) {
            ADD_FAILURE() << d << " late: " << late.year << '-' << late.month << '-' << late.day;
            ++failures;
        }
    }
}

// The record sort by keys is a stable sort by the keys' character codes, for keys that its
// packed first twelve characters cannot tell apart too: shorter keys, zero characters,
// characters above the Latin ones and lone surrogates, equal keys shared and not shared;
// from a shuffled order and from one that is sorted already.
TEST(SortRecordsByKeys, StableSortOfTheTexts)
{
    // Used twice in the pool so that two keys share their data, while the separate "x" has the
    // same text in other storage. All three must count as equal.
    const QString shared = QStringLiteral("x");
    QStringList pool = { QString(), QStringLiteral("202603140700termin"),
        QStringLiteral("202603140700Termin"), QStringLiteral("2026031407"),
        QStringLiteral("202603140700"), QString(QStringLiteral("20260314070")) + QChar(0),
        QString(QStringLiteral("20260314070")) + QChar(0) + QChar(u'a'),
        QStringLiteral("202603140700\u00e4"), QStringLiteral("20260314\u4e2d0700"),
        QString(QStringLiteral("2026")) + QChar(0xd83d),
        QString(QStringLiteral("2026")) + QChar(0xffff), QStringLiteral("202603140700termin2"),
        shared, shared, QStringLiteral("x"), QStringLiteral("w"),
        QStringLiteral("20260314070000000000") };
    // Rounds 0 and 1 differ in the seed only; round 2 hands over records that are in order
    // already.
    for (int round = 0; round < 3; ++round) {
        QList<CalendarRecord> records(1);
        QStringList keys(1);
        std::uint32_t seed = 12345u + std::uint32_t(round);
        for (int i = 1; i <= 200; ++i) {
            seed = seed * 1664525u + 1013904223u;
            CalendarRecord r;
            r.Id = i;
            records << r;
            // 200 draws from 17 texts make repeated keys certain, and without those the test would
            // say nothing about stability.
            keys << pool.at(qsizetype((seed >> 8) % std::uint32_t(pool.size())));
        }
        if (round == 2) { // sorted already
            std::vector<qint32> order(200);
            for (int i = 0; i < 200; ++i)
                order[size_t(i)] = i + 1;
            std::stable_sort(order.begin(), order.end(), [&keys](qint32 a, qint32 b) {
                return QString::compare(keys.at(a), keys.at(b), Qt::CaseSensitive) < 0;
            });
            QStringList sortedKeys(1);
            QList<CalendarRecord> sortedRecords(1);
            for (const qint32 i : order) {
                sortedKeys << keys.at(i);
                sortedRecords << records.at(i);
            }
            // Records and keys are replaced together, because the key at an index belongs to the
            // record at the same index. From here on an Id no longer equals its position.
            keys = sortedKeys;
            records = sortedRecords;
        }
        // Holds positions and not Ids: expected[k - 1] is the old place of the record that should
        // end up at k.
        std::vector<qint32> expected(200);
        for (int i = 0; i < 200; ++i)
            expected[size_t(i)] = i + 1;
        std::stable_sort(expected.begin(), expected.end(), [&keys](qint32 a, qint32 b) {
            return QString::compare(keys.at(a), keys.at(b), Qt::CaseSensitive) < 0;
        });
        // The sort works in place, so the old order is kept to look up the expected Ids.
        const QList<CalendarRecord> before = records;
        compute::sortRecordsByKeys(records, keys);
        for (int k = 1; k <= 200; ++k) {
            // Records with equal keys differ only in their Id, so this check proves the order
            // among them; the texts alone could not.
            EXPECT_EQ(records.at(k).Id, before.at(expected[size_t(k - 1)]).Id) << round << ' ' << k;
            // The records start without a sort key, so the call must also store each key in its
            // record.
            EXPECT_EQ(records.at(k).SortKey.toString(), keys.at(expected[size_t(k - 1)]))
                << round << ' ' << k;
        }
    }
}

} // namespace
