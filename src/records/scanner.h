#pragma once

// The shared frame of the data files and the plain-text scanner that reads them. The files
// look like XML but are scanned by exact substring search: the first occurrence of a tag
// wins, nesting is ignored, and trimming removes the space character only.

#include <QString>

namespace records {

// Shared scanner state. Positions count characters from 1; 0 means not found.
extern qint16 FileNumber;
extern qint32 TagStartPos;
extern qint32 TagEndPos;
extern qint32 RecordCounter;

// The lines every data file begins with, and its last line.
inline constexpr const char *XmlDeclaration = "<?xml version=\"1.0\"?>";
inline constexpr const char *CalendarDoctype = "<!DOCTYPE corvessa SYSTEM \"corvessa.dtd\">";
inline constexpr const char *AddressDoctype = "<!DOCTYPE corvessa SYSTEM \"corvessa-address2.dtd\">";
inline constexpr const char *DiaryDoctype = "<!DOCTYPE corvessa SYSTEM \"corvessa-diary.dtd\">";
inline constexpr const char *NotesDoctype = "<!DOCTYPE corvessa SYSTEM \"corvessa-notes.dtd\">";
// The five head lines of a data file with the given DOCTYPE line, each ended by CR LF.
QString fileHead(const char *doctype);
inline constexpr const char *FileTail = "</corvessa>\r\n";

// The whole content of a calendar-kind file (calendar, additional calendar, special days),
// or "" with a message when it is missing or of another kind. A relative path is taken
// from the program folder.
QString Get_XML_File(const QString &path);
// The file can be opened for reading.
bool FileExists(const QString &path);
// Reads a data file whole as Windows-1252 text; false (and "") when it cannot be read.
bool readDataFile(const QString &path, QString *text, QString *error = nullptr);
// Writes a data file whole as Windows-1252 (characters outside it as numeric references),
// safely, after the ".bak" copy. Reports a failure with the standard message.
bool writeDataFile(const QString &path, const QString &text);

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
