/*
 * Checks the scanner's text cutting, its text conversions and its file reading. The cutting tests
 * pass short literals to GetTagContent and GetAttributeValue and expect an empty string when a
 * delimiter is missing; GetTagContent also leaves its search positions in TagStartPos and
 * TagEndPos, which the next search overwrites. The reading tests write real files into a fresh
 * folder that is made the program folder for the length of one test, while scripted dialogs
 * collect the messages for comparison.
 */
#include "platform/cp1252.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "records/scanner.h"
#include "testsupport.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace records;

namespace {

struct TagCase
{
    const char *text;
    const char *open;
    const char *close;
    const char *expected;
};

TEST(GetTagContent, CutsTheFirstElementTrimmedOfBlanksOnly)
{
    // Only spaces are trimmed from the content: a tab or line break at its edge stays, along with
    // any space behind it. A closing text that stands only before the opening one does not count,
    // so the fourth case gives an empty string.
    const TagCase cases[] = {
        { "<a> one </a><a>two</a>", "<a>", "</a>", "one" },
        { "<a>\t x \r\n</a>", "<a>", "</a>", "\t x \r\n" },
        { "<a>open only", "<a>", "</a>", "" },
        { "</a> close before <a>", "<a>", "</a>", "" },
        { "", "<a>", "</a>", "" },
        // The closing text is searched from the start of the opening tag.
        { "<ab>", "<a", "b>", "" },
        { "    <id value=\"17\"/>", "<id", "/>", "value=\"17\"" },
    };
    for (const TagCase &c : cases)
        EXPECT_EQ(GetTagContent(QString::fromUtf8(c.text), QString::fromUtf8(c.open),
                                QString::fromUtf8(c.close)),
                  QString::fromUtf8(c.expected))
                << c.text;
}

TEST(GetTagContent, LeavesPositionsOfTheSearch)
{
    // Positions count from 1, and 0 means not found. In "xx<a>1</a>" the opening tag starts at the
    // third character and the closing tag at the seventh.
    GetTagContent(QStringLiteral("xx<a>1</a>"), QStringLiteral("<a>"), QStringLiteral("</a>"));
    EXPECT_EQ(TagStartPos, 3);
    EXPECT_EQ(TagEndPos, 7);
    GetTagContent(QStringLiteral("xx"), QStringLiteral("<a>"), QStringLiteral("</a>"));
    EXPECT_EQ(TagStartPos, 0);
}

TEST(GetAttributeValue, TakesTheFirstQuotedTextAfterTheName)
{
    const QString rule = QStringLiteral(
            "<monthly_variable value=\"2\" count=\"first\" weekday=\"monday\"/>");
    EXPECT_EQ(GetAttributeValue(rule, QStringLiteral("value")), QStringLiteral("2"));
    EXPECT_EQ(GetAttributeValue(rule, QStringLiteral("count")), QStringLiteral("first"));
    EXPECT_EQ(GetAttributeValue(rule, QStringLiteral("weekday")), QStringLiteral("monday"));
    // Blanks inside the quotes are trimmed too, so " 24 " comes back as "24".
    const QString date = QStringLiteral("<date day=\" 24 \" month=\"12\"/>");
    EXPECT_EQ(GetAttributeValue(date, QStringLiteral("day")), QStringLiteral("24"));
    // Without a pair of quotes there is no value: neither the bare 3 here nor the unclosed "open"
    // below is returned. QString() compares equal to any empty string, so these checks do not tell
    // null from empty.
    EXPECT_EQ(GetAttributeValue(QStringLiteral("<weekly value=3/>"), QStringLiteral("value")),
              QString());
    EXPECT_EQ(GetAttributeValue(rule, QStringLiteral("missing")), QString());
    EXPECT_EQ(GetAttributeValue(QStringLiteral("value=\"open"), QStringLiteral("value")),
              QString());
}

TEST(TextConversions, NormalizeBreaksAndTrim)
{
    // The conversions change the variable passed to them as well as returning a text, so both are
    // checked.
    QString text = QStringLiteral("\r\n   eins\r\n  zwei  ");
    EXPECT_EQ(NormalizeXMLText(text), QStringLiteral("eins zwei"));
    EXPECT_EQ(text, QStringLiteral("eins zwei"));

    QString breaks = QStringLiteral("a<br/>b<br>c<br />d<BR>");
    EXPECT_EQ(BrToCrLf(breaks), QStringLiteral("a\r\nb\r\nc<br />d<BR>"));

    QString lines = QStringLiteral(" a\r\nb\rc ");
    // The returned text is trimmed, but the variable keeps its outer blanks and has only its
    // breaks replaced. A lone \r is no line break here and stays.
    EXPECT_EQ(CrLfToBr(lines), QStringLiteral("a<br/>b\rc"));
    EXPECT_EQ(lines, QStringLiteral(" a<br/>b\rc "));

    EXPECT_EQ(trimBlanks(QStringLiteral("\t a \t")), QStringLiteral("\t a \t"));
    EXPECT_EQ(trimBlanks(QStringLiteral("  a  ")), QStringLiteral("a"));
}

class GetXmlFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = testsupport::freshFolder(QStringLiteral("getxmlfile"));
        platform::setProgramFolder(folder);
    }
    // The program folder outlives the fixture, so it is set back for the tests that run
    // afterwards.
    void TearDown() override { platform::setProgramFolder(QStringLiteral(CORVESSA_PROGRAM_DIR)); }

    QString folder;
    ui::ScopedScriptedDialogs dialogs;
};

TEST_F(GetXmlFileTest, ReadsACalendarKindFileFromTheProgramFolder)
{
    // The umlaut and sharp s come back intact only if the reader decodes the same code page the
    // file is written in. Head and tail belong to the expected result.
    const QString content = fileHead(CalendarDoctype) + QStringLiteral("Grüße\r\n") + FileTail;
    testsupport::writeBytes(QDir(folder).filePath(QStringLiteral("k.cvk")),
                            platform::toCp1252(content));
    EXPECT_EQ(Get_XML_File(QStringLiteral("k.cvk")), content);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(GetXmlFileTest, MissingFileShowsBothMessages)
{
    // A missing file is reported first as not found and then, having no content, as no valid file.
    // The order of the two messages is part of the check.
    EXPECT_EQ(Get_XML_File(QStringLiteral("fehlt.cvk")), QString());
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Datei nicht gefunden: fehlt.cvk"));
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Get_XML_File"));
    EXPECT_EQ(dialogs.messages[1].text,
              QStringLiteral("Keine gültige Corvessa ZT XML Datei: fehlt.cvk"));
    EXPECT_EQ(dialogs.messages[1].title, QStringLiteral("Datei öffnen"));
}

TEST_F(GetXmlFileTest, OtherKindsAreRefusedWithOneMessage)
{
    const QString path = QDir(folder).filePath(QStringLiteral("a.cva"));
    // This file exists, so the message about a missing file does not appear; the address doctype
    // alone gets it refused, and the message repeats the path just as it was passed.
    testsupport::writeBytes(path, platform::toCp1252(fileHead(AddressDoctype) + FileTail));
    EXPECT_EQ(Get_XML_File(path), QString());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Keine gültige Corvessa ZT XML Datei: ") + path);
}

TEST(FileExistsTest, FalseForMissingEmptyPathAndFolders)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("exists"));
    EXPECT_FALSE(FileExists(QString()));
    EXPECT_FALSE(FileExists(folder));
    EXPECT_FALSE(FileExists(folder + QStringLiteral("/none")));
    testsupport::writeBytes(folder + QStringLiteral("/x"), "x");
    EXPECT_TRUE(FileExists(folder + QStringLiteral("/x")));
}

} // namespace
