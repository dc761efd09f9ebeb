#pragma once

// Cuts RTF text into its tokens: group braces, control words with their optional signed
// number, control symbols, character escapes and runs of plain text. Line ends between
// tokens carry no meaning in RTF and are dropped. "\binN" skips its N bytes of data, and
// "\uN" gives its character and skips the fallback characters that follow it (as many as
// the group's "\ucN" says), so readers see each character once. A "\'hh" byte is read in
// the code page of the font in force: the "\fcharset" (or "\cpg") of its font table entry,
// else the document's "\ansicpg", else Windows-1252; the font follows "\f" and the groups,
// and "\plain" returns to the default font "\deffN". A lead byte of a double-byte page takes
// the byte after it. Nothing here recurses or allocates per group: damaged, cut-off or
// deeply nested text is read as far as it goes.

#include <QHash>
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
    // What each open group says about the characters that follow.
    struct Group
    {
        int uc = 1; // "\ucN": fallback characters after "\uN"
        int font = -1; // "\fN" in force; -1: the default font
        bool fontTable = false; // inside "{\fonttbl ...}", where "\fN" defines a font
    };
    struct FontCodePage
    {
        int charset = -1;
        int codePage = 0; // "\cpgN", 0 when none
    };

    bool readControl(RtfToken &token);
    void noteWord(const RtfToken &token);
    bool readByte(RtfToken &token);
    int takeTrailByte();
    int codePage() const;
    void skipFallback(int count);

    const QString &m_text;
    qsizetype m_pos = 0;
    // Innermost last: a state per group, never recursion.
    QVector<Group> m_groups;
    int m_documentCodePage = 1252;
    int m_defaultFont = -1;
    int m_tableFont = -1; // the font table entry being read
    QHash<int, FontCodePage> m_fontCodePages;
};

} // namespace diary
