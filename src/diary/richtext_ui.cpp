/*
 * Turns RTF into a QTextDocument and back, and offers both through RichTextBox, a text editor
 * whose content is read and set as RTF. When reading, RtfReader takes tokens one by one, keeps a
 * stack of states for the nested groups and inserts text at its cursor; paragraph, list and table
 * settings are collected on the way and applied when the paragraph or cell ends. When writing,
 * writeRtf goes through the document twice, first for the fonts and colours, which stand at the
 * head of the file, then for the text, where only changes of the character format are written.
 * What the writer puts out for tables, paragraphs and character formats is built to match the
 * rules the reader follows.
 */
#include "diary/richtext_ui.h"

#include "diary/rtftokenizer.h"
#include "platform/cp1252.h"
#include "settings/settings.h"

#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QVector>

namespace diary {

namespace {

// Where the content of the group being read goes: into the document, nowhere, or into one of the
// tables and list settings gathered beside the text.
enum class Dest { Text, Skip, FontTable, ColorTable, ListMark, ListKind };

// The character format at one point of the text. The reader keeps one for each open group; the
// writer compares two of them to find what changed between pieces of text.
struct CharState
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int offset = 0; // 1 super, -1 sub
    int font = -1; // number in the font table
    int halfPoints = 0; // 0: the document's size
    int color = 0; // 0: the default colour
};

// What a group changes for itself. An inner group starts with a copy, and its closing brace brings
// the outer state back.
struct GroupState
{
    Dest dest = Dest::Text;
    CharState chars;
};

// Reads one RTF text into the document of the cursor given. The reader moves the caller's own
// cursor, which stands behind the inserted text when read() returns, and it has to outlive the
// reader.
class RtfReader
{
public:
    RtfReader(QTextCursor &cursor)
        : m_cursor(cursor)
    {
    }
    void read(const QString &rtf);

private:
    void readTokens(const QString &rtf);
    void word(const RtfToken &t, CharState &c);
    void insertText(const QString &text, const CharState &c);
    void endParagraph(bool last);
    QTextCharFormat format(const CharState &c) const;
    void enterCell();
    void moveToCell(int row, int column);
    void endCell();
    void endRow();
    void leaveTable();

    QTextCursor &m_cursor;
    QHash<int, QString> m_fonts;
    QVector<QColor> m_colors; // entry 0: the default entry
    // Number and name of the font table entry being read, until a semicolon or a closing brace
    // stores it in m_fonts.
    int m_fontNumber = 0;
    QString m_fontName;
    // Parts of the colour being read; -1 means not named. An entry with none of the three is the
    // default colour.
    int m_red = -1, m_green = -1, m_blue = -1;

    // The paragraph being read.
    Qt::Alignment m_align = Qt::AlignLeft;
    QTextListFormat::Style m_listKind = QTextListFormat::ListStyleUndefined;
    // Set by a list mark or list word, applied to the paragraph when it ends and then cleared,
    // while m_listKind and m_align last until "\pard".
    bool m_listItem = false;
    QString m_listMark;
    // The list that the previous paragraph joined, so that the next item can go on with it; null
    // after a paragraph without a mark and on entering or leaving a cell.
    QTextList *m_list = nullptr;
    bool m_paragraphHasContent = false;
    // Paragraphs ended in the current cell, or since the last table.
    int m_paragraphs = 0;

    // Tables: a paragraph marked "\intbl" belongs to the table that is open, or opens one.
    // The next cell and the next row are entered only when text of theirs comes, so a row's
    // last "\cell" adds no column and a table's last "\row" no row.
    bool m_inTable = false;
    QTextTable *m_table = nullptr;
    int m_row = 0;
    int m_column = 0;
    bool m_cellEnded = false;
    bool m_rowEnded = false;
    // Cells beyond the last column, and the cells of a table nested in a cell, stand apart
    // by tabs in the cell's text.
    int m_tabsToInsert = 0;
};

// A damaged text could ask for any number of columns; beyond these, cells share the last.
constexpr int kMaxTableColumns = 64;
// The row after the 500th opens a new table behind the full one, so no text is lost.
constexpr int kMaxTableRows = 500;

// Builds the complete format of a piece of text. What the RTF leaves open, such as a font number
// missing from the table, is not set and so follows the document's defaults.
QTextCharFormat RtfReader::format(const CharState &c) const
{
    QTextCharFormat f;
    f.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(c.italic);
    f.setFontUnderline(c.underline);
    f.setFontStrikeOut(c.strike);
    f.setVerticalAlignment(c.offset > 0 ? QTextCharFormat::AlignSuperScript
            : c.offset < 0              ? QTextCharFormat::AlignSubScript
                                        : QTextCharFormat::AlignNormal);
    if (const auto it = m_fonts.constFind(c.font); it != m_fonts.cend())
        f.setFontFamilies(QStringList { *it });
    // RTF counts font sizes in half points: "\fs21" gives 10.5 points.
    if (c.halfPoints > 0)
        f.setFontPointSize(c.halfPoints / 2.0);
    // A number outside the colour table, or one that names a default entry, leaves the text in the
    // default colour.
    if (c.color > 0 && c.color < m_colors.size() && m_colors.at(c.color).isValid())
        f.setForeground(m_colors.at(c.color));
    return f;
}

void RtfReader::insertText(const QString &raw, const CharState &c)
{
    // Control characters have no place in an entry's text (tabs and line breaks aside).
    QString text = raw;
    // The line separator that stands for "\line" lies above 0x20 and so stays.
    text.removeIf([](QChar ch) { return ch.unicode() < 0x20 && ch != u'\t'; });
    // Returns before enterCell, so that text without a visible character neither opens a table nor
    // begins a cell.
    if (text.isEmpty())
        return;
    // Has to come before the tabs are looked at: entering a new cell sets their number to 0, and a
    // cell beyond the last column adds one.
    enterCell();
    if (m_tabsToInsert > 0) {
        text.prepend(QString(m_tabsToInsert, u'\t'));
        m_tabsToInsert = 0;
    }
    m_cursor.insertText(text, format(c));
    m_paragraphHasContent = true;
}

// Puts the cursor where the paragraph being read belongs: into the table (opening it, or
// going on to the cell or row that comes next), or behind the table that ends.
void RtfReader::enterCell()
{
    // A paragraph without "\intbl" ends the open table. This is found out only when content comes,
    // so a "\pard" directly followed by "\intbl" goes on in the same table.
    if (!m_inTable) {
        if (m_table)
            leaveTable();
        return;
    }
    // A table grows slower with every row, so a very long one goes on as the next table.
    if (m_rowEnded && m_table->rows() >= kMaxTableRows)
        leaveTable();
    if (!m_table) {
        QTextTableFormat tf;
        tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        tf.setBorder(1);
        tf.setCellPadding(2);
        tf.setCellSpacing(0);
        // The table takes the place of the empty paragraph that the last paragraph mark
        // began; inserted into an empty paragraph, it would leave that one before it.
        const QTextBlock block = m_cursor.block();
        const QTextDocument *document = m_cursor.document();
        // Length 1 is an empty paragraph. Both paragraphs have to lie in the same frame: right
        // behind another table the previous one is in that table's last cell, and deleting
        // backwards must not reach into it.
        if (block.length() == 1 && block.previous().isValid()
            && document->frameAt(block.previous().position())
                == document->frameAt(block.position())) {
            m_cursor.deletePreviousChar();
        }
        // Starts with a single cell and grows as text comes. For "a\cell b\cell\row", "a" goes
        // into the first cell, "b" appends a second column, and the marks after it only set flags,
        // so the table ends with one row and two columns.
        m_table = m_cursor.insertTable(1, 1, tf);
        m_row = 0;
        m_column = 0;
        m_cellEnded = m_rowEnded = false;
        m_tabsToInsert = 0;
        m_paragraphs = 0;
        m_list = nullptr;
        return;
    }
    // The first cell of a new row; the columns are already there from the rows before.
    if (m_rowEnded) {
        m_table->appendRows(1);
        moveToCell(m_row + 1, 0);
    } else if (m_cellEnded) {
        // Later rows use the existing columns, and one is appended only when a row turns out
        // longer than those before it.
        if (m_column + 1 < m_table->columns()) {
            moveToCell(m_row, m_column + 1);
        } else if (m_table->columns() < kMaxTableColumns) {
            m_table->appendColumns(1);
            moveToCell(m_row, m_column + 1);
        } else {
            // The last column takes the surplus cells: the text of the 65th goes on in the 64th
            // cell behind a tab. Empty surplus cells add up, so each leaves its tab before the
            // next text.
            m_cellEnded = false;
            ++m_tabsToInsert;
        }
    }
}

// Resets what belongs to a single cell. Without clearing m_list, a list item in the new cell would
// join the list of the cell before.
void RtfReader::moveToCell(int row, int column)
{
    m_row = row;
    m_column = column;
    m_cellEnded = m_rowEnded = false;
    m_tabsToInsert = 0;
    m_paragraphs = 0;
    m_list = nullptr;
    m_cursor = m_table->cellAt(row, column).lastCursorPosition();
}

// "\cell": the paragraph ends with its cell.
void RtfReader::endCell()
{
    if (!m_inTable && !m_table) {
        // A cell mark outside any table keeps its text apart all the same.
        ++m_tabsToInsert;
        return;
    }
    // A cell mark that follows a bare "\pard" still belongs to the open table; otherwise enterCell
    // would leave it.
    m_inTable = true;
    // Enters the cell even when it has no text, so "\cell\cell" counts as two columns and what
    // follows does not slip to the left.
    enterCell();
    endParagraph(true);
    m_cellEnded = true;
}

// Notes the end of the row without adding a new one, which enterCell does when more text comes.
// With no table open, the row ends as a paragraph.
void RtfReader::endRow()
{
    if (!m_table) {
        m_tabsToInsert = 0;
        endParagraph(false);
        return;
    }
    m_cellEnded = false;
    m_rowEnded = true;
    m_tabsToInsert = 0;
}

void RtfReader::leaveTable()
{
    // The first position behind the table, where Qt keeps a paragraph.
    m_cursor.setPosition(m_table->lastPosition() + 1);
    // The paragraph behind the table is the rest of the one the table was inserted into,
    // and starts without its alignment or list.
    if (m_cursor.block().length() == 1)
        m_cursor.setBlockFormat(QTextBlockFormat());
    m_table = nullptr;
    m_cellEnded = m_rowEnded = false;
    m_tabsToInsert = 0;
    m_paragraphs = 0;
    m_list = nullptr;
}

// Applies alignment and list to the paragraph as a whole once its end is reached, when all its
// settings have been read. last means that no further paragraph is begun, as at the end of a cell
// or of the text.
void RtfReader::endParagraph(bool last)
{
    // An empty paragraph has to be placed as well. With last the place is already settled, and
    // entering again at the end of the text could open a table that has no content.
    if (!last)
        enterCell();
    QTextBlockFormat bf = m_cursor.blockFormat();
    bf.setAlignment(m_align);
    m_cursor.setBlockFormat(bf);
    if (m_listItem) {
        QTextListFormat::Style style = m_listKind;
        // No kind was named, so the mark decides: "1." begins with a digit and gives a numbered
        // list, anything else, or no mark at all, gives bullets.
        if (style == QTextListFormat::ListStyleUndefined) {
            const QString mark = m_listMark.trimmed();
            style = !mark.isEmpty() && mark.at(0).isDigit() ? QTextListFormat::ListDecimal
                                                            : QTextListFormat::ListDisc;
        }
        // Items that follow each other with the same style share one list, so their numbers run
        // on; another style begins a new list.
        if (m_list && m_list->format().style() == style) {
            m_list->add(m_cursor.block());
        } else {
            QTextListFormat lf;
            lf.setStyle(style);
            m_list = m_cursor.createList(lf);
        }
    } else {
        m_list = nullptr;
    }
    m_listItem = false;
    m_listMark.clear();
    if (!last) {
        m_cursor.insertBlock();
        // A new paragraph starts without the list of the one before.
        QTextBlockFormat plain;
        m_cursor.setBlockFormat(plain);
        // Tells readTokens at the end whether there is a paragraph mark that it may take back.
        ++m_paragraphs;
    }
    m_paragraphHasContent = false;
}

void RtfReader::word(const RtfToken &t, CharState &c)
{
    const QString &w = t.word;
    // "\b" and "\b1" switch on, "\b0" switches off.
    const bool on = !t.hasParam || t.param != 0;
    if (w == u"b")
        c.bold = on;
    else if (w == u"i")
        c.italic = on;
    else if (w == u"ul" || w == u"uld" || w == u"uldb" || w == u"ulw" || w == u"uldash"
        || w == u"ulth" || w == u"ulwave")
        c.underline = on;
    else if (w == u"ulnone")
        c.underline = false;
    else if (w == u"strike" || w == u"striked")
        c.strike = on;
    else if (w == u"super")
        c.offset = 1;
    else if (w == u"sub")
        c.offset = -1;
    else if (w == u"nosupersub")
        c.offset = 0;
    else if (w == u"up")
        c.offset = t.hasParam && t.param < 0 ? -1 : (t.hasParam && t.param == 0 ? 0 : 1);
    else if (w == u"dn")
        c.offset = t.hasParam && t.param < 0 ? 1 : (t.hasParam && t.param == 0 ? 0 : -1);
    else if (w == u"f" && t.hasParam)
        c.font = t.param;
    else if (w == u"fs")
        c.halfPoints = t.hasParam ? std::clamp(t.param, 0, 3276) : 24;
    else if (w == u"cf")
        c.color = t.hasParam ? std::max(t.param, 0) : 0;
    else if (w == u"plain")
        c = CharState();
    else if (w == u"par")
        endParagraph(false);
    else if (w == u"intbl")
        m_inTable = true;
    else if (w == u"cell")
        endCell();
    else if (w == u"row")
        endRow();
    else if (w == u"nestcell")
        ++m_tabsToInsert;
    else if (w == u"nestrow" || w == u"nesttableprops") {
        // A nested table's row becomes a paragraph of the outer cell, its cells having been set
        // apart by tabs.
        m_tabsToInsert = 0;
        endParagraph(false);
    } else if (w == u"line")
        insertText(QString(QChar::LineSeparator), c);
    else if (w == u"tab")
        insertText(QStringLiteral("\t"), c);
    else if (w == u"pard") {
        // Resets the paragraph's settings but not the character format, which lasts beyond
        // "\pard". The open table is left only when text arrives outside it.
        m_align = Qt::AlignLeft;
        m_listKind = QTextListFormat::ListStyleUndefined;
        m_inTable = false;
    } else if (w == u"ql")
        m_align = Qt::AlignLeft;
    else if (w == u"qc")
        m_align = Qt::AlignHCenter;
    else if (w == u"qr")
        m_align = Qt::AlignRight;
    else if (w == u"qj")
        m_align = Qt::AlignJustify;
    else if (w == u"ls" || w == u"bullet")
        m_listItem = true;
    else if (w == u"emdash")
        insertText(QString(QChar(0x2014)), c);
    else if (w == u"endash")
        insertText(QString(QChar(0x2013)), c);
    else if (w == u"lquote")
        insertText(QString(QChar(0x2018)), c);
    else if (w == u"rquote")
        insertText(QString(QChar(0x2019)), c);
    else if (w == u"ldblquote")
        insertText(QString(QChar(0x201C)), c);
    else if (w == u"rdblquote")
        insertText(QString(QChar(0x201D)), c);
}

void RtfReader::read(const QString &rtf)
{
    // One edit: the document lays itself out once at the end, not after every piece (a table
    // would be laid out again for every cell).
    QTextCursor edit = m_cursor;
    // The block also makes the whole text a single step for undo.
    edit.beginEditBlock();
    readTokens(rtf);
    edit.endEditBlock();
}

// Takes each token according to the destination of the innermost group. Destinations other than
// the body are dealt with in the first switch and go straight on to the next token; only body text
// reaches the second one.
void RtfReader::readTokens(const QString &rtf)
{
    // The bottom entry is the state outside all braces and is not removed, so surplus closing
    // braces cannot empty the stack.
    QVector<GroupState> groups { GroupState() };
    RtfTokenizer tokenizer(rtf);
    RtfToken t;
    bool lastWasPar = false;
    while (tokenizer.next(t)) {
        GroupState &g = groups.last();
        if (t.kind == RtfToken::GroupOpen) {
            // A copy, because g refers into the vector and append may move its contents; g is not
            // used after that.
            GroupState inner = g;
            // Groups inside the list's properties are skipped, so that their words do not change
            // the kind of list already found.
            if (inner.dest == Dest::ListKind)
                inner.dest = Dest::Skip;
            groups.append(inner);
            continue;
        }
        if (t.kind == RtfToken::GroupClose) {
            // Stores a font name whose semicolon is missing. After a complete entry the name is
            // empty and nothing happens. The first name given for a number is kept.
            if (g.dest == Dest::FontTable) {
                const QString name = m_fontName.trimmed();
                if (!name.isEmpty() && !m_fonts.contains(m_fontNumber))
                    m_fonts.insert(m_fontNumber, name);
                m_fontName.clear();
            }
            if (groups.size() > 1)
                groups.removeLast();
            continue;
        }
        switch (g.dest) {
        case Dest::Skip:
            // A nested table's row ends inside the "\*" group of its properties.
            if (t.kind == RtfToken::Word && t.word == u"nesttableprops")
                word(t, g.chars);
            continue;
        case Dest::FontTable:
            // A starred group within the font table, such as an alternative name, is skipped, as
            // its text would otherwise run into the font's name.
            if (t.kind == RtfToken::Symbol && t.text == u"*") {
                g.dest = Dest::Skip;
            } else if (t.kind == RtfToken::Word && t.word == u"f" && t.hasParam) {
                m_fontNumber = t.param;
                m_fontName.clear();
            } else if (t.kind == RtfToken::Text || t.kind == RtfToken::Char) {
                for (QChar ch : t.text) {
                    if (ch == u';') {
                        const QString name = m_fontName.trimmed();
                        if (!name.isEmpty() && !m_fonts.contains(m_fontNumber))
                            m_fonts.insert(m_fontNumber, name);
                        m_fontName.clear();
                    } else if (m_fontName.size() < 256) {
                        // Further characters of an overlong name are dropped, so a damaged table
                        // cannot let it grow without limit.
                        m_fontName += ch;
                    }
                }
            }
            continue;
        case Dest::ColorTable:
            if (t.kind == RtfToken::Word) {
                // A missing number counts as 0, and values are held within the range a colour part
                // may have.
                const int v = std::clamp(t.hasParam ? t.param : 0, 0, 255);
                if (t.word == u"red")
                    m_red = v;
                else if (t.word == u"green")
                    m_green = v;
                else if (t.word == u"blue")
                    m_blue = v;
            } else if (t.kind == RtfToken::Text) {
                for (QChar ch : t.text) {
                    if (ch != u';')
                        continue;
                    // Each semicolon closes one entry. In "\colortbl ;\red255\green0\blue0;" the
                    // first closes an empty entry, stored as an invalid colour, the second stores
                    // red as entry 1, which "\cf1" then picks.
                    if (m_red < 0 && m_green < 0 && m_blue < 0)
                        m_colors.append(QColor());
                    else
                        m_colors.append(
                            QColor(std::max(m_red, 0), std::max(m_green, 0), std::max(m_blue, 0)));
                    m_red = m_green = m_blue = -1;
                }
            }
            continue;
        case Dest::ListMark:
            // The mark is collected instead of inserted, since the document's list draws its own;
            // endParagraph uses it to choose the style.
            if (t.kind == RtfToken::Text || t.kind == RtfToken::Char)
                m_listMark += t.text;
            continue;
        case Dest::ListKind:
            if (t.kind == RtfToken::Word) {
                const QString &w = t.word;
                if (w == u"pnlvlblt")
                    m_listKind = QTextListFormat::ListDisc;
                else if (w == u"pndec")
                    m_listKind = QTextListFormat::ListDecimal;
                else if (w == u"pnlcltr")
                    m_listKind = QTextListFormat::ListLowerAlpha;
                else if (w == u"pnucltr")
                    m_listKind = QTextListFormat::ListUpperAlpha;
                else if (w == u"pnlcrm")
                    m_listKind = QTextListFormat::ListLowerRoman;
                else if (w == u"pnucrm")
                    m_listKind = QTextListFormat::ListUpperRoman;
            }
            continue;
        case Dest::Text:
            break;
        }
        lastWasPar = false;
        switch (t.kind) {
        case RtfToken::Symbol:
            // A star marks a destination that a reader may ignore, so the rest of the group is
            // passed over.
            if (t.text == u"*")
                g.dest = Dest::Skip;
            break;
        case RtfToken::Text:
        case RtfToken::Char:
            insertText(t.text, g.chars);
            break;
        case RtfToken::Word: {
            const QString &w = t.word;
            if (w == u"fonttbl") {
                m_fonts.clear();
                // The destination belongs to this group alone: its closing brace returns to body
                // text without further work.
                g.dest = Dest::FontTable;
            } else if (w == u"colortbl") {
                m_colors.clear();
                g.dest = Dest::ColorTable;
            } else if (w == u"pn") {
                // "{\*\pn ...}": the kind of the list the paragraph belongs to.
                g.dest = Dest::ListKind;
                m_listItem = true;
            } else if (w == u"pntext" || w == u"listtext") {
                g.dest = Dest::ListMark;
                m_listItem = true;
            } else if (w == u"pict" || w == u"stylesheet" || w == u"info" || w == u"listtable"
                || w == u"listoverridetable" || w == u"header" || w == u"footer" || w == u"headerl"
                || w == u"headerr" || w == u"footerl" || w == u"footerr" || w == u"footnote"
                || w == u"rsidtbl" || w == u"generator" || w == u"pgdsctbl" || w == u"xmlnstbl"
                || w == u"themedata" || w == u"latentstyles" || w == u"datastore"
                || w == u"colorschememapping" || w == u"nonesttables") {
                // These groups hold pictures, page furniture or data about the document; their
                // text would otherwise appear in the middle of the entry.
                g.dest = Dest::Skip;
            } else {
                word(t, g.chars);
                lastWasPar = w == u"par";
            }
            break;
        }
        default:
            break;
        }
        // "\*\pn": the star made the group skipped before the word was seen.
    }
    Q_UNUSED(lastWasPar);
    if (m_table) {
        // The text ends in its table: the cursor goes on behind it, so that what the caller
        // inserts next does not land in the last cell.
        if (!m_cellEnded && !m_rowEnded)
            endParagraph(true);
        // Without this the caller's cursor would stay inside the table.
        leaveTable();
        return;
    }
    // The paragraph mark after the last paragraph leaves an empty one behind: drop it.
    if (!m_paragraphHasContent && m_paragraphs > 0 && !m_listItem) {
        // For "a\par" the mark has begun a second, empty paragraph, and deleting backwards joins
        // it to the first again. m_paragraphs is 0 right behind a table, so the deletion does not
        // touch one.
        m_cursor.deletePreviousChar();
    } else {
        // The last paragraph had no mark of its own and still needs its alignment and list.
        endParagraph(true);
    }
}

// RTF text of one character. wordOpen tells whether a control word was written last, whose
// end a blank must mark before plain text follows; it is updated.
void appendRtfChar(QString &out, QChar c, bool &wordOpen)
{
    const ushort u = c.unicode();
    // These three have a meaning of their own in RTF and are written behind a backslash. Such a
    // pair ends by itself, so no blank has to follow.
    if (u == '\\' || u == '{' || u == '}') {
        out += u'\\';
        out += c;
        wordOpen = false;
        return;
    }
    if (u == '\t') {
        // The word stays open: a tab followed by "b" becomes "\tab b", as without the blank the
        // letter would belong to the word.
        out += QStringLiteral("\\tab");
        wordOpen = true;
        return;
    }
    if (u == QChar::LineSeparator || u == '\n' || u == '\r' || u == QChar::ParagraphSeparator) {
        out += QStringLiteral("\\line");
        wordOpen = true;
        return;
    }
    // The placeholder of an embedded object and control characters have no text to write.
    if (u == QChar::ObjectReplacementCharacter || u < 0x20)
        return;
    if (u < 0x80) {
        // The reader takes this blank as the end of the word and not as text. It matters for
        // digits too: "1" directly behind "\b" would become the word's number.
        if (wordOpen)
            out += u' ';
        out += c;
        wordOpen = false;
        return;
    }
    char byte = 0;
    if (platform::cp1252Byte(c, &byte))
        out += QStringLiteral("\\'%1").arg(uchar(byte), 2, 16, QLatin1Char('0'));
    else
        out += QStringLiteral("\\u%1?").arg(qint16(u));
    wordOpen = false;
}

// The outermost table the block lies in; null outside tables. A table inside a cell is
// written as paragraphs of that cell.
QTextTable *outermostTable(const QTextDocument *document, const QTextBlock &block)
{
    // Overwritten with every table met on the way out, so the last one assigned is the outermost.
    QTextTable *table = nullptr;
    for (QTextFrame *f = document->frameAt(block.position()); f && f != document->rootFrame();
         f = f->parentFrame()) {
        if (auto *t = qobject_cast<QTextTable *>(f))
            table = t;
    }
    return table;
}

} // namespace

// Replaces the whole content of the document; insertRtf adds to it instead and keeps the undo
// history.
void readRtf(QTextDocument *document, const QString &rtf)
{
    document->clear();
    QTextCursor cursor(document);
    RtfReader reader(cursor);
    reader.read(rtf);
    // The text read is where editing starts: undo does not take it away again.
    document->clearUndoRedoStacks();
}

// Inserts at the cursor and leaves it behind the new text.
void insertRtf(QTextCursor &cursor, const QString &rtf)
{
    RtfReader reader(cursor);
    reader.read(rtf);
}

namespace {

// The font of a piece of text as the file names it: the family alone, which the pages and
// other programs know, not Qt's name of a family that several foundries make.
QString fontOf(const QTextCharFormat &format)
{
    const QStringList families = format.fontFamilies().toStringList();
    return families.isEmpty() ? QString() : settings::fontFamilyName(families.first());
}

} // namespace

// Fonts and colours are numbered in the order of their first use, since the text refers to them by
// number. Font 0 is the document's default font, and text without a family of its own refers to
// it.
QString writeRtf(const QTextDocument *document)
{
    const QFont base = document->defaultFont();
    QStringList fonts { settings::fontFamilyName(base.family()) };
    QVector<QColor> colors;
    bool bullets = false;
    // First pass: the tables.
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        if (const QTextList *list = b.textList()) {
            const auto style = list->format().style();
            if (style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
                || style == QTextListFormat::ListSquare)
                bullets = true;
        }
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            const QString font = fontOf(f);
            if (!font.isEmpty() && !fonts.contains(font))
                fonts.append(font);
            if (f.hasProperty(QTextFormat::ForegroundBrush)) {
                const QColor c = f.foreground().color();
                if (!colors.contains(c))
                    colors.append(c);
            }
        }
    }
    // The symbol font takes the number after the last text font: with fonts 0 and 1 it becomes 2.
    // -1 means that no bullet needs it.
    const int symbolFont = bullets ? int(fonts.size()) : -1;

    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl");
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        out += QStringLiteral("{\\f%1\\fnil\\fcharset0 ").arg(i);
        // Font names go through the same escaping as text, so a brace or an umlaut in one cannot
        // break the table.
        bool wordOpen = false;
        for (QChar c : fonts.at(i))
            appendRtfChar(out, c, wordOpen);
        out += QStringLiteral(";}");
    }
    if (symbolFont >= 0)
        out += QStringLiteral("{\\f%1\\fnil\\fcharset2 Symbol;}").arg(symbolFont);
    out += QStringLiteral("}\r\n");
    if (!colors.isEmpty()) {
        // The bare semicolon is entry 0, the default colour, so the colour at index i of the list
        // is number i + 1 in the text.
        out += QStringLiteral("{\\colortbl ;");
        for (const QColor &c : colors)
            out += QStringLiteral("\\red%1\\green%2\\blue%3;")
                       .arg(c.red())
                       .arg(c.green())
                       .arg(c.blue());
        out += QStringLiteral("}\r\n");
    }
    out += QStringLiteral("\\viewkind4\\uc1");

    // A font sized in pixels has no point size and reports -1; 10 points are taken then, that is
    // 20 half points.
    const int baseHalfPoints = qRound((base.pointSizeF() > 0 ? base.pointSizeF() : 10) * 2);
    CharState current;
    current.font = -2; // nothing written yet: the first run writes all
    current.halfPoints = -1;
    current.color = -1;
    bool first = true;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        QTextTable *table = outermostTable(document, b);
        bool cellEnd = false;
        bool rowEnd = false;
        if (table) {
            const QTextTableCell cell = table->cellAt(b.position());
            // The row's definition goes before the first paragraph of its first cell and is not
            // repeated for further paragraphs there.
            if (cell.column() == 0 && cell.firstCursorPosition().block() == b) {
                // The row's cells share about 16 cm, as the reader's table fills the width.
                const int columns = std::max(table->columns(), 1);
                // "\cellx" names the right edge of a cell, in twips. Three columns are 3000 wide
                // each and give 3000, 6000 and 9000; the minimum of 100 keeps the edges rising
                // when there are very many columns.
                const int width = std::max(9000 / columns, 100);
                out += QStringLiteral("\\trowd\\trgaph108\\trleft-108");
                for (int c = 1; c <= columns; ++c)
                    out += QStringLiteral("\\cellx%1").arg(c * width);
            }
            cellEnd = cell.lastCursorPosition().block() == b;
            // The span counts as well: in a table of three columns, a cell in column 1 that spans
            // two ends the row.
            rowEnd = cellEnd && cell.column() + cell.columnSpan() >= table->columns();
        } else if (b == document->begin() && b.length() == 1 && b.next().isValid()
            && outermostTable(document, b.next())) {
            continue; // the empty paragraph that a document puts before a table at its start
        }
        // Every paragraph starts from reset settings, so alignment or table membership of the one
        // before does not carry over.
        out += QStringLiteral("\\pard");
        if (table)
            out += QStringLiteral("\\intbl");
        const Qt::Alignment align = b.blockFormat().alignment();
        if (align & Qt::AlignHCenter)
            out += QStringLiteral("\\qc");
        else if (align & Qt::AlignRight)
            out += QStringLiteral("\\qr");
        else if (align & Qt::AlignJustify)
            out += QStringLiteral("\\qj");
        if (const QTextList *list = b.textList()) {
            const auto style = list->format().style();
            const bool bullet = style == QTextListFormat::ListDisc
                || style == QTextListFormat::ListCircle || style == QTextListFormat::ListSquare;
            if (bullet) {
                out += QStringLiteral(
                    "{\\pntext\\f%1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf%1\\pnindent0"
                    "{\\pntxtb\\'B7}}")
                           .arg(symbolFont);
            } else {
                QString kind = QStringLiteral("\\pndec");
                if (style == QTextListFormat::ListLowerAlpha)
                    kind = QStringLiteral("\\pnlcltr");
                else if (style == QTextListFormat::ListUpperAlpha)
                    kind = QStringLiteral("\\pnucltr");
                else if (style == QTextListFormat::ListLowerRoman)
                    kind = QStringLiteral("\\pnlcrm");
                else if (style == QTextListFormat::ListUpperRoman)
                    kind = QStringLiteral("\\pnucrm");
                QString mark;
                bool wordOpen = false;
                // The mark as the document shows it, for instance "3.", goes into the text for
                // readers that do not number by themselves.
                for (QChar c : list->itemText(b))
                    appendRtfChar(mark, c, wordOpen);
                out += QStringLiteral("{\\pntext\\f0 %1\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0"
                                      "\\pnstart1%2{\\pntxta.}}")
                           .arg(mark, kind);
            }
            // A hanging indent, which puts the mark to the left of the item's text.
            out += QStringLiteral("\\fi-360\\li360");
        }
        bool wordOpen = true; // a control word was written last: text needs a blank
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat f = fragment.charFormat();
            CharState next;
            // RTF knows only bold or not, so semi-bold and heavier weights are written as bold.
            next.bold = f.fontWeight() >= QFont::DemiBold;
            next.italic = f.fontItalic();
            next.underline = f.fontUnderline();
            next.strike = f.fontStrikeOut();
            next.offset = f.verticalAlignment() == QTextCharFormat::AlignSuperScript ? 1
                : f.verticalAlignment() == QTextCharFormat::AlignSubScript           ? -1
                                                                                     : 0;
            const QString font = fontOf(f);
            // The first pass has entered the font of every fragment, so the search finds it.
            next.font = font.isEmpty() ? 0 : int(fonts.indexOf(font));
            next.halfPoints = f.hasProperty(QTextFormat::FontPointSize)
                ? qRound(f.fontPointSize() * 2)
                : baseHalfPoints;
            next.color = f.hasProperty(QTextFormat::ForegroundBrush)
                ? int(colors.indexOf(f.foreground().color())) + 1
                : 0;
            QString words;
            if (first || next.font != current.font)
                words += QStringLiteral("\\f%1").arg(next.font);
            if (first || next.halfPoints != current.halfPoints)
                words += QStringLiteral("\\fs%1").arg(next.halfPoints);
            // The first run names its colour only if it has one, since the text starts in the
            // default colour; later a return to the default has to be written as "\cf0".
            if ((first && next.color) || (!first && next.color != current.color))
                words += QStringLiteral("\\cf%1").arg(next.color);
            if (next.bold != current.bold)
                words += next.bold ? QStringLiteral("\\b") : QStringLiteral("\\b0");
            if (next.italic != current.italic)
                words += next.italic ? QStringLiteral("\\i") : QStringLiteral("\\i0");
            if (next.underline != current.underline)
                words += next.underline ? QStringLiteral("\\ul") : QStringLiteral("\\ulnone");
            if (next.strike != current.strike)
                words += next.strike ? QStringLiteral("\\strike") : QStringLiteral("\\strike0");
            if (next.offset != current.offset)
                words += next.offset > 0 ? QStringLiteral("\\super")
                    : next.offset < 0    ? QStringLiteral("\\sub")
                                         : QStringLiteral("\\nosupersub");
            first = false;
            // Kept from one paragraph to the next, because "\pard" leaves the character format
            // alone; only real changes are written there too.
            current = next;
            if (!words.isEmpty()) {
                out += words;
                wordOpen = true;
            }
            const QString text = fragment.text();
            for (QChar c : text)
                appendRtfChar(out, c, wordOpen);
        }
        // The mark of a cell ends its last paragraph as well. A "\par" before it would add an
        // empty paragraph to the cell when read back.
        if (rowEnd)
            out += QStringLiteral("\\cell\\row\r\n");
        else if (cellEnd)
            out += QStringLiteral("\\cell\r\n");
        else
            out += QStringLiteral("\\par\r\n");
    }
    out += QStringLiteral("}\r\n");
    return out;
}

// Pasted text comes in without foreign formatting, and the Tab key writes a tab instead of moving
// to the next control.
RichTextBox::RichTextBox(QWidget *parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
    setTabChangesFocus(false);
}

QString RichTextBox::textRTF() const
{
    return writeRtf(document());
}

// Sets the text as a fresh start: the undo history is empty afterwards and the cursor stands at
// the beginning.
void RichTextBox::setTextRTF(const QString &rtf)
{
    readRtf(document(), rtf);
    moveCursor(QTextCursor::Start);
}

// Line breaks within a paragraph and paragraph ends both come out as a newline, and non-breaking
// spaces as plain ones, so searches and comparisons meet ordinary characters.
QString RichTextBox::text() const
{
    QString plain = document()->toPlainText();
    plain.replace(QChar::LineSeparator, u'\n');
    plain.replace(QChar::Nbsp, u' ');
    return plain;
}

// Changes only the properties set in f and leaves the others of the selected text as they are. The
// second merge matters when nothing is selected: it sets the format for the text typed next.
static void mergeSelection(QTextEdit *edit, const QTextCharFormat &f)
{
    QTextCursor cursor = edit->textCursor();
    cursor.mergeCharFormat(f);
    edit->mergeCurrentCharFormat(f);
}

// The format holds the weight alone, so a selection in several colours or sizes keeps them.
void RichTextBox::setSelBold(bool on)
{
    QTextCharFormat f;
    f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    mergeSelection(this, f);
}

void RichTextBox::setSelItalic(bool on)
{
    QTextCharFormat f;
    f.setFontItalic(on);
    mergeSelection(this, f);
}

void RichTextBox::setSelUnderline(bool on)
{
    QTextCharFormat f;
    f.setFontUnderline(on);
    mergeSelection(this, f);
}

void RichTextBox::setSelStrikeThru(bool on)
{
    QTextCharFormat f;
    f.setFontStrikeOut(on);
    mergeSelection(this, f);
}

// Only the sign counts: above 0 raises, below 0 lowers, 0 returns to the line.
void RichTextBox::setSelCharOffset(int direction)
{
    QTextCharFormat f;
    f.setVerticalAlignment(direction > 0 ? QTextCharFormat::AlignSuperScript
            : direction < 0              ? QTextCharFormat::AlignSubScript
                                         : QTextCharFormat::AlignNormal);
    mergeSelection(this, f);
}

void RichTextBox::setSelColor(const QColor &color)
{
    QTextCharFormat f;
    f.setForeground(color);
    mergeSelection(this, f);
}

// An empty family or a size of 0 or less leaves that property unchanged, so either can be set
// without the other.
void RichTextBox::setSelFont(const QString &family, double pointSize)
{
    QTextCharFormat f;
    if (!family.isEmpty())
        f.setFontFamilies(QStringList { family });
    if (pointSize > 0)
        f.setFontPointSize(pointSize);
    mergeSelection(this, f);
}

void RichTextBox::setSelAlignment(Qt::Alignment alignment)
{
    setAlignment(alignment);
}

// Switching on puts the paragraphs of the selection into one new list. Switching off takes out the
// cursor's own paragraph and does nothing outside a list.
void RichTextBox::setSelBullet(bool on)
{
    QTextCursor cursor = textCursor();
    if (on) {
        QTextListFormat lf;
        lf.setStyle(QTextListFormat::ListDisc);
        cursor.createList(lf);
        return;
    }
    if (QTextList *list = cursor.currentList()) {
        QTextBlock block = cursor.block();
        list->remove(block);
        // Read after the removal, because a format taken earlier would still name the list and
        // setting it would put the paragraph back.
        QTextBlockFormat bf = cursor.blockFormat();
        // Qt gives a paragraph taken out of a list the list's indent; this moves it back to the
        // margin.
        bf.setIndent(0);
        cursor.setBlockFormat(bf);
    }
}

// Replaces the selection, or inserts at the cursor when nothing is selected.
void RichTextBox::setSelText(const QString &text)
{
    textCursor().insertText(text);
}

} // namespace diary
