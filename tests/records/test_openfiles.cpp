// Which open data file a path names, also through another name of the same file.

#include "calendarfiletesting.h"
#include "records/appstate.h"
#include "records/calendarrecord.h"
#include "records/openfiles.h"
#include "testsupport.h"

#include <QFile>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace records;

namespace {

class OpenFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        calendartesting::resetCalendarState();
        folder = testsupport::freshFolder(QStringLiteral("openfiles"));
        for (const char *name : { "k.cvk", "a.cva", "t.cvt", "n.cvn", "z.cvk", "other.cvk" })
            testsupport::writeBytes(folder + u'/' + QLatin1String(name), "x");
        saved = { CurrentCalendarFile, CurrentAddressFile, CurrentDiaryFile, CurrentNotesFile };
        CurrentCalendarFile = folder + QStringLiteral("/k.cvk");
        CurrentAddressFile = folder + QStringLiteral("/a.cva");
        CurrentDiaryFile = folder + QStringLiteral("/t.cvt");
        CurrentNotesFile = folder + QStringLiteral("/n.cvn");
        AddFiles = { QString(), folder + QStringLiteral("/z.cvk") };
    }
    void TearDown() override
    {
        CurrentCalendarFile = saved.at(0);
        CurrentAddressFile = saved.at(1);
        CurrentDiaryFile = saved.at(2);
        CurrentNotesFile = saved.at(3);
        calendartesting::resetCalendarState();
    }
    QString folder;
    QStringList saved;
};

TEST_F(OpenFiles, EachOpenFileIsFoundInItsRoleUnderAnyOfItsNames)
{
    ASSERT_TRUE(
        QFile::link(folder + QStringLiteral("/k.cvk"), folder + QStringLiteral("/link.cvk")));
    // A second name of the same file, which no comparison of names finds.
    ASSERT_EQ(::link(QFile::encodeName(folder + QStringLiteral("/n.cvn")).constData(),
                  QFile::encodeName(folder + QStringLiteral("/hard.cvn")).constData()),
        0);
    const struct
    {
        const char *name;
        OpenDataFile role;
    } cases[] = {
        { "/k.cvk", OpenDataFile::Calendar },
        { "/link.cvk", OpenDataFile::Calendar },
        { "/./a.cva", OpenDataFile::Addresses },
        { "/../openfiles/t.cvt", OpenDataFile::Diary },
        { "/hard.cvn", OpenDataFile::Notes },
        { "/t.cvt", OpenDataFile::Diary },
        { "/n.cvn", OpenDataFile::Notes },
        { "/z.cvk", OpenDataFile::AdditionalCalendar },
        { "/other.cvk", OpenDataFile::None },
        { "/missing.cvk", OpenDataFile::None },
    };
    for (const auto &c : cases)
        EXPECT_EQ(openDataFile(folder + QLatin1String(c.name)), c.role) << c.name;
    EXPECT_EQ(openDataFile(QString()), OpenDataFile::None);
    EXPECT_EQ(openDataFileName(OpenDataFile::Addresses), QStringLiteral("Adressendatei"));
    EXPECT_TRUE(sameDataFile(folder + QStringLiteral("/link.cvk"), CurrentCalendarFile));
    EXPECT_FALSE(sameDataFile(QString(), QString()));
}

} // namespace
