// The iCalendar export, read back with libical: every file parses without errors and passes
// libical's restriction check, and every rule expanded by libical gives the days the
// program's own engine gives.

#include "exchange/icalexport.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/safefile.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "testsupport.h"

#include <QDate>
#include <QFile>
#include <QSet>
#include <cmath>
#include <gtest/gtest.h>
#include <libical/ical.h>
#include <map>

using platform::OleDate;
using records::CalendarRecord;

// Readable dates in failure reports.
void PrintTo(const QDate &date, std::ostream *os)
{
    *os << date.toString(Qt::ISODate).toStdString();
}

namespace {

// Day 0 of the day numbers that at() and dateOf() convert between; 2024-01-01 is day 45292. Both
// must count from the same day, or expected and exported dates drift apart.
const QDate Epoch(1899, 12, 30);

// Takes a date such as "2024-01-31". A text that is no valid ISO date does not fail here: daysTo()
// gives 0 for it, so a typing error shows up as a record on the epoch day.
OleDate at(const char *iso)
{
    return double(Epoch.daysTo(QDate::fromString(QString::fromLatin1(iso), Qt::ISODate)));
}

// The floor drops the time of day, so 45292.75 and 45292 both give 2024-01-01.
QDate dateOf(OleDate day)
{
    return Epoch.addDays(qint64(std::floor(day)));
}

// A record that is complete for any kind of rule. endKind is "none", "date" together with endDate,
// or a number of occurrences as text, such as "5". Without endDate the record ends on its start
// day.
CalendarRecord record(const char *uid, const char *kind, const char *start,
    const char *endKind = "none", const char *endDate = nullptr)
{
    CalendarRecord r;
    r.Uid = QString::fromLatin1(uid);
    r.RecurrenceKind = QString::fromLatin1(kind);
    r.StartDate = at(start);
    r.EndDate = endDate ? at(endDate) : r.StartDate;
    r.EndKind = QString::fromLatin1(endKind);
    // Every interval starts at 1, so a test sets only the one its own rule uses.
    r.DailyInterval = r.WeeklyInterval = r.MonthlyExactInterval = r.MonthlyVariableInterval
        = r.YearlyExactInterval = r.YearlyVariableInterval = 1;
    // The summary repeats the uid and so holds no markup, which lets the comparison with the
    // engine also check that it comes back unchanged.
    r.Summary = QString::fromLatin1(uid);
    r.Category = QStringLiteral("Termin");
    return r;
}

// Sets the flags that show the times, with -1 for yes, and stores each time as a fraction of a
// day: 7:30 is 450 / 1440 = 0.3125. Without endHour the end time and its flag stay as they were.
// The record is taken and returned by value, so these helpers can be nested.
CalendarRecord timed(CalendarRecord r, int hour, int minute, int endHour = -1)
{
    r.AddTime = -1;
    r.StartTime = (hour * 60 + minute) / 1440.0;
    if (endHour >= 0) {
        r.AddEndTime = -1;
        r.EndTime = endHour / 24.0;
    }
    return r;
}

// Fills the monthly and the yearly fields alike, so the same helper serves monthly_variable and
// yearly_variable records.
CalendarRecord variable(CalendarRecord r, const char *count, const char *word, int interval = 1)
{
    r.MonthlyCount = r.YearlyCount = QString::fromLatin1(count);
    r.MonthlyWeekday = r.YearlyWeekday = QString::fromLatin1(word);
    r.MonthlyVariableInterval = r.YearlyVariableInterval = interval;
    return r;
}

// Days are numbered from 1 for Monday, so { 1, 4 } is exported as BYDAY=MO,TH. Days already set in
// the record stay set, and an empty list sets none.
CalendarRecord weekly(CalendarRecord r, std::initializer_list<int> days, int interval = 1)
{
    for (int d : days)
        r.Weekdays[d] = -1;
    r.WeeklyInterval = interval;
    return r;
}

// Every kind of rule with the end rules, intervals and starts that matter.
QList<CalendarRecord> everyRule()
{
    // Index 0 holds an empty record that is no event; real records begin at index 1, where the
    // comparison also starts.
    QList<CalendarRecord> list { CalendarRecord {} };
    list << record("none", "none", "2024-05-03");
    list << timed(record("none-span", "none", "2024-05-03", "none", "2024-05-05"), 9, 0, 17);
    // The end hour is smaller than the start hour because the end lies past midnight. Only the day
    // of the start is expected as an occurrence.
    list << timed(record("overnight", "overnight", "2024-05-03"), 22, 0, 6);
    list << record("always", "always", "2024-05-03", "3");
    // The range runs over both clock changes of 2024, on 31 March and 27 October.
    list << timed(record("daily-3", "daily", "2024-03-29", "date", "2024-11-02"), 7, 30, 8);
    CalendarRecord working = record("workdays-from-saturday", "daily", "2024-03-30", "12");
    // 0 stands for workdays instead of a step in days. 2024-03-30 is a Saturday, so the start is
    // not itself an occurrence.
    working.DailyInterval = 0;
    list << working;
    // 2024-01-03 is a Wednesday, between the two days of the rule, so it matters from which week
    // the step of two is counted.
    list << weekly(record("weekly-mo-th-2", "weekly", "2024-01-03", "5"), { 1, 4 }, 2);
    // The second occurrence falls on 31 March 2024, the day the clocks change.
    list << weekly(timed(record("weekly-sun-night", "weekly", "2024-03-24"), 23, 30), { 7 });
    list << weekly(record("weekly-no-day", "weekly", "2024-02-14", "date", "2024-12-31"), {});
    // Shows on which day weeks begin. Counted from Monday, the Saturday of the starting week is 6
    // January and already past; counted from Sunday it would be 13 January and the first
    // occurrence.
    list << weekly(record("weekly-sa-every-3-from-sunday", "weekly", "2024-01-07"), { 6 }, 3);
    // Several months have no 31st. Whatever the engine does with them, the exported form must give
    // the same days.
    list << record("monthly-31", "monthly_exact", "2024-01-31");
    CalendarRecord every2 = record("monthly-30-every-2", "monthly_exact", "2024-08-30", "6");
    // Steps of two months from August reach February 2025, which has no 30th.
    every2.MonthlyExactInterval = 2;
    list << every2;
    // The end date is itself a 15th, so this checks that the last day of the range still counts.
    list << record("monthly-15-until", "monthly_exact", "2024-01-15", "date", "2024-09-15");
    list << variable(record("last-friday", "monthly_variable", "2024-01-01", "date", "2025-12-31"),
        "last", "friday");
    // The second Tuesday of January 2024 is the 9th, before the start on the 20th, so the first
    // month has nothing left to give.
    list << variable(record("second-tuesday-from-after", "monthly_variable", "2024-01-20", "3"),
        "second", "tuesday", 2);
    list << variable(record("first-day", "monthly_variable", "2024-02-10"), "first", "day");
    list << variable(record("last-day", "monthly_variable", "2024-02-10"), "last", "day");
    list << variable(record("third-weekday", "monthly_variable", "2024-02-01"), "third", "weekday");
    list << variable(
        record("last-weekendday", "monthly_variable", "2024-02-01", "7"), "last", "weekendday");
    list << record("yearly", "yearly_exact", "2023-07-01");
    // The two years compared hold no second 29 February, so the case shows what becomes of the
    // rule in common years.
    list << record("yearly-29-feb", "yearly_exact", "2024-02-29");
    list << record("birthday-without-year", "yearly_exact", "0100-05-17");
    CalendarRecord yearly2 = record("yearly-every-2", "yearly_exact", "2022-10-31", "4");
    // The second occurrence, 2024-10-31, is the last day of the two years compared, which
    // libicalDays() includes.
    yearly2.YearlyExactInterval = 2;
    list << yearly2;
    list << variable(
        record("second-sunday-may", "yearly_variable", "2024-05-01"), "second", "sunday");
    // In November 2023 the fourth Thursday is the 23rd, a week before this start, so the first of
    // the two occurrences is 28 November 2024.
    list << variable(
        record("fourth-thursday-nov", "yearly_variable", "2023-11-30", "2"), "fourth", "thursday");
    list << variable(
        record("first-weekday-jan", "yearly_variable", "2024-01-01"), "first", "weekday");
    CalendarRecord excepted
        = timed(record("daily-with-exceptions", "daily", "2024-04-01", "10"), 10, 0);
    // Exceptions are ISO dates, each closed by a bar. The first is the start day itself; the last,
    // 30 April, lies beyond the ten daily occurrences and must change nothing.
    excepted.Exceptions = QStringLiteral("2024-04-01|2024-04-03|2024-04-30|");
    list << excepted;
    CalendarRecord weeklyExcepted
        = weekly(record("weekly-exceptions", "weekly", "2024-04-01"), { 1, 3 });
    // Both dates are real occurrences, a Wednesday and a Monday, of a rule without an end.
    weeklyExcepted.Exceptions = QStringLiteral("2024-04-10|2024-05-06|");
    list << weeklyExcepted;
    // "fifth" is a count word used nowhere else in this list; export and engine must still agree
    // on its days.
    list << variable(
        record("unknown-count", "monthly_variable", "2024-01-01", "5"), "fifth", "monday");
    list << record("todo", "todo", "2024-05-03");
    return list;
}

// Owns the parsed tree and frees it with everything in it. Components and strings taken from the
// tree must not be used after this object is gone, and it must not be copied, since both copies
// would free the same tree.
struct Parsed
{
    icalcomponent *calendar = nullptr;
    ~Parsed()
    {
        if (calendar)
            icalcomponent_free(calendar);
    }
};

// Takes the date as it is written in the value's own zone; time and zone are dropped, not
// converted.
QDate qdateOf(const icaltimetype &t)
{
    return QDate(t.year, t.month, t.day);
}

// The days libical gives for an event, from its DTSTART for two years.
QList<QDate> libicalDays(icalcomponent *event, QDate until)
{
    // Collects days from the rules and the listed dates, takes out the exceptions, then sorts.
    // Only the start days of instances are counted, so an event lasting three days gives one day.
    const icaltimetype start = icalcomponent_get_dtstart(event);
    QList<QDate> days;
    bool hasRule = false;
    for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
        hasRule = true;
        icalrecur_iterator *it = icalrecur_iterator_new(icalproperty_get_rrule(p), start);
        // An ASSERT cannot be used in a function that returns a value, so the failure is noted and
        // the rule passed over.
        EXPECT_NE(it, nullptr);
        if (!it)
            continue;
        for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
             t = icalrecur_iterator_next(it)) {
            // Rules without an end would run on for ever. Instances come in rising order, so the
            // first one past the limit ends the loop; the limit itself still counts.
            if (qdateOf(t) > until)
                break;
            days << qdateOf(t);
        }
        icalrecur_iterator_free(it);
    }
    bool hasRdate = false;
    for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
        hasRdate = true;
        const QDate d = qdateOf(icalproperty_get_rdate(p).time);
        // Listed dates need not be in order, so a late one is left out without ending the loop.
        if (d <= until)
            days << d;
    }
    // With a rule, the days are just those the iterator gives, and the start is not added by hand.
    // A start on 3 May with listed dates 5 and 7 May gives 3, 5 and 7.
    if (!hasRule && !hasRdate)
        days << qdateOf(start);
    else if (hasRdate && !hasRule)
        days << qdateOf(start); // DTSTART is the first instance of a list of days
    // Exceptions come after all days are collected, so they can also remove the start, as 1 April
    // in "daily-with-exceptions". An exception that matches no day has no effect.
    for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY))
        days.removeAll(qdateOf(icalproperty_get_exdate(p)));
    // unique() drops only equal neighbours, so the days must be sorted first. The order also
    // matters for the comparison with the engine's list.
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

// The parse and restriction errors libical found, as the lines it marked.
std::string errorsOf(icalcomponent *calendar)
{
    // The check writes its findings into the tree as X-LIC-ERROR properties, next to those the
    // parser left there, so it must run before the tree is turned into text. An empty result means
    // that neither found anything.
    icalrestriction_check(calendar);
    std::string text;
    const char *all = icalcomponent_as_ical_string(calendar);
    for (const QString &line : QString::fromUtf8(all).split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QLatin1String("X-LIC-")))
            text += line.toStdString() + "\n";
    }
    return text;
}

// Folded lines are not joined again, so a search for a whole line works only for lines short
// enough to stay unfolded.
QStringList lines(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
}

// The export of the records in Berlin at a fixed moment, read back by libical without
// errors, its events by uid.
struct Exported
{
    QByteArray bytes;
    Parsed parsed;
    // The pointers belong to the tree in parsed and are valid only as long as this object lives.
    std::map<std::string, icalcomponent *> events;
};

// Fills an object of the caller instead of returning one, because ASSERT needs a void function.
// Callers wrap the call in ASSERT_NO_FATAL_FAILURE, or they would go on with an empty result.
void exportAndRead(const QList<CalendarRecord> &list, Exported *out)
{
    // The fixed moment decides the year in which birthdays without a year begin; the comparison
    // with the engine counts on 2026.
    out->bytes = exchange::buildIcal(list, QTimeZone("Europe/Berlin"),
        QDateTime(QDate(2026, 3, 14), QTime(9, 30), QTimeZone::utc()));
    out->parsed.calendar = icalparser_parse_string(out->bytes.constData());
    ASSERT_NE(out->parsed.calendar, nullptr);
    EXPECT_EQ(errorsOf(out->parsed.calendar), "");
    for (icalcomponent *e
         = icalcomponent_get_first_component(out->parsed.calendar, ICAL_VEVENT_COMPONENT);
         e; e = icalcomponent_get_next_component(out->parsed.calendar, ICAL_VEVENT_COMPONENT))
        out->events[icalcomponent_get_uid(e)] = e;
}

// Exports the records and compares every event's days, as libical expands them for two
// years from its start, with the engine's; to-dos must not be there.
void expectLibicalAgreesWithTheEngine(const QList<CalendarRecord> &list)
{
    Exported exported;
    ASSERT_NO_FATAL_FAILURE(exportAndRead(list, &exported));
    std::map<std::string, icalcomponent *> &events = exported.events;

    size_t expected = 0;
    for (qsizetype i = 1; i < list.size(); ++i) {
        const CalendarRecord &r = list.at(i);
        const std::string uid = "CORVESSA-" + r.Uid.toStdString();
        // Built-in records are left out of the export just as to-dos are.
        if (r.RecurrenceKind == QLatin1String("todo") || r.BuiltIn) {
            EXPECT_EQ(events.count(uid), 0u) << uid;
            continue;
        }
        ++expected;
        // Must stop the test here: events[uid] below would otherwise insert a null entry and pass
        // it to libical.
        ASSERT_EQ(events.count(uid), 1u) << uid;
        // A birthday without a year (the year 100) begins in the year of the export.
        const bool yearless = dateOf(r.StartDate).year() == 100;
        // 1 January 2026 belongs to the moment set in exportAndRead() and must change with it. The
        // birthday 0100-05-17 is then compared on 17 May of 2026 and 2027.
        const OleDate from = yearless ? double(Epoch.daysTo(QDate(2026, 1, 1))) : r.StartDate;
        const QDate until = dateOf(from).addYears(2);
        QList<QDate> engine;
        // These kinds happen once, so the start day is the whole expectation and the engine is not
        // asked.
        if (r.RecurrenceKind == QLatin1String("none")
            || r.RecurrenceKind == QLatin1String("overnight")) {
            engine << dateOf(r.StartDate);
        } else {
            for (OleDate day :
                exchange::engineOccurrences(r, from, double(Epoch.daysTo(until)), 10000))
                engine << dateOf(day);
        }
        EXPECT_EQ(libicalDays(events[uid], until), engine) << uid;
        if (yearless) {
            // value(0) gives an invalid date for an empty list, so a missing occurrence fails the
            // comparison instead of crashing.
            EXPECT_EQ(qdateOf(icalcomponent_get_dtstart(events[uid])), engine.value(0)) << uid;
        }
        // Summaries are plain text; one without markup is written as it is.
        const QString summary = QString::fromUtf8(icalcomponent_get_summary(events[uid]));
        EXPECT_FALSE(summary.contains(u'<')) << uid;
        // Summaries with any of these characters may be rewritten as plain text, so for them only
        // the absence of tags is checked.
        if (!r.Summary.contains(u'<') && !r.Summary.contains(u'&') && !r.Summary.contains(u'[')) {
            EXPECT_EQ(summary, r.Summary.trimmed());
        }
    }
    // Catches events that belong to no record of the list.
    EXPECT_EQ(events.size(), expected);
}

} // namespace

TEST(IcalExport, EveryRuleExpandsByLibicalToTheEnginesDays)
{
    expectLibicalAgreesWithTheEngine(everyRule());
}

TEST(IcalExport, TheShippedSampleCalendarExportsAsTheEngineHasIt)
{
    ui::ScopedScriptedDialogs dialogs;
    const QString path
        = testsupport::freshFolder(QStringLiteral("icssample")) + QStringLiteral("/k.cvk");
    QFile::copy(QStringLiteral(CORVESSA_PROGRAM_DIR "/kalender-beispiel.cvk"), path);
    records::ReadCalendarFile(path);
    const QList<CalendarRecord> sample = records::CalendarRecords;
    // With only the empty record at index 0 the comparison would pass without comparing anything.
    ASSERT_GT(sample.size(), 5);
    expectLibicalAgreesWithTheEngine(sample);
    // The record list is shared by the whole program, so it is put back to the lone empty record
    // for the tests that follow.
    records::CalendarRecords = { CalendarRecord {} };
}

// The shipped sample holds no uids. Exported twice, and again after an edit, every record
// keeps its event uid, so that another calendar updates its events instead of doubling them.
TEST(IcalExport, EveryRecordKeepsItsUidFromExportToExport)
{
    ui::ScopedScriptedDialogs dialogs;
    const QString path
        = testsupport::freshFolder(QStringLiteral("icsuids")) + QStringLiteral("/k.cvk");
    QFile::copy(QStringLiteral(CORVESSA_PROGRAM_DIR "/kalender-beispiel.cvk"), path);
    // QFile::copy() takes over the permissions of its source, and this test later saves to the
    // copy.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // The test means something only if the file brings no uids of its own.
    ASSERT_FALSE(testsupport::readBytes(path).contains("<uid>"));
    // The event uids of an export, in the order of the events, read back by libical.
    const auto exportedUids = [] {
        // Exports at the present time, so a uid that depended on the moment of export would differ
        // between calls. If parsing fails the list is empty, which the size check on the first
        // export catches.
        const QByteArray bytes = exchange::buildIcal(
            records::CalendarRecords, QTimeZone("Europe/Berlin"), platform::Clock::now().toUTC());
        Parsed parsed;
        parsed.calendar = icalparser_parse_string(bytes.constData());
        QStringList uids;
        for (icalcomponent *e = parsed.calendar
                 ? icalcomponent_get_first_component(parsed.calendar, ICAL_VEVENT_COMPONENT)
                 : nullptr;
             e; e = icalcomponent_get_next_component(parsed.calendar, ICAL_VEVENT_COMPONENT))
            uids << QString::fromUtf8(icalcomponent_get_uid(e));
        return uids;
    };

    records::ReadCalendarFile(path);
    const QStringList first = exportedUids();
    ASSERT_GT(first.size(), 5);
    // A set drops repeats, so equal sizes mean that no two events share a uid.
    EXPECT_EQ(QSet<QString>(first.cbegin(), first.cend()).size(), first.size());
    // The program started again on the unchanged file.
    records::ReadCalendarFile(path);
    EXPECT_EQ(exportedUids(), first);

    // An edit of the first record, saved as the editor saves it, and the file read again.
    const int edited = 1;
    // Both text and date change, so a uid worked out afresh from either of them would not survive
    // the edit.
    records::CalendarRecords[edited].Summary = QStringLiteral("Geburtstag: Anna Winter");
    records::CalendarRecords[edited].StartDate += 1;
    ASSERT_TRUE(records::Write_XMLData(
        path, records::CalendarRecords, records::upperBound(records::CalendarRecords)));
    records::ReadCalendarFile(path);
    EXPECT_EQ(
        records::CalendarRecords.at(edited).Summary, QStringLiteral("Geburtstag: Anna Winter"));
    EXPECT_EQ(exportedUids(), first);
    records::ReadCalendarFile(path);
    EXPECT_EQ(exportedUids(), first);
    // Neither reading nor saving may have shown a message.
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    records::CalendarRecords = { CalendarRecord {} };
}

TEST(IcalExport, LinesOfTheFileFollowTheStandard)
{
    QList<CalendarRecord> list { CalendarRecord {} };
    CalendarRecord r = weekly(record("w", "weekly", "2024-01-01", "5"), { 1, 4 }, 2);
    r.Summary = QString(70, QLatin1Char('x')) + QStringLiteral("üüü; a,b\\c");
    // Holds three forms of line break, a tag, CR LF and a lone LF; each must be read back as one
    // line break.
    r.Text = QStringLiteral("Zeile 1<br/>Zeile 2\r\nZeile 3\nEnde");
    // 200 letters of two octets each make about 400 octets, so the line is folded several times
    // within non-ASCII text.
    r.Category = QString(200, QChar(0x00E4));
    r.Priority = 7;
    r.Color = QStringLiteral("#FF0000");
    list << r;
    CalendarRecord lowPriority = record("p0", "none", "2024-01-02");
    lowPriority.Uid = QStringLiteral("w"); // a repeated uid gets its own
    list << lowPriority;
    const QByteArray bytes = exchange::buildIcal(list, QTimeZone("Europe/Berlin"),
        QDateTime(QDate(2026, 3, 14), QTime(9, 30), QTimeZone::utc()));

    EXPECT_TRUE(bytes.startsWith("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:"));
    EXPECT_TRUE(bytes.endsWith("END:VCALENDAR\r\n"));
    for (const QByteArray &line : bytes.split('\n')) {
        EXPECT_LE(line.size(), 76) << line.toStdString(); // 75 octets and the CR
        // A continuation that began or ended inside a letter would decode to replacement
        // characters and no longer encode to the same bytes.
        EXPECT_TRUE(QString::fromUtf8(line).toUtf8() == line) << "a UTF-8 sequence was cut";
    }
    const QStringList all = lines(bytes);
    // The whole line is compared, so the order of the rule's parts is fixed here too, although
    // other readers would accept another order.
    EXPECT_TRUE(
        all.contains(QStringLiteral("RRULE:FREQ=WEEKLY;COUNT=5;INTERVAL=2;BYDAY=MO,TH;WKST=MO")));
    EXPECT_TRUE(all.contains(QStringLiteral("PRIORITY:4")));
    EXPECT_TRUE(all.contains(QStringLiteral("X-CORVESSA-COLOR:#FF0000")));
    EXPECT_TRUE(all.contains(QStringLiteral("DTSTART;VALUE=DATE:20240101")));
    EXPECT_TRUE(all.contains(QStringLiteral("DTSTAMP:20260314T093000Z")));
    EXPECT_TRUE(all.contains(QStringLiteral("UID:CORVESSA-w")));
    EXPECT_TRUE(all.contains(QStringLiteral("UID:CORVESSA-w-2")));
    // Only the first record sets a priority, and its 7 goes out as 4; the second must write no
    // such line.
    EXPECT_EQ(all.filter(QStringLiteral("PRIORITY")).size(), 1);

    // A record without a uid gets the same one in every export.
    list[2].Uid.clear();
    // The two exports are a day apart, so the uid made for the second record must not depend on
    // the time.
    const QStringList again = lines(exchange::buildIcal(list, QTimeZone("Europe/Berlin"),
        QDateTime(QDate(2026, 3, 15), QTime(9, 30), QTimeZone::utc())));
    const QStringList once = lines(exchange::buildIcal(list, QTimeZone("Europe/Berlin"),
        QDateTime(QDate(2026, 3, 14), QTime(9, 30), QTimeZone::utc())));
    EXPECT_EQ(again.filter(QStringLiteral("UID:")), once.filter(QStringLiteral("UID:")));
    // Two empty lists would also be equal, so the number of uids is checked as well.
    EXPECT_EQ(once.filter(QStringLiteral("UID:")).size(), 2);

    Parsed parsed;
    // Parses the first export, made before the uid was cleared. Reading the texts back whole shows
    // that escaping and folding can be undone.
    parsed.calendar = icalparser_parse_string(bytes.constData());
    ASSERT_NE(parsed.calendar, nullptr);
    EXPECT_EQ(errorsOf(parsed.calendar), "");
    icalcomponent *event
        = icalcomponent_get_first_component(parsed.calendar, ICAL_VEVENT_COMPONENT);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(QString::fromUtf8(icalcomponent_get_summary(event)), r.Summary);
    EXPECT_EQ(QString::fromUtf8(icalcomponent_get_description(event)),
        QStringLiteral("Zeile 1\nZeile 2\nZeile 3\nEnde"));
    icalproperty *categories = icalcomponent_get_first_property(event, ICAL_CATEGORIES_PROPERTY);
    ASSERT_NE(categories, nullptr);
    EXPECT_EQ(QString::fromUtf8(icalproperty_get_categories(categories)), r.Category);
}

TEST(IcalExport, TimedRecordsCarryTheirZone)
{
    QList<CalendarRecord> list { CalendarRecord {} };
    list << timed(record("t", "weekly", "2024-03-18", "date", "2024-04-30"), 10, 15, 11);
    list.last().Weekdays[1] = -1;
    const QByteArray bytes = exchange::buildIcal(list, QTimeZone("Europe/Berlin"),
        QDateTime(QDate(2024, 3, 14), QTime(9, 30), QTimeZone::utc()));
    const QStringList all = lines(bytes);
    EXPECT_TRUE(all.contains(QStringLiteral("TZID:Europe/Berlin")));
    // These two rules belong to the time zone's own description, the changes to summer and winter
    // time on the last Sundays of March and October, not to the event.
    EXPECT_TRUE(all.contains(QStringLiteral("RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU")));
    EXPECT_TRUE(all.contains(QStringLiteral("RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU")));
    EXPECT_TRUE(all.contains(QStringLiteral("DTSTART;TZID=Europe/Berlin:20240318T101500")));
    EXPECT_TRUE(all.contains(QStringLiteral("DTEND;TZID=Europe/Berlin:20240318T110000")));
    // The last day ends at 23:59:59 Berlin summer time, 21:59:59 universal time.
    EXPECT_TRUE(all.contains(
        QStringLiteral("RRULE:FREQ=WEEKLY;UNTIL=20240430T215959Z;INTERVAL=1;BYDAY=MO;WKST=MO")));

    // Libical places the instances after the change of clocks at the same local time.
    Parsed parsed;
    parsed.calendar = icalparser_parse_string(bytes.constData());
    ASSERT_NE(parsed.calendar, nullptr);
    EXPECT_EQ(errorsOf(parsed.calendar), "");
}

// A record goes out with its times where the program shows or rings it at a time of day,
// and as whole days where it does neither: the time the record editor fills into every new
// record is no time of the event while its texts leave it out and no alarm rings at it.
TEST(IcalExport, RecordsWithoutATimeOfDayGoOutAsWholeDays)
{
    // The editor's new record: the present quarter hour, an hour to its end, neither shown.
    const auto editorTime = [](CalendarRecord r, int hour, int minute) {
        // Unlike timed(), this leaves AddTime and AddEndTime alone: the record has times that its
        // texts do not show.
        r.StartTime = (hour * 60 + minute) / 1440.0;
        r.EndTime = r.StartTime + 1 / 24.0;
        return r;
    };
    CalendarRecord always = editorTime(
        record("always-from-the-editor", "always", "2024-05-03", "date", "2024-05-20"), 0, 45);
    always.Exceptions = QStringLiteral("2024-05-05|2024-05-10|");
    CalendarRecord lead = editorTime(
        weekly(record("lead-15", "weekly", "2024-05-01", "date", "2024-06-30"), { 3 }), 10, 0);
    lead.AlarmBefore = 15;
    CalendarRecord dayWithLead = record("midnight-lead-30", "yearly_exact", "1970-06-01");
    dayWithLead.AlarmBefore = 30; // rings at 23:30 the evening before
    struct Case
    {
        CalendarRecord record;
        // The form expected in the file: true for plain dates, false for times in the Berlin zone.
        bool wholeDays;
    };
    const Case cases[] = {
        { always, true },
        { timed(record("always-with-its-time", "always", "2024-05-03", "4"), 9, 0, 10), false },
        // Rings at 00:45 on every 18 December, and the day view places it there.
        { editorTime(record("birthday-from-the-editor", "yearly_exact", "1951-12-18"), 0, 45),
            false },
        { lead, false },
        // The editor's default: no time in the texts, the alarm at the start.
        { editorTime(record("alarm-at-the-start", "none", "2024-05-03"), 14, 0), false },
        { dayWithLead, true },
        { timed(record("time-shown", "daily", "2024-05-03", "date", "2024-05-31"), 8, 15, 9),
            false },
    };
    QList<CalendarRecord> list { CalendarRecord {} };
    for (const Case &c : cases)
        list << c.record;
    // Every rule still gives the engine's days.
    expectLibicalAgreesWithTheEngine(list);

    Exported exported;
    ASSERT_NO_FATAL_FAILURE(exportAndRead(list, &exported));
    std::map<std::string, icalcomponent *> &events = exported.events;
    for (const Case &c : cases) {
        const CalendarRecord &r = c.record;
        const std::string uid = "CORVESSA-" + r.Uid.toStdString();
        ASSERT_EQ(events.count(uid), 1u) << uid;
        icalcomponent *event = events[uid];
        const icaltimetype start = icalcomponent_get_dtstart(event);
        EXPECT_EQ(bool(start.is_date), c.wholeDays) << uid;
        EXPECT_EQ(qdateOf(start), dateOf(r.StartDate)) << uid;
        const icaltimetype end = icalcomponent_get_dtend(event);
        if (c.wholeDays) {
            EXPECT_TRUE(end.is_date) << uid;
            // For plain dates the end is the first day no longer covered, so an event on 3 May
            // ends on 4 May. The record that runs until 20 May also ends on 4 May here, since its
            // end date closes the rule and not the single instance.
            EXPECT_EQ(qdateOf(end), dateOf(r.StartDate).addDays(1)) << uid;
        } else {
            // Times are fractions of a day and may miss the whole minute by a rounding error;
            // cutting off instead of rounding could turn 600 into 599.
            const int minutes = int(std::lround(r.StartTime * 1440));
            EXPECT_EQ(start.hour * 60 + start.minute, minutes) << uid;
            EXPECT_STREQ(icaltime_get_tzid(start), "Europe/Berlin") << uid;
        }
        // The rule's end and exceptions name days exactly when the start does.
        for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
            const icalrecurrencetype rule = icalproperty_get_rrule(p);
            // Rules with a count or without an end have no final date to check.
            if (!icaltime_is_null_time(rule.until)) {
                EXPECT_EQ(bool(rule.until.is_date), c.wholeDays) << uid;
            }
        }
        for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY))
            EXPECT_EQ(bool(icalproperty_get_exdate(p).is_date), c.wholeDays) << uid;
        // The alarms are not exported, not even for the records that have a lead time.
        EXPECT_EQ(icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT), nullptr);
        // No time in the texts that the program does not show.
        EXPECT_EQ(QString::fromUtf8(icalcomponent_get_summary(event)), r.Summary) << uid;
    }
    const QStringList all = lines(exported.bytes);
    EXPECT_TRUE(all.contains(QStringLiteral("DTSTART;VALUE=DATE:20240503")));
    EXPECT_TRUE(all.contains(QStringLiteral("RRULE:FREQ=DAILY;UNTIL=20240520;INTERVAL=1")));
    // Each exception has a line of its own.
    EXPECT_TRUE(all.contains(QStringLiteral("EXDATE;VALUE=DATE:20240505")));
    EXPECT_TRUE(all.contains(QStringLiteral("DTSTART;TZID=Europe/Berlin:19511218T004500")));
}

TEST(IcalExport, WritingReportsFailureAndKeepsTheOldFile)
{
    ui::ScopedScriptedDialogs dialogs;
    const QString path = testsupport::freshFolder(QStringLiteral("ics")) + QStringLiteral("/k.ics");
    testsupport::writeBytes(path, "old");
    records::CalendarRecords = everyRule();

    // A cancelled export must report failure and leave the file as it was.
    dialogs.answers.push_back(ui::Answer::Cancel);
    EXPECT_FALSE(exchange::Ical_export(path));
    EXPECT_EQ(testsupport::readBytes(path), QByteArray("old"));

    // A value that a successful export replaces, so the 0 checked at the end can only have come
    // from that export.
    records::AlarmsCurrent = -1;
    // The switch stays on until it is turned off, so the check in between is an EXPECT, which
    // cannot leave the test before that happens.
    platform::setFailingWritesForTest(true);
    dialogs.clear();
    EXPECT_FALSE(exchange::Ical_export(path));
    platform::setFailingWritesForTest(false);
    EXPECT_EQ(testsupport::readBytes(path), QByteArray("old"));
    // Without a scripted Cancel the export goes ahead, so the failure message comes second. The
    // size must be right before index 1 is read.
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(dialogs.messages[1].text.startsWith(
        QStringLiteral("Datei konnte nicht gespeichert werden")));

    dialogs.clear();
    EXPECT_TRUE(exchange::Ical_export(path));
    EXPECT_EQ(records::AlarmsCurrent, 0);
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Export erfolgreich nach ") + path);
    EXPECT_TRUE(testsupport::readBytes(path).startsWith("BEGIN:VCALENDAR\r\n"));
    records::CalendarRecords = { CalendarRecord {} };
}
