// Dates in the files other programs write: the order of day and month is the file's, not
// this system's, and an empty date written as zeros is no birthday. The fixtures are written
// as Outlook (German and English), LibreOffice Calc (German, US and British) and Thunderbird
// write their address exports.

#include "compute/dateformats.h"
#include "exchange/birthdaycsv_ui.h"
#include "exchange/csvimport.h"
#include "exchange/csvimport_ui.h"
#include "exchange/importdates.h"
#include "importtesting.h"
#include "platform/oledate.h"

#include <QComboBox>

using namespace exchange;
using records::AddressRecords;
using records::CalendarRecords;

namespace {

// The system's short date form while it lives: German, US or British.
class SystemDates
{
public:
    explicit SystemDates(const char *pattern)
        : m_international(settings::SettingUseInternationalDate)
    {
        settings::SettingUseInternationalDate = false;
        compute::setSystemShortDatePattern(QString::fromLatin1(pattern));
        compute::SetDateFormat();
        compute::SetDayMonthFormat();
    }
    ~SystemDates()
    {
        settings::SettingUseInternationalDate = m_international;
        compute::setSystemShortDatePattern(std::nullopt);
        compute::SetDateFormat();
        compute::SetDayMonthFormat();
    }

private:
    bool m_international;
};

constexpr const char *German = "dd.MM.yy";
constexpr const char *Us = "M/d/yy";
constexpr const char *British = "dd/MM/yyyy";

// "yyyy-mm-dd", "mm-dd" for a birthday without a year, "" for none.
QString birthdayText(const records::AddressRecord &a)
{
    if (a.Birthday == platform::NoDate)
        return QString();
    const QDate date = platform::toQDate(a.Birthday);
    if (platform::Year(a.Birthday) == 100)
        return date.toString(QStringLiteral("MM-dd"));
    return date.toString(Qt::ISODate);
}

struct Person
{
    const char *lastName;
    const char *birthday;
};

struct AddressCase
{
    const char *file;
    const char *system;
    const char *shown; // the date form the dialog names
    int lastNameColumn;
    int birthdayColumn;
    std::vector<Person> people;
};

class FileDateOrder : public importtesting::ImportFixture,
                      public ::testing::WithParamInterface<AddressCase>
{
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        CsvFieldMap.fill(0);
    }
};

TEST_P(FileDateOrder, BirthdaysAreReadInTheOrderOfTheFile)
{
    const AddressCase &c = GetParam();
    SystemDates system(c.system);
    CSV_Import dialog;
    ASSERT_TRUE(dialog.readFile(
        testsupport::dataPath(QStringLiteral("exchange/") + QString::fromLatin1(c.file))));
    EXPECT_EQ(
        dialog.dateOrderText(), QStringLiteral("Datumsformat: ") + QString::fromUtf8(c.shown));
    CsvFieldMap[1] = qint16(c.lastNameColumn);
    CsvFieldMap[5] = qint16(c.birthdayColumn);
    ASSERT_TRUE(dialog.ButtonImport_Click());
    ASSERT_EQ(records::upperBound(AddressRecords), int(c.people.size()));
    for (size_t i = 0; i < c.people.size(); ++i) {
        const records::AddressRecord &a = AddressRecords.at(qsizetype(i) + 1);
        EXPECT_EQ(a.LastName, QString::fromUtf8(c.people[i].lastName));
        EXPECT_EQ(birthdayText(a), QString::fromLatin1(c.people[i].birthday))
            << a.LastName.toStdString();
        // Only a birthday that was read is shown.
        EXPECT_EQ(a.ShowBirthday != 0, a.Birthday != platform::NoDate) << a.LastName.toStdString();
    }
}

const std::vector<Person> outlookGermanPeople { { "Weiß", "1975-04-12" }, { "Krämer", "" },
    { "Brandt", "1982-11-03" } };
const std::vector<Person> outlookEnglishPeople { { "Smith", "1975-04-12" }, { "Fairbanks", "" },
    { "Walsh", "1988-07-03" } };
const std::vector<Person> libreGermanPeople { { "Lindqvist", "1979-03-05" },
    { "Brandt", "1980-02-01" }, { "Meier", "1975-04-12" }, { "Schulz", "" } };
const std::vector<Person> libreUsPeople { { "Miller", "1975-04-12" }, { "Baker", "1990-12-24" },
    { "Young", "1996-02-29" } };
const std::vector<Person> libreBritishPeople { { "Hughes", "1975-12-04" },
    { "Patel", "1990-12-24" } };

INSTANTIATE_TEST_SUITE_P(Exports, FileDateOrder,
    ::testing::Values(
        AddressCase { "outlook-de.csv", German, "Tag.Monat.Jahr", 4, 11, outlookGermanPeople },
        AddressCase { "outlook-de.csv", Us, "Tag.Monat.Jahr", 4, 11, outlookGermanPeople },
        // No day above 12: the English column names tell month first.
        AddressCase { "outlook-en.csv", German, "Monat/Tag/Jahr", 4, 15, outlookEnglishPeople },
        AddressCase { "outlook-en.csv", Us, "Monat/Tag/Jahr", 4, 15, outlookEnglishPeople },
        // ... unless this system writes its dates day first with slashes, as British ones do.
        AddressCase { "outlook-en.csv", British, "Tag/Monat/Jahr", 4, 15,
            { { "Smith", "1975-12-04" }, { "Fairbanks", "" }, { "Walsh", "1988-03-07" } } },
        AddressCase { "libreoffice-de.csv", German, "Tag.Monat.Jahr", 1, 3, libreGermanPeople },
        AddressCase { "libreoffice-de.csv", Us, "Tag.Monat.Jahr", 1, 3, libreGermanPeople },
        // A day above 12 settles the order, whatever this system writes.
        AddressCase { "libreoffice-en.csv", German, "Monat/Tag/Jahr", 1, 3, libreUsPeople },
        AddressCase { "libreoffice-en.csv", British, "Monat/Tag/Jahr", 1, 3, libreUsPeople },
        AddressCase { "libreoffice-gb.csv", German, "Tag/Monat/Jahr", 1, 3, libreBritishPeople },
        AddressCase { "libreoffice-gb.csv", Us, "Tag/Monat/Jahr", 1, 3, libreBritishPeople },
        // The birthday in three columns; any of them mapped to the birthday takes all three.
        AddressCase { "thunderbird-en.csv", German, "Monat/Tag/Jahr", 2, 17,
            { { "Hopper", "1906-12-09" }, { "Turing", "06-23" }, { "Lovelace", "" } } },
        AddressCase { "thunderbird-de.csv", Us, "Tag.Monat.Jahr", 2, 15,
            { { "Weiß", "1975-04-12" }, { "Lindqvist", "03-05" } } }));

TEST(ImportDates, EmptyAndImpossibleDatesAreNoBirthday)
{
    SystemDates system(Us);
    const char *const none[] = { "0.0.00", "0/0/00", "00.00.0000", "0/0/0000", "0000-00-00",
        "00.00.", " 0.0.00 ", "0/0/00 00:00:00", "31.02.1990", "2/30/1990", "13/13/1990" };
    for (const char *text : none) {
        for (const DateOrder order : { DateOrder::DayMonth, DateOrder::MonthDay })
            EXPECT_EQ(birthdayFromText(QString::fromLatin1(text), order), platform::NoDate) << text;
        // Without a file's order too (the Palm import), under the user's format.
        if (isEmptyDate(QString::fromLatin1(text))) {
            EXPECT_EQ(birthdayFromText(QString::fromLatin1(text)), platform::NoDate) << text;
        }
    }
    // A time after the date, as some exports add it, is passed over.
    EXPECT_EQ(platform::toQDate(
                  birthdayFromText(QStringLiteral("4/12/1975 00:00:00"), DateOrder::MonthDay)),
        QDate(1975, 4, 12));
    // Days without a year in the file's order.
    const platform::OleDate dayMonth
        = birthdayFromText(QStringLiteral("12/24"), DateOrder::MonthDay);
    EXPECT_EQ(platform::Year(dayMonth), 100);
    EXPECT_EQ(platform::Month(dayMonth), 12);
    EXPECT_EQ(platform::Day(dayMonth), 24);
}

TEST(ImportDates, RecordsAreCountedFromTheLineTheyBeginOn)
{
    const CsvParse parse
        = parseDelimited(QStringLiteral("a\r\n\"b\r\nc\",1\r\n\r\nd\n\"e\nf\ng\",2\nh"), u',', 100);
    ASSERT_EQ(parse.rows.size(), 6);
    EXPECT_EQ(parse.lines, QList<int>({ 1, 2, 4, 5, 6, 9 }));
}

class BirthdayListDates : public importtesting::ImportFixture
{
};

TEST_F(BirthdayListDates, EnglishListIsReadMonthFirstAndSkippedLinesAreNamed)
{
    SystemDates system(German);
    Import_Birthday_csv dialog;
    ASSERT_TRUE(
        dialog.setFile(testsupport::dataPath(QStringLiteral("exchange/geburtstage-en.csv"))));
    dialogs.clear();
    ASSERT_TRUE(dialog.ButtonImport_Click());
    EXPECT_EQ(dialogs.texts(),
        QStringList({ " 3 Geburtstage importiert, 2 Zeilen ohne gültiges Datum übersprungen "
                      "(Zeilen 4, 6)." }));
    ASSERT_EQ(records::upperBound(CalendarRecords), 3);
    const std::pair<const char *, QDate> expected[] = { { "Anna Smith", QDate(1975, 4, 12) },
        { "Ben Jones", QDate(1990, 12, 24) }, { "Lee, Sam", QDate(1988, 7, 3) } };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(CalendarRecords.at(i + 1).Summary, QString::fromLatin1(expected[i].first));
        EXPECT_EQ(platform::toQDate(CalendarRecords.at(i + 1).StartDate), expected[i].second);
    }
}

TEST(BirthdayResultText, NamesTheFirstFewSkippedLines)
{
    EXPECT_EQ(birthdayResultText(5), QStringLiteral(" 5 Geburtstage importiert."));
    EXPECT_EQ(birthdayResultText(5, { 7 }),
        QStringLiteral(" 5 Geburtstage importiert, 1 Zeile ohne gültiges Datum übersprungen "
                       "(Zeile 7)."));
    EXPECT_EQ(birthdayResultText(0, { 2, 3, 5, 8, 13, 21, 34 }),
        QStringLiteral(" 0 Geburtstage importiert, 7 Zeilen ohne gültiges Datum übersprungen "
                       "(Zeilen 2, 3, 5, 8, 13 und weitere)."));
}

} // namespace
