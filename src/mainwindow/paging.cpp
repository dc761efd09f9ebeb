#include "mainwindow/paging.h"

#include <cmath>

namespace mainwindow {

std::optional<OleDate> pagedDate(PagePeriod period, OleDate date, int n)
{
    using namespace platform;
    bool ok = false;
    switch (period) {
    case PagePeriod::Day: {
        const OleDate day = DateAdd(DateInterval::Day, n, date, &ok);
        return ok ? std::optional(day) : std::nullopt;
    }
    case PagePeriod::Week: {
        const OleDate day = DateAdd(DateInterval::Week, n, date, &ok);
        if (ok)
            return day;
        // The day a week away lies beyond an end: its week may still begin or end inside.
        const double target = std::floor(date) + 7.0 * n;
        const OleDate end = target < DateSerial(MinYear, 1, 1) ? DateSerial(MinYear, 1, 1)
                                                               : DateSerial(MaxYear, 12, 31);
        const OleDate monday = end - (Weekday(end, vbMonday) - 1);
        if (target >= monday && target < monday + 7)
            return end;
        return std::nullopt;
    }
    case PagePeriod::Month: {
        // Checked before DateSerial, which would read a year below 100 as two digits.
        const qint64 months = qint64(Year(date)) * 12 + (Month(date) - 1) + n;
        if (months < qint64(MinYear) * 12 || months > qint64(MaxYear) * 12 + 11)
            return std::nullopt;
        return DateSerial(int(months / 12), int(months % 12) + 1, 1);
    }
    case PagePeriod::Year: {
        const qint64 year = qint64(Year(date)) + n;
        if (year < MinYear || year > MaxYear)
            return std::nullopt;
        return DateSerial(int(year), Month(date), 1);
    }
    }
    return std::nullopt;
}

} // namespace mainwindow
