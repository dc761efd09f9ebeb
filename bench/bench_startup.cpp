// Time from the program's start to its first page, with start files of 10,000 calendar
// records, 5,000 addresses and 3,650 diary entries.
//
// The bench writes the files and the settings into a temporary home, then starts the program
// with "auto_exit": every record lies after today, so the program ends right after its first
// page is drawn, before its window is shown. The time to the end of the process is therefore
// the start-up to the first page plus the shut-down (an upper bound). Needs a display (or
// xvfb-run):
//
//   cmake --build <dir> --target bench_startup corvessazt
//   xvfb-run -a <dir>/bench/bench_startup [path of corvessazt]

#include "benchtiming.h"
#include "compute/occurrences.h"
#include "platform/clock.h"
#include "platform/oledate.h"
#include "records/addressfile.h"
#include "records/calendarfile.h"
#include "records/calendarrecord.h"
#include "records/diaryfile.h"
#include "records/notesfile.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace records;

namespace {

constexpr int CalendarCount = 10000;
constexpr int AddressCount = 5000;
constexpr int DiaryCount = 3650;
constexpr int Runs = 5;

void writeCalendar(const QString &path)
{
    static const char *const kinds[]
        = { "none", "yearly_exact", "monthly_exact", "weekly", "daily" };
    const platform::OleDate tomorrow = platform::Date() + 1;
    resizeFresh(CalendarRecords, CalendarCount);
    for (int i = 1; i <= CalendarCount; ++i) {
        CalendarRecord &r = CalendarRecords[i];
        r.Id = i;
        // Every record begins after today, so that "auto_exit" ends the program.
        r.StartDate = tomorrow + (i * 37) % 730;
        r.EndDate = r.StartDate;
        r.StartTime = platform::TimeSerial(8 + i % 10, (i * 7) % 60, 0);
        r.EndTime = r.StartTime + platform::TimeSerial(1, 0, 0);
        r.EndKind = QStringLiteral("none");
        r.RecurrenceKind = QLatin1String(kinds[i % 5]);
        r.DailyInterval = 3;
        r.WeeklyInterval = 2;
        r.Weekdays[1 + i % 7] = True;
        r.MonthlyExactInterval = 1;
        r.YearlyExactInterval = 1;
        r.DaysBefore = i % 4;
        r.AlarmBefore = 15;
        r.Category = QStringLiteral("Termin");
        r.Color = QStringLiteral("#000000");
        r.Text
            = QStringLiteral("Termin Nummer %1 mit einem <b>Text</b> von mittlerer Länge").arg(i);
    }
    Write_XMLData(path, CalendarRecords, CalendarCount);
}

void writeAddresses(const QString &path)
{
    resizeFresh(AddressRecords, AddressCount);
    for (int i = 1; i <= AddressCount; ++i) {
        AddressRecord &a = AddressRecords[i];
        a.FirstName = QStringLiteral("Vorname%1").arg(i);
        a.LastName = QStringLiteral("Nachname%1").arg(i);
        a.Street = QStringLiteral("Hauptstraße %1").arg(i % 200);
        a.City = QStringLiteral("Musterstadt");
        a.ZipCode = QStringLiteral("%1").arg(10000 + i);
        a.Category = QStringLiteral("Nicht abgelegt");
        a.Number[1] = QStringLiteral("0301234%1").arg(i);
        a.Birthday = platform::DateSerial(1950 + i % 50, 1 + i % 12, 1 + i % 28);
        a.ShowBirthday = -1;
    }
    Write_addressXMLData(path, AddressRecords, AddressCount);
}

void writeDiary(const QString &path)
{
    resizeFresh(DiaryRecords, DiaryCount);
    const platform::OleDate first = platform::Date() - DiaryCount;
    for (int i = 1; i <= DiaryCount; ++i) {
        DiaryRecord &d = DiaryRecords[i];
        d.EntryDate = first + i;
        d.Title = QStringLiteral("Tag %1").arg(i);
        d.RTFText = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 "
                                   "Heute war ein Tag wie jeder andere, Nummer %1.\\par}")
                        .arg(i);
    }
    Write_diaryXMLData(path, DiaryRecords);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("CorvessaZT"));
    QCoreApplication::setApplicationName(QStringLiteral("CorvessaZT"));

    const QString program = argc > 1
        ? QString::fromLocal8Bit(argv[1])
        : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../corvessazt"));
    const QString data = home.path() + QStringLiteral("/files");
    QDir().mkpath(data);
    const QString calendar = data + QStringLiteral("/kalender.cvk");
    const QString addresses = data + QStringLiteral("/adressen.cva");
    const QString diary = data + QStringLiteral("/tagebuch.cvt");
    const QString notes = data + QStringLiteral("/notizen.cvn");
    writeCalendar(calendar);
    writeAddresses(addresses);
    writeDiary(diary);
    NewNotesFile(notes);

    settings::WriteSetting(QStringLiteral("DefaultFilename"), calendar);
    settings::WriteSetting(QStringLiteral("DefaultAddressFilename"), addresses);
    settings::WriteSetting(QStringLiteral("DefaultDiaryFilename"), diary);
    settings::WriteSetting(QStringLiteral("DefaultNotesFilename"), notes);
    settings::WriteSetting(QStringLiteral("NoSplashScreen"), 1);
    settings::WriteSetting(QStringLiteral("ShowOldEvents"), 0);

    std::vector<qint64> times;
    for (int run = 0; run < Runs; ++run) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        process.start(program, { QStringLiteral("auto_exit") });
        if (!process.waitForFinished(120000)) {
            std::fprintf(stderr, "%s did not end (is a display there?)\n", qPrintable(program));
            process.kill();
            return 1;
        }
        times.push_back(timer.elapsed());
        std::printf("run %d: %lld ms\n", run + 1, static_cast<long long>(times.back()));
    }
    // The share of the data files: the same loads and the occurrences for now, in process
    // (after the runs: the loads save the settings).
    {
        settings::LoadSettings();
        QElapsedTimer timer;
        timer.start();
        ReadAddressFile(addresses);
        ReadCalendarFile(calendar);
        ReadDiaryFile(diary);
        ReadNotesFile(notes, NoteRecords);
        const qint64 loaded = timer.elapsed();
        compute::ComputeNextOccurrences(
            CalendarRecords, 1, upperBound(CalendarRecords), platform::Now());
        bench::row("start: data files loaded", double(loaded));
        bench::row("start: occurrences computed", double(timer.elapsed() - loaded));
    }

    std::sort(times.begin(), times.end());
    bench::row("start to first page (median, wall clock)", double(times[times.size() / 2]), 1500);
    return 0;
}
