// Times the address book's work on 5,000 addresses: rebuilding the calendar's birthday
// entries (aim under 10 ms, and at most eleven times that for 50,000 addresses) and drawing a
// list page (aim under 100 ms).

#include "addresses/addressbook.h"
#include "addresses/addresslist.h"
#include "benchtiming.h"
#include "platform/clock.h"
#include "platform/htmldocument.h"
#include "records/addressrecord.h"
#include "records/calendarrecord.h"
#include "records/datafilesupport.h"
#include "settings/categories.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The address count the aims are set for; main compares the loop's count with it to pick rounds
// and aims. The sort and list-page rows spell 5000 out in their text, so a change here has to be
// carried over there.
constexpr int Count = 5000;

// Builds the records from the index alone, so names, dates and numbers are the same on every run.
// The records stand at 1 to count; slot 0 stays a default record, which is why the list is one
// longer than count.
QList<records::AddressRecord> makeAddresses(int count = Count)
{
    QList<records::AddressRecord> list(count + 1);
    for (int i = 1; i <= count; ++i) {
        records::AddressRecord &r = list[i];
        r.Id = i;
        r.Uid = records::newDigestUid(QString::number(i));
        // 7919 is a prime that divides neither 5,000 nor 50,000, so each record gets a different
        // number and the names come out of order, leaving the sort real work. With 5,000 records,
        // record 1 becomes Müller-2919 and record 2 Müller-838. The product stays within an int up
        // to a count of 271,181.
        r.LastName = QStringLiteral("Müller-%1").arg((i * 7919) % count);
        r.FirstName = i % 2 ? QStringLiteral("Jürgen") : QStringLiteral("Anna");
        r.Company = i % 3 == 0 ? QStringLiteral("Weiß & Söhne GmbH") : QString();
        r.Street = QStringLiteral("Hauptstraße %1").arg(i);
        r.ZipCode = QStringLiteral("50667");
        r.City = QStringLiteral("Köln");
        r.Country = QStringLiteral("Deutschland");
        r.Category = i % 4 ? QStringLiteral("Freunde") : QStringLiteral("Nicht abgelegt");
        r.Number[1] = QStringLiteral("0221 %1").arg(i);
        r.Label[1] = QStringLiteral("Privat");
        r.Number[2] = QStringLiteral("p%1@example.org").arg(i);
        r.Label[2] = QStringLiteral("E-mail");
        r.PrimaryPhoneIndex = 1;
        // Every fifth record has no birthday, so 4,000 of the 5,000 do. Days stop at 28, which
        // makes each date valid in any month: record 31 gets 4 August 1981.
        r.Birthday = i % 5 ? platform::DateSerial(1950 + i % 50, 1 + i % 12, 1 + i % 28)
                           : platform::NoDate;
        r.ShowBirthday = -1;
        r.Note = QStringLiteral("Notiz<br/>zweite Zeile");
    }
    return list;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir temp;
    // Set before the application object and the settings are used, so that Qt looks up its
    // configuration path in the temporary folder.
    qputenv("XDG_CONFIG_HOME", temp.path().toUtf8());
    QCoreApplication app(argc, argv);
    bench::useClock(QDateTime(QDate(2026, 3, 14), QTime(9, 30)));
    settings::EventCategories = { settings::CategoryEntry {} };
    settings::AddressCategories = { QStringLiteral("Nicht abgelegt"), QStringLiteral("Freunde"),
        QStringLiteral("Kategorien bearbeiten...") };
    settings::AddressColumns = { QString(), QStringLiteral("Name"), QStringLiteral("Adresse"),
        QStringLiteral("Telefon/Email/Url"), QStringLiteral("Geburtstag") };
    const QList<records::AddressRecord> book = makeAddresses();

    // Processor time of this thread, median of the rounds.
    double birthdays5000 = 0;
    // The smaller count has to come first: its median is the divisor for the growth row of the
    // larger one.
    for (const int count : { Count, 10 * Count }) {
        const QList<records::AddressRecord> addresses
            = count == Count ? book : makeAddresses(count);
        const bench::Timing birthdays = bench::time(
            count == Count ? 9 : 5,
            [&addresses] {
                // QList shares its data on assignment. Detaching makes the deep copy here in the
                // preparation step; otherwise the first write inside the measured work would pay
                // for it.
                records::AddressRecords = addresses;
                records::AddressRecords.detach();
                // Back to slot 0 alone, an empty calendar, so that entries made in one round do
                // not add to the next.
                records::CalendarRecords = QList<records::CalendarRecord>(1);
            },
            [] { addresses::AddBirthdayEvents(); });
        bench::row("birthday entries, " + std::to_string(count) + " addresses (median)",
            birthdays.median, count == Count ? 10 : 0);
        if (count == Count)
            birthdays5000 = birthdays.median;
        else
            bench::row("birthday entries: growth from 5,000 to 50,000 addresses",
                birthdays.median / birthdays5000, 0, "x");
    }

    const bench::Timing sort = bench::time(
        9,
        [&book] {
            // Each round starts again from the scrambled order of the book, so no round is handed
            // a list that an earlier one has already sorted.
            records::AddressRecords = book;
            records::AddressRecords.detach();
            records::CalendarRecords = QList<records::CalendarRecord>(1);
        },
        [] { addresses::SortAddresses(); });
    bench::row("sort of 5000 addresses (median)", sort.median);

    for (const char *kind : { "addresslist", "telefonlist", "userlist" }) {
        const bench::Timing page = bench::time(
            9,
            [&book] {
                records::AddressRecords = book;
                records::AddressRecords.detach();
            },
            [kind] { addresses::Show_Configurable_Address_List(QString::fromLatin1(kind)); });
        bench::row(
            std::string("list page ") + kind + ", 5000 addresses (median)", page.median, 100);
    }
    return 0;
}
