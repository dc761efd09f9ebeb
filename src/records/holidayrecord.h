#pragma once

// The special-days file (".cvh"): public holidays and other special days by rule, a fixed
// day of a month or a distance from Easter Sunday or from the first Sunday of Advent. The
// program only reads it; the dates of a year are computed in compute/holidays.

#include "platform/oledate.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace records {

struct HolidayRecord
{
    QString Text;
    qint16 Day = 0; // rule "date"
    qint16 Month = 0; // rule "date"
    QString Kind; // "date", "eastersunday", "advent1", or "" without a rule
    qint16 Bias = 0; // days from the rule's Sunday, negative before it
    platform::OleDate HolidayDate = 0; // the rule's day in the year last computed
    QVariant HolidaySortKey;
};

// Element 0 holds no special day; the special days follow in file order until their dates
// are computed, then in date order.
extern QList<HolidayRecord> HolidayRecords;
// The name of the set of special days, the heading of the holidays page.
extern QString HolidayFileTitle;

// Replaces HolidayRecords and HolidayFileTitle with the content of a special-days file (the
// text Get_XML_File returned; "" gives no special days). A name is text, whatever markup it
// holds. An element is read whole or not at all: one without its end or its name's end,
// without a name or with one of blanks only, or with a number beyond 16 bits, is left out and
// the reading goes on; the elements left out and a missing file end are reported in one
// message that names the file.
void Get_Holiday_Data(const QString &text);

// By HolidaySortKey, compared as values that hold a number or a text.
void SortHolidayRecords(QList<HolidayRecord> &records, bool ascending);

} // namespace records
