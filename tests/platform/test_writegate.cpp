// One gate decides whether a path may be written, for every writer: a copy the program keeps
// beside a file never takes the place of a file the gate keeps and never writes through a
// link, and a file the user names never lands on a name the program keeps for itself.

#include "platform/safefile.h"
#include "platform/singleinstance_ui.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::WriteFor;

bool makeLink(const QString &target, const QString &link)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData())
        == 0;
}

QStringList temporaryNamesIn(const QString &folder)
{
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .filter(QStringLiteral("corvessa-tmp"));
}

bool saveWithBackup(const QString &path, const QByteArray &bytes, QString *error = nullptr)
{
    platform::SafeFileWriter writer(path, WriteFor::Program);
    writer.setBackupOnCommit(true);
    return writer.open(error) && writer.write(bytes.constData(), bytes.size())
        && writer.commit(error);
}

// The gate a test sets, taken away again at its end.
class ScopedGate
{
public:
    explicit ScopedGate(platform::WriteGate gate) { platform::setWriteGate(std::move(gate)); }
    ~ScopedGate() { platform::setWriteGate({}); }
    ScopedGate(const ScopedGate &) = delete;
    ScopedGate &operator=(const ScopedGate &) = delete;
};

// A copy kept beside "notizen.cvn" (its name `copy`), written the way the program writes it.
struct CopyWay
{
    const char *what;
    QString name;
    std::function<bool(const QString &file, const QString &copy)> write;
    // Whether the copy takes the rights of the file it copies (a ".bak"); a new copy of bytes
    // is private.
    bool fileRights;
};

const CopyWay CopyWays[] = {
    { "the save's .bak", QStringLiteral("notizen.cvn.bak"),
        [](const QString &file, const QString &) { return saveWithBackup(file, "neu"); }, true },
    { "the copy kept of a replaced file", QStringLiteral("notizen.cvn.bak"),
        [](const QString &file, const QString &) { return platform::makeBackupCopy(file); }, true },
    { "an .old copy", QStringLiteral("notizen-20261217-0511.old"),
        [](const QString &file, const QString &copy) {
            return platform::writeFileSafely(copy, testsupport::readBytes(file), WriteFor::Copy);
        },
        false },
};

// What stands at the copy's name: a link to another file, one to a file not there (which the
// copy must not make), or one into another folder.
TEST(WriteGate, ACopyReplacesALinkAtItsNameAndLeavesWhatTheLinkNames)
{
    int n = 0;
    for (const CopyWay &way : CopyWays) {
        for (const bool dangling : { false, true }) {
            SCOPED_TRACE(std::string(way.what) + (dangling ? ", dangling link" : ", link"));
            const QString folder = testsupport::freshFolder(QStringLiteral("gate-link%1").arg(++n));
            QDir(folder).mkpath(QStringLiteral("anderswo"));
            const QString file = folder + QStringLiteral("/notizen.cvn");
            const QString copy = folder + QLatin1Char('/') + way.name;
            const QString named = folder + QStringLiteral("/anderswo/tagebuch.cvt");
            testsupport::writeBytes(file, "alt");
            if (!dangling)
                testsupport::writeBytes(named, "Tagebuch");
            ASSERT_TRUE(makeLink(named, copy));

            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
            ASSERT_TRUE(way.write(file, copy));
            if (dangling)
                EXPECT_FALSE(QFileInfo::exists(named));
            else
                EXPECT_EQ(testsupport::readBytes(named), QByteArray("Tagebuch"));
            EXPECT_FALSE(testsupport::isSymbolicLink(copy));
            EXPECT_EQ(testsupport::readBytes(copy), QByteArray("alt"));
            EXPECT_EQ(testsupport::fileMode(copy), way.fileRights ? 0640u : 0600u);
            EXPECT_EQ(temporaryNamesIn(folder), QStringList());
            EXPECT_EQ(temporaryNamesIn(folder + QStringLiteral("/anderswo")), QStringList());
        }
    }
}

// Where the gate refuses the copy (its name is another file the program has open): that file
// stays as it is; a save goes on without its ".bak", and a copy asked for alone fails with
// the gate's reason.
TEST(WriteGate, ACopyTheGateRefusesIsNotMadeAndTheSaveGoesOn)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("gate-copy-refused"));
    const QString file = folder + QStringLiteral("/notizen.cvn");
    const QString kept = folder + QStringLiteral("/notizen.cvn.bak");
    const QString reason = QStringLiteral("Unter diesem Namen ist die Kalenderdatei geöffnet");
    testsupport::writeBytes(file, "alt");
    testsupport::writeBytes(kept, "Kalender");
    const ScopedGate gate([&](const QString &path, WriteFor owner) {
        return owner == WriteFor::Copy && QFileInfo(path).fileName() == QFileInfo(kept).fileName()
            ? reason
            : QString();
    });

    ASSERT_TRUE(saveWithBackup(file, "neu"));
    EXPECT_EQ(testsupport::readBytes(file), QByteArray("neu"));
    EXPECT_EQ(testsupport::readBytes(kept), QByteArray("Kalender"));

    QString error;
    EXPECT_FALSE(platform::makeBackupCopy(file, &error));
    EXPECT_EQ(error, reason);
    EXPECT_FALSE(platform::writeFileSafely(kept, "x", WriteFor::Copy, &error));
    EXPECT_EQ(error, reason);
    EXPECT_EQ(testsupport::readBytes(kept), QByteArray("Kalender"));
    EXPECT_EQ(temporaryNamesIn(folder), QStringList());
}

// Each writer asks the gate, saying whom it writes for: the copies as copies, so that a new
// way of keeping a copy cannot pass the gate by calling itself the program.
TEST(WriteGate, EveryWriteAsksTheGateWhomItWritesFor)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("gate-asked"));
    const QString file = folder + QStringLiteral("/kalender.cvk");
    testsupport::writeBytes(file, "alt");
    QStringList asked;
    const ScopedGate gate([&asked](const QString &path, WriteFor owner) {
        asked << QFileInfo(path).fileName()
                + (owner == WriteFor::Copy        ? QStringLiteral(" Kopie")
                        : owner == WriteFor::User ? QStringLiteral(" Benutzer")
                                                  : QStringLiteral(" Programm"));
        return QString();
    });
    ASSERT_TRUE(saveWithBackup(file, "neu"));
    ASSERT_TRUE(platform::makeBackupCopy(file));
    ASSERT_TRUE(platform::writeFileSafely(
        folder + QStringLiteral("/woche.html"), "<html></html>", WriteFor::User));
    ASSERT_TRUE(platform::writeFileSafely(file, "neuer", WriteFor::Program));
    EXPECT_EQ(asked,
        (QStringList { QStringLiteral("kalender.cvk.bak Kopie"),
            QStringLiteral("kalender.cvk.bak Kopie"), QStringLiteral("woche.html Benutzer") }));
}

// The files the program keeps for itself while it runs are refused to every file the user
// names, under any of their names, and to every copy; the program writes them itself. The
// temporary names of a save are never the name of a user's file.
TEST(WriteGate, NamesTheProgramKeepsAreRefusedToTheUsersFilesAndToCopies)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("gate-kept"));
    QDir(folder).mkpath(QStringLiteral("lock"));
    const QString address = folder + QStringLiteral("/lock/CorvessaZT.address");
    const QString socket = folder + QStringLiteral("/lock/CorvessaZT.socket");
    testsupport::writeBytes(address, "/run/socket\n");
    platform::keepProgramFile(address);
    platform::keepProgramFile(socket);
    const QString link = folder + QStringLiteral("/verweis.html");
    ASSERT_TRUE(makeLink(address, link));
    const QString linkToMissing = folder + QStringLiteral("/zum-socket.html");
    ASSERT_TRUE(makeLink(socket, linkToMissing));
    const QString hardLink = folder + QStringLiteral("/zweitname.html");
    ASSERT_EQ(
        ::link(QFile::encodeName(address).constData(), QFile::encodeName(hardLink).constData()), 0);
    const QString temporary = folder + QLatin1Char('/')
        + platform::temporaryFileNameFor(QStringLiteral("kalender-beispiel.cvk"))
        + QStringLiteral("Abc123");
    const QString linkToTemporary = folder + QStringLiteral("/harmlos.html");
    ASSERT_TRUE(makeLink(temporary, linkToTemporary));

    for (const QString &path : { address, folder + QStringLiteral("/lock/./CorvessaZT.address"),
             folder + QStringLiteral("/lock/../lock/CorvessaZT.address"), link, hardLink, socket,
             linkToMissing, temporary, linkToTemporary }) {
        SCOPED_TRACE(path.toStdString());
        QString error;
        EXPECT_FALSE(platform::writeFileSafely(path, "<html></html>", WriteFor::User, &error));
        EXPECT_EQ(error, platform::keptFileRefusalText(path));
        EXPECT_EQ(platform::userFileRefusal(path), platform::keptFileRefusalText(path));
    }
    QString copyError;
    EXPECT_FALSE(platform::writeFileSafely(address, "Kopie", WriteFor::Copy, &copyError));
    EXPECT_EQ(copyError, platform::keptFileCopyReason());
    EXPECT_EQ(testsupport::readBytes(address), QByteArray("/run/socket\n"));
    EXPECT_FALSE(QFileInfo::exists(socket));
    EXPECT_FALSE(QFileInfo::exists(temporary));
    EXPECT_TRUE(testsupport::isSymbolicLink(link));

    EXPECT_TRUE(platform::writeFileSafely(address, "/run/neu\n", WriteFor::Program));
    platform::releaseProgramFile(address);
    platform::releaseProgramFile(socket);
    EXPECT_TRUE(platform::userFileRefusal(address).isEmpty());
    EXPECT_TRUE(platform::userFileRefusal(socket).isEmpty());
    EXPECT_EQ(platform::keptFileRefusalText(folder + QStringLiteral("/lock/../a.html")),
        QStringLiteral("Die Datei ") + folder
            + QStringLiteral("/a.html ist Corvessa ZT selbst vorbehalten und kann hier nicht "
                             "überschrieben werden.\r\nBitte wählen Sie eine andere Datei."));
}

// The program that holds the lock keeps its lock, its socket and the file naming the socket
// from every file the user names, for as long as it runs.
TEST(WriteGate, TheSingleProgramKeepsItsLockAndSocketFiles)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("gate-instance"));
    const QString lockFolder = folder + QStringLiteral("/CorvessaZT-lock");
    QStringList files;
    {
        platform::SingleInstance instance(lockFolder);
        ASSERT_TRUE(instance.claim());
        files = { instance.lockPath(), instance.addressPath() };
        ASSERT_TRUE(QFileInfo::exists(instance.addressPath()));
        const QString socket
            = QString::fromUtf8(testsupport::readBytes(instance.addressPath())).trimmed();
        ASSERT_FALSE(socket.isEmpty());
        files << socket;
        for (const QString &path : files) {
            SCOPED_TRACE(path.toStdString());
            QString error;
            EXPECT_FALSE(platform::writeFileSafely(path, "<html></html>", WriteFor::User, &error));
            EXPECT_EQ(error, platform::keptFileRefusalText(path));
        }
    }
    for (const QString &path : files)
        EXPECT_TRUE(platform::userFileRefusal(path).isEmpty()) << path.toStdString();
}

// Every way of writing a file in the program's sources goes through the writer of
// platform/safefile (and so through the gate), or is one of the few that the gate cannot
// take and that say why here. A new writer that writes past it fails this test.
TEST(WriteGate, NoFileIsWrittenPastTheGate)
{
    const QMap<QString, QStringList> sources = testsupport::programSources();
    ASSERT_TRUE(sources.contains(QStringLiteral("platform/safefile.cpp")));
    // Calls that make, replace or fill a file.
    const QRegularExpression writing(QStringLiteral(
        "QSaveFile|std::o?fstream|\\bfopen\\(|\\bO_(CREAT|WRONLY|RDWR|TRUNC|APPEND)\\b"
        "|\\brenameat2?\\(|::rename\\(|\\blinkat\\(|::link\\(|\\bsymlink\\(|QFile::(copy|rename|"
        "link)"
        "|QIODevice::(WriteOnly|ReadWrite|Append|Truncate)|\\bmks?temp|QTemporaryFile|\\bzip_"
        "open\\("
        "|setOutputFileName|QPdfWriter|QLockFile|QSettings\\b|\\b(f|::)truncate\\("));
    // In memory only: no file is written.
    const QRegularExpression inMemory(QStringLiteral("QDataStream|QBuffer|\\bbuffer\\b"));
    // The writers that stand apart, and why.
    const QHash<QString, QString> apart {
        { QStringLiteral("platform/safefile.cpp"), QStringLiteral("the writer itself") },
        // The archive's folder and name pass the gate (userFileRefusal) before its temporary
        // file is made under a name no file has.
        { QStringLiteral("settings/backup.cpp"), QStringLiteral("the backup archive") },
        // Qt's lock, at a name the program keeps for itself (keepProgramFile).
        { QStringLiteral("platform/singleinstance_ui.cpp"), QStringLiteral("the single lock") },
        { QStringLiteral("platform/singleinstance_ui.h"), QStringLiteral("the single lock") },
        // Qt writes the settings store; the gate keeps its file and lock from every command.
        { QStringLiteral("settings/settingsstore.cpp"), QStringLiteral("the settings store") },
        { QStringLiteral("settings/settingsstore.h"), QStringLiteral("the settings store") },
        // A PDF is made in memory and written with writeFileSafely.
        { QStringLiteral("platform/htmlview_ui.cpp"), QStringLiteral("a PDF in memory") },
    };
    QStringList past;
    for (auto file = sources.cbegin(); file != sources.cend(); ++file) {
        const QString &relative = file.key();
        if (apart.contains(relative))
            continue;
        const QStringList &lines = file.value();
        for (int i = 0; i < lines.size(); ++i) {
            const QString line = lines.at(i).trimmed();
            if (line.startsWith(QLatin1String("//")) || !writing.match(line).hasMatch()
                || inMemory.match(line).hasMatch())
                continue;
            past << QStringLiteral("%1:%2: %3").arg(relative).arg(i + 1).arg(line);
        }
    }
    EXPECT_GT(sources.size(), 100);
    EXPECT_EQ(past, QStringList()) << "write through platform::writeFileSafely or "
                                      "SafeFileWriter, which ask platform::writeRefusal";
}

} // namespace
