// Times reading and writing the address file and a protected diary at several sizes, so that
// the growth with the size shows: the aims are under 30 ms for reading 5,000 addresses (and at
// most eleven times that for 50,000), under 200 ms for writing them, and under 200 ms for ten
// years of daily diary entries.

#include "benchtiming.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/oledate.h"
#include "records/addressfile.h"
#include "records/appstate.h"
#include "records/calendarrecord.h"
#include "records/diaryfile.h"
#include "records/passwordprompt.h"
#include "records/protection.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

// Used by bestOf alone; the address reads pass their own number of rounds.
constexpr int Rounds = 3;

// The best of a few runs, in milliseconds.
double bestOf(const std::function<void()> &run)
{
    // Starts above any real time, so the first run replaces it. This is elapsed time, waits for
    // the disk included; 12,500,000 ns count as 12.5 ms. Disturbance by other work can only
    // lengthen a run, so the shortest is the steadiest figure.
    double best = 1e300;
    for (int i = 0; i < Rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

// Records stand at 1 to count and slot 0 stays a default record, so the writer is given count and
// not the list's size.
QList<records::AddressRecord> makeAddresses(int count)
{
    QList<records::AddressRecord> list(count + 1);
    for (int i = 1; i <= count; ++i) {
        records::AddressRecord &r = list[i];
        r.Id = i;
        r.Uid = records::newDigestUid(QString::number(i));
        r.LastName = QStringLiteral("Müller-%1").arg(i);
        r.FirstName = QStringLiteral("Jürgen");
        // Title and company are filled only in some records, so the file holds both filled and
        // empty fields: record 21 has both, record 22 neither.
        r.Title = i % 7 == 0 ? QStringLiteral("Dr.") : QString();
        r.Company = i % 3 == 0 ? QStringLiteral("Weiß & Söhne GmbH") : QString();
        r.Street = QStringLiteral("Domstraße %1").arg(i % 200);
        r.ZipCode = QStringLiteral("50667");
        r.City = QStringLiteral("Köln");
        r.Country = QStringLiteral("Deutschland");
        r.Note = QStringLiteral("Kennengelernt beim Chor.<br/>Mag Kaffee mit Milch.");
        r.Category = i % 2 ? QStringLiteral("Familie") : QStringLiteral("Freunde");
        // Label and Number belong together by index. Slots 3 and 4 stay at their defaults, leaving
        // a gap before the e-mail address in 5, and the primary index 2 points at the mobile
        // number.
        r.Label[1] = QStringLiteral("Privat");
        // The offset keeps the number at six digits for all sizes used here, from 100001 to
        // 150000, so a record's length hardly depends on its index and the growth shows the count.
        r.Number[1] = QStringLiteral("0221 %1").arg(100000 + i);
        r.Label[2] = QStringLiteral("Handy");
        r.Number[2] = QStringLiteral("0171 %1").arg(5000000 + i);
        r.Label[5] = QStringLiteral("E-mail");
        r.Number[5] = QStringLiteral("person%1@example.org").arg(i);
        r.PrimaryPhoneIndex = 2;
        r.Birthday = platform::DateSerial(1950 + i % 50, 1 + i % 12, 1 + i % 28);
        r.ShowBirthday = -1;
        r.BirthdayDaysBefore = 3;
        // Date and time add up because an OLE date counts days, with the time as the fraction:
        // 7:08 is about 0.297 of a day.
        r.LastUpdate = platform::DateSerial(2024, 5, 6) + platform::TimeSerial(7, 8, 0);
    }
    return list;
}

// One entry a day without gaps, from slot 1 on.
QList<records::DiaryRecord> makeDiary(int count)
{
    QList<records::DiaryRecord> list(count + 1);
    const platform::OleDate start = platform::DateSerial(2015, 1, 1);
    for (int i = 1; i <= count; ++i) {
        records::DiaryRecord &e = list[i];
        // Entry 1 falls on 1 January 2015 and entry 3650 on 28 December 2024, three days short of
        // the year's end because of the leap days.
        e.EntryDate = start + i - 1;
        e.LastUpdate = e.EntryDate + 1;
        e.Title = QStringLiteral("Tag %1").arg(i);
        // The doubled backslashes are single ones in the RTF. The %1 near the end is replaced by
        // the entry's number, so no two texts are alike.
        e.RTFText = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 "
                                   "Heute war ein ruhiger Tag. Morgens Spaziergang am Rhein, "
                                   "mittags Suppe, abends ein Kapitel im Buch gelesen und "
                                   "Tee getrunken. Das Wetter: kühl und klar. Nr. %1\\par }")
                        .arg(i);
    }
    return list;
}

} // namespace

int main(int argc, char **argv)
{
    // Settings and data go to a temporary folder, never to the user's own.
    QTemporaryDir temp;
    qputenv("XDG_CONFIG_HOME", (temp.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (temp.path() + "/data").toUtf8());
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("CorvessaZT-bench"));
    QCoreApplication::setApplicationName(QStringLiteral("CorvessaZT-bench"));
    bench::useClock(QDateTime(QDate(2026, 3, 14), QTime(9, 30, 0)));
    settings::AddressCategories
        = { QStringLiteral("Nicht abgelegt"), QStringLiteral("Kategorien bearbeiten...") };
    const QDir folder(temp.path());

    double read5000 = 0;
    // 5,000 has to come before 50,000, whose growth row divides by the median kept from it.
    for (const int count : { 1250, 2500, 5000, 50000 }) {
        const QString path = folder.filePath(QStringLiteral("adressen-%1.cva").arg(count));
        records::AddressRecords = makeAddresses(count);
        // The write comes first because it creates the file that the read below opens. It reports
        // the best elapsed time, while the read reports a median of processor time, so the two
        // rows are not directly comparable.
        const double write
            = bestOf([&] { records::Write_addressXMLData(path, records::AddressRecords, count); });
        // Processor time of this thread, so that other work on the machine does not count.
        const bench::Timing read = bench::time(
            count > 5000 ? 3 : 7, [] {}, [&] { records::ReadAddressFile(path); });
        const bool aimed = count == 5000;
        bench::row(
            "address file, write " + std::to_string(count) + " addresses", write, aimed ? 200 : 0);
        bench::row("address file, read " + std::to_string(count) + " addresses (median)",
            read.median, aimed ? 30 : 0);
        if (aimed)
            read5000 = read.median;
        else if (count == 50000)
            bench::row("address file, read: growth from 5,000 to 50,000 addresses",
                read.median / read5000, 11, "x");
    }

    // Protection is shared state: neither the write nor the read takes a password, so flag and
    // password must be set before the loop and stay unchanged between the two calls.
    records::DiaryEncrypted = records::True;
    records::DiaryPassword = QStringLiteral("Wintergarten");
    // Each size is about twice the one before, so a cost in step with the entries doubles from row
    // to row. Only the last, about ten years, has an aim.
    for (const int count : { 912, 1825, 3650 }) {
        const QString path = folder.filePath(QStringLiteral("tagebuch-%1.cvt").arg(count));
        const QList<records::DiaryRecord> entries = makeDiary(count);
        const double write = bestOf([&] { records::Write_diaryXMLData(path, entries); });
        const double read = bestOf([&] { records::ReadDiaryFile(path); });
        const bool aimed = count == 3650;
        bench::row(
            "protected diary, write " + std::to_string(count) + " entries", write, aimed ? 200 : 0);
        bench::row(
            "protected diary, read " + std::to_string(count) + " entries", read, aimed ? 300 : 0);
    }
    // Turns protection off for the files that follow. They use the same sizes and entries as
    // above, so the difference between matching rows is the cost of the protection.
    records::DiaryEncrypted = records::False;
    for (const int count : { 912, 1825, 3650 }) {
        // A name of its own keeps the plain files apart from the protected ones in the same
        // folder.
        const QString path = folder.filePath(QStringLiteral("tagebuch-plain-%1.cvt").arg(count));
        const QList<records::DiaryRecord> entries = makeDiary(count);
        const double write = bestOf([&] { records::Write_diaryXMLData(path, entries); });
        const double read = bestOf([&] { records::ReadDiaryFile(path); });
        bench::row("plain diary, write " + std::to_string(count) + " entries", write);
        bench::row("plain diary, read " + std::to_string(count) + " entries", read);
    }
    return 0;
}
