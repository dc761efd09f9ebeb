/*
 * Turns the bytes of a delimited text file into records of text fields. readDelimitedFile leads
 * through the steps: it checks the size, reads the file whole and refuses zero bytes, then decodes
 * the text, finds the delimiter and splits the text, each step using the result of the one before.
 * Failures come back as a message in the result and a cancel as a flag, in both cases without
 * rows. The functions keep no state between calls.
 */
#include "exchange/csvreader.h"

#include "platform/cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace exchange {

QString encodingName(TextEncoding encoding)
{
    // There is no default label, so a compiler can warn when a new enumerator is not handled.
    // Windows1252 leaves the switch, which lets the final return serve as the end of the function
    // for any value.
    switch (encoding) {
    case TextEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case TextEncoding::Utf8Bom:
        return QStringLiteral("UTF-8 (mit BOM)");
    case TextEncoding::Windows1252:
        break;
    }
    return QStringLiteral("Windows-1252");
}

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF.
bool isValidUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        unsigned int cp = 0;
        // The smallest code point that needs a sequence of this length; a smaller result is an
        // overlong form. C0 80 gives cp 0, below 0x80, and is refused.
        unsigned int min = 0;
        if ((c & 0xE0) == 0xC0) {
            more = 1;
            cp = c & 0x1F;
            min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2;
            cp = c & 0x0F;
            min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3;
            cp = c & 0x07;
            min = 0x10000;
        } else {
            return false;
        }
        // i + more is the index of the last byte of the sequence. E2 82 at the end of the data,
        // with i = 0 and n = 2, gives 2 >= 2: the sequence is cut off and must not be read
        // further.
        if (i + more >= n)
            return false;
        for (int k = 1; k <= more; ++k) {
            const unsigned char d = p[i + k];
            if ((d & 0xC0) != 0x80)
                return false;
            // Each further byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (d & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += more + 1;
    }
    return true;
}

} // namespace

QString decodeImportBytes(const QByteArray &bytes, TextEncoding *encoding)
{
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    const QByteArray body = bom ? bytes.mid(3) : bytes;
    // Without the mark, well-formed UTF-8 may still be Windows-1252 ("Spaß…" is DF 85 there):
    // UTF-8 only when its characters read as text.
    if (isValidUtf8(body) && (bom || platform::plausibleUtf8Text(QString::fromUtf8(body)))) {
        if (encoding)
            *encoding = bom ? TextEncoding::Utf8Bom : TextEncoding::Utf8;
        return QString::fromUtf8(body);
    }
    if (encoding)
        *encoding = TextEncoding::Windows1252;
    return platform::fromCp1252(bytes);
}

// Looks at the first record only. A line break inside quotes does not end it, and a doubled quote
// flips the state twice, so it leaves the state as it was.
QChar detectDelimiter(const QString &text)
{
    int comma = 0;
    int semicolon = 0;
    int tab = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted) {
            if (c == u'\n' || c == u'\r')
                break;
            if (c == u',')
                ++comma;
            else if (c == u';')
                ++semicolon;
            else if (c == u'\t')
                ++tab;
        }
    }
    // On a tie the comma wins over both others, and the semicolon over the tab. "a;b;c,d" gives
    // the semicolon with 2 to 1, while "a;b,c" with 1 to 1 gives the comma.
    if (semicolon > comma && semicolon >= tab)
        return QLatin1Char(';');
    if (tab > comma && tab > semicolon)
        return QLatin1Char('\t');
    return QLatin1Char(',');
}

// Each pass of the outer loop reads one field, starting just behind a delimiter or line end. row
// gathers the fields until a line end or the end of the text moves it to the result. An empty text
// gives no records and no error.
CsvParse parseDelimited(const QString &text, QChar delimiter, int maxRows, const Progress &progress)
{
    CsvParse result;
    const qsizetype n = text.size();
    qsizetype i = 0;
    QStringList row;
    QString field;
    qsizetype nextReport = 0;
    int line = 1;
    int recordLine = 1;
    while (i < n) {
        // Asked at the first field and then at the first field that starts 256 K characters or
        // more after the last report, so a long quoted field delays the next one.
        if (progress && i >= nextReport) {
            if (!progress(i, n)) {
                result.cancelled = true;
                result.rows.clear();
                result.lines.clear();
                return result;
            }
            nextReport = i + 256 * 1024;
        }
        // One field.
        field.clear();
        // An empty row means that this field opens a record. Its line is kept now, because line
        // breaks inside quoted fields move line on before the record ends.
        if (row.isEmpty())
            recordLine = line;
        // A quote opens a quoted field only as the field's first character; in a"b it is ordinary
        // text.
        if (text.at(i) == u'"') {
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = text.at(i);
                if (c == u'"') {
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                // CR LF inside quotes counts once, at its LF; a CR alone counts by itself.
                if (c == u'\n' || (c == u'\r' && (i + 1 >= n || text.at(i + 1) != u'\n')))
                    ++line;
                field += c;
                ++i;
            }
            if (!closed) {
                result.error = QStringLiteral("Ein Anführungszeichen in Datensatz %1 wird nicht "
                                              "geschlossen.")
                                   .arg(result.rows.size() + 1);
                result.rows.clear();
                result.lines.clear();
                return result;
            }
            // Text between the closing quote and the delimiter is kept, as lenient readers do.
            while (i < n && text.at(i) != delimiter && text.at(i) != u'\r' && text.at(i) != u'\n')
                field += text.at(i++);
        } else {
            while (i < n && text.at(i) != delimiter && text.at(i) != u'\r' && text.at(i) != u'\n')
                field += text.at(i++);
        }
        row.append(field);
        if (i < n && text.at(i) == delimiter) {
            ++i;
            // A delimiter as the last character still promises a field, which the loop would no
            // longer reach: "a,b," gives three fields, the last one empty.
            if (i == n)
                row.append(QString());
            continue;
        }
        // End of the record.
        if (i < n && text.at(i) == u'\r')
            ++i;
        if (i < n && text.at(i) == u'\n')
            ++i;
        ++line;
        // Tested before the record is added, so exactly maxRows records are allowed; with a limit
        // of 2 the third one fails and the first two are dropped as well.
        if (result.rows.size() >= maxRows) {
            result.rows.clear();
            result.lines.clear();
            result.error = QStringLiteral("Die Datei enthält mehr als %1 Datensätze.").arg(maxRows);
            return result;
        }
        result.rows.append(row);
        result.lines.append(recordLine);
        row.clear();
    }
    // Fields are left over here only when the text ends with a delimiter. A last record that
    // merely lacks its line end was already completed in the loop.
    if (!row.isEmpty()) {
        if (result.rows.size() >= maxRows) {
            result.rows.clear();
            result.lines.clear();
            result.error = QStringLiteral("Die Datei enthält mehr als %1 Datensätze.").arg(maxRows);
            return result;
        }
        result.rows.append(row);
        result.lines.append(recordLine);
    }
    if (progress && !progress(n, n)) {
        result.cancelled = true;
        result.rows.clear();
        result.lines.clear();
    }
    return result;
}

QString importFailedText(const QString &path, const QString &reason)
{
    return QStringLiteral("Die Datei kann nicht importiert werden: ") + path
        + QStringLiteral("\r\n") + reason + QStringLiteral("\r\nEs wurde nichts importiert.");
}

CsvFile readDelimitedFile(const QString &path, int maxRows, const Progress &progress)
{
    CsvFile result;
    const QFileInfo info(path);
    // A missing file has size 0 and passes this test; open() below then supplies the reason.
    if (info.size() > MaxImportFileSize) {
        result.error = importFailedText(path,
            QStringLiteral("Die Datei ist zu groß (höchstens %1 MB).")
                .arg(MaxImportFileSize / (1024 * 1024)));
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = importFailedText(path, file.errorString());
        return result;
    }
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got even when reading breaks off, so only the file's error state
    // tells a partial read from a whole one.
    if (file.error() != QFileDevice::NoError) {
        result.error = importFailedText(path, file.errorString());
        return result;
    }
    // Must come before decoding, since a zero byte is valid UTF-8. UTF-16 text with plain Latin
    // letters contains such bytes and is refused here too.
    if (bytes.contains('\0')) {
        result.error = importFailedText(path, QStringLiteral("Die Datei ist keine Textdatei."));
        return result;
    }
    const QString text = decodeImportBytes(bytes, &result.encoding);
    result.delimiter = detectDelimiter(text);
    CsvParse parse = parseDelimited(text, result.delimiter, maxRows, progress);
    // A cancel leaves error empty, so a caller has to test both before it uses the rows.
    result.cancelled = parse.cancelled;
    if (!parse.error.isEmpty())
        result.error = importFailedText(path, parse.error);
    result.rows = std::move(parse.rows);
    result.lines = std::move(parse.lines);
    return result;
}

} // namespace exchange
