#include "records/diaryfile.h"

#include "platform/cp1252.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/safefile.h"
#include "records/appstate.h"
#include "records/calendarrecord.h"
#include "records/datafilesupport.h"
#include "records/filekind.h"
#include "records/md5.h"
#include "records/openfiles.h"
#include "records/passwordprompt.h"
#include "records/piecereading.h"
#include "records/protection.h"
#include "records/scanner.h"
#include "records/sorts.h"
#include "records/textcipher.h"

#include <QFileInfo>

#include <algorithm>

namespace records {

QList<DiaryRecord> DiaryRecords(1);
bool DiaryLoaded = false;

namespace {

constexpr int ErrorInvalidArgument = 5;
constexpr int ErrorTypeMismatch = 13;
constexpr int ErrorDeviceIo = 57;
constexpr int ErrorPathFileAccess = 75;

const QString RecordElement = QStringLiteral("diary-record");
const QString WriterName = QStringLiteral("Write_diaryXMLData");

WriteBlock &diaryBlock()
{
    static WriteBlock block;
    return block;
}

// The tags the reader searches for inside a record; a "<" that would start one of them in a
// stored text is neutralised by the writer.
const QStringList &searchedElements()
{
    static const QStringList names { QStringLiteral("diary-record"), QStringLiteral("date"),
        QStringLiteral("lastupdate"), QStringLiteral("RTFText"), QStringLiteral("title") };
    return names;
}

enum class TextState { Read, Missing, NotDiary, Unreadable, Refused };

// The check value stands in the file's head, before the first entry: a "<encrypted>" inside
// an entry's text is the user's text.
QString headOf(const QString &text)
{
    const qsizetype firstRecord = text.indexOf(QLatin1String("<diary-record>"));
    return firstRecord < 0 ? text : text.left(firstRecord);
}

// Sets the diary's protection from the head of its file and, for a protected one, asks for
// its password unless the one held matches; false (after the prompt was cancelled) when the
// diary cannot be read.
bool passwordOfHead(const QString &head, TextState *state)
{
    if (!head.contains(QLatin1String("<encrypted>"))) {
        DiaryEncrypted = False;
        return true;
    }
    DiaryEncrypted = True;
    const QString checkValue
        = GetTagContent(head, QStringLiteral("<encrypted>"), QStringLiteral("</encrypted>"));
    // The password already held is tried first; an empty one never unlocks a diary.
    if (!DiaryPassword.isEmpty() && MD5Hex(DiaryPassword) == checkValue)
        return true;
    for (;;) {
        PasswordCaption = QStringLiteral("Corvessa Tagebuch Passwort");
        if (!showPasswordPrompt()) {
            DiaryLoaded = false;
            *state = TextState::Refused;
            return false;
        }
        // The password becomes the diary's only when it matches.
        if (MD5Hex(EnteredPassword) == checkValue) {
            DiaryPassword = EnteredPassword;
            return true;
        }
    }
}

// The source of an import is only read: nothing is said of overwriting or replacing it.
QString readDiaryText(const QString &path, TextState *state, bool importSource = false)
{
    *state = TextState::Read;
    const QString fullPath = platform::programPath(path);
    // A file that is there but cannot be read (no permission, a pipe, a device) is reported
    // below and never replaced by a new one.
    if (!FileExists(fullPath) && !QFileInfo::exists(fullPath)) {
        if (importSource)
            ui::MsgBox(QStringLiteral("Datei existiert nicht: ") + path, ui::Buttons::Ok,
                ui::Icon::Critical, QStringLiteral("Datei importieren"));
        else
            ui::MsgBox(QStringLiteral("Tagebuchdatei nicht gefunden: ") + path
                    + QStringLiteral("\r\nBitte neue Datei anlegen oder\r\nrichtige Datei in "
                                     "'Tools - Optionen' einstellen"),
                ui::Buttons::Ok, ui::Icon::Critical);
        DiaryLoaded = false;
        *state = TextState::Missing;
        return QString();
    }
    QString text;
    QString error;
    if (!readDataFile(fullPath, &text, &error, true)) {
        ui::ErrorMessage(QStringLiteral("Get_XML_Text"), ErrorDeviceIo, error);
        DiaryLoaded = false;
        *state = TextState::Unreadable;
        return QString();
    }
    DiaryLoaded = true;
    if (declaredKindOf(text) != DeclaredKind::Diary) {
        // No diary is loaded, so no entry is taken: the file stays as it is, an empty one
        // too, which a new diary may replace.
        ui::MsgBox(QStringLiteral("Keine gültige Corvessa ZT Tagebuch Datei: ") + path
                + (importSource ? QString()
                                : QStringLiteral("\r\nDie Datei bleibt unverändert; es können "
                                                 "keine Tagebucheinträge eingegeben werden. "
                                                 "Bitte eine Tagebuchdatei öffnen oder neu "
                                                 "anlegen.")),
            ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Datei öffnen"));
        DiaryLoaded = false;
        *state = TextState::NotDiary;
        return QString();
    }
    if (!passwordOfHead(headOf(text), state))
        return QString();
    return text;
}

// Deciphers one stored text; false when it does not decipher (cut short, not base64, or no
// key in force).
bool decipher(const QString &stored, QString *plain)
{
    if (!cipherKeySet())
        return false;
    const QByteArray cipher = Base64DecodeString(stored);
    // Whole blocks only: a line cut short, or none at all, does not decipher.
    if (cipher.isEmpty() || cipher.size() % 8 != 0)
        return false;
    const QByteArray bytes = BlowfishDecryptString(cipher);
    // The blanks the writer put before the text go, and with them any others around it.
    qsizetype first = 0;
    qsizetype last = bytes.size();
    while (first < last && bytes.at(first) == ' ')
        ++first;
    while (last > first && bytes.at(last - 1) == ' ')
        --last;
    *plain = platform::fromCp1252(QByteArray::fromRawData(bytes.constData() + first, last - first));
    return true;
}

void sortByDate(QList<DiaryRecord> &records)
{
    if (records.size() > 2)
        std::stable_sort(records.begin() + 1, records.end(),
            [](const DiaryRecord &a, const DiaryRecord &b) { return a.EntryDate < b.EntryDate; });
}

} // namespace

qint32 Count_diaryXMLRecords(const QString &text)
{
    return countRecordElements(text, QStringLiteral("<diary-record>"));
}

bool Get_diaryXMLRecords(const QString &text, QList<DiaryRecord> &records)
{
    return cutRecordsInto(text, RecordElement, QStringLiteral("Get_diaryXMLRecords"), records);
}

QString Get_diaryXMLFile(const QString &path)
{
    TextState state = TextState::Read;
    return readDiaryText(path, &state, true);
}

namespace {

// Get_diaryXMLData with the body of entry i given by bodyOf(i), a text that lives until the
// next call.
template <typename BodyOf>
bool parseEntries(QList<DiaryRecord> &records, qint32 first, qint32 last, BodyOf bodyOf)
{
    const bool encrypted = DiaryEncrypted != False;
    if (encrypted)
        SetCipherKey(DiaryPassword);
    first = std::max(first, 1);
    last = std::min(last, qint32(upperBound(records)));
    QList<int> undated;
    QList<int> undeciphered;
    for (int i = first; i <= last; ++i) {
        DiaryRecord &entry = records[i];
        const QString &body = bodyOf(i);
        platform::OleDate date = 0;
        if (readDateText(
                GetTagContent(body, QStringLiteral("<date>"), QStringLiteral("</date>")), &date))
            entry.EntryDate = date;
        else
            undated.append(i);

        const QString text
            = GetTagContent(body, QStringLiteral("<RTFText>"), QStringLiteral("</RTFText>"));
        const QString title
            = GetTagContent(body, QStringLiteral("<title>"), QStringLiteral("</title>"));
        if (encrypted) {
            QString plain;
            bool whole = decipher(text, &plain);
            entry.RTFText = whole ? restoreReferences(plain) : QString();
            if (!title.isEmpty()) {
                if (decipher(title, &plain))
                    entry.Title = restoreReferences(plain);
                else
                    whole = false;
            }
            if (!whole)
                undeciphered.append(i);
        } else {
            entry.RTFText = restoreText(text, searchedElements(), QStringLiteral("\\'3c"));
            entry.Title = restoreText(title, searchedElements(), QStringLiteral("&lt;"));
        }

        // A missing or unreadable day of the last change becomes the present moment.
        const QString lastUpdate
            = GetTagContent(body, QStringLiteral("<lastupdate>"), QStringLiteral("</lastupdate>"));
        if (lastUpdate.isEmpty() || !readDateText(lastUpdate, &entry.LastUpdate))
            entry.LastUpdate = platform::Now();
    }
    // An entry without its day or its text would be written back without them: the diary is
    // kept from being overwritten instead.
    if (!undated.isEmpty())
        ui::ErrorMessage(QStringLiteral("Get_diaryXMLData"), ErrorTypeMismatch,
            QStringLiteral("%1 Tagebucheinträge haben kein lesbares Datum (Nr. %2). Die "
                           "Datei %3 wird nicht überschrieben.")
                .arg(undated.size())
                .arg(numberList(undated), ReadingFile::path()));
    // An entry whose text does not decipher holds nothing that could be shown: it is left
    // out and stays only in the file, which is not written over.
    if (!undeciphered.isEmpty()) {
        ui::ErrorMessage(QStringLiteral("Get_diaryXMLData"), ErrorInvalidArgument,
            QStringLiteral("%1 verschlüsselte Tagebucheinträge konnten nicht entschlüsselt "
                           "werden und wurden ausgelassen (Nr. %2). Die Datei %3 wird nicht "
                           "überschrieben.")
                .arg(undeciphered.size())
                .arg(numberList(undeciphered), ReadingFile::path()));
        for (qsizetype k = undeciphered.size() - 1; k >= 0; --k)
            records.remove(undeciphered.at(k));
    }
    return undated.isEmpty() && undeciphered.isEmpty();
}

} // namespace

bool Get_diaryXMLData(QList<DiaryRecord> &records, qint32 first, qint32 last)
{
    // A body is needed by nothing once its entry is parsed.
    QString body;
    return parseEntries(records, first, last, [&](qint32 i) -> const QString & {
        body = std::move(records[i].RawXML);
        records[i].RawXML = QString();
        return body;
    });
}

namespace {

// A diary file as the program writes it; protected or not, its entries are elements of
// their own.
const PieceFormat DiaryPieces { QLatin1String("<diary-record>"), QLatin1String("</diary-record>"),
    [](QStringView head) { return declaredKindOf(head) == DeclaredKind::Diary; }, false };

bool pieceReading = true;
bool readInPieces = false;
bool passwordRefused = false;

// ReadDiaryFile for a file that is read in pieces, its bodies held as bytes and each widened
// only for its parse; false (nothing read, nothing reported) when it must be read whole.
bool readDiaryPieces(const QString &path)
{
    StreamedFile streamed;
    if (!pieceReading || !readRecordsInPieces(path, DiaryPieces, true, &streamed))
        return false;
    DiaryLoaded = true;
    TextState state = TextState::Read;
    CutBodies &cut = streamed.cut;
    bool whole = true;
    if (!passwordOfHead(streamed.head, &state)) {
        // Unread, as the whole reading leaves it: no entry, and no save may replace the file.
        cut = CutBodies();
        whole = false;
        passwordRefused = true;
    }
    streamed.head = QString();
    if (!reportDamagedCut(
            cut.skipped, cut.tail, RecordElement, QStringLiteral("Get_diaryXMLRecords")))
        whole = false;
    resizeFresh(DiaryRecords, int(cut.bodies.size()));
    QString scratch;
    if (!parseEntries(DiaryRecords, 1, upperBound(DiaryRecords), [&](qint32 i) -> const QString & {
            cut.textOf(cut.bodies[size_t(i - 1)], scratch);
            return scratch;
        }))
        whole = false;
    sortByDate(DiaryRecords);
    if (!whole)
        diaryBlock().block(path);
    return true;
}

} // namespace

void setDiaryPieceReadingForTest(bool enabled)
{
    pieceReading = enabled;
}

bool diaryFileReadInPieces()
{
    return readInPieces;
}

void ReadDiaryFile(const QString &path)
{
    const ReadingFile reading(path);
    DiaryTreeFilled = false;
    // Opening a file ends the block of the one before; what is read now decides anew.
    diaryBlock().clear();
    passwordRefused = false;
    readInPieces = readDiaryPieces(path);
    if (readInPieces)
        return;
    TextState state = TextState::Read;
    const QString text = readDiaryText(path, &state);
    passwordRefused = state == TextState::Refused;
    // A refused password leaves the diary unread, so no save may replace it.
    bool whole = state != TextState::Unreadable && state != TextState::Refused;
    if (!Get_diaryXMLRecords(text, DiaryRecords))
        whole = false;
    if (!Get_diaryXMLData(DiaryRecords, 1, upperBound(DiaryRecords)))
        whole = false;
    sortByDate(DiaryRecords);
    if (state == TextState::NotDiary && holdsSomething(path))
        diaryBlock().block(path, otherKindSaveRefusal(path, openDataFileName(OpenDataFile::Diary)));
    else if (!whole)
        diaryBlock().block(path);
}

bool Write_diaryXMLData(const QString &path, const QList<DiaryRecord> &records)
{
    if (refuseBlockedWrite(diaryBlock(), path))
        return false;
    const bool encrypted = DiaryEncrypted != False;
    // A protected diary is never written in plain text or under a key left from another
    // password.
    if (encrypted && !SetCipherKey(DiaryPassword)) {
        ui::ErrorMessage(WriterName, ErrorInvalidArgument,
            QStringLiteral("Das geschützte Tagebuch kann ohne gültiges Passwort "
                           "nicht gespeichert werden: ")
                + path);
        return false;
    }
    // Built as the file's bytes: the enciphered lines are plain ASCII and a protected diary
    // of some years holds megabytes of them.
    qsizetype expected = 200;
    for (int k = 1; k <= upperBound(records); ++k) {
        const DiaryRecord &entry = records.at(k);
        expected += 120 + entry.RTFText.size() + entry.Title.size();
        if (encrypted)
            expected += (k + entry.RTFText.size() + entry.Title.size()) * 4 / 3 + 40;
    }
    QByteArray bytes;
    bytes.reserve(expected);
    bytes += platform::toCp1252(fileHead(DiaryDoctype));
    if (encrypted)
        bytes += "<encrypted>" + MD5Hex(DiaryPassword).toLatin1() + "</encrypted>\r\n\r\n";
    for (int k = 1; k <= upperBound(records); ++k) {
        const DiaryRecord &entry = records.at(k);
        bytes += "  <diary-record>\r\n    <date>";
        bytes += dayText(entry.EntryDate).toLatin1();
        bytes += "</date>\r\n    <lastupdate>";
        bytes += dayText(entry.LastUpdate).toLatin1();
        bytes += "</lastupdate>\r\n    <RTFText>";
        const QString rtf = trimBlanks(entry.RTFText);
        const QString title = trimBlanks(entry.Title);
        QByteArray storedTitle;
        if (encrypted) {
            // Each text is preceded by as many blanks as the entry's position, so that equal
            // texts give different lines. Characters outside the code page are enciphered as
            // references, as the plain diary stores them; an "&" that would read as one is
            // escaped first.
            bytes
                += BlowfishEncryptString(QByteArray(k, ' ') + StringToBytes(protectReferences(rtf)))
                       .toBase64();
            if (!title.isEmpty())
                storedTitle
                    = BlowfishEncryptString(StringToBytes(protectReferences(title))).toBase64();
        } else {
            bytes += platform::toCp1252(
                protectText(rtf, searchedElements(), QStringLiteral("\\'3c")));
            storedTitle = platform::toCp1252(
                protectText(title, searchedElements(), QStringLiteral("&lt;")));
        }
        bytes += "</RTFText>\r\n";
        if (!title.isEmpty())
            bytes += "    <title>" + storedTitle + "</title>\r\n";
        bytes += "  </diary-record>\r\n\r\n";
    }
    bytes += FileTail;

    const QString fullPath = platform::programPath(path);
    QString error;
    switch (saveDataBytes(fullPath, OpenDataFile::Diary, bytes, true, &error)) {
    case SaveOutcome::Written:
        return true;
    case SaveOutcome::SavedBeside:
        ReadDiaryFile(path);
        return false;
    case SaveOutcome::Failed:
        break;
    }
    ui::ErrorMessage(WriterName, ErrorPathFileAccess, platform::saveFailedText(path, error));
    return false;
}

bool NewDiaryFile(const QString &path)
{
    QString text = fileHead(DiaryDoctype);
    if (DiaryEncrypted != False)
        text += QStringLiteral("<encrypted>") + MD5Hex(DiaryPassword)
            + QStringLiteral("</encrypted>\r\n\r\n");
    text += QLatin1String(FileTail);
    QString error;
    if (!writeNewDataFile(
            platform::programPath(path), OpenDataFile::Diary, platform::toCp1252(text), &error)) {
        ui::MsgBox(platform::saveFailedText(path, error), ui::Buttons::Ok, ui::Icon::Critical,
            QStringLiteral("Datei speichern"));
        return false;
    }
    if (diaryBlock().blocks(path))
        diaryBlock().clear();
    return true;
}

void DeleteDiaryRecord(qint32 index)
{
    DiaryTreeFilled = false;
    if (index < 1 || index > upperBound(DiaryRecords))
        return;
    QList<DiaryRecord> remaining = DiaryRecords;
    remaining.removeAt(index);
    // The entry goes only when the file without it was written.
    if (!Write_diaryXMLData(CurrentDiaryFile, remaining))
        return;
    DiaryRecords = remaining;
}

void SortDiaryRecords(QList<DiaryRecord> &records, bool ascending)
{
    sortByValue(records, ascending,
        [](const DiaryRecord &record) -> const QVariant & { return record.SortKey; });
}

bool diaryPasswordRefused()
{
    return passwordRefused;
}

bool diaryFileBlocked()
{
    return diaryBlock().isBlocked();
}

void clearDiaryFileBlock()
{
    diaryBlock().clear();
}

} // namespace records
