/*
 * Compares what RtfToHtml returns, character for character, with the expected fragments: short
 * entries, the option strings, calls in a row, and damaged or very large input. A last test does
 * the same for RtfToPlainText. The converter remembers a base font size between calls, and the
 * expected fragments assume that none is set, so a test that sets one has to clear it again before
 * it ends.
 */
#include "diary/rtfhtml.h"
#include "diary/rtfplaintext.h"

#include "diarytesting.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using diary::RtfToHtml;

namespace {

// The texts are UTF-8. The comparison covers the whole fragment, so a blank or an empty span too
// many fails a case.
struct Case
{
    const char *name;
    // A blank after a control word belongs to the word. Of the three blanks in "\par   \par" the
    // first is used up that way and two remain as "&nbsp;".
    const char *rtf;
    // Sizes are halved and rounded down: "\fs21" gives 10pt, while "\fs1" gives 0 and leaves a
    // span with an empty style. Some characters are expected by name, such as "&euro;" for "\'80",
    // others as themselves, such as the UTF-8 bytes e2 80 9e for "\'84".
    const char *html;
};

// Entries as the rich-text control writes them, and the fragments the pages show.
const Case kCases[] = {
    { "fonts and bold",
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\\viewkind4\\uc1\\pard\\f0"
        "\\fs20 Hallo \\b Welt\\b0 !\\par}",
        "<span style='font-family:Arial; font-size:10pt; '>Hallo <b>Welt</b>!</span>" },
    { "colour",
        "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}\\pard Normal \\cf1 rot\\cf0  normal\\par}",
        "Normal <span style='color:#FF0000; '>rot</span> normal" },
    { "right aligned", "{\\rtf1\\pard\\qr rechts\\par\\pard links\\par}",
        "<table width=100%><tr><td align=\"right\">rechts</td></tr></table><br>links" },
    { "list between paragraphs",
        "{\\rtf1\\pard Liste:\\par\\pard{\\pntext\\'b7\\tab}eins\\par{\\pntext\\'b7\\tab}zwei\\par"
        "\\pard Ende\\par}",
        "Liste:<br><ul><li>eins</li><li>zwei</li></ul>Ende" },
    { "list only", "{\\rtf1\\pard{\\pntext\\'b7\\tab}eins\\par{\\pntext\\'b7\\tab}zwei\\par}",
        "<ul><li>eins</li><li>zwei</li></ul>" },
    // Every Windows-1252 escape, in either case, keeps its character.
    { "code page escapes", "{\\rtf1\\pard \\'e4rger \\'C4 \\'84x\\'93 \\'80 \\'85 \\'ae\\'99\\par}",
        "&auml;rger &Auml; \xe2\x80\x9ex\xe2\x80\x9c &euro; \xe2\x80\xa6 &reg;\xe2\x84\xa2" },
    { "blanks after a paragraph", "{\\rtf1\\pard a\\par   \\par b\\par}",
        "a&nbsp;&nbsp;<br><br>b" },
    { "bold and italic", "{\\rtf1\\pard a \\b\\i both\\b0\\i0  c\\par}", "a <b><i>both</i></b> c" },
    { "group ends bold", "{\\rtf1\\pard a {\\b bold} c\\par}", "a <b>bold</b> c" },
    { "bold across paragraphs", "{\\rtf1\\pard\\b fett\\par\\pard normal\\par}",
        "<b>fett<br>normal</b>" },
    { "pictures dropped",
        "{\\rtf1\\pard a{\\pict\\wmetafile8\\picw10 0102ff}b{\\pict{\\*\\picprop}\\wmetafile8 "
        "0a0b}c\\par}",
        "abc" },
    { "tab and escaped characters", "{\\rtf1\\pard a\\tab b \\{c\\} d\\\\e\\par}",
        "a\tb {c} d\\e" },
    { "font sizes", "{\\rtf1\\pard\\fs21 x\\fs1 y\\par}",
        "<span style='font-size:10pt; '>x</span><span style=''>y</span>" },
    // A control symbol ends at its one character; the text after it stays.
    { "non-breaking space", "{\\rtf1\\pard a\\~b c\\par}", "a&nbsp;b c" },
    { "unicode with fallback", "{\\rtf1\\pard \\u8364?abc def \\u322\\'6c x\\par}",
        "&euro;abc def \xc5\x82 x" },
    { "unicode skip count", "{\\rtf1\\uc2\\pard \\u8212??x {\\uc0\\u8211 y}\\par}",
        "\xe2\x80\x94x \xe2\x80\x93y" },
    // Typed markup is text; only harmless pictures and links are kept.
    { "markup is escaped", "{\\rtf1\\pard 1 < 2 & 3 > 2 \"q\"\\par}",
        "1 &lt; 2 &amp; 3 &gt; 2 &quot;q&quot;" },
    { "picture markup kept", "{\\rtf1\\pard <img src='bild.png' alt='Bild' onerror='x()'> \\par}",
        "<img src='bild.png' alt='Bild'> " },
    { "script refused", "{\\rtf1\\pard <script>alert(1)</script><a href='javascript:x'>y</a>\\par}",
        "&lt;script&gt;alert(1)&lt;/script&gt;&lt;a href=&#39;javascript:x&#39;&gt;y&lt;/a&gt;" },
    { "link kept", "{\\rtf1\\pard <a href=\"http://example.org/?a=1&b=2\">hier</a>\\par}",
        "<a href='http://example.org/?a=1&amp;b=2'>hier</a>" },
    // A value's references are its characters, escaped once again on the page.
    { "references in values",
        "{\\rtf1\\pard <img src='file:///b/Omas &#39;Bild&#39; &amp; &quot;x&quot; &lt;3.png' "
        "alt='&#39; onerror=&#39;x()'>\\par}",
        "<img src='file:///b/Omas &#39;Bild&#39; &amp; &quot;x&quot; &lt;3.png' "
        "alt='&#39; onerror=&#39;x()'>" },
    { "script behind references refused",
        "{\\rtf1\\pard <a href='java&#9;script:x'>y</a><img src='&#32;javascript:x'>\\par}",
        "&lt;a href=&#39;java&amp;#9;script:x&#39;&gt;y&lt;/a&gt;"
        "&lt;img src=&#39;&amp;#32;javascript:x&#39;&gt;" },
    { "trailing paragraphs", "{\\rtf1\\pard a\\par\\par\\par}", "a" },
    { "empty", "", "" },
    { "unknown font and colour change nothing",
        "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard\\f0 a\\f3 b\\cf7 c\\par}",
        "<span style='font-family:Arial; '>abc</span>" },
    { "line end inside text is no blank", "{\\rtf1\\pard ab\r\ncd\\par\r\n}", "abcd" },
    { "superscript", "{\\rtf1\\pard x\\super 2\\nosupersub  y\\par}", "x<sup>2</sup> y" },
    { "strike", "{\\rtf1\\pard \\strike weg\\strike0  da\\par}", "<s>weg</s> da" },
    { "underline", "{\\rtf1\\pard \\ul u\\ulnone  n\\par}", "<u>u</u> n" },
};

} // namespace

TEST(RtfToHtml, ExamplesOfEntries)
{
    // No options are passed, so "\fs20" in the first case shows as 10pt just as long as no base
    // size is left over from another test.
    for (const Case &c : kCases)
        EXPECT_EQ(RtfToHtml(QString::fromUtf8(c.rtf)), QString::fromUtf8(c.html)) << c.name;
}

TEST(RtfToHtml, Options)
{
    const QString rtf = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 "
                                       "Arial;}}\\pard\\f0\\fs20 Hallo\\par}");
    // "\fs20" is 10pt, the same as the base size given here, so the span names no size.
    EXPECT_EQ(RtfToHtml(rtf, QStringLiteral("+F=10")),
        QStringLiteral("<span style='font-family:Arial; '>Hallo</span>"));
    // The base size holds for later calls that do not name one.
    EXPECT_EQ(RtfToHtml(rtf), QStringLiteral("<span style='font-family:Arial; '>Hallo</span>"));
    // Besides checking that the size comes back, this call clears the base size for the tests that
    // follow.
    EXPECT_EQ(RtfToHtml(rtf, QStringLiteral("+F=")),
        QStringLiteral("<span style='font-family:Arial; font-size:10pt; '>Hallo</span>"));
    // "-FF" leaves out the font family and keeps the size.
    EXPECT_EQ(RtfToHtml(rtf, QStringLiteral("-FF")),
        QStringLiteral("<span style='font-size:10pt; '>Hallo</span>"));
    const QString list = QStringLiteral("{\\rtf1\\pard{\\pntext\\'b7\\tab}eins\\par{\\pntext\\'b7"
                                        "\\tab}zwei\\par}");
    // With "+CR" a line end stands between the two paragraphs and each item gets a list of its
    // own; without options the same text gives a single list, as in the case "list only".
    EXPECT_EQ(RtfToHtml(list, QStringLiteral("+CR")),
        QStringLiteral("<ul><li>eins</li></ul>\r\n<ul><li>zwei</li></ul>"));
}

// Nothing of one entry reaches the next: tables, open tags and formats start afresh.
TEST(RtfToHtml, EveryCallStartsAfresh)
{
    // Leaves a group, font, colour, bold and alignment open at the end of the text; the result
    // does not matter.
    RtfToHtml(QStringLiteral("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier;}}{\\colortbl ;\\red0"
                             "\\green0\\blue255;}\\pard\\f1\\cf1\\b\\qc offen"));
    RtfToHtml(QStringLiteral("{\\rtf1\\pard \\b\\i x"));
    // This text has no tables, so "\f1" and "\cf1" must change nothing. Tables kept from the first
    // call would put a blue Courier span around "neu".
    EXPECT_EQ(RtfToHtml(QStringLiteral("{\\rtf1\\pard\\f1\\cf1 neu\\par}")), QStringLiteral("neu"));
}

// Cut-off, unbalanced and oversized input is read as far as it goes.
TEST(RtfToHtml, DamagedInput)
{
    EXPECT_EQ(RtfToHtml(QStringLiteral("{\\rtf1\\pard Anfang \\b fe")),
        QStringLiteral("Anfang <b>fe</b>"));
    // Surplus closing braces do not end the reading: the text after them still belongs to the
    // entry.
    EXPECT_EQ(RtfToHtml(QStringLiteral("{\\rtf1\\pard a}}} b {{{\\i c\\par")),
        QStringLiteral("a b <i>c</i>"));
    // The count is larger than the rest of the text, so everything after it is taken as binary
    // data and the reading ends there.
    EXPECT_EQ(RtfToHtml(QStringLiteral("{\\rtf1\\pard a\\bin999999999 xyz")), QStringLiteral("a"));
    // The three braces are the binary data and close no group; the text goes on with "b".
    EXPECT_EQ(RtfToHtml(QStringLiteral("{\\rtf1\\pard a\\bin3 }}}b\\par}")), QStringLiteral("ab"));
    EXPECT_EQ(RtfToHtml(QStringLiteral("{\\rtf1\\pard x\\'4")), QStringLiteral("x"));
    EXPECT_EQ(RtfToHtml(QStringLiteral("{\\rtf1\\pard x\\u")), QStringLiteral("x"));
    // The number is too large for an int and is held at 2147483647, whose half is 1073741823. The
    // single backslash at the end adds nothing.
    EXPECT_EQ(RtfToHtml(QStringLiteral("{\\rtf1\\pard x\\fs99999999999999999999 y\\")),
        QStringLiteral("x<span style='font-size:1073741823pt; '>y</span>"));

    QString nested = QStringLiteral("{\\rtf1\\pard ");
    // Each level asks for bold again, yet the page must show one pair of tags. The depth also
    // rules out work that uses up the stack with each group.
    for (int i = 0; i < 10000; ++i)
        nested += QStringLiteral("{\\b ");
    nested += QStringLiteral("tief");
    for (int i = 0; i < 10000; ++i)
        nested += u'}';
    nested += QStringLiteral(" flach\\par}");
    const QString html = RtfToHtml(nested);
    EXPECT_TRUE(html.startsWith(QStringLiteral("<b>tief</b>"))) << html.left(80).toStdString();
    // The blank before "flach" is text, as it follows a brace and not a control word. No tag may
    // stand after it, so bold must have ended with the groups.
    EXPECT_TRUE(html.endsWith(QStringLiteral(" flach")));

    // Formats asked for again and again without end stay bounded work.
    QString flood = QStringLiteral("{\\rtf1\\pard ");
    // Superscript is never switched off and centring is asked for in the middle of text, 200000
    // times over. Work that grew with the formats already seen would become quadratic.
    for (int i = 0; i < 200000; ++i)
        flood += QStringLiteral("\\super x\\bullet y\\qc z");
    QElapsedTimer floodTimer;
    floodTimer.start();
    const QString floodHtml = RtfToHtml(flood);
    // Milliseconds; a wide limit that slow machines can meet but quadratic work should not.
    EXPECT_LT(floodTimer.elapsed(), 20000);
    // Counts the letter in the tags as well, so it holds because the markup expected here has no
    // 'x' in it. A lost or doubled piece of text changes the number.
    EXPECT_EQ(floodHtml.count(u'x'), 200000);

    // Ten megabytes of text in one entry (no length limit, no quadratic work).
    QString big = QStringLiteral("{\\rtf1\\pard ");
    const QString line = QStringLiteral("Ein langer Tag \\'e4 \\b fett\\b0 .\\par\r\n");
    while (big.size() < 10 * 1024 * 1024)
        big += line;
    big += QStringLiteral("Schluss\\par}");
    QElapsedTimer timer;
    timer.start();
    const QString bigHtml = RtfToHtml(big);
    EXPECT_LT(timer.elapsed(), 20000);
    // The paragraph end before "Schluss" gives a break, the one after it none, as trailing
    // paragraph ends are dropped.
    EXPECT_TRUE(bigHtml.endsWith(QStringLiteral("<br>Schluss")));
    // One entity for each escape in the source shows that nothing was lost or repeated in the
    // middle, which the check of the end cannot tell.
    EXPECT_EQ(bigHtml.count(QStringLiteral("&auml;")), big.count(QStringLiteral("\\'e4")));
}

TEST(RtfToPlainText, TextOfAnEntry)
{
    EXPECT_EQ(diary::RtfToPlainText(QStringLiteral(
                  "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red1\\green2\\blue3;}{\\*"
                  "\\generator x;}\\pard\\b Gr\\'fc\\'DFe\\b0\\tab \\u8364?\\par{\\pict 0a0b}zwei "
                  "\\{x\\}\\par}")),
        QString::fromUtf8("Grüße\t€\nzwei {x}\n"));
}
