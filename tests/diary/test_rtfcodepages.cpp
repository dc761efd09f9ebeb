#include "diary/richtext_ui.h"
#include "diary/rtfhtml.h"
#include "diary/rtfplaintext.h"

#include "diarytesting.h"

#include <QTextDocument>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>
#include <iconv.h>

namespace {

// What a reader sees of an entry's RTF: the plain text of the searches, the text of the page
// and the text of the editor.
struct Readings
{
    QString plain, page, editor;
};

Readings readAll(const QString &rtf)
{
    Readings r;
    r.plain = diary::RtfToPlainText(rtf);
    r.page = QTextDocumentFragment::fromHtml(diary::RtfToHtml(rtf)).toPlainText();
    QTextDocument document;
    diary::readRtf(&document, rtf);
    r.editor = document.toPlainText();
    return r;
}

struct Case
{
    const char *name;
    const char *rtf;
    const char *text; // UTF-8; the bytes were made with iconv from this text
};

// Entries with fonts of other character sets, as the rich-text control of the older Windows
// program writes them: "\'hh" is a byte of the font's code page.
const Case kCases[] = {
    { "Polish (238)",
        "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial CE;}}"
        "\\pard\\f0 \\'a3\\'f3d\\'9f, \\'b3\\'b9ka\\par}",
        "Łódź, łąka" },
    { "Greek (161)",
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fcharset161 Arial Greek;}}\\pard "
        "\\'ca\\'e1\\'eb\\'e7\\'ec\\'dd\\'f1\\'e1\\par}",
        "Καλημέρα" },
    { "Cyrillic (204)",
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset204 Arial CYR;}}\\pard"
        "\\f1 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2\\par}",
        "Привет" },
    { "Turkish (162)",
        "{\\rtf1{\\fonttbl{\\f0\\fcharset162 Arial TUR;}}\\pard\\f0 \\'deeker, \\'e7ay, "
        "\\'fd\\'f0\\par}",
        "Şeker, çay, ığ" },
    { "Baltic (186)",
        "{\\rtf1{\\fonttbl{\\f0\\fcharset186 Arial Baltic;}}\\pard\\f0 "
        "\\'c0\\'e8\\'e6\\'eb\\'e1\\'f0\\'f8\\'fb\\'fe\\par}",
        "Ąčęėįšųūž" },
    { "Hebrew (177)",
        "{\\rtf1{\\fonttbl{\\f0\\fcharset177 Arial;}}\\pard\\f0 \\'f9\\'ec\\'e5\\'ed\\par}",
        "שלום" },
    { "Arabic (178)",
        "{\\rtf1{\\fonttbl{\\f0\\fcharset178 Arial;}}\\pard\\f0 \\'e3\\'d1\\'cd\\'c8\\'c7\\par}",
        "مرحبا" },
    { "Thai (222)",
        "{\\rtf1{\\fonttbl{\\f0\\fcharset222 Tahoma;}}\\pard\\f0 \\'ca\\'c7\\'d1\\'ca\\'b4\\'d5"
        "\\par}",
        "สวัสดี" },
    // Vietnamese writes its tone marks as combining characters of their own.
    { "Vietnamese (163)",
        "{\\rtf1{\\fonttbl{\\f0\\fcharset163 Arial;}}\\pard\\f0 Ti\\'ea\\'ecng Vi\\'ea\\'f2t"
        "\\par}",
        "Tiê\xcc\x81ng Viê\xcc\xa3t" },
    // The document's code page holds for ANSI and default fonts and for text without a font.
    { "ANSI font in a Central European document",
        "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 MS Sans Serif;}}"
        "\\pard\\f0 \\'a3\\'f3d\\'9f\\par}",
        "Łódź" },
    { "default font in a Cyrillic document",
        "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset1 Arial;}}\\pard\\f0 "
        "\\'cc\\'e8\\'f0\\par}",
        "Мир" },
    { "no font table", "{\\rtf1\\ansi\\ansicpg1253\\pard \\'c1\\'e8\\'de\\'ed\\'e1\\par}",
        "Αθήνα" },
    { "no code page: Windows-1252", "{\\rtf1\\ansi\\pard \\'e4\\'df\\'80\\'84\\'93\\par}",
        "äß€„“" },
    // "\cpgN" of a font table entry names the code page itself.
    { "code page of a font",
        "{\\rtf1{\\fonttbl{\\f0\\fcharset0\\cpg1251 Arial;}}\\pard\\f0 \\'e4\\'e0\\par}", "да" },
    // A group's font ends with the group; "\plain" returns to the default font.
    { "group and plain",
        "{\\rtf1\\ansi\\ansicpg1252\\deff1{\\fonttbl{\\f0\\fcharset161 Arial Greek;}"
        "{\\f1\\fcharset238 Arial CE;}{\\f2\\fcharset204 Arial CYR;}}\\pard\\f2 \\'c4\\'e0 "
        "{\\f0 \\'c1} \\'c4\\'e0 \\plain \\'a3\\'f3d\\'9f\\par}",
        "Да Α Да Łódź" },
    { "font named in a style sheet stays there",
        "{\\rtf1\\deff0{\\fonttbl{\\f0\\fcharset238 Arial CE;}{\\f1\\fcharset204 Arial "
        "CYR;}}{\\stylesheet{\\s0\\f1 Normal;}}\\pard \\'b3\\par}",
        "ł" },
    // A symbol font's bullet keeps its place in the list mark.
    { "symbol bullet",
        "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Arial CYR;}{\\f1\\fcharset2 "
        "Symbol;}}\\pard{\\pntext\\f1\\'b7\\tab}\\f0 \\'c4\\'e0\\par}",
        "Да" },
    // "\uN" goes before its fallback bytes, whatever their code page.
    { "unicode first",
        "{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0\\fcharset204 Arial CYR;}}\\uc1\\pard\\f0 "
        "\\u321\\'a3\\u8364\\'88 {\\uc2\\u12354\\'82\\'a0}\\par}",
        "Ł€ あ" },
    // Double-byte code pages: a lead byte takes the next byte, escaped or plain.
    { "Japanese (128)",
        "{\\rtf1{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\pard\\f0 \\'82\\'a0\\'83e\\par}",
        "あテ" },
    { "Chinese simplified (134)",
        "{\\rtf1{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\pard\\f0 \\'c4\\'e3\\'ba\\'c3\\par}",
        "你好" },
    { "Korean (129)",
        "{\\rtf1{\\fonttbl{\\f0\\fcharset129 Gulim;}}\\pard\\f0 \\'be\\'c8\\'b3\\'e7\\par}",
        "안녕" },
    { "Chinese traditional (136)",
        "{\\rtf1{\\fonttbl{\\f0\\fcharset136 MingLiU;}}\\pard\\f0 \\'a7A\\'a6\\'6e\\par}", "你好" },
    // Damaged and foreign input: unknown sets and pages, cut-off bytes.
    { "unknown character set and code page",
        "{\\rtf1\\ansi\\ansicpg99999{\\fonttbl{\\f0\\fcharset99999999999 X;}{\\f1\\fcharset-3 Y;}"
        "{\\f2\\fcharset130 Z;}}\\pard\\f0 \\'e4\\f1 \\'e4\\f2 \\'e4\\f9 \\'e4\\par}",
        "ääää" },
    { "byte cut off at the end", "{\\rtf1{\\fonttbl{\\f0\\fcharset238 A;}}\\pard\\f0 a\\'b", "a" },
    { "lead byte at the end", "{\\rtf1{\\fonttbl{\\f0\\fcharset128 A;}}\\pard\\f0 a\\'82", "a" },
    { "lead byte before a group",
        "{\\rtf1{\\fonttbl{\\f0\\fcharset134 A;}}\\pard\\f0 a\\'c4{b}\\'c4\\'e3\\par}", "ab你" },
};

QString textOf(const Case &c)
{
    return QString::fromUtf8(c.text);
}

// The plain text without the list mark that only the plain-text reader writes.
QString withoutMarks(QString plain)
{
    return plain.remove(QChar(0x2022)).remove(u'\t').trimmed();
}

} // namespace

TEST(RtfCodePages, EveryReaderDecodesTheFontsCodePage)
{
    for (const Case &c : kCases) {
        const QString rtf = QString::fromUtf8(c.rtf);
        const Readings r = readAll(rtf);
        const QString expected = textOf(c);
        EXPECT_EQ(withoutMarks(r.plain), expected) << c.name;
        EXPECT_EQ(r.page.trimmed(), expected) << c.name;
        EXPECT_EQ(r.editor.trimmed(), expected) << c.name;
    }
}

// Every byte of every single-byte code page that a font's character set names reads as the
// system's iconv reads it.
TEST(RtfCodePages, SingleBytePagesAsIconvReadsThem)
{
    const struct
    {
        int charset;
        const char *iconvName;
    } pages[] = { { 161, "CP1253" }, { 162, "CP1254" }, { 163, "CP1258" }, { 177, "CP1255" },
        { 178, "CP1256" }, { 186, "CP1257" }, { 204, "CP1251" }, { 222, "CP874" },
        { 238, "CP1250" }, { 0, "CP1252" } };
    for (const auto &page : pages) {
        iconv_t cd = iconv_open("UTF-16LE", page.iconvName);
        ASSERT_NE(cd, iconv_t(-1)) << page.iconvName;
        QString rtf = QStringLiteral("{\\rtf1{\\fonttbl{\\f0\\fcharset%1 F;}}\\pard\\f0 ")
                          .arg(page.charset);
        QString expected;
        for (int b = 0x80; b < 0x100; ++b) {
            char in = char(b);
            char16_t out[4] = {};
            char *inPtr = &in;
            char *outPtr = reinterpret_cast<char *>(out);
            size_t inLeft = 1, outLeft = sizeof(out);
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
            iconv(cd, nullptr, nullptr, &outPtr, &outLeft); // a Vietnamese base letter waits
            const size_t units = (sizeof(out) - outLeft) / 2;
            if (done == size_t(-1) || units != 1)
                continue; // a byte the page leaves undefined
            rtf += QStringLiteral("\\'%1 ").arg(b, 2, 16);
            expected += QChar(out[0]);
            expected += u' ';
        }
        iconv_close(cd);
        rtf += QStringLiteral("\\par}");
        EXPECT_GT(expected.size(), 150) << page.iconvName;
        EXPECT_EQ(diary::RtfToPlainText(rtf).trimmed(), expected.trimmed()) << page.iconvName;
    }
}

// An entry of the older program, opened in the editor and saved, keeps its words on the page
// and in the searches (characters outside Windows-1252 are written as "\uN").
TEST(RtfCodePages, EditorWritesBackWhatItRead)
{
    for (const Case &c : kCases) {
        QTextDocument document;
        diary::readRtf(&document, QString::fromUtf8(c.rtf));
        const QString written = diary::writeRtf(&document);
        const Readings again = readAll(written);
        EXPECT_EQ(again.editor, document.toPlainText()) << c.name;
        EXPECT_EQ(withoutMarks(again.plain), textOf(c)) << c.name;
        EXPECT_EQ(again.page.trimmed(), textOf(c)) << c.name;
    }
}
