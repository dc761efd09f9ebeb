// Reading and writing generated calendars of 1,000, 10,000 and 100,000 records, plain and
// protected. Prints the best of several runs of each, in milliseconds.

#include "platform/folders.h"
#include "records/calendarfile.h"
#include "records/protection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

using namespace records;

namespace {

CalendarRecord generated(int i)
{
    static const char *const kinds[] = { "none", "weekly", "daily", "monthly_exact",
        "monthly_variable", "yearly_exact", "yearly_variable", "todo" };
    CalendarRecord r;
    r.Id = i;
    r.Category = i % 3 == 0 ? QStringLiteral("Termin") : QStringLiteral("Geburtstag");
    r.Group = i % 4;
    r.Color = QStringLiteral("#204080");
    r.StartDate = 46000 + i % 900 + (i % 24) / 24.0;
    r.StartTime = (i % 24) / 24.0;
    r.EndDate = r.StartDate + 1.0 / 24;
    r.EndTime = r.StartTime + 1.0 / 24;
    r.EndKind = i % 5 == 0 ? QStringLiteral("12") : QStringLiteral("none");
    r.RecurrenceKind = QLatin1String(kinds[i % 8]);
    r.DailyInterval = i % 3;
    r.WeeklyInterval = 1;
    r.Weekdays[1] = r.Weekdays[4] = True;
    r.MonthlyExactInterval = r.YearlyExactInterval = 1;
    r.MonthlyVariableInterval = r.YearlyVariableInterval = 1;
    r.MonthlyCount = r.YearlyCount = QStringLiteral("second");
    r.MonthlyWeekday = r.YearlyWeekday = QStringLiteral("friday");
    r.DaysBefore = i % 7;
    r.AlarmBefore = 15;
    r.AddTime = True;
    r.Summary = QStringLiteral("Kurztext %1").arg(i);
    r.Text = QStringLiteral("Eintrag Nummer %1 mit etwas Text, einem Umlaut (Grüße) und "
                            "<b>Auszeichnung</b><br/>auf zwei Zeilen")
                 .arg(i);
    r.Exceptions = i % 10 == 0 ? QStringLiteral("2026-03-04|2026-03-11|") : QString();
    return r;
}

double bestOf(int runs, const std::function<void()> &work)
{
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir temp;
    qputenv("XDG_CONFIG_HOME", (temp.path() + QStringLiteral("/config")).toUtf8());
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("CorvessaZT"));
    QCoreApplication::setApplicationName(QStringLiteral("CorvessaZT-bench"));

    std::printf("%-10s %8s %10s %10s %12s %12s\n", "records", "MB", "write ms", "read ms",
        "write ms (P)", "read ms (P)");
    // The record counts may be given on the command line.
    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.append(QString::fromLocal8Bit(argv[i]).toInt());
    if (counts.isEmpty())
        counts = { 1000, 10000, 100000 };
    for (const int count : counts) {
        const int runs = count >= 100000 ? 2 : 5;
        QList<CalendarRecord> source(1);
        source.reserve(count + 1);
        for (int i = 1; i <= count; ++i)
            source.append(generated(i));
        const QString path = temp.filePath(QStringLiteral("bench-%1.cvk").arg(count));
        const QString protectedPath = temp.filePath(QStringLiteral("bench-%1-p.cvk").arg(count));

        clearCalendarProtection();
        calendarFileChosen();
        const double write = bestOf(runs, [&] { Write_XMLData(path, source, count); });
        const double read = bestOf(runs, [&] { ReadCalendarFile(path); });
        const bool readAll = upperBound(CalendarRecords) == count;

        CalendarEncrypted = True;
        CalendarPassword = QStringLiteral("geheim");
        const double writeProtected
            = bestOf(runs, [&] { Write_XMLData(protectedPath, source, count); });
        const double readProtected = bestOf(runs, [&] { ReadCalendarFile(protectedPath); });
        const bool readAllProtected = upperBound(CalendarRecords) == count;

        std::printf("%-10d %8.1f %10.1f %10.1f %12.1f %12.1f%s\n", count,
            QFileInfo(path).size() / 1e6, write, read, writeProtected, readProtected,
            readAll && readAllProtected ? "" : "  (records lost!)");
    }
    return 0;
}
