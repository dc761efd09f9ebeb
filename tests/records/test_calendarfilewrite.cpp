// Writing the calendar file: byte-for-byte round trips, protected files, texts that hold
// the reader's tags or characters outside Windows-1252, failing writes, new files and the
// removal of records.

#include "calendarfiletesting.h"
#include "codepagemarks.h"
#include "platform/cp1252.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/safefile.h"
#include "records/appstate.h"
#include "records/hooks.h"
#include "records/scanner.h"
#include "records/textcipher.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace records;
using namespace calendartesting;

namespace {

class CalendarWrite : public ::testing::Test
{
protected:
    void SetUp() override { resetCalendarState(); }
    void TearDown() override
    {
        resetCalendarState();
        platform::setFailingWritesForTest(false);
        setAddBirthdayEventsHook(nullptr);
        setReadAddressFileHook(nullptr);
    }
    QString folder() const
    {
        return testsupport::freshFolder(
            QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }
    ui::ScopedScriptedDialogs dialogs;
    CategoriesGuard categories;
};

CalendarRecord plainRecord(qint32 id, const QString &text)
{
    CalendarRecord r;
    r.Id = id;
    r.Category = QStringLiteral("Termin");
    r.Color = QStringLiteral("#000000");
    r.StartDate = 46083 + 0.5;
    r.StartTime = 0.5;
    r.EndDate = 46083 + 0.5;
    r.EndKind = QStringLiteral("date");
    r.RecurrenceKind = QStringLiteral("none");
    r.Text = text;
    return r;
}

// The record bodies of a written file, each as the text between its tags.
QStringList bodiesOf(const QByteArray &bytes)
{
    const QString text = platform::fromCp1252(bytes);
    QStringList bodies;
    qsizetype at = text.indexOf(QLatin1String("  <record>\r\n"));
    while (at >= 0) {
        const qsizetype end = text.indexOf(QLatin1String("\r\n  </record>"), at);
        bodies.append(text.mid(at + 12, end - at - 12));
        at = text.indexOf(QLatin1String("  <record>\r\n"), end);
    }
    return bodies;
}

// A text of a written file without the uid lines, which files of the older layout lack.
template <typename Text> Text withoutUidLines(Text text)
{
    static const QRegularExpression uidLine(QStringLiteral("\r\n    <uid>[0-9a-f]{32}</uid>"));
    if constexpr (std::is_same_v<Text, QByteArray>)
        return platform::toCp1252(platform::fromCp1252(text).remove(uidLine));
    else
        return text.remove(uidLine);
}

} // namespace

// A file of an older version with the code page mark it is written with now, after its
// DOCTYPE line, the mark's numbers as zeros.
QByteArray withCodePageMark(QByteArray bytes)
{
    if (!bytes.contains(CodePageMarkLead)) {
        bytes.insert(bytes.indexOf("\r\n", bytes.indexOf("<!DOCTYPE")) + 2,
            QByteArray(CodePageMark) + "\r\n");
    }
    return codepagemarks::withZeroedMark(bytes);
}

// The fixtures are of the older layout, without uids and the code page mark: written back,
// each record holds its uid after its id, the head holds the mark, and otherwise the bytes
// are those read. The file written so reads and writes
// back byte for byte, its uids included.
TEST_F(CalendarWrite, FixturesReadAndWriteBackByteForByte)
{
    const QString dir = folder();
    const QString names[] = { QStringLiteral("every-kind.cvk"),
        platform::programPath(QStringLiteral("kalender-beispiel.cvk")) };
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString source = QFileInfo(name).isAbsolute() ? name : fixture(name);
        ReadCalendarFile(source);
        EXPECT_TRUE(dialogs.texts().isEmpty());
        EXPECT_GT(upperBound(CalendarRecords), 0);
        // The day view, the lists and the reminders show the short text: the editor always
        // stores one, and so does the shipped sample; the fixture keeps records without one.
        for (qint32 i = 1; source == name && i <= upperBound(CalendarRecords); ++i)
            EXPECT_FALSE(CalendarRecords.at(i).Summary.trimmed().isEmpty()) << i;
        const QString copy = dir + QStringLiteral("/kopie.cvk");
        ASSERT_TRUE(Write_XMLData(copy, CalendarRecords, upperBound(CalendarRecords)));
        const QByteArray written = testsupport::readBytes(copy);
        EXPECT_EQ(written.count("\r\n    <uid>"), written.count("\r\n    <id value="));
        EXPECT_TRUE(codePageMarkHolds(written));
        EXPECT_EQ(codepagemarks::withZeroedMark(withoutUidLines(written)),
            withCodePageMark(testsupport::readBytes(source)));

        ReadCalendarFile(copy);
        const QString again = dir + QStringLiteral("/nochmal.cvk");
        ASSERT_TRUE(Write_XMLData(again, CalendarRecords, upperBound(CalendarRecords)));
        EXPECT_EQ(testsupport::readBytes(again), written);
    }
}

TEST_F(CalendarWrite, ProtectedCalendarIsWrittenEncipheredAndReadsBack)
{
    ReadCalendarFile(fixture(QStringLiteral("every-kind.cvk")));
    const QStringList plain = storedFieldsOfAll(CalendarRecords);
    QStringList uids;
    for (qint32 i = 1; i <= upperBound(CalendarRecords); ++i)
        uids << CalendarRecords.at(i).Uid;
    const QStringList plainBodies
        = bodiesOf(testsupport::readBytes(fixture(QStringLiteral("every-kind.cvk"))));
    CalendarEncrypted = True;
    CalendarPassword = QStringLiteral("geheim");
    const QString path = folder() + QStringLiteral("/geschuetzt.cvk");
    ASSERT_TRUE(Write_XMLData(path, CalendarRecords, upperBound(CalendarRecords)));
    const QByteArray first = testsupport::readBytes(path);
    ASSERT_TRUE(Write_XMLData(path, CalendarRecords, upperBound(CalendarRecords)));
    const QByteArray second = testsupport::readBytes(path);

    EXPECT_TRUE(first.contains("\r\n\r\n<password>e8636ea013e682faf61f56ce1cb1ab5c</password>"
                               "\r\n\r\n  <record>\r\n"));
    EXPECT_FALSE(first.contains("<start>"));
    const QStringList bodies = bodiesOf(first);
    ASSERT_EQ(bodies.size(), plainBodies.size());
    const QRegularExpression base64(QStringLiteral("^[A-Za-z0-9+/]+=*$"));
    SetCipherKey(QStringLiteral("geheim"));
    for (int i = 0; i < bodies.size(); ++i) {
        EXPECT_TRUE(base64.match(bodies.at(i)).hasMatch()) << bodies.at(i).toStdString();
        // A blank and a number stand where the plain body has its empty first line.
        const QString deciphered = DecryptText(bodies.at(i)).value_or(QString());
        const qsizetype lineEnd = deciphered.indexOf(QLatin1String("\r\n"));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^ \\d{1,5}$"))
                        .match(deciphered.left(lineEnd))
                        .hasMatch());
        EXPECT_EQ(withoutUidLines(deciphered.mid(lineEnd)), plainBodies.at(i));
    }
    EXPECT_NE(first, second);

    ReadCalendarFile(path);
    EXPECT_EQ(storedFieldsOfAll(CalendarRecords), plain);
    // The uids are stored inside the enciphered bodies.
    for (qint32 i = 1; i <= upperBound(CalendarRecords); ++i)
        EXPECT_EQ(CalendarRecords.at(i).Uid, uids.value(i - 1)) << i;
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

// A calendar written without uids: every record gets the same uid at every load, the next
// write stores it, and it stays through edits and the loads after them. Records alike in
// every element get uids of their own.
TEST_F(CalendarWrite, UidsOfAFileWithoutThemStayFromLoadToLoadAndThroughEdits)
{
    const QString path = folder() + QStringLiteral("/alt.cvk");
    const QString twin
        = body(QStringLiteral("    <text>\n      Zwilling\n    </text>"), QStringLiteral("3"));
    testsupport::writeBytes(path,
        calendarFile({ body(QStringLiteral("    <text>\n      Eins\n    </text>")),
            body(QStringLiteral("    <text>\n      Zwei\n    </text>"), QStringLiteral("2")), twin,
            twin }));
    const auto uidsOfAll = [] {
        QStringList uids;
        for (qint32 i = 1; i <= upperBound(CalendarRecords); ++i)
            uids << CalendarRecords.at(i).Uid;
        return uids;
    };
    ReadCalendarFile(path);
    const QStringList first = uidsOfAll();
    ASSERT_EQ(first.size(), 4);
    for (const QString &uid : first) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(uid).hasMatch());
        EXPECT_EQ(first.count(uid), 1) << uid.toStdString();
    }
    ReadCalendarFile(path);
    EXPECT_EQ(uidsOfAll(), first);

    // An edit as the editor saves it: the record's fields change, its uid does not.
    CalendarRecords[2].Text = QStringLiteral("Zwei, geändert");
    CalendarRecords[2].StartDate += 7;
    ASSERT_TRUE(Write_XMLData(path, CalendarRecords, upperBound(CalendarRecords)));
    EXPECT_EQ(testsupport::readBytes(path).count("    <uid>"), 4);
    ReadCalendarFile(path);
    EXPECT_EQ(uidsOfAll(), first);
    EXPECT_EQ(CalendarRecords.at(2).Text, QStringLiteral("Zwei, geändert"));
    ReadCalendarFile(path);
    EXPECT_EQ(uidsOfAll(), first);
}

TEST_F(CalendarWrite, OnlyTheOpenFilesRecordsAreWritten)
{
    const QString dir = folder();
    const QString add = dir + QStringLiteral("/zusatz.cvk");
    testsupport::writeBytes(add, calendarFile({ body(QString()), body(QString()) }));
    ReadCalendarFile(fixture(QStringLiteral("every-kind.cvk")));
    CalendarRecords.resize(6);
    AddFiles = QStringList { QString(), add };
    for (int i = 0; i < 2; ++i) {
        CalendarRecord r = plainRecord(-1, QStringLiteral("aus Zusatzdatei"));
        r.Source = add;
        r.SourceIndex = 1;
        CalendarRecords.append(r);
    }
    for (int i = 0; i < 3; ++i) {
        CalendarRecord r = plainRecord(0, QStringLiteral("Geburtstag"));
        r.Source = QStringLiteral("Addresses");
        CalendarRecords.append(r);
    }
    // The built-in entry is known by its flag; a user's record with its link stays.
    CalendarRecord builtIn = plainRecord(0, BuiltInEntryLink);
    builtIn.BuiltIn = true;
    CalendarRecords.append(builtIn);
    CalendarRecords.append(plainRecord(
        20, QStringLiteral("Siehe <a href=\"") + BuiltInEntryLink + QStringLiteral("\">hier</a>")));
    // Records beyond the count are not written.
    CalendarRecords.append(plainRecord(21, QStringLiteral("jenseits")));

    const QString path = dir + QStringLiteral("/haupt.cvk");
    ASSERT_TRUE(Write_XMLData(path, CalendarRecords, upperBound(CalendarRecords) - 1));
    const QByteArray bytes = testsupport::readBytes(path);
    EXPECT_EQ(bodiesOf(bytes).size(), 6);
    EXPECT_TRUE(bytes.contains(
        ("\r\n<version>2.0</version>\r\n  <addfile>" + add + "</addfile>\r\n\r\n  <record>")
            .toLatin1()));
    ReadCalendarFile(path);
    ASSERT_EQ(upperBound(CalendarRecords), 8);
    EXPECT_EQ(CalendarRecords.at(5).Id, 5);
    EXPECT_EQ(CalendarRecords.at(6).Id, 20);
    EXPECT_EQ(CalendarRecords.at(7).Source, add);
}

TEST_F(CalendarWrite, TextsWithTheReadersTagsAndForeignCharactersReadBack)
{
    QList<CalendarRecord> list(1);
    CalendarRecord r = plainRecord(1,
        QStringLiteral("Vortrag über <record> und </text> und "
                       "<summary>, <b>fett</b>, Łódź, 😀"));
    r.Summary = QStringLiteral("<addfile>x</addfile> <uid>0123456789abcdef0123456789abcdef<uid/>");
    r.Category = QStringLiteral("Reise </category> nach Łódź");
    r.Icon = QStringLiteral("/bilder/<icon>/łódź.png");
    r.Exceptions = QStringLiteral("2026-03-04|");
    list.append(r);
    // Without a summary element, one in the text must not be taken for it.
    list.append(plainRecord(2, QStringLiteral("<summary>kein Kurztext</summary> <add_time />")));
    const QString path = folder() + QStringLiteral("/texte.cvk");
    ASSERT_TRUE(Write_XMLData(path, list, 2));
    const QByteArray bytes = testsupport::readBytes(path);
    // "ó" is in Windows-1252, "Ł" and "ź" are not.
    EXPECT_TRUE(bytes.contains("&#321;\xF3"
                               "d&#378;"));
    EXPECT_TRUE(bytes.contains("&#128512;"));

    ReadCalendarFile(path);
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(AddFiles, QStringList { QString() });
    ASSERT_EQ(upperBound(CalendarRecords), 2);
    const CalendarRecord &back = CalendarRecords.at(1);
    // Texts come back as they were written, tags and foreign characters included.
    EXPECT_EQ(back.Text, r.Text) << back.Text.toStdString();
    EXPECT_EQ(back.Summary, r.Summary);
    EXPECT_NE(back.Uid, QStringLiteral("0123456789abcdef0123456789abcdef"));
    // Plain fields come back exactly.
    EXPECT_EQ(back.Category, r.Category);
    EXPECT_EQ(back.Icon, r.Icon);
    EXPECT_EQ(back.Exceptions, r.Exceptions);
    EXPECT_EQ(CalendarRecords.at(2).Summary, QString());
    EXPECT_EQ(CalendarRecords.at(2).AddTime, False);
}

TEST_F(CalendarWrite, EndDateWithoutDayBecomesTheStartDayOnlyWhenWritten)
{
    QList<CalendarRecord> list(1);
    list.append(plainRecord(1, QStringLiteral("ohne Ende")));
    list[1].EndDate = 0;
    list[1].DailyInterval = 0;
    const QString path = folder() + QStringLiteral("/ende.cvk");
    testsupport::writeBytes(path, "alt");

    platform::setFailingWritesForTest(true);
    EXPECT_FALSE(Write_XMLData(path, list, 1));
    platform::setFailingWritesForTest(false);
    // The file, its copy and the records stay as they were.
    EXPECT_EQ(testsupport::readBytes(path), QByteArray("alt"));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".bak")));
    EXPECT_EQ(list[1].EndDate, 0);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages.at(0).title, QStringLiteral("Write_XMLData"));
    EXPECT_EQ(dialogs.messages.at(0).icon, ui::Icon::Critical);
    EXPECT_TRUE(dialogs.messages.at(0).text.startsWith(
        QStringLiteral("Datei konnte nicht gespeichert werden: ") + path));

    AlarmsCurrent = -1;
    ASSERT_TRUE(Write_XMLData(path, list, 1));
    EXPECT_EQ(AlarmsCurrent, 0);
    EXPECT_EQ(list[1].EndDate, list[1].StartDate);
    EXPECT_EQ(testsupport::readBytes(path + QStringLiteral(".bak")), QByteArray("alt"));
    EXPECT_TRUE(testsupport::readBytes(path).contains(
        "    <end>\r\n      <date year=\"2026\" month=\"3\" day=\"2\" />\r\n"
        "      <time hour=\"0\" minute=\"0\" second=\"0\" />\r\n    </end>"));
}

TEST_F(CalendarWrite, ProtectedCalendarWithoutUsablePasswordIsNotWritten)
{
    QList<CalendarRecord> list(1);
    list.append(plainRecord(1, QStringLiteral("geheim")));
    CalendarEncrypted = True;
    CalendarPassword.clear();
    const QString path = folder() + QStringLiteral("/ohne-passwort.cvk");
    EXPECT_FALSE(Write_XMLData(path, list, 1));
    EXPECT_FALSE(QFileInfo::exists(path));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages.at(0).title, QStringLiteral("Write_XMLData"));
}

TEST_F(CalendarWrite, NotWritableUntilTheUserChoosesAFile)
{
    const QString path = copyOf(QStringLiteral("truncated.cvk"), folder());
    const QByteArray before = testsupport::readBytes(path);
    ReadCalendarFile(path);
    EXPECT_EQ(calendarNotWritablePath(), QFileInfo(path).canonicalFilePath());
    // Another path is written; the marked one is not, also when named another way.
    const QString other = QFileInfo(path).absolutePath() + QStringLiteral("/anders.cvk");
    EXPECT_TRUE(Write_XMLData(other, CalendarRecords, upperBound(CalendarRecords)));
    const QString sameFile = QFileInfo(path).absolutePath() + QStringLiteral("/./truncated.cvk");
    EXPECT_FALSE(Write_XMLData(sameFile, CalendarRecords, upperBound(CalendarRecords)));
    EXPECT_EQ(testsupport::readBytes(path), before);

    calendarFileChosen();
    EXPECT_TRUE(calendarWritable(path));
    EXPECT_TRUE(Write_XMLData(path, CalendarRecords, upperBound(CalendarRecords)));
}

TEST_F(CalendarWrite, NewCalendarFileReplacesAnyFileWithAnEmptyCalendar)
{
    const QString path = folder() + QStringLiteral("/neu.cvk");
    testsupport::writeBytes(path, "alter Inhalt");
    ASSERT_TRUE(NewCalendarFile(path));
    EXPECT_EQ(testsupport::readBytes(path),
        QByteArray("<?xml version=\"1.0\"?>\r\n<!DOCTYPE corvessa SYSTEM \"corvessa.dtd\">"
                   "\r\n<!-- encoding=\"windows-1252\" length=\"0000000166\" "
                   "crc32=\"b89d1c12\" -->\r\n\r\n<corvessa>\r\n\r\n</corvessa>\r\n"));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".bak")));
    ReadCalendarFile(path);
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(upperBound(CalendarRecords), 0);

    platform::setFailingWritesForTest(true);
    EXPECT_FALSE(NewCalendarFile(folder() + QStringLiteral("/voll.cvk")));
    EXPECT_EQ(dialogs.messages.size(), 1);
}

TEST_F(CalendarWrite, DeleteSelectedEventsWritesAndReloads)
{
    const QString path = copyOf(QStringLiteral("every-kind.cvk"), folder());
    CurrentCalendarFile = path;
    CurrentAddressFile = QStringLiteral("adressen.cva");
    QStringList calls;
    setReadAddressFileHook(
        [&](const QString &file) { calls.append(QStringLiteral("read ") + file); });
    setAddBirthdayEventsHook([&] { calls.append(QStringLiteral("birthdays")); });

    ReadCalendarFile(path);
    CalendarRecords[2].Selected = True;
    CalendarRecords[7].Selected = True;

    // A failing write removes nothing and reloads nothing.
    platform::setFailingWritesForTest(true);
    EXPECT_FALSE(DeleteSelectedEvents());
    platform::setFailingWritesForTest(false);
    EXPECT_EQ(upperBound(CalendarRecords), 12);
    EXPECT_TRUE(calls.isEmpty());

    ASSERT_TRUE(DeleteSelectedEvents());
    EXPECT_EQ(
        calls, QStringList({ QStringLiteral("read adressen.cva"), QStringLiteral("birthdays") }));
    ASSERT_EQ(upperBound(CalendarRecords), 10);
    QList<qint32> ids;
    for (int i = 1; i <= 10; ++i)
        ids.append(CalendarRecords.at(i).Id);
    EXPECT_EQ(ids, QList<qint32>({ 1, 3, 4, 5, 6, 8, 9, 10, 11, 12 }));
    EXPECT_EQ(CalendarRecords.at(1).Selected, 0);
    CurrentCalendarFile.clear();
    CurrentAddressFile.clear();
}

TEST_F(CalendarWrite, DeleteEventRecordClosesTheGapOfAKnownIdOnly)
{
    const struct
    {
        qint32 id;
        bool found;
        QList<qint32> after;
    } cases[] = {
        { 7, true, { 4, 9, 9 } },
        { 9, true, { 4, 7, 9 } },
        { 8, false, { 4, 7, 9 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        QList<CalendarRecord> list(1);
        for (const qint32 id : { 4, 7, 9 })
            list.append(plainRecord(id, QString::number(id)));
        EXPECT_EQ(DeleteEventRecord(list, 3, c.id), c.found);
        QList<qint32> ids;
        for (int i = 1; i <= 3; ++i)
            ids.append(list.at(i).Id);
        EXPECT_EQ(ids, c.after);
    }
}
