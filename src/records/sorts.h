#pragma once

// The family of in-place Shell sorts over record arrays (elements 1..n; element 0, the
// scratch element, never moves). The caller fills the sort keys first. The gap starts at
// half the count and is halved each pass, both rounded half to even; the sorts are not
// stable.

#include "records/calendarrecord.h"
#include "records/dayitem.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

namespace records {

// Orders two values that hold a number or a text: numbers numerically (dates by their day
// count), texts by character codes, a number before a text; an empty value counts as 0
// against a number and as "" against a text. Returns <0, 0 or >0.
int compareSortValues(const QVariant &a, const QVariant &b);

// The next gap of the sort: value / 2 rounded half to even.
inline int halfGap(int value)
{
    const int half = value / 2;
    return (value % 2 == 1 && half % 2 == 1) ? half + 1 : half;
}

// The shared algorithm: sorts array[1..last] in place; outOfOrder(a, b) tells whether the
// element a placed before b must be exchanged. Record types of other folders run their
// member of the family through it.
template <typename T, typename OutOfOrder>
void shellSort(QList<T> &array, int last, OutOfOrder outOfOrder)
{
    if (last >= int(array.size()))
        last = int(array.size()) - 1;
    for (int gap = halfGap(last); gap > 0; gap = halfGap(gap)) {
        for (int i = 1; i <= last - gap; ++i) {
            int j = i;
            while (outOfOrder(array.at(j), array.at(j + gap))) {
                std::swap(array[j], array[j + gap]);
                if (j > gap)
                    j -= gap;
                else
                    break;
            }
        }
    }
}

// shellSort by a QVariant key with the value comparison, ascending or descending.
template <typename T, typename Key> void sortByValue(QList<T> &array, bool ascending, Key key)
{
    shellSort(array, int(array.size()) - 1, [&](const T &a, const T &b) {
        const int c = compareSortValues(key(a), key(b));
        return ascending ? c > 0 : c < 0;
    });
}

// By SortKey; clears AlarmsCurrent first.
void SortEventRecords(QList<CalendarRecord> &records, bool ascending);
// By the values themselves; clears AlarmsCurrent first.
void SortVariants(QList<QVariant> &values, bool ascending);
// Elements 1..n-1 by their lower-case form; the last element stays in place.
void SortStringList(QStringList &list, bool ascending);
// By SortText, always ascending, comparing character codes.
void SortDayItems(QList<DayItem> &items);

// The text with ä, Ä, ö, Ö, ü, Ü, ß replaced by a, A, o, O, u, U, ss and apostrophes
// removed, so that keys sort German names with their base letters.
QString SortKeyFold(const QString &text);

} // namespace records
