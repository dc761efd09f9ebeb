/*
 * Turns the "yyyy-mm-dd|" text of exception dates into a sorted list of whole days and back again.
 * Entry 0 of a list is a placeholder, so the loops start at 1 and a list without days still has
 * size 1. Days are stored and compared without their time.
 */
#include "editing/exceptionlist.h"

#include "platform/oledate.h"

namespace editing {

using namespace platform;
using compute::DateEntry;

QString EditedExceptionDates;

QList<DateEntry> readExceptionDates(const QString &text)
{
    QList<DateEntry> entries(1);
    const QStringList items = text.split(QLatin1Char('|'));
    // The text after the last "|" is no item.
    for (qsizetype i = 0; i + 1 < items.size(); ++i) {
        OleDate day = 0;
        // The length test passes over items with anything before or after the ten characters of a
        // date.
        if (items.at(i).size() == 10 && parseIsoDate(items.at(i), &day)) {
            DateEntry entry;
            entry.EntryDate = DatePartOnly(day);
            entries.append(entry);
        }
    }
    compute::SortDateEntries(entries, true);
    return entries;
}

QString writeExceptionDates(const QList<DateEntry> &entries)
{
    QString text;
    for (qsizetype i = 1; i < entries.size(); ++i)
        text += isoDate(DatePartOnly(entries.at(i).EntryDate)) + QLatin1Char('|');
    return text;
}

bool hasExceptionDay(const QList<DateEntry> &entries, OleDate day)
{
    for (qsizetype i = 1; i < entries.size(); ++i) {
        if (DatePartOnly(entries.at(i).EntryDate) == DatePartOnly(day))
            return true;
    }
    return false;
}

bool addExceptionDay(QList<DateEntry> &entries, OleDate day)
{
    // Without the placeholder the first day would land in entry 0, which the loops skip.
    if (entries.isEmpty())
        entries.append(DateEntry());
    if (hasExceptionDay(entries, day))
        return false;
    DateEntry entry;
    entry.EntryDate = DatePartOnly(day);
    entries.append(entry);
    compute::SortDateEntries(entries, true);
    return true;
}

QString appendExceptionDay(const QString &text, OleDate day)
{
    // Neither sorts nor looks for duplicates; readExceptionDates sorts when the text is read.
    return text + isoDate(DatePartOnly(day)) + QLatin1Char('|');
}

} // namespace editing
