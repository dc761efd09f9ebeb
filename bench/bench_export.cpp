// The exports of a large data set: the calendar of 10,000 records as iCalendar (every rule
// kind, the engine asked for each series' first day) and 5,000 addresses as delimited text
// and GMX file. Nothing is written to disk.

#include "benchtiming.h"
#include "exchange/addressexport.h"
#include "exchange/icalexport.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const char *kinds[] = { "none", "daily", "weekly", "monthly_exact", "monthly_variable",
        "yearly_exact", "yearly_variable", "always", "overnight" };
    // Starts with one default record, so the real ones occupy indexes 1 to 10,000.
    QList<records::CalendarRecord> calendar(1);
    for (int i = 0; i < 10000; ++i) {
        records::CalendarRecord r;
        r.Uid = QStringLiteral("uid-%1").arg(i);
        // The kinds take turns by i % 9. Since 9 is a multiple of 3, the values below that use i %
        // 3 are tied to the kind: "none", "monthly_exact" and "yearly_variable" always get no time
        // and an interval of 1.
        r.RecurrenceKind = QString::fromLatin1(kinds[i % 9]);
        // Days stop at 28 so that the date exists in every month. For example, i = 13 gives 14
        // February 2021.
        r.StartDate = platform::DateSerial(2020 + i % 6, 1 + i % 12, 1 + i % 28);
        // Times are fractions of a day. Every third record has start 0 and AddTime 0; the others
        // start on a full hour from 8:00 to 17:00.
        r.StartTime = (i % 3) ? (8 + i % 10) / 24.0 : 0;
        r.AddTime = (i % 3) ? -1 : 0;
        r.EndTime = r.StartTime + 1 / 24.0;
        // Every fourth record ends with "10". As 4 and 9 share no factor, each kind occurs with
        // both ends.
        r.EndKind = (i % 4 == 0) ? QStringLiteral("10") : QStringLiteral("none");
        // All six intervals are set whatever the kind, so the kind list can change without
        // touching this.
        r.DailyInterval = r.WeeklyInterval = r.MonthlyExactInterval = r.MonthlyVariableInterval
            = r.YearlyExactInterval = r.YearlyVariableInterval = 1 + i % 3;
        r.Weekdays[1 + i % 7] = -1;
        r.MonthlyCount = r.YearlyCount = QStringLiteral("second");
        r.MonthlyWeekday = r.YearlyWeekday = QStringLiteral("tuesday");
        r.Summary = QStringLiteral("Termin Nummer %1 mit Umlauten äöü, Komma; Semikolon").arg(i);
        r.Text = QStringLiteral("Ein längerer Text<br/>über zwei Zeilen, der gefaltet werden "
                                "muss, weil er länger als fünfundsiebzig Oktette ist.");
        calendar.append(r);
    }
    // A fixed stamp and a named zone keep the output, and so the printed size, independent of when
    // and where it runs.
    const QDateTime stamp(QDate(2026, 3, 14), QTime(9, 30), QTimeZone::utc());
    const QTimeZone berlin("Europe/Berlin");
    qsizetype size = 0;
    const auto ical = bench::time(
        5, [] {}, [&] { size = exchange::buildIcal(calendar, berlin, stamp).size(); });
    std::printf("iCalendar, 10,000 records (%lld bytes): best %.1f ms, median %.1f ms\n",
        static_cast<long long>(size), ical.best, ical.median);

    QList<records::AddressRecord> addresses(1);
    for (int i = 0; i < 5000; ++i) {
        records::AddressRecord a;
        a.LastName = QStringLiteral("Name %1").arg(i);
        // The quotation marks here and the line break in the note are characters that delimited
        // text must quote or escape, so that work is part of the timing.
        a.FirstName = QStringLiteral("Vorname \"%1\"").arg(i);
        a.Category = QStringLiteral("Familie");
        a.Note = QStringLiteral("Notiz, mit Komma\r\nund Zeilenumbruch");
        // Numbers and labels use slots 1 to 5. For i = 7 and k = 2 the number is "02-7", labelled
        // as fax.
        for (int k = 1; k <= 5; ++k) {
            a.Number[k] = QStringLiteral("0%1-%2").arg(k).arg(i);
            a.Label[k] = k == 2 ? QStringLiteral("Fax") : QStringLiteral("Telefon");
        }
        addresses.append(a);
    }
    QList<int> fields;
    for (int f = 1; f <= 27; ++f)
        fields << f;
    int count = 0;
    const auto csv = bench::time(
        5, [] {},
        [&] {
            exchange::buildDelimitedText(
                addresses, fields, QLatin1Char(';'), QStringLiteral("Alle"), &count);
        });
    std::printf(
        "delimited text, 5,000 addresses: best %.1f ms, median %.1f ms\n", csv.best, csv.median);
    const QStringList categories { QStringLiteral("Nicht abgelegt"), QStringLiteral("Familie"),
        QStringLiteral("Kategorien bearbeiten...") };
    const auto gmx = bench::time(
        5, [] {},
        [&] {
            exchange::buildGmxAddressBook(addresses, categories, QStringLiteral("Alle"), &count);
        });
    std::printf("GMX file, 5,000 addresses: best %.1f ms, median %.1f ms\n", gmx.best, gmx.median);
    return 0;
}
