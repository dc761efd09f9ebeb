#pragma once

// The Windows code pages that text from other programs is written in, by number: RTF names
// the code page of a document ("\ansicpg") and the character set of each font
// ("\fcharset"), and its "\'hh" bytes mean the characters of that page. The single-byte
// pages of Europe, the Middle East, Thailand and Vietnam and the double-byte pages of Japan,
// China, Korea and Taiwan are known; Windows-1252 is the data files' own codec.

#include <QByteArrayView>
#include <QString>

namespace platform {

// True when the code page's bytes can be turned into characters here.
bool isKnownCodePage(int codePage);

// The code page of a font's Windows character set; 0 when the set names none of its own,
// so that the document's code page holds (ANSI, default and sets not known here). Symbol
// fonts are read as Windows-1252, so their bytes keep the characters they stand for in
// list marks.
int codePageOfCharset(int charset);

// True when the byte starts a two-byte character of the code page.
bool isLeadByte(int codePage, uchar byte);

// The characters of the bytes in the code page (a page that is not known: Windows-1252).
// A byte the page leaves undefined gives what the platform's conversion gives (the control
// character of its number, or U+FFFD), a pair that is no character U+FFFD.
QString decodeCodePage(int codePage, QByteArrayView bytes);

} // namespace platform
