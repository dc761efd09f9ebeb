// The quick entries' logic: start, end and duration of an appointment kept in step, and the
// appointment, birthday and to-do records as they reach the file and the day they fall on.

#include "compute/daylists.h"
#include "editing/quickentry.h"
#include "editingtesting.h"
#include "settings/categories.h"
#include "settings/languagetables.h"
#include "settings/settings.h"

using namespace editing;
using namespace editingtesting;
using platform::TimeSerial;

namespace {

// One rule applied after the opening; what the three boxes show afterwards.
struct TimeCase
{
    // Shown through SCOPED_TRACE when a check fails, so it should say which situation the row sets
    // up.
    const char *name;
    const char *preset; // start preset "hh:mm"
    // Minutes handed to open() as the starting length. The duration column can still differ right
    // after opening, since a preset of 23:30 with 60 leaves only 29 minutes before 23:59.
    int defaultDuration;
    char rule; // 's' start, 'L' start typed then left, 'd' duration, 'e' end typed, 'l' end
               // typed then left, 0 none
    const char *typed;
    // The three expected texts are compared as strings, not as times, so "8:30" and "08:30" count
    // as different. That is how the table tells a box left as typed from one rewritten in full
    // form.
    const char *start;
    const char *end;
    const char *duration;
    bool message;
};

// Cuts the text at fixed places, two characters for the hour and two from position 3 for the
// minute, so a preset has to be written with both digits: "23:30" gives 23 and 30. Only the
// presets go through here; typed texts reach the rules unparsed.
OleDate timeOf(const char *text)
{
    const QString t = QString::fromLatin1(text);
    return TimeSerial(t.left(2).toInt(), t.mid(3, 2).toInt(), 0);
}

} // namespace

// Typing and leaving a box are separate events. While typing, an unusable value leaves the other
// boxes alone; leaving a box is where texts are completed and a conflict is settled with a
// message.
TEST(EventTimeRules, KeepStartEndAndDurationInStep)
{
    // Worked in minutes of the day, 10:00 is 600 and 23:59 is 1439. A duration of 900 would end at
    // 1500, so leaving the box cuts it to 1439 - 600 = 839. An end of 11:5 completed to 11:05
    // gives 65, and 12:3 completed to 12:03 gives 123. Opening at 23:30 shortens the duration to
    // 29, while typing 23:30 as a start keeps the 60 and only stops the end at 23:59.
    const TimeCase cases[] = {
        { "opening", "10:00", 60, 0, "", "10:00", "11:00", "60", false },
        { "opening whose end would cross midnight", "23:30", 60, 0, "", "23:30", "23:59", "29",
            false },
        { "start moves the end", "10:00", 60, 's', "14:15", "14:15", "15:15", "60", false },
        { "start near midnight ends at 23:59 silently", "10:00", 60, 's', "23:30", "23:30", "23:59",
            "60", false },
        { "start that is no time", "10:00", 60, 's', "abc", "abc", "11:00", "60", false },
        { "start whose hour is half typed", "10:00", 60, 's', "2:00", "2:00", "11:00", "60",
            false },
        { "start whose minute is half typed", "10:00", 60, 's', "10:7", "10:7", "11:00", "60",
            false },
        { "start that is none", "10:00", 60, 's', "25:00", "25:00", "11:00", "60", false },
        { "start typed in another form, then left", "10:00", 60, 'L', "8:30", "08:30", "09:30",
            "60", false },
        { "start half typed, then left", "10:00", 60, 'L', "10:7", "10:07", "11:07", "60", false },
        { "start that is none, then left", "10:00", 60, 'L', "25:00", "25:00", "11:00", "60",
            false },
        { "duration moves the end", "10:00", 60, 'd', "90", "10:00", "11:30", "90", false },
        { "duration beyond midnight waits while typed", "10:00", 60, 'd', "900", "10:00", "11:00",
            "900", false },
        { "duration beyond midnight is cut when left", "10:00", 60, 'D', "900", "10:00", "23:59",
            "839", true },
        { "duration beyond the box's range waits for OK", "10:00", 60, 'D', "1441", "10:00",
            "11:00", "1441", false },
        { "duration 0", "10:00", 60, 'd', "0", "10:00", "10:00", "0", false },
        // No duration the box takes: the end waits, and "OK" says the slip.
        { "duration that is no number", "10:00", 60, 'd', "x", "10:00", "11:00", "x", false },
        { "end gives the duration", "10:00", 60, 'e', "11:30", "10:00", "11:30", "90", false },
        { "end before the start waits while typed", "10:00", 60, 'e', "08:00", "10:00", "08:00",
            "60", false },
        { "end before the start moves the start when left", "10:00", 60, 'l', "08:00", "08:00",
            "08:00", "0", true },
        { "end equal to the start", "10:00", 60, 'l', "10:00", "10:00", "10:00", "0", false },
        { "end whose minute is half typed", "10:00", 60, 'e', "12:3", "10:00", "12:3", "60",
            false },
        { "end that is none", "10:00", 60, 'e', "10:75", "10:00", "10:75", "60", false },
        { "end typed in another form, then left", "10:00", 60, 'l', "11:5", "10:00", "11:05", "65",
            false },
        { "end half typed, then left", "10:00", 60, 'l', "12:3", "10:00", "12:03", "123", false },
        // Left as typed, so that "OK" says "Falsche Endzeit" instead of storing another end.
        { "end that is none, then left", "10:00", 60, 'l', "10:75", "10:00", "10:75", "60", false },
        { "end that is no time", "10:00", 60, 'l', "zz", "10:00", "zz", "60", false },
    };
    for (const TimeCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object for each row, so that neither a message nor a half-typed text carries
        // over from the row before.
        EventTimeRules rules;
        rules.open(timeOf(c.preset), c.defaultDuration);
        const QString typed = QString::fromLatin1(c.typed);
        // Rule 0 matches no case here, so the opening rows check what open() alone has set.
        switch (c.rule) {
        case 's':
            rules.startChanged(typed);
            break;
        case 'L':
            rules.startChanged(typed);
            rules.startLeft();
            break;
        case 'd':
            rules.durationChanged(typed);
            break;
        // 'D' stands for a duration typed and then left. The same 900 under 'd' keeps the end at
        // 11:00 and gives no message, which shows that the cut belongs to durationLeft().
        case 'D':
            rules.durationChanged(typed);
            rules.durationLeft();
            break;
        case 'e':
            rules.endChanged(typed);
            break;
        case 'l':
            rules.endChanged(typed);
            rules.endLeft();
            break;
        }
        EXPECT_EQ(rules.startText(), QString::fromLatin1(c.start));
        EXPECT_EQ(rules.endText(), QString::fromLatin1(c.end));
        EXPECT_EQ(rules.durationText(), QString::fromLatin1(c.duration));
        // Only whether there is a message is compared here; the exact wording is checked after the
        // loop. The message text is printed on failure, as the bare true or false would not tell
        // which one appeared.
        EXPECT_EQ(!rules.message().isEmpty(), c.message) << rules.message().toStdString();
    }

    // One object goes through several steps from here on, so the order matters: the second message
    // must replace the first, and the last open() must clear what the earlier steps left in the
    // boxes.
    EventTimeRules rules;
    rules.open(timeOf("10:00"), 60);
    rules.durationChanged(QStringLiteral("900"));
    rules.durationLeft();
    EXPECT_EQ(
        rules.message(), QStringLiteral("Maximale Endzeit: 23:59 Uhr\r\nDauer wird angepasst."));
    // The start is still 10:00 at this point, since cutting the duration moved only the end. 09:00
    // therefore lies before it and brings the other message.
    rules.endChanged(QStringLiteral("09:00"));
    rules.endLeft();
    EXPECT_EQ(
        rules.message(), QStringLiteral("Startzeit liegt nach Ende.\r\nStartzeit wird angepasst."));

    // No preset (1) starts at midnight.
    rules.open(1, 30);
    // The value 1 is a whole day without a fraction, so its time of day is 00:00, and 30 minutes
    // later gives the end.
    EXPECT_EQ(rules.startText(), QStringLiteral("00:00"));
    EXPECT_EQ(rules.endText(), QStringLiteral("00:30"));
}

TEST(RecentEventTexts, OnlyPiecesEndedByABarCount)
{
    // Without any bar there is no finished piece, so the whole value is ignored rather than taken
    // as one text. In the second value "rest" is dropped for the same reason, while B and A keep
    // their order.
    settings::SettingEventRecentTexts = QStringLiteral("list");
    EXPECT_TRUE(recentEventTexts().isEmpty());
    settings::SettingEventRecentTexts = QStringLiteral("B|A|rest");
    EXPECT_EQ(recentEventTexts(), (QStringList { QStringLiteral("B"), QStringLiteral("A") }));
    // The setting is global and outlives the test, so it is emptied again; this test has no
    // fixture to put it back.
    settings::SettingEventRecentTexts.clear();
}

// Gives each test a calendar with known categories and text patterns, and two ways to look at the
// result: what the file holds and what a calendar page would show.
class QuickEntry : public CalendarFixture
{
protected:
    // What storing an entry remembers for the next one, put back for the tests after it: an
    // alarm of -10 left behind was refused by the next appointment entry opened.
    Kept<qint16> m_alarm { settings::SettingEventInputAlarm };
    // These members are built before SetUp() runs, so they hold the values from before the test,
    // including the recent texts that SetUp() clears.
    Kept<qint16> m_withStart { settings::SettingEventInputShowStartTime };
    Kept<qint16> m_withEnd { settings::SettingEventInputShowEndTime };
    Kept<qint16> m_view { settings::SettingEventInputStandardView };
    Kept<QString> m_recentTexts { settings::SettingEventRecentTexts };

    void SetUp() override
    {
        // The base goes first, so that the settings below are laid over the calendar it prepares
        // and are not overwritten by it.
        CalendarFixture::SetUp();
        // "Arzt" is left out on purpose of this list: the appointment test stores an entry under
        // that name and expects it to be appended.
        settings::EventCategories = { { QStringLiteral("Nicht abgelegt"), 0, 1, 0, QString(), 0 },
            { QStringLiteral("Termin"), 0x0000FF, 1, 0, QStringLiteral("termin.png"), 0 } };
        // The entry's text takes the place of %1, and an entry's format is the index into these
        // patterns. Format 0 with "Zahnarzt" gives "Termin: Zahnarzt". The count has to agree with
        // the number of patterns filled in.
        settings::EventTexts[0] = QStringLiteral("Termin: %1");
        settings::EventTextExamples[0] = QStringLiteral("Termin: Zahnarzt");
        settings::EventTextCount = 1;
        settings::BirthdayTexts[0] = QStringLiteral("%1 hat Geburtstag");
        settings::BirthdayTextCount = 1;
        settings::SettingEventRecentTexts.clear();
    }

    // The records of the calendar file as read back.
    QList<CalendarRecord> fileRecords()
    {
        // Reading a calendar fills the global CalendarRecords, so the list in memory is set aside,
        // the read result copied out and the old list put back. Without that, later checks on
        // CalendarRecords would look at the file's records instead of those the entry left in
        // memory.
        const QList<CalendarRecord> memory = CalendarRecords;
        records::ReadCalendarFile(records::CurrentCalendarFile);
        QList<CalendarRecord> read = CalendarRecords;
        CalendarRecords = memory;
        return read;
    }

    // The entries a calendar page lists for the day.
    QString entriesOn(OleDate date)
    {
        QStringList dayHtml;
        // The builder works on a copy, so the shared list stays as it is. The same date as first
        // and last day makes a period of one day, and joining the pieces lets a test search the
        // page with contains().
        QList<CalendarRecord> copy = CalendarRecords;
        compute::BuildPeriodEntries(copy, date, date, dayHtml);
        return dayHtml.join(QString());
    }
};

// Stores two appointments that differ only in their text, then checks the record in the file, the
// settings remembered for the next entry and the day on which the appointment is listed.
TEST_F(QuickEntry, AppointmentsReachTheFileAndTheirDay)
{
    EventEntry entry;
    entry.text = QStringLiteral("  Zahnarzt ");
    entry.date = day("2026-03-20") + 0.6; // a time of day does not stay in the date
    entry.startText = QStringLiteral("10:00");
    entry.endText = QStringLiteral("11:30");
    // The sign is dropped in the record, where AlarmBefore is 10, but kept in the remembered
    // setting, which is -10.
    entry.alarmText = QStringLiteral("-10");
    entry.addStartTime = true;
    entry.category = QStringLiteral("Arzt");
    entry.color = 0x00FF00;
    entry.format = 0;
    // Halves go to the even neighbour, so 2.5 becomes 2.
    entry.daysBeforeText = QStringLiteral("2.5");
    ASSERT_EQ(AddEventRecord(entry), EntryResult::Stored);
    // Everything but the text is kept from the first entry, so the second record can be compared
    // with the first for its number, its Uid and its place among the recent texts.
    entry.text = QStringLiteral("Friseur");
    ASSERT_EQ(AddEventRecord(entry), EntryResult::Stored);

    const QList<CalendarRecord> read = fileRecords();
    // Records count from 1 and upperBound() gives the highest index, so 2 means two stored
    // records. It is an ASSERT because the at() calls below need both to exist.
    ASSERT_EQ(records::upperBound(read), 2);
    const CalendarRecord &r = read.at(1);
    // The pattern goes into Text only; Summary keeps the typed words, trimmed of their blanks.
    EXPECT_EQ(r.Text, QStringLiteral("Termin: Zahnarzt"));
    EXPECT_EQ(r.Summary, QStringLiteral("Zahnarzt"));
    EXPECT_EQ(r.RecurrenceKind, QStringLiteral("none"));
    EXPECT_EQ(r.EndKind, QStringLiteral("none"));
    // The group tells the kinds of entry apart: 2 for appointments here, 1 for birthdays and 5 for
    // to-dos in the tests below.
    EXPECT_EQ(r.Group, 2);
    EXPECT_EQ(r.Category, QStringLiteral("Arzt"));
    EXPECT_EQ(r.Color, QStringLiteral("#00FF00"));
    EXPECT_EQ(iso(r.StartDate), QStringLiteral("2026-03-20"));
    EXPECT_EQ(r.StartTime, TimeSerial(10, 0, 0));
    EXPECT_EQ(r.EndTime, TimeSerial(11, 30, 0));
    EXPECT_EQ(r.AlarmBefore, 10);
    EXPECT_EQ(r.DaysBefore, 2); // half to even
    // Only zero or not zero counts for this flag. The entry asked for the start time and not for
    // the end time, so the two flags must differ.
    EXPECT_NE(r.AddTime, 0);
    EXPECT_EQ(r.AddEndTime, 0);
    EXPECT_EQ(read.at(2).Id, r.Id + 1);
    EXPECT_NE(CalendarRecords.at(1).Uid, CalendarRecords.at(2).Uid);
    EXPECT_EQ(mainwindow::CurrentEventIndex, 2);

    // Remembered for the next opening; the category joined the list.
    EXPECT_EQ(settings::SettingEventInputAlarm, -10);
    EXPECT_EQ(settings::SettingEventInputShowStartTime, 1);
    // The newest text comes first, and the bare text is remembered, not the one with "Termin: " in
    // front.
    EXPECT_EQ(recentEventTexts(),
        (QStringList { QStringLiteral("Friseur"), QStringLiteral("Zahnarzt") }));
    EXPECT_EQ(settings::EventCategories.last().Name, QStringLiteral("Arzt"));

    EXPECT_TRUE(entriesOn(day("2026-03-20")).contains(QStringLiteral("Termin: Zahnarzt")));
    // The neighbouring day is checked too, since the time of day added to the entry's date must
    // not push the appointment onto the 21st.
    EXPECT_FALSE(entriesOn(day("2026-03-21")).contains(QStringLiteral("Zahnarzt")));
}

// Each attempt corrects the slip before it and brings the next one, so the refusals come from
// different checks: text, start, end, then the two other kinds of entry.
TEST_F(QuickEntry, RefusedInputStoresNothing)
{
    EventEntry entry;
    // Blanks alone count as empty. The times are valid here, so the refusal can only come from the
    // text.
    entry.text = QStringLiteral("   ");
    entry.startText = QStringLiteral("10:00");
    entry.endText = QStringLiteral("11:00");
    EXPECT_EQ(AddEventRecord(entry), EntryResult::Refused);
    entry.text = QStringLiteral("Zahnarzt");
    entry.startText = QStringLiteral("25:00");
    EXPECT_EQ(AddEventRecord(entry), EntryResult::Refused);
    entry.startText = QStringLiteral("10:00");
    entry.endText = QStringLiteral("später");
    EXPECT_EQ(AddEventRecord(entry), EntryResult::Refused);
    BirthdayEntry birthday;
    birthday.firstName = QStringLiteral(" ");
    birthday.lastName = QStringLiteral("  ");
    EXPECT_EQ(AddBirthdayRecord(birthday), EntryResult::Refused);
    TodoEntry todo;
    todo.text = QStringLiteral(" ");
    EXPECT_EQ(AddTodoRecord(todo), EntryResult::Refused);
    // One message for each of the five refusals, in the order of the calls; a second message for
    // the same slip would make the list too long.
    EXPECT_EQ(dialogs.texts(),
        (QStringList { QStringLiteral("Kein Text eingeben"),
            QStringLiteral("Falsche Startzeit\r\nDie Uhrzeit 25:00 gibt es nicht. Die Stunden "
                           "gehen nur von 00 bis 23."),
            QStringLiteral("Falsche Endzeit\r\n„später“ ist keine Uhrzeit. Bitte eine Uhrzeit "
                           "wie 07:30 eingeben."),
            QStringLiteral("Kein Name eingeben"), QStringLiteral("Kein Text eingeben") }));
    EXPECT_EQ(records::upperBound(CalendarRecords), 0);
    // Memory and file are both checked, as a record could be dropped from one and still have
    // reached the other.
    EXPECT_EQ(records::upperBound(fileRecords()), 0);
}

TEST_F(QuickEntry, AFailedWriteLeavesNoRecord)
{
    // The calendar is read-only on disk: the write fails and memory stays as it was.
    records::CurrentCalendarFile = folder + QStringLiteral("/missing/kalender.cvk");
    TodoEntry entry;
    // The text is filled in so that the entry passes the input check; a blank one would end as
    // Refused and never get as far as writing.
    entry.text = QStringLiteral("Steuer");
    EXPECT_EQ(AddTodoRecord(entry), EntryResult::WriteFailed);
    EXPECT_EQ(records::upperBound(CalendarRecords), 0);
}

// The first entry asks for age and year, the second leaves nearly everything at its defaults, down
// to a missing first name.
TEST_F(QuickEntry, BirthdaysAreYearlyWithTheirTags)
{
    BirthdayEntry entry;
    entry.firstName = QStringLiteral(" Anna ");
    entry.lastName = QStringLiteral("Muster");
    entry.date = day("1986-03-20");
    entry.withAge = true;
    entry.withYear = true;
    entry.category = QStringLiteral("Geburtstag");
    entry.format = 0;
    entry.daysBeforeText = QStringLiteral("3");
    ASSERT_EQ(AddBirthdayRecord(entry), EntryResult::Stored);
    // A new object also resets the age and year flags, which is why the second summary holds the
    // name alone.
    entry = BirthdayEntry();
    entry.lastName = QStringLiteral("Muster");
    entry.date = day("1990-01-02");
    ASSERT_EQ(AddBirthdayRecord(entry), EntryResult::Stored);

    const QList<CalendarRecord> read = fileRecords();
    ASSERT_EQ(records::upperBound(read), 2);
    const CalendarRecord &r = read.at(1);
    EXPECT_EQ(r.Text, QStringLiteral("Anna Muster hat Geburtstag"));
    // The tags are stored as text and no finished age is written: a number worked out once would
    // be wrong a year later, while the record repeats every year.
    EXPECT_EQ(r.Summary,
        QStringLiteral("Anna Muster (<after_start format=\"full_years\" />) "
                       "(<start_date format=\"yyyy\" />)"));
    EXPECT_EQ(r.RecurrenceKind, QStringLiteral("yearly_exact"));
    EXPECT_EQ(r.YearlyExactInterval, 1);
    EXPECT_EQ(r.EndKind, QStringLiteral("none"));
    EXPECT_EQ(r.Group, 1);
    EXPECT_EQ(r.AlarmBefore, 0);
    EXPECT_EQ(r.DaysBefore, 3);
    EXPECT_EQ(iso(r.StartDate), QStringLiteral("1986-03-20"));
    // The blank between the names stays when the first name is missing.
    EXPECT_EQ(CalendarRecords.at(2).Summary, QStringLiteral(" Muster"));

    // Shown on the birthday of this year (the clock stands in March 2026), with the age.
    const QString day2026 = entriesOn(day("2026-03-20"));
    EXPECT_TRUE(day2026.contains(QStringLiteral("Anna Muster hat Geburtstag")))
        << day2026.toStdString();
    // The day before must stay empty, so that the match above cannot come from an entry listed on
    // every day.
    EXPECT_FALSE(entriesOn(day("2026-03-19")).contains(QStringLiteral("Anna Muster")));
}

TEST_F(QuickEntry, TodosAreStoredAsTyped)
{
    TodoEntry entry;
    entry.text = QStringLiteral(" Steuer ");
    // The fraction is a time of day and must be gone from the stored date, as with appointments.
    entry.date = day("2026-03-14") + 0.4;
    entry.category = QStringLiteral("Sonstiges");
    entry.priorityText = QStringLiteral("12");
    ASSERT_EQ(AddTodoRecord(entry), EntryResult::Stored);
    const QList<CalendarRecord> read = fileRecords();
    ASSERT_EQ(records::upperBound(read), 1);
    const CalendarRecord &r = read.at(1);
    EXPECT_EQ(r.RecurrenceKind, QStringLiteral("todo"));
    EXPECT_EQ(r.Text, QStringLiteral("Steuer"));
    EXPECT_EQ(r.Summary, QStringLiteral("Steuer"));
    EXPECT_EQ(r.Priority, 12);
    EXPECT_EQ(r.Group, 5);
    EXPECT_EQ(r.DaysBefore, 0);
    EXPECT_EQ(r.AlarmBefore, 0);
    EXPECT_EQ(r.EndKind, QStringLiteral("none"));
    EXPECT_EQ(iso(r.StartDate), QStringLiteral("2026-03-14"));
    // The to-do text is no recent appointment text.
    EXPECT_TRUE(recentEventTexts().isEmpty());
}

// The priority is read as the record editor bounds it, from 0 to 999, and only from a whole
// number: "1000" was stored as 1000 (which the record editor then refused to save), eleven
// digits, "-1" and "abc" as 0 and "2,5" as 2, all without a word. A blank box is no priority.
TEST_F(QuickEntry, TodoPriorityIsAWholeNumberFromZeroTo999)
{
    const struct
    {
        const char *typed;
        // -1 can mark a refusal because no accepted priority lies below 0.
        int stored; // -1: refused
    } cases[] = {
        { "0", 0 },
        { "999", 999 },
        { " 7 ", 7 },
        { "", 0 },
        { "1000", -1 },
        { "99999999999", -1 },
        { "-1", -1 },
        { "abc", -1 },
        { "2,5", -1 },
        { "2.5", -1 },
        { "3x", -1 },
        // Read as every number box reads it: a sign is part of the number.
        { "+3", 3 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // The messages add up over the rows, so they are emptied first; otherwise a refusal would
        // also be compared with those of earlier rows.
        dialogs.clear();
        TodoEntry entry;
        entry.text = QStringLiteral("Steuer");
        entry.date = day("2026-03-14");
        entry.priorityText = QString::fromLatin1(c.typed);
        // Accepted rows stay in the calendar while the loop runs, so a refusal is measured against
        // the count just before it and not against 0.
        const int before = records::upperBound(CalendarRecords);
        if (c.stored < 0) {
            EXPECT_EQ(AddTodoRecord(entry), EntryResult::Refused);
            EXPECT_EQ(dialogs.texts(),
                QStringList { "Prioritität ausserhalb des gültigen Bereichs! (0-999)" });
            EXPECT_EQ(records::upperBound(CalendarRecords), before);
        } else {
            ASSERT_EQ(AddTodoRecord(entry), EntryResult::Stored);
            EXPECT_TRUE(dialogs.messages.isEmpty());
            // A new record is appended at the end, so last() is the one just stored.
            EXPECT_EQ(CalendarRecords.last().Priority, c.stored);
        }
    }
    // An empty text is said first, as before.
    dialogs.clear();
    // Both text and priority are wrong here, and only the message for the text may appear.
    TodoEntry empty;
    empty.priorityText = QStringLiteral("abc");
    EXPECT_EQ(AddTodoRecord(empty), EntryResult::Refused);
    EXPECT_EQ(dialogs.texts(), QStringList { "Kein Text eingeben" });
    // The five accepted rows are "0", "999", " 7 ", the empty text and "+3". Neither the refused
    // rows nor the empty entry may have reached the file.
    EXPECT_EQ(records::upperBound(fileRecords()), 5);
}
