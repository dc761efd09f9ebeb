#pragma once

// The quick entries of an appointment, a birthday and a to-do: the rules that keep an
// appointment's start, end and duration in step, and the records the three dialogs append to
// the calendar. Each stored entry is written to the calendar file at once; when the write
// fails the record is taken out again, so memory and file never part.

#include "platform/oledate.h"

#include <QString>
#include <QStringList>

namespace editing {

using platform::OleDate;

// Start, end and duration of an appointment as three boxes show them. Each rule runs for
// the box the user changed and rewrites only the other boxes, so no rule starts another.
class EventTimeRules
{
public:
    // The opening: the start of the preset (1: none, 00:00), the end a default duration
    // later, or 23:59 when that reaches midnight (the duration box then shows the minutes up
    // to 23:59).
    void open(OleDate presetTime, int defaultDuration);

    // A start typed or chosen: the end follows at the duration's distance (23:59 at most,
    // silently), but only for a whole time in the box's form ("09:30"): while a part is half
    // typed ("2:00", "10:7") or the time is none ("25:00"), the end stays as it is.
    void startChanged(const QString &text);
    // Leaving the start box: a time typed in another form ("8:30") is put in the box's form,
    // and the end follows it.
    void startLeft();
    // A duration typed or chosen: the end follows a duration the box takes that ends the
    // appointment within its day; else it waits until the box is left.
    void durationChanged(const QString &text);
    // The duration box left, or the entry about to be stored: a duration beyond 23:59 puts the
    // end at 23:59, is cut to fit and message() says so. It was cut and said at the key that
    // passed midnight, with the keys after it typed on into the cut duration.
    void durationLeft();
    // An end typed or chosen: the duration follows while the end is not before the start, but
    // only for a whole time in the box's form, as the end follows the start.
    void endChanged(const QString &text);
    // Leaving the end box: a time typed in another form is put in the box's form and the
    // duration follows it; one that is no time stays as typed. An end before the start moves
    // the start to the end (duration 0) and message() says so.
    void endLeft();

    OleDate start() const { return m_start; }
    OleDate end() const { return m_end; }
    QString startText() const { return m_startText; }
    QString endText() const { return m_endText; }
    QString durationText() const { return m_durationText; }
    // The message the last rule asks to show; "" for none.
    QString message() const { return m_message; }

private:
    void endFromDuration(double minutes);

    OleDate m_start = 0;
    OleDate m_end = 0;
    QString m_startText;
    QString m_endText;
    QString m_durationText;
    QString m_message;
};

// "hh:nn" of a time of day.
QString timeText(OleDate time);
// The latest end of a day's appointment: 23:59.
OleDate latestEnd();

// The list of recent appointment texts: the entries of the setting, each ended by "|"; a
// last entry without its "|" does not count.
QStringList recentEventTexts();

// What the appointment quick entry stores.
struct EventEntry
{
    QString text; // as typed
    OleDate date = 0;
    QString startText;
    QString endText;
    QString alarmText;
    bool addStartTime = false;
    bool addEndTime = false;
    QString category;
    QString icon;
    qint32 color = 0; // red in the low byte
    int format = -1; // the standard view's text format chosen, -1 for none
    QString daysBeforeText;
};

enum class EntryResult { Stored, Refused, WriteFailed };

// "OK" and "Nächster" of the appointment quick entry: refuses an empty text ("Kein Text
// eingeben") and unreadable times ("Falsche Startzeit", "Falsche Endzeit"); otherwise
// remembers the dialog's choices in the settings, appends the record, adds its category,
// writes the calendar file, computes the record and puts its text first among the recent
// texts. The record's text is the chosen format with the text in it, unless the format
// shows a time that the boxes put in front of the text as well: then the text alone.
EntryResult AddEventRecord(const EventEntry &entry);

struct BirthdayEntry
{
    QString firstName;
    QString lastName;
    OleDate date = 0;
    bool withAge = false;
    bool withYear = false;
    QString category;
    QString icon;
    qint32 color = 0;
    int format = -1; // the birthday text chosen, -1 for none
    QString daysBeforeText;
};
// "Speichern" and "Nächster" of the birthday quick entry: refuses a missing name ("Kein Name
// eingeben"), else appends the yearly birthday record and writes the calendar file.
EntryResult AddBirthdayRecord(const BirthdayEntry &entry);
// The summary of a birthday record of the quick entry: the name, then the age and the year
// of birth when they were asked for.
QString birthdaySummary(const QString &name, bool withAge, bool withYear);

struct TodoEntry
{
    QString text;
    OleDate date = 0;
    QString category;
    QString icon;
    qint32 color = 0;
    QString priorityText;
};
// "OK" and "Nächste" of the to-do quick entry: refuses an empty text ("Kein Text eingeben")
// and a priority that is no whole number from 0 to 999 (the record editor's message; a blank
// box is 0), else appends the to-do and writes the calendar file.
EntryResult AddTodoRecord(const TodoEntry &entry);

} // namespace editing
