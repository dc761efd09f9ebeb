// Texts written by every data file writer come back from its reader exactly as they were:
// tags of the file, entities, references and characters outside Windows-1252 included.

#include "calendarfiletesting.h"
#include "platform/messages.h"
#include "platform/oledate.h"
#include "records/addressfile.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/diaryfile.h"
#include "records/notesfile.h"
#include "records/protection.h"
#include "records/scanner.h"
#include "testsupport.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace records;

namespace {

// Pieces that have tripped readers: the files' own tags, entities, references (of
// characters inside and outside the code page, and of "&" itself), and foreign characters.
const QStringList Pieces { QStringLiteral("<record>"), QStringLiteral("</record>"),
    QStringLiteral("</summary>"), QStringLiteral("<text>"), QStringLiteral("</corvessa>"),
    QStringLiteral("<note>"), QStringLiteral("</address-record>"), QStringLiteral("<title>"),
    QStringLiteral("</RTFText>"), QStringLiteral("<notes-record>"),
    QStringLiteral("<diary-record>"), QStringLiteral("&lt;"), QStringLiteral("&lt;/text>"),
    QStringLiteral("&#322;"), QStringLiteral("&#38;"), QStringLiteral("&#38;#322;"),
    QStringLiteral("&#60;"), QStringLiteral("&amp;"), QStringLiteral("&"), QStringLiteral("<"),
    QStringLiteral("<b>"), QStringLiteral("Łódź"), QStringLiteral("€"), QStringLiteral("😀"),
    QStringLiteral("ß"), QStringLiteral("\\'3c"), QStringLiteral("a"), QStringLiteral(" "),
    QStringLiteral("#"), QStringLiteral("<!DOCTYPE corvessa SYSTEM \"corvessa-notes.dtd\">"),
    QStringLiteral("<!DOCTYPE corvessa SYSTEM 'corvessa.dtd'>"),
    QStringLiteral("<?xml version=\"1.0\"?>"), QStringLiteral("&lt;!DOCTYPE") };

// Whatever a record holds, the file's head is the only one in it: no reader, an older one
// included, takes a text for the file's kind.
void expectOneHead(const QString &path)
{
    const QByteArray bytes = testsupport::readBytes(path);
    EXPECT_EQ(bytes.count("<!DOCTYPE"), 1) << bytes.toStdString();
    EXPECT_EQ(bytes.count("<?xml"), 1) << bytes.toStdString();
}

QString randomText(QRandomGenerator &random)
{
    QString text;
    const int parts = 1 + random.bounded(8);
    for (int i = 0; i < parts; ++i)
        text += Pieces.at(random.bounded(int(Pieces.size())));
    // Stored texts are kept on one line without runs of blanks or blanks at their ends.
    text = text.simplified();
    return text.isEmpty() ? QStringLiteral("x") : text;
}

class RoundTrip : public testing::Test
{
protected:
    void SetUp() override { calendartesting::resetCalendarState(); }
    ui::ScopedScriptedDialogs dialogs;
    QString folder = testsupport::freshFolder(QStringLiteral("roundtrip"));
};

TEST_F(RoundTrip, RandomTextsThroughEveryWriterAndReader)
{
    QRandomGenerator random(20261214);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const QString a = randomText(random), b = randomText(random), c = randomText(random);

        // Calendar: summary, text and category.
        {
            QList<CalendarRecord> list(2);
            CalendarRecord &r = list[1];
            r.Id = 1;
            r.StartDate = platform::DateSerial(2026, 3, 1);
            r.EndKind = QStringLiteral("none");
            r.RecurrenceKind = QStringLiteral("none");
            r.Summary = a;
            r.Text = b;
            r.Category = c;
            const QString path = folder + QStringLiteral("/k.cvk");
            calendarFileChosen();
            ASSERT_TRUE(Write_XMLData(path, list, 1)) << dialogs.texts().join('|').toStdString();
            expectOneHead(path);
            ReadCalendarFile(path);
            ASSERT_EQ(upperBound(CalendarRecords), 1) << dialogs.texts().join('|').toStdString();
            EXPECT_EQ(CalendarRecords.at(1).Summary, a);
            EXPECT_EQ(CalendarRecords.at(1).Text, b);
            EXPECT_EQ(CalendarRecords.at(1).Category, c);
        }
        // Addresses: a name and the note.
        {
            const QString path = folder + QStringLiteral("/a.cva");
            QList<AddressRecord> list(2);
            list[1].Id = 1;
            list[1].LastName = a;
            list[1].Note = b;
            ASSERT_TRUE(Write_addressXMLData(path, list, 1));
            expectOneHead(path);
            ReadAddressFile(path);
            ASSERT_EQ(upperBound(AddressRecords), 1) << dialogs.texts().join('|').toStdString();
            EXPECT_EQ(AddressRecords[1].LastName, a);
            EXPECT_EQ(AddressRecords[1].Note, b);
        }
        // Notes: title, category and text.
        {
            const QString path = folder + QStringLiteral("/n.cvn");
            QList<NoteRecord> list(2);
            list[1].Id = 1;
            list[1].EntryDate = platform::DateSerial(2026, 3, 1);
            list[1].Title = a;
            list[1].Category = c;
            list[1].RTFText = QStringLiteral("{\\rtf1 ") + b + QLatin1Char('}');
            ASSERT_TRUE(Write_notesXMLData(path, list));
            expectOneHead(path);
            ReadNotesFile(path, NoteRecords);
            ASSERT_EQ(upperBound(NoteRecords), 1) << dialogs.texts().join('|').toStdString();
            EXPECT_EQ(NoteRecords[1].Title, a);
            EXPECT_EQ(NoteRecords[1].Category, c);
            if (!b.contains(QLatin1String("\\'3c"))) {
                EXPECT_EQ(NoteRecords[1].RTFText, list[1].RTFText);
            }
        }
        // Diary: title and text.
        {
            const QString path = folder + QStringLiteral("/t.cvt");
            DiaryEncrypted = False;
            QList<DiaryRecord> list(2);
            list[1].EntryDate = platform::DateSerial(2026, 3, 1);
            list[1].Title = a;
            list[1].RTFText = QStringLiteral("{\\rtf1 ") + b + QLatin1Char('}');
            ASSERT_TRUE(Write_diaryXMLData(path, list));
            expectOneHead(path);
            ReadDiaryFile(path);
            ASSERT_EQ(upperBound(DiaryRecords), 1) << dialogs.texts().join('|').toStdString();
            EXPECT_EQ(DiaryRecords[1].Title, a);
            if (!b.contains(QLatin1String("\\'3c"))) {
                EXPECT_EQ(DiaryRecords[1].RTFText, list[1].RTFText);
            }
        }
    }
}

} // namespace

namespace {

// What protected texts hold besides the pieces above: line breaks (raw in diary texts, as
// "<br/>" in calendar texts), astral characters and texts that look like the references the
// code page writes.
const QStringList ProtectedPieces { QStringLiteral("Łukasiewicz"), QStringLiteral("😀"),
    QStringLiteral("𝄞"), QStringLiteral("&#128512;"), QStringLiteral("&#321;"),
    QStringLiteral("&#x141;"), QStringLiteral("&#65;"), QStringLiteral("&#38;#128512;"),
    QStringLiteral("&"), QStringLiteral("<"), QStringLiteral("&lt;title>"), QStringLiteral("\\'3c"),
    QStringLiteral("Ā"), QStringLiteral("€"), QStringLiteral("ö"), QStringLiteral("x") };

QString randomProtectedText(QRandomGenerator &random, const QString &lineBreak)
{
    QString text;
    const int parts = 1 + random.bounded(10);
    for (int i = 0; i < parts; ++i) {
        const int pick = random.bounded(int(ProtectedPieces.size() + Pieces.size() + 3));
        if (pick < ProtectedPieces.size())
            text += ProtectedPieces.at(pick);
        else if (pick < ProtectedPieces.size() + Pieces.size())
            text += Pieces.at(pick - ProtectedPieces.size());
        else
            text += lineBreak;
    }
    return text.simplified().isEmpty() ? QStringLiteral("x") : text;
}

// The calendar's texts are read as one line with single blanks; line breaks stand in them
// as "<br/>".
QString calendarText(QString text)
{
    return NormalizeXMLText(text);
}

QString diaryTitle(const QString &text)
{
    return trimBlanks(text);
}

} // namespace

// Protected files hold what plain ones hold, enciphered: every text comes back exactly, and a
// second save of what was read stores the same texts again, with no reference growing into
// "&#38;#...;".
TEST_F(RoundTrip, RandomTextsThroughProtectedCalendarAndDiary)
{
    QRandomGenerator random(20260314);
    const QString calendarPath = folder + QStringLiteral("/geschuetzt.cvk");
    const QString diaryPath = folder + QStringLiteral("/geschuetzt.cvt");
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(round);
        QString a = randomProtectedText(random, QStringLiteral("<br/>"));
        QString b = randomProtectedText(random, QStringLiteral("<br/>"));
        QString title = randomProtectedText(random, QStringLiteral("\r\n"));
        QString rtf = QStringLiteral("{\\rtf1 ") + randomProtectedText(random, QStringLiteral("\n"))
            + QStringLiteral("\\par\r\n}");
        if (round == 0) {
            a = b = title = QStringLiteral("Łukasiewicz 😀");
            rtf = QStringLiteral("{\\rtf1 &#321;ukasiewicz \\u55357?\\u56832?}");
        }
        SCOPED_TRACE(title.toStdString());

        // Calendar: summary, text and category, saved and read twice.
        {
            calendarFileChosen();
            CalendarEncrypted = True;
            CalendarPassword = QStringLiteral("geheim");
            QList<CalendarRecord> list(2);
            CalendarRecord &r = list[1];
            r.Id = 1;
            r.StartDate = platform::DateSerial(2026, 3, 1);
            r.EndKind = QStringLiteral("none");
            r.RecurrenceKind = QStringLiteral("none");
            r.Summary = a;
            r.Text = b;
            r.Category = calendarText(a);
            for (int pass = 1; pass <= 2; ++pass) {
                SCOPED_TRACE(pass);
                ASSERT_TRUE(Write_XMLData(calendarPath, list, 1))
                    << dialogs.texts().join('|').toStdString();
                const QByteArray bytes = testsupport::readBytes(calendarPath);
                ASSERT_TRUE(bytes.contains("<password>"));
                ASSERT_FALSE(bytes.contains("<start>"));
                ReadCalendarFile(calendarPath);
                ASSERT_EQ(upperBound(CalendarRecords), 1)
                    << dialogs.texts().join('|').toStdString();
                ASSERT_NE(CalendarEncrypted, False);
                EXPECT_EQ(
                    CalendarRecords.at(1).Summary.toStdString(), calendarText(a).toStdString());
                EXPECT_EQ(CalendarRecords.at(1).Text.toStdString(), calendarText(b).toStdString());
                EXPECT_EQ(
                    CalendarRecords.at(1).Category.toStdString(), calendarText(a).toStdString());
                list = CalendarRecords;
            }
        }
        // Diary: title and text, saved and read twice; the second file is the first.
        {
            DiaryEncrypted = True;
            DiaryPassword = QStringLiteral("geheim");
            QList<DiaryRecord> list(2);
            list[1].EntryDate = platform::DateSerial(2026, 3, 1);
            list[1].LastUpdate = platform::DateSerial(2026, 3, 2);
            list[1].Title = title;
            list[1].RTFText = rtf;
            QByteArray first;
            for (int pass = 1; pass <= 2; ++pass) {
                SCOPED_TRACE(pass);
                ASSERT_TRUE(Write_diaryXMLData(diaryPath, list))
                    << dialogs.texts().join('|').toStdString();
                const QByteArray bytes = testsupport::readBytes(diaryPath);
                ASSERT_TRUE(bytes.contains("<encrypted>"));
                if (pass == 1)
                    first = bytes;
                else
                    EXPECT_EQ(bytes, first);
                ReadDiaryFile(diaryPath);
                ASSERT_EQ(upperBound(DiaryRecords), 1) << dialogs.texts().join('|').toStdString();
                ASSERT_NE(DiaryEncrypted, False);
                EXPECT_EQ(DiaryRecords[1].Title.toStdString(), diaryTitle(title).toStdString());
                EXPECT_EQ(DiaryRecords[1].RTFText.toStdString(), rtf.toStdString());
                list = DiaryRecords;
            }
        }
    }
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join('|').toStdString();
    DiaryEncrypted = False;
    DiaryPassword.clear();
    clearCalendarProtection();
}
