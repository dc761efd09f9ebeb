#pragma once

// What the readers and writers of the address, diary and notes files share: the guard that
// keeps a file that was not read whole from being replaced, the cutting of record elements,
// the date texts of the files, and the neutralising of tags inside stored texts.

#include "platform/oledate.h"
#include "records/calendarrecord.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace records {

// A data set whose file could not be read whole (a record cut off, a body that does not
// decipher, a refused password) must not be written over that file: what is in memory is
// only part of it. Nor must a file that holds something of another kind, or an older file
// that could not be converted. The block holds the file's path until the user opens or
// creates a file or saves under another name.
class WriteBlock
{
public:
    // refusal: what a save of the path says, where the file was read whole but is still not
    // to be replaced; empty for a file not read whole.
    void block(const QString &path, const QString &refusal = QString());
    void clear();
    bool isBlocked() const { return !m_path.isEmpty(); }
    bool blocks(const QString &path) const;
    QString path() const { return m_path; }
    QString refusal() const { return m_refusal; }

private:
    QString m_path;
    QString m_refusal;
};

// Shows the refusal and returns true when the block holds the path.
bool refuseBlockedWrite(const WriteBlock &block, const QString &path);

// The file at path holds something (it is not empty), and its reader found no data file of
// its role in it: no save of the role may replace it.
bool holdsSomething(const QString &path);
// A data file reader's message for such a file: "Keine gültige Corvessa ZT Notizen Datei: "
// (the kind's words given) with the path, and that the file stays as it is.
QString otherKindReadText(const QString &kindWords, const QString &path);
// The refusal of a save over that file, for WriteBlock: "Die Datei … ist keine Notizdatei von
// Corvessa ZT und wird nicht überschrieben." (roleName: "Notizdatei") and what the user can do.
QString otherKindSaveRefusal(const QString &path, const QString &roleName);

// The absolute, cleaned form of a path (a relative one taken from the program folder), so
// that two spellings of one file compare equal.
QString canonicalDataPath(const QString &path);

// The file a reader is reading, for its messages; set for the lifetime of the object.
class ReadingFile
{
public:
    explicit ReadingFile(const QString &path);
    ~ReadingFile();
    static QString path();

private:
    QString m_previous;
};

// The first tag at or after from that stands alone on its line; -1 when none.
qsizetype lineAloneTag(QStringView text, QStringView tag, qsizetype from = 0);
// The trimmed content of the first element of a record body written on one line
// ("<name>text</name>"): up to the last close tag on that line, else up to the first one.
QString elementOnItsLine(const QString &body, const QString &openTag, const QString &closeTag);

// "3, 7, 12"
QString numberList(const QList<int> &numbers);

struct RecordBodies
{
    QStringList bodies;
    // Numbers (from 1, in file order) of the records left out for want of their end.
    QList<int> skipped;
    // "</corvessa>" follows the last record (or the text is empty).
    bool tail = true;
};
// The cutting of cutRecordBodies, without its message.
RecordBodies cutBodies(const QString &text, const QString &element);

// Cuts the record elements <element>..</element> of a file text into their inner texts
// (trimmed of blanks), in file order. Where the file puts its record tags on lines of their
// own, tags inside texts are taken as text. A record without its end (one whose end
// belongs to a later record) is left out and the reading goes on; the records left out and
// a missing "</corvessa>" after the last record are reported in one message under the
// procedure's name, naming the file, and the result is false. The empty text is whole and
// holds no records.
bool cutRecordBodies(
    const QString &text, const QString &element, const QString &procedure, QStringList *bodies);
// The report of cutRecordBodies for the records left out and a missing end; true (nothing
// reported) when there is neither.
bool reportDamagedCut(
    const QList<int> &skipped, bool tail, const QString &element, const QString &procedure);
// As cutRecordBodies, into records 1..n of a freshly sized array, each body in RawXML.
template <typename Record>
bool cutRecordsInto(
    const QString &text, const QString &element, const QString &procedure, QList<Record> &records)
{
    QStringList bodies;
    const bool whole = cutRecordBodies(text, element, procedure, &bodies);
    resizeFresh(records, int(bodies.size()));
    for (qsizetype i = 0; i < bodies.size(); ++i)
        records[i + 1].RawXML = bodies.at(i);
    return whole;
}
// The readers' counting loop: the number of opening tags in the text, leaving the scanner's
// position behind the last one.
qint32 countRecordElements(const QString &text, const QString &openTag);

// Reads a date text of the data files: "yyyy-mm-dd" with an optional "hh:nn" or
// "hh:nn:ss" (a year of three digits, as in the birthdays without a year, is accepted),
// and the German form "d.m.yyyy" with the same optional time. False for anything else.
bool readDateText(const QString &text, platform::OleDate *date);
// "yyyy-mm-dd" and "yyyy-mm-dd hh:nn" (24-hour clock); the year has four digits.
QString dayText(platform::OleDate date);
QString minuteText(platform::OleDate date);

// The text with the "<" of every tag that a reader searches for ("<name>" and "</name>"
// for each of the names, and the "<!DOCTYPE" and "<?xml" of a file's head) replaced by the
// replacement ("&lt;" in texts shown as HTML, "\'3c" in RTF), so that the file reads back
// the same records and no reader, an older one included, takes a record's text for the
// file's head. Other "<" stay.
QString neutraliseTags(const QString &text, const QStringList &names, const QString &replacement);

// What a stored text holds as written by protectText and the file's code page, turned back:
// "&#38;" and references to characters outside Windows-1252 become the characters, the
// replacement before a searched tag becomes "<". Everything else stays, so that files of
// earlier versions read as before.
QString restoreText(const QString &stored, const QStringList &names, const QString &replacement);
// neutraliseTags, after writing as "&#38;" every "&" that restoreText would otherwise take
// for a reference or a neutralised tag, so that restoreText gives the text back exactly.
QString protectText(const QString &text, const QStringList &names, const QString &replacement);
// protectText and restoreText for a text that no reader searches for tags (an enciphered
// text, which is one base64 line in the file): only the references are written and turned
// back, so that characters outside Windows-1252 survive and every other text stays exact.
QString protectReferences(const QString &text);
QString restoreReferences(const QString &stored);
// The length of a reference at the start of the text that restoreText turns back (and its
// character); 0 when there is none.
qsizetype storedReference(QStringView text, QString *character);

} // namespace records
