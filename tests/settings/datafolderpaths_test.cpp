// Files and folders in the user's data folder are named in the settings relative to it, so
// that they follow the home: a copy of it runs on its own files, a home restored under another
// name or on another computer finds them, and settings exported in one home and imported in
// another name that home's files. In memory every path stays full.

#include "settingstest.h"

#include "settings/settingsfile.h"

#include "platform/cp1252.h"
#include "platform/folders.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <memory>

#include <unistd.h>

using namespace settings;

namespace {

const QString Mark = QStringLiteral("[DataFolder]");

QString storedValue(const char *name)
{
    return settingstest::userStore().value(QLatin1String(name)).toString();
}

void makeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    testsupport::writeBytes(path, "<corvessa></corvessa>\r\n");
}

void makeLink(const QString &target, const QString &link)
{
    QDir().mkpath(QFileInfo(link).absolutePath());
    ASSERT_EQ(
        ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0)
        << link.toStdString();
}

// Each test runs the settings in a home of its own below a fresh folder.
class DataFolderPaths : public settingstest::SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        base = testsupport::freshFolder(QStringLiteral("datafolderpaths"));
        useHome(base + QStringLiteral("/home"));
    }
    void TearDown() override
    {
        dataHome.reset();
        SettingsTest::TearDown();
    }

    // The program runs in this home from now on: its data folder is home/data/CorvessaZT.
    void useHome(const QString &home)
    {
        dataHome.reset();
        dataHome = std::make_unique<testsupport::ScopedVariable>(
            "XDG_DATA_HOME", home + QStringLiteral("/data"));
    }

    static QString dataFolder() { return platform::userDataFolder(); }

    QString base;
    std::unique_ptr<testsupport::ScopedVariable> dataHome;
};

struct PathSetting
{
    const char *name;
    QString *variable;
    const char *inside; // below the data folder; "" for the folder itself
};

const PathSetting FollowingSettings[] = {
    { "DefaultFilename", &SettingDefaultFilename, "kalender.cvk" },
    { "DefaultAddressFilename", &SettingDefaultAddressFilename, "Familie/adressen.cva" },
    { "DefaultDiaryFilename", &SettingDefaultDiaryFilename, "tagebuch ä.cvt" },
    { "DefaultNotesFilename", &SettingDefaultNotesFilename, "notizen.cvn" },
    { "BackupPath", &SettingBackupPath, "" },
    { "SoundFile", &SettingSoundFile, "Klänge/wecker.wav" },
    { "CSSDayFile", &SettingCSSDayFile, "css/tag.css" },
    { "HolidayFilename", &SettingHolidayFilename, "feiertage-bayern.cvh" },
};

QString below(const QString &folder, const char *inside)
{
    return *inside ? folder + u'/' + QString::fromUtf8(inside) : folder;
}

} // namespace

TEST_F(DataFolderPaths, FollowTheHomeWhenItIsCopied)
{
    LoadSettings();
    const QString original = dataFolder();
    for (const PathSetting &s : FollowingSettings) {
        *s.variable = below(original, s.inside);
        if (*s.inside)
            makeFile(*s.variable);
    }
    SaveSettings();
    for (const PathSetting &s : FollowingSettings) {
        const QString inside = QString::fromUtf8(s.inside);
        EXPECT_EQ(storedValue(s.name), inside.isEmpty() ? Mark : Mark + u'/' + inside) << s.name;
    }

    const QString copy = base + QStringLiteral("/kopie");
    ASSERT_EQ(
        QProcess::execute(QStringLiteral("cp"), { QStringLiteral("-a"), base + "/home", copy }), 0);
    useHome(copy);
    LoadSettings();
    const QString copied = dataFolder();
    ASSERT_NE(copied, original);
    for (const PathSetting &s : FollowingSettings)
        EXPECT_EQ(*s.variable, below(copied, s.inside)) << s.name;
    // The start-up dialogs and the options dialog see full paths.
    EXPECT_EQ(SettingDataFileLocation, copied + QStringLiteral("/kalender.cvk"));
    EXPECT_EQ(SettingExportLocation, copied + QStringLiteral("/kalender.cvk"));
}

// A path elsewhere is stored as it stands, a shipped file relative to the program folder as
// before, and each is read back as it was.
TEST_F(DataFolderPaths, PathsElsewhereStayAsTheyAre)
{
    LoadSettings();
    const QString data = dataFolder();
    const QString shipped = platform::programPath(QStringLiteral("kalender-beispiel.cvk"));
    // The data folder has a file of the same name; the shipped one is meant.
    makeFile(data + QStringLiteral("/kalender-beispiel.cvk"));
    const struct
    {
        const char *what;
        QString path;
        QString stored;
    } cases[] = {
        { "a folder whose name begins like the data folder's",
            data + QStringLiteral("2/kalender.cvk"), data + QStringLiteral("2/kalender.cvk") },
        { "a way out of the data folder", data + QStringLiteral("/../anderswo/kalender.cvk"),
            data + QStringLiteral("/../anderswo/kalender.cvk") },
        { "another folder", base + QStringLiteral("/Dokumente/kalender.cvk"),
            base + QStringLiteral("/Dokumente/kalender.cvk") },
        { "a file shipped with the program", shipped, QStringLiteral("kalender-beispiel.cvk") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (!QFileInfo::exists(c.path))
            makeFile(c.path);
        SettingDefaultFilename = c.path;
        SaveSettings();
        EXPECT_EQ(storedValue("DefaultFilename"), c.stored);
        SettingDefaultFilename.clear();
        LoadSettings();
        EXPECT_EQ(SettingDefaultFilename, c.path);
    }
}

// A data folder reached through a symbolic link, and a path that reaches it through one,
// lie inside it all the same.
TEST_F(DataFolderPaths, LinksToTheDataFolderCountAsInside)
{
    const QString real = base + QStringLiteral("/echt");
    QDir().mkpath(real);
    makeLink(real, base + QStringLiteral("/verknuepft"));
    useHome(base + QStringLiteral("/verknuepft"));
    LoadSettings();
    const QString data = dataFolder();
    ASSERT_TRUE(data.startsWith(base + QStringLiteral("/verknuepft/")));
    const QString realData = QFileInfo(data).canonicalFilePath();
    ASSERT_TRUE(realData.startsWith(QFileInfo(real).canonicalFilePath() + u'/'));
    makeLink(data, base + QStringLiteral("/Kalender-Ordner"));

    const struct
    {
        const char *what;
        QString *variable;
        const char *name;
        QString path;
        QString stored;
    } cases[] = {
        { "by the folder's own place", &SettingDefaultFilename, "DefaultFilename",
            realData + QStringLiteral("/kalender.cvk"), Mark + QStringLiteral("/kalender.cvk") },
        { "through another link", &SettingDefaultNotesFilename, "DefaultNotesFilename",
            base + QStringLiteral("/Kalender-Ordner/notizen.cvn"),
            Mark + QStringLiteral("/notizen.cvn") },
        { "a folder not made yet, through a link", &SettingBackupPath, "BackupPath",
            base + QStringLiteral("/Kalender-Ordner/Sicherungen/neu"),
            Mark + QStringLiteral("/Sicherungen/neu") },
    };
    makeFile(data + QStringLiteral("/kalender.cvk"));
    makeFile(data + QStringLiteral("/notizen.cvn"));
    for (const auto &c : cases)
        *c.variable = c.path;
    SaveSettings();
    for (const auto &c : cases)
        EXPECT_EQ(storedValue(c.name), c.stored) << c.what;
    LoadSettings();
    EXPECT_EQ(SettingDefaultFilename, data + QStringLiteral("/kalender.cvk"));
    EXPECT_EQ(SettingDefaultNotesFilename, data + QStringLiteral("/notizen.cvn"));
    EXPECT_EQ(SettingBackupPath, data + QStringLiteral("/Sicherungen/neu"));
}

// A stored relative path never leads out of the data folder, and never into the program's
// folder: one that would is no path and gives the setting's default.
TEST_F(DataFolderPaths, StoredPathsNeverLeaveTheDataFolder)
{
    LoadSettings();
    const QString data = dataFolder();
    const QString defaultCalendar = data + QStringLiteral("/kalender-beispiel.cvk");
    // Files that a way out would reach, so that only the refusal keeps them out.
    makeFile(data + QStringLiteral("/../geheim.cvk"));
    makeFile(data + QStringLiteral("/../../geheim.cvk"));
    const struct
    {
        const char *name;
        QString *variable;
        QString stored;
        QString expected;
    } cases[] = {
        { "BackupPath", &SettingBackupPath, Mark, data },
        { "BackupPath", &SettingBackupPath, Mark + u'/', data },
        { "BackupPath", &SettingBackupPath, Mark + QStringLiteral("/a/../b"), data + "/b" },
        { "BackupPath", &SettingBackupPath, Mark + QStringLiteral("/.."), data },
        { "BackupPath", &SettingBackupPath, Mark + QStringLiteral("/../.."), data },
        { "BackupPath", &SettingBackupPath, Mark + QStringLiteral("/a/../../b"), data },
        { "BackupPath", &SettingBackupPath, Mark + QStringLiteral("//etc"), data },
        { "BackupPath", &SettingBackupPath, Mark + QStringLiteral("Sicherungen"), data },
        { "DefaultFilename", &SettingDefaultFilename, Mark + QStringLiteral("/../geheim.cvk"),
            defaultCalendar },
        { "DefaultFilename", &SettingDefaultFilename,
            Mark + QStringLiteral("/x/../../../geheim.cvk"), defaultCalendar },
        // The program folder holds a sound of this name; the data folder's is meant.
        { "SoundFile", &SettingSoundFile, Mark + QStringLiteral("/standard.wav"),
            data + QStringLiteral("/standard.wav") },
    };
    ASSERT_TRUE(QFileInfo::exists(platform::programPath(QStringLiteral("standard.wav"))));
    for (const auto &c : cases) {
        settingstest::storeValues({ { QString::fromLatin1(c.name), c.stored } });
        *c.variable = QStringLiteral("vorher");
        LoadSettings();
        EXPECT_EQ(*c.variable, c.expected) << c.name << " stored as " << c.stored.toStdString();
    }
}

// Settings written before name their files by full paths, which are taken as they stand; a
// path into this home's data folder is stored relative to it at the next save, one into
// another home's stays as it is.
TEST_F(DataFolderPaths, FullPathsWrittenBeforeAreReadAsTheyStand)
{
    LoadSettings();
    const QString data = dataFolder();
    const QString own = data + QStringLiteral("/kalender.cvk");
    const QString others = base + QStringLiteral("/anderes-home/data/CorvessaZT/notizen.cvn");
    makeFile(own);
    makeFile(others);
    settingstest::storeValues({ { QStringLiteral("DefaultFilename"), own },
        { QStringLiteral("DefaultNotesFilename"), others },
        { QStringLiteral("BackupPath"), data } });
    LoadSettings();
    EXPECT_EQ(SettingDefaultFilename, own);
    EXPECT_EQ(SettingDefaultNotesFilename, others);
    EXPECT_EQ(SettingBackupPath, data);
    SaveSettings();
    EXPECT_EQ(storedValue("DefaultFilename"), Mark + QStringLiteral("/kalender.cvk"));
    EXPECT_EQ(storedValue("DefaultNotesFilename"), others);
    EXPECT_EQ(storedValue("BackupPath"), Mark);
}

// Settings exported in one home and imported in another on the same computer: the files of
// the importing home are meant, though the exporting home's are still there.
TEST_F(DataFolderPaths, SettingsImportedInAnotherHomeNameThatHomesFiles)
{
    LoadSettings();
    const QString first = dataFolder();
    for (const PathSetting &s : FollowingSettings) {
        *s.variable = below(first, s.inside);
        if (*s.inside)
            makeFile(*s.variable);
    }
    const QString exported = base + QStringLiteral("/CorvessaSettings.ini");
    QString error;
    ASSERT_TRUE(ExportSettingsFile(exported, &error)) << error.toStdString();
    EXPECT_FALSE(platform::fromCp1252(testsupport::readBytes(exported)).contains(first));

    useHome(base + QStringLiteral("/anderer-rechner"));
    const QString second = dataFolder();
    for (const PathSetting &s : FollowingSettings) {
        if (*s.inside && QLatin1String(s.name) != QLatin1String("DefaultNotesFilename"))
            makeFile(below(second, s.inside));
    }
    ASSERT_TRUE(ImportSettingsFile(exported));
    for (const PathSetting &s : FollowingSettings) {
        // The notes file is missing in the second home: its start file is the sample there.
        const QString expected = QLatin1String(s.name) == QLatin1String("DefaultNotesFilename")
            ? second + QStringLiteral("/notizen-beispiel.cvn")
            : below(second, s.inside);
        EXPECT_EQ(*s.variable, expected) << s.name;
    }
}

// A backup folder that names no full path (empty, relative, or a data folder mark written in
// another letter case) would be read against whatever folder the program was started from:
// it is the data folder, as its default is.
TEST_F(DataFolderPaths, AnEmptyOrRelativeBackupFolderIsTheDataFolder)
{
    LoadSettings();
    const QString data = dataFolder();
    for (const QString &stored : { QString(), QStringLiteral(" "), QStringLiteral("."),
             QStringLiteral("Sicherungen"), QStringLiteral("[datafolder]"),
             QStringLiteral("[datafolder]/Sicherungen"), QStringLiteral("~/Sicherungen") }) {
        settingstest::storeValues({ { QStringLiteral("BackupPath"), stored } });
        SettingBackupPath = QStringLiteral("vorher");
        LoadSettings();
        EXPECT_EQ(SettingBackupPath, data) << "stored as \"" << stored.toStdString() << '"';
    }
}
