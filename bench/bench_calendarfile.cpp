// Reading and writing generated calendars of 1,000, 10,000 and 100,000 records, plain and
// protected. Prints the best of several runs of each, in milliseconds.

#include "platform/folders.h"
#include "records/calendarfile.h"
#include "records/protection.h"

#include "benchtiming.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QProcess>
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

struct Paths
{
    double write = 0;
    double read = 0;
    double writeP = 0;
    double readP = 0;
};

// The resident memory of the process (VmRSS), or its peak since the last reset (VmHWM).
qint64 residentKiB(bool peak)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = peak ? "VmHWM:" : "VmRSS:";
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

void resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// One record whose text of 32 MiB stands on one line, against the same text in lines of 100
// characters: a file from another program may hold such a line, and reading it must take
// about as long as reading the same bytes in lines, not the square of the line's length.
void longLines(QTemporaryDir &temp)
{
    const qsizetype size = qsizetype(32) << 20;
    QList<CalendarRecord> source(2);
    source[1] = generated(1);
    source[1].Text = QStringLiteral("@@TEXT@@");
    const QString model = temp.filePath(QStringLiteral("long-model.cvk"));
    clearCalendarProtection();
    calendarFileChosen();
    Write_XMLData(model, source, 1);
    QFile modelFile(model);
    if (!modelFile.open(QIODevice::ReadOnly)) {
        std::printf("long lines: the model file could not be read\n");
        return;
    }
    const QByteArray bytes = modelFile.readAll();
    double ms[2] = {};
    for (int lines = 0; lines < 2; ++lines) {
        QByteArray text;
        text.reserve(size + size / 50);
        qsizetype letters = 0;
        while (letters < size) {
            text.append(QByteArray(lines ? 100 : 1000, 'a'));
            letters += lines ? 100 : 1000;
            if (lines)
                text.append("\r\n");
        }
        const QString path = temp.filePath(QStringLiteral("long-%1.cvk").arg(lines));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)
            || !file.write(QByteArray(bytes).replace("@@TEXT@@", text))) {
            std::printf("long lines: the file could not be written\n");
            return;
        }
        file.close();
        ms[lines] = bestOf(3, [&] { ReadCalendarFile(path); });
        if (upperBound(CalendarRecords) != 1 || CalendarRecords.at(1).Text.count(u'a') != letters)
            std::printf("long lines: the record was not read whole\n");
    }
    bench::row("calendar file, read one record of 32 MiB on one line", ms[0]);
    bench::row("calendar file, read one record of 32 MiB in lines of 100 characters", ms[1]);
    bench::row("calendar file, 32 MiB on one line / in lines", ms[0] / ms[1], 2, "x");
}

int main(int argc, char **argv)
{
    QTemporaryDir temp;
    qputenv("XDG_CONFIG_HOME", (temp.path() + QStringLiteral("/config")).toUtf8());
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("CorvessaZT"));
    QCoreApplication::setApplicationName(QStringLiteral("CorvessaZT-bench"));

    // A fresh process reads one file and tells how much memory the read took: in the process
    // that wrote and read it before, freed memory would be taken again and hide the cost.
    if (argc == 3 && qstrcmp(argv[1], "--memory") == 0) {
        clearCalendarProtection();
        calendarFileChosen();
        const QString path = QString::fromLocal8Bit(argv[2]);
        const qint64 before = residentKiB(false);
        resetPeakResident();
        ReadCalendarFile(path);
        const qint64 peak = residentKiB(true);
        std::printf("%.4f\n", double(peak - before) * 1024.0 / double(QFileInfo(path).size()));
        return before > 0 && peak > 0 && upperBound(CalendarRecords) > 0 ? 0 : 1;
    }

    longLines(temp);

    // The record counts may be given on the command line.
    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.append(QString::fromLocal8Bit(argv[i]).toInt());
    if (counts.isEmpty())
        counts = { 1000, 10000, 100000 };
    QMap<int, Paths> results;
    for (const int count : counts) {
        // The same number of runs at every size, so that the growth compares like with like.
        const int runs = 5;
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

        if (!readAll || !readAllProtected)
            std::printf("%d records: records lost!\n", count);
        const std::string n = QLocale(QLocale::English).toString(count).toStdString();
        const bool aimed = count == 10000;
        bench::row("calendar file, write " + n + " records", write, aimed ? 40 : 0);
        bench::row("calendar file, read " + n + " records", read, aimed ? 50 : 0);
        bench::row("calendar file, write " + n + " protected records", writeProtected);
        bench::row("calendar file, read " + n + " protected records", readProtected);
        results[count] = { write, read, writeProtected, readProtected };

        // The memory a read needs beyond what the program held before, against the file.
        QProcess reader;
        reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        reader.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--memory"), path });
        // The aim is for large files: a first read also takes about 1.5 MB of lasting state
        // (settings, categories, code tables), which at 1,000 records is most of the figure.
        if (reader.waitForFinished(-1) && reader.exitCode() == 0)
            bench::row("calendar file, memory while reading " + n + " records / file size",
                reader.readAllStandardOutput().trimmed().toDouble(), count >= 10000 ? 3 : 0, "x");
        else
            std::printf("%d records: the memory could not be measured\n", count);
    }
    if (results.contains(10000) && results.contains(100000)) {
        const Paths &small = results[10000];
        const Paths &large = results[100000];
        const char *names[] = { "write", "read", "write protected", "read protected" };
        const double smallMs[] = { small.write, small.read, small.writeP, small.readP };
        const double largeMs[] = { large.write, large.read, large.writeP, large.readP };
        for (int i = 0; i < 4; ++i)
            bench::row(std::string("calendar file, ") + names[i] + " 100,000 / 10,000 records",
                largeMs[i] / smallMs[i], 11, "x");
    }
    return 0;
}
