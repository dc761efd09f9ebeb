#pragma once

// The per-day entry lists of a period: for every day, the HTML of the calendar entries that
// fall on it, for the week view, the month list, the list view, the month calendar and the
// report of records missed since the last start.

#include "records/calendarrecord.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <vector>

namespace compute {

// Fills dayHtml[1..n] (n = the days from the day of from to the day of to) with the entries
// of each day: a record is listed on a day exactly when, computed with that day as the
// reference day, its next occurrence falls on it; records of kind "always" and "todo" and
// records whose category is shown in the standard view only are not listed. Each entry is
// the record's icon, its mail icon and its short or long display text (built for that day)
// in its colour, every opening tag carrying the id "edit_<id>_<source>_<yyyy-mm-dd>";
// entries are ordered by the minute of the occurrence, then category, start and short text,
// and separated by "<br>". A day without entries holds "<br>". Elements outside 1..n are not
// touched; the list is grown when it is too short for the period.
//
// Afterwards every record is computed, with its display texts, for the present moment, and
// the array is sorted by the keys of that computation (SortKey holds them). Positions in the
// array change: callers keep no positions across the call.
void BuildPeriodEntries(QList<records::CalendarRecord> &records, platform::OleDate from,
    platform::OleDate to, QStringList &dayHtml);

// "<span><img src='icon'>&nbsp;</span>" for CalendarRecords[index], "" without an icon.
QString IconHtml(qint32 index);
// The mail picture of a birthday entry whose person has an e-mail address, with the id
// "mail_<id>_<source>_<address>" that starts a new e-mail when clicked; "" otherwise.
QString MailIconHtml(qint32 index);

// Puts records[order[k - 1]] at position k for k = 1..order.size() (order is a permutation
// of 1..order.size()), moving each record once.
void placeRecords(QList<records::CalendarRecord> &records, const std::vector<qint32> &order);

// Sorts records[1..] ascending by the text keys (keys[i] belongs to records[i]; the same
// order as the record sort by these keys, records with equal keys keeping their order) and
// leaves each record's key in its SortKey.
void sortRecordsByKeys(QList<records::CalendarRecord> &records, const QStringList &keys);

// The parts of a date as platform::Year, Month, Day, Hour and Minute give them, in one
// conversion: the sort keys need them for every record.
struct DateParts
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
};
DateParts datePartsOf(platform::OleDate value);

// Appends text as the sort keys hold it: SortKeyFold of the text in lower case, lowered
// character by character (a lone surrogate stays as it is), without the copies that the two
// steps make. False when the text held a lone surrogate.
bool appendSortFolded(QString &out, QStringView text);

// The main window registers its immediate repaint, which runs before the lists are built
// (they take a while on a large calendar).
void setMainFormRepaint(std::function<void()> repaint);

} // namespace compute
