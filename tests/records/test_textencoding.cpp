// The code page of the data files: whatever characters a text holds, the program reads back
// what it wrote; files of older versions (Windows-1252 without a mark) and files saved as
// UTF-8 by a text editor read as they were meant.

#include "calendarfiletesting.h"
#include "codepagemarks.h"
#include "encodingcorpus.h"
#include "platform/cp1252.h"
#include "platform/messages.h"
#include "platform/oledate.h"
#include "platform/safefile.h"
#include "records/addressfile.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/diaryfile.h"
#include "records/holidayrecord.h"
#include "records/notesfile.h"
#include "records/protection.h"
#include "records/scanner.h"
#include "testsupport.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace records;

namespace {

QString cp1252(const QByteArray &bytes)
{
    return platform::fromCp1252(bytes);
}

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (const int value : values)
        bytes.append(char(value));
    return bytes;
}

// The byte sequences of one lead byte whose Windows-1252 characters are also well-formed
// UTF-8 (the table of well-formed sequences of RFC 3629): every two-byte and three-byte one,
// and a four-byte one for every second and third byte.
QList<QByteArray> lookAlikesOf(int lead)
{
    const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    const int low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const int high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    QList<QByteArray> list;
    for (int b = low; b <= high; ++b) {
        if (length == 2) {
            list.append(bytesOf({ lead, b }));
            continue;
        }
        for (int c = 0x80; c <= 0xBF; ++c) {
            list.append(length == 3 ? bytesOf({ lead, b, c })
                                    : bytesOf({ lead, b, c, 0x80 + (b + c) % 64 }));
        }
    }
    return list;
}

// Every other pair of two characters at or above 0x80.
QList<QByteArray> otherHighPairs()
{
    QList<QByteArray> list;
    for (int a = 0x80; a <= 0xFF; ++a) {
        for (int b = 0x80; b <= 0xFF; ++b) {
            if (!(a >= 0xC2 && a <= 0xDF && b <= 0xBF))
                list.append(bytesOf({ a, b }));
        }
    }
    return list;
}

// The sequences as words between letters, 64 to a text, as they would stand in a record.
QStringList textsOf(const QList<QByteArray> &sequences)
{
    QStringList texts;
    for (qsizetype at = 0; at < sequences.size(); at += 64) {
        QStringList words;
        for (const QByteArray &sequence : sequences.mid(at, 64))
            words.append(QLatin1Char('a') + cp1252(sequence) + QLatin1Char('e'));
        texts.append(words.join(QLatin1Char(' ')));
    }
    return texts;
}

struct Group
{
    std::string name;
    QStringList texts;
};

// Each lead byte's look-alikes go into files of their own: a file of look-alikes only is
// well-formed UTF-8 as a whole, which is what misled the reading, and those of "Ã" or "Ä"
// ("à", "ą" in UTF-8) read as text even then.
const std::vector<Group> &groups()
{
    static const std::vector<Group> all = [] {
        std::vector<Group> list;
        for (int lead = 0xC2; lead <= 0xF4; ++lead) {
            list.push_back({ "look-alikes of lead byte " + std::to_string(lead),
                textsOf(lookAlikesOf(lead)) });
        }
        list.push_back({ "other pairs", textsOf(otherHighPairs()) });
        return list;
    }();
    return all;
}

// The texts of the fault as it was found, and what older files held like them.
const QStringList IssueTexts { QStringLiteral("Viel Spaß…"), QStringLiteral("Gruß“"),
    QStringLiteral("Text Ú¢"), QStringLiteral("MENÜ…"), QStringLiteral("Fuß–Weg"),
    QStringLiteral("CAFÉ“"), QStringLiteral("Spä…“"), QStringLiteral("SPÄ…"), QStringLiteral("Ä–Z"),
    QStringLiteral("CAFÉ…"), QStringLiteral("É°") };

std::string joined(const QStringList &texts)
{
    return texts.join(QLatin1Char('|')).toStdString();
}

class TextEncoding : public testing::Test
{
protected:
    void SetUp() override { calendartesting::resetCalendarState(); }
    void TearDown() override
    {
        DiaryEncrypted = False;
        DiaryPassword.clear();
        calendartesting::resetCalendarState();
    }

    QString path(const char *name) const { return folder + QLatin1Char('/') + QLatin1String(name); }

    // Writes the texts with the kind's writer and gives back what its reader reads of them,
    // field by field; the file is changed by change (given its bytes) in between.
    using Change = std::function<QByteArray(QByteArray)>;
    QStringList calendarRoundTrip(const QStringList &texts, const Change &change = {});
    QStringList addressRoundTrip(const QStringList &texts, const Change &change = {});
    QStringList notesRoundTrip(const QStringList &texts, const Change &change = {});
    QStringList diaryRoundTrip(const QStringList &texts, bool protect, const Change &change = {});
    // The plain kinds' round trips with the change give back expected (the texts when
    // empty) in every field.
    void expectReadBack(
        const QStringList &texts, const Change &change, const QStringList &expected = {});

    void changeFile(const QString &file, const Change &change)
    {
        if (change)
            testsupport::writeBytes(file, change(testsupport::readBytes(file)));
    }

    ui::ScopedScriptedDialogs dialogs;
    QString folder = testsupport::freshFolder(QStringLiteral("textencoding"));
};

QStringList TextEncoding::calendarRoundTrip(const QStringList &texts, const Change &change)
{
    QList<CalendarRecord> list(texts.size() + 1);
    for (int i = 1; i <= texts.size(); ++i) {
        CalendarRecord &r = list[i];
        r.Id = i;
        r.StartDate = platform::DateSerial(2026, 3, 1);
        r.EndKind = QStringLiteral("none");
        r.RecurrenceKind = QStringLiteral("none");
        r.Summary = r.Text = r.Category = texts.at(i - 1);
    }
    const QString file = path("k.cvk");
    calendarFileChosen();
    if (!Write_XMLData(file, list, upperBound(list)))
        return { QStringLiteral("not written") };
    changeFile(file, change);
    ReadCalendarFile(file);
    QStringList read;
    for (int i = 1; i <= upperBound(CalendarRecords); ++i) {
        const CalendarRecord &r = CalendarRecords.at(i);
        read << r.Summary << r.Text << r.Category;
    }
    return read;
}

QStringList TextEncoding::addressRoundTrip(const QStringList &texts, const Change &change)
{
    QString AddressRecord::*const fields[]
        = { &AddressRecord::LastName, &AddressRecord::FirstName, &AddressRecord::Title,
              &AddressRecord::Nickname, &AddressRecord::Company, &AddressRecord::Street,
              &AddressRecord::ZipCode, &AddressRecord::City, &AddressRecord::State,
              &AddressRecord::Country, &AddressRecord::Note, &AddressRecord::Category };
    QList<AddressRecord> list(texts.size() + 1);
    for (int i = 1; i <= texts.size(); ++i) {
        list[i].Id = i;
        for (QString AddressRecord::*field : fields)
            list[i].*field = texts.at(i - 1);
        list[i].Label[1] = list[i].Number[1] = list[i].Custom[1] = texts.at(i - 1);
    }
    const QString file = path("a.cva");
    if (!Write_addressXMLData(file, list, upperBound(list)))
        return { QStringLiteral("not written") };
    changeFile(file, change);
    ReadAddressFile(file);
    QStringList read;
    for (int i = 1; i <= upperBound(AddressRecords); ++i) {
        const AddressRecord &r = AddressRecords.at(i);
        for (QString AddressRecord::*field : fields)
            read << r.*field;
        read << r.Label[1] << r.Number[1] << r.Custom[1];
    }
    return read;
}

QStringList TextEncoding::notesRoundTrip(const QStringList &texts, const Change &change)
{
    QList<NoteRecord> list(texts.size() + 1);
    for (int i = 1; i <= texts.size(); ++i) {
        list[i].Id = i;
        list[i].EntryDate = platform::DateSerial(2026, 3, 1);
        list[i].Title = list[i].Category = texts.at(i - 1);
        list[i].RTFText = QStringLiteral("{\\rtf1 ") + texts.at(i - 1) + QLatin1Char('}');
    }
    const QString file = path("n.cvn");
    if (!Write_notesXMLData(file, list))
        return { QStringLiteral("not written") };
    changeFile(file, change);
    ReadNotesFile(file, NoteRecords);
    QStringList read;
    for (int i = 1; i <= upperBound(NoteRecords); ++i) {
        const NoteRecord &r = NoteRecords.at(i);
        read << r.Title << r.Category << r.RTFText.mid(7).chopped(1);
    }
    return read;
}

QStringList TextEncoding::diaryRoundTrip(
    const QStringList &texts, bool protect, const Change &change)
{
    DiaryEncrypted = protect ? True : False;
    DiaryPassword = protect ? QStringLiteral("geheim") : QString();
    QList<DiaryRecord> list(texts.size() + 1);
    for (int i = 1; i <= texts.size(); ++i) {
        // One entry a day: the reader sorts them by their day.
        list[i].EntryDate = platform::DateSerial(2026, 1, i);
        list[i].LastUpdate = list[i].EntryDate;
        list[i].Title = texts.at(i - 1);
        list[i].RTFText = QStringLiteral("{\\rtf1 ") + texts.at(i - 1) + QLatin1Char('}');
    }
    const QString file = path(protect ? "geschuetzt.cvt" : "t.cvt");
    if (!Write_diaryXMLData(file, list))
        return { QStringLiteral("not written") };
    changeFile(file, change);
    ReadDiaryFile(file);
    QStringList read;
    for (int i = 1; i <= upperBound(DiaryRecords); ++i) {
        const DiaryRecord &r = DiaryRecords.at(i);
        read << r.Title << r.RTFText.mid(7).chopped(1);
    }
    return read;
}

// Each text as many times as the kind's reader gives it back.
QStringList repeated(const QStringList &texts, int times)
{
    QStringList expected;
    for (const QString &text : texts) {
        for (int k = 0; k < times; ++k)
            expected << text;
    }
    return expected;
}

void TextEncoding::expectReadBack(
    const QStringList &texts, const Change &change, const QStringList &expected)
{
    const QStringList &read = expected.isEmpty() ? texts : expected;
    EXPECT_EQ(joined(calendarRoundTrip(texts, change)), joined(repeated(read, 3)));
    EXPECT_EQ(joined(addressRoundTrip(texts, change)), joined(repeated(read, 15)));
    EXPECT_EQ(joined(notesRoundTrip(texts, change)), joined(repeated(read, 3)));
    EXPECT_EQ(joined(diaryRoundTrip(texts, false, change)), joined(repeated(read, 2)));
}

TEST_F(TextEncoding, EveryCharacterPairOfTheCodePageReadsBackAsWritten)
{
    for (const Group &group : groups()) {
        SCOPED_TRACE(group.name);
        const QStringList &texts = group.texts;
        EXPECT_EQ(joined(calendarRoundTrip(texts)), joined(repeated(texts, 3)));
        EXPECT_EQ(joined(addressRoundTrip(texts)), joined(repeated(texts, 15)));
        EXPECT_EQ(joined(notesRoundTrip(texts)), joined(repeated(texts, 3)));
        EXPECT_EQ(joined(diaryRoundTrip(texts, false)), joined(repeated(texts, 2)));
        EXPECT_EQ(joined(diaryRoundTrip(texts, true)), joined(repeated(texts, 2)));
    }
    EXPECT_TRUE(dialogs.messages.isEmpty()) << joined(dialogs.texts());
}

TEST_F(TextEncoding, AdditionalFileNamesReadBackAsWritten)
{
    QStringList names;
    for (const QString &text : IssueTexts)
        names << path("") + text + QStringLiteral(".cvk");
    for (const QString &name : names)
        ASSERT_TRUE(NewCalendarFile(name));
    AddFiles = QStringList { QString() } + names;
    calendarFileChosen();
    QList<CalendarRecord> none(1);
    ASSERT_TRUE(Write_XMLData(path("k.cvk"), none, 0));
    AddFiles.clear();
    ReadCalendarFile(path("k.cvk"));
    EXPECT_EQ(joined(AddFiles.mid(1)), joined(names));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << joined(dialogs.texts());
}

// The program's own files say that they are Windows-1252 in a line of their own after the
// two lines every reader, older versions of this program included, looks for; the line
// names the file's size and the CRC-32 of its bytes.
TEST_F(TextEncoding, WrittenFilesKeepTheirFirstLinesAndMarkTheCodePage)
{
    const QStringList texts { QStringLiteral("Viel Spaß…") };
    calendarRoundTrip(texts);
    addressRoundTrip(texts);
    notesRoundTrip(texts);
    diaryRoundTrip(texts, false);
    diaryRoundTrip(texts, true);
    ASSERT_TRUE(NewCalendarFile(path("neu.cvk")));
    ASSERT_TRUE(NewAddressFile(path("neu.cva")));
    ASSERT_TRUE(NewNotesFile(path("neu.cvn")));
    ASSERT_TRUE(NewDiaryFile(path("neu.cvt")));
    const struct
    {
        const char *file;
        const char *dtd;
    } files[] = { { "k.cvk", "corvessa.dtd" }, { "neu.cvk", "corvessa.dtd" },
        { "a.cva", "corvessa-address2.dtd" }, { "neu.cva", "corvessa-address2.dtd" },
        { "n.cvn", "corvessa-notes.dtd" }, { "neu.cvn", "corvessa-notes.dtd" },
        { "t.cvt", "corvessa-diary.dtd" }, { "geschuetzt.cvt", "corvessa-diary.dtd" },
        { "neu.cvt", "corvessa-diary.dtd" } };
    for (const auto &f : files) {
        SCOPED_TRACE(f.file);
        const QByteArray bytes = testsupport::readBytes(path(f.file));
        const QByteArray expected = QByteArray("<?xml version=\"1.0\"?>\r\n<!DOCTYPE corvessa "
                                               "SYSTEM \"")
            + f.dtd + "\">\r\n" + CodePageMark + "\r\n\r\n<corvessa>\r\n\r\n";
        EXPECT_EQ(codepagemarks::withZeroedMark(bytes).left(expected.size()), expected);
        const QByteArray size = QByteArray::number(bytes.size()).rightJustified(10, '0');
        EXPECT_TRUE(
            bytes.contains("<!-- encoding=\"windows-1252\" length=\"" + size + "\" crc32=\""));
        EXPECT_TRUE(codePageMarkHolds(bytes));
        EXPECT_FALSE(platform::changedSinceRead(path(f.file)));
    }
    EXPECT_TRUE(dialogs.messages.isEmpty()) << joined(dialogs.texts());
}

// The file as completed is the one the program knows it wrote: saving it again right away
// finds no change by another program.
TEST_F(TextEncoding, AFileSavedAgainRightAwayIsNoConflict)
{
    QList<NoteRecord> notes(2);
    notes[1].Id = 1;
    notes[1].Title = QStringLiteral("Grüße");
    ASSERT_TRUE(Write_notesXMLData(path("n.cvn"), notes));
    EXPECT_FALSE(platform::changedSinceRead(path("n.cvn")));
    notes[1].Title = QStringLiteral("Grüße aus Köln");
    ASSERT_TRUE(Write_notesXMLData(path("n.cvn"), notes));
    EXPECT_TRUE(codePageMarkHolds(testsupport::readBytes(path("n.cvn"))));
    EXPECT_EQ(QDir(folder).entryList({ QStringLiteral("*Konflikt*") }), QStringList());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << joined(dialogs.texts());
}

// A file of an older version: the same bytes without the mark.
QByteArray withoutMark(const QByteArray &bytes)
{
    EXPECT_TRUE(bytes.contains(CodePageMarkLead));
    return codepagemarks::withoutMark(bytes);
}

TEST_F(TextEncoding, OlderFilesWithoutTheMarkReadAsWindows1252)
{
    for (const QString &text : IssueTexts) {
        SCOPED_TRACE(text.toStdString());
        // One text a file: the file is well-formed UTF-8 then, and only its characters tell.
        const QStringList texts { text };
        ASSERT_TRUE(platform::toCp1252(text).isValidUtf8());
        expectReadBack(texts, withoutMark);
        // The special-days file is read by the calendar-kind reader.
        const QString holidays
            = QStringLiteral("<title>%1</title>\r\n<holiday>\r\n  <text>%1</text>"
                             "\r\n  <date day=\"1\" month=\"5\"/>\r\n</holiday>\r\n")
                  .arg(text);
        testsupport::writeBytes(path("f.cvh"),
            withoutMark(platform::toCp1252(
                fileHead(CalendarDoctype) + holidays + QLatin1String(FileTail))));
        Get_Holiday_Data(Get_XML_File(path("f.cvh")));
        EXPECT_EQ(HolidayFileTitle, text);
        ASSERT_EQ(HolidayRecords.size(), 2);
        EXPECT_EQ(HolidayRecords[1].Text, text);
    }
    EXPECT_TRUE(dialogs.messages.isEmpty()) << joined(dialogs.texts());
}

// What a text editor does when the user saves one of the program's files as UTF-8: the
// characters stay, the bytes change, the references of characters outside Windows-1252
// become the characters, and there may be a byte order mark. The line of the mark stays.
QByteArray savedAsUtf8(const QByteArray &bytes, const QByteArray &bom)
{
    QString text = platform::fromCp1252(bytes);
    static const QRegularExpression reference(QStringLiteral("&#([0-9]+);"));
    QString out;
    qsizetype at = 0;
    for (auto it = reference.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += text.mid(at, match.capturedStart() - at);
        const char32_t c = match.captured(1).toUInt();
        out += QString::fromUcs4(&c, 1);
        at = match.capturedEnd();
    }
    out += text.mid(at);
    return bom + out.toUtf8();
}

// The file as the version before the mark's numbers wrote it (the mark's line without
// them), as older versions wrote it (no mark), or as written now.
enum class MarkLine { Numbered, Earlier, None };
QByteArray withMarkLine(const QByteArray &bytes, MarkLine line)
{
    switch (line) {
    case MarkLine::Numbered:
        return bytes;
    case MarkLine::Earlier:
        return codepagemarks::withEarlierMark(bytes);
    case MarkLine::None:
        return withoutMark(bytes);
    }
    return bytes;
}

const char *nameOf(MarkLine line)
{
    return line == MarkLine::Numbered ? "the mark's line kept"
        : line == MarkLine::Earlier   ? "the earlier mark's line kept"
                                      : "without the mark's line";
}

TEST_F(TextEncoding, FilesSavedAsUtf8ByAnEditorReadAsUtf8)
{
    const QStringList texts { QStringLiteral("Grüße aus Köln – „Äpfel“ für 5 € … Maß ẞ Öl Übung"),
        QStringLiteral("Heilige Drei Könige, Gründonnerstag, Buß- und Bettag"),
        QStringLiteral("Crème brûlée, naïve, garçon, Ça va ? « oui » ½ kg, 20 °C"),
        QStringLiteral("Łódź, Dvořák, Ștefan, İstanbul, Việt Nam, Ærø, ﬁne"),
        QStringLiteral("Αθήνα, 5 μm, 10 Ω; Москва, Пётр"),
        QStringLiteral("שלום, مرحبا, 北京 東京, 😀 ✓ → ™ ©"),
        // As a Mac writes it: the letter and its accent apart.
        QStringLiteral("Mu\u0308ller, Jose\u0301") };
    for (const MarkLine line : { MarkLine::Numbered, MarkLine::Earlier, MarkLine::None }) {
        SCOPED_TRACE(nameOf(line));
        for (const QByteArray &bom : { QByteArray(), QByteArray("\xEF\xBB\xBF") }) {
            SCOPED_TRACE(bom.isEmpty() ? "without byte order mark" : "with byte order mark");
            const auto change = [&](const QByteArray &bytes) {
                return savedAsUtf8(withMarkLine(bytes, line), bom);
            };
            for (const QString &text : texts) {
                SCOPED_TRACE(text.toStdString());
                expectReadBack({ text }, change);
            }
        }
    }
    EXPECT_TRUE(dialogs.messages.isEmpty()) << joined(dialogs.texts());
}

bool beyondAscii(const QStringList &texts)
{
    const QString all = texts.join(QString());
    return std::any_of(all.begin(), all.end(), [](QChar c) { return c.unicode() >= 0x80; });
}

// The shipped files, as iconv -f CP1252 -t UTF-8 converts them (which keeps the mark's
// line), read as the shipped files do.
TEST_F(TextEncoding, ShippedFilesConvertedToUtf8ReadAsShipped)
{
    const auto shipped = [](const char *name) {
        return QStringLiteral(CORVESSA_PROGRAM_DIR "/") + QLatin1String(name);
    };
    const auto converted
        = [](const char *name) { return testsupport::dataPath(QString::fromLatin1(name)); };
    const auto holidays = [](const QString &file) {
        Get_Holiday_Data(Get_XML_File(file));
        QStringList texts { HolidayFileTitle };
        for (int i = 1; i <= upperBound(HolidayRecords); ++i)
            texts << HolidayRecords.at(i).Text;
        return texts;
    };
    const QStringList days = holidays(shipped("feiertage-deutschland.cvh"));
    EXPECT_EQ(joined(holidays(converted("holidays/feiertage-deutschland-utf8.cvh"))), joined(days));
    EXPECT_TRUE(days.contains(QStringLiteral("Heilige Drei Könige (BW, BY, ST)")));
    EXPECT_TRUE(days.contains(QStringLiteral("Gründonnerstag")));
    EXPECT_TRUE(days.contains(QStringLiteral("Buß- und Bettag (SN)")));

    // The other kinds are read from copies: reading remembers the file as the one in memory.
    const auto copied = [this](const QString &from, const char *name) {
        const QString to = path(name);
        testsupport::writeBytes(to, testsupport::readBytes(from));
        return to;
    };
    const auto calendar = [](const QString &file) {
        ReadCalendarFile(file);
        return calendartesting::storedFieldsOfAll(CalendarRecords);
    };
    const QStringList events = calendar(copied(shipped("kalender-beispiel.cvk"), "k.cvk"));
    EXPECT_EQ(joined(calendar(copied(converted("calendar/kalender-beispiel-utf8.cvk"), "u.cvk"))),
        joined(events));
    EXPECT_TRUE(beyondAscii(events));

    const auto addresses = [](const QString &file) {
        ReadAddressFile(file);
        QStringList fields;
        for (int i = 1; i <= upperBound(AddressRecords); ++i) {
            const AddressRecord &r = AddressRecords.at(i);
            fields << r.LastName << r.FirstName << r.Street << r.City << r.Country << r.Note
                   << r.Category;
        }
        return fields;
    };
    const QStringList people = addresses(copied(shipped("adressen-beispiel.cva"), "a.cva"));
    EXPECT_EQ(joined(addresses(copied(converted("address/adressen-beispiel-utf8.cva"), "u.cva"))),
        joined(people));
    EXPECT_TRUE(beyondAscii(people));

    const auto notes = [](const QString &file) {
        ReadNotesFile(file, NoteRecords);
        QStringList fields;
        for (int i = 1; i <= upperBound(NoteRecords); ++i)
            fields << NoteRecords.at(i).Title << NoteRecords.at(i).Category
                   << NoteRecords.at(i).RTFText;
        return fields;
    };
    const QStringList texts = notes(copied(shipped("notizen-beispiel.cvn"), "n.cvn"));
    EXPECT_EQ(joined(notes(copied(converted("notes/notizen-beispiel-utf8.cvn"), "u.cvn"))),
        joined(texts));
    EXPECT_TRUE(beyondAscii(texts));

    const auto diary = [](const QString &file) {
        ReadDiaryFile(file);
        QStringList fields;
        for (int i = 1; i <= upperBound(DiaryRecords); ++i)
            fields << DiaryRecords.at(i).Title << DiaryRecords.at(i).RTFText;
        return fields;
    };
    const QStringList entries = diary(copied(shipped("tagebuch-beispiel.cvt"), "t.cvt"));
    EXPECT_EQ(joined(diary(copied(converted("diary/tagebuch-beispiel-utf8.cvt"), "u.cvt"))),
        joined(entries));
    EXPECT_TRUE(beyondAscii(entries));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << joined(dialogs.texts());
}

// A change that keeps the file's size still tells: "oe" made "ö" in UTF-8 takes two bytes
// as before.
TEST_F(TextEncoding, AChangeOfTheSameSizeEndsTheMark)
{
    const QStringList texts { QStringLiteral("Koeln") };
    const auto change = [](QByteArray bytes) {
        const QByteArray changed = bytes.replace("Koeln", "K\xC3\xB6ln");
        EXPECT_TRUE(changed.contains(CodePageMarkLead));
        return changed;
    };
    expectReadBack(texts, change, { QStringLiteral("Köln") });
    EXPECT_TRUE(dialogs.messages.isEmpty()) << joined(dialogs.texts());
}

// Files as the version before the mark's numbers wrote them hold their mark's line without
// numbers; they read as files without a mark, which for German in Windows-1252 is what was
// written.
TEST_F(TextEncoding, FilesWithTheEarlierMarkReadAsWritten)
{
    const auto earlier
        = [](const QByteArray &bytes) { return codepagemarks::withEarlierMark(bytes); };
    for (const QString &text : IssueTexts) {
        SCOPED_TRACE(text.toStdString());
        expectReadBack({ text }, earlier);
    }
    EXPECT_TRUE(dialogs.messages.isEmpty()) << joined(dialogs.texts());
}

struct UndeclaredBytes
{
    const char *bytes;
    bool utf8;
};

void expectJudged(std::initializer_list<UndeclaredBytes> cases)
{
    for (const auto &c : cases) {
        const QByteArray bytes(c.bytes);
        SCOPED_TRACE(bytes.toHex(' ').toStdString());
        ASSERT_TRUE(bytes.isValidUtf8());
        const QString expected = c.utf8 ? QString::fromUtf8(bytes) : platform::fromCp1252(bytes);
        EXPECT_EQ(decodeDataBytes(bytes), expected);
        EXPECT_EQ(platform::plausibleUtf8Text(QString::fromUtf8(bytes)), c.utf8);
    }
}

// The rule for bytes without a mark, on the characters of a text alone.
TEST(DecodeDataBytes, UndeclaredBytesAreUtf8OnlyWhenTheyReadAsText)
{
    expectJudged({
        // Windows-1252 that is well-formed UTF-8: the characters tell.
        { "Viel Spa\xDF\x85", false }, // N'Ko digit after a letter
        { "Gru\xDF\x93", false },
        { "Text \xDA\xA2", false }, // one Arabic letter alone
        { "MEN\xDC\x85", false }, // Syriac
        { "Fu\xDF\x96Weg", false },
        { "CAF\xC9\x93", false }, // phonetic letter
        { "Sp\xE4\x85\x93", false }, // Chinese character after a Latin letter
        { "\xC2\x80", false }, // C1 control
        { "x\xEE\x80\x80", false }, // private use
        { "\xCC\x88", false }, // an accent on nothing
        // UTF-8 of European text, and the pairs that look like it.
        { "M\xC3\xBCller", true }, // "Ã¼" in Windows-1252
        { "20 \xC2\xB0"
          "C",
            true },
        { "\xC5\x81\xC3\xB3"
          "d\xC5\xBA",
            true },
        { "\xE2\x80\x9E"
          "a\xE2\x80\x9C \xE2\x82\xAC \xE2\x80\xA6",
            true },
        { "5 \xCE\xBCm", true },
        { "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", true },
        { "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", true }, // a Hebrew word
        { "\xE7\x8E\x8B \xE4\xBC\x9F", true }, // a Chinese name
        { "Mu\xCC\x88ller", true },
        { "\xF0\x9F\x98\x80", true },
        { "STRA\xE1\xBA\x9E"
          "E",
            true },
    });
}

// "Ä" or "É" and a sign of Windows-1252 are German where they stand as German text has them;
// the same bytes are UTF-8 as letters of other languages stand.
TEST(DecodeDataBytes, AOrEWithASignAreGermanWhereTheyStandSo)
{
    expectJudged({
        { "SP\xC4\x85", false }, // "SPÄ…", "SPą" in UTF-8
        { "\xC4\x96Z", false }, // "Ä–Z"
        { "\xC4\x85 und \xC4\x93", false }, // "Ä… und Ä“"
        { "CAF\xC9\x85", false }, // "CAFÉ…", a rare letter of Latin Extended-B in UTF-8
        { "caf\xC9\x80", false }, // "cafÉ€"
        { "\xC9\xB0", false }, // "É°", a phonetic letter
        // After a small letter, before one, a sign that runs on into a letter, or beside
        // other letters beyond ASCII.
        { "s\xC4\x85", true }, // "są"
        { "r\xC4\x99ka", true }, // "ręka"
        { "\xC4\x97jo", true }, // "ėjo"
        { "\xC4\xB0stanbul", true }, // "İstanbul"
        { "PI\xC4\x98\xC4\x86", true }, // "PIĘĆ"
        { "SP\xC4\x85 \xC5\x82\xC3\xB3", true }, // "SPą łó"
        { "\xC4\x96Z \xC3\xB6", true }, // "ĖZ ö"
    });
}

// A file of an older version, without the mark, whose one text is given as its bytes.
QByteArray unmarkedFileWith(const QByteArray &text)
{
    return "<?xml version=\"1.0\"?>\r\n<!DOCTYPE corvessa SYSTEM \"corvessa.dtd\">\r\n\r\n"
           "<corvessa>\r\n\r\n<title>"
        + text + "</title>\r\n\r\n</corvessa>\r\n";
}

// Where the bytes allow both readings, German in Windows-1252 counts: files of older versions
// hold it. A phrase whose only characters above ASCII are "Ä" or "É" with a sign after it is
// well-formed UTF-8 too ("SPÄ…" would read "SPą", "Ä–Z" "ĖZ").
TEST(DecodeDataBytes, GermanPhrasesThatAreAlsoUtf8ReadAsWindows1252)
{
    const QStringList phrases = encodingcorpus::germanLookAlikePhrases();
    QStringList misread;
    for (const QString &phrase : phrases) {
        const QByteArray bytes = unmarkedFileWith(platform::toCp1252(phrase));
        ASSERT_TRUE(bytes.isValidUtf8()) << phrase.toStdString();
        if (decodeDataBytes(bytes) != platform::fromCp1252(bytes))
            misread << phrase;
    }
    EXPECT_TRUE(misread.isEmpty()) << misread.size() << " of " << phrases.size()
                                   << " misread, among them " << joined(misread.mid(0, 30));
}

// UTF-8 of other languages stays UTF-8, also where its only characters above ASCII are
// letters whose bytes are those of "Ä" and a sign ("są", "ręka", "İstanbul").
TEST(DecodeDataBytes, Utf8TextsOfOtherLanguagesReadAsUtf8)
{
    const QStringList texts = encodingcorpus::foreignUtf8Texts();
    QStringList misread;
    for (const QString &text : texts) {
        if (decodeDataBytes(unmarkedFileWith(text.toUtf8())).indexOf(text) < 0)
            misread << text;
    }
    EXPECT_TRUE(misread.isEmpty())
        << misread.size() << " of " << texts.size() << " misread: " << joined(misread);
}

TEST(DecodeDataBytes, TheHeadDeclaresTheEncoding)
{
    const QByteArray head = "<?xml version=\"1.0\"?>\r\n<!DOCTYPE corvessa SYSTEM "
                            "\"corvessa.dtd\">\r\n";
    const QByteArray body = "<corvessa>\r\n<title>M\xC3\xBCller</title>\r\n</corvessa>\r\n";
    const QByteArray bom = "\xEF\xBB\xBF";
    QByteArray marked = head + CodePageMark + "\r\n\r\n" + body;
    sealCodePageMark(marked);
    QByteArray markedWithBom = bom + head + CodePageMark + "\r\n\r\n" + body;
    sealCodePageMark(markedWithBom);
    QByteArray markFurtherOn = head + QByteArray(1024, ' ') + CodePageMark + "\r\n" + body;
    sealCodePageMark(markFurtherOn);
    const struct
    {
        const char *name;
        QByteArray bytes;
        DeclaredEncoding declared;
        bool cp1252;
    } cases[] = {
        // The mark is no declaration: it holds only while the bytes match its numbers.
        { "the program's mark", marked, DeclaredEncoding::None, true },
        { "the program's mark, a byte changed", QByteArray(marked).replace(".dtd", ".DTD"),
            DeclaredEncoding::None, false },
        { "the program's mark, a byte added", marked + " ", DeclaredEncoding::None, false },
        { "the mark without numbers", head + "<!-- encoding=\"windows-1252\" -->\r\n\r\n" + body,
            DeclaredEncoding::None, false },
        { "an XML declaration", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n" + body,
            DeclaredEncoding::Windows1252, true },
        { "another name, other quotes and blanks",
            "<?xml version='1.0' encoding = 'ISO-8859-1' ?>\r\n" + body,
            DeclaredEncoding::Windows1252, true },
        { "UTF-8 by name", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + body,
            DeclaredEncoding::Utf8, false },
        { "the byte order mark before the program's mark", markedWithBom, DeclaredEncoding::Utf8,
            false },
        { "no mark", head + "\r\n" + body, DeclaredEncoding::None, false },
        { "an encoding not known here",
            "<?xml version=\"1.0\" encoding=\"iso-8859-15\"?>\r\n" + body, DeclaredEncoding::None,
            false },
        { "a mark inside the records", head + body + CodePageMark, DeclaredEncoding::None, false },
        { "a mark beyond the first kilobyte", markFurtherOn, DeclaredEncoding::None, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(declaredEncoding(c.bytes), c.declared);
        const QString text = decodeDataBytes(c.bytes);
        EXPECT_EQ(text.contains(QStringLiteral("<title>Müller</title>")), !c.cp1252);
        EXPECT_EQ(text.contains(QStringLiteral("<title>MÃ¼ller</title>")), c.cp1252);
        EXPECT_FALSE(text.startsWith(QChar(0xFEFF)));
    }
    // Read in pieces, the start of a file may not tell yet.
    EXPECT_EQ(declaredEncoding(head, false), DeclaredEncoding::Undecided);
    EXPECT_EQ(declaredEncoding("\xEF\xBB", false), DeclaredEncoding::Undecided);
    EXPECT_EQ(declaredEncoding(head, true), DeclaredEncoding::None);
}

// A marked file needs no look at its whole text: it is read in pieces, whatever its first
// character above ASCII.
TEST_F(TextEncoding, MarkedFilesAreReadInPieces)
{
    const QStringList texts { QStringLiteral("Gruß“") };
    EXPECT_EQ(joined(notesRoundTrip(texts)), joined(repeated(texts, 3)));
    EXPECT_TRUE(notesFileReadInPieces());
    EXPECT_EQ(joined(addressRoundTrip(texts)), joined(repeated(texts, 15)));
    EXPECT_TRUE(addressFileReadInPieces());
    EXPECT_EQ(joined(diaryRoundTrip(texts, false)), joined(repeated(texts, 2)));
    EXPECT_TRUE(diaryFileReadInPieces());
    // Without the mark the whole text decides.
    EXPECT_EQ(joined(notesRoundTrip(texts, withoutMark)), joined(repeated(texts, 3)));
    EXPECT_FALSE(notesFileReadInPieces());
}

// The sample files that come with the program are its own: marked, and read as written. Their
// mark's numbers were filled in by tools/seal_data_files.py with Python's zlib, which also
// checks the program's CRC-32 here; a sample changed by hand is sealed again with it.
TEST_F(TextEncoding, SampleFilesAreMarkedWindows1252)
{
    const QStringList samples { QStringLiteral("kalender-beispiel.cvk"),
        QStringLiteral("adressen-beispiel.cva"), QStringLiteral("notizen-beispiel.cvn"),
        QStringLiteral("tagebuch-beispiel.cvt"), QStringLiteral("feiertage-deutschland.cvh") };
    for (const QString &sample : samples) {
        SCOPED_TRACE(sample.toStdString());
        const QByteArray bytes
            = testsupport::readBytes(QStringLiteral(CORVESSA_PROGRAM_DIR "/") + sample);
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_TRUE(codePageMarkHolds(bytes));
        EXPECT_EQ(decodeDataBytes(bytes), platform::fromCp1252(bytes));
    }
    Get_Holiday_Data(Get_XML_File(QStringLiteral("feiertage-deutschland.cvh")));
    EXPECT_TRUE(HolidayRecords.size() > 10);
    bool umlaut = false;
    for (const HolidayRecord &record : std::as_const(HolidayRecords))
        umlaut = umlaut || record.Text.contains(QStringLiteral("ö"));
    EXPECT_TRUE(umlaut);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << joined(dialogs.texts());
}

} // namespace
