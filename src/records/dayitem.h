#pragma once

// One entry or bare time row of the day view.

#include "platform/oledate.h"

#include <QString>

namespace records {

struct DayItem
{
    platform::OleDate StartTime = 0; // time of day; a bare time row has only this
    platform::OleDate EndTime = 0;
    QString Html;
    qint16 Column = 0;
    qint16 RowSpan = 0;
    QString SortText; // key of SortDayItems: "hhnn" start, "hhnn" end, then the HTML
    QString Kind;
    QString Color;
    qint32 RecordId = 0;
    qint16 Source = 0;
};

} // namespace records
