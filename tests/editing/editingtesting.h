#pragma once

// Helpers of the editing tests: a calendar file of their own, records built from a few
// fields, and the set of occurrences all records give over a span of days.

#include "compute/occurrences.h"
#include "editing/recordsave.h"
#include "mainwindow/neweventrecord.h"
#include "platform/messages.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/calendarrecord.h"
#include "testsupport.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace editingtesting {

using platform::OleDate;
using records::CalendarRecord;
using records::CalendarRecords;

inline OleDate day(const char *iso)
{
    OleDate date = 0;
    EXPECT_TRUE(platform::parseIsoDate(QString::fromLatin1(iso), &date)) << iso;
    return date;
}

inline QString iso(OleDate date)
{
    return platform::isoDate(platform::DatePartOnly(date));
}

// A record of the main file with its text and summary, every interval 1.
inline CalendarRecord record(const QString &kind, const char *start, const QString &endKind,
    const QString &text = QStringLiteral("Serie"))
{
    CalendarRecord r;
    r.RecurrenceKind = kind;
    r.StartDate = day(start);
    r.EndDate = r.StartDate;
    r.StartTime = platform::TimeSerial(10, 0, 0);
    r.EndTime = platform::TimeSerial(11, 0, 0);
    r.EndKind = endKind;
    r.Text = text;
    r.Summary = text;
    r.Category = QStringLiteral("Nicht abgelegt");
    r.DailyInterval = r.WeeklyInterval = r.MonthlyExactInterval = r.MonthlyVariableInterval
        = r.YearlyExactInterval = r.YearlyVariableInterval = 1;
    r.AlarmTime = -1;
    return r;
}

// "yyyy-mm-dd text" for every day from..to on which a record 1.. occurs, sorted, so that a
// day that is lost, added or doubled shows.
inline QStringList occurrences(OleDate from, OleDate to)
{
    QStringList days;
    QList<CalendarRecord> scratch(2);
    for (int i = 1; i <= records::upperBound(CalendarRecords); ++i) {
        scratch[1] = CalendarRecords.at(i);
        scratch[1].AlarmTime = -1;
        for (OleDate d = from; d <= to; d += 1) {
            compute::ComputeNextOccurrences(scratch, 1, 1, d);
            if (platform::DatePartOnly(scratch.at(1).NextOccurrence) == d)
                days << iso(d) + QLatin1Char(' ') + scratch.at(1).Text;
        }
    }
    days.sort();
    return days;
}

// A global that a test changes, put back as the test found it when the object goes.
template <typename T> class Kept
{
public:
    explicit Kept(T &value)
        : m_value(value)
        , m_found(value)
    {
    }
    ~Kept() { m_value = m_found; }
    Kept(const Kept &) = delete;
    Kept &operator=(const Kept &) = delete;

private:
    T &m_value;
    const T m_found;
};

// A fresh, empty calendar file as the open calendar, and the editor's protocol at rest.
class CalendarFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = testsupport::freshFolder(QStringLiteral("editing"));
        records::CurrentCalendarFile = folder + QStringLiteral("/kalender.cvk");
        records::calendarFileChosen();
        ASSERT_TRUE(records::NewCalendarFile(records::CurrentCalendarFile));
        CalendarRecords = QList<CalendarRecord>(1);
        records::CalendarRecordCount = 0;
        mainwindow::EventIsNew = false;
        mainwindow::DiscardNewEvent = false;
        editing::SaveFailed = false;
    }

    // Stores the records as the calendar and writes it.
    void store(const QList<CalendarRecord> &stored)
    {
        CalendarRecords = QList<CalendarRecord>(1);
        qint32 id = 0;
        for (CalendarRecord r : stored) {
            r.Id = ++id;
            r.Uid = records::NewEventUid();
            CalendarRecords.append(r);
        }
        ASSERT_TRUE(records::Write_XMLData(
            records::CurrentCalendarFile, CalendarRecords, records::upperBound(CalendarRecords)));
    }

    // What the editor's opening does: the working copy of the record, for the day.
    void open(qint32 index, OleDate day, bool isNew = false)
    {
        mainwindow::CurrentEventIndex = index;
        mainwindow::CurrentEventDay = day;
        mainwindow::EventIsNew = isNew;
        mainwindow::DiscardNewEvent = false;
        CalendarRecords[0] = CalendarRecords.at(index);
    }

    // The calendar as the file holds it.
    QStringList occurrencesInFile(OleDate from, OleDate to)
    {
        const QList<CalendarRecord> memory = CalendarRecords;
        records::ReadCalendarFile(records::CurrentCalendarFile);
        const QStringList days = occurrences(from, to);
        CalendarRecords = memory;
        return days;
    }

    QString folder;
    ui::ScopedScriptedDialogs dialogs;
};

} // namespace editingtesting
