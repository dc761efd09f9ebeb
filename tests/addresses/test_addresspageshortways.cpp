// The address pages write texts without characters to escape as they are; the pages are the
// same as when every text is escaped the general way, for names, streets, notes, numbers,
// labels and categories holding "&", "<", ">", quotes, character references (kept and
// escaped), umlauts, characters outside the basic plane and lone surrogates.

#include "addresses/addresslist.h"
#include "addresstesting.h"
#include "mainwindow/prompts.h"
#include "platform/htmldocument.h"
#include "settings/languagetables.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// Forty random records are drawn page by page twice from the same copy, once with
// AddressPageShortWays set and once with it cleared, and the two document texts must be equal. The
// general way serves as the reference, so no expected HTML is written down here. The three list
// kinds come first, then the search page.
TEST(AddressPageShortWays, PagesAreThoseOfTheGeneralWay)
{
    const QStringList pieces { "Anna", "Müller", " ", "&", "<b>", ">", "\"", "'", "&#322;", "&amp;",
        "&#99999999;", "&#x41;", "Weiß", "ß", "<br/>", "\r\n", "Łucja",
        QString::fromUtf16(u"\U0001F600"), QString(QChar(0xD83D)), "www.", "http:", "@" };
    // The fixed seed gives the same forty records on each run, so a difference can be reproduced.
    QRandomGenerator random(20260316);
    // Joins 0 to most pieces. The upper end of bounded is exclusive, hence most + 1; text(1) is
    // therefore empty about half the time, which covers empty fields too.
    const auto text = [&](int most) {
        QString t;
        const int n = random.bounded(0, most + 1);
        for (int i = 0; i < n; ++i)
            t += pieces.at(random.bounded(pieces.size()));
        return t;
    };
    // Records count from 1; entry 0 is only a filler, so 41 entries hold 40 people.
    records::AddressRecords = QList<records::AddressRecord>(41);
    for (int i = 1; i <= 40; ++i) {
        records::AddressRecord &a = records::AddressRecords[i];
        a = addresstesting::person(text(3), text(3));
        a.Company = text(2);
        a.Street = text(3);
        a.City = text(2);
        a.ZipCode = text(1);
        a.Note = text(4);
        a.Nickname = text(1);
        a.Title = text(1);
        a.Category = i % 3 ? QStringLiteral("Familie") : text(2);
        for (int k = 1; k <= 5; ++k) {
            a.Number[size_t(k)] = text(2);
            a.Label[size_t(k)] = text(1);
        }
        a.Custom[1] = text(2);
        // The day stays between 1 and 28, so it exists in every month: i = 13 gives 14 February
        // 1973. Each fourth record gets 0.5 instead, a time of day without a whole day.
        a.Birthday = i % 4 ? addresstesting::day(1960 + i, 1 + i % 12, 1 + i % 28) : 0.5;
    }
    settings::AddressCategories = { QStringLiteral("Nicht abgelegt"), QStringLiteral("Familie"),
        QStringLiteral("F<i>rma & \"Co\""), QStringLiteral("Kategorien bearbeiten...") };
    settings::AddressColumns = { QString(), QStringLiteral("Name"), QStringLiteral("Adresse"),
        QStringLiteral("Kategorie"), QStringLiteral("Notiz"), QStringLiteral("Geburtstag"),
        QStringLiteral("Telefon/Email/Url"), QStringLiteral("Typ"), QStringLiteral("Email"),
        QStringLiteral("URL"), QStringLiteral("Benutzerfeld 1") };
    const QList<records::AddressRecord> book = records::AddressRecords;
    const auto page = [&](const std::function<void()> &draw, bool shortWays) {
        // Both drawings start from the same records, so nothing the first one changes in them can
        // show up as a difference in the second.
        records::AddressRecords = book;
        addresses::AddressPageShortWays = shortWays;
        draw();
        addresses::AddressPageShortWays = true;
        return platform::mainDocument().text();
    };
    for (const char *kind : { "addresslist", "telefonlist", "userlist" }) {
        const auto draw
            = [kind] { addresses::Show_Configurable_Address_List(QString::fromLatin1(kind)); };
        // C++ leaves open which of the two page calls runs first. That does no harm, because each
        // sets the records and the switch itself.
        EXPECT_EQ(page(draw, true), page(draw, false)) << kind;
    }
    for (const char *search : { "a", "&", "<", "ł", " ", "müller" }) {
        mainwindow::SearchString = QString::fromUtf8(search);
        EXPECT_EQ(page(addresses::SearchAddress, true), page(addresses::SearchAddress, false))
            << search;
    }
    records::AddressRecords = QList<records::AddressRecord>(1);
}

} // namespace
