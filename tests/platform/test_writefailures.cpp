// A failed write says the path and the true reason of the file that failed, in German; the
// names a save makes beside a file (its temporary file, its ".bak" copy) fit the file
// system's limit whatever the file's own name; and a file system that keeps no rights of its
// own files takes the program's files all the same.

#include "platform/safefile.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <functional>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::WriteFor;

bool saveWithBackup(const QString &path, const QByteArray &bytes, QString *error = nullptr)
{
    platform::SafeFileWriter writer(path, WriteFor::Program);
    writer.setBackupOnCommit(true);
    return writer.open(error) && writer.write(bytes.constData(), bytes.size())
        && writer.commit(error);
}

QStringList entriesOf(const QString &folder)
{
    QStringList names = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

qsizetype bytesOf(const QString &name)
{
    return QFile::encodeName(name).size();
}

// A ".bak" copy that cannot be replaced stops the save: the data file and the copy keep their
// bytes, and the report names the copy, what is wrong with it and what the user can do. Once
// the user has done it, the save goes through.
TEST(FailedWrites, ABackupCopyInTheWayIsNamedWithItsReason)
{
    const struct
    {
        const char *what;
        std::function<void(const QString &bak)> block;
        std::function<void(const QString &bak)> clear;
        const char *report;
    } cases[] = {
        { "a write-protected copy",
            [](const QString &bak) {
                testsupport::writeBytes(bak, "alt");
                ASSERT_EQ(::chmod(QFile::encodeName(bak).constData(), 0400), 0);
            },
            [](const QString &bak) { ::chmod(QFile::encodeName(bak).constData(), 0600); },
            "Die vorhandene Datei ist schreibgeschützt.\r\nBitte heben Sie ihren Schreibschutz "
            "auf oder benennen Sie sie um; danach kann wieder gespeichert werden." },
        { "a folder under the copy's name",
            [](const QString &bak) { ASSERT_TRUE(QDir().mkdir(bak)); },
            [](const QString &bak) { QDir().rename(bak, bak + QStringLiteral("-ordner")); },
            "Unter diesem Namen steht ein Ordner.\r\nBitte benennen Sie den Ordner um oder "
            "verschieben Sie ihn; danach kann wieder gespeichert werden." },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = testsupport::freshFolder(QStringLiteral("failed-bak"));
        const QString calendar = folder + QStringLiteral("/kalender-beispiel.cvk");
        const QString bak = calendar + QStringLiteral(".bak");
        testsupport::writeBytes(calendar, "Kalender");
        c.block(bak);
        {
            // Rights bind this process as they bind a user.
            const testsupport::RootFileRightsSetAside rights;
            QString error;
            EXPECT_FALSE(saveWithBackup(calendar, "neu", &error));
            const QString report = QStringLiteral("Die Sicherungskopie ") + bak
                + QStringLiteral(" kann nicht angelegt werden: ") + QString::fromUtf8(c.report);
            EXPECT_EQ(error.toStdString(), report.toStdString());
            EXPECT_EQ(platform::saveFailedText(calendar, error).toStdString(),
                (QStringLiteral("Datei konnte nicht gespeichert werden: ") + calendar
                    + QStringLiteral("\r\n") + report)
                    .toStdString());
            // Every later save says the same, and nothing is changed.
            EXPECT_FALSE(saveWithBackup(calendar, "neu", &error));
            EXPECT_EQ(error, report);
            EXPECT_EQ(testsupport::readBytes(calendar), QByteArray("Kalender"));
            EXPECT_FALSE(entriesOf(folder).join(u'\n').contains(QLatin1String("corvessa-tmp")));
        }
        c.clear(bak);
        QString error;
        EXPECT_TRUE(saveWithBackup(calendar, "neu", &error)) << error.toStdString();
        EXPECT_EQ(testsupport::readBytes(calendar), QByteArray("neu"));
        EXPECT_EQ(testsupport::readBytes(bak), QByteArray("Kalender"));
    }
}

// Every reason that can reach the user is German: none is the system's English text, and an
// operation the system refuses is not called a want of rights in the folder.
TEST(FailedWrites, EveryReasonIsGermanAndTrue)
{
    for (int code = 1; code < 134; ++code) {
        const QString english = QString::fromLocal8Bit(std::strerror(code));
        const QString reason = platform::writeFailureReason(code);
        SCOPED_TRACE(english.toStdString() + " -> " + reason.toStdString());
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_FALSE(reason.contains(english, Qt::CaseInsensitive));
    }
    const struct
    {
        int code;
        const char *reason;
    } cases[] = {
        { EACCES, "Keine Berechtigung zum Schreiben in diesem Ordner" },
        { EPERM, "Das System lässt diese Änderung an der Datei nicht zu" },
        { ENAMETOOLONG, "Der Dateiname oder der Pfad ist zu lang" },
        { ENOSPC, "Der Datenträger ist voll" },
        { EROFS, "Der Datenträger ist schreibgeschützt" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::writeFailureReason(c.code), QString::fromUtf8(c.reason));

    // A reason read from a file, too.
    const QString folder = testsupport::freshFolder(QStringLiteral("failed-read"));
    const QString deep = folder + QLatin1Char('/') + QString(300, u'n');
    QByteArray bytes;
    QString error;
    EXPECT_FALSE(platform::readWholeFile(deep, &bytes, &error));
    EXPECT_EQ(error,
        QStringLiteral("Die Datei ") + deep
            + QStringLiteral(" konnte nicht gelesen werden: der Dateiname oder der Pfad ist zu "
                             "lang."));
}

// A file system that will not change a file's rights ("Operation not permitted", as FAT does):
// every kind of write goes through, with the rights the file system gives, and a ".bak" copy
// is made as well.
TEST(FailedWrites, RightsTheFileSystemWillNotChangeStopNoWrite)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("failed-rights"));
    const QString present = folder + QStringLiteral("/vorhanden.ics");
    testsupport::writeBytes(present, "alt");
    ASSERT_EQ(::chmod(QFile::encodeName(present).constData(), 0644), 0);
    const QString notes = folder + QStringLiteral("/notizen.cvn");
    testsupport::writeBytes(notes, "Notizen");
    const struct
    {
        const char *what;
        std::function<bool(QString *error)> write;
        QString path;
        QByteArray bytes;
    } cases[] = {
        { "a new export",
            [&](QString *error) {
                return platform::writeFileSafely(
                    folder + QStringLiteral("/kalender.ics"), "BEGIN", WriteFor::User, error);
            },
            folder + QStringLiteral("/kalender.ics"), "BEGIN" },
        { "an export over a file of the user's",
            [&](QString *error) {
                return platform::writeFileSafely(present, "neu", WriteFor::User, error);
            },
            present, "neu" },
        { "a new data file",
            [&](QString *error) {
                return platform::writeFileSafely(
                    folder + QStringLiteral("/neu.cvn"), "leer", WriteFor::Program, error);
            },
            folder + QStringLiteral("/neu.cvn"), "leer" },
        { "a save with its .bak copy",
            [&](QString *error) { return saveWithBackup(notes, "geändert", error); }, notes,
            "geändert" },
        { "the copy kept of a replaced file",
            [&](QString *error) { return platform::makeBackupCopy(notes, error); },
            notes + QStringLiteral(".bak"), "geändert" },
    };
    platform::setRightsRefusedForTest(true);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_TRUE(c.write(&error)) << error.toStdString();
        EXPECT_EQ(testsupport::readBytes(c.path), c.bytes);
    }
    platform::setRightsRefusedForTest(false);
    EXPECT_EQ(testsupport::readBytes(notes + QStringLiteral(".bak")), QByteArray("geändert"));
    EXPECT_FALSE(entriesOf(folder).join(u'\n').contains(QLatin1String("corvessa-tmp")));
}

// A name of the given length in bytes: a start of the letter (one or two bytes) and ".cvn".
QString nameOfBytes(int size, QChar letter)
{
    QString name;
    while (bytesOf(name + letter) + 4 <= size)
        name += letter;
    while (bytesOf(name) + 4 < size)
        name += u'K';
    return name + QStringLiteral(".cvn");
}

// Names up to the file system's 255 bytes are written, saved with their ".bak" copy, and
// exported, however little room the names made beside them leave: those fit, still name the
// file, are told apart for two names that begin alike, and the start's clean-up and the gate
// know every temporary one.
TEST(FailedWrites, NamesUpToTheLimitAreWrittenWithTheirCopies)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("failed-long"));
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    ASSERT_GE(limit, 255) << "a file system of shorter names";
    QStringList backups;
    for (const int size : { 230, 231, 232, 236, 240, 251, 252, 254, 255 }) {
        for (const QChar letter : { QChar(u'K'), QChar(u'ä') }) {
            const QString name = nameOfBytes(size, letter);
            ASSERT_EQ(bytesOf(name), size);
            const QString path = folder + QLatin1Char('/') + name;
            SCOPED_TRACE(QStringLiteral("%1 bytes, %2").arg(size).arg(letter).toStdString());
            QString error;
            ASSERT_TRUE(platform::writeFileSafely(path, "eins", WriteFor::Program, &error))
                << error.toStdString();
            // The temporary file of a save, while it is being written.
            {
                platform::SafeFileWriter writer(path, WriteFor::Program);
                ASSERT_TRUE(writer.open(&error)) << error.toStdString();
                const QStringList temporary
                    = entriesOf(folder).filter(QStringLiteral("corvessa-tmp"));
                ASSERT_EQ(temporary.size(), 1);
                EXPECT_LE(bytesOf(temporary.first()), 255);
                EXPECT_TRUE(temporary.first().startsWith(QLatin1Char('.') + name.left(100)));
                EXPECT_FALSE(
                    platform::keptNameRefusal(folder + QLatin1Char('/') + temporary.first())
                        .isEmpty());
                EXPECT_FALSE(platform::writeRefusal(
                    folder + QLatin1Char('/') + temporary.first(), WriteFor::User)
                                 .isEmpty());
                writer.abandon();
            }
            ASSERT_TRUE(saveWithBackup(path, "zwei", &error)) << error.toStdString();
            ASSERT_TRUE(saveWithBackup(path, "drei", &error)) << error.toStdString();
            const QString bak = platform::backupCopyPathOf(path);
            EXPECT_EQ(testsupport::readBytes(path), QByteArray("drei"));
            EXPECT_EQ(testsupport::readBytes(bak), QByteArray("zwei"));
            EXPECT_LE(bytesOf(QFileInfo(bak).fileName()), 255);
            EXPECT_TRUE(QFileInfo(bak).fileName().startsWith(name.left(100)));
            EXPECT_TRUE(bak.endsWith(QStringLiteral(".bak")));
            if (size + 4 <= 255) {
                EXPECT_EQ(bak, path + QStringLiteral(".bak"));
            }
            backups.append(bak);
            ASSERT_TRUE(platform::makeBackupCopy(path, &error)) << error.toStdString();
            EXPECT_EQ(testsupport::readBytes(bak), QByteArray("drei"));
            ASSERT_TRUE(
                platform::writeFileSafely(path + QStringLiteral("x"), "ics", WriteFor::User, &error)
                == (size < 255))
                << error.toStdString();
            const QString beside = platform::conflictPath(path);
            EXPECT_LE(bytesOf(QFileInfo(beside).fileName()), 255);
            EXPECT_TRUE(platform::writeFileSafely(beside, "Konflikt", WriteFor::Copy, &error))
                << error.toStdString();
            QFile::remove(beside);
            QFile::remove(path + QStringLiteral("x"));
        }
    }
    // Two names that begin alike keep two copies.
    backups.removeDuplicates();
    EXPECT_EQ(backups.size(), 18);
    EXPECT_FALSE(entriesOf(folder).join(u'\n').contains(QLatin1String("corvessa-tmp")));

    // A name too long for the file system is refused before anything is written, in German.
    QString error;
    const QString tooLong = folder + QLatin1Char('/') + QString(256, u'L');
    EXPECT_FALSE(platform::writeFileSafely(tooLong, "x", WriteFor::User, &error));
    EXPECT_EQ(error, QStringLiteral("Der Dateiname ist zu lang für diesen Datenträger"));
    EXPECT_EQ(platform::saveFailedText(tooLong, error),
        QStringLiteral("Datei konnte nicht gespeichert werden: ") + tooLong
            + QStringLiteral(" (Der Dateiname ist zu lang für diesen Datenträger)"));
}

// What a crash leaves of a save of a long name is taken away at the next start, as of any
// name; the user's files beside it, however named, stay.
TEST(FailedWrites, TheCleanUpKnowsTheTemporaryNamesOfLongNames)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("failed-cleanup"));
    platform::setTemporaryNotesFolder(
        testsupport::freshFolder(QStringLiteral("failed-cleanup-notes")) + QStringLiteral("/n"));
    const auto noNotes = qScopeGuard([] { platform::setTemporaryNotesFolder(QString()); });
    QStringList ours;
    QStringList others;
    for (const int size : { 20, 231, 248, 255 }) {
        const QString name = nameOfBytes(size, u'K');
        const QString temporary
            = testsupport::temporaryFileLeftBySave(folder + QLatin1Char('/') + name);
        ASSERT_FALSE(temporary.isEmpty()) << size;
        EXPECT_TRUE(
            QFileInfo(temporary).fileName().startsWith(platform::temporaryFileNameFor(name)));
        EXPECT_LE(bytesOf(QFileInfo(temporary).fileName()), 255) << size;
        EXPECT_NE(platform::temporaryFileNameFor(name),
            platform::temporaryFileNameFor(name.left(name.size() - 5) + QStringLiteral("L.cvn")));
        ours.append(temporary);
        others.append(name);
        others.append(
            QFileInfo(platform::backupCopyPathOf(folder + QLatin1Char('/') + name)).fileName());
    }
    // The shortened name, without the start and the end of a temporary one.
    others.append(platform::temporaryFileNameFor(nameOfBytes(255, u'K')).mid(1));
    for (const QString &name : others)
        testsupport::writeBytes(folder + QLatin1Char('/') + name, "x");
    QStringList removed = platform::removeLeftTemporaryFiles();
    removed.sort();
    ours.sort();
    EXPECT_EQ(removed, ours);
    others.sort();
    EXPECT_EQ(entriesOf(folder), others);
    for (const QString &name : others)
        EXPECT_TRUE(platform::keptNameRefusal(folder + QLatin1Char('/') + name).isEmpty())
            << name.toStdString();
}

} // namespace
