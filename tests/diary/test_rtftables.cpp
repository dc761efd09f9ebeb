/*
 * Runs RTF tables through the plain text reader, the page converter and the editor's reader and
 * writer, and compares the results as strings. A table becomes text with tabs between cells and
 * line ends between rows, so one expected grid can serve all three outputs. The editor tests also
 * go round: readRtf fills a document, writeRtf turns it back into RTF, and a second document read
 * from that has to match the first. The looping tests share kCases; the others cover nesting, an
 * entry's edges, insertion, undo, misplaced marks and great size.
 */
#include "diary/richtext_ui.h"
#include "diary/rtfhtml.h"
#include "diary/rtfplaintext.h"

#include "diarytesting.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <gtest/gtest.h>

namespace {

// Looks at the direct children of the root frame, so a table inside a cell of another table is not
// counted. The tables belong to the document and must not be used after it is gone.
QList<QTextTable *> tablesOf(const QTextDocument &document)
{
    QList<QTextTable *> tables;
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(frame))
            tables.append(table);
    }
    return tables;
}

QString cellText(const QTextTableCell &cell)
{
    // Selecting from the first to the last position of the cell takes in all its paragraphs. Qt
    // gives the breaks between them as U+2029, which is turned into a line end so that the result
    // compares with the plain strings of the cases.
    QTextCursor c = cell.firstCursorPosition();
    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return c.selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

// A table as text: cells apart by a tab, rows by a line end.
QString gridOf(const QTextTable *table)
{
    QStringList rows;
    for (int r = 0; r < table->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columns(); ++c)
            cells << cellText(table->cellAt(r, c));
        rows << cells.join(u'\t');
    }
    return rows.join(u'\n');
}

// The page's text: tags out, line breaks as line ends.
QString pageText(const QString &html)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    // The breaks have to be replaced before the tags are removed, or <br> would go with them and
    // the lines would run together. Entities such as &amp; stay as they are. The copy is needed
    // because replace and remove change the string in place.
    return QString(html).replace(QStringLiteral("<br>"), QStringLiteral("\n")).remove(tag);
}

// A new entry in kCases is picked up by the three looping tests. Other tests take entries by
// position, 0 for the first and 4 for the nested table, so entries may be added at the end but not
// moved.
struct Case
{
    const char *name;
    const char *rtf;
    const char *grid; // the table, cells apart by TAB, rows by "\n"
    const char *before; // the paragraph before the table
    const char *after; // the paragraph behind it
    // A QTextTable is rectangular, so a row with fewer cells is filled up. In the case with
    // missing cells the second row is "\t18:30" as plain text but "\t18:30\t" in the editor, where
    // a third, empty cell follows.
    const char *editorGrid = nullptr; // the editor's table, when it differs from the grid
};

// Two rows of three cells, as different programs write them.
const Case kCases[] = {
    { "rich-text control",
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
        "\\viewkind4\\uc1\\pard\\f0\\fs20 Termine:\\par\r\n"
        "\\trowd\\trgaph108\\trleft-108\\cellx1500\\cellx3000\\cellx4500\\pard\\intbl\\b Tag\\cell "
        "Uhrzeit\\cell Termin\\b0\\cell\\row\r\n"
        "\\trowd\\trgaph108\\trleft-108\\cellx1500\\cellx3000\\cellx4500\\pard\\intbl Montag\\cell "
        "18:30\\cell Chorprobe\\cell\\row\r\n"
        "\\pard Danach\\par\r\n}",
        "Tag\tUhrzeit\tTermin\nMontag\t18:30\tChorprobe", "Termine:", "Danach" },
    // The row's properties repeated behind its cells in a group of their own.
    { "word processor",
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Calibri;}}\\pard\\plain Termine:\\par"
        "\\trowd\\irow0\\cellx3000\\cellx6000\\cellx9000\\pard\\plain\\intbl{\\b Tag}\\cell"
        "\\pard\\plain\\intbl{Uhrzeit}\\cell\\pard\\plain\\intbl{Termin}\\cell"
        "\\pard\\plain\\intbl{\\trowd\\irow0\\cellx3000\\cellx6000\\cellx9000\\row}"
        "\\trowd\\irow1\\lastrow\\cellx3000\\cellx6000\\cellx9000\\pard\\plain\\intbl{Montag}\\cell"
        "\\pard\\plain\\intbl{18:30}\\cell\\pard\\plain\\intbl{Chorprobe}\\cell"
        "\\pard\\plain\\intbl{\\trowd\\irow1\\lastrow\\cellx3000\\cellx6000\\cellx9000\\row}"
        "\\pard\\plain Danach\\par}",
        "Tag\tUhrzeit\tTermin\nMontag\t18:30\tChorprobe", "Termine:", "Danach" },
    { "office suite",
        "{\\rtf1\\ansi\\deff4\\adeflang1025{\\fonttbl{\\f4\\fswiss\\fprq2\\fcharset0 Liberation "
        "Sans;}}\\pard\\plain \\s0\\loch\\f4 Termine:\\par \\trowd\\trql\\ltrrow\\cellx3212"
        "\\cellx6425\\cellx9638\\pard\\plain "
        "\\s20\\intbl\\ql\\ltrpar{\\loch\nTag}\\cell\\pard\\plain "
        "\\s20\\intbl\\ql\\ltrpar{\\loch\nUhrzeit}\\cell\\pard\\plain "
        "\\s20\\intbl\\ql\\ltrpar{\\loch\n"
        "Termin}"
        "\\cell\\row\\pard\\trowd\\trql\\ltrrow\\cellx3212\\cellx6425\\cellx9638\\pard\\plain "
        "\\s20\\intbl\\ql\\ltrpar{\\loch\nMontag}\\cell\\pard\\plain "
        "\\s20\\intbl\\ql\\ltrpar{\\loch\n"
        "18:30}\\cell\\pard\\plain \\s20\\intbl\\ql\\ltrpar{\\loch\nChorprobe}\\cell\\row\\pard"
        "\\pard\\plain \\s0\\loch\\f4 Danach\\par }",
        "Tag\tUhrzeit\tTermin\nMontag\t18:30\tChorprobe", "Termine:", "Danach" },
    // Empty cells keep their place; a shorter row leaves the rest empty.
    { "empty and missing cells",
        "{\\rtf1\\pard Termine:\\par\\trowd\\cellx1\\cellx2\\cellx3\\pard\\intbl Tag\\cell\\cell "
        "Termin\\cell\\row\\trowd\\cellx1\\cellx2\\pard\\intbl\\cell 18:30\\cell\\row\\pard "
        "Danach\\par}",
        "Tag\t\tTermin\n\t18:30", "Termine:", "Danach", "Tag\t\tTermin\n\t18:30\t" },
    // A table in a cell: its cells stay apart in the cell's text; the text for readers that
    // know no such tables is left out.
    { "nested table",
        "{\\rtf1\\pard Termine:\\par\\trowd\\cellx1\\cellx2\\pard\\intbl Tag\\cell\\pard\\intbl"
        "\\itap2 Mo\\nestcell 18:30\\nestcell{\\*\\nesttableprops\\trowd\\cellx1\\cellx2\\nestrow}"
        "{\\nonesttables\\par}\\pard\\intbl\\itap2 Di\\nestcell 19:00\\nestcell{\\*\\nesttableprops"
        "\\trowd\\cellx1\\cellx2\\nestrow}{\\nonesttables\\par}\\pard\\intbl Ende\\cell\\row\\pard "
        "Danach\\par}",
        "Tag\tMo\t18:30\nDi\t19:00\nEnde", "Termine:", "Danach" },
};

} // namespace

TEST(RtfTables, PlainTextKeepsCellsAndRowsApart)
{
    for (const Case &c : kCases) {
        // The plain text closes its last paragraph with a line end too; the page in the next test
        // has none there.
        const QString expected = QString::fromUtf8(c.before) + u'\n' + QString::fromUtf8(c.grid)
            + u'\n' + QString::fromUtf8(c.after) + u'\n';
        EXPECT_EQ(diary::RtfToPlainText(QString::fromUtf8(c.rtf)), expected) << c.name;
    }
}

TEST(RtfTables, PageKeepsCellsAndRowsApart)
{
    for (const Case &c : kCases) {
        const QString html = diary::RtfToHtml(QString::fromUtf8(c.rtf));
        const QString expected = QString::fromUtf8(c.before) + u'\n' + QString::fromUtf8(c.grid)
            + u'\n' + QString::fromUtf8(c.after);
        EXPECT_EQ(pageText(html), expected) << c.name << ": " << html.toStdString();
    }
}

// The editor shows a table, and what it writes shows the same words on the page and reads
// back as the same table.
TEST(RtfTables, EditorReadsAndWritesTables)
{
    for (const Case &c : kCases) {
        // This case has line ends inside a cell and is checked cell by cell in a test of its own.
        if (QByteArray(c.name) == "nested table")
            continue; // below
        QTextDocument document;
        diary::readRtf(&document, QString::fromUtf8(c.rtf));
        const auto tables = tablesOf(document);
        // An assertion, not an expectation: first() on an empty list is undefined, so the test has
        // to stop here. The cases after it are then not run.
        ASSERT_EQ(tables.size(), 1) << c.name;
        const QString grid = QString::fromUtf8(c.editorGrid ? c.editorGrid : c.grid);
        EXPECT_EQ(gridOf(tables.first()), grid) << c.name;
        EXPECT_EQ(document.begin().text(), QString::fromUtf8(c.before)) << c.name;
        EXPECT_EQ(document.lastBlock().text(), QString::fromUtf8(c.after)) << c.name;

        const QString written = diary::writeRtf(&document);
        // Compared by text, since the markup of the two pages may differ. For the row with a
        // missing cell this also means that the cell the editor filled in must not come out as an
        // extra tab.
        EXPECT_EQ(pageText(diary::RtfToHtml(written)), pageText(diary::RtfToHtml(c.rtf)))
            << c.name << "\n"
            << written.toStdString();
        EXPECT_EQ(diary::RtfToPlainText(written), diary::RtfToPlainText(c.rtf)) << c.name;
        QTextDocument again;
        diary::readRtf(&again, written);
        ASSERT_EQ(tablesOf(again).size(), 1) << c.name;
        EXPECT_EQ(gridOf(tablesOf(again).first()), grid) << c.name;
        EXPECT_EQ(again.toPlainText(), document.toPlainText()) << c.name;
        // Writing what was just read back must give the identical string, so an entry that is
        // opened and saved repeatedly does not drift.
        EXPECT_EQ(diary::writeRtf(&again), written) << c.name;
    }
}

TEST(RtfTables, EditorKeepsANestedTablesCellsApart)
{
    QTextDocument document;
    diary::readRtf(&document, QString::fromUtf8(kCases[4].rtf));
    const auto tables = tablesOf(document);
    ASSERT_EQ(tables.size(), 1);
    // Joined by gridOf, this single row would give the same string as the case's grid, with
    // nothing to tell inner cells from outer ones. The row count and the two cells show where the
    // outer table's borders lie.
    EXPECT_EQ(tables.first()->rows(), 1);
    EXPECT_EQ(cellText(tables.first()->cellAt(0, 0)), QStringLiteral("Tag"));
    EXPECT_EQ(cellText(tables.first()->cellAt(0, 1)), QStringLiteral("Mo\t18:30\nDi\t19:00\nEnde"));
    QTextDocument again;
    diary::readRtf(&again, diary::writeRtf(&document));
    EXPECT_EQ(again.toPlainText(), document.toPlainText());
}

// A table at the very start or end of an entry, and one alone, gain no empty paragraphs
// when the editor writes them back.
TEST(RtfTables, TableAtTheEdgesOfAnEntry)
{
    const QString rtf = QStringLiteral(
        "{\\rtf1\\trowd\\cellx1\\cellx2\\pard\\intbl a\\cell b\\cell\\row\\trowd\\cellx1\\cellx2"
        "\\pard\\intbl c\\cell d\\cell\\row}");
    QTextDocument document;
    diary::readRtf(&document, rtf);
    ASSERT_EQ(tablesOf(document).size(), 1);
    EXPECT_EQ(gridOf(tablesOf(document).first()), QStringLiteral("a\tb\nc\td"));
    const QString written = diary::writeRtf(&document);
    // Just the span tags are taken out, so a <br> before or behind the table, or other markup,
    // would make the comparison fail.
    EXPECT_EQ(diary::RtfToHtml(written).remove(QRegularExpression(QStringLiteral("</?span[^>]*>"))),
        QStringLiteral("a\tb<br>c\td"));
    QTextDocument again;
    diary::readRtf(&again, written);
    // The block count shows an added empty paragraph even where it has no text to compare.
    EXPECT_EQ(again.blockCount(), document.blockCount());
    EXPECT_EQ(diary::writeRtf(&again), written);
}

// An entry inserted into a longer document (the diary's export) leaves the cursor behind
// its table.
TEST(RtfTables, InsertedEntryEndsBehindItsTable)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Montag"));
    cursor.insertBlock();
    // Cutting the closing paragraph makes the inserted entry end with \row, so nothing in the RTF
    // itself leads the cursor out of the table.
    diary::insertRtf(cursor,
        QString::fromUtf8(kCases[0].rtf)
            .replace(QStringLiteral("\\pard Danach\\par\r\n"), QString()));
    // With the cursor still in the last cell, this block and the word after it would land inside
    // the table.
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("Dienstag"));
    const auto tables = tablesOf(document);
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(gridOf(tables.first()), QString::fromUtf8(kCases[0].grid));
    EXPECT_EQ(document.lastBlock().text(), QStringLiteral("Dienstag"));
    // Of the two line ends before Dienstag, the first ends the last row and the second ends the
    // empty paragraph behind the table.
    EXPECT_EQ(diary::RtfToPlainText(diary::writeRtf(&document)),
        QStringLiteral("Montag\nTermine:\n") + QString::fromUtf8(kCases[0].grid)
            + QStringLiteral("\n\nDienstag\n"));
}

// What the editor reads is where editing starts: undo does not take the entry away.
TEST(RtfTables, ReadEntryIsNoUndoStep)
{
    diary::RichTextBox box;
    box.setTextRTF(QString::fromUtf8(kCases[0].rtf));
    const QString text = box.document()->toPlainText();
    // If reading were recorded as an edit, this undo would take the text away again.
    box.undo();
    EXPECT_EQ(box.document()->toPlainText(), text);
    EXPECT_EQ(tablesOf(*box.document()).size(), 1);
}

// Table marks out of place, and tables far larger than any entry, are read as far as they
// go, with every word kept.
TEST(RtfTables, DamagedAndHugeTables)
{
    // A tab stands between a cell and what follows it, so \cell directly before a row end adds
    // none. In the third piece \row gives a line end, \cell\nestrow another, \nestcell a tab
    // before x, and the last \row a line end: "\n\n\tx\n".
    const struct
    {
        const char *rtf;
        const char *plain;
    } damaged[] = {
        { "{\\rtf1\\pard a\\cell b\\cell\\row c\\par}", "a\tb\nc\n" },
        { "{\\rtf1\\pard\\intbl a\\cell b", "a\tb" },
        { "{\\rtf1\\row\\cell\\nestrow\\intbl\\nestcell x\\row", "\n\n\tx\n" },
        { "{\\rtf1\\pard\\intbl a\\row\\row b\\cell\\pard c\\par}", "a\n\nb\tc\n" },
    };
    for (const auto &d : damaged) {
        const QString rtf = QString::fromUtf8(d.rtf);
        EXPECT_EQ(diary::RtfToPlainText(rtf), QString::fromUtf8(d.plain)) << d.rtf;
        QTextDocument document;
        diary::readRtf(&document, rtf);
        // Runs of white space shrink to one blank and the ends are trimmed, so this compares the
        // words and their order, not the layout: "a\n\nb\tc\n" becomes "a b c".
        QString words = QString::fromUtf8(d.plain).simplified();
        EXPECT_EQ(document.toPlainText().simplified(), words) << d.rtf;
        QTextDocument again;
        diary::readRtf(&again, diary::writeRtf(&document));
        EXPECT_EQ(again.toPlainText(), document.toPlainText()) << d.rtf;
    }

    // One row of 1000 cells and a table of 3000 rows.
    QString wide = QStringLiteral("{\\rtf1\\trowd\\pard\\intbl ");
    // The row has no \cellx, so the number of its cells shows in the \cell marks alone.
    for (int i = 0; i < 1000; ++i)
        wide += QStringLiteral("w%1\\cell ").arg(i);
    wide += QStringLiteral("\\row\\pard Ende\\par}");
    QString tall = QStringLiteral("{\\rtf1 ");
    for (int i = 0; i < 3000; ++i)
        tall += QStringLiteral("\\trowd\\cellx1\\cellx2\\pard\\intbl z%1\\cell x\\cell\\row\r\n")
                    .arg(i);
    tall += QStringLiteral("\\pard Ende\\par}");
    for (const QString &rtf : { wide, tall }) {
        QElapsedTimer timer;
        timer.start();
        QTextDocument document;
        diary::readRtf(&document, rtf);
        const QString plain = document.toPlainText();
        const QString written = diary::writeRtf(&document);
        const QString page = diary::RtfToHtml(written);
        // The 20 seconds cover reading, writing and the page together, a wide margin that still
        // catches work growing steeply with the number of cells or rows.
        EXPECT_LT(timer.elapsed(), 20000);
        for (const QString &word : { QStringLiteral("w0"), QStringLiteral("w999"),
                 QStringLiteral("z0"), QStringLiteral("z2999"), QStringLiteral("Ende") }) {
            // The list serves both inputs: the w words occur in the wide one, the z words in the
            // tall one, Ende in both.
            if (!rtf.contains(word))
                continue;
            EXPECT_TRUE(plain.contains(word)) << word.toStdString();
            EXPECT_TRUE(page.contains(word)) << word.toStdString();
        }
        // The wide row has 1000 cells, so the editor has to place the text of those beyond the
        // 64th column elsewhere.
        for (const QTextTable *table : tablesOf(document))
            EXPECT_LE(table->columns(), 64);
        static const QRegularExpression numbered(QStringLiteral("[wz]\\d+"));
        // Equal counts, 1000 for the wide input and 3000 for the tall one, show that no numbered
        // word was lost or doubled. The pattern needs a digit after the letter, so control words
        // such as \row do not match.
        EXPECT_EQ(plain.count(numbered), rtf.count(numbered));
    }
}
