/*
 * Derives the movable days of a year by adding whole days to two anchors, Easter Sunday and the
 * first Sunday of Advent. One pass writes new dates into the shared holiday records and re-sorts
 * that list; the other builds the named Sundays in a local list, sorts it and then replaces
 * ChurchSundays. Both check the year before they touch shared state, and both place their entries
 * from element 1 on.
 */
#include "compute/holidays.h"

#include "records/holidayrecord.h"
#include "records/sorts.h"

namespace compute {

using platform::OleDate;

QList<DateEntry> ChurchSundays(1);

namespace {

bool validYear(int year)
{
    return year >= platform::MinYear && year <= platform::MaxYear;
}

bool withinDateRange(OleDate date)
{
    return date >= platform::DateSerial(platform::MinYear, 1, 1)
        && date <= platform::DateSerial(platform::MaxYear, 12, 31);
}

bool isSunday(OleDate date)
{
    return platform::Weekday(date, platform::vbSunday) == 1;
}

} // namespace

OleDate EasterSunday(int year, bool *ok)
{
    if (!validYear(year)) {
        if (ok)
            *ok = false;
        // 0 is itself a date (1899-12-30), so only ok tells a caller that the year was refused.
        return 0;
    }
    // For 2025: a = 11, h = 23, l = 6, m = 0, so s = 51, which is 20 April.
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    // The 32 keeps the dividend from going negative, since h is at most 29 and k at most 3; a
    // negative remainder would spoil s.
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    // m is 0 or 1 and takes a week off. For 1981, h = 29 and l = 6 would give 26 April; m = 1
    // makes it 19 April.
    const int m = (a + 11 * h + 22 * l) / 451;
    const int s = 22 + h + l - 7 * m;
    // s counts days from 1 March, so anything above 31 falls in April.
    return s > 31 ? platform::DateSerial(year, 4, s - 31, ok)
                  : platform::DateSerial(year, 3, s, ok);
}

OleDate FirstSundayOfAdvent(int year, bool *ok)
{
    if (!validYear(year)) {
        if (ok)
            *ok = false;
        return 0;
    }
    OleDate fourth = platform::DateSerial(year, 12, 24, ok);
    while (!isSunday(fourth))
        fourth -= 1;
    // In 2024 the loop stops at 22 December, and 21 days earlier is 1 December.
    return fourth - 21;
}

bool ComputeHolidayDates(int year)
{
    if (!validYear(year))
        return false;
    const OleDate advent1 = FirstSundayOfAdvent(year);
    const OleDate easter = EasterSunday(year);
    auto &records = records::HolidayRecords;
    for (int n = 1; n < int(records.size()); ++n) {
        records::HolidayRecord &record = records[n];
        bool ok = true;
        // The old date is the default, so a Kind matched by no branch below passes through
        // unchanged.
        OleDate date = record.HolidayDate;
        if (record.Kind == QLatin1String("date"))
            date = platform::DateSerial(year, record.Month, record.Day, &ok);
        else if (record.Kind == QLatin1String("advent1"))
            date = advent1 + record.Bias;
        else if (record.Kind == QLatin1String("eastersunday"))
            date = easter + record.Bias;
        // A Bias can carry a day past either end of the date range even though the year is valid.
        if (ok && withinDateRange(date))
            record.HolidayDate = date;
        // Set for records that kept their date too, so that the sort sees a current key in each
        // one.
        record.HolidaySortKey = record.HolidayDate;
    }
    // Sorting moves records, so an index into the list taken before this call may now name another
    // holiday.
    records::SortHolidayRecords(records, true);
    return true;
}

bool ComputeChurchSundays(int year)
{
    if (!validYear(year))
        return false;
    const OleDate e = EasterSunday(year);
    const OleDate a = FirstSundayOfAdvent(year);

    QList<DateEntry> sundays(1);
    const auto add = [&sundays](OleDate date, const QString &text) {
        sundays.append(DateEntry { date, text });
    };
    add(a, QStringLiteral("1. Advent"));
    add(a + 7, QStringLiteral("2. Advent"));
    add(a + 14, QStringLiteral("3. Advent"));
    add(a + 21, QStringLiteral("4. Advent"));
    add(e - 7, QStringLiteral("Palmsonntag"));
    add(e, QStringLiteral("Ostersonntag"));
    // The fourth Advent falls on 18 to 24 December, so this Sunday falls on 25 to 31 December,
    // still within the year.
    add(a + 28, QStringLiteral("erster Sonntag nach Weihnachten"));
    add(e + 49, QStringLiteral("Pfingstsonntag"));
    OleDate firstOfYear = platform::DateSerial(year, 1, 1);
    while (!isSunday(firstOfYear))
        firstOfYear += 1;
    add(firstOfYear, QStringLiteral("zweiter Sonntag nach Weihnachten"));
    add(e - 63, QStringLiteral("Septuagesimä"));
    add(e - 56, QStringLiteral("Sexagesimä"));
    add(e - 49, QStringLiteral("Estomihi"));
    add(e - 42, QStringLiteral("Invokavit"));
    add(e - 35, QStringLiteral("Reminiscere"));
    add(e - 28, QStringLiteral("Okuli"));
    add(e - 21, QStringLiteral("Laetare"));
    add(e - 14, QStringLiteral("Judika"));
    add(e + 7, QStringLiteral("Quasimodogeniti / Weißer Sonntag"));
    add(e + 14, QStringLiteral("Misericordias Domini"));
    add(e + 21, QStringLiteral("Jubilate"));
    add(e + 28, QStringLiteral("Kantate"));
    add(e + 35, QStringLiteral("Rogate"));
    add(e + 42, QStringLiteral("Exaudi"));
    add(a - 21, QStringLiteral("Drittletzter Sonntag im Kirchenjahr"));
    add(a - 14, QStringLiteral("Vorletzter Sonntag im Kirchenjahr / Volkstrauertag"));
    add(a - 7, QStringLiteral("Ewigkeitssonntag"));
    const OleDate lastAfterEpiphany = e - 70;
    add(lastAfterEpiphany, QStringLiteral("Letzter Sonntag nach Epiphanias"));

    // The Sundays after 6 January up to the last Sunday after Epiphany, which has its own
    // name.
    OleDate sunday = platform::DateSerial(year, 1, 7);
    while (!isSunday(sunday))
        sunday += 1;
    // The strict comparison leaves the last Sunday to its own name. In 2024 that is 21 January, so
    // only 7 and 14 January get numbers.
    for (int number = 1; number <= 10 && sunday < lastAfterEpiphany; ++number, sunday += 7)
        add(sunday, QString::number(number) + QStringLiteral(". Sonntag nach Epiphanias"));

    const OleDate trinity = e + 56;
    add(trinity, QStringLiteral("Trinitatis"));
    const OleDate thirdLast = a - 21;
    // Stops before the third-last Sunday, which is named above. In 2024 the numbers run from 2
    // June to 23 on 3 November.
    for (int k = 1; k <= 40 && trinity + 7 * k < thirdLast; ++k)
        add(trinity + 7 * k, QString::number(k) + QStringLiteral(". Sonntag nach Trinitatis"));

    SortDateEntries(sundays, true);
    ChurchSundays = sundays;
    return true;
}

void SortDateEntries(QList<DateEntry> &entries, bool ascending)
{
    // The second argument is the index of the last element, not the count; the comparison is true
    // when the first entry belongs after the second.
    records::shellSort(entries, int(entries.size()) - 1,
        [ascending](const DateEntry &first, const DateEntry &second) {
            return ascending ? first.EntryDate > second.EntryDate
                             : first.EntryDate < second.EntryDate;
        });
}

} // namespace compute
