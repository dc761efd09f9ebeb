// Hand-written special-days files with broken elements: the reader reads on past them, as
// the other readers do, and every message names the file.

#include "platform/messages.h"
#include "records/holidayrecord.h"
#include "records/scanner.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using records::Get_Holiday_Data;
using records::HolidayRecords;

namespace {

QStringList texts()
{
    QStringList names;
    for (qsizetype n = 1; n < HolidayRecords.size(); ++n)
        names.append(HolidayRecords[n].Text);
    return names;
}

void readFile(const QString &path)
{
    Get_Holiday_Data(records::Get_XML_File(path));
}

// An element without its end in the middle, and two with numbers beyond 16 bits (one on a
// line of its own, one written on one line): the elements after each are read, and one
// message names the file and every element left out.
TEST(ReadHolidayFileOnward, BrokenElementsInTheMiddleAreLeftOutAndTheRestIsRead)
{
    ui::ScopedScriptedDialogs dialogs;
    const QString path = testsupport::dataPath(QStringLiteral("holidays/broken-middle.cvh"));
    readFile(path);
    EXPECT_EQ(records::HolidayFileTitle.toStdString(), "Feiertage mit Fehlern");
    EXPECT_EQ(texts().join(QLatin1Char('|')).toStdString(),
        "Neujahr|Karfreitag|Pfingstsonntag|Heiligabend");
    ASSERT_EQ(HolidayRecords.size(), 5);
    EXPECT_EQ(HolidayRecords[2].Bias, -2);
    EXPECT_EQ(HolidayRecords[3].Bias, 49);
    EXPECT_EQ(HolidayRecords[4].Day, 24);
    EXPECT_EQ(HolidayRecords[4].Month, 12);

    ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.texts().join('|').toStdString();
    const ui::Message &message = dialogs.messages.first();
    EXPECT_EQ(message.title.toStdString(), "Get_Holiday_Data");
    EXPECT_EQ(message.icon, ui::Icon::Critical);
    const std::string text = message.text.toStdString();
    EXPECT_TRUE(message.text.contains(path)) << text;
    for (const char *entry : { "Nr. 2:", "Nr. 4:", "Nr. 6:" })
        EXPECT_NE(text.find(entry), std::string::npos) << entry << " in " << text;
    EXPECT_EQ(text.find("Nr. 3:"), std::string::npos) << text;
    // The first fault is the element without its end.
    EXPECT_TRUE(message.text.endsWith(QStringLiteral(" 5"))) << text;
}

// Every message about a special-days file says which file it is: a broken or missing one,
// and one of another kind.
TEST(ReadHolidayFileOnward, EveryMessageNamesTheFile)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("holidays-named"));
    const QString overflow = folder + QStringLiteral("/ueberlauf.cvh");
    testsupport::writeBytes(overflow,
        "<?xml version=\"1.0\"?>\r\n<!DOCTYPE corvessa SYSTEM \"corvessa.dtd\">\r\n\r\n"
        "<corvessa>\r\n<title>T</title>\r\n"
        "<holiday><text>a</text><eastersunday bias=\"70000\"/></holiday>\r\n"
        "<holiday><text>b</text><advent1 bias=\"-3\"/></holiday>\r\n</corvessa>\r\n");
    const QString paths[] = { testsupport::dataPath(QStringLiteral("holidays/truncated.cvh")),
        overflow, testsupport::dataPath(QStringLiteral("holidays/addresses.cva")),
        folder + QStringLiteral("/fehlt.cvh") };
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        ui::ScopedScriptedDialogs dialogs;
        readFile(path);
        ASSERT_FALSE(dialogs.messages.isEmpty());
        for (const ui::Message &message : dialogs.messages)
            EXPECT_TRUE(message.text.contains(path)) << message.text.toStdString();
    }
    // The element after the one that overflowed is read.
    ui::ScopedScriptedDialogs dialogs;
    readFile(overflow);
    EXPECT_EQ(texts().join(QLatin1Char('|')).toStdString(), "b");
}

} // namespace
