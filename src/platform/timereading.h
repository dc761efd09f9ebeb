#pragma once

// The one reading of a time of day typed as a whole text. Every box that takes a time reads
// it here when its typing ends: the time fields (dateedit_ui.h), the boxes of times in the
// record editor and "Termin eingeben", the time of a note link. So a text is the same time,
// or the same message, in every box.
//
// A time is written as
//  - digits alone: one or two are the hour ("7", "07": 07:00), three or four the hour and
//    two digits of minutes ("730", "0730": 07:30), five or six the same with two digits of
//    seconds ("073015");
//  - or its parts of one or two digits each, joined by ":", "." or ",": "7:30", "7.30" and
//    "7,30" are 07:30 (a time is commonly written with a point, and the numeric pad's
//    decimal key gives the comma); "7:5" is 07:05, as in every time field; a separator at the
//    end adds nothing ("7:" is 07:00).
// Blanks before and after do not count. Any other character makes the text no time, and is
// said, never taken as a separator: a sign ("-5", "+1:00"), a blank between the parts
// ("7 30"), a letter ("7:30 Uhr"), a date before the time. 24:00 is no time of day. A box of
// hours and minutes takes seconds only when they are 00: "07:30:15" would hold seconds that
// the box never shows.

#include "platform/oledate.h"

#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>

namespace platform {

// What a box holds: hours and minutes, or seconds as well.
enum class TimeForm { Minutes, Seconds };

// ":", "." or ",": the characters that join the parts of a time.
bool isTimeSeparator(QChar c);

// The digits of each part typed (hours first), as typed, in a text of a time's shape;
// closed when the text ends with a separator. Nothing for a text of another shape: empty,
// with another character, or with more parts or digits than a time has.
struct TypedTimeParts
{
    QStringList digits;
    bool closed = false;
};
std::optional<TypedTimeParts> typedTimeParts(QStringView text);

struct TimeReading
{
    std::optional<QTime> time;
    // Why the text is no time the box takes; empty when it is one.
    QString message;

    bool isTime() const { return time.has_value(); }
    // The time as the fraction of a day that the records hold.
    OleDate dayFraction() const;
};

TimeReading readTime(const QString &text, TimeForm form = TimeForm::Minutes);

} // namespace platform
