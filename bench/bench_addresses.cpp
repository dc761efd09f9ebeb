// Times the address book's work on 5,000 addresses: rebuilding the calendar's birthday
// entries (aim under 20 ms) and drawing a list page (aim under 100 ms).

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

constexpr int Count = 5000;

QList<records::AddressRecord> makeAddresses()
{
    QList<records::AddressRecord> list(Count + 1);
    for (int i = 1; i <= Count; ++i) {
        records::AddressRecord &r = list[i];
        r.Id = i;
        r.Uid = records::newDigestUid(QString::number(i));
        r.LastName = QStringLiteral("Müller-%1").arg((i * 7919) % Count);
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
    qputenv("XDG_CONFIG_HOME", temp.path().toUtf8());
    QCoreApplication app(argc, argv);
    platform::Clock::set(QDateTime(QDate(2026, 3, 14), QTime(9, 30)));
    settings::EventCategories = { settings::CategoryEntry {} };
    settings::AddressCategories = { QStringLiteral("Nicht abgelegt"), QStringLiteral("Freunde"),
        QStringLiteral("Kategorien bearbeiten...") };
    settings::AddressColumns = { QString(), QStringLiteral("Name"), QStringLiteral("Adresse"),
        QStringLiteral("Telefon/Email/Url"), QStringLiteral("Geburtstag") };
    const QList<records::AddressRecord> book = makeAddresses();

    const bench::Timing birthdays = bench::time(
        9,
        [&book] {
            records::AddressRecords = book;
            records::AddressRecords.detach();
            records::CalendarRecords = QList<records::CalendarRecord>(1);
        },
        [] { addresses::AddBirthdayEvents(); });
    std::printf("birthday entries, %d addresses: best %.2f ms, median %.2f ms (aim 20 ms)\n", Count,
        birthdays.best, birthdays.median);

    const bench::Timing sort = bench::time(
        9,
        [&book] {
            records::AddressRecords = book;
            records::AddressRecords.detach();
        },
        [] { addresses::SortAddresses(); });
    std::printf(
        "sort of %d addresses: best %.2f ms, median %.2f ms\n", Count, sort.best, sort.median);

    for (const char *kind : { "addresslist", "telefonlist", "userlist" }) {
        const bench::Timing page = bench::time(
            9,
            [&book] {
                records::AddressRecords = book;
                records::AddressRecords.detach();
            },
            [kind] { addresses::Show_Configurable_Address_List(QString::fromLatin1(kind)); });
        std::printf("list page %s, %d addresses: best %.2f ms, median %.2f ms (aim 100 ms)\n", kind,
            Count, page.best, page.median);
    }
    return 0;
}
