// Diary and notes files as the program writes them are read in pieces, each body widened
// only for its parse; what comes out must be what the reading of the whole text gives, for
// large, protected, damaged and hand-made files.

#include "calendarfiletesting.h"
#include "platform/messages.h"
#include "platform/oledate.h"
#include "records/appstate.h"
#include "records/diaryfile.h"
#include "records/md5.h"
#include "records/notesfile.h"
#include "records/protection.h"
#include "records/textcipher.h"
#include "settings/categories.h"
#include "settings/settings.h"
#include "testsupport.h"

#include <QDir>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace records;

namespace {

// Seventeen significant digits tell any two doubles apart, so comparing the texts is exact.
// 2024-05-06 07:08 is about 45418.2972; the default six digits would give 45418.3 and hide a
// difference in the time.
QString numberText(double value)
{
    return QString::number(value, 'g', 17);
}

// What one reading leaves behind, flattened into texts so that two readings can be compared and a
// difference printed. inPieces tells which way was taken and is checked against an expectation,
// not between the two.
struct Outcome
{
    QStringList records;
    QStringList messages;
    QStringList state;
    bool inPieces = false;
};

// Head for hand-made files. It leaves out the comment line with length and checksum, so the bodies
// below can be put together freely.
const QByteArray DiaryHead = "<?xml version=\"1.0\"?>\r\n"
                             "<!DOCTYPE corvessa SYSTEM \"corvessa-diary.dtd\">\r\n\r\n"
                             "<corvessa>\r\n\r\n";
const QByteArray NotesHead = "<?xml version=\"1.0\"?>\r\n"
                             "<!DOCTYPE corvessa SYSTEM \"corvessa-notes.dtd\">\r\n\r\n"
                             "<corvessa>\r\n\r\n";

// Reads the same file twice, once whole as the reference and once in pieces, and demands the same
// outcome. Both readings go through the same globals, so each must start from the same state.
class DiaryNotesPieces : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = testsupport::freshFolder(QStringLiteral("diary-notes-pieces"));
        clearDiaryFileBlock();
        settings::NoteCategories
            = { settings::NoteCategoryEntry { QStringLiteral("Nicht abgelegt") } };
    }
    void TearDown() override
    {
        // The switches are global; they are left on so that later tests read in pieces again.
        setDiaryPieceReadingForTest(true);
        setNotesPieceReadingForTest(true);
        clearDiaryFileBlock();
        DiaryEncrypted = False;
        DiaryPassword.clear();
    }

    // Sets every input of the read anew, because the reading before it may have changed the held
    // password, the list and the messages.
    Outcome readDiary(const QString &path, bool pieces, const QString &heldPassword,
        const std::deque<std::optional<QString>> &answers)
    {
        setDiaryPieceReadingForTest(pieces);
        DiaryPassword = heldPassword;
        // Old entries that must not show through in either outcome.
        DiaryRecords = QList<DiaryRecord>(3);
        DiaryRecords[2].Title = QStringLiteral("alt");
        calendartesting::ScriptedPrompt prompt(answers);
        dialogs.clear();
        ReadDiaryFile(path);
        Outcome outcome;
        // The loop includes slot 0, so a stray value there would count as a difference as well.
        for (const DiaryRecord &e : std::as_const(DiaryRecords))
            outcome.records.append(QStringList { e.Title, e.RTFText, numberText(e.EntryDate),
                numberText(e.LastUpdate), e.RawXML, e.SortKey.toString() }
                                       .join(QLatin1Char('|')));
        for (const ui::Message &m : dialogs.messages)
            outcome.messages.append(m.title + QLatin1Char(':') + m.text);
        // The captions are appended to the state, so both ways must also ask for the password
        // equally often and with the same words.
        outcome.state = QStringList { QString::number(DiaryEncrypted), DiaryPassword,
            QString::number(DiaryLoaded), QString::number(diaryFileBlocked()) }
            + prompt.captions;
        outcome.inPieces = diaryFileReadInPieces();
        return outcome;
    }

    Outcome readNotes(const QString &path, bool pieces)
    {
        setNotesPieceReadingForTest(pieces);
        // Put back before each reading, as the category names are part of the outcome and must not
        // carry over from the reading before.
        settings::NoteCategories
            = { settings::NoteCategoryEntry { QStringLiteral("Nicht abgelegt") } };
        NoteRecords = QList<NoteRecord>(2);
        NoteRecords[1].Title = QStringLiteral("alt");
        dialogs.clear();
        // Taken before the read, to tell uids that stand in the file from those made up during it.
        // The former are compared as they are, the latter become "neu", since two readings would
        // never make the same one.
        const QByteArray bytes = testsupport::readBytes(path);
        ReadNotesFile(path, NoteRecords);
        Outcome outcome;
        for (const NoteRecord &n : std::as_const(NoteRecords)) {
            // A uid made at the read is random.
            const QString uid = n.Uid.isEmpty() || bytes.contains(n.Uid.toLatin1())
                ? n.Uid
                : QStringLiteral("neu");
            outcome.records.append(
                QStringList { n.Title, n.RTFText, numberText(n.EntryDate), numberText(n.LastUpdate),
                    n.SortKey.toString(), n.Category, QString::number(n.Id), uid }
                    .join(QLatin1Char('|')));
        }
        for (const ui::Message &m : dialogs.messages)
            outcome.messages.append(m.title + QLatin1Char(':') + m.text);
        for (const settings::NoteCategoryEntry &entry : std::as_const(settings::NoteCategories))
            outcome.state.append(entry.Name);
        // The note id counter belongs to the outcome too: if it differed, the next new note would
        // get another id.
        outcome.state.append(QString::number(CurrentNoteId));
        outcome.inPieces = notesFileReadInPieces();
        return outcome;
    }

    static void expectSame(const Outcome &pieces, const Outcome &whole, bool piecesExpected)
    {
        EXPECT_EQ(pieces.inPieces, piecesExpected);
        // If the reference had been read in pieces as well, the comparison would prove nothing.
        EXPECT_FALSE(whole.inPieces);
        // Ends this helper before at(i) could run past the shorter list; the calling test goes on.
        ASSERT_EQ(pieces.records.size(), whole.records.size());
        for (qsizetype i = 0; i < whole.records.size(); ++i)
            EXPECT_EQ(pieces.records.at(i).toStdString(), whole.records.at(i).toStdString()) << i;
        EXPECT_EQ(pieces.messages, whole.messages);
        EXPECT_EQ(pieces.state, whole.state);
    }

    // Both readings get the same held password and the full script of answers. piecesExpected is
    // false for files that must fall back to being read whole; without it such a fallback would
    // pass unnoticed.
    void expectDiaryAlike(const QString &path, bool piecesExpected = true,
        const QString &held = QString(), const std::deque<std::optional<QString>> &answers = {})
    {
        const Outcome whole = readDiary(path, false, held, answers);
        const Outcome pieces = readDiary(path, true, held, answers);
        expectSame(pieces, whole, piecesExpected);
    }

    void expectNotesAlike(const QString &path, bool piecesExpected = true)
    {
        const Outcome whole = readNotes(path, false);
        const Outcome pieces = readNotes(path, true);
        expectSame(pieces, whole, piecesExpected);
    }

    QString file(const QByteArray &bytes, const char *name)
    {
        const QString path = QDir(folder).filePath(QString::fromLatin1(name));
        testsupport::writeBytes(path, bytes);
        return path;
    }

    calendartesting::CategoriesGuard categories;
    ui::ScopedScriptedDialogs dialogs;
    QString folder;
};

// Builds entries that are hard to cut correctly: tags inside titles and texts, line breaks,
// characters outside Windows-1252 and bodies of changing length.
QList<DiaryRecord> largeDiary(int count)
{
    QList<DiaryRecord> list(1);
    for (int i = 1; i <= count; ++i) {
        DiaryRecord e;
        // Scatters the dates so that sorting has work to do. With 4000 entries, 7 shares no factor
        // with the count and every entry gets a day of its own: entry 571 falls on day 3997, entry
        // 572 on day 4.
        e.EntryDate = platform::DateSerial(2000, 1, 1) + (i * 7) % count;
        e.LastUpdate = e.EntryDate + i % 3;
        // Every fifth entry has no title.
        e.Title = i % 5 ? QStringLiteral("Tag %1 </title> <diary-record> ł").arg(i) : QString();
        e.RTFText = QStringLiteral("{\\rtf1\\ansi Zeile %1 mit </RTFText> <date>x</date> "
                                   "&#322; \u2013 \U0001F600 \\'e4\\par\r\nzweite}")
                        .arg(i)
            + QString(i % 70, QLatin1Char('x'));
        // One body of 400,000 characters among short ones, far larger than its neighbours.
        if (i == 11)
            e.RTFText += QString(400000, QLatin1Char('y'));
        list.append(e);
    }
    return list;
}

// Wraps the lines in the indentation and CRLF line ends that the reading in pieces accepts. Empty
// lines give an entry without any field.
QByteArray diaryEntry(const QByteArray &lines)
{
    return "  <diary-record>\r\n" + lines + "  </diary-record>\r\n\r\n";
}

QByteArray noteEntry(const QByteArray &lines)
{
    return "  <notes-record>\r\n" + lines + "  </notes-record>\r\n\r\n";
}

} // namespace

TEST_F(DiaryNotesPieces, LargeDiariesReadAlikeBothWays)
{
    const QString path = QDir(folder).filePath(QStringLiteral("tagebuch.cvt"));
    const QList<DiaryRecord> entries = largeDiary(4000);
    DiaryEncrypted = False;
    ASSERT_TRUE(Write_diaryXMLData(path, entries));
    // Makes sure the file is larger than 1 MiB, so that a shorter output cannot quietly weaken the
    // test.
    ASSERT_GT(testsupport::readBytes(path).size(), 1 << 20);
    expectDiaryAlike(path);

    // Protected: with the password held, typed after a wrong one, and refused.
    DiaryEncrypted = True;
    DiaryPassword = QStringLiteral("Wintergarten");
    // mid(0, 600) includes slot 0, so 599 entries are written, the very long one among them.
    ASSERT_TRUE(Write_diaryXMLData(path, entries.mid(0, 600)));
    expectDiaryAlike(path, true, QStringLiteral("Wintergarten"));
    expectDiaryAlike(
        path, true, QString(), { QStringLiteral("falsch"), QStringLiteral("Wintergarten") });
    expectDiaryAlike(path, true, QString(), { std::nullopt });
}

TEST_F(DiaryNotesPieces, HandMadeAndDamagedDiariesReadAlikeBothWays)
{
    // In order: a complete entry, a text without its end tag, an impossible date, no date at all,
    // a time with character references and raw bytes, bare LF line ends, no fields, and everything
    // on one line. The outcome of each is not spelled out; both ways must merely agree.
    const QByteArray bodies[] = {
        "    <date>2024-05-06</date>\r\n    <lastupdate>2024-05-07</lastupdate>\r\n"
        "    <RTFText>{\\rtf1 eins}</RTFText>\r\n    <title>Titel</title>\r\n",
        "    <date>6.5.2024</date>\r\n    <RTFText>ohne Ende\r\n",
        "    <date>2024-02-30</date>\r\n    <RTFText>{\\rtf1 \\'3c diary-record>}</RTFText>\r\n",
        "    <RTFText>ohne Datum</RTFText>\r\n    <lastupdate>kein Datum</lastupdate>\r\n",
        "    <date>2024-05-06 07:08</date>\r\n    <title>&lt;title> &#38; &#322; "
        "\x80\x9f</title>\r\n",
        "    <date>2024-05-06</date>\n    <RTFText>nur LF</RTFText>\n",
        "",
        "<date>2023-01-01</date><RTFText>auf einer Zeile</RTFText>",
    };
    QByteArray all = DiaryHead;
    for (const QByteArray &body : bodies)
        all += diaryEntry(body);
    expectDiaryAlike(file(all + "</corvessa>\r\n", "hand.cvt"));
    // A record without its end and a file without its end.
    expectDiaryAlike(
        file(all + "  <diary-record>\r\n    <date>2024-01-01</date>\r\n", "kaputt.cvt"));
    // Protected lines cut short or not base64.
    QByteArray protectedFile = DiaryHead;
    // The 12 skips <corvessa> (10 characters) and its line end (2), so the check value lands on a
    // line of its own before the first entry. It is the MD5 of "abc", the password held below,
    // which therefore fits.
    protectedFile.insert(protectedFile.indexOf("<corvessa>") + 12,
        "<encrypted>" + MD5Hex(QStringLiteral("abc")).toLatin1() + "</encrypted>\r\n\r\n");
    // Valid base64, but just three bytes, less than one Blowfish block.
    protectedFile += diaryEntry("    <date>2024-05-06</date>\r\n    <RTFText>AAAA</RTFText>\r\n");
    // The text holds no base64 characters at all, while the title is valid base64 that decodes to
    // the three bytes "ABC".
    protectedFile += diaryEntry("    <date>2024-05-07</date>\r\n    <RTFText>!!</RTFText>\r\n"
                                "    <title>QUJD</title>\r\n");
    expectDiaryAlike(
        file(protectedFile + "</corvessa>\r\n", "geschuetzt.cvt"), true, QStringLiteral("abc"));
    // Other layouts are read whole.
    expectDiaryAlike(file(DiaryHead
                             + "  <diary-record><date>2024-01-01</date></diary-record>\r\n"
                               "</corvessa>\r\n",
                         "frei.cvt"),
        false);
    // A byte order mark and UTF-8 bytes for the umlaut, where the program's own files are in
    // Windows-1252.
    expectDiaryAlike(file("\xef\xbb\xbf" + DiaryHead
                             + diaryEntry("    <title>M\xc3\xbc</title>\r\n") + "</corvessa>\r\n",
                         "utf8.cvt"),
        false);
    // Without a DOCTYPE nothing declares this file to be a diary.
    expectDiaryAlike(
        file("<corvessa>\r\n" + diaryEntry("") + "</corvessa>\r\n", "fremd.cvt"), false);
}

TEST_F(DiaryNotesPieces, NotesReadAlikeBothWays)
{
    QList<NoteRecord> notes(1);
    for (int i = 1; i <= 3000; ++i) {
        NoteRecord n;
        // Every fiftieth note repeats id 3: 60 of them and note 3 itself make 61 notes with one
        // id, which both ways must settle alike.
        n.Id = i % 50 == 0 ? 3 : i;
        // Every seventh note has no uid, so the read must cope with missing ones.
        n.Uid = i % 7 ? newDigestUid(QString::number(i)) : QString();
        // 13 and 2000 share no factor, so days repeat after 2000 notes: notes 1 and 2001 fall on
        // the same day. That also compares the order of notes with equal dates.
        n.EntryDate = platform::DateSerial(2020, 1, 1) + (i * 13) % 2000;
        n.LastUpdate = n.EntryDate + 1;
        // Neither category is in the list set up before the read, and one holds its own end tag.
        n.Category = i % 3 ? QStringLiteral("Rezepte") : QStringLiteral("Ideen </category> ł");
        n.Title = QStringLiteral("Notiz %1 <title>").arg(i);
        n.RTFText = QStringLiteral("{\\rtf1 Text %1 </RTFText> \\u322? \u2013}").arg(i)
            + QString(i % 90, QLatin1Char('z'));
        notes.append(n);
    }
    const QString path = QDir(folder).filePath(QStringLiteral("notizen.cvn"));
    ASSERT_TRUE(Write_notesXMLData(path, notes));
    ASSERT_GT(testsupport::readBytes(path).size(), 300000);
    expectNotesAlike(path);

    // Covers an id and a uid used twice, an id that is no number, notes without an id, an
    // unreadable date, blanks around a category, a text without its end tag and bare LF line ends.
    const QByteArray bodies[] = {
        "    <id>5</id>\r\n    <uid>abc</uid>\r\n    <date>2024-05-06</date>\r\n"
        "    <title>f\xfc"
        "nf</title>\r\n",
        "    <id>5</id>\r\n    <date>kein Datum</date>\r\n    <category>  Arbeit </category>\r\n",
        "    <id>x</id>\r\n    <uid>abc</uid>\r\n    <RTFText>ohne Ende\r\n",
        "",
        "    <date>2024-05-06 07:08</date>\n    <lastupdate>2024-05-06</lastupdate>\n",
    };
    QByteArray all = NotesHead;
    for (const QByteArray &body : bodies)
        all += noteEntry(body);
    expectNotesAlike(file(all + "</corvessa>\r\n", "hand.cvn"));
    // The last note and the file both lack their end.
    expectNotesAlike(file(all + "  <notes-record>\r\n    <id>9</id>\r\n", "kaputt.cvn"));
    expectNotesAlike(
        file(NotesHead + "<notes-record><id>1</id></notes-record>\r\n</corvessa>\r\n", "frei.cvn"),
        false);
}
