#pragma once

// Long lists reach the page in chunks: every chunk is a division that the browser lays out
// and paints only while it is near the view ("content-visibility: auto"), and that stands
// in for its rows with an estimated height until then. While a page arrives, the browser
// lays out the whole page again in every frame; with 10,000 rows in one table that took
// seconds in which the page answered no click, with chunks only the rows in view are laid
// out.
//
// A table in chunks looks as one table: each chunk is a table of its own, laid out as the
// browser lays out any table, by the widest texts of its columns, and carries the widest
// cells of every column of the whole list (and, after the first chunk, a copy of the header
// row) in rows that take no room ("visibility: collapse"). So every chunk gets the columns
// the one table had; only the first chunk shows the header row; the tables meet in one line.
// A search's hits are blocks, a number of them to a chunk.
//
// The estimated heights follow the view's width and the page's font; the program's script
// in the page scales the estimates of the chunks not laid out yet by what the chunks in view
// really took, once the page has loaded, so that the scroll bar barely moves when a chunk
// comes into view.

#include "platform/htmldocument.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <vector>

namespace views {

// Long lists in chunks; false writes every list whole, as one table or one block after the
// other (the tests compare both).
extern bool ChunkedLists;

// The hits of a search in one chunk: like a hundred rows of a table, several screens.
constexpr int HitsPerChunk = 25;
// The rows of a table's first chunk, which the browser lays out whole before it shows the
// first screen: fewer than the later chunks, but more than the view of a first start shows
// (the event list's first screen came 20 to 50 ms sooner than with a hundred).
constexpr int FirstChunkRows = 40;

// The row that every chunk of a table with tick boxes in its first column carries, so that
// the column keeps their width in a chunk without one: a place as wide as a tick box, not a
// box (no form element more).
inline const QString TickSizerCells = QStringLiteral("<td><span class='tick'></span></td>");

// The page as the estimates see it.
struct PageMetrics
{
    double width = 0; // of the body's content, in pixels
    double fontPixels = 0;
    double characterWidth = 0; // of an average character
    double lineHeight = 0;

    // For the document's view (its width, or the first start's when it has none) and the
    // page font of the settings.
    static PageMetrics of(const platform::HtmlDocument &document);

    // The height, in pixels, that the HTML text takes in a box of the width: its lines, by
    // the average character, and its pictures of given size.
    double textHeight(QStringView html, double boxWidth) const;
    // The height of a paragraph of the page's width, with the space to the next one.
    double paragraphHeight(QStringView html) const;
};

// The words and breaks of an HTML text as the estimates read it.
struct TextShape
{
    // Cell opens the pieces of a table cell where a list keeps them (size: its first column,
    // height: its last).
    enum Kind : quint8 { Word, Break, Picture, Cell };
    struct Piece
    {
        Kind kind;
        quint32 size; // Word: characters; Break: 1 after a line break, 0 at a block's end;
                      // Picture: pixels wide
        quint32 height = 0; // Picture: pixels high
    };

    // The longest line and word of a text, in characters, and its widest picture.
    struct Extent
    {
        int longestLine = 0;
        int longestWord = 0;
        quint32 widestPicture = 0;
    };

    // Appends the pieces of html.
    static Extent read(QStringView html, std::vector<Piece> &pieces);
    // The height of the pieces in a box of the width.
    static double height(
        const Piece *begin, const Piece *end, double boxWidth, const PageMetrics &metrics);
};

// The markup with the id attributes of its tags left out: the copies of cells in the rows that
// take no room must not be found in place of the cells they copy.
QString withoutIds(QStringView html);

// One list of a page, written when close() is called: a table, or the blocks of a search.
// A list that fills more than one chunk is written in chunks, after the style rules of the
// chunks; a shorter one, whole. Nothing is written before close(), since the first chunk
// carries what all rows show.
class ChunkedList
{
public:
    // A table: the table's start tag, its header row, the rows per chunk and the room a
    // row takes beside its text (padding and border, across and down, in pixels). The
    // browser lays the first chunk out in one go before the first screen shows; a hundred
    // rows fill several screens.
    struct Table
    {
        // How a column's texts may break, as the page's style rules say: its least width.
        enum class Breaks { BetweenWords, Anywhere, Never };
        struct Column
        {
            Breaks breaks = Breaks::BetweenWords;
            double leastEm = 0; // a least width the rules give, in em
            double leastPixels = 0; // or in pixels
        };

        QString opening;
        QString headerRow;
        // The columns in order; a column beyond them breaks between words.
        QList<Column> columns;
        int rowsPerChunk = 100;
        double cellAcross = 9;
        double cellDown = 9;
    };

    // Blocks (a search's hits), this many to a chunk.
    ChunkedList(platform::HtmlDocument &document, int blocksPerChunk);
    ChunkedList(platform::HtmlDocument &document, const Table &table);
    ChunkedList(const ChunkedList &) = delete;
    ChunkedList &operator=(const ChunkedList &) = delete;

    const PageMetrics &metrics() const { return m_metrics; }

    // Table: the cells of a row that every chunk carries without showing it: cells that the
    // measured ones cannot stand for (a cell that spans columns, a tick box).
    void addSizerRow(const QString &row);
    // Table: a row; a hidden one (display: none) takes no room and counts for no chunk.
    void addRow(QString row, bool hidden = false);
    // Table: one cell of the row added last, "<td ...>...</td>", in the column (0 first):
    // for its height and as one of the column's widest. A column of one line whose cells all
    // have the same width may be measured once.
    void measureCell(int column, QStringView cell);
    // Table: a cell of the row added last that spans the columns first to last, for its
    // height only (a row of addSizerRow() stands for its width).
    void measureSpan(int first, int last, QStringView cell);
    // Blocks: one block and its estimated height in pixels.
    void addBlock(QString html, double height);

    // Writes the chunks into the document.
    void close();

private:
    struct Item
    {
        QString html;
        bool hidden = false;
        double height = 0; // blocks; a table's rows get theirs in close()
        size_t pieces = 0; // a table row's first measured piece
    };
    struct Column
    {
        int longestLine = 0;
        int longestWord = 0;
        quint32 widestPicture = 0;
        // The cells of the longest lines and of the longest words, longest first.
        std::array<std::pair<int, QString>, 3> widestLines;
        std::array<std::pair<int, QString>, 3> widestWords;
    };

    Column &column(int index);
    void computeRowHeights();
    void writeWhole();
    void writeChunk(qsizetype from, qsizetype to, bool first);

    platform::HtmlDocument &m_document;
    PageMetrics m_metrics;
    bool m_isTable;
    Table m_table;
    int m_perChunk;
    QStringList m_sizerRows;
    std::vector<Item> m_items;
    std::vector<Column> m_columns;
    // The measured cells of the rows, one after the other.
    std::vector<TextShape::Piece> m_pieces;
    bool m_closed = false;
};

} // namespace views
