// A year of the reminder loop, one tick a second, over 1,000 calendar records of every kind:
// alarms expected from the engine's occurrences, fired, missing, doubled and late, and the
// snoozes. Prints the counts and the time taken; exits with 1 when any alarm went wrong.
//
//   bench_alarmyear [records] [first day yyyy-mm-dd] [days]

#include "../tests/mainwindow/alarmyear.h"
#include "platform/folders.h"
#include "platform/messages.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

int main(int argc, char **argv)
{
    QTemporaryDir temp;
    qputenv("XDG_CONFIG_HOME", (temp.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (temp.path() + "/data").toUtf8());
    qputenv("TZ", "Europe/Berlin");
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("CorvessaZT"));
    QCoreApplication::setApplicationName(QStringLiteral("CorvessaZT"));
    static ui::ScriptedDialogs silent;
    ui::setDialogService(&silent);

    alarmyear::Options options;
    options.folder = temp.path();
    options.records = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
    const QDate first
        = argc > 2 ? QDate::fromString(QLatin1String(argv[2]), Qt::ISODate) : QDate(2026, 1, 1);
    const int days = argc > 3 ? QByteArray(argv[3]).toInt() : 365;
    options.from = QDateTime(first, QTime(0, 0));
    options.to = QDateTime(first.addDays(days), QTime(0, 0));
    options.seed = 2026;

    const auto started = std::chrono::steady_clock::now();
    const alarmyear::Result r = alarmyear::run(options);
    const double seconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::printf("%d records, %d days from %s: %.1f s\n", options.records, days,
        qPrintable(first.toString(Qt::ISODate)), seconds);
    std::printf("alarms expected %d, fired %d, missing %d, doubled %d, late %d, unexpected %d\n",
        r.expected, r.fired, r.missing, r.doubled, r.late, r.unexpected);
    std::printf("snoozes %d, missing %d, not after their minutes %d\n", r.snoozes, r.snoozesMissing,
        r.snoozesLate);
    for (const QString &e : r.examples)
        std::printf("  %s\n", qPrintable(e));
    const bool sound = r.missing == 0 && r.doubled == 0 && r.late == 0 && r.unexpected == 0
        && r.snoozesMissing == 0 && r.snoozesLate == 0 && r.fired == r.expected;
    return sound ? 0 : 1;
}
