/*
 * Loads the notes file into a list of notes and writes such a list back. Reading first tries the
 * file in pieces and otherwise takes it whole as text; both ways end in parseNotes, which fills
 * the records, repairs ids and uids, and sorts by date. Whatever could not be read completely sets
 * a write block on the path, shared by the functions here, and Write_notesXMLData refuses to save
 * while it stands. ReadNotesFile therefore has to run before a save, as it alone decides anew
 * whether the file may be overwritten. Element 0 of a list is no note, so loops start at 1.
 */
#include "records/notesfile.h"

#include "platform/cp1252.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/safefile.h"
#include "platform/vbnum.h"
#include "records/appstate.h"
#include "records/calendarrecord.h"
#include "records/categorylists.h"
#include "records/datafilesupport.h"
#include "records/filekind.h"
#include "records/freeids.h"
#include "records/openfiles.h"
#include "records/piecereading.h"
#include "records/scanner.h"
#include "records/sorts.h"
#include "settings/settings.h"

#include <QFileInfo>
#include <QSet>

namespace records {

QList<NoteRecord> NoteRecords(1);

namespace {

constexpr int ErrorTypeMismatch = 13;
constexpr int ErrorDeviceIo = 57;
constexpr int ErrorPathFileAccess = 75;

// The single block that reading sets, writing asks and NewNotesFile may lift. It outlives each
// call, so a damaged read still protects the file at a much later save.
WriteBlock &notesBlock()
{
    static WriteBlock block;
    return block;
}

// The tags the reader searches for; a "<" that would start one of them in a stored text is
// neutralised by the writer.
const QStringList &searchedElements()
{
    // Reader and writer must pass this same list to restoreText and protectText, or a stored text
    // would not come back as it was. A new element that the reader searches for belongs here too.
    static const QStringList names { QStringLiteral("notes-record"), QStringLiteral("id"),
        QStringLiteral("uid"), QStringLiteral("title"), QStringLiteral("category"),
        QStringLiteral("date"), QStringLiteral("lastupdate"), QStringLiteral("RTFText") };
    return names;
}

// Of these, Unreadable and NotNotes make ReadNotesFile block later writes. Missing and Empty do
// not by themselves, so a first save can create or fill the file.
enum class TextState { Read, Missing, Empty, NotNotes, Unreadable };

// Returns the text, or an empty string with the reason in state. Only the kind "notes" gets the
// message for a missing file and the check of the declared kind; another kind that is missing
// comes back empty without a message.
QString readNotesText(
    const QString &path, const QString &kind, TextState *state, bool rememberStamp = false)
{
    *state = TextState::Read;
    const bool notes = kind == QLatin1String("notes");
    const QString fullPath = platform::programPath(path);
    // A file that is there but cannot be read (no permission, a pipe, a device) is reported
    // below and never replaced by a new one.
    if (!FileExists(fullPath) && !QFileInfo::exists(fullPath)) {
        if (notes)
            ui::MsgBox(QStringLiteral("Datei mit Notizen nicht gefunden: ") + path
                    + QStringLiteral("\r\nBitte neue Datei anlegen oder\r\nrichtige Datei "
                                     "in 'Tools - Optionen' einstellen"),
                ui::Buttons::Ok, ui::Icon::Critical);
        *state = TextState::Missing;
        return QString();
    }
    QString text;
    QString error;
    if (!readDataFile(fullPath, &text, &error, rememberStamp)) {
        ui::ErrorMessage(QStringLiteral("NewGetXMLFile"), ErrorDeviceIo, error);
        *state = TextState::Unreadable;
        return QString();
    }
    if (notes && declaredKindOf(text) != DeclaredKind::Notes) {
        // Only an empty file becomes the notes file; one that holds anything else is the
        // user's and stays as it is.
        *state = text.isEmpty() ? TextState::Empty : TextState::NotNotes;
        ui::MsgBox(*state == TextState::Empty
                ? QStringLiteral("Keine gültige Corvessa ZT Notizen Datei: ") + path
                    + QStringLiteral("\r\nDatei wird bei Eingabe von Notizen überschrieben!")
                : otherKindReadText(QStringLiteral("Notizen"), path),
            ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Datei öffnen"));
        return QString();
    }
    return text;
}

// Repeats until the uid is not in the set, so newDigestUid has to vary between calls with the same
// text. The result is added to the set, which keeps a run of calls on one set free of repeats.
QString newUniqueUid(const QString &text, QSet<QString> *taken)
{
    QString uid;
    do {
        uid = newDigestUid(text);
    } while (taken->contains(uid));
    taken->insert(uid);
    return uid;
}

QSet<QString> uidsOf(const QList<NoteRecord> &records)
{
    QSet<QString> taken;
    for (int i = 1; i <= upperBound(records); ++i)
        taken.insert(records.at(i).Uid);
    return taken;
}

QString content(const QString &body, const char *name)
{
    const QLatin1StringView tag(name);
    return elementOnItsLine(body, QLatin1Char('<') + tag + QLatin1Char('>'),
        QStringLiteral("</") + tag + QLatin1Char('>'));
}

// Writes the value as it stands: free text must have gone through protectText before, or a tag
// inside it would be read as structure.
void appendElement(QString &out, const char *name, const QString &value)
{
    out += QLatin1String("    <");
    out += QLatin1String(name);
    out += QLatin1Char('>');
    out += value;
    out += QLatin1String("</");
    out += QLatin1String(name);
    out += QLatin1String(">\r\n");
}

} // namespace

// Drops the state, so a caller cannot tell a missing file from an empty, foreign or unreadable
// one: each gives an empty string.
QString NewGetXMLFile(const QString &path, const QString &kind)
{
    TextState state = TextState::Read;
    return readNotesText(path, kind, &state);
}

bool NewGetXMLRecords(const QString &text, QStringList &texts, const QString &kind)
{
    // "event" is the exception and searches for "record"; "notes" gives "notes-record".
    const QString element = kind == QLatin1String("event") ? QStringLiteral("record")
                                                           : kind + QStringLiteral("-record");
    QStringList bodies;
    const bool whole = cutRecordBodies(text, element, QStringLiteral("NewGetXMLRecords"), &bodies);
    // The empty first text shifts the bodies so that body k stands at index k, like the records.
    // Three bodies give four texts, and ReadNotesFile passes 4 - 1 = 3 as the last index.
    texts = QStringList { QString() };
    texts += bodies;
    return whole;
}

namespace {

// NewGetXMLData with the body of the k-th note given by bodyOf(k) (from 1), a text that
// lives until the next call.
template <typename BodyOf>
bool parseNotes(QList<NoteRecord> &records, qint32 first, qint32 last, BodyOf bodyOf)
{
    // Nothing of a file read before may stay in a note of this one.
    first = std::max(first, 1);
    resizeFresh(records, std::max(last, 0));
    FreeIds ids;
    QList<int> withoutId;
    QSet<QString> takenUids;
    bool uidsCollected = false;
    // A uid that an earlier note holds is replaced.
    QSet<QString> seenUids;
    int undated = 0;
    // i is the place in the list, k the number of the body. With first 3 and last 5, records 3 to
    // 5 take bodies 1 to 3.
    for (int i = first, k = 1; i <= last; ++i, ++k) {
        NoteRecord &note = records[i];
        const QString &body = bodyOf(k);
        if (!readDateText(content(body, "date"), &note.EntryDate))
            ++undated;
        // RTF has its own escape for "<", the hexadecimal code 3c, since "&lt;" would show up
        // literally in the formatted text. The plain fields use "&lt;".
        note.RTFText
            = restoreText(content(body, "RTFText"), searchedElements(), QStringLiteral("\\'3c"));
        note.Title
            = restoreText(content(body, "title"), searchedElements(), QStringLiteral("&lt;"));
        // An unreadable change date is tolerated: unlike the entry date, it does not count towards
        // the undated notes that block the file.
        readDateText(content(body, "lastupdate"), &note.LastUpdate);
        note.Category
            = restoreText(content(body, "category"), searchedElements(), QStringLiteral("&lt;"));

        // A missing id, or one that is no 32-bit number, counts as 0: a new one is given.
        note.Id = storedId(trimBlanks(content(body, "id")));
        // New ids wait until the loop has seen every stored one. With the ids 7, 7 and 0 and
        // nothing larger held, the first note keeps 7 and the others get 8 and 9 afterwards.
        if (!ids.keepStored(note.Id))
            withoutId.append(i);

        note.Uid = restoreText(
            trimBlanks(content(body, "uid")), searchedElements(), QStringLiteral("&lt;"));
        // Clearing a repeated uid sends the note down the same path as one without a uid. The
        // earlier note keeps its own.
        if (!note.Uid.isEmpty() && seenUids.contains(note.Uid))
            note.Uid.clear();
        if (note.Uid.isEmpty()) {
            // Collected at the first note that needs a uid, so a file whose notes all bring their
            // own never builds this set.
            if (!uidsCollected) {
                takenUids = uidsOf(records);
                uidsCollected = true;
            }
            note.Uid = newUniqueUid(note.Title + note.RTFText
                    + platform::Format(note.EntryDate, QStringLiteral("yyyy-mm-dd hh:nn:ss")),
                &takenUids);
        }
        // Generated uids are noted as well: should a later note bring the same one along, it is
        // that note which gets another.
        seenUids.insert(note.Uid);
    }
    giveNewIds(ids, records, withoutId, NoteRecords);

    // The ascending sort by entry date puts the latest note last, and the next step makes that one
    // current. The key must be set before sorting.
    for (int i = 1; i <= upperBound(records); ++i)
        records[i].SortKey = records.at(i).EntryDate;
    SortNoteRecords(records, true);
    CurrentNoteId = records.at(upperBound(records)).Id;
    CollectNoteCategories();

    // A note without its date would be written back without it: the file is kept from
    // being overwritten instead.
    if (undated > 0)
        ui::ErrorMessage(QStringLiteral("NewGetXMLData"), ErrorTypeMismatch,
            QStringLiteral("%1 Notizen haben kein lesbares Datum. Die Datei %2 wird "
                           "nicht überschrieben.")
                .arg(undated)
                .arg(ReadingFile::path()));
    return undated == 0;
}

} // namespace

bool NewGetXMLData(QList<NoteRecord> &records, const QStringList &texts, qint32 first, qint32 last)
{
    // Declared outside the lambda because the lambda returns a reference to it. An index beyond
    // the texts yields an empty body, which then counts as an undated note.
    QString body;
    return parseNotes(records, first, last, [&](qint32 k) -> const QString & {
        body = texts.value(k);
        return body;
    });
}

namespace {

const PieceFormat NotesPieces { QLatin1String("<notes-record>"), QLatin1String("</notes-record>"),
    [](QStringView head) { return declaredKindOf(head) == DeclaredKind::Notes; }, false };

bool pieceReading = true;
bool readInPieces = false;

// ReadNotesFile for a file that is read in pieces, its bodies held as bytes and each widened
// only for its parse; false (nothing read, nothing reported) when it must be read whole.
bool readNotesPieces(const QString &path, QList<NoteRecord> &records)
{
    StreamedFile streamed;
    if (!pieceReading
        || !readRecordsInPieces(path, NotesPieces, &records == &NoteRecords, &streamed))
        return false;
    streamed.head = QString();
    const CutBodies &cut = streamed.cut;
    // Damage does not stop the reading: the bodies that were cut are still parsed, and the result
    // only decides on the block.
    bool whole = reportDamagedCut(
        cut.skipped, cut.tail, QStringLiteral("notes-record"), QStringLiteral("NewGetXMLRecords"));
    QString scratch;
    if (!parseNotes(records, 1, qint32(cut.bodies.size()), [&](qint32 k) -> const QString & {
            // cut.bodies starts at 0 without an empty first entry, hence k - 1. The scratch text
            // is overwritten for each note.
            cut.textOf(cut.bodies[size_t(k - 1)], scratch);
            return scratch;
        }))
        whole = false;
    if (!whole)
        notesBlock().block(path);
    return true;
}

} // namespace

void setNotesPieceReadingForTest(bool enabled)
{
    pieceReading = enabled;
}

bool notesFileReadInPieces()
{
    return readInPieces;
}

void ReadNotesFile(const QString &path, QList<NoteRecord> &records)
{
    // Must live through the whole read, as parseNotes takes the file name for its message from
    // ReadingFile::path().
    const ReadingFile reading(path);
    // Opening a file ends the block of the one before; what is read now decides anew.
    notesBlock().clear();
    readInPieces = readNotesPieces(path, records);
    if (readInPieces)
        return;
    TextState state = TextState::Read;
    const QString text
        = readNotesText(path, QStringLiteral("notes"), &state, &records == &NoteRecords);
    // A file that gave no text runs through both steps too, so the notes of the file before do not
    // stay in the list. Each step runs even if the one before failed.
    QStringList texts;
    bool whole = state != TextState::Unreadable;
    if (!NewGetXMLRecords(text, texts, QStringLiteral("notes")))
        whole = false;
    if (!NewGetXMLData(records, texts, 1, qint32(texts.size()) - 1))
        whole = false;
    // Tested first, so that a later save is refused with the text about the other kind of file,
    // not with the general one.
    if (state == TextState::NotNotes)
        notesBlock().block(path, otherKindSaveRefusal(path, openDataFileName(OpenDataFile::Notes)));
    else if (!whole)
        notesBlock().block(path);
}

bool Write_notesXMLData(const QString &path, const QList<NoteRecord> &records)
{
    // Asked before any text is built, so a blocked file is not touched.
    if (refuseBlockedWrite(notesBlock(), path))
        return false;
    const QString lt = QStringLiteral("&lt;");
    QString text = fileHead(NotesDoctype);
    for (int i = 1; i <= upperBound(records); ++i) {
        const NoteRecord &note = records.at(i);
        text += QLatin1String("  <notes-record>\r\n");
        appendElement(text, "id", QString::number(note.Id));
        appendElement(text, "uid", protectText(trimBlanks(note.Uid), searchedElements(), lt));
        appendElement(text, "title", protectText(trimBlanks(note.Title), searchedElements(), lt));
        appendElement(
            text, "category", protectText(trimBlanks(note.Category), searchedElements(), lt));
        appendElement(text, "date", minuteText(note.EntryDate));
        appendElement(text, "lastupdate", minuteText(note.LastUpdate));
        appendElement(text, "RTFText",
            protectText(trimBlanks(note.RTFText), searchedElements(), QStringLiteral("\\'3c")));
        text += QLatin1String("  </notes-record>\r\n\r\n");
    }
    text += QLatin1String(FileTail);

    const QString fullPath = platform::programPath(path);
    QString error;
    switch (saveDataBytes(fullPath, OpenDataFile::Notes, platform::toCp1252(text), true, &error)) {
    case SaveOutcome::Written:
        return true;
    case SaveOutcome::SavedBeside:
        // The notes are loaded again from the path and false is returned, so a caller must not put
        // its own list over NoteRecords afterwards.
        ReadNotesFile(path, NoteRecords);
        return false;
    case SaveOutcome::Failed:
        break;
    }
    ui::ErrorMessage(QStringLiteral("Write_notesXMLData"), ErrorPathFileAccess,
        platform::saveFailedText(path, error));
    return false;
}

// Writes a head and a tail without notes and leaves NoteRecords alone. A block is lifted only if
// it concerns this path, whose damaged content is now replaced; one on another file stays.
bool NewNotesFile(const QString &path)
{
    const QString text = fileHead(NotesDoctype) + QLatin1String(FileTail);
    QString error;
    if (!writeNewDataFile(
            platform::programPath(path), OpenDataFile::Notes, platform::toCp1252(text), &error)) {
        ui::MsgBox(platform::saveFailedText(path, error), ui::Buttons::Ok, ui::Icon::Critical,
            QStringLiteral("Datei speichern"));
        return false;
    }
    if (notesBlock().blocks(path))
        notesBlock().clear();
    return true;
}

// Computed afresh from NoteRecords and not reserved: two calls without a note added in between
// give the same id.
qint32 NewNoteId()
{
    return idsOf(NoteRecords).next();
}

QString NewNoteUid(const QString &text)
{
    QSet<QString> taken = uidsOf(NoteRecords);
    return newUniqueUid(text, &taken);
}

void DeleteNoteRecord(qint32 id)
{
    int position = 0;
    for (int i = 1; i <= upperBound(NoteRecords); ++i) {
        if (NoteRecords.at(i).Id == id) {
            position = i;
            break;
        }
    }
    // Position 0 means not found, which works because element 0 is never a note.
    if (position == 0)
        return;
    // Works on a copy, so a failed or refused save leaves the note in the list.
    QList<NoteRecord> remaining = NoteRecords;
    remaining.removeAt(position);
    // The note goes only when the file without it was written.
    if (!Write_notesXMLData(CurrentNotesFile, remaining))
        return;
    NoteRecords = remaining;
    NotesTreeFilled = false;
}

void SortNoteRecords(QList<NoteRecord> &records, bool ascending)
{
    sortByValue(records, ascending,
        [](const NoteRecord &record) -> const QVariant & { return record.SortKey; });
}

void CollectNoteCategories()
{
    // Empty categories and "nicht abgelegt", in upper or lower case, are not added. The settings
    // are saved once, after the loop.
    for (int i = 1; i <= upperBound(NoteRecords); ++i) {
        const QString &category = NoteRecords.at(i).Category;
        if (!category.isEmpty() && category.toLower() != QLatin1String("nicht abgelegt"))
            AddNoteCategory(category, true, true);
    }
    settings::SaveSettings();
}

bool notesFileBlocked()
{
    return notesBlock().isBlocked();
}

// After this a save may overwrite the file even if it was read incompletely.
void clearNotesFileBlock()
{
    notesBlock().clear();
}

} // namespace records
