#pragma once

// A data file as the program writes it is read in pieces: decoded, cut into record bodies
// and hashed as it comes, so that a large file is never held whole in memory. The result is
// that of reading the whole text and cutting it with cutBodies; a file that does not show
// the program's own layout (a first record tag that is not alone on its line, text that may
// be UTF-8 while the code page mark does not hold, no valid head) or that cannot be read is
// left to the whole reading.

#include "records/datafilesupport.h"

#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <array>
#include <functional>
#include <vector>

namespace records {

// The text starts with the ASCII text (compared unit by unit).
inline bool startsWithAscii(const char16_t *text, qsizetype size, QLatin1String ascii)
{
    if (size < ascii.size())
        return false;
    for (qsizetype k = 0; k < ascii.size(); ++k) {
        if (text[k] != char16_t(uchar(ascii.at(k).toLatin1())))
            return false;
    }
    return true;
}

// Texts that many records hold alike (categories, colours, labels, rule words) are kept
// once: a record takes an equal text of the records just read, which shares its memory,
// instead of a copy of its own. Cleared after each pass, so that it holds on to nothing.
class SharedTexts
{
public:
    QString get(QStringView text)
    {
        if (text.isEmpty())
            return text.toString();
        for (const QString &recent : m_recent) {
            if (recent.size() == text.size() && QStringView(recent) == text)
                return recent;
        }
        QString &slot = m_recent[m_next++ % m_recent.size()];
        slot = text.toString();
        return slot;
    }
    void clear() { m_recent.fill(QString()); }

private:
    std::array<QString, 8> m_recent;
    size_t m_next = 0;
};

// Record bodies as cut, for the parse.
struct CutBodies
{
    // A body cut from a file read in pieces is held as bytes, at `at` in `bytes`: the
    // Windows-1252 bytes of a plain body, one a character, in half the memory of its text,
    // or the bytes that the base64 line of a protected body decodes to (enciphered). A body
    // of a file read whole is held as its text (size < 0).
    struct Body
    {
        QString text;
        qsizetype at = 0;
        qsizetype size = -1;
        bool enciphered = false;

        bool isText() const { return size < 0; }
    };
    std::vector<Body> bodies;
    // The bytes of all bodies held so, one after the other: one buffer, used again at the
    // next read, instead of one taken and freed for every record.
    QByteArray bytes;
    QList<int> skipped;
    bool tail = true;

    QByteArrayView bytesOf(const Body &body) const
    {
        return QByteArrayView(bytes.constData() + body.at, body.size);
    }

    // The text of a plain body: the body's own, or its bytes widened into scratch (whose
    // buffer then serves every body in turn).
    QStringView textOf(const Body &body, QString &scratch) const;

    // The bodies of another file after these.
    void append(CutBodies &&other);
};

// The bodies of a whole text as cutBodies cut them, each held as its text.
CutBodies fromRecordBodies(RecordBodies &&cut);

// What tells a file of one kind as the program writes it.
struct PieceFormat
{
    QLatin1String open; // the record's open tag, "<record>"
    QLatin1String close; // its close tag, "</record>"
    // The head (the text before the first record) is one of this kind's.
    bool (*validHead)(QStringView head) = nullptr;
    // A body of ASCII without "<" is the base64 line of an enciphered record; it is kept as
    // the bytes the line decodes to.
    bool encipheredLines = false;
};

struct StreamedFile
{
    QString head; // the text before the first record tag
    // Given empty with the room of the list and buffer of an earlier read, which take the
    // new bodies: reading a large file again then neither frees nor takes memory for them.
    // Holds exactly the bodies cut afterwards.
    CutBodies cut;
    // When set, each body is handed here as its bytes (valid during the call) as soon as it
    // is cut, and none is kept: a file is then parsed while it is read.
    std::function<void(QByteArrayView body)> takeBody;
};

// Reads the file as readDataFile would and cuts its bodies as cutBodies would; false
// (nothing reported) when the file must be read whole instead. With rememberStamp the file
// is the one in memory from now on, as with readDataFile.
bool readRecordsInPieces(
    const QString &path, const PieceFormat &format, bool rememberStamp, StreamedFile *out);

} // namespace records
