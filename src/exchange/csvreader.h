#pragma once

// Reading delimited text written by other programs (mail programs, address services,
// spreadsheets): quoting as RFC 4180 has it (doubled quotes, delimiters and line breaks
// inside quotes), UTF-8 with or without byte order mark or Windows-1252 decided from the
// bytes, and comma, semicolon or tab as delimiter. Everything is read in memory; long
// files report their progress and can be cancelled.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace exchange {

enum class TextEncoding { Utf8, Utf8Bom, Windows1252 };

// The name shown to the user: "UTF-8", "UTF-8 (mit BOM)", "Windows-1252".
QString encodingName(TextEncoding encoding);

// Bytes that are valid UTF-8 are read as UTF-8 (a leading byte order mark is dropped);
// anything else is Windows-1252, where every byte is a character.
QString decodeImportBytes(const QByteArray &bytes, TextEncoding *encoding);

// The delimiter of the first record: the one of ',', ';' and '\t' that occurs most often
// outside quotes; ',' when none does.
QChar detectDelimiter(const QString &text);

// Called now and then with the characters read and the whole length; false cancels.
using Progress = std::function<bool(qint64 done, qint64 total)>;

struct CsvParse
{
    QList<QStringList> rows;
    QList<int> lines; // the line (from 1) on which each record begins
    bool cancelled = false;
    QString error; // German, without the path; empty when the text was read whole
};

// Splits the text into records of fields. A line end after the last record does not start
// another one; an empty line inside the text is a record of one empty field. Stops with an
// error at a quote left open at the end, or after maxRows records.
CsvParse parseDelimited(
    const QString &text, QChar delimiter, int maxRows, const Progress &progress = {});

// Files above this size are refused before they are read.
inline constexpr qint64 MaxImportFileSize = 64LL * 1024 * 1024;

struct CsvFile
{
    QList<QStringList> rows;
    QList<int> lines; // the line (from 1) on which each record begins
    TextEncoding encoding = TextEncoding::Utf8;
    QChar delimiter = QLatin1Char(',');
    bool cancelled = false;
    QString error; // the whole German message, naming the file; empty on success
};

// Reads a delimited file whole. maxRows counts every record, the first line included.
CsvFile readDelimitedFile(const QString &path, int maxRows, const Progress &progress = {});

// The message for a file that could not be imported: the reason, then the file.
QString importFailedText(const QString &path, const QString &reason);

} // namespace exchange
