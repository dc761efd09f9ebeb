/*
 * Drives Get_Holiday_Data and checks what it leaves in the globals HolidayFileTitle and
 * HolidayRecords and which messages it raises. The text to read comes from a string put together
 * here or from a file loaded with Get_XML_File. A ScopedScriptedDialogs is opened before each
 * read, so that the messages can be counted and compared afterwards. Two parameterized suites
 * carry the variants: HolidayRules for bodies that must be read without a message,
 * BrokenHolidayFile for bodies that must raise exactly one. The globals outlive a test, so most
 * tests first plant stale content to prove that a read replaces it.
 */
#include "platform/messages.h"
#include "records/holidayrecord.h"
#include "records/scanner.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using records::Get_Holiday_Data;
using records::HolidayFileTitle;
using records::HolidayRecord;
using records::HolidayRecords;

namespace {

// Puts the head and the tail of a calendar file around the body, so a rule case lists only its
// title and elements. The broken cases do not go through here, because some of them need the end
// of the file to be absent.
QString fileText(const QString &body)
{
    return records::fileHead(records::CalendarDoctype) + body
        + QString::fromLatin1(records::FileTail);
}

// A leftover of an earlier file that every read must drop.
void fillWithStaleRecords()
{
    // Three slots make a read that appends, or leaves the list alone, show up in the size check;
    // where two records are expected and the size is 3 anyway, the stale name in slot 1 gives it
    // away.
    HolidayRecords = QList<HolidayRecord>(3);
    HolidayRecords[1].Text = QStringLiteral("alt");
    HolidayFileTitle = QStringLiteral("alt");
}

// One special day as it must stand in HolidayRecords. A field that the rule in the file does not
// set is expected as 0: a plain date has bias 0, and a day counted from a Sunday has day and month
// 0.
struct Expected
{
    const char *text;
    // The element name of the rule as written in the file, such as "date" or "advent1"; empty for
    // a day without a rule.
    const char *kind;
    int day;
    int month;
    int bias;
};

// Compares the whole list, in file order. Slot 0 is an unused, empty record, so expected[0] is
// checked against HolidayRecords[1], and two expected days mean a size of 3. An empty expectation
// still requires slot 0.
void expectRecords(const std::vector<Expected> &expected)
{
    // The size has to be settled before the loop, which indexes by the expected count. A failed
    // ASSERT leaves only this helper, not the calling test, so the caller's remaining checks still
    // run.
    ASSERT_EQ(HolidayRecords.size(), qsizetype(expected.size() + 1));
    EXPECT_TRUE(HolidayRecords[0].Text.isEmpty());
    for (size_t n = 0; n < expected.size(); ++n) {
        const HolidayRecord &record = HolidayRecords[qsizetype(n + 1)];
        // Adds the record's index in HolidayRecords to each failure, since the comparisons below
        // look the same for every record.
        SCOPED_TRACE(n + 1);
        EXPECT_EQ(record.Text.toStdString(), expected[n].text);
        EXPECT_EQ(record.Kind.toStdString(), expected[n].kind);
        EXPECT_EQ(record.Day, expected[n].day);
        EXPECT_EQ(record.Month, expected[n].month);
        EXPECT_EQ(record.Bias, expected[n].bias);
    }
}

} // namespace

TEST(ReadHolidayFile, ReadsTitleAndRulesInFileOrder)
{
    ui::ScopedScriptedDialogs dialogs;
    fillWithStaleRecords();
    Get_Holiday_Data(records::Get_XML_File(testsupport::dataPath("holidays/three.cvh")));
    EXPECT_EQ(HolidayFileTitle.toStdString(), "Feiertage");
    // Bias counts days from the Sunday that the kind names: -2 from Easter Sunday is Good Friday,
    // and -11 from the first Sunday in Advent is a Wednesday. The third name also shows that a
    // letter beyond ASCII survives the read.
    expectRecords({ { "Tag der Arbeit", "date", 1, 5, 0 },
        { "Karfreitag", "eastersunday", 0, 0, -2 }, { "Buß- und Bettag", "advent1", 0, 0, -11 } });
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// A body that must be read without complaint, with the days it gives. The name becomes part of the
// test's name, so it has to be unique in the suite and made of letters and digits.
struct RuleCase
{
    const char *name;
    const char *body;
    std::vector<Expected> records;
};

class HolidayRules : public testing::TestWithParam<RuleCase>
{
};

TEST_P(HolidayRules, ReadsTheRecords)
{
    ui::ScopedScriptedDialogs dialogs;
    fillWithStaleRecords();
    // The body is handed over as a string and passes by Get_XML_File, so a failure here lies with
    // the reader of the elements and not with loading a file.
    Get_Holiday_Data(fileText(QString::fromUtf8(GetParam().body)));
    expectRecords(GetParam().records);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join('|').toStdString();
}

// A bias is read as far as it is a number: "x" and a missing attribute give 0, a leading blank is
// skipped, and the rest of "2.5 Tage" is ignored. Halves go to the even neighbour, so 7.5 becomes
// 8 but 2.5 becomes 2. -32768 is the lowest value that fits 16 bits. Day 31 of month 2 is kept, so
// whoever uses a record cannot count on a real date. In names, 322 and hexadecimal 141 become
// letters, while an unknown entity, character 0, the lone surrogate D800 and a bare ampersand stay
// as written.
INSTANTIATE_TEST_SUITE_P(ReadHolidayFile, HolidayRules,
    testing::Values(RuleCase { "NoHolidayElements", "<title>Leer</title>\r\n", {} },
        RuleCase { "ImpossibleDayIsKeptForTheDateComputation",
            "<holiday><text>X</text><date day=\"31\" month=\"2\"/></holiday>",
            { { "X", "date", 31, 2, 0 } } },
        RuleCase { "AttributeOrderIsFree",
            "<holiday><date month=\"12\"  day = \"24\" /><text>Y</text></holiday>",
            { { "Y", "date", 24, 12, 0 } } },
        RuleCase { "BiasNumbers",
            "<holiday><text>a</text><eastersunday bias=\"-2\"/></holiday>"
            "<holiday><text>b</text><eastersunday bias=\"x\"/></holiday>"
            "<holiday><text>c</text><advent1 bias=\" 7.5\"/></holiday>"
            "<holiday><text>d</text><advent1 bias=\"2.5 Tage\"/></holiday>"
            "<holiday><text>e</text><advent1/></holiday>"
            "<holiday><text>f</text><advent1 bias=\"-32768\"/></holiday>",
            { { "a", "eastersunday", 0, 0, -2 }, { "b", "eastersunday", 0, 0, 0 },
                { "c", "advent1", 0, 0, 8 }, { "d", "advent1", 0, 0, 2 },
                { "e", "advent1", 0, 0, 0 }, { "f", "advent1", 0, 0, -32768 } } },
        RuleCase { "SeveralRulesKeepAllFieldsAndTheLastKind",
            "<holiday><text>Z</text><date day=\"3\" month=\"4\"/>"
            "<eastersunday bias=\"5\"/></holiday>",
            { { "Z", "eastersunday", 3, 4, 5 } } },
        // A day without a name is left out (see BrokenHolidayFile); one without a rule is
        // read.
        RuleCase { "WithoutRule", "<holiday>\r\n  <text>ohne Regel</text>\r\n</holiday>",
            { { "ohne Regel", "", 0, 0, 0 } } },
        RuleCase { "CharacterReferencesInNamesBecomeCharacters",
            "<holiday><text>&lt;b&gt; &amp; &#322;&#x141; &quot;q&quot; &foo; &#0; "
            "&#xD800; & frei</text><date day=\"1\" month=\"1\"/></holiday>",
            { { "<b> & łŁ \"q\" &foo; &#0; &#xD800; & frei", "date", 1, 1, 0 } } },
        // A name is text: markup in it, even the file's own tags, is part of the name, and
        // neither starts an element nor gives the element a rule.
        RuleCase { "MarkupInANameIsPartOfTheName",
            "<holiday><text>Titel mit <b>fett</b></text><date day=\"1\" month=\"5\"/>"
            "</holiday>\r\n"
            "<holiday>\r\n  <text>Titel mit <holiday>x</text>\r\n  <date day=\"2\" month=\"5\"/>"
            "\r\n</holiday>\r\n"
            "<holiday><text>Am <date day=\"9\" month=\"9\"/> nicht</text>"
            "<eastersunday bias=\"1\"/></holiday>\r\n"
            "<holiday><text>Nach <i>Markup</i></text><date day=\"3\" month=\"5\"/></holiday>",
            { { "Titel mit <b>fett</b>", "date", 1, 5, 0 },
                { "Titel mit <holiday>x", "date", 2, 5, 0 },
                { "Am <date day=\"9\" month=\"9\"/> nicht", "eastersunday", 0, 0, 1 },
                { "Nach <i>Markup</i>", "date", 3, 5, 0 } } }),
    [](const testing::TestParamInfo<RuleCase> &info) { return std::string(info.param.name); });

// A damaged body, the days that must survive it, and the number its single message ends with.
// Without says, the wording about the left-out elements is not checked, only title, icon and
// number.
struct FailureCase
{
    const char *name;
    const char *body;
    std::vector<Expected> records;
    int errorNumber;
    const char *says = nullptr; // what the message says of the elements left out
};

class BrokenHolidayFile : public testing::TestWithParam<FailureCase>
{
};

// A broken file is reported once with the reader's title; the broken element is not added,
// nothing is merged, and the elements before and after it are read.
TEST_P(BrokenHolidayFile, ReportsAndReadsTheOtherElements)
{
    ui::ScopedScriptedDialogs dialogs;
    fillWithStaleRecords();
    // No tail is added, unlike in fileText: each body writes its own closing tag or leaves it out
    // on purpose, as FileEndMissing does.
    const QString text = records::fileHead(records::CalendarDoctype)
        + QStringLiteral("<title>T</title>") + QString::fromUtf8(GetParam().body);
    Get_Holiday_Data(text);
    // The title comes before the damage and must be kept, whatever happens to the elements after
    // it.
    EXPECT_EQ(HolidayFileTitle.toStdString(), "T");
    expectRecords(GetParam().records);
    // Several broken elements still share one message. The ASSERT also keeps first() from being
    // called on an empty list.
    ASSERT_EQ(dialogs.messages.size(), 1);
    const ui::Message &message = dialogs.messages.first();
    EXPECT_EQ(message.title.toStdString(), "Get_Holiday_Data");
    EXPECT_EQ(message.icon, ui::Icon::Critical);
    // The blank in front makes the whole number count: without it, an expected 5 would also accept
    // a message ending in 15.
    EXPECT_TRUE(message.text.endsWith(QLatin1Char(' ') + QString::number(GetParam().errorNumber)))
        << message.text.toStdString();
    if (GetParam().says) {
        EXPECT_TRUE(message.text.contains(QString::fromUtf8(GetParam().says)))
            << message.text.toStdString();
    }
}

// The numbers in the messages count the elements of the file, broken ones included, not the
// records kept: of eight elements in EveryNamelessKindAmongGoodOnes, 2, 4, 5 and 7 are named and
// four records remain. A "<holiday>" inside an unclosed name does not advance the count. Day 40000
// and bias -32769 lie outside -32768 to 32767 and end the message with 6 instead of 5.
// LastElementWithoutEnd lacks the file's end too, yet the open element decides the number, 5; 62
// is expected where only the file's end is missing. Blanks written as references still make an
// empty name.
INSTANTIATE_TEST_SUITE_P(ReadHolidayFile, BrokenHolidayFile,
    testing::Values(FailureCase { "LastElementWithoutEnd",
                        "<holiday><text>a</text><date day=\"1\" month=\"1\"/></holiday>"
                        "<holiday><text>b</text><date day=\"2\" month=\"1\"/>",
                        { { "a", "date", 1, 1, 0 } }, 5 },
        FailureCase { "ElementWithoutEndBeforeAnother",
            "<holiday><text>a</text>"
            "<holiday><text>b</text><advent1 bias=\"-7\"/></holiday></corvessa>",
            { { "b", "advent1", 0, 0, -7 } }, 5 },
        FailureCase { "DayBeyondSixteenBits",
            "<holiday><text>a</text><date day=\"1\" month=\"1\"/></holiday>"
            "<holiday><text>b</text><date day=\"40000\" month=\"1\"/></holiday>"
            "<holiday><text>c</text><date day=\"3\" month=\"1\"/></holiday></corvessa>",
            { { "a", "date", 1, 1, 0 }, { "c", "date", 3, 1, 0 } }, 6 },
        FailureCase { "BiasBelowSixteenBits",
            "<holiday><text>b</text><eastersunday bias=\"-32769\"/></holiday></corvessa>", {}, 6 },
        // A name whose end is not where the file shows it: the element is left out whole,
        // never read with half a name or none, and the message says so.
        FailureCase { "NameHoldingItsOwnEndTag",
            "<holiday><text>Titel mit </text> fett</text><date day=\"1\" month=\"5\"/>"
            "</holiday><holiday><text>b</text><date day=\"2\" month=\"5\"/></holiday>"
            "</corvessa>",
            { { "b", "date", 2, 5, 0 } }, 5,
            "Eintrag Nr. 1: der Name enthält </text> (in einem Namen als &lt;/text&gt; zu "
            "schreiben). Dieser Eintrag wurde nicht gelesen, alle anderen wurden gelesen." },
        FailureCase { "NameWithoutItsEnd",
            "<holiday><text>a<date day=\"1\" month=\"5\"/></holiday>"
            "<holiday><text>b</text><date day=\"2\" month=\"5\"/></holiday>"
            "<holiday><text>c<date day=\"3\" month=\"5\"/>"
            "<holiday><text>d</text><date day=\"4\" month=\"5\"/></holiday></corvessa>",
            { { "b", "date", 2, 5, 0 }, { "d", "date", 4, 5, 0 } }, 5,
            "Eintrag Nr. 1: <text> nicht mit </text> abgeschlossen. Eintrag Nr. 3: weder <text> "
            "mit </text> noch der Eintrag mit </holiday> abgeschlossen. Diese Einträge wurden "
            "nicht gelesen, alle anderen wurden gelesen." },
        // A day without a name would stand in the lists as a date followed by nothing: it
        // is left out, and the message names it and why, as it names every other.
        FailureCase { "NameMissing",
            "<holiday><text>a</text><date day=\"1\" month=\"1\"/></holiday>"
            "<holiday><date day=\"4\" month=\"1\"/></holiday>"
            "<holiday><text>c</text><date day=\"3\" month=\"1\"/></holiday></corvessa>",
            { { "a", "date", 1, 1, 0 }, { "c", "date", 3, 1, 0 } }, 5,
            "Eintrag Nr. 2: der Name fehlt (kein <text>). Dieser Eintrag wurde nicht gelesen, "
            "alle anderen wurden gelesen." },
        FailureCase { "NameEmpty",
            "<holiday><text>a</text><date day=\"1\" month=\"1\"/></holiday>"
            "<holiday><text></text><date day=\"4\" month=\"1\"/></holiday>"
            "<holiday><text>c</text><date day=\"3\" month=\"1\"/></holiday></corvessa>",
            { { "a", "date", 1, 1, 0 }, { "c", "date", 3, 1, 0 } }, 5,
            "Eintrag Nr. 2: der Name ist leer. Dieser Eintrag wurde nicht gelesen, alle anderen "
            "wurden gelesen." },
        FailureCase { "NameOfBlanksOnly",
            "<holiday><text>a</text><date day=\"1\" month=\"1\"/></holiday>"
            "<holiday><text>   </text><advent1 bias=\"-7\"/></holiday>"
            "<holiday><text>c</text><date day=\"3\" month=\"1\"/></holiday></corvessa>",
            { { "a", "date", 1, 1, 0 }, { "c", "date", 3, 1, 0 } }, 5,
            "Eintrag Nr. 2: der Name ist leer. Dieser Eintrag wurde nicht gelesen" },
        FailureCase { "NameOfLineBreaksTabsAndBlankReferences",
            "<holiday><text> \r\n\t&#32;&#160; </text><date day=\"4\" month=\"1\"/>"
            "</holiday><holiday><text>b</text><date day=\"3\" month=\"1\"/></holiday>"
            "</corvessa>",
            { { "b", "date", 3, 1, 0 } }, 5,
            "Eintrag Nr. 1: der Name ist leer. Dieser Eintrag wurde nicht gelesen" },
        // "<holiday>" in a name whose </text> is missing is part of that name, not a second
        // element without a name.
        FailureCase { "NameHoldingAnElementStartWithoutItsEnd",
            "<holiday><text>a</text><date day=\"1\" month=\"1\"/></holiday>"
            "<holiday><text>Neujahr <holiday><date day=\"4\" month=\"1\"/></holiday>"
            "<holiday><text>c</text><date day=\"3\" month=\"1\"/></holiday></corvessa>",
            { { "a", "date", 1, 1, 0 }, { "c", "date", 3, 1, 0 } }, 5,
            "Eintrag Nr. 2: <text> nicht mit </text> abgeschlossen. Dieser Eintrag wurde nicht "
            "gelesen, alle anderen wurden gelesen." },
        FailureCase { "LastNameHoldingAnElementStartWithoutItsEnd",
            "<holiday><text>a</text><date day=\"1\" month=\"1\"/></holiday>\r\n"
            "<holiday>\r\n  <text>Neujahr <holiday>\r\n  <date day=\"4\" month=\"1\"/>\r\n"
            "</holiday>\r\n</corvessa>",
            { { "a", "date", 1, 1, 0 } }, 5,
            "Eintrag Nr. 2: <text> nicht mit </text> abgeschlossen. Dieser Eintrag wurde nicht "
            "gelesen, alle anderen wurden gelesen." },
        FailureCase { "EveryNamelessKindAmongGoodOnes",
            "<holiday><text>a</text><date day=\"1\" month=\"1\"/></holiday>\r\n"
            "<holiday><eastersunday bias=\"1\"/></holiday>\r\n"
            "<holiday><text>b</text><date day=\"2\" month=\"1\"/></holiday>\r\n"
            "<holiday><text></text><date day=\"4\" month=\"1\"/></holiday>\r\n"
            "<holiday><text>  </text><date day=\"5\" month=\"1\"/></holiday>\r\n"
            "<holiday><text>c</text><date day=\"3\" month=\"1\"/></holiday>\r\n"
            "<holiday><text>Neujahr <holiday><date day=\"6\" month=\"1\"/></holiday>\r\n"
            "<holiday><text>d</text><advent1 bias=\"-7\"/></holiday>\r\n</corvessa>",
            { { "a", "date", 1, 1, 0 }, { "b", "date", 2, 1, 0 }, { "c", "date", 3, 1, 0 },
                { "d", "advent1", 0, 0, -7 } },
            5,
            "ist beschädigt. Eintrag Nr. 2: der Name fehlt (kein <text>). Eintrag Nr. 4: der Name "
            "ist leer. Eintrag Nr. 5: der Name ist leer. Eintrag Nr. 7: <text> nicht mit </text> "
            "abgeschlossen. Diese Einträge wurden nicht gelesen, alle anderen wurden gelesen. 5" },
        FailureCase { "FileEndMissing",
            "<holiday><text>a</text><date day=\"1\" month=\"1\"/></holiday>\r\n",
            { { "a", "date", 1, 1, 0 } }, 62 }),
    [](const testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

// The file stops inside an element after two complete ones. Those two and the title must be kept.
TEST(ReadHolidayFile, FileCutInsideAnElementKeepsTheCompleteOnes)
{
    ui::ScopedScriptedDialogs dialogs;
    Get_Holiday_Data(records::Get_XML_File(testsupport::dataPath("holidays/truncated.cvh")));
    EXPECT_EQ(HolidayFileTitle.toStdString(), "Feiertage");
    expectRecords(
        { { "Tag der Arbeit", "date", 1, 5, 0 }, { "Karfreitag", "eastersunday", 0, 0, -2 } });
    // One message in all, under the reader's title: loading the cut file must not add a second
    // one.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages.first().title.toStdString(), "Get_Holiday_Data");
}

// A missing file or one of another kind is reported by the file reader; the special days
// are then empty, without a message of their own.
TEST(ReadHolidayFile, MissingOrForeignFileGivesNoSpecialDays)
{
    for (const char *name : { "holidays/addresses.cva", "holidays/gibt-es-nicht.cvh" }) {
        SCOPED_TRACE(name);
        // Created anew for each file, so that messages about the first cannot satisfy the check
        // for the second.
        ui::ScopedScriptedDialogs dialogs;
        // Has to be repeated in each round, because the first read has already emptied the globals
        // and the second would then prove nothing.
        fillWithStaleRecords();
        Get_Holiday_Data(records::Get_XML_File(testsupport::dataPath(name)));
        EXPECT_TRUE(HolidayFileTitle.isEmpty());
        // Empty means that only the unused slot 0 is left, not a size of 0.
        EXPECT_EQ(HolidayRecords.size(), 1);
        ASSERT_FALSE(dialogs.messages.isEmpty());
        for (const ui::Message &message : dialogs.messages)
            EXPECT_NE(message.title.toStdString(), "Get_Holiday_Data");
    }
}

// The shipped file is read whole and without complaint.
TEST(ReadHolidayFile, ShippedGermanHolidaysReadCleanly)
{
    ui::ScopedScriptedDialogs dialogs;
    // The file is asked for by its bare name, not through dataPath like the test data.
    Get_Holiday_Data(records::Get_XML_File(QStringLiteral("feiertage-deutschland.cvh")));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(HolidayFileTitle.toStdString(), "Feiertage Deutschland");
    // Slot 0 and 26 special days; this number has to follow when a day is added to the shipped
    // file or taken out.
    EXPECT_EQ(HolidayRecords.size(), 27);
    for (qsizetype n = 1; n < HolidayRecords.size(); ++n) {
        EXPECT_FALSE(HolidayRecords[n].Text.isEmpty());
        // A day without a rule is read without any message, as the case WithoutRule shows, so the
        // check for messages above would not notice one here.
        EXPECT_FALSE(HolidayRecords[n].Kind.isEmpty());
    }
    // Pins one entry by position and full text, including its umlaut, which would come out changed
    // if the file were decoded wrongly.
    EXPECT_EQ(HolidayRecords[2].Text.toStdString(), "Heilige Drei Könige (BW, BY, ST)");
}
