// Names are plain text: a birthday entry shows a person's name exactly as it was typed, with
// markup characters, quotes, letters outside Windows-1252 and texts that look like character
// references, after the name went through the address file and back.

#include "addresses/addressbook.h"
#include "addresstesting.h"
#include "compute/displaytexts.h"
#include "compute/occurrences.h"
#include "settings/languagetables.h"

#include <QTextDocument>
#include <gtest/gtest.h>

using namespace addresstesting;

namespace {

// What a reader of the page sees of a piece of HTML.
QString shown(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

} // namespace

TEST(BirthdayNames, EntriesShowTheNameAsTyped)
{
    prepareFolder(QStringLiteral("birthdaynames"));
    const std::array<QString, 21> longTexts = settings::BirthdayTexts;
    const std::array<QString, 21> shortTexts = settings::BirthdayShortTexts;
    const qint16 longCount = settings::BirthdayTextCount;
    const qint16 shortCount = settings::BirthdayShortTextCount;
    settings::BirthdayTexts[0] = QStringLiteral("%1 hat Geburtstag");
    settings::BirthdayShortTexts[0] = QStringLiteral("Geburtstag: %1");
    settings::BirthdayTextCount = settings::BirthdayShortTextCount = 1;

    const char *const names[] = { "Evil&Co", "A<b>B", "Gt>x", "Q\"uote", "O'Neil", "Lit&amp;",
        "AT&#38;T", "&#321;ucja", "&lt;b&gt;", "Łucja" };
    for (const char *name : names) {
        records::AddressRecord a
            = person(QString::fromUtf8(name), QStringLiteral("Lind"), day(1980, 3, 14));
        a.BirthdayLong = 0;
        a.BirthdayShort = 0;
        load({ a });
        ASSERT_EQ(records::upperBound(records::AddressRecords), 1);
        ASSERT_EQ(records::AddressRecords.at(1).FirstName, QString::fromUtf8(name));
        addresses::AddBirthdayEvents();
        const QList<records::CalendarRecord> entries = birthdayEntries();
        ASSERT_EQ(entries.size(), 1) << name;
        QList<records::CalendarRecord> calendar(1);
        calendar << entries.first();
        compute::ComputeNextOccurrences(calendar, 1, 1, day(2026, 3, 14));
        compute::BuildDisplayTexts(calendar, 1, 1, day(2026, 3, 14), false);
        EXPECT_EQ(shown(calendar.at(1).DisplayText),
            QString::fromUtf8(name) + QStringLiteral(" Lind hat Geburtstag"))
            << name;
        EXPECT_EQ(shown(calendar.at(1).DisplaySummary),
            QStringLiteral("Geburtstag: ") + QString::fromUtf8(name) + QStringLiteral(" Lind"))
            << name;
    }

    settings::BirthdayTexts = longTexts;
    settings::BirthdayShortTexts = shortTexts;
    settings::BirthdayTextCount = longCount;
    settings::BirthdayShortTextCount = shortCount;
}
