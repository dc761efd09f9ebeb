#include "records/sorts.h"

#include "platform/oledate.h"
#include "records/appstate.h"

namespace records {

namespace {

enum class ValueClass { Empty, Number, Text };

ValueClass classify(const QVariant &value, double *number)
{
    if (!value.isValid())
        return ValueClass::Empty;
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QChar:
    case QMetaType::QByteArray:
        return ValueClass::Text;
    case QMetaType::Bool:
        // A true flag is -1, as everywhere in the records.
        *number = value.toBool() ? -1 : 0;
        return ValueClass::Number;
    case QMetaType::QDate:
        *number = platform::fromQDate(value.toDate());
        return ValueClass::Number;
    case QMetaType::QDateTime:
        *number = platform::fromQDateTime(value.toDateTime());
        return ValueClass::Number;
    default:
        break;
    }
    bool ok = false;
    *number = value.toDouble(&ok);
    return ok ? ValueClass::Number : ValueClass::Text;
}

int compareNumbers(double a, double b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

int compareTexts(const QString &a, const QString &b)
{
    // Code unit by code unit: upper case before lower case, umlauts after "z".
    const int c = QString::compare(a, b, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

int compareSortValues(const QVariant &a, const QVariant &b)
{
    double numberA = 0;
    double numberB = 0;
    const ValueClass classA = classify(a, &numberA);
    const ValueClass classB = classify(b, &numberB);
    if (classA == ValueClass::Empty && classB == ValueClass::Empty)
        return 0;
    if (classA == ValueClass::Text || classB == ValueClass::Text) {
        if (classA == ValueClass::Number)
            return -1;
        if (classB == ValueClass::Number)
            return 1;
        return compareTexts(classA == ValueClass::Text ? a.toString() : QString(),
            classB == ValueClass::Text ? b.toString() : QString());
    }
    return compareNumbers(numberA, numberB);
}

void SortEventRecords(QList<CalendarRecord> &records, bool ascending)
{
    AlarmsCurrent = 0;
    sortByValue(records, ascending,
        [](const CalendarRecord &record) -> const QVariant & { return record.SortKey; });
}

void SortVariants(QList<QVariant> &values, bool ascending)
{
    AlarmsCurrent = 0;
    sortByValue(values, ascending, [](const QVariant &value) -> const QVariant & { return value; });
}

void SortStringList(QStringList &list, bool ascending)
{
    // The last element (the list's closing menu entry) stays where it is.
    shellSort(list, int(list.size()) - 2, [ascending](const QString &a, const QString &b) {
        const int c = QString::compare(a.toLower(), b.toLower(), Qt::CaseSensitive);
        return ascending ? c > 0 : c < 0;
    });
}

void SortDayItems(QList<DayItem> &items)
{
    shellSort(items, int(items.size()) - 1, [](const DayItem &a, const DayItem &b) {
        return QString::compare(a.SortText, b.SortText, Qt::CaseSensitive) > 0;
    });
}

QString SortKeyFold(const QString &text)
{
    QString folded = text;
    folded.replace(QStringLiteral("ä"), QStringLiteral("a"));
    folded.replace(QStringLiteral("Ä"), QStringLiteral("A"));
    folded.replace(QStringLiteral("ö"), QStringLiteral("o"));
    folded.replace(QStringLiteral("Ö"), QStringLiteral("O"));
    folded.replace(QStringLiteral("ü"), QStringLiteral("u"));
    folded.replace(QStringLiteral("Ü"), QStringLiteral("U"));
    folded.replace(QStringLiteral("ß"), QStringLiteral("ss"));
    folded.remove(QLatin1Char('\''));
    return folded;
}

} // namespace records
