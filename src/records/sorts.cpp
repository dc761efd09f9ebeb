/*
 * Sorts lists of records, values, strings and day items in place and decides how two values of
 * mixed type compare. Sorts keyed by a QVariant go through sortByValue, which asks
 * compareSortValues for each pair; that ranks both sides with classify and then compares them as
 * numbers or as texts. The string and day item sorts hand shellSort their own text comparison
 * instead. No sort here calls SortKeyFold, so keys that need folding must be folded before the
 * sort starts.
 */
#include "records/sorts.h"

#include "platform/oledate.h"
#include "records/appstate.h"

namespace records {

namespace {

enum class ValueClass { Empty, Number, Text };

// Writes to number only on the numeric paths, so an empty value leaves the caller's start value in
// place. A string of digits is still Text: "10" sorts before "9".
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
    // Other types count as numbers when QVariant can convert them; the rest are compared by their
    // toString form.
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
    // The zeros are what an empty value counts as against a number: empty sorts before 5 and after
    // -3.
    double numberA = 0;
    double numberB = 0;
    const ValueClass classA = classify(a, &numberA);
    const ValueClass classB = classify(b, &numberB);
    if (classA == ValueClass::Empty && classB == ValueClass::Empty)
        return 0;
    // Past the check for two empties, one Text side is enough to rule out a numeric comparison; an
    // empty partner then takes part as "".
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

// With four elements, last is 2: elements 1 and 2 are ordered, 0 and 3 stay. Lists of up to three
// elements are left unchanged.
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

// "Müßig's" becomes "Mussigs": "M" is copied when ü is met, "ig" when the apostrophe is met, and
// the final "s" after the loop.
QString SortKeyFold(const QString &text)
{
    // One pass; a text without any of these characters comes back as it is, unshared work
    // is done only for those that hold one. Every page sorts thousands of texts this way.
    const auto folds = [](char16_t c) {
        switch (c) {
        case u'ä':
        case u'Ä':
        case u'ö':
        case u'Ö':
        case u'ü':
        case u'Ü':
        case u'ß':
        case u'\'':
            return true;
        default:
            return false;
        }
    };
    const qsizetype n = text.size();
    const QChar *chars = text.constData();
    qsizetype i = 0;
    while (i < n && !folds(chars[i].unicode()))
        ++i;
    if (i == n)
        return text;
    QString folded;
    // Each ß adds one character, so four fit before the string has to grow.
    folded.reserve(n + 4);
    qsizetype run = 0; // the start of the characters not yet copied
    for (; i < n; ++i) {
        const char16_t c = chars[i].unicode();
        if (!folds(c))
            continue;
        // Copies the pending plain characters before the replacement, which keeps the order;
        // between two adjacent folded characters the run is empty.
        folded.append(chars + run, i - run);
        run = i + 1;
        switch (c) {
        case u'ä':
            folded += u'a';
            break;
        case u'Ä':
            folded += u'A';
            break;
        case u'ö':
            folded += u'o';
            break;
        case u'Ö':
            folded += u'O';
            break;
        case u'ü':
            folded += u'u';
            break;
        case u'Ü':
            folded += u'U';
            break;
        case u'ß':
            folded += QLatin1String("ss");
            break;
        default:
            break; // the apostrophe is left out
        }
    }
    folded.append(chars + run, n - run);
    return folded;
}

} // namespace records
