/*
 * Checks the RTF code from three sides: plain text, HTML for the pages, and a QTextDocument for
 * the editor, which is also written back to RTF. The fixture tests go through the RTF files of the
 * data folder and compare with a text file of the same name. The other tests build a document,
 * write it with writeRtf(), read it with readRtf() and compare text, formats and the RTF of a
 * second writing. Damaged input and the editor control itself come last.
 */
#include "diary/richtext_ui.h"
#include "diary/rtfhtml.h"
#include "diary/rtfplaintext.h"
#include "diarytesting.h"
#include "testsupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <gtest/gtest.h>

namespace {

// Blanks, tabs and line ends of any kind as one blank: the fixtures' expected texts come
// from another reader, which lays out list marks and tabs with its own spacing.
QString normalized(QString text)
{
    // "\s" matches only ASCII blanks here, so the no-break space and Qt's line separator have to
    // become plain blanks first.
    text.replace(QChar::Nbsp, u' ');
    text.replace(QChar::LineSeparator, u' ');
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return text.replace(space, QStringLiteral(" ")).trimmed();
}

// Reads both kinds of fixture file, .rtf and .txt, as UTF-8. The name includes the extension.
QString fixtureText(const QString &name)
{
    return QString::fromUtf8(testsupport::readBytes(testsupport::dataPath("rtf/" + name)));
}

QStringList fixtureNames()
{
    return QDir(testsupport::dataPath("rtf")).entryList({ QStringLiteral("*.rtf") });
}

// The expected text's lines without the list marks ("•", "1.") that only the plain-text
// readers write.
QStringList expectedLines(const QString &name)
{
    // replace() changes the string it is called on, hence the copy of name.
    QString expected = fixtureText(QString(name).replace(".rtf", ".txt"));
    QStringList lines;
    for (const QString &line : expected.split(u'\n')) {
        const QString n = normalized(line);
        // Drops a line only when the mark is all it holds: "12." goes, "12. Mai" stays.
        static const QRegularExpression mark(QStringLiteral("^(\u2022|\\d+\\.)$"));
        if (!n.isEmpty() && !mark.match(n).hasMatch())
            lines << n;
    }
    return lines;
}

// Checks that the lines occur in text one after the other; other text may stand between them. The
// search goes on behind the last hit, so a line that is expected twice has to occur twice. A
// missing line is reported and leaves the start where it was, so that the following lines are
// still checked.
void expectLinesInOrder(const QString &text, const QStringList &lines, const QString &name)
{
    qsizetype from = 0;
    const QString flat = normalized(text);
    for (const QString &line : lines) {
        const qsizetype at = flat.indexOf(line, from);
        EXPECT_GE(at, 0) << name.toStdString() << ": " << line.toStdString()
                         << "\nin: " << flat.toStdString();
        if (at >= 0)
            from = at + line.size();
    }
}

} // namespace

// The plain text of every fixture is what an independent RTF reader reads from it.
TEST(RichTextFixtures, PlainTextAsAnotherReaderReadsIt)
{
    // Without this an empty or missing data folder would let the loops run zero times and pass.
    ASSERT_GE(fixtureNames().size(), 4);
    for (const QString &name : fixtureNames()) {
        const QString rtf = fixtureText(name);
        const QString expected = fixtureText(QString(name).replace(".rtf", ".txt"));
        EXPECT_EQ(normalized(diary::RtfToPlainText(rtf)), normalized(expected))
            << name.toStdString();
    }
}

// The pages and the editor keep every line of every fixture.
TEST(RichTextFixtures, PagesAndEditorKeepTheText)
{
    for (const QString &name : fixtureNames()) {
        const QString rtf = fixtureText(name);
        const QString html = diary::RtfToHtml(rtf);
        QStringList textLines = expectedLines(name);
        // On the page an image tag becomes a picture, which toPlainText() does not give back as
        // its tag. The editor check below keeps these lines, since there the tag is ordinary text.
        textLines.removeIf([](const QString &line) { return line.startsWith(u"<img"); });
        expectLinesInOrder(
            QTextDocumentFragment::fromHtml(html).toPlainText(), textLines, name + " (page)");
        QTextDocument document;
        diary::readRtf(&document, rtf);
        expectLinesInOrder(document.toPlainText(), expectedLines(name), name + " (editor)");
        // Written back and read again: the same text.
        QTextDocument again;
        diary::readRtf(&again, diary::writeRtf(&document));
        // This comparison is exact, blanks and paragraph ends included, unlike the ones through
        // normalized().
        EXPECT_EQ(again.toPlainText(), document.toPlainText()) << name.toStdString();
        expectLinesInOrder(diary::RtfToPlainText(diary::writeRtf(&document)), expectedLines(name),
            name + " (written)");
    }
}

TEST(RichTextFixtures, FormattingOfTheControlsEntry)
{
    QTextDocument document;
    diary::readRtf(&document, fixtureText("control-eintrag.rtf"));
    auto formatAt = [&](const QString &word) {
        const QTextCursor found = document.find(word);
        EXPECT_FALSE(found.isNull()) << word.toStdString();
        QTextCursor c(&document);
        // charFormat() gives the format of the character before the cursor. At the start of the
        // word that would be the character in front of it, so the cursor goes one further, behind
        // the first letter.
        c.setPosition(found.selectionStart() + 1);
        return c.charFormat();
    };
    EXPECT_EQ(formatAt("fett").fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatAt("kursiv").fontItalic());
    EXPECT_TRUE(formatAt("unterstrichen").fontUnderline());
    EXPECT_TRUE(formatAt("weg").fontStrikeOut());
    EXPECT_EQ(formatAt("Rot").foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(formatAt(QString::fromUtf8("grün")).foreground().color(), QColor(0, 128, 0));
    // value(0) gives an empty string when no family is set, so a missing font fails the comparison
    // instead of reading past the list.
    EXPECT_EQ(formatAt(QString::fromUtf8("groß")).fontFamilies().toStringList().value(0),
        QStringLiteral("Times New Roman"));
    EXPECT_EQ(formatAt(QString::fromUtf8("groß")).fontPointSize(), 14);
    // The alignment can also carry vertical flags, so only the bit in question is compared.
    EXPECT_EQ(document.find("Zentriert").block().blockFormat().alignment() & Qt::AlignHCenter,
        Qt::AlignHCenter);
    EXPECT_EQ(
        document.find("Rechts").block().blockFormat().alignment() & Qt::AlignRight, Qt::AlignRight);
    const QTextList *bullets = document.find("Punkt eins").block().textList();
    // The pointer is used on the next line, so a missing list has to end the test here.
    ASSERT_NE(bullets, nullptr);
    EXPECT_EQ(bullets->format().style(), QTextListFormat::ListDisc);
    // The same pointer means that both points belong to one list, not to two lists of the same
    // look.
    EXPECT_EQ(document.find("Punkt zwei").block().textList(), bullets);
    const QTextList *numbers = document.find("Nummer zwei").block().textList();
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(numbers->format().style(), QTextListFormat::ListDecimal);
    EXPECT_EQ(numbers->count(), 2);
    EXPECT_FALSE(document.find(QString::fromUtf8("€ łż")).isNull());
}

// Each format, written by the control and read again, comes back the same; the page shows it.
TEST(RichText, EveryFormatReadWrittenAndReadAgain)
{
    // One format to try: apply sets it on an otherwise empty character format, and html is what
    // the page has to contain for it.
    struct Format
    {
        const char *name;
        std::function<void(QTextCharFormat &)> apply;
        const char *html;
    };
    // The position in this array chooses the case in the switch below, so a new format belongs at
    // the end, with a case of its own.
    const Format formats[] = {
        { "bold", [](QTextCharFormat &f) { f.setFontWeight(QFont::Bold); }, "<b>" },
        { "italic", [](QTextCharFormat &f) { f.setFontItalic(true); }, "<i>" },
        { "underline", [](QTextCharFormat &f) { f.setFontUnderline(true); }, "<u>" },
        { "strike", [](QTextCharFormat &f) { f.setFontStrikeOut(true); }, "<s>" },
        { "super",
            [](QTextCharFormat &f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); },
            "<sup>" },
        { "sub",
            [](QTextCharFormat &f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); },
            "<sub>" },
        { "colour", [](QTextCharFormat &f) { f.setForeground(QColor(0x12, 0x34, 0x56)); },
            "color:#123456" },
        { "font", [](QTextCharFormat &f) { f.setFontFamilies(QStringList { "Courier New" }); },
            "font-family:Courier New" },
        { "size", [](QTextCharFormat &f) { f.setFontPointSize(17); }, "font-size:17pt" },
    };
    for (const Format &format : formats) {
        QTextDocument document;
        QTextCursor cursor(&document);
        cursor.insertText(QStringLiteral("vor "));
        QTextCharFormat f;
        format.apply(f);
        // The text holds two letters outside ASCII, and braces and a backslash, which are RTF's
        // own signs and get lost or break the groups if they are written unescaped.
        cursor.insertText(QString::fromUtf8("Wört\u0142 {x}\\"), f);
        // The empty format is passed on purpose of the contrast: without it the text would take
        // over the format of the text before it.
        cursor.insertText(QStringLiteral(" nach"), QTextCharFormat());
        const QString rtf = diary::writeRtf(&document);
        QTextDocument again;
        diary::readRtf(&again, rtf);
        EXPECT_EQ(again.toPlainText(), document.toPlainText()) << format.name;
        QTextCursor probe(&again);
        // "vor " takes positions 0 to 4, so position 6 lies behind the second letter of the
        // formatted word. Position 2 below lies inside "vor", which has no format.
        probe.setPosition(6);
        QTextCursor plain(&again);
        plain.setPosition(2);
        const QTextCharFormat got = probe.charFormat();
        // The distance from the start of the array is the index of the format, 0 for bold up to 8
        // for size.
        switch (&format - formats) {
        case 0:
            EXPECT_EQ(got.fontWeight(), QFont::Bold);
            break;
        case 1:
            EXPECT_TRUE(got.fontItalic());
            break;
        case 2:
            EXPECT_TRUE(got.fontUnderline());
            break;
        case 3:
            EXPECT_TRUE(got.fontStrikeOut());
            break;
        case 4:
            EXPECT_EQ(got.verticalAlignment(), QTextCharFormat::AlignSuperScript);
            break;
        case 5:
            EXPECT_EQ(got.verticalAlignment(), QTextCharFormat::AlignSubScript);
            break;
        case 6:
            EXPECT_EQ(got.foreground().color(), QColor(0x12, 0x34, 0x56));
            break;
        case 7:
            EXPECT_EQ(got.fontFamilies().toStringList().value(0), "Courier New");
            break;
        case 8:
            EXPECT_EQ(got.fontPointSize(), 17);
            break;
        }
        // Guards against a format that spreads over the whole text; the checks above would pass
        // even then.
        EXPECT_NE(plain.charFormat(), got) << format.name;
        // Writing what was read has to give the same RTF, so opening and saving an entry again and
        // again does not change it.
        EXPECT_EQ(diary::writeRtf(&again), rtf) << format.name;
        const QString html = diary::RtfToHtml(rtf);
        EXPECT_TRUE(html.contains(QString::fromLatin1(format.html)))
            << format.name << ": " << html.toStdString();
        // On the page "ö" is an entity, "ł" stands as it is, and braces and backslash have lost
        // their RTF escapes.
        EXPECT_TRUE(html.contains(QString::fromUtf8("W&ouml;rt\u0142 {x}\\")))
            << html.toStdString();
    }
}

TEST(RichText, ParagraphsListsAndTabs)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Links\tmit Tab"));
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.insertBlock(centred);
    cursor.insertText(QStringLiteral("Mitte"));
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    cursor.insertBlock(right);
    cursor.insertText(QStringLiteral("Rechts"));
    // The empty block format ends the right alignment; a plain insertBlock() would carry it over
    // into the list.
    cursor.insertBlock(QTextBlockFormat());
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    // createList() makes the current, still empty block the first item of the list.
    cursor.createList(bullets);
    cursor.insertText(QStringLiteral("eins"));
    // Without a format the new block takes over that of the last one and with it the list, so
    // "zwei" is the second item.
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("zwei"));
    // An empty block format belongs to no list, so the bullets end here and the numbers can start
    // a list of their own.
    cursor.insertBlock(QTextBlockFormat());
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    cursor.createList(numbers);
    cursor.insertText(QStringLiteral("erstens"));
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText(QStringLiteral("Ende"));

    const QString rtf = diary::writeRtf(&document);
    QTextDocument again;
    diary::readRtf(&again, rtf);
    // The loop below tests only a for its end. Equal block counts make sure that b does not run
    // out before it.
    ASSERT_EQ(again.blockCount(), document.blockCount()) << rtf.toStdString();
    for (QTextBlock a = document.begin(), b = again.begin(); a.isValid();
         a = a.next(), b = b.next()) {
        EXPECT_EQ(b.text(), a.text());
        // Only the horizontal part is compared, as the vertical flags do not matter here.
        EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask,
            a.blockFormat().alignment() & Qt::AlignHorizontal_Mask)
            << a.text().toStdString();
        EXPECT_EQ(b.textList() != nullptr, a.textList() != nullptr) << a.text().toStdString();
        // EXPECT_EQ above does not stop the test, so both pointers are checked before their use.
        if (a.textList() && b.textList()) {
            EXPECT_EQ(b.textList()->format().style(), a.textList()->format().style());
        }
    }
    EXPECT_EQ(diary::writeRtf(&again), rtf);
    // The page shows the same paragraphs; the two lists stay apart.
    static const QRegularExpression spans(QStringLiteral("</?span[^>]*>"));
    // Font spans are removed first, so the expected text shows the structure alone. Centred and
    // right paragraphs appear as tables of one cell, the others as text followed by <br>.
    EXPECT_EQ(diary::RtfToHtml(rtf).remove(spans),
        QStringLiteral(
            "Links\tmit Tab<br><table width=100%><tr><td align=\"center\">Mitte</td></tr>"
            "</table><br><table width=100%><tr><td align=\"right\">Rechts</td></tr></table>"
            "<br><ul><li>eins</li><li>zwei</li><li>erstens</li></ul>Ende"));
    // One paragraph per line: no text run is ever wrapped.
    for (const QString &line : rtf.split(QStringLiteral("\r\n")))
        EXPECT_TRUE(
            line.isEmpty() || line.startsWith(u'{') || line.startsWith(u'\\') || line == u"}")
            << line.toStdString();
}

// Qt names a family that fonts of several foundries share with the foundry in brackets, as
// the font box and the font chooser of the editor list it ("P052 [urw]"). The file names the
// family alone, so that the page shows the font chosen.
TEST(RichText, FontsAreWrittenAsTheirFamilies)
{
    QTextDocument document;
    // The default font becomes \f0 in the font table. Its bracket has capitals and a blank inside
    // and has to go as well.
    document.setDefaultFont(QFont(QStringLiteral("Nimbus Sans [URW ]")));
    QTextCursor cursor(&document);
    const struct
    {
        const char *family;
        const char *text;
    } pieces[]
        = { { "P052 [urw]", "Serifen " }, { "P052 [UKWN]", "auch " }, { "DejaVu Sans", "ohne" } };
    // The first two names differ only in the bracket. Without it both are "P052" and share the
    // entry \f1, so three pieces and the default font give three entries in all.
    for (const auto &piece : pieces) {
        QTextCharFormat format;
        format.setFontFamilies(QStringList { QString::fromUtf8(piece.family) });
        cursor.insertText(QString::fromUtf8(piece.text), format);
    }
    const QString rtf = diary::writeRtf(&document);
    EXPECT_TRUE(rtf.contains(QStringLiteral("{\\fonttbl{\\f0\\fnil\\fcharset0 Nimbus Sans;}"
                                            "{\\f1\\fnil\\fcharset0 P052;}"
                                            "{\\f2\\fnil\\fcharset0 DejaVu Sans;}}")))
        << rtf.toStdString();
    EXPECT_FALSE(rtf.contains(u'['));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\pard\\f1")));
    // No font change stands between "Serifen " and "auch ", since they have the same family once
    // the brackets are gone. The next change comes at "ohne".
    EXPECT_TRUE(rtf.contains(QStringLiteral(" Serifen auch \\f2 ohne"))) << rtf.toStdString();
    const QString page = diary::RtfToHtml(rtf);
    EXPECT_TRUE(page.contains(QStringLiteral("font-family:P052;"))) << page.toStdString();
    EXPECT_FALSE(page.contains(u'['));
}

TEST(RichText, DamagedInputIsReadAsFarAsItGoes)
{
    QTextDocument document;
    // The input ends inside a group and in the middle of a word. What was read up to there stays.
    diary::readRtf(&document, QStringLiteral("{\\rtf1\\pard Anfang \\b fe"));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Anfang fe"));
    // Closing braces before the first group are passed over. \bin announces more bytes than there
    // are, a number beyond 32 bits, so the rest counts as data and " b" does not appear. The text
    // of the last reading is gone: readRtf() replaces the content.
    diary::readRtf(&document, QStringLiteral("}}}{\\rtf1 a\\bin99999999999 b"));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("a"));
    QString nested;
    // 10000 groups are opened and none is closed, so the reader has to cope with this depth and
    // with the missing ends. The string has no \rtf header either.
    for (int i = 0; i < 10000; ++i)
        nested += QStringLiteral("{\\i ");
    nested += QStringLiteral("tief");
    diary::readRtf(&document, nested);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("tief"));
    // Text that does not begin as RTF is taken over as it is.
    diary::readRtf(&document, QStringLiteral("Nur Text, kein RTF"));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Nur Text, kein RTF"));
}

TEST(RichText, TheControlsProperties)
{
    diary::RichTextBox box;
    box.setTextRTF(QStringLiteral("{\\rtf1\\pard a\\par b\\line c\\par}"));
    // \par and \line both come out as "\n", and the \par at the end adds no empty line.
    EXPECT_EQ(box.text(), QStringLiteral("a\nb\nc"));
    box.selectAll();
    box.setSelBold(true);
    EXPECT_TRUE(box.textRTF().contains(QStringLiteral("\\b a\\par")));
    // textCursor() returns a copy, so the move counts only after setTextCursor(). It also ends the
    // selection of the whole text made above, so the new text goes behind "c" and leaves the rest
    // alone.
    QTextCursor end = box.textCursor();
    end.movePosition(QTextCursor::End);
    box.setTextCursor(end);
    box.setSelText(QStringLiteral("<img src='x.png' alt='x'> "));
    // An image tag typed as text into an entry reaches the page as a tag, with its "<" and quotes
    // unescaped. That is how an entry shows a picture.
    EXPECT_TRUE(
        diary::RtfToHtml(box.textRTF()).contains(QStringLiteral("<img src='x.png' alt='x'>")));
}
