#pragma once

// The shared frame of the data files and the plain-text scanner that reads them. The files
// look like XML but are scanned by exact substring search: the first occurrence of a tag
// wins, nesting is ignored, and trimming removes the space character only.

#include "records/codepagemark.h"
#include "records/openfiles.h"

#include <QByteArrayView>
#include <QString>

#include <functional>

namespace records {

// Shared scanner state. Positions count characters from 1; 0 means not found.
extern qint16 FileNumber;
extern qint32 TagStartPos;
extern qint32 TagEndPos;
extern qint32 RecordCounter;

// The lines every data file begins with, and its last line.
inline constexpr const char *XmlDeclaration = "<?xml version=\"1.0\"?>";
// The third line is the code page mark (records/codepagemark.h). The declaration stays as it
// is, since every reader, older versions of this program included, looks for it exactly.
inline constexpr const char *CalendarDoctype = "<!DOCTYPE corvessa SYSTEM \"corvessa.dtd\">";
inline constexpr const char *AddressDoctype
    = "<!DOCTYPE corvessa SYSTEM \"corvessa-address2.dtd\">";
inline constexpr const char *DiaryDoctype = "<!DOCTYPE corvessa SYSTEM \"corvessa-diary.dtd\">";
inline constexpr const char *NotesDoctype = "<!DOCTYPE corvessa SYSTEM \"corvessa-notes.dtd\">";
// The six head lines of a data file with the given DOCTYPE line (declaration, DOCTYPE, code
// page mark, empty, "<corvessa>", empty), each ended by CR LF.
QString fileHead(const char *doctype);
inline constexpr const char *FileTail = "</corvessa>\r\n";

// The whole content of a calendar-kind file (calendar, additional calendar, special days),
// or "" with a message when it is missing or of another kind. A relative path is taken
// from the program folder.
// With rememberStamp the file is the one in memory from now on: a later write checks that
// nobody changed it meanwhile.
QString Get_XML_File(const QString &path, bool rememberStamp = false);
// The path given to Get_XML_File when text is what that call returned last; "" for any
// other text. The special-days reader, given only the text, names its file so.
QString xmlFileOf(const QString &text);
// The path names a regular file that can be opened for reading (a pipe or a device is
// never opened).
bool FileExists(const QString &path);
// Reads a data file whole; false (and "") when it cannot be read, with a reason that names
// the file. The text is decoded as decodeDataBytes says. With rememberStamp the file is the
// one in memory from now on (see saveDataBytes).
bool readDataFile(
    const QString &path, QString *text, QString *error = nullptr, bool rememberStamp = false);
// The text of a data file's bytes, without the byte order marks that lead them
// (records/leadingmarks.h). A file whose head declares its encoding (an XML encoding
// declaration, or a whole UTF-8 byte order mark among those marks) is read so; UTF-8 only
// when the bytes are well-formed UTF-8. A file of the program that still holds the bytes it
// wrote (its code page mark holds) is Windows-1252. Any other file is UTF-8 when its bytes are
// well-formed UTF-8 holding multi-byte sequences whose characters read as text
// (platform::plausibleUtf8Text), and Windows-1252 otherwise: files of older versions of this
// program have no mark, files saved by a text editor may be UTF-8, with the mark's line or
// without it.
QString decodeDataBytes(const QByteArray &bytes);

enum class DeclaredEncoding { None, Windows1252, Utf8, Undecided };
// The encoding the first bytes of a data file declare: a whole UTF-8 byte order mark among
// the marks that lead them, or (behind those marks) an "encoding" pseudo-attribute with the
// name of Windows-1252 or UTF-8 in the head (the text before "<corvessa>", within the first
// kilobyte; the names are those the WHATWG Encoding Standard gives either). The program's code
// page mark is no declaration: it counts only while its numbers match (codePageMarkHolds).
// Undecided when the bytes end before the head does (or may still be marks) and complete is
// false.
DeclaredEncoding declaredEncoding(QByteArrayView start, bool complete = true);

// The length (2 to 4) of the well-formed UTF-8 sequence (RFC 3629) whose first byte, at or
// above 0x80, is data[0]; 0 when the bytes cannot be one; -1 when the lead byte begins one
// but fewer bytes are available than it needs.
int utf8SequenceLength(const uchar *data, qsizetype available);

enum class SaveOutcome { Written, SavedBeside, Failed };
// The one way data files are written. Each write names the role of the file it saves (role):
// a path that names a file open in another role is not written (the result is Failed with
// the reason), so that no save of one role replaces the file of another. When another
// program changed the file since this program read or wrote it, the file stays as it is:
// the bytes go beside it under a name that says so ("kalender (Konflikt 2026-12-14
// 12-00).cvk"), the user is told both names, and the result is SavedBeside (the caller reads
// the file again). Otherwise the ".bak" copy is made (when backup) and the file written
// safely. error receives the reason of a failure, which the caller reports. The code page
// mark in the head gets the numbers of the bytes written.
SaveOutcome saveDataBytes(
    const QString &path, OpenDataFile role, const QByteArray &bytes, bool backup, QString *error);
// saveDataBytes for a file made piece by piece: produce hands the bytes, in order, to the
// sink it is given, and returns false when it cannot make them (nothing is then written
// over; the result is Failed with error left empty, and the producer reports why).
using ByteSink = std::function<bool(const char *data, qsizetype size)>;
SaveOutcome saveDataStream(const QString &path, OpenDataFile role,
    const std::function<bool(const ByteSink &)> &produce, bool backup, QString *error);
// Writes a new data file of the role of the given bytes, its code page mark filled in, and
// remembers it as the one in memory; false with the reason otherwise (also where the path
// names a file open in another role). No ".bak" copy and no check for another program's
// change: the file is made anew.
bool writeNewDataFile(const QString &path, OpenDataFile role, QByteArray bytes, QString *error);
// Writes a data file of the role whole as Windows-1252 (characters outside it as numeric
// references) through saveDataBytes, after the ".bak" copy. Reports a failure with the
// standard message; true only when the file was written.
bool writeDataFile(const QString &path, OpenDataFile role, const QString &text);

// The trimmed content between the first opening tag and the next closing tag.
QString GetTagContent(const QString &text, const QString &openTag, const QString &closeTag);
// The trimmed text between the first two double quotes after the first occurrence of name.
QString GetAttributeValue(const QString &text, const QString &name);
// Without CR and LF, trimmed, runs of blanks reduced to one.
QString &NormalizeXMLText(QString &text);
// "<br/>" and "<br>" to CR LF.
QString &BrToCrLf(QString &text);
// CR LF to "<br/>"; the result is trimmed, the changed argument is not.
QString CrLfToBr(QString &text);
// The single places where record texts would be converted on their way into and out of
// the calendar file.
QString XMLTextOut(const QString &text);
QString XMLTextIn(const QString &text);

// Trims the space character only (not tabs, CR or LF).
QString trimBlanks(const QString &text);

} // namespace records
