/*
 * Converts a special-day set between its stored text and a sorted list of day strings, and extends
 * that list by a range. Sorting compares plain strings, which gives date order because year, month
 * and day have fixed widths with the year first. Reading drops repeated and unreadable fields, so
 * text that is read and written back comes out in date order with each day once.
 */
#include "actions/colourdayset.h"

#include "platform/messages.h"

#include <QDate>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace actions {

using platform::OleDate;

QStringList specialDayItems(const QString &daysText, bool *malformed)
{
    bool bad = false;
    QSet<QString> seen;
    QStringList items;
    const QStringList fields = daysText.split(u'|');
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString &field = fields.at(i);
        // Every day ends with "|", so only the text after the last one may be empty.
        if (field.isEmpty()) {
            // "20240101||" splits into "20240101", "" and "": the empty field at index 1 is
            // malformed, the one at index 2 is just the end.
            bad = bad || (i + 1 < fields.size() && !daysText.isEmpty());
            continue;
        }
        const QDate date = QDate::fromString(field, QStringLiteral("yyyyMMdd"));
        if (field.size() != 8 || !date.isValid()) {
            bad = true;
            continue;
        }
        const QString item = date.toString(QStringLiteral("yyyy-MM-dd"));
        if (!seen.contains(item)) {
            seen.insert(item);
            items << item;
        }
    }
    // A last day without its "|" is still kept, but the text is reported.
    if (!daysText.isEmpty() && !daysText.endsWith(u'|'))
        bad = true;
    std::sort(items.begin(), items.end());
    if (malformed)
        *malformed = bad;
    return items;
}

QString specialDaysText(const QStringList &items)
{
    QString text;
    // Taken by value because remove() edits the string in place.
    for (QString item : items)
        text += item.remove(u'-') + u'|';
    return text;
}

bool addSpecialDayRange(QStringList &items, OleDate from, OleDate to)
{
    const QDate first = platform::toQDate(std::floor(from));
    const QDate last = platform::toQDate(std::floor(to));
    if (!first.isValid() || !last.isValid() || last < first)
        return true;
    // Both ends count: 1 January to 31 December of a leap year is 365 + 1 = 366 days and passes.
    if (first.daysTo(last) + 1 > MaxSpecialDayRange) {
        ui::MsgBox(QStringLiteral("Bitte höchstens %1 Tage auf einmal hinzufügen.")
                       .arg(MaxSpecialDayRange),
            ui::Buttons::Ok, ui::Icon::Exclamation);
        return false;
    }
    QSet<QString> present(items.cbegin(), items.cend());
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        const QString item = day.toString(QStringLiteral("yyyy-MM-dd"));
        if (!present.contains(item)) {
            present.insert(item);
            items << item;
        }
    }
    std::sort(items.begin(), items.end());
    return true;
}

} // namespace actions
