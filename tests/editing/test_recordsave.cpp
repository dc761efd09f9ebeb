// The save and the deletion of the record editor with their scopes, checked by the days on
// which the calendar's records occur before and after: no day lost, none added, none
// doubled, and the changed text on exactly the days the scope names.

#include "editing/recordsave.h"
#include "editing/recurrencerules.h"
#include "editingtesting.h"

using namespace editing;
using namespace editingtesting;

namespace {

// One recurring series together with the day on which the tests change or delete it. The day must
// be a real occurrence with others before it, or the scopes could not be told apart.
struct SeriesCase
{
    const char *name;
    CalendarRecord series;
    const char *day; // an occurrence in the middle of the series
};

// The first flag is Monday: { false, false, true } is Wednesday and fits the start 2024-03-06.
// Flags left out of the braces are false. The end kind is "none", "date" or a number of
// occurrences written as digits.
CalendarRecord weekly(
    const char *start, const QString &endKind, std::array<bool, 7> days, qint32 interval = 1)
{
    CalendarRecord r = record(QStringLiteral("weekly"), start, endKind);
    setRuleWeekly(r, interval, days);
    return r;
}

CalendarRecord variable(const QString &kind, const char *start, const QString &endKind,
    const char *count, const char *weekday)
{
    CalendarRecord r = record(kind, start, endKind);
    // Monthly and yearly fields are filled alike, so one helper serves both kinds and the record's
    // kind decides which pair counts.
    r.MonthlyCount = r.YearlyCount = QString::fromLatin1(count);
    r.MonthlyWeekday = r.YearlyWeekday = QString::fromLatin1(weekday);
    return r;
}

// Works on its own copy and replaces whatever end kind the record was built with, so the kind
// passed to the builder before does not matter.
CalendarRecord withEndDate(CalendarRecord r, const char *end)
{
    r.EndKind = QStringLiteral("date");
    r.EndDate = day(end);
    return r;
}

// An interval of 0 is used for the working-day series: from Friday 2024-03-01 the weekend is
// skipped, and 2024-03-12 is the 8th of its 20 days.
CalendarRecord daily(const char *start, const QString &endKind, qint32 interval)
{
    CalendarRecord r = record(QStringLiteral("daily"), start, endKind);
    r.DailyInterval = interval;
    return r;
}

// GoogleTest finds this function through the namespace of SeriesCase, so it has to stay in the
// same one. Without it a failure would print the raw bytes of the record.
void PrintTo(const SeriesCase &c, std::ostream *out)
{
    *out << c.name;
}

// WeeklyCount runs every second week on Monday and Thursday: March 4, 7, 18 and 21, April 1, 4,
// 15, 18 and 29 make its 9 days, and the chosen April 15 is the 7th. The three-day series meets
// March 31 after ten steps; its end, June 1, is no occurrence itself, the last one being May 30.
std::vector<SeriesCase> seriesCases()
{
    const QString none = QStringLiteral("none");
    return {
        { "WeeklyWednesday", weekly("2024-03-06", none, { false, false, true }), "2024-03-13" },
        { "WeeklyCount", weekly("2024-03-04", QStringLiteral("9"), { true, false, false, true }, 2),
            "2024-04-15" },
        { "DailyEveryThirdDayUntilADate", withEndDate(daily("2024-03-01", none, 3), "2024-06-01"),
            "2024-03-31" },
        { "WorkingDaysCount", daily("2024-03-01", QStringLiteral("20"), 0), "2024-03-12" },
        { "MonthlyOn31stCount",
            record(QStringLiteral("monthly_exact"), "2024-01-31", QStringLiteral("8")),
            "2024-05-31" },
        { "MonthlySecondFriday",
            variable(QStringLiteral("monthly_variable"), "2024-05-10", QStringLiteral("12"),
                "second", "friday"),
            "2024-08-09" },
        { "YearlyExact", record(QStringLiteral("yearly_exact"), "2024-07-15", none), "2026-07-15" },
        { "YearlyLastSundayOfMarch",
            variable(QStringLiteral("yearly_variable"), "2024-03-31", QStringLiteral("4"), "last",
                "sunday"),
            "2025-03-30" },
    };
}

// Runs the same checks for each series in the table. Results are compared as lists of dated texts,
// so a lost, added or doubled day shows up whatever way the records were split.
class SaveScopes : public CalendarFixture, public ::testing::WithParamInterface<SeriesCase>
{
protected:
    // The series as record 1, a one-off behind it (whose place must not matter).
    void storeSeries()
    {
        // With the series at 1 and the one-off at 2, a record split off by a save arrives at 3.
        // The one-off has its own text, so the helpers below can leave it out of the change.
        store({ GetParam().series,
            record(QStringLiteral("none"), "2024-06-15", QStringLiteral("none"),
                QStringLiteral("Einmal")) });
    }

    OleDate from() const { return GetParam().series.StartDate - 10; }
    // Open-ended series need a limit to be listed at all. 1200 days are a little over three years,
    // enough for the yearly series from July 2024 to show its occurrence of 2026 and one after it.
    OleDate to() const { return GetParam().series.StartDate + 1200; }

    // The days of the calendar before a change, with the given text from the changed day on
    // (or on that day only).
    static QStringList expected(
        const QStringList &before, const QString &changedDay, bool onlyThatDay)
    {
        QStringList days;
        for (const QString &entry : before) {
            // An entry is the ISO date, a blank and the text, so ten characters are the date. In
            // that form dates sort as strings, which is why >= works below without converting
            // them.
            const QString date = entry.left(10);
            const bool changed = entry.endsWith(QLatin1String(" Serie"))
                && (onlyThatDay ? date == changedDay : date >= changedDay);
            days << (changed ? date + QStringLiteral(" Geändert") : entry);
        }
        // A changed text can alter the order among entries of the same day, as "Geändert" sorts
        // before "Serie"; the list is sorted again before it is compared.
        days.sort();
        return days;
    }

    static EditorTexts changedTexts()
    {
        EditorTexts texts;
        texts.text = QStringLiteral("Geändert");
        texts.summary = QStringLiteral("Geändert");
        texts.category = QStringLiteral("Nicht abgelegt");
        return texts;
    }
};

} // namespace

// Changing one day leaves the series in place with an exception for that day and adds a single
// record that carries the new text.
TEST_P(SaveScopes, OnlyTheCurrentDayTakesTheChange)
{
    storeSeries();
    const QStringList before = occurrences(from(), to());
    // Guards the table: if the chosen day were no occurrence, the expected list would equal the
    // old one and the test would prove nothing.
    ASSERT_TRUE(before.contains(QString::fromLatin1(GetParam().day) + QStringLiteral(" Serie")));

    open(1, day(GetParam().day));
    EditorTexts texts = changedTexts();
    ASSERT_EQ(SaveRecord(texts, SaveScope::CurrentDay), SaveResult::Saved);

    const QStringList want = expected(before, QString::fromLatin1(GetParam().day), true);
    EXPECT_EQ(occurrences(from(), to()), want);
    // The same list is expected from the file, so a change made only in memory would fail here.
    EXPECT_EQ(occurrencesInFile(from(), to()), want);
    ASSERT_EQ(records::upperBound(CalendarRecords), 3);
    const CalendarRecord &oneDay = CalendarRecords.at(3);
    EXPECT_EQ(oneDay.RecurrenceKind, QStringLiteral("none"));
    EXPECT_EQ(oneDay.EndKind, QStringLiteral("none"));
    // The end kind is "none", yet the end date is set to the day itself and not left at the
    // series' old value.
    EXPECT_EQ(iso(oneDay.EndDate), QString::fromLatin1(GetParam().day));
    EXPECT_EQ(oneDay.Id, 3);
    EXPECT_FALSE(oneDay.Uid.isEmpty());
    // The new record needs a Uid of its own, or the two could not be told apart by it.
    EXPECT_NE(oneDay.Uid, CalendarRecords.at(1).Uid);
    // The exceptions are a text of ISO days, each closed by a bar, and the new one is put at the
    // end.
    EXPECT_TRUE(CalendarRecords.at(1).Exceptions.endsWith(
        QString::fromLatin1(GetParam().day) + QLatin1Char('|')));
}

// The series is cut in two: the old record ends before the chosen day and a new one starts on it
// with the changed text.
TEST_P(SaveScopes, TheSeriesFromTheCurrentDayOnTakesTheChange)
{
    storeSeries();
    const QStringList before = occurrences(from(), to());

    open(1, day(GetParam().day));
    EditorTexts texts = changedTexts();
    ASSERT_EQ(SaveRecord(texts, SaveScope::FromCurrentDay), SaveResult::Saved);
    // The start was not touched in the editor, so no question may come up; a moved start does ask,
    // as a later test shows.
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // For counted series the count has to be shared out. WeeklyCount has 6 of its 9 days before
    // April 15, so the new record may bring only 3 more; a count carried over as 9 would add days
    // and fail here.
    const QStringList want = expected(before, QString::fromLatin1(GetParam().day), false);
    EXPECT_EQ(occurrences(from(), to()), want);
    EXPECT_EQ(occurrencesInFile(from(), to()), want);
    ASSERT_EQ(records::upperBound(CalendarRecords), 3);
    // Whatever end the series had before, none, a count or a date, its first part is closed by a
    // date.
    EXPECT_EQ(CalendarRecords.at(1).EndKind, QStringLiteral("date"));
    EXPECT_EQ(iso(CalendarRecords.at(3).StartDate), QString::fromLatin1(GetParam().day));
}

// With nothing before the chosen day there is nothing to keep, so the record is changed in place
// instead of being split.
TEST_P(SaveScopes, FromTheSeriesFirstDayTheWholeSeriesChanges)
{
    storeSeries();
    const QStringList before = occurrences(from(), to());
    // Takes the first day from the list of occurrences and not from StartDate, so it is a day the
    // calendar really shows.
    const QString first = before.filter(QStringLiteral(" Serie")).first().left(10);

    open(1, platform::DatePartOnly(day(first.toLatin1().constData())));
    EditorTexts texts = changedTexts();
    ASSERT_EQ(SaveRecord(texts, SaveScope::FromCurrentDay), SaveResult::Saved);

    EXPECT_EQ(occurrences(from(), to()), expected(before, first, false));
    EXPECT_EQ(records::upperBound(CalendarRecords), 2);
    // The end kind must survive, as no part was cut off; a "date" appearing on an open or counted
    // series would mean it had been split after all.
    EXPECT_EQ(CalendarRecords.at(1).EndKind, GetParam().series.EndKind);
}

TEST_P(SaveScopes, DeletingTheCurrentDayOrTheRestRemovesExactlyThoseDays)
{
    for (const SaveScope scope : { SaveScope::CurrentDay, SaveScope::FromCurrentDay }) {
        // Stored anew for each scope, because the first round has already taken a day out of the
        // series.
        storeSeries();
        const QStringList before = occurrences(from(), to());
        const QString changed = QString::fromLatin1(GetParam().day);
        QStringList want;
        for (const QString &entry : before) {
            const QString date = entry.left(10);
            const bool gone = entry.endsWith(QLatin1String(" Serie"))
                && (scope == SaveScope::CurrentDay ? date == changed : date >= changed);
            // Entries are only left out and never renamed, so the order stays and no sorting is
            // needed.
            if (!gone)
                want << entry;
        }
        open(1, day(GetParam().day));
        ASSERT_EQ(deleteRecord(scope), DeleteResult::Deleted);
        EXPECT_EQ(occurrences(from(), to()), want) << int(scope);
        EXPECT_EQ(occurrencesInFile(from(), to()), want) << int(scope);
        // Deleting days adds no record and removes none: the series stays at 1, with fewer days,
        // and the one-off at 2.
        EXPECT_EQ(records::upperBound(CalendarRecords), 2);
    }
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores; GoogleTest rejects others.
INSTANTIATE_TEST_SUITE_P(Kinds, SaveScopes, ::testing::ValuesIn(seriesCases()),
    [](const ::testing::TestParamInfo<SeriesCase> &info) { return info.param.name; });

// When the start was moved in the editor and only the rest of the series is saved, two dates could
// begin the new part: the moved start or the day that was opened. The answer decides.
TEST_F(CalendarFixture, MovedStartOfTheRestAsksWhichStartCounts)
{
    struct Case
    {
        ui::Answer answer;
        const char *start;
    };
    for (const Case c :
        { Case { ui::Answer::Yes, "2024-03-20" }, Case { ui::Answer::No, "2024-03-13" } }) {
        store({ weekly("2024-03-06", QStringLiteral("none"), { false, false, true }) });
        open(1, day("2024-03-13"));
        // Index 0 is the editor's working copy, so writing there stands for changing the start box
        // after opening.
        CalendarRecords[0].StartDate = day("2024-03-20");
        dialogs.clear();
        // Queued before the save, since the question is asked while SaveRecord() is running.
        dialogs.answers.push_back(c.answer);
        EditorTexts texts;
        texts.text = QStringLiteral("Serie");
        ASSERT_EQ(SaveRecord(texts, SaveScope::FromCurrentDay), SaveResult::Saved);
        ASSERT_EQ(dialogs.texts(),
            QStringList { QStringLiteral("Startdatum geändert.\r\nÄnderung Berücksichtigen?") });
        // The old part ends the day before the opened day with either answer. After Yes the new
        // part starts on March 20, so March 13 belongs to neither; after No it starts on the 13th
        // and no day is lost.
        EXPECT_EQ(iso(CalendarRecords.at(1).EndDate), QStringLiteral("2024-03-12"));
        EXPECT_EQ(iso(CalendarRecords.at(2).StartDate), QString::fromLatin1(c.start));
    }
}

TEST_F(CalendarFixture, DayScopesWithoutADayOrOnANewRecordSaveTheWholeRecord)
{
    store({ weekly("2024-03-06", QStringLiteral("none"), { false, false, true }) });
    // Opened without a day there is nothing to split at, so the scope passed below is treated as
    // the whole record: still one record, and no exception written.
    open(1, platform::NoDate);
    EXPECT_FALSE(dayScopesAvailable());
    EditorTexts texts;
    texts.text = QStringLiteral("Ohne Tag");
    ASSERT_EQ(SaveRecord(texts, SaveScope::CurrentDay), SaveResult::Saved);
    EXPECT_EQ(records::upperBound(CalendarRecords), 1);
    EXPECT_EQ(CalendarRecords.at(1).Text, QStringLiteral("Ohne Tag"));
    EXPECT_TRUE(CalendarRecords.at(1).Exceptions.isEmpty());

    // This time there is a day, but the last argument marks the record as new, and that alone is
    // enough to save it whole.
    open(1, day("2024-03-13"), true);
    texts.text = QStringLiteral("Neu");
    ASSERT_EQ(SaveRecord(texts, SaveScope::FromCurrentDay), SaveResult::Saved);
    EXPECT_EQ(records::upperBound(CalendarRecords), 1);
    EXPECT_EQ(CalendarRecords.at(1).Text, QStringLiteral("Neu"));
}

TEST_F(CalendarFixture, SaveCompletesTheRecordFromTheBoxes)
{
    store({ record(QStringLiteral("none"), "2024-03-06", QStringLiteral("none")) });
    open(1, platform::NoDate);
    // The end is put before the start on purpose. Without the overnight flag the save raises it to
    // the start, so both end up at 10:00.
    CalendarRecords[0].StartTime = platform::TimeSerial(10, 0, 0);
    CalendarRecords[0].EndTime = platform::TimeSerial(9, 0, 0);
    EditorTexts texts;
    // The text is left empty, so the save takes the summary for it, and does so in the caller's
    // texts as well. Line breaks become <br/> in the stored record.
    texts.summary = QStringLiteral("Zeile 1\nZeile 2");
    texts.category = QStringLiteral("  Neue Kategorie ");
    texts.addTime = true;
    ASSERT_EQ(SaveRecord(texts, SaveScope::All), SaveResult::Saved);
    const CalendarRecord &saved = CalendarRecords.at(1);
    EXPECT_EQ(texts.text, texts.summary);
    EXPECT_EQ(saved.Text, QStringLiteral("Zeile 1<br/>Zeile 2"));
    EXPECT_EQ(saved.Summary, QStringLiteral("Zeile 1<br/>Zeile 2"));
    EXPECT_EQ(saved.Category, QStringLiteral("Neue Kategorie"));
    EXPECT_EQ(saved.EndTime, saved.StartTime);
    EXPECT_NE(saved.AddTime, 0);
    EXPECT_EQ(saved.AlarmTime, 0);

    // Overnight keeps an end before the start and makes the kind.
    open(1, platform::NoDate);
    // The first save had raised the end to 10:00, so the earlier end has to be set again after
    // reopening.
    CalendarRecords[0].EndTime = platform::TimeSerial(9, 0, 0);
    texts.overnight = true;
    ASSERT_EQ(SaveRecord(texts, SaveScope::All), SaveResult::Saved);
    EXPECT_EQ(CalendarRecords.at(1).RecurrenceKind, QStringLiteral("overnight"));
    EXPECT_EQ(CalendarRecords.at(1).EndTime, platform::TimeSerial(9, 0, 0));
}

// Compares records and file bytes with what was there before, once for a refused input and twice
// for a calendar that cannot be written.
TEST_F(CalendarFixture, RefusedAndFailedSavesChangeNothing)
{
    store({ record(QStringLiteral("daily"), "2024-03-06", QStringLiteral("none")) });
    const QByteArray file = testsupport::readBytes(records::CurrentCalendarFile);
    const QList<CalendarRecord> stored = CalendarRecords;

    open(1, platform::NoDate);
    EditorTexts blank;
    blank.text = QStringLiteral("  ");
    EXPECT_EQ(SaveRecord(blank, SaveScope::All), SaveResult::NoText);
    EXPECT_TRUE(SaveFailed);
    EXPECT_EQ(dialogs.texts(), QStringList { QStringLiteral("Kein Text eingeben") });

    // A calendar that may not be written: the records stay as they were.
    records::markCalendarNotWritable(records::CurrentCalendarFile);
    // Saving a single day would change two places, the exceptions of record 1 and a new record
    // behind it, so a failed write has to take back both.
    open(1, day("2024-03-08"));
    EditorTexts texts;
    texts.text = QStringLiteral("Geändert");
    EXPECT_EQ(SaveRecord(texts, SaveScope::CurrentDay), SaveResult::WriteFailed);
    EXPECT_TRUE(SaveFailed);
    // An ASSERT, because the comparisons below read index 1 of both lists.
    ASSERT_EQ(CalendarRecords.size(), stored.size());
    EXPECT_EQ(CalendarRecords.at(1).Text, stored.at(1).Text);
    EXPECT_EQ(CalendarRecords.at(1).Exceptions, stored.at(1).Exceptions);
    EXPECT_EQ(deleteRecord(SaveScope::All), DeleteResult::WriteFailed);
    EXPECT_EQ(CalendarRecords.size(), stored.size());
    EXPECT_EQ(testsupport::readBytes(records::CurrentCalendarFile), file);
    records::calendarFileChosen();
}

TEST_F(CalendarFixture, DeletingTheWholeRecordMovesTheOthersUp)
{
    store({ record(
                QStringLiteral("none"), "2024-03-06", QStringLiteral("none"), QStringLiteral("A")),
        record(QStringLiteral("daily"), "2024-03-06", QStringLiteral("none"), QStringLiteral("B")),
        record(
            QStringLiteral("none"), "2024-03-07", QStringLiteral("none"), QStringLiteral("C")) });
    // The middle record is deleted, so the test can see that A stays in place and C moves up from
    // 3 to 2.
    open(2, day("2024-03-08"));
    // Answers only the first deletion, which must leave all three records. The second call has no
    // queued answer and goes through.
    dialogs.answers.push_back(ui::Answer::Cancel);
    EXPECT_EQ(deleteRecord(SaveScope::All), DeleteResult::Cancelled);
    EXPECT_EQ(records::upperBound(CalendarRecords), 3);
    EXPECT_EQ(deleteRecord(SaveScope::All), DeleteResult::Deleted);
    ASSERT_EQ(records::upperBound(CalendarRecords), 2);
    EXPECT_EQ(CalendarRecords.at(1).Text, QStringLiteral("A"));
    EXPECT_EQ(CalendarRecords.at(2).Text, QStringLiteral("C"));
    EXPECT_EQ(dialogs.messages.last().title, QStringLiteral("Löschen"));

    // A new record goes without a question.
    open(2, platform::NoDate, true);
    dialogs.clear();
    EXPECT_EQ(deleteRecord(SaveScope::All), DeleteResult::Discarded);
    // The record itself is not removed here: the flag is set, and the count checked below stays at
    // 2.
    EXPECT_TRUE(mainwindow::DiscardNewEvent);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(records::upperBound(CalendarRecords), 2);
}

TEST_F(CalendarFixture, NewAnsweredNoLeavesNoBlankRecord)
{
    store({ record(QStringLiteral("none"), "2024-03-06", QStringLiteral("none")) });
    // A blank record is appended by hand with its own Id and Uid and then opened as new, as if the
    // user had begun an entry and not saved it.
    CalendarRecord blank;
    blank.Id = records::NewEventId();
    blank.Uid = records::NewEventUid();
    CalendarRecords.append(blank);
    open(2, platform::NoDate, true);

    dialogs.answers.push_back(ui::Answer::No);
    EditorTexts texts;
    ASSERT_EQ(newRecord(texts, SaveScope::All), NewResult::Created);
    // Still 2: the abandoned blank has gone and a fresh one has taken its place. The different Uid
    // below shows that it is not the old one kept.
    ASSERT_EQ(records::upperBound(CalendarRecords), 2);
    EXPECT_EQ(mainwindow::CurrentEventIndex, 2);
    EXPECT_NE(CalendarRecords.at(2).Uid, blank.Uid);
    EXPECT_EQ(CalendarRecords.at(2).Category, QStringLiteral("Sonstiges"));
    // The working copy at index 0 must belong to the new record, or the next save would write the
    // old one's data.
    EXPECT_EQ(CalendarRecords.at(0).Uid, CalendarRecords.at(2).Uid);
    EXPECT_TRUE(mainwindow::EventIsNew);

    // Cancel does nothing; a refused save blocks the new record.
    dialogs.answers.push_back(ui::Answer::Cancel);
    EXPECT_EQ(newRecord(texts, SaveScope::All), NewResult::Cancelled);
    // Yes saves the open record first. Its texts were never filled in, so that save is refused and
    // no further record is created.
    dialogs.answers.push_back(ui::Answer::Yes);
    EXPECT_EQ(newRecord(texts, SaveScope::All), NewResult::Refused);
    EXPECT_EQ(records::upperBound(CalendarRecords), 2);
}
