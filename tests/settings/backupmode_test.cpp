// The backup archive restores the data files private to the user, as Info-ZIP's zipinfo
// lists the entries and its unzip writes them.

#include "settings/backup.h"

#include "platform/clock.h"
#include "platform/oledate.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zip.h>

using namespace settings;

namespace {

// Blocks until the program ends, for at most 20 seconds, and returns only its standard output. A
// crash gives -1 in *exitCode, so the callers' comparison with 0 fails whatever code the process
// left.
QByteArray run(const QString &program, const QStringList &arguments, int *exitCode)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(20000);
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput();
}

// An archive of the day as an older program wrote it: one entry with libzip's default mode,
// rw-rw-rw-.
void writeOlderArchive(const QString &archive)
{
    int error = 0;
    zip_t *zip
        = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    // libzip doesn't copy this buffer and reads it only in zip_close, so the bytes must live until
    // then; the final 0 of zip_source_buffer keeps libzip from freeing them. The "- 1" there
    // leaves out the terminating NUL, so the entry has 14 bytes.
    static const char bytes[] = "alte Notizen\r\n";
    zip_source_t *source = zip_source_buffer(zip, bytes, sizeof bytes - 1, 0);
    ASSERT_GE(zip_file_add(zip, "alt.cvn", source, ZIP_FL_OVERWRITE), 0);
    ASSERT_EQ(zip_close(zip), 0);
}

TEST(BackupModes, EntriesAreRestoredPrivateToTheUser)
{
    const QString zipinfo = QStandardPaths::findExecutable(QStringLiteral("zipinfo"));
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (zipinfo.isEmpty() || unzip.isEmpty())
        GTEST_SKIP() << "zipinfo and unzip (Debian package unzip) are needed";

    const QString folder = testsupport::freshFolder(QStringLiteral("backupmodes"));
    QDir(folder).mkpath(QStringLiteral("daten"));
    QDir(folder).mkpath(QStringLiteral("sicherung"));
    QDir(folder).mkpath(QStringLiteral("entpackt"));
    const QStringList names { QStringLiteral("adressen.cva"), QStringLiteral("kalender.cvk"),
        QStringLiteral("tagebuch.cvt"), QStringLiteral("notizen.cvn") };
    QStringList files;
    for (const QString &name : names) {
        files << folder + QStringLiteral("/daten/") + name;
        testsupport::writeBytes(files.last(), name.toUtf8() + "\r\n");
    }
    // Taken once, so that the name built here and the backup made below agree even if midnight
    // passes in between.
    const platform::OleDate today = platform::Date();
    const QString archive = backupArchiveName(
        folder + QStringLiteral("/sicherung"), QStringLiteral("Sicherung"), today);
    // Stands under the very name the backup will use, so makeBackup meets an existing archive and
    // has to keep its entry.
    writeOlderArchive(archive);

    QString message;
    ASSERT_EQ(makeBackup(folder + QStringLiteral("/sicherung"), QStringLiteral("Sicherung"), files,
                  today, &message),
        0)
        << message.toStdString();

    // zipinfo: every entry a Unix file with mode rw------- (the one kept from the older
    // archive too).
    int exitCode = -1;
    const QList<QByteArray> lines
        = run(zipinfo, { QStringLiteral("-l"), archive }, &exitCode).split('\n');
    ASSERT_EQ(exitCode, 0);
    int entries = 0;
    for (const QByteArray &line : lines) {
        // simplified() turns runs of blanks into one, so the columns can be counted: mode first,
        // system third. The heading, the totals and the empty piece after the last newline don't
        // begin with '-' and are passed over.
        const QList<QByteArray> columns = line.simplified().split(' ');
        if (columns.size() < 3 || !columns.at(0).startsWith('-'))
            continue;
        ++entries;
        EXPECT_EQ(columns.at(0), QByteArray("-rw-------")) << line.constData();
        EXPECT_EQ(columns.at(2), QByteArray("unx")) << line.constData();
    }
    // Four data files and alt.cvn; the count also fails if no line was recognised as an entry.
    EXPECT_EQ(entries, 5);

    // unzip under the usual umask: the restored files are the user's alone.
    const mode_t previous = ::umask(022);
    // The child process inherits the umask, under which an entry of mode 0666 would come out as
    // 0644. The old umask is back before the next ASSERT, which could leave the test early.
    run(unzip,
        { QStringLiteral("-q"), archive, QStringLiteral("-d"),
            folder + QStringLiteral("/entpackt") },
        &exitCode);
    ::umask(previous);
    ASSERT_EQ(exitCode, 0);
    for (const QString &name : names + QStringList { QStringLiteral("alt.cvn") }) {
        struct stat info
        {
        };
        const QByteArray path = QFile::encodeName(folder + QStringLiteral("/entpackt/") + name);
        ASSERT_EQ(::stat(path.constData(), &info), 0) << name.toStdString();
        // The mask drops the file type bits of st_mode.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << name.toStdString();
    }
    EXPECT_EQ(testsupport::readBytes(folder + QStringLiteral("/entpackt/tagebuch.cvt")),
        QByteArray("tagebuch.cvt\r\n"));
}

} // namespace
