/*
 * Checks the computation of holidays, Easter, the first Sunday of Advent and the named church
 * Sundays against known dates. Two shared lists carry the data: a test fills or loads
 * HolidayRecords, calls ComputeHolidayDates, which dates and sorts the records in place, and reads
 * the list back, while ComputeChurchSundays builds ChurchSundays itself. In both lists index 0 is
 * a blank entry, so real entries start at 1 and sizes are one larger than the expected tables. The
 * lists outlive a test, so a test must fill or compute its list before reading it.
 */
#include "compute/holidays.h"
#include "platform/messages.h"
#include "records/holidayrecord.h"
#include "records/scanner.h"

#include <gtest/gtest.h>

using compute::ChurchSundays;
using compute::DateEntry;
using platform::OleDate;
using records::HolidayRecord;
using records::HolidayRecords;

namespace {

// An unreadable text is reported with EXPECT_TRUE, since the ASSERT macros return without a value
// and compile only in functions returning void.
OleDate iso(const char *text)
{
    OleDate date = 0;
    EXPECT_TRUE(platform::parseIsoDate(QString::fromLatin1(text), &date)) << text;
    return date;
}

std::string isoText(OleDate date)
{
    return platform::isoDate(date).toStdString();
}

} // namespace

// Easter Sunday of 1700 to 2299 from python-dateutil's easter(), checked against ncal -e:
// one character per year, the days after 22 March in the digits 0-9 and letters a-y.
TEST(EasterSunday, MatchesReferenceForSixCenturies)
{
    // The adjacent literals join into one string of 600 characters, twelve rows of fifty years,
    // indexed by year - 1700. A character lost or added would shift the years after it.
    const char *offsets = "k5ph1ldxh9te5paul6qi9me6paum6qi3meyjauf7qb3nerjbnf"
                          "7kbvn8rj4of0kcvg8sc4o9skcpg8sd4o9tk5ph1ldxh9te5ph2"
                          "merjanf7qbvn7rj4nf0kbvg8rc4ofskcvg8sc4o9sk5pg1ldwh"
                          "9tk5ph1ldxh9te5paul6qi9me6paum6qi3meyjauf7qb3nerjb"
                          "og8lcwo9sk5pg1ldwh9td5patldqh9te5paul6qi2meyiauf6q"
                          "i3merjauf7qbvn7rj4nf7kbvn8rj4ofskcvg8sc4o9skcpg8ld"
                          "wo9tk5ph1ldxh9te5pauldqi9te6paum6qi3meyjauf7qi3ner"
                          "jbuf7rbvn8rj4of7kcvn8sj4ogskcwg8sd4o9tkcph8ldxo9tl"
                          "6qi3merjauf7qbvn7rj4nf7kbvn8rj4ofskcvg8sc4o9skcpg8"
                          "ldwo9tk5ph1ldxh9te5pauldqi9te6paum6qi3meyjauf7qi3n"
                          "fskcvg8sc4o9sk5pg8ldwo9tk5ph1ldxh9te5pauldqi9me6pa"
                          "um6qi3meyjauf7qb3nerjbuf7rbvn8rj4of0kcvg8sj4ogskcp";
    // A character's position here is its value: '0' gives 22 March itself, 'a' is 10 and gives 1
    // April, and 'y' is 34 and gives 25 April, the latest possible Easter.
    const QString digits = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxy");
    for (int year = 1700; year < 2300; ++year) {
        const int offset = int(digits.indexOf(QLatin1Char(offsets[year - 1700])));
        ASSERT_GE(offset, 0);
        EXPECT_EQ(compute::EasterSunday(year), platform::DateSerial(year, 3, 22) + offset) << year;
    }
}

TEST(EasterSunday, NamedYearsAndTheEndsOfTheDateRange)
{
    // 2285 and 2038 have the earliest and the latest possible Easter, 22 March and 25 April. The
    // years 100 and 9999 are the first and last that are accepted.
    const struct
    {
        int year;
        const char *easter;
    } cases[] = {
        { 2008, "2008-03-23" },
        { 2009, "2009-04-12" },
        { 2024, "2024-03-31" },
        { 2285, "2285-03-22" },
        { 2038, "2038-04-25" },
        { 100, "0100-04-18" },
        { 1000, "1000-03-30" },
        { 4099, "4099-04-19" },
        { 9999, "9999-03-28" },
    };
    for (const auto &c : cases) {
        // Starting from the opposite of the expected value proves that the function writes the
        // flag: false here, true in the loop over rejected years.
        bool ok = false;
        EXPECT_EQ(isoText(compute::EasterSunday(c.year, &ok)), c.easter);
        EXPECT_TRUE(ok);
    }
    for (int year : { 99, 0, -5, 10000 }) {
        bool ok = true;
        compute::EasterSunday(year, &ok);
        EXPECT_FALSE(ok) << year;
    }
}

// Reference: the one Sunday from 27 November to 3 December.
TEST(FirstSundayOfAdvent, IsTheSundayFrom27NovemberTo3December)
{
    // Both ends of the span occur: 27 November in 2022, and 3 December in 1950, 2000 and 2023.
    // From 2022 to 2023 the date jumps forward from one end to the other.
    const struct
    {
        int year;
        const char *advent;
    } cases[] = {
        { 100, "0100-11-28" },
        { 1900, "1900-12-02" },
        { 1950, "1950-12-03" },
        { 1999, "1999-11-28" },
        { 2000, "2000-12-03" },
        { 2018, "2018-12-02" },
        { 2019, "2019-12-01" },
        { 2020, "2020-11-29" },
        { 2021, "2021-11-28" },
        { 2022, "2022-11-27" },
        { 2023, "2023-12-03" },
        { 2024, "2024-12-01" },
        { 2025, "2025-11-30" },
        { 2026, "2026-11-29" },
        { 9999, "9999-11-28" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(isoText(compute::FirstSundayOfAdvent(c.year)), c.advent);
}

namespace {

// Builds a record as it looks before any computation, with HolidayDate at its default. The text is
// decoded as UTF-8 because names such as Buß- und Bettag hold non-ASCII letters.
HolidayRecord rule(const char *text, const char *kind, int day, int month, int bias)
{
    HolidayRecord record;
    record.Text = QString::fromUtf8(text);
    record.Kind = QString::fromLatin1(kind);
    record.Day = qint16(day);
    record.Month = qint16(month);
    record.Bias = qint16(bias);
    return record;
}

} // namespace

// Days and months out of range roll over: 31 February is 2 March in the leap year 2024 but 3 March
// in 2025, day 0 of January is 31 December of the year before, and month 13 is January of the next
// year. Bias is added in days: Easter on 2024-03-31 with -2 gives 29 March, and the first Sunday
// of Advent on 2024-12-01 with -11 gives 20 November.
TEST(ComputeHolidayDates, DatesEveryRuleAndSortsByDate)
{
    const struct
    {
        int year;
        std::vector<std::pair<const char *, const char *>> expected; // text, date
    } cases[] = {
        { 2024,
            { { "ohne Regel", "1899-12-30" }, { "Tag 0", "2023-12-31" },
                { "31. Februar", "2024-03-02" }, { "Karfreitag", "2024-03-29" },
                { "1. Mai", "2024-05-01" }, { "Buß- und Bettag", "2024-11-20" },
                { "Monat 13", "2025-01-01" } } },
        { 2025,
            { { "ohne Regel", "1899-12-30" }, { "Tag 0", "2024-12-31" },
                { "31. Februar", "2025-03-03" }, { "Karfreitag", "2025-04-18" },
                { "1. Mai", "2025-05-01" }, { "Buß- und Bettag", "2025-11-19" },
                { "Monat 13", "2026-01-01" } } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.year);
        // The list is built anew for each year, because the computation dates and reorders it in
        // place. The blank first record must stay at index 0, although "ohne Regel" has the same
        // date 0.
        HolidayRecords = { HolidayRecord {}, rule("1. Mai", "date", 1, 5, 0),
            rule("Karfreitag", "eastersunday", 0, 0, -2),
            rule("Buß- und Bettag", "advent1", 0, 0, -11), rule("31. Februar", "date", 31, 2, 0),
            rule("ohne Regel", "", 0, 0, 0), rule("Monat 13", "date", 1, 13, 0),
            rule("Tag 0", "date", 0, 1, 0) };
        ASSERT_TRUE(compute::ComputeHolidayDates(c.year));
        // Stops the test on a wrong count, since the loop below indexes up to expected.size() and
        // would run past a shorter list.
        ASSERT_EQ(HolidayRecords.size(), qsizetype(c.expected.size() + 1));
        for (size_t n = 0; n < c.expected.size(); ++n) {
            const HolidayRecord &record = HolidayRecords[qsizetype(n + 1)];
            EXPECT_EQ(record.Text.toStdString(), c.expected[n].first);
            EXPECT_EQ(isoText(record.HolidayDate), c.expected[n].second) << c.expected[n].first;
            EXPECT_EQ(record.HolidaySortKey.toDouble(), record.HolidayDate);
        }
    }
}

// A rule without a known kind, or one whose day would leave the years 100 to 9999, keeps
// the date of the last computation; a year outside the range changes nothing.
TEST(ComputeHolidayDates, KeepsOldDatesWhereNoDateCanBeMade)
{
    // The first four rules leave the range: month 32767 counted from 9999 lies far beyond it,
    // month -5 of the year 100 falls in the year 99, and a bias of -32768 days goes back about 90
    // years from the year 100. The last two have an empty and an unknown kind.
    const struct
    {
        int year;
        HolidayRecord record;
    } cases[] = {
        { 9999, rule("weit", "date", 1, 32767, 0) },
        { 100, rule("davor", "date", 1, -5, 0) },
        { 100, rule("davor", "eastersunday", 0, 0, -32768) },
        { 100, rule("davor", "advent1", 0, 0, -32768) },
        { 2024, rule("ohne", "", 1, 1, 0) },
        { 2024, rule("fremd", "pentecost", 1, 1, 0) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.record.Text.toStdString() + " " + c.record.Kind.toStdString());
        HolidayRecords = { HolidayRecord {}, c.record };
        // Stands for the result of an earlier computation; rule() leaves the date at 0, which
        // could not be told from a date that was cleared.
        HolidayRecords[1].HolidayDate = iso("2020-06-01");
        ASSERT_TRUE(compute::ComputeHolidayDates(c.year));
        EXPECT_EQ(isoText(HolidayRecords[1].HolidayDate), "2020-06-01");
        EXPECT_EQ(HolidayRecords[1].HolidaySortKey.toDouble(), iso("2020-06-01"));
    }
    HolidayRecords = { HolidayRecord {}, rule("Neujahr", "date", 1, 1, 0) };
    // The rule is a plain 1 January, so the date left at 0 shows that a rejected year leaves the
    // record untouched.
    EXPECT_FALSE(compute::ComputeHolidayDates(10000));
    EXPECT_FALSE(compute::ComputeHolidayDates(99));
    EXPECT_EQ(HolidayRecords[1].HolidayDate, 0);
}

// The shipped German holidays for 2024, in date order.
TEST(ComputeHolidayDates, ShippedGermanHolidays2024)
{
    ui::ScopedScriptedDialogs dialogs;
    records::Get_Holiday_Data(records::Get_XML_File(QStringLiteral("feiertage-deutschland.cvh")));
    ASSERT_TRUE(compute::ComputeHolidayDates(2024));
    const std::vector<std::pair<const char *, const char *>> expected = {
        { "2024-01-01", "Neujahr" },
        { "2024-01-06", "Heilige Drei Könige (BW, BY, ST)" },
        { "2024-02-12", "Rosenmontag" },
        { "2024-02-14", "Aschermittwoch" },
        { "2024-03-08", "Internationaler Frauentag (BE, MV)" },
        { "2024-03-28", "Gründonnerstag" },
        { "2024-03-29", "Karfreitag" },
        { "2024-03-31", "Ostersonntag" },
        { "2024-04-01", "Ostermontag" },
        { "2024-05-01", "Tag der Arbeit" },
        { "2024-05-09", "Christi Himmelfahrt" },
        { "2024-05-19", "Pfingstsonntag" },
        { "2024-05-20", "Pfingstmontag" },
        { "2024-05-30", "Fronleichnam (BW, BY, HE, NW, RP, SL, teils SN, TH)" },
        { "2024-08-15", "Mariä Himmelfahrt (SL, teils BY)" },
        { "2024-09-20", "Weltkindertag (TH)" },
        { "2024-10-03", "Tag der Deutschen Einheit" },
        { "2024-10-31", "Reformationstag (BB, HB, HH, MV, NI, SN, ST, SH, TH)" },
        { "2024-11-01", "Allerheiligen (BW, BY, NW, RP, SL)" },
        { "2024-11-17", "Volkstrauertag" },
        { "2024-11-20", "Buß- und Bettag (SN)" },
        { "2024-11-24", "Totensonntag" },
        { "2024-12-24", "Heiligabend" },
        { "2024-12-25", "1. Weihnachtstag" },
        { "2024-12-26", "2. Weihnachtstag" },
        { "2024-12-31", "Silvester" },
    };
    ASSERT_EQ(HolidayRecords.size(), qsizetype(expected.size() + 1));
    for (size_t n = 0; n < expected.size(); ++n) {
        EXPECT_EQ(isoText(HolidayRecords[qsizetype(n + 1)].HolidayDate), expected[n].first);
        EXPECT_EQ(HolidayRecords[qsizetype(n + 1)].Text.toStdString(), expected[n].second);
    }
}

// Two entries share 7 January, which is both the second Sunday after Christmas and the first after
// Epiphany. A date is therefore no unique key, and the order of equal dates is checked as well.
TEST(ComputeChurchSundays, NamedSundaysOf2024)
{
    const std::vector<std::pair<const char *, const char *>> expected = {
        { "2024-01-07", "zweiter Sonntag nach Weihnachten" },
        { "2024-01-07", "1. Sonntag nach Epiphanias" },
        { "2024-01-14", "2. Sonntag nach Epiphanias" },
        { "2024-01-21", "Letzter Sonntag nach Epiphanias" },
        { "2024-01-28", "Septuagesimä" },
        { "2024-02-04", "Sexagesimä" },
        { "2024-02-11", "Estomihi" },
        { "2024-02-18", "Invokavit" },
        { "2024-02-25", "Reminiscere" },
        { "2024-03-03", "Okuli" },
        { "2024-03-10", "Laetare" },
        { "2024-03-17", "Judika" },
        { "2024-03-24", "Palmsonntag" },
        { "2024-03-31", "Ostersonntag" },
        { "2024-04-07", "Quasimodogeniti / Weißer Sonntag" },
        { "2024-04-14", "Misericordias Domini" },
        { "2024-04-21", "Jubilate" },
        { "2024-04-28", "Kantate" },
        { "2024-05-05", "Rogate" },
        { "2024-05-12", "Exaudi" },
        { "2024-05-19", "Pfingstsonntag" },
        { "2024-05-26", "Trinitatis" },
        { "2024-06-02", "1. Sonntag nach Trinitatis" },
        { "2024-06-09", "2. Sonntag nach Trinitatis" },
        { "2024-06-16", "3. Sonntag nach Trinitatis" },
        { "2024-06-23", "4. Sonntag nach Trinitatis" },
        { "2024-06-30", "5. Sonntag nach Trinitatis" },
        { "2024-07-07", "6. Sonntag nach Trinitatis" },
        { "2024-07-14", "7. Sonntag nach Trinitatis" },
        { "2024-07-21", "8. Sonntag nach Trinitatis" },
        { "2024-07-28", "9. Sonntag nach Trinitatis" },
        { "2024-08-04", "10. Sonntag nach Trinitatis" },
        { "2024-08-11", "11. Sonntag nach Trinitatis" },
        { "2024-08-18", "12. Sonntag nach Trinitatis" },
        { "2024-08-25", "13. Sonntag nach Trinitatis" },
        { "2024-09-01", "14. Sonntag nach Trinitatis" },
        { "2024-09-08", "15. Sonntag nach Trinitatis" },
        { "2024-09-15", "16. Sonntag nach Trinitatis" },
        { "2024-09-22", "17. Sonntag nach Trinitatis" },
        { "2024-09-29", "18. Sonntag nach Trinitatis" },
        { "2024-10-06", "19. Sonntag nach Trinitatis" },
        { "2024-10-13", "20. Sonntag nach Trinitatis" },
        { "2024-10-20", "21. Sonntag nach Trinitatis" },
        { "2024-10-27", "22. Sonntag nach Trinitatis" },
        { "2024-11-03", "23. Sonntag nach Trinitatis" },
        { "2024-11-10", "Drittletzter Sonntag im Kirchenjahr" },
        { "2024-11-17", "Vorletzter Sonntag im Kirchenjahr / Volkstrauertag" },
        { "2024-11-24", "Ewigkeitssonntag" },
        { "2024-12-01", "1. Advent" },
        { "2024-12-08", "2. Advent" },
        { "2024-12-15", "3. Advent" },
        { "2024-12-22", "4. Advent" },
        { "2024-12-29", "erster Sonntag nach Weihnachten" },
    };
    ASSERT_TRUE(compute::ComputeChurchSundays(2024));
    ASSERT_EQ(ChurchSundays.size(), qsizetype(expected.size() + 1));
    EXPECT_EQ(ChurchSundays[0].EntryDate, 0);
    EXPECT_TRUE(ChurchSundays[0].Text.isEmpty());
    for (size_t n = 0; n < expected.size(); ++n) {
        EXPECT_EQ(isoText(ChurchSundays[qsizetype(n + 1)].EntryDate), expected[n].first);
        EXPECT_EQ(ChurchSundays[qsizetype(n + 1)].Text.toStdString(), expected[n].second);
    }
}

namespace {

// Counts the numbered Sundays of a series, adding 1 for each entry that meets both conditions. The
// suffix must not be empty: the placeholder at index 0 has an empty text, and it is the failing
// endsWith that keeps front() from being called on it.
int countEnding(const char *suffix)
{
    int count = 0;
    for (const DateEntry &entry : ChurchSundays)
        count += entry.Text.endsWith(QString::fromLatin1(suffix)) && entry.Text.front().isDigit();
    return count;
}

// Joins the names of one day with '|' in list order. A day with two names therefore never equals a
// single expected name, and a day without an entry gives an empty string.
QString nameOn(const char *isoDay)
{
    QStringList names;
    for (qsizetype n = 1; n < ChurchSundays.size(); ++n) {
        if (ChurchSundays[n].EntryDate == iso(isoDay))
            names.append(ChurchSundays[n].Text);
    }
    return names.join(QLatin1Char('|'));
}

} // namespace

TEST(ComputeChurchSundays, SeriesLengthsFollowEasterAndAdvent)
{
    // The numbered Trinity Sundays lie strictly between Trinitatis and the third-last Sunday of
    // the church year: in 2023 these are 4 June and 12 November, 23 weeks apart, which leaves 22.
    // An early Easter shortens the Epiphany series and lengthens this one.
    const struct
    {
        int year;
        int afterEpiphany;
        int afterTrinity;
        const char *day;
        const char *names;
    } cases[] = {
        // Easter on 23 March: the first Sunday after 6 January is already the last one.
        { 2008, 0, 24, "2008-01-13", "Letzter Sonntag nach Epiphanias" },
        // 24 December on a Sunday: Advent begins on 3 December.
        { 2023, 3, 22, "2023-12-31", "erster Sonntag nach Weihnachten" },
        { 2038, 5, 19, "2038-04-25", "Ostersonntag" },
        { 2285, 0, 24, "2285-03-22", "Ostersonntag" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.year);
        ASSERT_TRUE(compute::ComputeChurchSundays(c.year));
        EXPECT_EQ(countEnding(". Sonntag nach Epiphanias"), c.afterEpiphany);
        EXPECT_EQ(countEnding(". Sonntag nach Trinitatis"), c.afterTrinity);
        // One placeholder, 28 entries that each tested year has, and the numbered ones: 1 + 28 + 3
        // + 22 = 54 for 2023.
        EXPECT_EQ(ChurchSundays.size(), 1 + 28 + c.afterEpiphany + c.afterTrinity);
        EXPECT_EQ(nameOn(c.day).toStdString(), c.names);
    }
}

// Over many years: every entry is a Sunday, the list is in date order, and every Sunday
// from Trinitatis to the third-last Sunday of the church year has exactly one name.
TEST(ComputeChurchSundays, EverySundayOfTheTrinitySeasonHasOneName)
{
    for (int year = 1583; year <= 2600; ++year) {
        SCOPED_TRACE(year);
        ASSERT_TRUE(compute::ComputeChurchSundays(year));
        for (qsizetype n = 1; n < ChurchSundays.size(); ++n) {
            ASSERT_EQ(platform::Weekday(ChurchSundays[n].EntryDate, platform::vbSunday), 1);
            // The placeholder has date 0, which is 1899-12-30. Dates before that are negative, so
            // comparing the first entry with it would fail for early years such as 1583.
            if (n > 1) {
                ASSERT_LE(ChurchSundays[n - 1].EntryDate, ChurchSundays[n].EntryDate);
            }
        }
        // Trinitatis is eight weeks after Easter: 31 March 2024 + 56 is 26 May. The third-last
        // Sunday is three weeks before Advent: 1 December - 21 is 10 November.
        const OleDate trinity = compute::EasterSunday(year) + 56;
        const OleDate thirdLast = compute::FirstSundayOfAdvent(year) - 21;
        for (OleDate sunday = trinity; sunday <= thirdLast; sunday += 7) {
            int names = 0;
            // The placeholder is included but cannot match, because its date 1899-12-30 is a
            // Saturday.
            for (const DateEntry &entry : ChurchSundays)
                names += entry.EntryDate == sunday;
            ASSERT_EQ(names, 1) << isoText(sunday);
        }
    }
}

TEST(ComputeChurchSundays, YearOutsideTheRangeKeepsTheList)
{
    ASSERT_TRUE(compute::ComputeChurchSundays(2024));
    EXPECT_FALSE(compute::ComputeChurchSundays(10000));
    // These are the 53 entries of 2024 and the placeholder: the rejected year neither cleared nor
    // replaced the list.
    EXPECT_EQ(ChurchSundays.size(), 54);
    EXPECT_TRUE(compute::ComputeChurchSundays(100));
    EXPECT_TRUE(compute::ComputeChurchSundays(9999));
}

TEST(SortDateEntries, OrdersByDateAndTimeInBothDirections)
{
    // Index 0 must stay in front in both directions; sorted by its date 0 it would move to the end
    // when descending. 45000.25 and 45000.5 are 06:00 and 12:00 of one day, so the order also
    // depends on the fraction.
    QList<DateEntry> entries = { DateEntry { 0, QStringLiteral("frei") },
        DateEntry { 45000.5, QStringLiteral("b") }, DateEntry { 45000.25, QStringLiteral("a") },
        DateEntry { 44000, QStringLiteral("x") }, DateEntry { 46000, QStringLiteral("z") } };
    compute::SortDateEntries(entries, true);
    QStringList order;
    for (const DateEntry &entry : entries)
        order.append(entry.Text);
    EXPECT_EQ(order.join(',').toStdString(), "frei,x,a,b,z");
    compute::SortDateEntries(entries, false);
    order.clear();
    for (const DateEntry &entry : entries)
        order.append(entry.Text);
    EXPECT_EQ(order.join(',').toStdString(), "frei,z,b,a,x");
}
