#include "records/scanner.h"

#include "platform/cp1252.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/safefile.h"
#include "records/filekind.h"
#include "records/leadingmarks.h"
#include "records/openfilerefusal.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace records {

qint16 FileNumber = 0;
qint32 TagStartPos = 0;
qint32 TagEndPos = 0;
qint32 RecordCounter = 0;

namespace {

qint16 nextFileNumber()
{
    return qint16(FileNumber % 255 + 1);
}

} // namespace

QString fileHead(const char *doctype)
{
    return QString::fromLatin1(XmlDeclaration) + QStringLiteral("\r\n")
        + QString::fromLatin1(doctype) + QStringLiteral("\r\n") + QString::fromLatin1(CodePageMark)
        + QStringLiteral("\r\n\r\n<corvessa>\r\n\r\n");
}

QString trimBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    if (first == 0 && last == text.size())
        return text;
    return text.mid(first, last - first);
}

bool FileExists(const QString &path)
{
    FileNumber = nextFileNumber();
    // Checked before opening: opening a pipe would wait for a writer.
    if (!platform::isRegularFile(path))
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}

namespace {

// Well-formed UTF-8 (RFC 3629) holding at least one multi-byte sequence. Text in Windows-1252
// with its accented letters standing alone fails at the first of them.
bool isMultiByteUtf8(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype size = bytes.size();
    bool multiByte = false;
    for (qsizetype i = 0; i < size;) {
        if (data[i] < 0x80) {
            ++i;
            continue;
        }
        const int length = utf8SequenceLength(data + i, size - i);
        if (length <= 0)
            return false;
        multiByte = true;
        i += length;
    }
    return multiByte;
}

} // namespace

int utf8SequenceLength(const uchar *data, qsizetype available)
{
    const uchar lead = data[0];
    int length = 0;
    uchar low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (available < length)
        return -1;
    if (data[1] < low || data[1] > high)
        return 0;
    for (int k = 2; k < length; ++k) {
        if (data[k] < 0x80 || data[k] > 0xBF)
            return 0;
    }
    return length;
}

namespace {

// The labels the WHATWG Encoding Standard gives Windows-1252 (ISO-8859-1 and ASCII among
// them: what is written under those names is read as Windows-1252 everywhere) and UTF-8.
constexpr const char *Windows1252Labels[] = { "ansi_x3.4-1968", "ascii", "cp1252", "cp819",
    "csisolatin1", "ibm819", "iso-8859-1", "iso-ir-100", "iso8859-1", "iso88591", "iso_8859-1",
    "iso_8859-1:1987", "l1", "latin1", "us-ascii", "windows-1252", "x-cp1252" };
constexpr const char *Utf8Labels[]
    = { "unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "utf-8", "utf8", "x-unicode20utf8" };

bool isXmlBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

DeclaredEncoding encodingOfLabel(QByteArrayView label)
{
    const QByteArray name = label.trimmed().toByteArray().toLower();
    for (const char *known : Windows1252Labels) {
        if (name == known)
            return DeclaredEncoding::Windows1252;
    }
    for (const char *known : Utf8Labels) {
        if (name == known)
            return DeclaredEncoding::Utf8;
    }
    return DeclaredEncoding::None;
}

// The first encoding="..." (or '...') of the head that names an encoding known here, the
// program's code page mark left out.
DeclaredEncoding encodingInHead(QByteArrayView head)
{
    static const QByteArrayView name("encoding");
    const qsizetype nameInMark = CodePageMarkLead.indexOf(name);
    for (qsizetype at = head.indexOf(name); at >= 0; at = head.indexOf(name, at + 1)) {
        if (at >= nameInMark && head.sliced(at - nameInMark).startsWith(CodePageMarkLead))
            continue;
        qsizetype i = at + name.size();
        while (i < head.size() && isXmlBlank(head.at(i)))
            ++i;
        if (i >= head.size() || head.at(i) != '=')
            continue;
        ++i;
        while (i < head.size() && isXmlBlank(head.at(i)))
            ++i;
        if (i >= head.size() || (head.at(i) != '"' && head.at(i) != '\''))
            continue;
        const qsizetype close = head.indexOf(head.at(i), i + 1);
        if (close < 0)
            continue;
        const DeclaredEncoding declared = encodingOfLabel(head.sliced(i + 1, close - i - 1));
        if (declared != DeclaredEncoding::None)
            return declared;
    }
    return DeclaredEncoding::None;
}

} // namespace

DeclaredEncoding declaredEncoding(QByteArrayView start, bool complete)
{
    bool wholeMark = false;
    const qsizetype marks = leadingMarksLength(start, &wholeMark);
    // The run of marks may go on in the bytes still to come.
    if (!complete && marks == start.size())
        return DeclaredEncoding::Undecided;
    if (wholeMark)
        return DeclaredEncoding::Utf8;
    start = start.sliced(marks);
    const qsizetype end = headLength(start);
    if (end < 0) {
        const bool more = !complete && start.size() < HeadWindow;
        return more ? DeclaredEncoding::Undecided : DeclaredEncoding::None;
    }
    return encodingInHead(start.first(end));
}

QString decodeDataBytes(const QByteArray &bytes)
{
    // The marks that lead the file are not part of the text.
    const qsizetype marks = leadingMarksLength(bytes);
    const QByteArray rest = marks > 0 ? bytes.sliced(marks) : bytes;
    switch (declaredEncoding(bytes)) {
    case DeclaredEncoding::Windows1252:
        return platform::fromCp1252(rest);
    case DeclaredEncoding::Utf8: {
        // Read so when the bytes hold it (plain ASCII included).
        const bool ascii
            = std::all_of(rest.begin(), rest.end(), [](char c) { return uchar(c) < 0x80; });
        return ascii || isMultiByteUtf8(rest) ? QString::fromUtf8(rest)
                                              : platform::fromCp1252(rest);
    }
    case DeclaredEncoding::None:
    case DeclaredEncoding::Undecided:
        break;
    }
    // Bytes that cannot be UTF-8 are Windows-1252 without a look at the mark; those that can
    // are when the program wrote them so and nobody changed them since.
    if (isMultiByteUtf8(rest) && !codePageMarkHolds(bytes)) {
        QString text = QString::fromUtf8(rest);
        if (platform::plausibleUtf8Text(text))
            return text;
    }
    return platform::fromCp1252(rest);
}

bool readDataFile(const QString &path, QString *text, QString *error, bool rememberStamp)
{
    QByteArray bytes;
    if (!platform::readWholeFile(path, &bytes, error)) {
        text->clear();
        return false;
    }
    *text = decodeDataBytes(bytes);
    if (rememberStamp)
        platform::rememberFileStamp(path, bytes);
    return true;
}

SaveOutcome saveDataBytes(
    const QString &path, OpenDataFile role, const QByteArray &bytes, bool backup, QString *error)
{
    return saveDataStream(
        path, role,
        [&bytes](const ByteSink &sink) { return sink(bytes.constData(), bytes.size()); }, backup,
        error);
}

namespace {

// The numbers of the code page mark are written over its zeros once the bytes are all out,
// in the file and in what the digest holds of it.
static_assert(HeadWindow <= platform::ContentDigest::ReplaceableSize);

// Writes what the producer makes to the path through a temporary file, its code page mark
// filled in; the digest, when given, receives the bytes. Failed with error empty when the
// producer gave up.
SaveOutcome writeProduced(const QString &path, const std::function<bool(const ByteSink &)> &produce,
    platform::ContentDigest *digest, bool backup, platform::WriteFor owner, QString *error)
{
    platform::SafeFileWriter writer(path, owner);
    writer.setBackupOnCommit(backup);
    if (!writer.open(error))
        return SaveOutcome::Failed;
    CodePageSeal seal;
    bool written = true;
    const bool made = produce([&](const char *data, qsizetype size) {
        seal.add(data, size);
        if (digest)
            digest->add(data, size);
        written = writer.write(data, size);
        return written;
    });
    if (written && made) {
        seal.finish();
        if (seal.found()) {
            const QByteArray mark = seal.mark();
            written = writer.writeAt(seal.markAt(), mark.constData(), mark.size());
            if (digest)
                digest->replace(seal.markAt(), mark);
        }
    }
    if (!written) {
        if (error)
            *error = writer.error();
        return SaveOutcome::Failed;
    }
    if (!made) {
        if (error)
            error->clear();
        return SaveOutcome::Failed;
    }
    return writer.commit(error) ? SaveOutcome::Written : SaveOutcome::Failed;
}

// Why a file of the role must not be written at the path: it names a file open in another
// role, whatever the command that chose it asked before.
bool refuseOtherRole(const QString &path, OpenDataFile role, QString *error)
{
    const QString reason = otherRoleWriteReason(path, role);
    if (reason.isEmpty())
        return false;
    if (error)
        *error = reason;
    return true;
}

} // namespace

SaveOutcome saveDataStream(const QString &path, OpenDataFile role,
    const std::function<bool(const ByteSink &)> &produce, bool backup, QString *error)
{
    if (refuseOtherRole(path, role, error))
        return SaveOutcome::Failed;
    if (platform::changedSinceRead(path)) {
        const QString beside = platform::conflictPath(path);
        // The version beside is a copy of the program's: it replaces no file and writes
        // through no link.
        const SaveOutcome outcome
            = writeProduced(beside, produce, nullptr, false, platform::WriteFor::Copy, error);
        if (outcome != SaveOutcome::Written)
            return outcome;
        ui::MsgBox(QStringLiteral("Die Datei %1 wurde inzwischen von einem anderen Programm "
                                  "geändert. Sie bleibt so, wie sie jetzt ist, und wird neu "
                                  "eingelesen.\r\nIhre Fassung wurde daneben gespeichert: %2")
                       .arg(path, beside),
            ui::Buttons::Ok, ui::Icon::Exclamation, QStringLiteral("Datei speichern"));
        return SaveOutcome::SavedBeside;
    }
    platform::ContentDigest digest;
    // The ".bak" copy is made only once the new bytes are all on the disk.
    const SaveOutcome outcome
        = writeProduced(path, produce, &digest, backup, platform::WriteFor::Program, error);
    if (outcome == SaveOutcome::Written)
        platform::rememberFileStamp(path, digest.size(), digest.result());
    return outcome;
}

bool writeNewDataFile(const QString &path, OpenDataFile role, QByteArray bytes, QString *error)
{
    if (refuseOtherRole(path, role, error))
        return false;
    sealCodePageMark(bytes);
    if (!platform::writeFileSafely(path, bytes, platform::WriteFor::Program, error))
        return false;
    platform::rememberFileStamp(path, bytes);
    return true;
}

bool writeDataFile(const QString &path, OpenDataFile role, const QString &text)
{
    QString error;
    const SaveOutcome outcome = saveDataBytes(path, role, platform::toCp1252(text), true, &error);
    if (outcome == SaveOutcome::SavedBeside)
        return false;
    if (outcome == SaveOutcome::Failed) {
        ui::MsgBox(platform::saveFailedText(path, error), ui::Buttons::Ok, ui::Icon::Critical,
            QStringLiteral("Datei speichern"));
        return false;
    }
    return true;
}

namespace {

// The file whose text Get_XML_File returned last, known by the text's size and hash so
// that the text itself is not held.
struct XmlFileRead
{
    QString path;
    qsizetype size = -1;
    size_t hash = 0;
};

XmlFileRead &lastXmlFileRead()
{
    static XmlFileRead last;
    return last;
}

QString readXmlFile(const QString &path, bool rememberStamp)
{
    // A relative path is taken from the program folder, whatever the current folder is.
    const QString fullPath = platform::programPath(path);
    QString text;
    if (FileExists(fullPath)) {
        FileNumber = nextFileNumber();
        QString error;
        if (!readDataFile(fullPath, &text, &error, rememberStamp)) {
            ui::ErrorMessage(QStringLiteral("Get_XML_Text"), 57, error);
            return text;
        }
    } else if (QFileInfo::exists(fullPath)) {
        QByteArray ignored;
        QString error;
        platform::readWholeFile(fullPath, &ignored, &error);
        ui::MsgBox(error, ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Get_XML_File"));
        return text;
    } else {
        ui::MsgBox(QStringLiteral("Datei nicht gefunden: ") + path, ui::Buttons::Ok,
            ui::Icon::Critical, QStringLiteral("Get_XML_File"));
    }
    if (declaredKindOf(text) != DeclaredKind::Calendar) {
        ui::MsgBox(QStringLiteral("Keine gültige Corvessa ZT XML Datei: ") + path, ui::Buttons::Ok,
            ui::Icon::Critical, QStringLiteral("Datei öffnen"));
        text.clear();
    }
    return text;
}

} // namespace

QString Get_XML_File(const QString &path, bool rememberStamp)
{
    QString text = readXmlFile(path, rememberStamp);
    lastXmlFileRead()
        = text.isEmpty() ? XmlFileRead() : XmlFileRead { path, text.size(), qHash(text) };
    return text;
}

QString xmlFileOf(const QString &text)
{
    const XmlFileRead &last = lastXmlFileRead();
    if (last.path.isEmpty() || text.size() != last.size || qHash(text) != last.hash)
        return QString();
    return last.path;
}

QString GetTagContent(const QString &text, const QString &openTag, const QString &closeTag)
{
    if (text.isEmpty())
        return QString();
    TagStartPos = 1;
    TagEndPos = 1;
    const qsizetype start = text.indexOf(openTag);
    TagStartPos = qint32(start + 1);
    if (start < 0)
        return QString();
    // The closing tag is searched from the first character of the opening tag on.
    const qsizetype end = text.indexOf(closeTag, start);
    TagEndPos = qint32(end + 1);
    if (end < 0)
        return QString();
    const qsizetype contentStart = start + openTag.size();
    if (end < contentStart)
        return QString();
    return trimBlanks(text.mid(contentStart, end - contentStart));
}

QString GetAttributeValue(const QString &text, const QString &name)
{
    const qsizetype namePos = text.indexOf(name);
    if (namePos < 0)
        return QString();
    const qsizetype open = text.indexOf(QLatin1Char('"'), namePos);
    TagStartPos = qint32(open + 1);
    if (open < 0)
        return QString();
    const qsizetype close = text.indexOf(QLatin1Char('"'), open + 1);
    TagEndPos = qint32(close + 1);
    if (close < 0)
        return QString();
    return trimBlanks(text.mid(open + 1, close - open - 1));
}

QString &NormalizeXMLText(QString &text)
{
    // Line breaks out, runs of blanks as one, blanks trimmed; in one pass over the text in
    // place, and without a copy for the common text that needs none of it. Every text of a
    // file read comes here.
    const qsizetype n = text.size();
    qsizetype i = 0;
    {
        const QChar *chars = text.constData();
        while (i < n && chars[i] != u'\r' && chars[i] != u'\n'
            && !(chars[i] == u' ' && i + 1 < n && chars[i + 1] == u' '))
            ++i;
    }
    if (i < n) {
        QChar *chars = text.data();
        qsizetype kept = i;
        for (; i < n; ++i) {
            const QChar c = chars[i];
            if (c == u'\r' || c == u'\n' || (c == u' ' && kept > 0 && chars[kept - 1] == u' '))
                continue;
            chars[kept++] = c;
        }
        text.truncate(kept);
    }
    // Trimmed in place: a copy only when the text is shared.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    if (last < text.size())
        text.truncate(last);
    if (first > 0)
        text.remove(0, first);
    return text;
}

QString &BrToCrLf(QString &text)
{
    text.replace(QLatin1String("<br/>"), QLatin1String("\r\n"));
    text.replace(QLatin1String("<br>"), QLatin1String("\r\n"));
    return text;
}

QString CrLfToBr(QString &text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("<br/>"));
    return trimBlanks(text);
}

QString XMLTextOut(const QString &text)
{
    return text;
}

QString XMLTextIn(const QString &text)
{
    return text;
}

} // namespace records
