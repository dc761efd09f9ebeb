// Every record read gets an id of its own of at least 1, whatever its file holds: a page or
// a window names a record by its id, and an id below 1 names none. Notes, addresses and the
// calendar by one rule, read in pieces and whole; the calendar's own table of the whole range
// is in test_calendarfile.cpp.

#include "calendarfiletesting.h"
#include "platform/messages.h"
#include "records/addressfile.h"
#include "records/addressrecord.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/hooks.h"
#include "records/notesfile.h"
#include "records/protection.h"
#include "settings/categories.h"
#include "settings/languagetables.h"
#include "settings/settings.h"
#include "testsupport.h"

#include <QDir>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

#include <vector>

using namespace records;

namespace {

const char *const NoId = nullptr;

// Stored ids (NoId: no id element) and the ids the records have after the read.
struct IdCase
{
    const char *name;
    std::vector<const char *> stored;
    QList<qint32> ids;
};

const IdCase Cases[] = {
    { "zero and below", { "0", "-3", "4", "-2147483648" }, { 5, 6, 4, 7 } },
    { "below 1 after the greatest", { "2147483647", "-7", "0", "1" }, { 2147483647, 2, 3, 1 } },
    { "below 1 before the ids it would take", { "0", "1", "2" }, { 3, 1, 2 } },
    { "repeated and missing", { "2", "2", NoId, "9" }, { 2, 10, 11, 9 } },
    { "no number", { "abc", "99999999999", "5" }, { 6, 7, 5 } },
    { "repeated, zero, a word and too large before ordinary ones",
        { "2", "2", "0", "abc", "99999999999", "6", "7", "8", "9", "10" },
        { 2, 11, 12, 13, 14, 6, 7, 8, 9, 10 } },
};

// A data file of the doctype with one record element per id (none: no id element), each
// with the rest that fields gives for its number from 1.
QByteArray dataFile(const char *doctype, const char *element, const std::vector<const char *> &ids,
    QByteArray (*fields)(qulonglong k))
{
    QByteArray text = QByteArray("<?xml version=\"1.0\"?>\r\n<!DOCTYPE corvessa SYSTEM \"")
        + doctype + "\">\r\n\r\n<corvessa>\r\n\r\n";
    for (size_t k = 0; k < ids.size(); ++k) {
        text += QByteArray("  <") + element + ">\r\n";
        if (ids[k])
            text += QByteArray("    <id>") + ids[k] + "</id>\r\n";
        text += fields(k + 1) + "  </" + element + ">\r\n\r\n";
    }
    return text + "</corvessa>\r\n";
}

// Notes dated in the order given (the reader sorts them by date).
QByteArray notesFile(const std::vector<const char *> &ids)
{
    return dataFile("corvessa-notes.dtd", "notes-record", ids, [](qulonglong k) {
        return "    <title>Notiz " + QByteArray::number(k) + "</title>\r\n    <date>2027-02-"
            + QByteArray::number(k + 10) + " 08:00</date>\r\n";
    });
}

QByteArray addressFile(const std::vector<const char *> &ids)
{
    return dataFile("corvessa-address2.dtd", "address-record", ids, [](qulonglong k) {
        return "    <lastname>Name " + QByteArray::number(k) + "</lastname>\r\n";
    });
}

// The calendar keeps its records in the order of its file.
QByteArray calendarFile(const std::vector<const char *> &ids)
{
    QStringList bodies;
    for (size_t k = 0; k < ids.size(); ++k) {
        QString record
            = calendartesting::body(QStringLiteral("    <text>Eintrag %1</text>").arg(k + 1),
                ids[k] ? QString::fromLatin1(ids[k]) : QString());
        if (!ids[k])
            record.remove(0, record.indexOf(u'\n') + 1);
        bodies << record;
    }
    return calendartesting::calendarFile(bodies);
}

template <typename Record> QList<qint32> idsOfArray(const QList<Record> &records)
{
    QList<qint32> ids;
    for (qsizetype i = 1; i < records.size(); ++i)
        ids << records.at(i).Id;
    return ids;
}

class StoredIds : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        folder = testsupport::freshFolder(QStringLiteral("storedids"));
        settings::NoteCategories
            = { settings::NoteCategoryEntry { QStringLiteral("Nicht abgelegt") } };
        settings::AddressCategories
            = { QStringLiteral("Nicht abgelegt"), QStringLiteral("Kategorien bearbeiten...") };
        settings::AddressGroupNames = {};
        clearNotesFileBlock();
        clearAddressFileBlock();
        setAddBirthdayEventsHook([] {});
        CurrentCalendarFile = QDir(folder).filePath("k.cvk");
        clearCalendarProtection();
        NewCalendarFile(CurrentCalendarFile);
        setNotesPieceReadingForTest(GetParam());
        setAddressPieceReadingForTest(GetParam());
        setPieceReadingForTest(GetParam());
    }
    void TearDown() override
    {
        setNotesPieceReadingForTest(true);
        setAddressPieceReadingForTest(true);
        setPieceReadingForTest(true);
        calendarFileChosen();
        clearNotesFileBlock();
        clearAddressFileBlock();
        setAddBirthdayEventsHook({});
    }

    ui::ScopedScriptedDialogs dialogs;
    QString folder;
};

// A record file as its reader and writer see it.
struct RecordFile
{
    const char *name;
    QByteArray (*text)(const std::vector<const char *> &ids);
    std::function<void(const QString &path)> read;
    std::function<bool(const QString &path)> write;
    std::function<QList<qint32>()> ids;
    std::function<qint32()> newId;
    // Whether the file was read in pieces; none where the reader does not tell.
    std::function<bool()> readInPieces;
};

const RecordFile Files[] = {
    { "Notizen", notesFile, [](const QString &path) { ReadNotesFile(path, NoteRecords); },
        [](const QString &path) { return Write_notesXMLData(path, NoteRecords); },
        [] { return idsOfArray(NoteRecords); }, NewNoteId, notesFileReadInPieces },
    { "Adressen", addressFile, ReadAddressFile,
        [](const QString &path) { return Write_addressXMLData(path, AddressRecords, 0); },
        [] { return idsOfArray(AddressRecords); }, NewAddressId, addressFileReadInPieces },
    { "Kalender", calendarFile, ReadCalendarFile,
        [](const QString &path) {
            return Write_XMLData(path, CalendarRecords, qint32(CalendarRecords.size()) - 1);
        },
        [] { return idsOfArray(CalendarRecords); }, NewEventId, nullptr },
};

// The ids given are kept in the file at the next save, and a new record gets one that no
// record holds.
TEST_P(StoredIds, BelowOneOrRepeatedGetFreeIdsThatAreWrittenBack)
{
    // Each its own file: one file is never open in two roles.
    CurrentNotesFile = QDir(folder).filePath("notizen");
    CurrentAddressFile = QDir(folder).filePath("adressen");
    CurrentCalendarFile = QDir(folder).filePath("kalender");
    const QString paths[] = { CurrentNotesFile, CurrentAddressFile, CurrentCalendarFile };
    for (const RecordFile &file : Files) {
        const QString path = paths[&file - Files];
        for (const IdCase &c : Cases) {
            SCOPED_TRACE(std::string(file.name) + ": " + c.name);
            testsupport::writeBytes(path, file.text(c.stored));
            dialogs.clear();
            file.read(path);
            EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
            if (file.readInPieces) {
                EXPECT_EQ(file.readInPieces(), GetParam());
            }
            EXPECT_EQ(file.ids(), c.ids);
            EXPECT_FALSE(c.ids.contains(file.newId()));

            ASSERT_TRUE(file.write(path));
            file.read(path);
            EXPECT_EQ(file.ids(), c.ids);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reading, StoredIds, testing::Values(true, false), [](const testing::TestParamInfo<bool> &info) {
        return std::string(info.param ? "InPieces" : "Whole");
    });

} // namespace
