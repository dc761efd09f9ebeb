// A calendar file is read and written in pieces; what comes out must be what the reading
// and writing of the whole text give, at every piece boundary and for files of any layout.

#include "calendarfiletesting.h"
#include "platform/messages.h"
#include "platform/safefile.h"
#include "records/appstate.h"
#include "testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace records;
using namespace calendartesting;

namespace {

// Reads one calendar file twice, once whole and once in pieces, and holds the two results against
// each other. The tests build the bytes of a file, write it to disk and give its path to
// expectSameBothWays, which calls readWith in each mode and compares the two Outcome values. The
// reader leaves its results in globals such as CalendarRecords and AddFiles, so readWith resets
// state before a read and copies the results before the next read replaces them. The last test
// needs no calendar: it checks that the content digest does not depend on how the bytes are
// divided.
std::string joined(const QStringList &fields)
{
    return fields.join(QLatin1Char('\n')).toStdString();
}

// What a read leaves behind, copied out of the globals. A new member must be filled in readWith
// and compared in expectSameBothWays, otherwise a difference in it passes unnoticed.
struct Outcome
{
    QStringList fields;
    QStringList storedUids;
    QStringList addFiles;
    QStringList messages;
    bool writable = true;
    bool encrypted = false;
};

class CalendarPieces : public testing::Test
{
protected:
    void SetUp() override
    {
        calendarFileChosen();
        clearCalendarProtection();
    }
    void TearDown() override
    {
        // The reading mode is global and readWith may have left it on whole reading; without this,
        // later tests in the same process would run in that mode.
        setPieceReadingForTest(true);
        calendarFileChosen();
        clearCalendarProtection();
    }

    // Mode, writable mark, protection and old messages are set before ReadCalendarFile, so that
    // the outcome comes from this read and not from the one before. The password is the scripted
    // answer to the prompt; for an unprotected file it stays the null default.
    Outcome readWith(const QString &path, bool pieces, const QString &password = QString())
    {
        setPieceReadingForTest(pieces);
        calendarFileChosen();
        clearCalendarProtection();
        ScriptedPrompt prompt({ password });
        dialogs.clear();
        ReadCalendarFile(path);
        Outcome outcome;
        outcome.fields = storedFieldsOfAll(CalendarRecords);
        // Records count from 1; slot 0 is a placeholder, as in largeCalendar.
        for (int i = 1; i <= upperBound(CalendarRecords); ++i) {
            outcome.storedUids.append(CalendarRecords.at(i).StoredUid);
            // No body is kept once its record is parsed.
            EXPECT_TRUE(CalendarRecords.at(i).RawXML.isEmpty()) << i;
        }
        outcome.addFiles = AddFiles;
        for (const ui::Message &m : dialogs.messages)
            outcome.messages.append(m.title + QLatin1Char(':') + m.text);
        outcome.writable = calendarWritable(path);
        outcome.encrypted = CalendarEncrypted != 0;
        return outcome;
    }

    // The whole reading is the reference. The two readings are compared with each other and not
    // with fixed values, so a test that needs a certain result must check it itself, as the large
    // calendar test does with its number of records.
    void expectSameBothWays(const QString &path, const QString &password = QString())
    {
        const Outcome whole = readWith(path, false, password);
        const Outcome pieces = readWith(path, true, password);
        EXPECT_EQ(joined(pieces.fields), joined(whole.fields));
        EXPECT_EQ(pieces.storedUids, whole.storedUids);
        EXPECT_EQ(pieces.addFiles, whole.addFiles);
        EXPECT_EQ(pieces.messages, whole.messages);
        EXPECT_EQ(pieces.writable, whole.writable);
        EXPECT_EQ(pieces.encrypted, whole.encrypted);
    }

    QString folder() { return testsupport::freshFolder(QStringLiteral("calendar-pieces")); }

    CategoriesGuard categories;
    ui::ScopedScriptedDialogs dialogs;
};

// The QFile closes when it goes out of scope, so the bytes are on disk before the caller opens the
// path. EXPECT is used because ASSERT needs a function that returns void.
QString writeFile(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Records with texts that hold what the cutting looks for, enough of them that the file
// spans several pieces.
QList<CalendarRecord> largeCalendar(int count)
{
    // One default record fills slot 0, so the list has count + 1 entries and upperBound gives
    // count.
    QList<CalendarRecord> records(1);
    for (int i = 1; i <= count; ++i) {
        CalendarRecord r;
        r.Id = i;
        // "ü" and "ß" exist in Windows-1252, "ł" does not, so both kinds of character pass through
        // writing and reading.
        r.Category = i % 2 ? QStringLiteral("Termin") : QStringLiteral("Grüße ł");
        r.StartDate = 46000 + i % 400;
        r.EndDate = r.StartDate;
        r.EndKind = QStringLiteral("none");
        r.RecurrenceKind = i % 3 ? QStringLiteral("none") : QStringLiteral("yearly_exact");
        r.YearlyExactInterval = 1;
        r.Summary = QStringLiteral("Nr. %1 </corvessa> € \u0142").arg(i);
        // The text holds record tags, an entity spelled out and markup, all of which must come
        // back as text. The run of 0 to 49 "x" varies the length of the records, so piece
        // boundaries do not meet each record at the same place.
        r.Text = QStringLiteral("<record></record>  <record>  Text %1 mit "
                                "&#322; und <b>fett</b><br/>")
                     .arg(i)
            + QString(i % 50, QLatin1Char('x'));
        records.append(r);
    }
    return records;
}

} // namespace

TEST_F(CalendarPieces, LargeWrittenCalendarReadsBackAlikeAndItsStampHolds)
{
    const QString path = folder() + QStringLiteral("/gross.cvk");
    QList<CalendarRecord> records = largeCalendar(6000);
    ASSERT_TRUE(Write_XMLData(path, records, upperBound(records)));
    // 3 << 20 is 3145728 bytes, twelve pieces of 256 KiB. If the records became shorter, this
    // stops the test before it passes on a file with too few boundaries.
    ASSERT_GT(QFileInfo(path).size(), 3 << 20);
    // The digest taken piece by piece while writing is that of the bytes on disk.
    EXPECT_FALSE(platform::changedSinceRead(path));

    const Outcome pieces = readWith(path, true);
    EXPECT_EQ(pieces.fields.size(), records.size() - 1);
    EXPECT_TRUE(pieces.messages.isEmpty()) << pieces.messages.join(QLatin1Char('\n')).toStdString();
    // What was read is written to the same bytes, piece boundaries and all.
    ASSERT_TRUE(Write_XMLData(path, CalendarRecords, upperBound(CalendarRecords)));
    const QByteArray first = testsupport::readBytes(path);
    readWith(path, true);
    ASSERT_TRUE(Write_XMLData(path, CalendarRecords, upperBound(CalendarRecords)));
    // Compared as a bool so that a failure does not print two files of several megabytes.
    EXPECT_EQ(testsupport::readBytes(path) == first, true);
    expectSameBothWays(path);

    // Protected, the same records come back.
    CalendarEncrypted = True;
    // Set only now because readWith clears the protection at each call. The count 300 limits the
    // write to records 1 to 300, which are entries 0 to 299 of the fields read earlier, hence
    // mid(0, 300) below.
    CalendarPassword = QStringLiteral("geheim");
    ASSERT_TRUE(Write_XMLData(path, records, 300));
    expectSameBothWays(path, QStringLiteral("geheim"));
    EXPECT_EQ(joined(readWith(path, true, QStringLiteral("geheim")).fields),
        joined(pieces.fields.mid(0, 300)));
}

// Each case is a layout that the program's own writing need not produce: missing or surplus tags,
// other line ends, other encodings, no records, no bytes. What the right reading is stays open
// here; the pieces must only agree with the whole.
TEST_F(CalendarPieces, HandMadeLayoutsReadAsTheWholeText)
{
    const QString ok = body(QStringLiteral("    <text>\n      eins\n    </text>"));
    const QString two
        = body(QStringLiteral("    <text>\n      zwei\n    </text>"), QStringLiteral("2"));
    // Written out by hand so that the cases control each line around the tags. The bodies put in
    // keep bare line feeds inside their texts, so these files mix both line ends.
    const QByteArray head = "<?xml version=\"1.0\"?>\r\n<!DOCTYPE corvessa SYSTEM "
                            "\"corvessa.dtd\">\r\n\r\n<corvessa>\r\n";
    auto latin = [](const QString &text) { return text.toLatin1(); };
    // In the case that begins like UTF-8, "ß" is the byte DF, which could lead a two-byte
    // sequence, but the "e" after it cannot continue one. In the uid case two records share 32
    // digits and a third has only 16.
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        { "ordinary", calendarFile({ ok, two }) },
        { "addfiles and tail in the head",
            calendarFile({ ok },
                QStringLiteral("  <addfile>a&#322;.cvk</addfile>\n  <addfile>b.cvk</addfile>\n")) },
        { "record without its end",
            head + "  <record>\r\n" + latin(ok) + "\r\n  <record>\r\n" + latin(two)
                + "\r\n  </record>\r\n</corvessa>\r\n" },
        { "last record without its end",
            head + "  <record>\r\n" + latin(ok) + "\r\n  </record>\r\n  <record>\r\n" + latin(two)
                + "\r\n</corvessa>\r\n" },
        { "no tail", head + "  <record>\r\n" + latin(ok) + "\r\n  </record>\r\n" },
        { "tail only inside a record",
            head + "  <record>\r\n" + latin(ok) + "</corvessa>\r\n  </record>\r\n" },
        { "close without open",
            head + "  </record>\r\n  <record>\r\n" + latin(ok)
                + "\r\n  </record>\r\n  </record>\r\n</corvessa>\r\n" },
        { "tabs and blanks around the tags",
            head + " \t<record> \r\n" + latin(ok) + "\r\n\t</record>\t\r\n</corvessa>" },
        { "line feeds only", calendarFile({ ok, two }).replace("\r\n", "\n") },
        { "carriage returns only", calendarFile({ ok, two }).replace("\r\n", "\r") },
        { "first record tag not alone",
            head + "<record>" + latin(ok) + "</record>\r\n  <record>\r\n" + latin(two)
                + "\r\n  </record>\r\n</corvessa>\r\n" },
        { "record tag in the head",
            head + "<version><record></version>\r\n  <record>\r\n" + latin(ok)
                + "\r\n  </record>\r\n</corvessa>\r\n" },
        { "utf-8",
            calendarFile({ body(QStringLiteral("    <text>\n      Grüße\n    </text>")) })
                .replace("Gr\xfc\xdf", "Gr\xc3\xbc\xc3\x9f") },
        { "utf-8 byte order mark", "\xef\xbb\xbf" + calendarFile({ ok }) },
        { "windows-1252 that begins like utf-8",
            calendarFile({ body(QStringLiteral("    <text>\n      Straße\n    </text>")) }) },
        { "no declaration", calendarFile({ ok }).replace("<?xml", "<?xmm") },
        { "no record", calendarFile({}) },
        { "a body without a start element, a base64 line and a line without tags",
            calendarFile({ ok, QStringLiteral("    <summary>x</summary>"),
                QStringLiteral("    QUJDREVGR0g="), QStringLiteral("    Gr\u00fc\u00dfe"), two }) },
        { "stored uids, one repeated, one too short",
            calendarFile({ body(QStringLiteral("<uid>0123456789abcdef0123456789abcdef<uid/>")),
                body(QStringLiteral("<uid>0123456789abcdef0123456789abcdef<uid/>"),
                    QStringLiteral("2")),
                body(QStringLiteral("<uid>0123456789abcdef<uid/>"), QStringLiteral("3")),
                body(QStringLiteral("<uid>fedcba9876543210fedcba9876543210<uid/>"),
                    QStringLiteral("4")) }) },
        { "empty", QByteArray() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expectSameBothWays(writeFile(folder(), QStringLiteral("hand.cvk"), c.bytes));
    }
}

TEST_F(CalendarPieces, PieceBoundariesFallAnywhere)
{
    // The reader takes 256 KiB at a time (1 MiB is a boundary too): a record, a tag line, a line
    // end and a UTF-8 sequence are put across the boundary in turn.
    const QByteArray head = calendarFile({}).replace("</corvessa>\r\n", "");
    // The line feeds of the body become CR LF before the tag lines are added, since these already
    // have theirs; replacing afterwards would double the carriage returns.
    const QByteArray record = "  <record>\r\n"
        + body(QStringLiteral("    <text>\n      Stra\u00dfe\n    </text>"))
              .toLatin1()
              .replace("\n", "\r\n")
        + "\r\n  </record>\r\n\r\n";
    // The added blanks move all later bytes by the same amount, so a boundary that falls on one
    // byte of a record with shift 0 falls three bytes earlier in it with shift 3.
    for (const qsizetype shift : { 0, 3, 7, 12, 40 }) {
        SCOPED_TRACE(shift);
        QByteArray bytes = head + QByteArray(shift, ' ') + "\r\n";
        // Ends between four and five records past 1 MiB, so whole records follow the last of the
        // boundaries aimed at.
        while (bytes.size() < (1 << 20) + 4 * record.size())
            bytes += record;
        bytes += "</corvessa>\r\n";
        expectSameBothWays(writeFile(folder(), QStringLiteral("grenze.cvk"), bytes));
    }
    // The first byte above 0x7F a UTF-8 lead byte whose sequence the next piece ends.
    QByteArray bytes = calendarFile({}).replace("</corvessa>\r\n", "");
    // Pads to 1048575 bytes. C3 is then the last byte before the 1 MiB boundary and BC the first
    // after it, so neither piece holds the whole "ü".
    bytes += QByteArray((1 << 20) - bytes.size() - 1, ' ');
    bytes += "\xc3\xbc\r\n</corvessa>\r\n";
    expectSameBothWays(writeFile(folder(), QStringLiteral("utf8.cvk"), bytes));
}

TEST_F(CalendarPieces, LongLinesOverManyPiecesReadAsTheWholeText)
{
    // Lines of a record that run over several pieces of 256 KiB, with texts that end as the
    // record tags do at and across the piece boundaries, and record tags inside them: what was
    // searched in one piece is not searched again in the next, and nothing is missed so.
    QByteArray line;
    // A round adds 4085 "a" and a near-tag of 8 or 9 bytes, in which "x" stands for the "<". At
    // 4085 bytes the remainder by 3 is 2, giving "xrecord>" and 4093 bytes; the next round reaches
    // 8178, remainder 0, giving "x/record>". These odd steps move the near-tags along against the
    // boundaries, and the finished line spans about five pieces.
    while (line.size() < 1300000) {
        line += QByteArray(4093 - 8, 'a');
        line += line.size() % 3 ? "xrecord>" : "x/record>";
    }
    const QByteArray open = "  <record>\r\n";
    // Leaves the text element open, so the long line that follows belongs to it until close ends
    // it.
    const QByteArray text = body(QStringLiteral("    <text>")).toLatin1() + "\r\n      ";
    const QByteArray close = "\r\n    </text>\r\n  </record>\r\n\r\n";
    // A short record placed after or before the long one shows whether the reader finds its place
    // again.
    const QByteArray two = "  <record>\r\n"
        + body(QStringLiteral(""), QStringLiteral("2")).toLatin1() + "\r\n  </record>\r\n";
    const QByteArray head = calendarFile({}).replace("</corvessa>\r\n", "");
    const struct
    {
        // The case with lines of a piece and more takes exactly 262144 bytes, one less and one
        // more, so line ends fall on and beside the boundaries.
        const char *name;
        QByteArray bytes;
    } cases[] = {
        { "one long line", head + open + text + line + close + two + "</corvessa>\r\n" },
        { "a record tag in the middle of a long line",
            head + open + text + line + "<record>" + line + close + two + "</corvessa>\r\n" },
        { "a long line that ends in a close tag",
            head + open + text + line + "</record>\r\n" + line + close + two + "</corvessa>\r\n" },
        { "a close tag alone after a long line",
            head + open + text + line + "\r\n  </record>\r\n" + two + "</corvessa>\r\n" },
        { "lines of a piece and more",
            head + open + text + line.left(262144) + "\r\n" + line.left(262143) + "\r\n"
                + line.left(262145) + close + two + "</corvessa>\r\n" },
        { "a record without its end in a long last line", head + two + open + text + line },
        { "a long line between the records",
            head + two + line + "\r\n" + open + text + "eins" + close + "</corvessa>\r\n" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expectSameBothWays(writeFile(folder(), QStringLiteral("lang.cvk"), c.bytes));
    }
}

TEST(ContentDigest, SameBytesInAnyPiecesGiveTheSameDigest)
{
    QByteArray bytes(300000, Qt::Uninitialized);
    // The values repeat after 251 bytes, a prime, so blocks of 65536 bytes differ and mixing up
    // their order would change the data. The first values are 0, 138 and 25.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7919) % 251);
    const QByteArray whole = platform::digestOfBytes(bytes);
    // The sizes lie below, at and above 65536 and do not all divide 300000: with 65536 there are
    // four full pieces and a last one of 37856 bytes, which std::min cuts to fit.
    for (const qsizetype piece : { 1, 1000, 65535, 65536, 65537, 200000 }) {
        platform::ContentDigest digest;
        for (qsizetype at = 0; at < bytes.size(); at += piece)
            digest.add(bytes.constData() + at, std::min(piece, bytes.size() - at));
        EXPECT_EQ(digest.result(), whole) << piece;
    }
    QByteArray other = bytes;
    // Flips a single bit, the smallest change the digest must show.
    other[123456] = char(other.at(123456) ^ 1);
    EXPECT_NE(platform::digestOfBytes(other), whole);
    EXPECT_NE(platform::digestOfBytes(bytes.left(bytes.size() - 1)), whole);
    // No bytes and one zero byte must differ, so the length has to count and not only the values.
    EXPECT_NE(platform::digestOfBytes(QByteArray()), platform::digestOfBytes(QByteArray(1, '\0')));
}
