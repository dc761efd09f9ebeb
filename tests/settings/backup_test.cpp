// ZIP backups checked with Info-ZIP's own tools: `unzip -t` tests the archive, `zipinfo`
// lists its entries and their storage, `unzip -p` gives each entry's bytes back.

#include "settings/backup.h"
#include "settings/settings.h"

#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/oledate.h"
#include "platform/safefile.h"
#include "records/appstate.h"
#include "records/openfilerefusal.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <optional>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace settings;

namespace {

struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
};

ToolRun tool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(20000);
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        process.readAllStandardOutput() };
}

class BackupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = testsupport::freshFolder(QStringLiteral("backup"));
        QDir(folder).mkpath(QStringLiteral("daten"));
        QDir(folder).mkpath(QStringLiteral("sicherung"));
        // Bytes of every value, CR LF and Windows-1252 umlauts, as the data files hold.
        QByteArray calendar = "<?xml version=\"1.0\"?>\r\n<corvessa>M\xfcller</corvessa>\r\n";
        for (int b = 0; b < 256; ++b)
            calendar += char(b);
        files = { folder + "/daten/adressen.cva", folder + "/daten/kalender.cvk",
            folder + "/daten/tagebuch.cvt", folder + "/daten/notizen.cvn" };
        const QList<QByteArray> contents
            = { "Adressen\r\n", calendar, QByteArray(200000, 'T'), "Notizen \xe4\xf6\xfc\r\n" };
        for (int i = 0; i < 4; ++i)
            testsupport::writeBytes(files.at(i), contents.at(i));
        backupFolder = folder + "/sicherung";
        resetAutoBackup();
    }
    void TearDown() override
    {
        resetAutoBackup();
        platform::Clock::set(QDateTime(QDate(2026, 3, 14), QTime(9, 30)));
    }

    // Every entry of the archive, as zipinfo lists it, and its bytes as unzip gives them.
    void expectHolds(const QString &archive, const QStringList &paths)
    {
        const ToolRun test = tool(QStringLiteral("unzip"), { QStringLiteral("-t"), archive });
        EXPECT_EQ(test.exitCode, 0) << test.out.toStdString();
        const ToolRun list = tool(QStringLiteral("zipinfo"), { QStringLiteral("-1"), archive });
        ASSERT_EQ(list.exitCode, 0);
        QStringList entries
            = QString::fromUtf8(list.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QStringList expected;
        for (const QString &p : paths)
            expected << QFileInfo(p).fileName();
        entries.sort();
        expected.sort();
        EXPECT_EQ(entries, expected);
        for (const QString &p : paths) {
            const ToolRun entry = tool(QStringLiteral("unzip"),
                { QStringLiteral("-p"), archive, QFileInfo(p).fileName() });
            EXPECT_EQ(entry.out, testsupport::readBytes(p)) << p.toStdString();
        }
    }

    QString folder;
    QString backupFolder;
    QStringList files;
};

TEST_F(BackupTest, ArchiveOfTheFourFilesPassesUnzipAndGivesEveryByteBack)
{
    QString message;
    platform::Clock::set(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    ASSERT_EQ(
        makeBackup(backupFolder, QStringLiteral("  Sicherung "), files, platform::Date(), &message),
        0)
        << message.toStdString();
    const QString archive = backupFolder + "/Sicherung-2024-03-05.zip";
    EXPECT_EQ(message, QStringLiteral("Dateien in ") + archive + QStringLiteral(" gesichert"));
    expectHolds(archive, files);
    // Stored as they are, and private to the user.
    const ToolRun verbose = tool(QStringLiteral("zipinfo"), { QStringLiteral("-l"), archive });
    EXPECT_EQ(QString::fromUtf8(verbose.out).count(QLatin1String(" stor ")), 4)
        << verbose.out.toStdString();
    struct stat mode
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(archive).constData(), &mode), 0);
    EXPECT_EQ(mode.st_mode & 0777, 0600u);
    // Nothing left beside it.
    EXPECT_EQ(
        QDir(backupFolder).entryList(QDir::Files), QStringList { "Sicherung-2024-03-05.zip" });
}

TEST_F(BackupTest, SecondBackupOfTheDayUpdatesTheArchive)
{
    QString message;
    const platform::OleDate day = platform::Date();
    ASSERT_EQ(makeBackup(backupFolder, QStringLiteral("b"), files, day, &message), 0);
    testsupport::writeBytes(files.at(1), "geändert\r\n");
    ASSERT_EQ(makeBackup(backupFolder, QStringLiteral("b"), files, day, &message), 0);
    expectHolds(backupArchiveName(backupFolder, QStringLiteral("b"), day), files);
    EXPECT_EQ(QDir(backupFolder).entryList(QDir::Files).size(), 1);
}

TEST_F(BackupTest, FailedBackupSaysWhyAndLeavesTheEarlierArchive)
{
    QString message;
    const platform::OleDate day = platform::Date();
    ASSERT_EQ(makeBackup(backupFolder, QStringLiteral("b"), files, day, &message), 0);
    const QString archive = backupArchiveName(backupFolder, QStringLiteral("b"), day);
    const QByteArray before = testsupport::readBytes(archive);

    // A folder below a file cannot exist.
    EXPECT_NE(makeBackup(files.at(0) + "/unter", QStringLiteral("b"), files, day, &message), 0);
    EXPECT_TRUE(message.contains(QLatin1String("existiert nicht"))) << message.toStdString();

    // A data file that cannot be read (a folder in its place) stops the backup; today's
    // archive stays as it was.
    QStringList broken = files;
    broken[2] = folder + "/daten";
    EXPECT_NE(makeBackup(backupFolder, QStringLiteral("b"), broken, day, &message), 0);
    EXPECT_TRUE(message.contains(QLatin1String("kann nicht gelesen werden")))
        << message.toStdString();
    EXPECT_EQ(testsupport::readBytes(archive), before);
    EXPECT_EQ(QDir(backupFolder).entryList(QDir::Files).size(), 1);

    // A folder that takes no files: the reason in the words of every failed write, and where
    // the backup can go instead.
    const testsupport::UnwritableFolder unwritable(backupFolder);
    if (!unwritable.holds())
        GTEST_SKIP() << "the folder cannot be made unwritable for this process";
    EXPECT_NE(makeBackup(backupFolder, QStringLiteral("c"), files, day, &message), 0);
    EXPECT_EQ(message,
        QStringLiteral("Die Sicherung kann nicht geschrieben werden: ")
            + backupArchiveName(backupFolder, QStringLiteral("c"), day)
            + QStringLiteral(" (Keine Berechtigung zum Schreiben in diesem Ordner).\nBitte "
                             "wählen Sie ein anderes Verzeichnis oder einen anderen Dateinamen "
                             "für die Sicherung."));
    EXPECT_EQ(testsupport::readBytes(archive), before);
}

// The archive is named by the user's folder and name: where it would take the place of a
// file the gate keeps (one the program has open), the backup writes nothing and says why.
TEST_F(BackupTest, AnArchiveInThePlaceOfAnOpenFileIsRefused)
{
    const platform::OleDate day = platform::Date();
    const QString archive = backupArchiveName(backupFolder, QStringLiteral("b"), day);
    testsupport::writeBytes(archive, "offen");
    platform::setWriteGate([archive](const QString &path, platform::WriteFor) {
        return QFileInfo(path).absoluteFilePath() == archive
            ? QStringLiteral("Die Datei ist offen.")
            : QString();
    });
    QString message;
    EXPECT_NE(makeBackup(backupFolder, QStringLiteral("b"), files, day, &message), 0);
    platform::setWriteGate({});
    EXPECT_EQ(message, QStringLiteral("Die Datei ist offen."));
    EXPECT_EQ(testsupport::readBytes(archive), QByteArray("offen"));
    EXPECT_EQ(QDir(backupFolder).entryList(QDir::Files | QDir::Hidden),
        QStringList { QFileInfo(archive).fileName() });
}

// The program's own refusal of an open data file, as every command that writes a file the user
// names gives it, ends with what this window asks for: a folder and a name, not a file.
TEST_F(BackupTest, AnArchiveInThePlaceOfAnOpenDataFileAsksForAnotherFolderOrName)
{
    const platform::OleDate day = platform::Date();
    const QString archive = backupArchiveName(backupFolder, QStringLiteral("b"), day);
    testsupport::writeBytes(archive, "Notizen");
    const QString notes = records::CurrentNotesFile;
    records::CurrentNotesFile = archive;
    records::guardOpenFilesFromUserWrites();
    QString message;
    EXPECT_NE(makeBackup(backupFolder, QStringLiteral("b"), files, day, &message), 0);
    platform::setWriteGate({});
    records::CurrentNotesFile = notes;
    EXPECT_EQ(message,
        QStringLiteral("Die Datei ") + archive
            + QStringLiteral(" ist als Notizdatei geöffnet und kann hier nicht überschrieben "
                             "werden.\r\nBitte wählen Sie ein anderes Verzeichnis oder einen "
                             "anderen Dateinamen für die Sicherung."));
    EXPECT_EQ(testsupport::readBytes(archive), QByteArray("Notizen"));
}

// A file at the name of today's archive that does not open as an archive makes every backup of
// the day fail: said in German throughout (libzip's own texts are English), with what the user
// can do; the file is the user's and stays as it was, and nothing is left beside it.
TEST_F(BackupTest, AFileAtTodaysArchiveNameThatIsNoArchiveIsSaidAndKept)
{
    const platform::OleDate day = platform::Date();
    const QString archive = backupArchiveName(backupFolder, QStringLiteral("b"), day);
    // A real archive whose end record points its central directory past the file's end.
    QString message;
    ASSERT_EQ(makeBackup(backupFolder, QStringLiteral("b"), files, day, &message), 0);
    QByteArray damaged = testsupport::readBytes(archive);
    const qsizetype end = damaged.lastIndexOf(QByteArray("PK\x05\x06", 4));
    ASSERT_GE(end, 0);
    damaged[end + 16] = char(0xff);
    damaged[end + 17] = char(0xff);
    const QString keep = QStringLiteral(".\nDie Datei bleibt unverändert. Verschieben Sie sie oder "
                                        "benennen Sie sie um, oder wählen Sie ein anderes "
                                        "Verzeichnis oder einen anderen Dateinamen für die "
                                        "Sicherung.");
    const struct
    {
        const char *what;
        QByteArray bytes;
        bool unreadable;
        QString expected;
    } cases[] = {
        { "a text", "Meine Notizen\r\n", false,
            QStringLiteral("Unter dem Namen der heutigen Sicherung steht eine Datei, die keine "
                           "Sicherung von Corvessa ZT ist: ")
                + archive + QStringLiteral(" (keine ZIP-Datei)") + keep },
        { "a damaged archive", damaged, false,
            QStringLiteral("Die bisherige Sicherung ist beschädigt: ") + archive
                + QStringLiteral(" (das ZIP-Archiv ist fehlerhaft)") + keep },
        { "a file without read rights", "Meine Notizen\r\n", true,
            QStringLiteral("Die Datei ") + archive
                + QStringLiteral(" konnte nicht gelesen werden: keine Berechtigung zum Lesen")
                + keep },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::writeBytes(archive, c.bytes);
        std::optional<testsupport::UnreadableFile> unreadable;
        if (c.unreadable) {
            unreadable.emplace(archive);
            if (!unreadable->holds())
                continue;
        }
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_NE(makeBackup(backupFolder, QStringLiteral("b"), files, day, &message), 0);
            EXPECT_EQ(message, c.expected);
        }
        unreadable.reset();
        EXPECT_EQ(testsupport::readBytes(archive), c.bytes);
        EXPECT_EQ(QDir(backupFolder).entryList(QDir::Files | QDir::Hidden),
            QStringList { QFileInfo(archive).fileName() });
    }
}

// A backup name of "B", umlauts and "B" again as needed, whose archive's name (with the day
// 2026-12-17) is that many bytes long.
QString nameOfArchiveBytes(int bytes)
{
    const int room = bytes - int(qstrlen("-2026-12-17.zip")) - 1;
    return QStringLiteral("B") + QString(room / 2, u'ä')
        + (room % 2 ? QStringLiteral("B") : QString());
}

// Every archive name that the file system takes is written, made and updated, however little
// room it leaves for the temporary names beside it; the automatic backup too. Nothing is left
// beside the archives, and a name the file system does not take is said as too long.
TEST_F(BackupTest, EveryArchiveNameTheFileSystemTakesIsWritten)
{
    const long limit = ::pathconf(QFile::encodeName(backupFolder).constData(), _PC_NAME_MAX);
    ASSERT_GE(limit, 255) << "a file system of shorter names";
    platform::Clock::set(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
    const platform::OleDate day = platform::Date();
    QStringList written;
    for (const int bytes : { 216, 236, 248, 249, 251, 254, 255 }) {
        SCOPED_TRACE(bytes);
        const QString name = nameOfArchiveBytes(bytes);
        const QString archive = backupArchiveName(backupFolder, name, day);
        ASSERT_EQ(QFile::encodeName(QFileInfo(archive).fileName()).size(), bytes);
        QString message;
        ASSERT_EQ(makeBackup(backupFolder, name, files, day, &message), 0) << message.toStdString();
        EXPECT_EQ(message, QStringLiteral("Dateien in ") + archive + QStringLiteral(" gesichert"));
        testsupport::writeBytes(files.at(3), "Notizen " + QByteArray::number(bytes) + "\r\n");
        ASSERT_EQ(makeBackup(backupFolder, name, files, day, &message), 0) << message.toStdString();
        expectHolds(archive, files);
        EXPECT_EQ(testsupport::fileMode(archive), 0600u);
        written << QFileInfo(archive).fileName();
    }
    // The automatic backup of such a name, as at a start.
    SettingDoAutoBackup = 1;
    SettingBackupDays = 1;
    SettingBackupPath = folder;
    SettingBackupFile = nameOfArchiveBytes(251);
    SettingBackupLast = QStringLiteral("2026-12-01");
    QStringList reports;
    runAutoBackup(files, [&](const QString &text) { reports << text; });
    EXPECT_TRUE(reports.isEmpty()) << reports.join(u'|').toStdString();
    EXPECT_EQ(SettingBackupLast, QStringLiteral("2026-12-17"));
    expectHolds(backupArchiveName(folder, SettingBackupFile, day), files);

    written.sort();
    EXPECT_EQ(QDir(backupFolder)
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
        written);

    const QString tooLong = backupArchiveName(backupFolder, nameOfArchiveBytes(256), day);
    QString message;
    EXPECT_NE(makeBackup(backupFolder, nameOfArchiveBytes(256), files, day, &message), 0);
    EXPECT_EQ(message,
        QStringLiteral("Die Sicherung kann nicht geschrieben werden: ") + tooLong
            + QStringLiteral(" (Der Dateiname ist zu lang für diesen Datenträger).\nBitte wählen "
                             "Sie ein anderes Verzeichnis oder einen anderen Dateinamen für die "
                             "Sicherung."));
    EXPECT_EQ(QDir(backupFolder)
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
        written);
}

TEST_F(BackupTest, FilesAreTakenOnceByTheirExactPath)
{
    CGZipFiles builder;
    for (const QString &f : { files.at(0), files.at(0), files.at(0).toUpper(), files.at(1) })
        builder.AddFile(f);
    EXPECT_EQ(builder.files(), (QStringList { files.at(0), files.at(0).toUpper(), files.at(1) }));

    // Two data files of one name from two folders both go into the archive.
    QDir(folder).mkpath(QStringLiteral("andere"));
    const QString twin = folder + "/andere/kalender.cvk";
    testsupport::writeBytes(twin, "anderer Kalender\r\n");
    EXPECT_EQ(archiveEntryNames({ files.at(1), twin }),
        (QStringList { "kalender.cvk", "kalender (2).cvk" }));
    QString message;
    ASSERT_EQ(makeBackup(backupFolder, QStringLiteral("z"), { files.at(1), twin }, platform::Date(),
                  &message),
        0);
    const QString archive = backupArchiveName(backupFolder, QStringLiteral("z"), platform::Date());
    EXPECT_EQ(
        tool(QStringLiteral("unzip"), { QStringLiteral("-p"), archive, "kalender (2).cvk" }).out,
        QByteArray("anderer Kalender\r\n"));
}

TEST(BackupDays, WholeNumberAtLeastOne)
{
    const std::pair<const char *, int> cases[] = { { "14 Tage", 14 }, { "2.9", 2 }, { "0", 1 },
        { "-3", 1 }, { "", 1 }, { "Tage", 1 }, { "99999999999", 2147483647 } };
    for (const auto &[text, days] : cases)
        EXPECT_EQ(backupDaysFromText(QLatin1String(text)), days) << text;
}

TEST_F(BackupTest, AutomaticBackupComesAfterItsDaysAndAFailureIsReportedOnce)
{
    SettingDoAutoBackup = 1;
    SettingBackupDays = 7;
    SettingBackupPath = backupFolder;
    SettingBackupFile = QStringLiteral("auto");
    QStringList reports;
    const auto report = [&](const QString &text) { reports << text; };

    platform::Clock::set(QDateTime(QDate(2024, 12, 12), QTime(23, 59, 59)));
    SettingBackupLast = QStringLiteral("2024-12-06");
    runAutoBackup(files, report);
    EXPECT_TRUE(QDir(backupFolder).entryList(QDir::Files).isEmpty());

    platform::Clock::set(QDateTime(QDate(2024, 12, 13), QTime(0, 0, 0)));
    runAutoBackup(files, report);
    EXPECT_TRUE(QFileInfo::exists(backupFolder + "/auto-2024-12-13.zip"));
    EXPECT_EQ(SettingBackupLast, QStringLiteral("2024-12-13"));
    EXPECT_EQ(ReadSetting(QStringLiteral("BackupLast"), QString(), false).toString(),
        QStringLiteral("2024-12-13"));

    // Off: nothing, even when due.
    SettingDoAutoBackup = 0;
    SettingBackupLast = QStringLiteral("2024-01-01");
    runAutoBackup(files, report);
    EXPECT_EQ(SettingBackupLast, QStringLiteral("2024-01-01"));

    // A BackupLast that is not a date counts as due; a folder that cannot be written is
    // reported once, BackupLast stays, and the next try comes the next day.
    SettingDoAutoBackup = 1;
    SettingBackupLast = QStringLiteral("kein Datum");
    SettingBackupPath = files.at(0) + "/unter";
    for (int tick = 0; tick < 5; ++tick) {
        platform::Clock::set(QDateTime(QDate(2024, 12, 14), QTime(9, 0, tick)));
        runAutoBackup(files, report);
    }
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.at(0).contains(QLatin1String("existiert nicht")));
    EXPECT_EQ(SettingBackupLast, QStringLiteral("kein Datum"));
    SettingBackupPath = backupFolder;
    runAutoBackup(files, report);
    EXPECT_FALSE(QFileInfo::exists(backupFolder + "/auto-2024-12-14.zip"));
    platform::Clock::set(QDateTime(QDate(2024, 12, 15), QTime(0, 0, 1)));
    runAutoBackup(files, report);
    EXPECT_TRUE(QFileInfo::exists(backupFolder + "/auto-2024-12-15.zip"));
    EXPECT_EQ(SettingBackupLast, QStringLiteral("2024-12-15"));
    EXPECT_EQ(reports.size(), 1);
}

// Backups go into the folder the settings name and nowhere else: a folder that names no
// full path is the data folder (never the root folder or the folder the program was started
// from), and a name that would lead into another folder makes no backup and says why.
TEST_F(BackupTest, BackupsStayInTheFolderTheSettingsName)
{
    const QString data = platform::userDataFolder();
    SettingDoAutoBackup = 1;
    SettingBackupDays = 1;
    SettingBackupFile = QStringLiteral("auto");
    QStringList reports;
    const auto report = [&](const QString &text) { reports << text; };
    int day = 1;
    for (const QString &folder : { QString(), QStringLiteral("."), QStringLiteral("[datafolder]"),
             QStringLiteral("Sicherungen") }) {
        platform::Clock::set(QDateTime(QDate(2026, 12, day++), QTime(9, 0)));
        SettingBackupPath = folder;
        SettingBackupLast = QStringLiteral("2020-01-01");
        runAutoBackup(files, report);
        const QString archive = data + QStringLiteral("/auto-")
            + platform::isoDate(platform::Date()) + QStringLiteral(".zip");
        EXPECT_TRUE(QFileInfo::exists(archive)) << "folder \"" << folder.toStdString() << '"';
        EXPECT_EQ(SettingBackupLast, platform::isoDate(platform::Date()));
        QFile::remove(archive);
    }
    EXPECT_TRUE(reports.isEmpty()) << reports.join(u'|').toStdString();

    QDir(backupFolder).mkpath(QStringLiteral("Sicherung"));
    for (const QString &name : { QStringLiteral("../weg"), QStringLiteral("Sicherung/alt") }) {
        QString message;
        EXPECT_NE(makeBackup(backupFolder, name, files, platform::Date(), &message), 0);
        EXPECT_TRUE(message.contains(QLatin1String("darf kein \"/\" enthalten")))
            << message.toStdString();
    }
    EXPECT_TRUE(QDir(folder).entryList({ QStringLiteral("*.zip") }, QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(backupFolder + "/Sicherung").entryList({ QStringLiteral("*.zip") }).isEmpty());

    // The automatic backup says it once, and BackupLast stays.
    SettingBackupPath = backupFolder;
    SettingBackupFile = QStringLiteral("../weg");
    SettingBackupLast = QStringLiteral("2020-01-01");
    runAutoBackup(files, report);
    runAutoBackup(files, report);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.at(0).contains(QLatin1String("../weg")));
    EXPECT_EQ(SettingBackupLast, QStringLiteral("2020-01-01"));
}

} // namespace
