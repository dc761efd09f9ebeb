#pragma once

// The calendar as an iCalendar file (RFC 5545) that other calendar programs import: one
// VEVENT per record (to-dos are left out), records without a time of day (the program shows
// and rings them at none) as dates, timed records in the user's time zone with its
// VTIMEZONE, and every rule of recurrence written so that the program's own engine and the
// reader give the same days. A rule that has no RRULE form is written as the list of its days
// (RDATE). Summaries and descriptions are plain text (icaltext.h).

#include "records/calendarrecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

namespace exchange {

// The file for records 1 to the upper bound. The zone gives the local times their TZID;
// stamp is the moment of the export (DTSTAMP).
QByteArray buildIcal(
    const QList<records::CalendarRecord> &records, const QTimeZone &zone, const QDateTime &stamp);

// The steps, for their tests.
// TEXT values: backslash, semicolon and comma escaped, every line break as "\n".
QString escapeIcalText(const QString &text);
// A content line (without its line end) folded after at most 75 octets per line, never
// inside a UTF-8 sequence; lines joined by CR LF and one blank.
QByteArray foldIcalLine(const QByteArray &line);
// The RRULE value of a record ("FREQ=..."), empty when the record does not repeat or its
// rule has no RRULE form (ok false in the latter case). countLess occurrences are taken off
// a count (they are written as days of their own).
QString icalRule(
    const records::CalendarRecord &record, const QTimeZone &zone, bool *ok, int countLess = 0);
// The days on which the engine lets the record occur, from `from` on, at most `limit` of
// them and none after `until`; exceptions left out unless keepExceptions.
QList<platform::OleDate> engineOccurrences(const records::CalendarRecord &record,
    platform::OleDate from, platform::OleDate until, int limit, bool keepExceptions = false);

// "Kalender als ICal": asks for the file (the opener gives the path or nothing), asks before
// replacing one, writes it safely and reports the outcome. False when nothing was written.
bool Ical_export(const QString &path);

} // namespace exchange
