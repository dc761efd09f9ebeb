/*
 * Checks the import of the older text format, in which <record> blocks hold lines of <key=value>
 * codes and free text. The helpers pass a literal or a decoded fixture to importRmdText, whose
 * result carries either records or an error text, and in some cases neither. The tests cover
 * default values, the mapping of old keys to calendar fields, and input that must be refused as a
 * whole. ConvertRmdPlaceholders is tested by itself with pairs of input and expected output.
 */
#include "exchange/csvreader.h"
#include "exchange/rmdimport.h"
#include "platform/oledate.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using namespace exchange;
using records::CalendarRecord;

namespace {

// Each call starts with its own FreeIds, so the ids a test expects do not depend on other imports.
RmdImport importText(const QString &text)
{
    records::FreeIds ids; // ids from 1 on
    return exchange::importRmdText(text, ids);
}

// Starts from text that is already decoded. Only fileText() goes through decodeImportBytes.
RmdImport import(const char *text)
{
    return importText(QString::fromUtf8(text));
}

// A fixture's text as the import decodes it.
QString fileText(const char *fixture)
{
    return decodeImportBytes(testsupport::readBytes(testsupport::dataPath(fixture)), nullptr);
}

} // namespace

TEST(ImportRmd, OneBlockWithItsStartValues)
{
    const RmdImport r = import(
        "<record>\r\n<COLOR=255>\r\nGeburtstag von Anna\r\n<active=always>\r\n</record>\r\n");
    ASSERT_TRUE(r.error.isEmpty());
    ASSERT_EQ(r.records.size(), 1);
    const CalendarRecord &c = r.records.at(0);
    EXPECT_EQ(c.RecurrenceKind, QStringLiteral("always"));
    // The lowest byte of the number is red: 255 is 0x0000FF and becomes #FF0000.
    EXPECT_EQ(c.Color, QStringLiteral("#FF0000"));
    EXPECT_EQ(c.Text, QStringLiteral("Geburtstag von Anna"));
    // The block has no date line, so this is the start date a record gets by default.
    EXPECT_EQ(platform::toQDate(c.StartDate), QDate(2003, 1, 1));
    EXPECT_EQ(c.Category, QStringLiteral("Nicht abgelegt"));
    EXPECT_EQ(c.EndKind, QStringLiteral("none"));
    EXPECT_EQ(c.YearlyExactInterval, 1);
    EXPECT_EQ(c.Id, 1);
}

// Each block tests one group of keys, and the expected values below follow in the same order. The
// line between two blocks must neither become a record nor shift the count of six.
TEST(ImportRmd, KeysOfTheOlderFormat)
{
    const RmdImport r
        = import("<record>\n<group=Geburtstage und Termine>\n<date=24.12.1970 "
                 "10:30>\n<active_before=2.7>\nx\n</record>\n"
                 "<record>\n<active=monthly>\n<active_day=monday>\n<active_week=2>\n</record>\n"
                 "<record>\n<active_day=monday>\n<active_week=7>\n</record>\n"
                 "<record>\n<active=periodic>\n<periodic_repeat=3>\n</record>\n"
                 "<record>\n<active_day=2>\n<active=once>\n</record>\n"
                 "ignored between blocks\n"
                 "<record>\n\t<active=Always>\n<name=Anna>\n</record>\n");
    ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    ASSERT_EQ(r.records.size(), 6);
    EXPECT_EQ(r.records.at(0).Group, 2);
    EXPECT_EQ(r.records.at(0).Category, QStringLiteral("Termin"));
    EXPECT_EQ(platform::toQDate(r.records.at(0).StartDate), QDate(1970, 12, 24));
    // The 10:30 behind the date is dropped.
    EXPECT_EQ(r.records.at(0).StartTime, 0);
    // The fraction is cut off, not rounded: 2.7 gives 2.
    EXPECT_EQ(r.records.at(0).DaysBefore, 2);
    // "monthly" together with a weekday becomes the variable kind: the second Monday of each
    // month.
    EXPECT_EQ(r.records.at(1).RecurrenceKind, QStringLiteral("monthly_variable"));
    EXPECT_EQ(r.records.at(1).MonthlyWeekday, QStringLiteral("monday"));
    EXPECT_EQ(r.records.at(1).MonthlyCount, QStringLiteral("second"));
    EXPECT_EQ(r.records.at(1).MonthlyVariableInterval, 1);
    // Week 7 stands for the last such weekday of the month. This block has no <active> line.
    EXPECT_EQ(r.records.at(2).MonthlyCount, QStringLiteral("last"));
    EXPECT_EQ(r.records.at(3).RecurrenceKind, QStringLiteral("daily"));
    // "periodic" becomes the daily kind, and its repeat value the interval in days.
    EXPECT_EQ(r.records.at(3).DailyInterval, 3);
    EXPECT_EQ(r.records.at(4).RecurrenceKind, QStringLiteral("none"));
    // The same key <active_day> holds a weekday name above and a number here; the number goes to
    // another field.
    EXPECT_EQ(r.records.at(4).MonthlyExactInterval, 2);
    // A value in another letter case is text, which the conversion removes.
    EXPECT_EQ(r.records.at(5).RecurrenceKind, QStringLiteral("yearly_exact"));
    // Neither the unrecognised <active=Always> nor <name=Anna> leaves a trace in the text.
    EXPECT_EQ(r.records.at(5).Text, QString());
    EXPECT_EQ(r.records.at(5).Id, 6);
}

TEST(ImportRmd, TextLinesEmptyLinesAndUnknownCodes)
{
    const RmdImport r
        = import("<record>\na\n\nb\n<unknown_code=5>\n<b>Hallo</b> 3 Tage\n</record>\n");
    ASSERT_EQ(r.records.size(), 1);
    // The five lines are joined by four breaks. The unknown code is removed but its line stays as
    // an empty one, hence the two breaks before "Hallo"; the <b> tags go and their content stays.
    EXPECT_EQ(r.records.at(0).Text, QStringLiteral("a<br/><br/>b<br/><br/>Hallo 3 Tage"));
}

TEST(ImportRmd, BadDateImportsNothingAndNamesTheRecord)
{
    // 31 February does not exist. The valid first block is given up as well, and the error counts
    // blocks from 1.
    const RmdImport r = import("<record>\nok\n</record>\n<record>\n<date=31.02.2001>\n</record>\n");
    EXPECT_TRUE(r.records.isEmpty());
    EXPECT_TRUE(r.error.contains(QStringLiteral("Datensatz 2"))) << qPrintable(r.error);
    EXPECT_TRUE(r.error.contains(QStringLiteral("31.02.2001")));
}

TEST(ImportRmd, FileWithoutClosingLinesGivesNoRecords)
{
    const RmdImport r = import("<record>\nnur Text\n");
    // A block counts only once its closing line is read. Without one the result is empty, yet this
    // is not reported as an error.
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_TRUE(r.records.isEmpty());
}

TEST(ImportRmd, MoreThanTheLimitIsRefusedWhole)
{
    // One block above the limit is the smallest number that must fail. The import returns nothing
    // instead of the first MaxRmdRecords records.
    const QString text = QStringLiteral("<record>\nx\n</record>\n").repeated(MaxRmdRecords + 1);
    const RmdImport r = importText(text);
    EXPECT_TRUE(r.records.isEmpty());
    EXPECT_FALSE(r.error.isEmpty());
}

// The data files of this program and other XML documents hold record elements of their own;
// read as the older format they gave records made of scraps of markup.
TEST(ImportRmd, XmlDocumentsAreNoOlderFormatFiles)
{
    const struct
    {
        const char *name;
        QString text;
        // True where the error must also point to the import meant for calendar files.
        bool calendarHint;
    } cases[] = {
        { "Kalender", fileText("calendar/every-kind.cvk"), true },
        { "Tagebuch", fileText("diary/plain.cvt"), false },
        { "Adressen", fileText("address/current.cva"), false },
        { "Webseite",
            QStringLiteral("\r\n  <!doctype html>\r\n<html><body>\r\n<record>\r\nx\r\n"
                           "</record>\r\n</body></html>\r\n"),
            false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Stops the test if a fixture came out empty or wrongly decoded, since such text would
        // prove nothing about XML.
        ASSERT_TRUE(c.text.contains(QLatin1String("</")));
        const RmdImport r = importText(c.text);
        EXPECT_TRUE(r.records.isEmpty());
        EXPECT_TRUE(
            r.error.startsWith(QStringLiteral("Die Datei ist keine Corvessa Classic Datei")))
            << r.error.toStdString();
        // Compares in both directions: the hint must be there for the calendar and absent for the
        // others.
        EXPECT_EQ(r.error.contains(QStringLiteral("„Corvessa ZT Ereignisse“")), c.calendarHint);
    }
    // A tag in a record's text is no document of another kind.
    const RmdImport text = import("<record>\n<b>xml</b> und <!-- DOCTYPE -->\n</record>\n");
    EXPECT_TRUE(text.error.isEmpty());
    EXPECT_EQ(text.records.size(), 1);
}

TEST(ConvertRmdPlaceholders, OldNamesBecomeTodaysElements)
{
    // Plain date names turn into start_date and those with event_ into next_occurrence. Dots in a
    // format gain a space, so d.mmm.yyyy becomes "d. mmm. yyyy". The last entries hold what must
    // survive: a <br/> and a lone "<" stay, while <i> is removed.
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {
        { "Heute ist der <day>.", "Heute ist der <start_date format=\"d\"/>." },
        { "<event_yyyy>", "<next_occurrence format=\"yyyy\"/>" },
        { "<d.mmm.yyyy>|<event_d.mmm.yyyy>",
            "<start_date format=\"d. mmm. yyyy\"/>|<next_occurrence format=\"d. mmm. yyyy\"/>" },
        { "<d.mmmm.yy>|<event_d.mmmm.yy>",
            "<start_date format=\"d. mmmm. yy\"/>|<next_occurrence format=\"d. mmmm. yy\"/>" },
        { "<full_years_after_date>", "<after_start format=\"full_years\"/>" },
        { "<weeks_before_event>", "<before_next_occurrence format=\"weeks\"/>" },
        { "<days_before_event_text_first>",
            "<before_next_occurrence format=\"days\" text=\"ucase\" />" },
        { "<sunrise>-<sunset>", "<sunrise/>-<sunset/>" },
        { "<dusk2><length_of_day>", "<dusk value=\"2\" /><length_of_day format=\"no\" />" },
        // A placeholder right behind a removed tag is converted as well.
        { "<i><yy>", "<start_date format=\"yy\"/>" },
        { "a<br/>b", "a<br/>b" },
        { "a < b", "a < b" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(ConvertRmdPlaceholders(QString::fromUtf8(c.in)), QString::fromUtf8(c.out))
            << c.in;
}
