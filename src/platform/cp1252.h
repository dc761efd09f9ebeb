#pragma once

// The Windows-1252 code page of the data files. Every byte maps to one character and back:
// the five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the
// control characters of the same number, as the platform's conversion does. Characters
// outside the code page are written as numeric character references ("&#322;"), so that
// no text is lost when it goes into a file; a character beyond U+FFFF is one reference of
// its full code point ("&#128512;"), half of a surrogate pair alone is "&#65533;".

#include <QByteArray>
#include <QString>

namespace platform {

QString fromCp1252(const QByteArray &bytes);
QByteArray toCp1252(const QString &text);
// As fromCp1252 and toCp1252, appending to what the buffer holds, so that a file can be
// decoded or encoded piece by piece into buffers that are used again.
void appendFromCp1252(QString &text, const char *bytes, qsizetype size);
void appendCp1252(QByteArray &bytes, QStringView text);
// As toCp1252, but a character outside the code page becomes one '?' (for digests of texts
// that must match what the platform's lossy conversion gave).
QByteArray toCp1252Lossy(const QString &text);
// True when every character of the text has a byte in the code page.
bool fitsCp1252(const QString &text);
// The byte of one character; false when it has none.
bool cp1252Byte(QChar c, char *byte);

// True when the text, decoded from well-formed UTF-8, reads as text a user of this program
// writes, rather than as Windows-1252 that happens to be well-formed UTF-8 ("ß…", the bytes
// DF 85, is the N'Ko digit U+07C5 in UTF-8). The rule is at the definition.
bool plausibleUtf8Text(QStringView text);

} // namespace platform
