// The settings files kept elsewhere and linked into place (a folder of dotfiles): every
// save writes the file the link names and keeps the link.

#include "settingstest.h"

#include "settings/settingsfile.h"
#include "settings/settingsstore.h"

#include "platform/folders.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

using namespace settings;

namespace {

// Puts a link at path to a file of the dotfiles folder that holds the bytes.
QString linkIntoDotfiles(const QString &path, const QString &name, const QByteArray &bytes)
{
    // A folder named after the file keeps the targets of different links apart.
    const QString dotfiles = testsupport::freshFolder(QStringLiteral("dotfiles-") + name);
    const QString target = dotfiles + QLatin1Char('/') + name;
    testsupport::writeBytes(target, bytes);
    // symlink() creates no folders, so the one that will hold the link has to exist.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // symlink() fails when the name is taken. If a link is already there, this removes the link
    // and leaves its target alone.
    QFile::remove(path);
    EXPECT_EQ(
        ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
    return target;
}

// Links settings files at the places the program itself uses; a test notes those paths in linked
// for removal.
class SettingsThroughLinks : public settingstest::SettingsTest
{
protected:
    // Runs before the base class tears down, while the paths are still its own to tidy.
    void TearDown() override
    {
        // The next tests find a store of their own again.
        for (const QString &path : linked)
            QFile::remove(path);
        SettingsTest::TearDown();
    }
    QStringList linked;
};

TEST_F(SettingsThroughLinks, TheUserSettingsFileStaysALink)
{
    const QString path = UserSettingsStore().fileName();
    const QString target = linkIntoDotfiles(
        path, QStringLiteral("CorvessaZT.ini"), "[General]\nDiaryTitle=Vom Verweis\n");
    // Noted straight after linking, so that TearDown removes the link even if the test ends early.
    linked << path;

    LoadSettings();
    EXPECT_EQ(SettingDiaryTitle, QStringLiteral("Vom Verweis"));
    SettingDiaryTitle = QStringLiteral("Neu geschrieben");
    SaveSettings();
    // A single write is a second way into the store, apart from the full save, and must keep the
    // link too. Replacing the file by renaming a new one over the path would put a plain file in
    // the link's place.
    WriteSetting(QStringLiteral("BackupLast"), QStringLiteral("2026-03-14"));

    EXPECT_TRUE(testsupport::isSymbolicLink(path));
    EXPECT_TRUE(testsupport::readBytes(target).contains("DiaryTitle=Neu geschrieben"));
    EXPECT_TRUE(testsupport::readBytes(target).contains("BackupLast=2026-03-14"));
    // The owner-only mode has to reach the file behind the link.
    EXPECT_EQ(testsupport::fileMode(target), 0600u);
    // Emptied so that the text can only come back through the link.
    SettingDiaryTitle.clear();
    LoadSettings();
    EXPECT_EQ(SettingDiaryTitle, QStringLiteral("Neu geschrieben"));
}

TEST_F(SettingsThroughLinks, ExportAndAutostartEntryWriteThroughTheirLinks)
{
    LoadSettings();
    SettingDiaryTitle = QStringLiteral("Exportiert");
    const QString exported
        = testsupport::freshFolder(QStringLiteral("linkexport")) + QStringLiteral("/export.ini");
    // Not added to linked: this link lies in a folder of the test's own.
    const QString exportTarget
        = linkIntoDotfiles(exported, QStringLiteral("export.ini"), "[Andere]\r\nBleibt=1\r\n");
    QString error;
    ASSERT_TRUE(ExportSettingsFile(exported, &error)) << error.toStdString();
    EXPECT_TRUE(testsupport::isSymbolicLink(exported));
    const QByteArray written = testsupport::readBytes(exportTarget);
    // Content already in the target survives, as in an export to a plain file.
    EXPECT_TRUE(written.contains("Bleibt=1"));
    EXPECT_TRUE(written.contains("DiaryTitle=Exportiert"));

    const QString entry = autostartFilePath();
    const QString entryTarget
        = linkIntoDotfiles(entry, QStringLiteral("CorvessaZT.desktop"), "[Desktop Entry]\n");
    linked << entry;
    // This setting is a text, not a bool.
    SettingStartAtStartUp = QStringLiteral("true");
    SetAutostart();
    EXPECT_TRUE(testsupport::isSymbolicLink(entry));
    EXPECT_TRUE(testsupport::readBytes(entryTarget).contains("Exec="));
}

} // namespace
