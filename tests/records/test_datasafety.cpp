// What keeps the user's records safe between the program and the disk: no silent
// overwrite of a file someone else changed, private files, files that are no files, and
// files saved by other tools.

#include "calendarfiletesting.h"
#include "platform/messages.h"
#include "records/addressfile.h"
#include "records/appstate.h"
#include "records/diaryfile.h"
#include "records/notesfile.h"
#include "records/scanner.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace records;

namespace {

class DataSafety : public testing::Test
{
protected:
    void SetUp() override { calendartesting::resetCalendarState(); }
    // An additional file of a test here names a device: no later test may read it.
    void TearDown() override { calendartesting::resetCalendarState(); }
    ui::ScopedScriptedDialogs dialogs;
};

QStringList filesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

// Another program wrote the calendar after this one read it: its version stays, ours goes
// beside it, the user is told both names, and the calendar shows the file as it is now.
TEST_F(DataSafety, WriteAfterAnOutsideChangeKeepsBothVersions)
{
    const QString path = calendartesting::copyOf(QStringLiteral("every-kind.cvk"), "conflict");
    const QString folder = QFileInfo(path).absolutePath();
    ReadCalendarFile(path);
    const int count = upperBound(CalendarRecords);
    ASSERT_GT(count, 3);

    // Another program changes one text and saves, straight to the disk.
    const QByteArray before = testsupport::readBytes(path);
    QByteArray outside = before;
    outside.replace("Joggen", "Laufen");
    ASSERT_NE(outside, before);
    testsupport::writeBytes(path, outside);

    CalendarRecords[2].Summary = QStringLiteral("Unsere Änderung");
    dialogs.clear();
    EXPECT_FALSE(Write_XMLData(path, CalendarRecords, upperBound(CalendarRecords)));
    const QString beside = folder + QStringLiteral("/every-kind (Konflikt 2026-03-14 09-30).cvk");
    EXPECT_EQ(testsupport::readBytes(path), outside);
    ASSERT_TRUE(QFileInfo::exists(beside));
    EXPECT_TRUE(testsupport::readBytes(beside).contains("Unsere \xC4nderung"));
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.messages.first().text.contains(path));
    EXPECT_TRUE(dialogs.messages.first().text.contains(beside));
    // Read again: the calendar holds the other program's version now.
    EXPECT_EQ(upperBound(CalendarRecords), count);
    bool theirs = false;
    for (int i = 1; i <= count; ++i)
        theirs = theirs || CalendarRecords.at(i).Text.startsWith(QStringLiteral("Laufen"));
    EXPECT_TRUE(theirs);
    // And the next save goes through, over the version now known.
    EXPECT_TRUE(Write_XMLData(path, CalendarRecords, upperBound(CalendarRecords)));
    EXPECT_EQ(filesIn(folder),
        (QStringList { QStringLiteral("every-kind (Konflikt 2026-03-14 09-30).cvk"),
            QStringLiteral("every-kind.cvk"), QStringLiteral("every-kind.cvk.bak") }));
}

TEST_F(DataSafety, EveryFileTheWritersMakeIsPrivate)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("modes"));
    const mode_t previous = ::umask(0022);
    QList<CalendarRecord> none(1);
    const QString calendar = folder + QStringLiteral("/k.cvk");
    ASSERT_TRUE(NewCalendarFile(calendar));
    ASSERT_TRUE(Write_XMLData(calendar, none, 0));
    QList<AddressRecord> addresses(1);
    ASSERT_TRUE(Write_addressXMLData(folder + QStringLiteral("/a.cva"), addresses, 0));
    ASSERT_TRUE(Write_addressXMLData(folder + QStringLiteral("/a.cva"), addresses, 0));
    QList<NoteRecord> notes(1);
    ASSERT_TRUE(Write_notesXMLData(folder + QStringLiteral("/n.cvn"), notes));
    ASSERT_TRUE(Write_notesXMLData(folder + QStringLiteral("/n.cvn"), notes));
    // An address file of the older format gets its dated copy.
    testsupport::writeBytes(folder + QStringLiteral("/alt.cva"),
        testsupport::readBytes(testsupport::dataPath(QStringLiteral("address/older.cva"))));
    ReadAddressFile(folder + QStringLiteral("/alt.cva"));
    ::umask(previous);
    const QStringList names = filesIn(folder);
    EXPECT_GE(names.size(), 8) << names.join(' ').toStdString();
    // The older address file was there before the reader wrote it over: it keeps its mode, and
    // its ".bak" copy has it too. Every file the writers made is private.
    const QStringList keptTheirMode { QStringLiteral("alt.cva"), QStringLiteral("alt.cva.bak") };
    for (const QString &name : names) {
        struct stat info
        {
        };
        ASSERT_EQ(
            ::stat(QFile::encodeName(folder + QLatin1Char('/') + name).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, keptTheirMode.contains(name) ? 0644u : 0600u)
            << name.toStdString();
    }
}

// An additional calendar file that names a pipe or a device is reported, never read: the
// program neither hangs nor fills its memory.
TEST_F(DataSafety, AdditionalFilesThatAreNoFilesAreReportedNotRead)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("special-add"));
    const QString fifo = folder + QStringLiteral("/pipe.cvk");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString &add : { fifo, QStringLiteral("/dev/zero") }) {
        SCOPED_TRACE(add.toStdString());
        const QString path = folder + QStringLiteral("/k.cvk");
        testsupport::writeBytes(path,
            calendartesting::calendarFile(
                {}, QStringLiteral("  <addfile>") + add + QStringLiteral("</addfile>\n")));
        dialogs.clear();
        QElapsedTimer clock;
        clock.start();
        ReadCalendarFile(path);
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_EQ(upperBound(CalendarRecords), 0);
        ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.texts().join('|').toStdString();
        EXPECT_TRUE(dialogs.messages.first().text.contains(add));
    }
}

// A file saved as UTF-8 by a text editor, with or without its byte order mark.
TEST_F(DataSafety, Utf8FilesReadAsUtf8AndAreWrittenInTheCodePage)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("utf8"));
    const QString text = QStringLiteral(
        "<?xml version=\"1.0\"?>\r\n<!DOCTYPE corvessa SYSTEM \"corvessa-address2.dtd\">\r\n\r\n"
        "<corvessa>\r\n\r\n  <address-record>\r\n    <id>1</id>\r\n"
        "    <lastname>Müller-Łukasiewicz</lastname>\r\n  "
        "</address-record>\r\n\r\n</corvessa>\r\n");
    for (const QByteArray &mark : { QByteArray(), QByteArray("\xEF\xBB\xBF") }) {
        const QString path = folder + QStringLiteral("/a.cva");
        testsupport::writeBytes(path, mark + text.toUtf8());
        ReadAddressFile(path);
        ASSERT_EQ(upperBound(AddressRecords), 1) << dialogs.texts().join('|').toStdString();
        EXPECT_EQ(AddressRecords[1].LastName, QStringLiteral("Müller-Łukasiewicz"));
        ASSERT_TRUE(Write_addressXMLData(path, AddressRecords, 1));
        EXPECT_TRUE(testsupport::readBytes(path).contains("M\xFCller-&#321;ukasiewicz"));
    }
    // Windows-1252 bytes that are no valid UTF-8 stay Windows-1252.
    EXPECT_EQ(decodeDataBytes("M\xFCller"), QStringLiteral("Müller"));
    EXPECT_EQ(decodeDataBytes("M\xC3\xBCller"), QStringLiteral("Müller"));
}

TEST_F(DataSafety, RepeatedUidsAreMadeUniqueOnRead)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("uids"));
    const QString uid = QStringLiteral("0123456789abcdef0123456789abcdef");
    {
        const QString path = folder + QStringLiteral("/a.cva");
        QString text = QStringLiteral("<?xml version=\"1.0\"?>\r\n<!DOCTYPE corvessa SYSTEM "
                                      "\"corvessa-address2.dtd\">\r\n\r\n<corvessa>\r\n\r\n");
        for (int i = 1; i <= 3; ++i)
            text += QStringLiteral("  <address-record>\r\n    <id>%1</id>\r\n    <uid>%2</uid>\r\n"
                                   "    <lastname>N%1</lastname>\r\n  </address-record>\r\n\r\n")
                        .arg(i)
                        .arg(uid);
        testsupport::writeBytes(path, (text + QStringLiteral("</corvessa>\r\n")).toLatin1());
        ReadAddressFile(path);
        ASSERT_EQ(upperBound(AddressRecords), 3);
        EXPECT_EQ(AddressRecords[1].Uid, uid);
        QSet<QString> uids;
        for (int i = 1; i <= 3; ++i)
            uids.insert(AddressRecords[i].Uid);
        EXPECT_EQ(uids.size(), 3);
    }
    {
        const QString path = folder + QStringLiteral("/n.cvn");
        QString text = QStringLiteral("<?xml version=\"1.0\"?>\r\n<!DOCTYPE corvessa SYSTEM "
                                      "\"corvessa-notes.dtd\">\r\n\r\n<corvessa>\r\n\r\n");
        for (int i = 1; i <= 3; ++i)
            text
                += QStringLiteral("  <notes-record>\r\n    <id>%1</id>\r\n    <uid>%2</uid>\r\n"
                                  "    <date>2026-01-0%1 10:00</date>\r\n  </notes-record>\r\n\r\n")
                       .arg(i)
                       .arg(uid);
        testsupport::writeBytes(path, (text + QStringLiteral("</corvessa>\r\n")).toLatin1());
        ReadNotesFile(path, NoteRecords);
        ASSERT_EQ(upperBound(NoteRecords), 3);
        QSet<QString> uids;
        for (int i = 1; i <= 3; ++i)
            uids.insert(NoteRecords[i].Uid);
        EXPECT_EQ(uids.size(), 3);
        EXPECT_TRUE(uids.contains(uid));
    }
}

// A data file that is a pipe is reported by name, never opened and never replaced.
TEST_F(DataSafety, DataFilesThatAreNoFilesAreReportedAndKept)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("special-data"));
    const QString fifo = folder + QStringLiteral("/pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const std::function<void()> readers[] = { [&] { ReadAddressFile(fifo); },
        [&] { ReadNotesFile(fifo, NoteRecords); }, [&] { ReadDiaryFile(fifo); } };
    for (const auto &read : readers) {
        dialogs.clear();
        read();
        ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.texts().join('|').toStdString();
        EXPECT_TRUE(dialogs.messages.first().text.contains(fifo));
        struct stat info
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
    }
    EXPECT_FALSE(Write_notesXMLData(fifo, NoteRecords));
    EXPECT_FALSE(Write_diaryXMLData(fifo, DiaryRecords));
    QList<AddressRecord> none(1);
    EXPECT_FALSE(Write_addressXMLData(fifo, none, 0));
}

// Files of earlier versions did not neutralise the file's tags inside texts. Where the
// records' own tags stand on their lines, such texts read as texts and no record is lost.
TEST_F(DataSafety, OldFilesWithTheFilesTagsInTheirTextsReadWhole)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("oldtags"));
    const QString path = folder + QStringLiteral("/alt.cvk");
    const QString text = QStringLiteral(
        "Siehe </record> und <record>, </summary> und </text> hier <priority value=\"3\" />");
    testsupport::writeBytes(path,
        calendartesting::calendarFile({ calendartesting::body(QString(), QStringLiteral("1")),
            calendartesting::body(
                QStringLiteral("    <text>\n      ") + text + QStringLiteral("\n    </text>"),
                QStringLiteral("2")),
            calendartesting::body(QString(), QStringLiteral("3")) }));
    ReadCalendarFile(path);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join('|').toStdString();
    ASSERT_EQ(upperBound(CalendarRecords), 3);
    EXPECT_EQ(CalendarRecords.at(2).Text, text);
    EXPECT_EQ(CalendarRecords.at(2).Priority, 0);
    EXPECT_EQ(CalendarRecords.at(3).Id, 3);
    EXPECT_TRUE(calendarWritable(path));

    // The same for the elements of an address and a note, each on its own line.
    const QString address = folder + QStringLiteral("/alt.cva");
    testsupport::writeBytes(address,
        QStringLiteral("<?xml version=\"1.0\"?>\r\n<!DOCTYPE corvessa SYSTEM "
                       "\"corvessa-address2.dtd\">\r\n\r\n<corvessa>\r\n\r\n"
                       "  <address-record>\r\n    <id>1</id>\r\n"
                       "    <note>a </note> b </address-record> c</note>\r\n"
                       "    <lastname>Weiß</lastname>\r\n  </address-record>\r\n\r\n"
                       "</corvessa>\r\n")
            .toLatin1());
    ReadAddressFile(address);
    ASSERT_EQ(upperBound(AddressRecords), 1) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(AddressRecords[1].Note, QStringLiteral("a </note> b </address-record> c"));
    EXPECT_EQ(AddressRecords[1].LastName, QStringLiteral("Weiß"));
}

} // namespace
