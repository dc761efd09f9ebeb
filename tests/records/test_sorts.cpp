/*
 * Checks the comparison of sort values, the gap sequence and the sorts built for records,
 * variants, string lists and day items. In the lists to be sorted, element 0 is a slot outside the
 * order: the data starts at index 1, and the helpers and loops here count from there.
 * SortEventRecords and SortVariants also set AlarmsCurrent to 0. SortKeyFold prepares texts so
 * that umlauts sort beside their base letters.
 */
#include "records/sorts.h"

#include "records/appstate.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace records;

namespace {

// Records 1..n with the given keys, named by Text; element 0 is the scratch record.
QList<CalendarRecord> recordsWithKeys(const QList<QVariant> &keys, const QString &names)
{
    QList<CalendarRecord> records(1);
    records[0].Text = QStringLiteral("scratch");
    records[0].SortKey = 0;
    for (int i = 0; i < keys.size(); ++i) {
        CalendarRecord record;
        record.Text = names.mid(i, 1);
        record.SortKey = keys.at(i);
        records.append(record);
    }
    return records;
}

// Joins the one-letter names in their present order, so that a whole arrangement can be compared
// as one string, such as "CBA".
QString namesOf(const QList<CalendarRecord> &records)
{
    QString names;
    for (int i = 1; i < records.size(); ++i)
        names += records.at(i).Text;
    return names;
}

struct ValueOrder
{
    QVariant a;
    QVariant b;
    int expected; // sign of the comparison
};

} // namespace

// An empty value equals both 0 and "", although 0 itself sorts before "", so equality does not
// carry over from one pair to the next. The day count of 14 March 2026 is 46095, which makes the
// date equal to that number.
TEST(SortValues, CompareNumbersTextsAndEmptyValues)
{
    // clang-format off
    const ValueOrder cases[] = {
        { 2, 10, -1 },
        { 2.75, 2.5, 1 },
        { QStringLiteral("10"), QStringLiteral("2"), -1 }, // texts: by character codes
        { 46000.5, QStringLiteral("0"), -1 },              // a number before every text
        { QStringLiteral(""), -5, 1 },
        { QVariant(), 0, 0 },                              // empty is 0 against a number
        { QVariant(), -1, 1 },
        { QVariant(), QStringLiteral(""), 0 },             // and "" against a text
        { QVariant(), QStringLiteral("a"), -1 },
        { QVariant(), QVariant(), 0 },
        { QStringLiteral("Zeta"), QStringLiteral("apfel"), -1 },
        { QStringLiteral("zeta"), QStringLiteral("äpfel"), -1 },
        { QStringLiteral("Apfel"), QStringLiteral("Apfelbaum"), -1 },
        { true, 0, -1 },                                   // a true flag is -1
        { QDate(2026, 3, 14), 46095.0, 0 },                // dates by their day count
    };
    // clang-format on
    for (const ValueOrder &c : cases) {
        SCOPED_TRACE(c.a.toString().toStdString() + " : " + c.b.toString().toStdString());
        EXPECT_EQ(compareSortValues(c.a, c.b), c.expected);
        // Exchanging the arguments must turn the sign around, otherwise the result of a sort would
        // depend on which record is passed first.
        EXPECT_EQ(compareSortValues(c.b, c.a), -c.expected);
    }
}

TEST(SortFamily, GapsAreHalvedRoundingHalfToEven)
{
    // Halves go to the even neighbour: 25 gives 12 (from 12.5), but 3 gives 2 (from 1.5) and 7
    // gives 4 (from 3.5), where integer division would give 1 and 3. The loop ends because 1 gives
    // 0 (from 0.5).
    QList<int> gaps;
    for (int gap = halfGap(100); gap > 0; gap = halfGap(gap))
        gaps.append(gap);
    EXPECT_EQ(gaps, (QList<int> { 50, 25, 12, 6, 3, 2, 1 }));
    EXPECT_EQ(halfGap(5), 2);
    EXPECT_EQ(halfGap(7), 4);
    EXPECT_EQ(halfGap(1), 0);
}

TEST(SortEventRecords, OrdersAndExchangesLikeTheShellSort)
{
    struct Case
    {
        QList<QVariant> keys;
        bool ascending;
        const char *names;
        const char *expected;
    };
    // The expected names fix the exact exchanges, including the order in which equal keys end up.
    // For keys 2, 2, 1 ascending, the gap of 2 exchanges A and C, giving C, B, A; the gap of 1
    // then finds 1, 2, 2 and leaves the equal B and A alone. The last two cases hold the same
    // words: unfolded, "Äpfel" comes last, while folded it equals "Apfel", though "apfel" still
    // follows "Zeta" because folding keeps the case.
    const Case cases[] = {
        // Not stable: the two records with key 2 change places.
        { { 2, 2, 1 }, true, "ABC", "CBA" },
        { { 2, 2, 1 }, false, "ABC", "ABC" },
        { { 3, 1, 2, 1, 3 }, true, "abcde", "bdcae" },
        { {}, true, "", "" },
        { { 7 }, false, "a", "a" },
        { { QStringLiteral("b"), 3, QVariant(), -1 }, true, "abcd", "dcba" },
        { { QStringLiteral("Zeta"), QStringLiteral("apfel"), QStringLiteral("Äpfel"),
              QStringLiteral("Apfel") },
            true, "ZaAB", "BZaA" },
        { { SortKeyFold(QStringLiteral("Zeta")), SortKeyFold(QStringLiteral("apfel")),
              SortKeyFold(QStringLiteral("Äpfel")), SortKeyFold(QStringLiteral("Apfel")) },
            true, "ZaAB", "ABZa" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.names);
        QList<CalendarRecord> records = recordsWithKeys(c.keys, QString::fromUtf8(c.names));
        // A value other than 0 beforehand shows that the sort itself sets it, even for an empty
        // list.
        AlarmsCurrent = -1;
        SortEventRecords(records, c.ascending);
        EXPECT_EQ(namesOf(records), QString::fromUtf8(c.expected));
        EXPECT_EQ(records.at(0).Text, QStringLiteral("scratch"));
        EXPECT_EQ(AlarmsCurrent, 0);
    }
}

TEST(SortEventRecords, AnyCountEndsFullyOrdered)
{
    // The fixed seed gives the same keys on every run, so a failing count can be repeated. Only
    // ten different keys are drawn, which makes duplicates frequent in the longer lists.
    QRandomGenerator random(20260314);
    for (int count = 0; count <= 60; ++count) {
        QList<QVariant> keys;
        for (int i = 0; i < count; ++i)
            keys.append(int(random.bounded(10)));
        for (const bool ascending : { true, false }) {
            QList<CalendarRecord> records = recordsWithKeys(keys, QString(count, QLatin1Char('x')));
            SortEventRecords(records, ascending);
            // Starts at 2 because the first pair to compare is elements 1 and 2; element 0 has no
            // place in the order.
            for (int i = 2; i <= count; ++i) {
                const int c = compareSortValues(records.at(i - 1).SortKey, records.at(i).SortKey);
                ASSERT_TRUE(ascending ? c <= 0 : c >= 0) << count << " at " << i;
            }
        }
    }
}

TEST(SortVariants, SortsTheValuesAndClearsAlarmsCurrent)
{
    // The text at index 0 would go behind the numbers if it were sorted, so finding it still in
    // front shows that the slot is left out.
    QList<QVariant> values { QStringLiteral("unused"), 46095.75, 0, 46095.25, -1 };
    AlarmsCurrent = -1;
    SortVariants(values, true);
    EXPECT_EQ(values, (QList<QVariant> { QStringLiteral("unused"), -1, 0, 46095.25, 46095.75 }));
    EXPECT_EQ(AlarmsCurrent, 0);
}

TEST(SortStringList, LowerCaseOrderAndTheLastEntryStays)
{
    // By character codes "Firma" would come before "allgemein"; compared in lower case it comes
    // after. The last entry would fall between "Firma" and "Privat", yet it must stay at the end
    // in both directions.
    const QStringList list { QString(), QStringLiteral("Privat"), QStringLiteral("allgemein"),
        QStringLiteral("Firma"), QStringLiteral("Kategorien bearbeiten...") };
    QStringList ascending = list;
    SortStringList(ascending, true);
    EXPECT_EQ(ascending,
        (QStringList { QString(), QStringLiteral("allgemein"), QStringLiteral("Firma"),
            QStringLiteral("Privat"), QStringLiteral("Kategorien bearbeiten...") }));
    QStringList descending = list;
    SortStringList(descending, false);
    EXPECT_EQ(descending.mid(1),
        (QStringList { QStringLiteral("Privat"), QStringLiteral("Firma"),
            QStringLiteral("allgemein"), QStringLiteral("Kategorien bearbeiten...") }));
    // Nothing lies between the empty slot and the fixed last entry, so there is nothing to sort
    // and both must remain.
    QStringList onlyLast { QString(), QStringLiteral("Kategorien bearbeiten...") };
    SortStringList(onlyLast, true);
    EXPECT_EQ(onlyLast.size(), 2);
}

TEST(SortDayItems, ByStartThenEndThenText)
{
    // Start and end are four digits each at the front of the text, so one comparison by characters
    // orders by start, then end, then title. "0900093Z" follows "09000930Anruf" because Z comes
    // after 0 in the eighth place, and the two equal entries are both kept.
    QList<DayItem> items(1);
    for (const char *key :
        { "09001000Zahnarzt", "08000000", "09000930Anruf", "0900093Z", "08000000" }) {
        DayItem item;
        item.SortText = QString::fromLatin1(key);
        items.append(item);
    }
    SortDayItems(items);
    QStringList keys;
    for (int i = 1; i < items.size(); ++i)
        keys.append(items.at(i).SortText);
    EXPECT_EQ(keys,
        (QStringList { "08000000", "08000000", "09000930Anruf", "0900093Z", "09001000Zahnarzt" }));
}

TEST(SortKeyFold, FoldsUmlautsAndSharpSAndDropsApostrophes)
{
    // Case is kept, and an accented letter other than an umlaut, like the é, passes unchanged. The
    // sharp s becomes two letters, so the length of a text can change.
    const std::pair<const char *, const char *> cases[] = {
        { "Müller's Straße", "Mullers Strasse" },
        { "ÄÖÜäöü", "AOUaou" },
        { "Café", "Café" },
        { "", "" },
    };
    for (const auto &[text, folded] : cases)
        EXPECT_EQ(SortKeyFold(QString::fromUtf8(text)), QString::fromUtf8(folded)) << text;
}

TEST(SortKeyFold, FoldsUmlautsSharpSAndDropsApostrophes)
{
    EXPECT_EQ(records::SortKeyFold(QStringLiteral("Äpfel's Öl, Grüße ü Ü ä ö")),
        QStringLiteral("Apfels Ol, Grusse u U a o"));
    EXPECT_EQ(records::SortKeyFold(QStringLiteral("plain text")), QStringLiteral("plain text"));
    // A null string is accepted and gives an empty result.
    EXPECT_EQ(records::SortKeyFold(QString()), QString());
}
