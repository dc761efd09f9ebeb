#include "platform/safefile.h"
#include "testsupport.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(SafeFile, WritesAndKeepsABackupOfTheOldContent)
{
    const QString path = testsupport::freshFolder(QStringLiteral("safe1")) + QStringLiteral("/f.cvk");
    ASSERT_TRUE(platform::makeBackupCopy(path)); // nothing to copy yet
    ASSERT_TRUE(platform::writeFileSafely(path, "alt"));
    ASSERT_TRUE(platform::makeBackupCopy(path));
    ASSERT_TRUE(platform::writeFileSafely(path, "neu"));
    EXPECT_EQ(testsupport::readBytes(path), QByteArray("neu"));
    EXPECT_EQ(testsupport::readBytes(path + QStringLiteral(".bak")), QByteArray("alt"));
}

TEST(SafeFile, FailingWriteLeavesTheOldFileWholeAndNoTemporaryFile)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("safe2"));
    const QString path = folder + QStringLiteral("/f.cvk");
    ASSERT_TRUE(platform::writeFileSafely(path, QByteArray(10000, 'a')));
    platform::setFailingWritesForTest(true);
    QString error;
    EXPECT_FALSE(platform::writeFileSafely(path, QByteArray(20000, 'b'), &error));
    platform::setFailingWritesForTest(false);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(testsupport::readBytes(path), QByteArray(10000, 'a'));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList { QStringLiteral("f.cvk") });
    EXPECT_EQ(platform::saveFailedText(path, error),
              QStringLiteral("Datei konnte nicht gespeichert werden: ") + path + QStringLiteral(" (")
                      + error + QLatin1Char(')'));
}

TEST(SafeFile, WriteIntoAMissingFolderFails)
{
    QString error;
    EXPECT_FALSE(platform::writeFileSafely(QStringLiteral("/nonexistent-folder/x/f"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
