#pragma once

// Cuts RTF text into its tokens: group braces, control words with their optional signed
// number, control symbols, character escapes and runs of plain text. Line ends between
// tokens carry no meaning in RTF and are dropped. "\binN" skips its N bytes of data, and
// "\uN" gives its character and skips the fallback characters that follow it (as many as
// the group's "\ucN" says), so readers see each character once. Nothing here recurses or
// allocates per group: damaged, cut-off or deeply nested text is read as far as it goes.

#include <QString>
#include <QVector>

namespace diary {

struct RtfToken
{
    enum Kind {
        GroupOpen, // "{"
        GroupClose, // "}"
        Word, // "\name" with an optional number: word, hasParam, param
        Symbol, // "\*" and other symbols without text of their own: text holds the symbol
        Text, // plain text, escaped braces and backslashes: text
        Char, // a character from "\'hh" or "\uN": text (one character, or a surrogate)
    };
    Kind kind = Text;
    QString word;
    bool hasParam = false;
    int param = 0;
    QString text;
};

class RtfTokenizer
{
public:
    explicit RtfTokenizer(const QString &rtf);
    // The next token; false at the end of the text.
    bool next(RtfToken &token);

private:
    bool readControl(RtfToken &token);
    void skipFallback(int count);

    const QString &m_text;
    qsizetype m_pos = 0;
    // "\ucN" of every open group, innermost last (a count per group, never recursion).
    QVector<int> m_uc;
};

// The character of a Windows-1252 byte given as two hexadecimal digits in either case; a
// null character when the digits are no hexadecimal number.
QChar hexCharacter(QChar high, QChar low);

} // namespace diary
