/*
 * Feeds RTF to RtfToHtml and checks that the tags of the HTML that comes back are properly nested.
 * tagFault is the judge: it walks the fragment with a stack of open elements and returns an empty
 * string or a description of the first fault, so a test compares its result with QString() and
 * prints the reason on failure. The input runs from stored letters through short cases with their
 * exact output to random and very deep text. One entry of kOptions leaves a base size behind in
 * the converter, so the tests that use the list hold a BaseSizeReset until they end.
 */
#include "diary/rtfhtml.h"

#include "diarytesting.h"
#include "testsupport.h"

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <gtest/gtest.h>

using diary::RtfToHtml;

namespace {

// Empty when every tag of the fragment is one the converter writes and every element is
// closed, in order; otherwise what is wrong and where.
QString tagFault(const QString &html)
{
    // Elements that need a closing tag. "br" and "img" are missing on purpose: they have none and
    // are handled before this list is asked.
    static const QStringList elements { "b", "i", "u", "s", "sup", "sub", "span", "table", "tr",
        "td", "ul", "li", "a" };
    QStringList open;
    qsizetype at = 0;
    while ((at = html.indexOf(u'<', at)) >= 0) {
        const qsizetype end = html.indexOf(u'>', at);
        const qsizetype nextOpen = html.indexOf(u'<', at + 1);
        // Text and attribute values must carry "&lt;" instead of a bare '<', so a second '<'
        // before the next '>' means the first one was not escaped.
        if (end < 0 || (nextOpen >= 0 && nextOpen < end))
            return QStringLiteral("a '<' that opens no tag at %1").arg(at);
        const QStringView inside = QStringView(html).mid(at + 1, end - at - 1);
        const bool closing = inside.startsWith(u'/');
        // The name is the run of lower-case letters after '<' or "</". In "</td>" inside is "/td",
        // nameEnd goes from 1 to 3 and the name is "td".
        qsizetype nameEnd = closing ? 1 : 0;
        while (nameEnd < inside.size() && inside.at(nameEnd).isLower())
            ++nameEnd;
        const QString name = inside.mid(closing ? 1 : 0, nameEnd - (closing ? 1 : 0)).toString();
        // A closing tag must end right after its name, an opening one may go on with a blank and
        // attributes. "<br/>" and "<h1>" therefore both count as malformed.
        if (nameEnd < inside.size() && (closing || !inside.at(nameEnd).isSpace()))
            return QStringLiteral("a malformed tag at %1").arg(at);
        if (name == u"br" || name == u"img") {
            if (closing)
                return QStringLiteral("</%1> at %2").arg(name).arg(at);
        } else if (!elements.contains(name)) {
            return QStringLiteral("<%1> at %2").arg(name).arg(at);
        } else if (!closing) {
            open.append(name);
        } else if (open.isEmpty() || open.last() != name) {
            // In "<b><i></b>" the stack holds b and i when "</b>" comes at 6, so the result is
            // "</b> at 6 closes i".
            return QStringLiteral("</%1> at %2 closes %3")
                .arg(name)
                .arg(at)
                .arg(open.isEmpty() ? QStringLiteral("nothing") : open.last());
        } else {
            open.removeLast();
        }
        at = end + 1;
    }
    // Reached when each closing tag had its partner; what is still on the stack was never closed.
    if (!open.isEmpty())
        return QStringLiteral("left open: ") + open.join(u' ');
    return QString();
}

// The order matters for what is covered: once "+F=12" has run, the entries without "+F=" are
// converted with that base size too.
const QStringList kOptions { QString(), QStringLiteral("+CR"), QStringLiteral("-FF+F=12") };

// The base size of "+F=" holds for later conversions: the tests that set it put it back.
struct BaseSizeReset
{
    // "+F=" without a number clears the base size; the empty text is there just to carry the
    // option. As a destructor it also runs when an ASSERT leaves the test early.
    ~BaseSizeReset() { RtfToHtml(QString(), QStringLiteral("+F=")); }
};

// The text between the opening tag of the cell aligned as given and the end of its table.
QString alignedCell(const QString &html, const QString &align, qsizetype from = 0)
{
    const QString open = QStringLiteral("<td align=\"%1\">").arg(align);
    const qsizetype start = html.indexOf(open, from);
    if (start < 0)
        return QString();
    // The first end of a table after the cell is taken as its own, which holds as long as aligned
    // tables are not nested. The result still contains the tags inside the cell; without a match
    // it is empty.
    const qsizetype end = html.indexOf(QStringLiteral("</td></tr></table>"), start);
    return end < 0 ? QString() : html.mid(start + open.size(), end - start - open.size());
}

} // namespace

TEST(RtfTagBalance, EveryFixturesPageIsBalanced)
{
    const BaseSizeReset reset;
    const QDir folder(testsupport::dataPath("rtf"));
    const QStringList names = folder.entryList({ QStringLiteral("*.rtf") });
    // A missing or empty folder would give no names, and the loop below would pass without
    // checking anything.
    ASSERT_GE(names.size(), 8);
    for (const QString &name : names) {
        // Latin-1 turns each byte into one character, so bytes above 0x7F reach the converter
        // unchanged.
        const QString rtf = QString::fromLatin1(testsupport::readBytes(folder.filePath(name)));
        for (const QString &options : kOptions) {
            const QString html = RtfToHtml(rtf, options);
            EXPECT_EQ(tagFault(html), QString())
                << name.toStdString() << " " << options.toStdString() << "\n"
                << html.toStdString();
        }
    }
}

// A letter of an office suite: every paragraph repeats its style's font, and a centred one
// is written in groups, the first of which holds one letter.
TEST(RtfTagBalance, CentredParagraphOfALetterStaysWhole)
{
    const QString rtf = QString::fromLatin1(
        testsupport::readBytes(testsupport::dataPath("rtf/libreoffice-brief.rtf")));
    const QString html = RtfToHtml(rtf);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    // Removing the tags also removes what separates the lines, so "Hauptstra&szlig;e 5" and "12345
    // Beispielstadt" run together. All three lines are expected in one cell.
    EXPECT_EQ(alignedCell(html, "right").remove(tags),
        QStringLiteral("Anna MusterHauptstra&szlig;e 512345 Beispielstadt"));
    EXPECT_EQ(alignedCell(html, "center").remove(tags), QStringLiteral("Einladung zum Sommerfest"));
    // The style says right, the paragraph centre: the paragraph's word holds.
    const qsizetype second = html.indexOf(QStringLiteral("Sommerfest"));
    // Searching from a word inside the first centred cell skips that cell's opening tag, so the
    // next centred cell is found.
    EXPECT_EQ(alignedCell(html, "center", second).remove(tags),
        QStringLiteral("am Samstag, dem 14. Juni, ab 15 Uhr"));
    // If "Kuchen" were missing, indexOf would give -1, the search would begin at the last
    // character, and the empty result would fail the check.
    EXPECT_EQ(alignedCell(html, "center", html.indexOf(QStringLiteral("Kuchen"))).remove(tags),
        QStringLiteral("Mitte"));
    // One right-aligned and three centred cells were read above; a fifth table would mean that a
    // paragraph was split or wrongly aligned.
    EXPECT_EQ(html.count(QStringLiteral("<table")), 4);
    EXPECT_EQ(tagFault(html), QString()) << html.toStdString();
}

// Formats open across paragraphs, alignments asked for and taken back: the exact pages.
TEST(RtfTagBalance, AlignedParagraphsNestInsideNothing)
{
    // The expected pages show the rule: formats still open are closed before a table and opened
    // again inside its cell, as with "<b>fett</b>" and "<b>rechts</b>". An alignment counts if it
    // stands before the text of its paragraph; in "a\qc b" it comes too late and the page is "ab".
    const struct
    {
        const char *name;
        const char *rtf;
        const char *html;
    } cases[] = {
        { "same font before a centred paragraph",
            "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier;}}\\pard\\f0 A\\par\\pard\\qc\\f0 M\\f1 "
            "itte\\par\\pard B\\par}",
            "<span style='font-family:Arial; '>A</span><br><table width=100%><tr><td "
            "align=\"center\"><span style='font-family:Arial; '>M</span><span "
            "style='font-family:Courier; '>itte</span></td></tr></table><br><span "
            "style='font-family:Courier; '>B</span>" },
        { "bold into a right-aligned paragraph",
            "{\\rtf1\\pard\\b fett\\par\\pard\\qr {rechts}\\par}",
            "<b>fett</b><br><table width=100%><tr><td align=\"right\"><b>rechts</b></td></tr>"
            "</table>" },
        { "alignment without a paragraph mark before it", "{\\rtf1\\qc Mitte\\par}",
            "<table width=100%><tr><td align=\"center\">Mitte</td></tr></table>" },
        { "the last alignment holds", "{\\rtf1\\pard\\qr\\qc Mitte\\par}",
            "<table width=100%><tr><td align=\"center\">Mitte</td></tr></table>" },
        { "left takes back centre", "{\\rtf1\\pard\\qc\\ql links\\par}", "links" },
        { "paragraph reset takes back centre", "{\\rtf1\\pard x\\qc\\pard links\\par}", "xlinks" },
        { "centre asked for after the text of its paragraph",
            "{\\rtf1\\pard a\\qc b\\par\\pard c\\par}", "ab<br>c" },
        { "group ends between two alignments", "{\\rtf1\\pard{\\pntext\\'b7\\tab}\\qc}\\qc x\\par}",
            "<ul><li><table width=100%><tr><td align=\"center\">x</td></tr></table></li></ul>" },
        // Typed markup closes within the entry; a typed link goes on across a format change.
        { "typed tags",
            "{\\rtf1\\pard <b>fett <a href='x.html'>Li\\i nk</a> weiter\\i0  </i>\\par}",
            "<b>fett <a href='x.html'>Li</a></b><i><b><a href='x.html'>nk</a> weiter</b></i><b> "
            "&lt;/i&gt;</b>" },
    };
    for (const auto &c : cases) {
        const QString html = RtfToHtml(QString::fromUtf8(c.rtf));
        EXPECT_EQ(html, QString::fromUtf8(c.html)) << c.name;
        // Also guards the table of cases: an expected page that is itself unbalanced fails here
        // even though the converter produced exactly that.
        EXPECT_EQ(tagFault(html), QString()) << c.name;
    }
}

// Random pieces of RTF, damaged and deep, with every option: the tags always balance.
TEST(RtfTagBalance, RandomAndHostileText)
{
    const BaseSizeReset reset;
    // Braces are listed twice to be drawn more often. The single backslash at the end joins with
    // whatever follows, so "\" and "{" become an escaped brace. "\f7" and "\cf9" name entries that
    // the tables in head do not have.
    const char *pieces[] = { "{", "}", "{", "}", "\\b ", "\\b0 ", "\\i ", "\\i0 ", "\\ul ",
        "\\ulnone ", "\\strike ", "\\strike0 ", "\\super ", "\\sub ", "\\nosupersub ", "\\up6 ",
        "\\dn6 ", "\\up0 ", "\\par ", "\\par\r\n", "\\pard ", "\\plain ", "\\qc ", "\\qr ", "\\ql ",
        "\\qj ", "\\cf1 ", "\\cf0 ", "\\cf9 ", "\\f0 ", "\\f1 ", "\\f7 ", "\\fs20 ", "\\fs24 ",
        "\\fs0 ", "{\\pntext \\'b7\\tab}", "{\\listtext \\'b7\\tab}", "\\pnlvlblt ", "\\bullet ",
        "{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}", "\\line ", "\\tab ", "\\cell ", "\\row ", "\\intbl ",
        "\\trowd\\cellx1 ", "\\nestcell ", "{\\*\\nesttableprops\\nestrow}", "\\loch ", "\\hich ",
        "\\dbch ", "\\rtlch ", "\\ltrch ", "\\af1 ", "x", "Wort ", " ", "  ", "\\'e4", "\\u322?",
        "<b>", "</b>", "<i>", "</i>", "<a href='x'>", "</a>", "<br>", "<img src='a.png'>", "<", ">",
        "&", "\\{", "\\}", "\\\\", "\\*", "\\~", "\\" };
    const int n = int(std::size(pieces));
    const QString head = QStringLiteral(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl;"
        "\\red255\\green0\\blue0;}");
    // The fixed seed yields the same documents on every run, so a failing round can be repeated.
    QRandomGenerator random(20240314);
    for (int round = 0; round < 20000; ++round) {
        QString rtf = head;
        // Gives 0 to 59 pieces. No closing brace is added for the group that head opens, so the
        // text usually ends in the middle of a group.
        const int length = random.bounded(60);
        for (int i = 0; i < length; ++i)
            rtf += QString::fromLatin1(pieces[random.bounded(n)]);
        const QString &options = kOptions.at(round % kOptions.size());
        const QString html = RtfToHtml(rtf, options);
        const QString fault = tagFault(html);
        // Stops at the first fault, since the printed RTF is enough to reproduce it.
        ASSERT_EQ(fault, QString()) << rtf.toStdString() << "\n" << html.toStdString();
    }

    // Deep groups, each with its own alignment and format, and codes far beyond any entry.
    QString deep = QStringLiteral("{\\rtf1\\pard ");
    for (int i = 0; i < 3000; ++i)
        deep += QStringLiteral("{\\qc\\b x\\par\\qr\\i\\cf1 y\\plain ");
    deep += QStringLiteral("<b><a href='x'>");
    // Closes the 3000 groups but not the outer one, with a new paragraph after each, so formats
    // and alignments are restored step by step while typed tags may still be open.
    for (int i = 0; i < 3000; ++i)
        deep += QStringLiteral("}\\pard z\\par");
    EXPECT_EQ(tagFault(RtfToHtml(deep)), QString());
    QString flood = QStringLiteral("{\\rtf1\\pard ");
    // Nothing here is ever ended: superscript and subscript replace each other, and 10000 typed
    // tags stay open until the converter closes them at the end.
    for (int i = 0; i < 5000; ++i)
        flood += QStringLiteral("\\super\\qc\\sub\\bullet\\b\\i\\ul\\strike <i><b>x");
    EXPECT_EQ(tagFault(RtfToHtml(flood)), QString());
}
