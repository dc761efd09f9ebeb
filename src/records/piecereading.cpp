#include "records/piecereading.h"

#include "platform/cp1252.h"
#include "platform/folders.h"
#include "platform/safefile.h"
#include "records/leadingmarks.h"
#include "records/scanner.h"
#include "records/textcipher.h"

#include <QFileInfo>
#include <cstring>
#include <optional>

namespace records {

QStringView CutBodies::textOf(const Body &body, QString &scratch) const
{
    if (body.isText())
        return body.text;
    scratch.resize(0);
    platform::appendFromCp1252(scratch, bytes.constData() + body.at, body.size);
    return scratch;
}

void CutBodies::append(CutBodies &&other)
{
    const qsizetype shift = bytes.size();
    bytes.append(other.bytes);
    for (Body &body : other.bodies) {
        if (!body.isText())
            body.at += shift;
        bodies.push_back(std::move(body));
    }
}

CutBodies fromRecordBodies(RecordBodies &&cut)
{
    CutBodies result;
    for (QString &body : cut.bodies)
        result.bodies.push_back({ std::move(body) });
    result.skipped = std::move(cut.skipped);
    result.tail = cut.tail;
    return result;
}

namespace {

// The file is cut on its bytes: every byte of Windows-1252 is one character, and every
// character the cutting looks at (record tags, line ends, blanks, "</corvessa>") is ASCII,
// which no byte above 0x7F stands for. So positions and decisions are those of the text,
// which is made only for the head and for what a body's reader asks.
constexpr QByteArrayView StreamTail("</corvessa>");

bool blankOfLine(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

QByteArrayView bytesOf(QLatin1String text)
{
    return QByteArrayView(text.data(), text.size());
}

// The bytes begin with the tag; compared inline, since most lines differ in their second
// character already.
bool startsWithTag(const char *bytes, qsizetype size, QLatin1String tag)
{
    if (size < tag.size())
        return false;
    for (qsizetype k = 0; k < tag.size(); ++k) {
        if (bytes[k] != tag.data()[k])
            return false;
    }
    return true;
}

// The record tag that stands alone on the line (blanks, tabs and CRs around it only), and
// where; most lines are told apart by their first character that is not blank.
enum class LineTag { None, Open, Close };
LineTag recordTagAlone(QByteArrayView line, const PieceFormat &format, qsizetype *at)
{
    const char *chars = line.data();
    const qsizetype size = line.size();
    qsizetype i = 0;
    while (i < size && blankOfLine(chars[i]))
        ++i;
    if (i == size || chars[i] != '<')
        return LineTag::None;
    LineTag tag = LineTag::None;
    qsizetype end = i;
    if (startsWithTag(chars + i, size - i, format.open)) {
        tag = LineTag::Open;
        end = i + format.open.size();
    } else if (startsWithTag(chars + i, size - i, format.close)) {
        tag = LineTag::Close;
        end = i + format.close.size();
    } else {
        return LineTag::None;
    }
    for (; end < size; ++end) {
        if (!blankOfLine(chars[end]))
            return LineTag::None;
    }
    *at = i;
    return tag;
}

// Unless the file's head declares Windows-1252, the first byte at or above 0x80 decides the
// code page of the whole file: one that cannot begin a UTF-8 sequence means Windows-1252
// (decodeDataBytes then takes the bytes so); one that does may mean UTF-8, which only the
// whole file tells, or the code page mark of the program's own file, which holds when the
// file's bytes match its numbers at the end.
enum class FirstHighByte { None, Cp1252, Undecided };
FirstHighByte firstHighByte(const uchar *data, qsizetype size)
{
    qsizetype i = 0;
    while (i < size && data[i] < 0x80)
        ++i;
    if (i == size)
        return FirstHighByte::None;
    // A sequence that goes on in the next piece stays undecided.
    return utf8SequenceLength(data + i, size - i) == 0 ? FirstHighByte::Cp1252
                                                       : FirstHighByte::Undecided;
}

class RecordStreamCutter
{
public:
    RecordStreamCutter(const PieceFormat &format, StreamedFile &out)
        : m_format(format)
        , m_out(out)
    {
    }

    // Takes the next piece of the file's bytes; false when the file must be read whole.
    bool take(const char *data, qsizetype size)
    {
        // A file led by byte order marks, which the program never writes, is read whole: that
        // reading leaves the marks out of the text, whose positions the cut gives.
        if (m_consumed == 0 && m_pending.isEmpty() && size > 0 && leadingMarksLength({ data, 1 }))
            return false;
        if (m_seal)
            m_seal->add(data, size);
        if (!m_codePageKnown && m_declared == DeclaredEncoding::Undecided) {
            m_start.append(data, std::min(size, StartSize - m_start.size()));
            m_declared = declaredEncoding(m_start, m_start.size() == StartSize);
            m_codePageKnown = m_declared == DeclaredEncoding::Windows1252;
        }
        if (!m_codePageKnown) {
            switch (firstHighByte(reinterpret_cast<const uchar *>(data), size)) {
            case FirstHighByte::None:
                break;
            case FirstHighByte::Cp1252:
                m_codePageKnown = true;
                break;
            case FirstHighByte::Undecided:
                // Windows-1252 if the mark holds, which the end of the file tells.
                if (m_declared != DeclaredEncoding::None || !m_seal->headSeen() || !m_seal->found())
                    return false;
                m_codePageKnown = true;
                m_trustsMark = true;
                break;
            }
        }
        // Known without the mark: its numbers need not be worked out.
        if (m_codePageKnown && !m_trustsMark)
            m_seal.reset();
        m_pending.append(data, size);
        if (!cutLines(false))
            return false;
        // What was dealt with goes; the open record's body and a started line stay.
        qsizetype keep = m_lineStart;
        if (m_inRecord)
            keep = std::min(keep, m_bodyStart);
        if (m_inHead)
            keep = 0;
        if (keep > 0) {
            // Moved to the front of the same buffer, which keeps its room for the next
            // piece: a buffer taken anew for every piece would cost fresh memory each time.
            const qsizetype rest = m_pending.size() - keep;
            std::memmove(m_pending.data(), m_pending.constData() + keep, size_t(rest));
            m_pending.truncate(rest);
            m_consumed += keep;
            m_lineStart -= keep;
            m_bodyStart -= keep;
            m_openAt -= keep;
            m_lineEndSearched = std::max<qsizetype>(m_lineEndSearched - keep, 0);
            m_tagSearchFrom = std::max<qsizetype>(m_tagSearchFrom - keep, 0);
        }
        return true;
    }

    // The end of the file; false when it must be read whole.
    bool finish()
    {
        m_start = QByteArray();
        if (m_trustsMark) {
            m_seal->finish();
            if (!m_seal->holds())
                return false;
        }
        if (!cutLines(true))
            return false;
        if (m_inHead) {
            // No record at all: the whole text is the head.
            m_out.head = platform::fromCp1252(m_pending);
            if (!m_format.validHead(m_out.head))
                return false;
        }
        if (m_inRecord)
            skipOpenRecord(m_pending.size());
        m_out.cut.tail = m_tailSeen;
        m_out.cut.bodies.resize(size_t(m_bodies));
        m_pending = QByteArray();
        return true;
    }

private:
    // The record begun by the last open tag has no end of its own: it is left out, and a
    // "</corvessa>" in it still counts as the file's end.
    void skipOpenRecord(qsizetype end)
    {
        m_out.cut.skipped.append(m_opens);
        if (QByteArrayView(m_pending).sliced(m_bodyStart, end - m_bodyStart).contains(StreamTail))
            m_tailSeen = true;
        m_inRecord = false;
    }

    // Inside a record only a line that holds a record tag can matter: m_lineStart goes on
    // to the line of the next text that ends as the tags do ("record>" after "<" or "</"),
    // or past the lines complete so far. The lines passed over are body lines.
    void skipBodyLines(QByteArrayView text, bool atEnd)
    {
        const QByteArrayView key = bytesOf(m_format.close).sliced(2);
        const qsizetype from = m_lineStart;
        // What was searched before is not searched again, so that one long line costs its
        // length once, not once for every piece: a key found there was no tag, and stays
        // none; the bytes up to m_lineEndSearched hold no line end after the line's start.
        qsizetype p = text.indexOf(key, std::max(from, m_tagSearchFrom));
        qsizetype tag = -1;
        while (p >= 0) {
            if (p - 1 >= from && text.at(p - 1) == '<') {
                tag = p - 1;
                break;
            }
            if (p - 2 >= from && text.at(p - 2) == '<' && text.at(p - 1) == '/') {
                tag = p - 2;
                break;
            }
            p = text.indexOf(key, p + 1);
        }
        m_tagSearchFrom = tag >= 0 ? p : text.size() - key.size() + 1;
        const qsizetype lineFrom = std::max(from, m_lineEndSearched);
        const qsizetype searchedTo = tag >= 0 ? tag : text.size();
        qsizetype next = 0;
        if (tag < 0 && atEnd) {
            next = text.size();
        } else {
            next = lineFrom < searchedTo
                ? text.sliced(lineFrom, searchedTo - lineFrom).lastIndexOf('\n')
                : -1;
            next = next < 0 ? from : lineFrom + next + 1;
        }
        m_lineStart = next;
    }

    bool cutLines(bool atEnd)
    {
        const QByteArrayView text(m_pending);
        while (m_lineStart < text.size()) {
            if (m_inRecord) {
                skipBodyLines(text, atEnd);
                if (m_lineStart >= text.size())
                    break;
            }
            // A line that goes on in the next piece is searched for its end only in what came.
            const qsizetype searchFrom = std::max(m_lineStart, m_lineEndSearched);
            const void *newline
                = std::memchr(text.data() + searchFrom, '\n', size_t(text.size() - searchFrom));
            qsizetype lineEnd = newline ? static_cast<const char *>(newline) - text.data() : -1;
            if (lineEnd < 0) {
                if (!atEnd) {
                    m_lineEndSearched = text.size();
                    return true;
                }
                lineEnd = text.size();
            }
            if (!cutLine(text.sliced(m_lineStart, lineEnd - m_lineStart)))
                return false;
            m_lineStart = lineEnd < text.size() ? lineEnd + 1 : lineEnd;
        }
        return true;
    }

    bool cutLine(QByteArrayView line)
    {
        const qsizetype lineStart = m_lineStart;
        if (m_inHead) {
            const qsizetype at = line.indexOf(bytesOf(m_format.open));
            if (at < 0) {
                if (line.contains(StreamTail))
                    m_tailSeen = true;
                return true;
            }
            // The first record tag decides the layout: alone on its line, as the program
            // writes it, every record tag is looked for on lines of its own.
            qsizetype alone = 0;
            if (recordTagAlone(line, m_format, &alone) != LineTag::Open || alone != at)
                return false;
            m_out.head = platform::fromCp1252(m_pending.left(lineStart + at));
            if (!m_format.validHead(m_out.head))
                return false;
            m_inHead = false;
        }
        qsizetype at = 0;
        switch (recordTagAlone(line, m_format, &at)) {
        case LineTag::Open:
            if (m_inRecord)
                skipOpenRecord(lineStart);
            ++m_opens;
            m_inRecord = true;
            m_openAt = lineStart + at;
            m_bodyStart = m_openAt + m_format.open.size();
            return true;
        case LineTag::Close: {
            if (!m_inRecord)
                return true;
            const qsizetype end = lineStart + at;
            QByteArrayView body = QByteArrayView(m_pending).sliced(m_bodyStart, end - m_bodyStart);
            while (!body.isEmpty() && body.front() == ' ')
                body = body.sliced(1);
            while (!body.isEmpty() && body.back() == ' ')
                body.chop(1);
            placeBody(body);
            TagStartPos = qint32(m_consumed + m_openAt + 1);
            TagEndPos = qint32(m_consumed + end + 1);
            m_inRecord = false;
            m_tailSeen = false;
            return true;
        }
        case LineTag::None:
            break;
        }
        return noTagLine(line);
    }

    void placeBody(QByteArrayView body)
    {
        if (m_out.takeBody) {
            m_out.takeBody(body);
            return;
        }
        std::vector<CutBodies::Body> &bodies = m_out.cut.bodies;
        if (size_t(m_bodies) == bodies.size())
            bodies.emplace_back();
        CutBodies::Body &slot = bodies[size_t(m_bodies++)];
        slot.text = QString();
        // A body of ASCII without "<" is the base64 line of a protected record.
        bool ascii = m_format.encipheredLines;
        for (qsizetype i = 0; ascii && i < body.size(); ++i) {
            if (uchar(body.at(i)) >= 0x80 || body.at(i) == '<')
                ascii = false;
        }
        slot.enciphered = ascii;
        QByteArray &bytes = m_out.cut.bytes;
        const qsizetype at = bytes.size();
        const qsizetype room = ascii ? body.size() / 4 * 3 + 3 : body.size();
        if (bytes.capacity() < at + room)
            bytes.reserve(std::max(2 * bytes.capacity(), at + room));
        bytes.resize(at + room);
        slot.at = at;
        if (ascii) {
            m_line.resize(0);
            platform::appendFromCp1252(m_line, body.data(), body.size());
            slot.size = Base64DecodeTo(m_line, bytes.data() + at);
        } else {
            std::memcpy(bytes.data() + at, body.data(), size_t(body.size()));
            slot.size = body.size();
        }
        bytes.resize(at + slot.size);
    }

    bool noTagLine(QByteArrayView line)
    {
        // Inside a record a "</corvessa>" counts only when the record is left out.
        if (!m_inRecord && line.contains(StreamTail))
            m_tailSeen = true;
        return true;
    }

    const PieceFormat &m_format;
    StreamedFile &m_out;
    QByteArray m_pending; // the bytes from the first one still needed
    QString m_line; // an enciphered line as text, for its decoding
    qint64 m_consumed = 0; // bytes dropped before m_pending
    qsizetype m_lineStart = 0; // in m_pending
    qsizetype m_bodyStart = 0; // in m_pending, while in a record
    qsizetype m_openAt = 0;
    // In m_pending, for the line at m_lineStart as far as it came: the bytes before this
    // hold no line end after the line's start,
    qsizetype m_lineEndSearched = 0;
    // and a record tag's key that begins after the line's start and before this is no tag.
    qsizetype m_tagSearchFrom = 0;
    int m_opens = 0;
    qsizetype m_bodies = 0; // bodies cut so far
    // The first bytes of the file, as long as they may still declare its code page.
    static constexpr qsizetype StartSize = 2048;
    QByteArray m_start;
    DeclaredEncoding m_declared = DeclaredEncoding::Undecided;
    // The file's bytes, for the numbers of its code page mark, as long as they may decide.
    std::optional<CodePageSeal> m_seal { std::in_place };
    bool m_codePageKnown = false;
    bool m_trustsMark = false;
    bool m_inHead = true;
    bool m_inRecord = false;
    bool m_tailSeen = false;
};

} // namespace

bool readRecordsInPieces(
    const QString &path, const PieceFormat &format, bool rememberStamp, StreamedFile *out)
{
    const QString fullPath = platform::programPath(path);
    if (!FileExists(fullPath))
        return false;
    FileNumber = qint16(FileNumber % 255 + 1);
    // Room for the bodies' bytes at once, so that the buffer is never taken anew while the
    // file is read: they are at most the file's bytes.
    const qint64 fileSize = QFileInfo(fullPath).size();
    if (fileSize > out->cut.bytes.capacity() && fileSize < (qint64(1) << 31))
        out->cut.bytes.reserve(qsizetype(fileSize));
    RecordStreamCutter cutter(format, *out);
    platform::ContentDigest digest;
    bool streamed = true;
    const bool read = platform::readFileInPieces(fullPath, [&](const char *data, qsizetype size) {
        digest.add(data, size);
        streamed = cutter.take(data, size);
        return streamed;
    });
    if (!read || !streamed || !cutter.finish())
        return false;
    if (rememberStamp)
        platform::rememberFileStamp(fullPath, digest.size(), digest.result());
    return true;
}

} // namespace records
