// Saving through symbolic links: the file the link names gets the new bytes, the link stays,
// the ".bak" copy and the temporary file lie beside the file named.

#include "platform/safefile.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool makeLink(const QString &target, const QString &link)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData())
        == 0;
}

QString linkText(const QString &link)
{
    char buffer[4096];
    const ssize_t length = ::readlink(QFile::encodeName(link).constData(), buffer, sizeof buffer);
    return length < 0 ? QString() : QFile::decodeName(QByteArray(buffer, int(length)));
}

QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool saveWithBackup(const QString &path, const QByteArray &bytes, QString *error = nullptr)
{
    platform::SafeFileWriter writer(path, platform::WriteFor::Program);
    writer.setBackupOnCommit(true);
    return writer.open(error) && writer.write(bytes.constData(), bytes.size())
        && writer.commit(error);
}

// Where the data lies and how the user reaches it.
struct LinkCase
{
    const char *what;
    // Makes the links in the folder; returns the path the program saves to, and sets the
    // file that must receive the bytes and every link that must stay as it was.
    std::function<QString(const QString &folder, QString *target, QStringList *links)> make;
};

const LinkCase LinkCases[] = {
    { "absolute link into another folder",
        [](const QString &folder, QString *target, QStringList *links) {
            QDir(folder).mkpath(QStringLiteral("cloud"));
            *target = folder + QStringLiteral("/cloud/kalender.cvk");
            const QString link = folder + QStringLiteral("/kalender.cvk");
            makeLink(*target, link);
            *links = { link };
            return link;
        } },
    { "relative link through a linked folder",
        [](const QString &folder, QString *target, QStringList *links) {
            QDir(folder).mkpath(QStringLiteral("real/data"));
            QDir(folder).mkpath(QStringLiteral("home"));
            // home/daten -> ../real/data, and home/daten/k.cvk is reached by "../data/x.cvk"
            // from inside that folder: ".." is read from the real folder.
            makeLink(QStringLiteral("../real/data"), folder + QStringLiteral("/home/daten"));
            *target = folder + QStringLiteral("/real/data/x.cvk");
            const QString link = folder + QStringLiteral("/real/data/k.cvk");
            makeLink(QStringLiteral("../data/x.cvk"), link);
            *links = { link, folder + QStringLiteral("/home/daten") };
            return folder + QStringLiteral("/home/daten/k.cvk");
        } },
    { "chain of two links",
        [](const QString &folder, QString *target, QStringList *links) {
            QDir(folder).mkpath(QStringLiteral("a"));
            QDir(folder).mkpath(QStringLiteral("b"));
            *target = folder + QStringLiteral("/b/adressen.cva");
            const QString second = folder + QStringLiteral("/a/zwischen.cva");
            const QString first = folder + QStringLiteral("/adressen.cva");
            makeLink(QStringLiteral("../b/adressen.cva"), second);
            makeLink(QStringLiteral("a/zwischen.cva"), first);
            *links = { first, second };
            return first;
        } },
};

TEST(SafeFileLinks, SaveThroughALinkWritesTheFileItNamesAndKeepsTheLink)
{
    int n = 0;
    for (const LinkCase &c : LinkCases) {
        SCOPED_TRACE(c.what);
        const QString folder = testsupport::freshFolder(QStringLiteral("links%1").arg(++n));
        QString target;
        QStringList links;
        const QString path = c.make(folder, &target, &links);
        QStringList linkTexts;
        for (const QString &link : links)
            linkTexts << linkText(link);
        testsupport::writeBytes(target, "alt");
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);

        ASSERT_TRUE(saveWithBackup(path, "neu"));
        ASSERT_TRUE(platform::writeFileSafely(path, "neuer", platform::WriteFor::Program));
        for (int i = 0; i < links.size(); ++i) {
            EXPECT_TRUE(testsupport::isSymbolicLink(links.at(i))) << links.at(i).toStdString();
            EXPECT_EQ(linkText(links.at(i)), linkTexts.at(i));
        }
        EXPECT_FALSE(testsupport::isSymbolicLink(target));
        EXPECT_EQ(testsupport::readBytes(target), QByteArray("neuer"));
        EXPECT_EQ(testsupport::readBytes(path), QByteArray("neuer"));
        // The file keeps its rights, and its copy has them.
        EXPECT_EQ(testsupport::fileMode(target), 0640u);
        EXPECT_EQ(testsupport::fileMode(target + QStringLiteral(".bak")), 0640u);
        // The copy of the old bytes lies beside the file, not beside the link.
        EXPECT_EQ(testsupport::readBytes(target + QStringLiteral(".bak")), QByteArray("alt"));
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".bak")));
        ASSERT_TRUE(platform::makeBackupCopy(path));
        EXPECT_EQ(testsupport::readBytes(target + QStringLiteral(".bak")), QByteArray("neuer"));
        // No temporary file left anywhere.
        const QString targetFolder = QFileInfo(target).absolutePath();
        EXPECT_EQ(namesIn(targetFolder).filter(QStringLiteral("corvessa-tmp")), QStringList());
        EXPECT_EQ(namesIn(folder).filter(QStringLiteral("corvessa-tmp")), QStringList());

        // Another program changed the file: the guard sees it through the link, and the
        // save's own version goes beside the file the link names.
        platform::rememberFileStamp(path, QByteArray("neuer"));
        EXPECT_FALSE(platform::changedSinceRead(path));
        testsupport::writeBytes(target, "fremd");
        EXPECT_TRUE(platform::changedSinceRead(path));
        EXPECT_EQ(QFileInfo(platform::conflictPath(path)).absolutePath(), targetFolder);
        platform::forgetFileStamp(path);
    }
}

TEST(SafeFileLinks, DanglingAndCircularLinks)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("linkends"));
    QDir(folder).mkpath(QStringLiteral("cloud"));

    // A link to a file not there yet: the save creates that file and keeps the link.
    const QString dangling = folder + QStringLiteral("/notizen.cvn");
    const QString missing = folder + QStringLiteral("/cloud/notizen.cvn");
    ASSERT_TRUE(makeLink(missing, dangling));
    ASSERT_TRUE(platform::writeFileSafely(dangling, "erste", platform::WriteFor::Program));
    EXPECT_TRUE(testsupport::isSymbolicLink(dangling));
    EXPECT_EQ(testsupport::readBytes(missing), QByteArray("erste"));
    EXPECT_EQ(testsupport::fileMode(missing), 0600u);

    // A link into a folder that is gone (an unplugged disk): refused, nothing made.
    const QString intoNowhere = folder + QStringLiteral("/tagebuch.cvt");
    ASSERT_TRUE(makeLink(folder + QStringLiteral("/stick/tagebuch.cvt"), intoNowhere));
    QString error;
    EXPECT_FALSE(platform::writeFileSafely(intoNowhere, "x", platform::WriteFor::Program, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Ordner, den es nicht gibt"))) << error.toStdString();
    EXPECT_TRUE(testsupport::isSymbolicLink(intoNowhere));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/stick")));

    // Links in a circle: refused with a reason, the links stay.
    const QString a = folder + QStringLiteral("/a.cvk");
    const QString b = folder + QStringLiteral("/b.cvk");
    ASSERT_TRUE(makeLink(QStringLiteral("b.cvk"), a));
    ASSERT_TRUE(makeLink(QStringLiteral("a.cvk"), b));
    error.clear();
    EXPECT_FALSE(platform::writeFileSafely(a, "x", platform::WriteFor::Program, &error));
    EXPECT_EQ(error, QStringLiteral("Die symbolischen Verknüpfungen führen im Kreis"));
    EXPECT_FALSE(platform::makeBackupCopy(a));
    EXPECT_TRUE(testsupport::isSymbolicLink(a));
    EXPECT_TRUE(testsupport::isSymbolicLink(b));

    // A link to a folder is no file to write.
    const QString toFolder = folder + QStringLiteral("/ordner.cvk");
    ASSERT_TRUE(makeLink(QStringLiteral("cloud"), toFolder));
    error.clear();
    EXPECT_FALSE(platform::writeFileSafely(toFolder, "x", platform::WriteFor::Program, &error));
    EXPECT_EQ(error, QStringLiteral("Unter diesem Namen steht ein Ordner"));
    EXPECT_TRUE(testsupport::isSymbolicLink(toFolder));
}

} // namespace
