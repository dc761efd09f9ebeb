// Opening a protected diary of ten years (3,650 entries of about 1 KB of RTF): the file read
// with its password, the tree of its days and the entry page of the last day. Aim: under
// 300 ms. Prints the file size too: the format puts k blanks before the k-th entry's text,
// so the file grows with the square of the number of entries.
//
//   cmake --build <dir> --target bench_diary && <dir>/bench/bench_diary

#include "benchtiming.h"
#include "compute/dateformats.h"
#include "diary/diary.h"
#include "platform/clock.h"
#include "platform/oledate.h"
#include "records/appstate.h"
#include "records/diaryfile.h"
#include "records/protection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QTemporaryDir temp;
    qputenv("XDG_CONFIG_HOME", (temp.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (temp.path() + "/data").toUtf8());
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("CorvessaZT-bench"));
    platform::Clock::set(QDateTime(QDate(2026, 3, 14), QTime(9, 30, 0)));
    compute::DateFormat = QStringLiteral("dd.mm.yyyy");

    const int count = 3650;
    QList<records::DiaryRecord> entries(count + 1);
    const platform::OleDate start = platform::DateSerial(2015, 1, 1);
    for (int i = 1; i <= count; ++i) {
        records::DiaryRecord &e = entries[i];
        e.EntryDate = start + i - 1;
        e.LastUpdate = e.EntryDate + 1;
        e.Title = QStringLiteral("Tag %1").arg(i);
        QString rtf
            = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                             "\\viewkind4\\uc1\\pard\\f0\\fs20 ");
        while (rtf.size() < 1000)
            rtf += QStringLiteral(
                "Heute \\b ruhig\\b0 , Spaziergang am Rhein, k\\'fchl und klar. ");
        entries[i].RTFText = rtf + QStringLiteral("\\par }");
    }
    const QString path = QDir(temp.path()).filePath(QStringLiteral("tagebuch.cvt"));
    records::DiaryEncrypted = records::True;
    records::DiaryPassword = QStringLiteral("Wintergarten");
    if (!records::Write_diaryXMLData(path, entries)) {
        std::printf("the diary could not be written\n");
        return 1;
    }
    records::CurrentDiaryFile = path;
    // CPU time of this thread (benchtiming.h), so that other work on the machine does not
    // count; the read alone and the whole opening are timed apart.
    const auto whole = bench::time(
        7, [] { records::DiaryTreeFilled = false; },
        [&] {
            records::ReadDiaryFile(path); // the held password is tried first: no prompt
            platform::OleDate last = start + count;
            diary::Show_Diary(last);
        });
    const auto read = bench::time(
        7, [] { records::DiaryTreeFilled = false; }, [&] { records::ReadDiaryFile(path); });
    if (records::upperBound(records::DiaryRecords) != count) {
        std::printf("read %d entries\n", records::upperBound(records::DiaryRecords));
        return 1;
    }
    const double best = whole.best;
    const double bestRead = read.best;
    std::printf("protected diary, %d entries, %.1f MB: opened with tree and page in %.1f ms "
                "(aim 300 ms), of which the file read %.1f ms\n",
        count, double(QFileInfo(path).size()) / 1e6, best, bestRead);
    return 0;
}
