// Time and memory from the program's start to its first page: with the sample files a new
// user starts with, and with generated start files of 10,000 and of 100,000 calendar
// records (with 5,000 and 50,000 addresses, ten and a hundred years of daily diary entries
// and 1,000 and 10,000 notes).
//
// The bench writes the files and the settings into a temporary home and starts the program
// in a process of its own. With the generated files it starts it with "auto_exit": every
// record lies after today, so the program ends right after its first page is drawn, before
// its window is shown; the time to the end of the process is the start-up to the first page
// plus the shut-down (an upper bound). The sample calendar holds records of every working
// day, which "auto_exit" does not end on: there the bench waits until the start-up has
// stored its last setting (the window is then shown with its first page) and ends the
// program with a termination signal. The peak resident set of the process is its memory at
// the first page, compared with the size of its files. Needs a display (or xvfb-run):
//
//   cmake --build <dir> --target bench_startup corvessazt
//   xvfb-run -a <dir>/bench/bench_startup [path of corvessazt]
//
// The program's clock cannot be set from outside; with CORVESSA_BENCH_CLOCK=set it runs in
// a fixed time zone (Europe/Berlin) instead of the system's.
//
// "bench_startup --write FOLDER [large]" only writes the generated start files (10,000
// records, or 100,000 with "large") into the folder, for profiling the program on them.

#include "addresses/addressbook.h"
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
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace records;

namespace {

struct StartFiles
{
    const char *name;
    int records;
    int addresses;
    int diary;
    int notes;
    int runs;
};

constexpr StartFiles Usual { "10,000 records", 10000, 5000, 3650, 1000, 5 };
constexpr StartFiles Large { "100,000 records", 100000, 50000, 36500, 10000, 3 };

// Days near today are left out of the generated dates, so that nothing occurs today in the
// program's time zone either: "auto_exit" then ends it.
constexpr int Margin = 2;

void writeCalendar(const QString &path, int count)
{
    static const char *const kinds[]
        = { "none", "yearly_exact", "monthly_exact", "weekly", "daily" };
    const platform::OleDate first = platform::Date() + Margin;
    resizeFresh(CalendarRecords, count);
    for (int i = 1; i <= count; ++i) {
        CalendarRecord &r = CalendarRecords[i];
        r.Id = i;
        // Every record begins after today, so that "auto_exit" ends the program.
        r.StartDate = first + (i * 37) % 730;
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
    Write_XMLData(path, CalendarRecords, count);
    resizeFresh(CalendarRecords, 0);
}

// A birthday that is not near today: the birthday entries must not occur today.
platform::OleDate birthdayOf(int i)
{
    const QDate today = platform::toQDate(platform::Date());
    QDate day(1950 + i % 50, 1 + i % 12, 1 + i % 28);
    for (;;) {
        const QDate thisYear(today.year(), day.month(), day.day());
        const qint64 distance = std::abs(today.daysTo(thisYear));
        if (distance > Margin && distance < 365 - Margin)
            break;
        day = day.addDays(7);
    }
    return platform::DateSerial(day.year(), day.month(), day.day());
}

void writeAddresses(const QString &path, int count)
{
    resizeFresh(AddressRecords, count);
    for (int i = 1; i <= count; ++i) {
        AddressRecord &a = AddressRecords[i];
        a.Id = i;
        a.Uid = newDigestUid(QString::number(i));
        a.FirstName = i % 2 ? QStringLiteral("Jürgen") : QStringLiteral("Anna");
        a.LastName = QStringLiteral("Müller-%1").arg((i * 7919) % count);
        a.Title = i % 7 == 0 ? QStringLiteral("Dr.") : QString();
        a.Company = i % 3 == 0 ? QStringLiteral("Weiß & Söhne GmbH") : QString();
        a.Street = QStringLiteral("Hauptstraße %1").arg(i % 200);
        a.ZipCode = QString::number(10000 + i % 90000);
        a.City = QStringLiteral("Musterstadt");
        a.Country = QStringLiteral("Deutschland");
        a.Note = QStringLiteral("Kennengelernt beim Chor.<br/>Mag Kaffee mit Milch.");
        a.Category = i % 2 ? QStringLiteral("Familie") : QStringLiteral("Freunde");
        a.Label[1] = QStringLiteral("Privat");
        a.Number[1] = QStringLiteral("030 %1").arg(100000 + i);
        a.Label[2] = QStringLiteral("Handy");
        a.Number[2] = QStringLiteral("0171 %1").arg(5000000 + i);
        a.Label[5] = QStringLiteral("E-mail");
        a.Number[5] = QStringLiteral("person%1@example.org").arg(i);
        a.PrimaryPhoneIndex = 2;
        a.Birthday = birthdayOf(i);
        a.ShowBirthday = -1;
        a.BirthdayDaysBefore = i % 4;
        a.LastUpdate = platform::DateSerial(2024, 5, 6) + platform::TimeSerial(7, 8, 0);
    }
    Write_addressXMLData(path, AddressRecords, count);
    resizeFresh(AddressRecords, 0);
}

QString rtfOf(const QString &text)
{
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ")
        + text + QStringLiteral("\\par }");
}

void writeDiary(const QString &path, int count)
{
    resizeFresh(DiaryRecords, count);
    const platform::OleDate first = platform::Date() - count;
    for (int i = 1; i <= count; ++i) {
        DiaryRecord &d = DiaryRecords[i];
        d.EntryDate = first + i;
        d.LastUpdate = d.EntryDate;
        d.Title = QStringLiteral("Tag %1").arg(i);
        d.RTFText = rtfOf(QStringLiteral("Heute war ein ruhiger Tag. Morgens Spaziergang am Rhein, "
                                         "abends ein Kapitel im Buch gelesen. Nummer %1.")
                              .arg(i));
    }
    Write_diaryXMLData(path, DiaryRecords);
    resizeFresh(DiaryRecords, 0);
}

void writeNotes(const QString &path, int count)
{
    QList<NoteRecord> notes(count + 1);
    const platform::OleDate first = platform::Date() - count;
    for (int i = 1; i <= count; ++i) {
        NoteRecord &n = notes[i];
        n.Id = i;
        n.Uid = newDigestUid(QStringLiteral("note%1").arg(i));
        n.EntryDate = first + i;
        n.LastUpdate = n.EntryDate;
        n.Category = i % 3 ? QStringLiteral("Rezepte") : QStringLiteral("Ideen");
        n.Title = QStringLiteral("Notiz %1").arg(i);
        n.RTFText = rtfOf(QStringLiteral("Eine Notiz mit ein paar Zeilen Text, Nummer %1.\\par "
                                         "Zweite Zeile mit \\b fettem\\b0  Wort.")
                              .arg(i));
    }
    Write_notesXMLData(path, notes);
}

struct FilePaths
{
    QString calendar, addresses, diary, notes;

    explicit FilePaths(const QString &folder)
        : calendar(folder + QStringLiteral("/kalender.cvk"))
        , addresses(folder + QStringLiteral("/adressen.cva"))
        , diary(folder + QStringLiteral("/tagebuch.cvt"))
        , notes(folder + QStringLiteral("/notizen.cvn"))
    {
    }

    qint64 bytes() const
    {
        return QFileInfo(calendar).size() + QFileInfo(addresses).size() + QFileInfo(diary).size()
            + QFileInfo(notes).size();
    }
};

void writeStartFiles(const FilePaths &files, const StartFiles &sizes)
{
    writeCalendar(files.calendar, sizes.records);
    writeAddresses(files.addresses, sizes.addresses);
    writeDiary(files.diary, sizes.diary);
    writeNotes(files.notes, sizes.notes);
}

// The settings of a run: the files, no splash window, no report of missed records.
void writeSettings(const QString &configFolder, const FilePaths &files)
{
    QDir(configFolder).removeRecursively();
    QDir().mkpath(configFolder);
    settings::WriteSetting(QStringLiteral("DefaultFilename"), files.calendar);
    settings::WriteSetting(QStringLiteral("DefaultAddressFilename"), files.addresses);
    settings::WriteSetting(QStringLiteral("DefaultDiaryFilename"), files.diary);
    settings::WriteSetting(QStringLiteral("DefaultNotesFilename"), files.notes);
    settings::WriteSetting(QStringLiteral("NoSplashScreen"), 1);
    settings::WriteSetting(QStringLiteral("ShowOldEvents"), 0);
}

struct Run
{
    double wallMs = 0;
    double cpuMs = 0;
    double peakMb = 0;
};

double msOf(const timeval &t)
{
    return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
}

// The start-up is over when it has stored the time of its last alarm check, the last
// thing it stores before its timers start.
bool startupStored(const QString &iniPath)
{
    QFile ini(iniPath);
    return ini.open(QIODevice::ReadOnly) && ini.readAll().contains("LastAlarmCheck=");
}

// Starts the program and waits for its end; with endAtStore the program is ended by a
// termination signal once its start-up is over, and the time is taken then.
bool runProgram(const QString &program, const QStringList &arguments, const QString &iniPath,
    bool endAtStore, Run *run)
{
    std::vector<std::string> texts { program.toStdString() };
    for (const QString &argument : arguments)
        texts.push_back(argument.toStdString());
    std::vector<char *> argv;
    for (std::string &text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage {};
    bool signalled = false;
    for (;;) {
        const pid_t ended = wait4(pid, &status, WNOHANG, &usage);
        if (ended == pid)
            break;
        if (ended < 0 || timer.elapsed() > 180000) {
            std::fprintf(stderr, "%s did not end (is a display there?)\n", qPrintable(program));
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            return false;
        }
        if (endAtStore && !signalled && startupStored(iniPath)) {
            run->wallMs = double(timer.nsecsElapsed()) / 1e6;
            kill(pid, SIGTERM);
            signalled = true;
        }
        QThread::usleep(endAtStore ? 1000 : 5000);
    }
    if (!endAtStore)
        run->wallMs = double(timer.nsecsElapsed()) / 1e6;
    run->cpuMs = msOf(usage.ru_utime) + msOf(usage.ru_stime);
    run->peakMb = double(usage.ru_maxrss) / 1024.0;
    return WIFEXITED(status) && (!endAtStore || signalled);
}

Run median(std::vector<Run> runs)
{
    Run result;
    const auto middle = [&runs](double Run::*field) {
        std::sort(runs.begin(), runs.end(),
            [field](const Run &a, const Run &b) { return a.*field < b.*field; });
        return runs[runs.size() / 2].*field;
    };
    result.wallMs = middle(&Run::wallMs);
    result.cpuMs = middle(&Run::cpuMs);
    result.peakMb = middle(&Run::peakMb);
    return result;
}

bool measure(const QString &program, const QStringList &arguments, const QString &iniPath,
    const FilePaths &files, bool endAtStore, int runs, Run *result)
{
    std::vector<Run> all;
    for (int i = 0; i < runs; ++i) {
        writeSettings(QFileInfo(iniPath).absolutePath(), files);
        Run run;
        if (!runProgram(program, arguments, iniPath, endAtStore, &run))
            return false;
        std::printf("run %d: %.0f ms, processor %.0f ms, peak %.1f MB\n", i + 1, run.wallMs,
            run.cpuMs, run.peakMb);
        all.push_back(run);
    }
    *result = median(all);
    return true;
}

// The loads of the start-up in this process, each timed on its own.
void timeLoads(const FilePaths &files, const StartFiles &sizes)
{
    settings::LoadSettings();
    const std::string of = std::string(", ") + sizes.name;
    QElapsedTimer timer;
    timer.start();
    ReadAddressFile(files.addresses);
    bench::row("start: address file read" + of, double(timer.nsecsElapsed()) / 1e6);
    timer.restart();
    ReadCalendarFile(files.calendar);
    bench::row("start: calendar file read" + of, double(timer.nsecsElapsed()) / 1e6);
    timer.restart();
    ReadDiaryFile(files.diary);
    ReadNotesFile(files.notes, NoteRecords);
    bench::row("start: diary and notes read" + of, double(timer.nsecsElapsed()) / 1e6);
    timer.restart();
    addresses::AddBirthdayEvents();
    bench::row("start: birthday entries" + of, double(timer.nsecsElapsed()) / 1e6);
    timer.restart();
    compute::ComputeNextOccurrences(
        CalendarRecords, 1, upperBound(CalendarRecords), platform::Now());
    bench::row("start: occurrences computed" + of, double(timer.nsecsElapsed()) / 1e6);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    const QString configFolder = home.path() + QStringLiteral("/config");
    qputenv("XDG_CONFIG_HOME", configFolder.toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("CorvessaZT"));
    QCoreApplication::setApplicationName(QStringLiteral("CorvessaZT"));
    const QStringList arguments = QCoreApplication::arguments();

    if (arguments.size() > 2 && arguments.at(1) == QLatin1String("--write")) {
        QDir().mkpath(arguments.at(2));
        const FilePaths files(QDir(arguments.at(2)).absolutePath());
        const bool large = arguments.size() > 3 && arguments.at(3) == QLatin1String("large");
        writeStartFiles(files, large ? Large : Usual);
        std::printf("%lld bytes written to %s\n", static_cast<long long>(files.bytes()),
            qPrintable(arguments.at(2)));
        return 0;
    }

    // The program's own clock runs; the set run only fixes its time zone.
    std::printf("CLOCK\n");
    if (qgetenv("CORVESSA_BENCH_CLOCK") == "set")
        qputenv("TZ", "Europe/Berlin");
    platform::Clock::useSystemClock();

    const QString program = arguments.size() > 1
        ? arguments.at(1)
        : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../corvessazt"));
    const QString iniPath = configFolder + QStringLiteral("/CorvessaZT.ini");

    // The sample files, as a new user starts with them.
    {
        const QString folder = home.path() + QStringLiteral("/samples");
        QDir().mkpath(folder);
        const FilePaths files(folder);
        const QDir programFolder = QFileInfo(program).absoluteDir();
        QFile::copy(
            programFolder.filePath(QStringLiteral("kalender-beispiel.cvk")), files.calendar);
        QFile::copy(
            programFolder.filePath(QStringLiteral("adressen-beispiel.cva")), files.addresses);
        QFile::copy(programFolder.filePath(QStringLiteral("tagebuch-beispiel.cvt")), files.diary);
        QFile::copy(programFolder.filePath(QStringLiteral("notizen-beispiel.cvn")), files.notes);
        Run run;
        if (!measure(program, {}, iniPath, files, true, 5, &run))
            return 1;
        bench::row("start to first page, sample files (median, wall clock)", run.wallMs, 1000);
    }

    std::vector<Run> results;
    for (const StartFiles &sizes : { Usual, Large }) {
        const QString folder = home.path() + QStringLiteral("/files-%1").arg(sizes.records);
        QDir().mkpath(folder);
        const FilePaths files(folder);
        writeStartFiles(files, sizes);
        const double fileMb = double(files.bytes()) / (1024.0 * 1024.0);
        Run run;
        if (!measure(
                program, { QStringLiteral("auto_exit") }, iniPath, files, false, sizes.runs, &run))
            return 1;
        results.push_back(run);
        const bool large = sizes.records == Large.records;
        const std::string of = std::string(", ") + sizes.name;
        bench::row(
            "start to first page" + of + " (median, wall clock)", run.wallMs, large ? 3000 : 1500);
        bench::row("start to first page" + of + ": processor time (median)", run.cpuMs);
        bench::row("start" + of + ": size of the files", fileMb, 0, "MB");
        bench::row("start" + of + ": peak resident set", run.peakMb, 0, "MB");
        bench::row("start" + of + ": peak resident set / size of the files", run.peakMb / fileMb,
            large ? 3 : 0, "x");
        // After the runs: the loads save the settings.
        writeSettings(configFolder, files);
        timeLoads(files, sizes);
        QDir(folder).removeRecursively();
    }
    bench::row("start to first page, growth from 10,000 to 100,000 records (wall clock)",
        results[1].wallMs / results[0].wallMs, 0, "x");
    return 0;
}
