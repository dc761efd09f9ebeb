#include "views/rowchunks.h"

#include "settings/settings.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace views {

bool ChunkedLists = true;

namespace {

// The page view of the list pages at the first start, for a document without a view.
constexpr int FirstStartViewWidth = 545;
// The body's margins and a scroll bar beside a long page.
constexpr double BodyMargins = 16;
constexpr double ScrollBarWidth = 15;
// A picture without a size: the size of the category pictures.
constexpr quint32 PictureSize = 16;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\n' || c == u'\r' || c == u'\t' || c == u'\f';
}

bool isLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// What a tag does to the text's shape: a picture, a table cell, a line break (always) or the
// end of a block (of a line that has text), or nothing.
enum class TagKind { None, Picture, Cell, Line, Block };

// By the tag's name in any letter case. Every tag of every cell of a long list comes here:
// the name is lowered once into a few bytes and compared as such.
TagKind kindOf(QStringView name)
{
    static constexpr std::string_view blocks[] = { "p", "div", "tr", "li", "ul", "ol", "table",
        "h1", "h2", "h3", "h4", "h5", "h6", "hr", "blockquote", "pre", "dl", "dt", "dd" };
    char lower[10];
    const qsizetype n = name.size();
    if (n == 0 || n > qsizetype(sizeof lower))
        return TagKind::None;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = name.at(i).unicode();
        if (c > 127)
            return TagKind::None;
        lower[i] = char(c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c);
    }
    const std::string_view text(lower, size_t(n));
    if (text == "br")
        return TagKind::Line;
    if (text == "img")
        return TagKind::Picture;
    if (text == "td" || text == "th")
        return TagKind::Cell;
    for (const std::string_view block : blocks) {
        if (text == block)
            return TagKind::Block;
    }
    return TagKind::None;
}

// The number an attribute of the tag holds ("width='100'"), 0 when it has none.
quint32 attributeNumber(QStringView tag, QStringView name)
{
    qsizetype at = 0;
    while ((at = tag.indexOf(name, at, Qt::CaseInsensitive)) > 0) {
        const qsizetype after = at + name.size();
        if (!isBlank(tag.at(at - 1)) || after >= tag.size() || tag.at(after) != u'=') {
            at = after;
            continue;
        }
        qsizetype i = after + 1;
        if (i < tag.size() && (tag.at(i) == u'\'' || tag.at(i) == u'"'))
            ++i;
        quint32 value = 0;
        while (i < tag.size() && tag.at(i).isDigit() && value < 100000)
            value = value * 10 + quint32(tag.at(i++).digitValue());
        return value;
    }
    return 0;
}

QStringList chunkRules()
{
    // The divisions take nothing of the rules the page and the user give every division (a
    // font, a pointer): what they hold looks as without them. The first chunk of a list is
    // laid out from the start, as the page's flow: the browser places a chunk that it lays out
    // only near the view on whole pixels, which may move a line of its text by one pixel.
    // The chunks of a table meet without a gap and draw one line where they meet, as two rows
    // do; the chunks of a search's hits keep the space between two hits. The rows that carry
    // the widest cells take no room; their tick boxes are places as wide as a tick box (13
    // pixels and its margins). Printing lays out every chunk; a table's head and foot would
    // come again on every sheet, so there they stand where they are written (the rows that
    // take no room above the header row, where their lines may give the table's upper line
    // another colour), and the chunks meet on the upper one's last line.
    // The program's script keeps the rows in view in place when a chunk above them changes its
    // height; the browser's own anchoring would move the view a second time, also under a
    // thumb that the mouse holds.
    return { QStringLiteral("html { overflow-anchor: none; }"),
        QStringLiteral("div.chunks { all: revert; margin: 1em 0; }"),
        QStringLiteral("div.chunk { all: revert; content-visibility: auto; }"),
        QStringLiteral("div.chunk.shown { content-visibility: visible; }"),
        QStringLiteral("div.chunk + div.chunk > table { border-top-style: hidden; }"),
        QStringLiteral("div.blocks { margin: 1em 0; }"),
        QStringLiteral("div.blocks > :first-child { margin-top: 0; }"),
        QStringLiteral("div.blocks > :last-child { margin-bottom: 0; }"),
        QStringLiteral("tr.sizer { visibility: collapse; }"),
        QStringLiteral("span.tick { all: revert; display: inline-block; width: 13px;"
                       " margin: 3px 3px 3px 4px; }"),
        QStringLiteral("@media print { div.chunk { content-visibility: visible; }"
                       " div.chunk > table > thead, div.chunk > table > tfoot {"
                       " display: table-row-group; }"
                       " div.chunk:not(:last-child) > table { border-bottom-style: hidden; } }") };
}

} // namespace

PageMetrics PageMetrics::of(const platform::HtmlDocument &document)
{
    PageMetrics m;
    const int view = document.viewWidth() > 0 ? document.viewWidth() : FirstStartViewWidth;
    m.width = std::max(100.0, view - BodyMargins - ScrollBarWidth);
    const double points = settings::SettingHTMLFontSize > 0 ? settings::SettingHTMLFontSize : 10;
    m.fontPixels = points * 96 / 72;
    // Of the common sans-serif page fonts: an average character of German text and the
    // normal line height.
    m.characterWidth = m.fontPixels * 0.5;
    m.lineHeight = std::round(m.fontPixels * 1.15);
    return m;
}

double PageMetrics::textHeight(QStringView html, double boxWidth) const
{
    std::vector<TextShape::Piece> pieces;
    TextShape::read(html, pieces);
    return TextShape::height(pieces.data(), pieces.data() + pieces.size(), boxWidth, *this);
}

double PageMetrics::paragraphHeight(QStringView html) const
{
    return textHeight(html, width) + fontPixels;
}

TextShape::Extent TextShape::read(QStringView html, std::vector<Piece> &pieces)
{
    Extent extent;
    int line = 0;
    int word = 0;
    int maxLine = 0;
    int maxWord = 0;
    const auto endWord = [&] {
        if (word == 0)
            return;
        pieces.push_back({ Word, quint32(word) });
        maxWord = std::max(maxWord, word);
        line += (line > 0 ? 1 : 0) + word;
        word = 0;
    };
    const auto endLine = [&](quint32 kind) {
        endWord();
        pieces.push_back({ Break, kind });
        maxLine = std::max(maxLine, line);
        line = 0;
    };
    const qsizetype n = html.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = html.at(i);
        if (c == u'<' && i + 1 < n
            && (isLetter(html.at(i + 1)) || html.at(i + 1) == u'/' || html.at(i + 1) == u'!')) {
            qsizetype close = html.indexOf(u'>', i);
            if (close < 0)
                close = n - 1;
            const QStringView tag = html.mid(i + 1, close - i - 1);
            qsizetype nameEnd = tag.startsWith(u'/') ? 1 : 0;
            while (nameEnd < tag.size() && !isBlank(tag.at(nameEnd)) && tag.at(nameEnd) != u'/')
                ++nameEnd;
            const QStringView name = tag.left(nameEnd).mid(tag.startsWith(u'/') ? 1 : 0);
            switch (kindOf(name)) {
            case TagKind::Picture: {
                endWord();
                const quint32 width = attributeNumber(tag, u"width");
                const quint32 height = attributeNumber(tag, u"height");
                pieces.push_back({ Picture, width > 0 ? width : PictureSize,
                    height > 0 ? height : PictureSize });
                extent.widestPicture = std::max(extent.widestPicture, pieces.back().size);
                line += (line > 0 ? 1 : 0) + int(pieces.back().size / 8);
                break;
            }
            case TagKind::Cell:
                endWord();
                break;
            case TagKind::Line:
                endLine(1);
                break;
            case TagKind::Block:
                endLine(0);
                break;
            case TagKind::None:
                break;
            }
            i = close + 1;
            continue;
        }
        if (c == u'&') {
            const qsizetype semi = html.indexOf(u';', i);
            if (semi > i && semi - i <= 10) {
                // A no-break space joins its neighbours into one word.
                ++word;
                i = semi + 1;
                continue;
            }
        }
        if (isBlank(c))
            endWord();
        else
            ++word;
        ++i;
    }
    endWord();
    extent.longestLine = std::max(maxLine, line);
    extent.longestWord = maxWord;
    return extent;
}

double TextShape::height(
    const Piece *begin, const Piece *end, double boxWidth, const PageMetrics &metrics)
{
    const double box = std::max(boxWidth, metrics.characterWidth);
    double total = 0;
    double lineWidth = 0;
    double lineHeight = metrics.lineHeight;
    bool content = false;
    const auto newLine = [&] {
        total += lineHeight;
        lineWidth = 0;
        lineHeight = metrics.lineHeight;
        content = false;
    };
    const auto place = [&](double width, double height) {
        if (content && lineWidth + metrics.characterWidth + width > box)
            newLine();
        else if (content)
            lineWidth += metrics.characterWidth;
        // A word wider than the box breaks inside (the pages break long words).
        while (width > box) {
            total += std::max(lineHeight, height);
            width -= box;
        }
        lineWidth += width;
        lineHeight = std::max(lineHeight, height);
        content = true;
    };
    for (const Piece *p = begin; p != end; ++p) {
        switch (p->kind) {
        case Word:
            place(p->size * metrics.characterWidth, 0);
            break;
        case Picture:
            // A picture wider than the box shrinks to its width (the search pages' rule).
            if (p->size > box)
                place(box, p->height * box / p->size);
            else
                place(p->size, p->height);
            break;
        case Break:
            if (p->size == 1 || content)
                newLine();
            break;
        case Cell:
            break;
        }
    }
    if (content)
        newLine();
    return total;
}

namespace {

// Hands the markup without the id attributes of its tags to take(), piece by piece, while
// take() returns true; false when it stopped.
template <typename Take> bool forPiecesWithoutIds(QStringView html, Take &&take)
{
    const qsizetype n = html.size();
    qsizetype i = 0;
    while (i < n) {
        if (html.at(i) != u'<' || i + 1 >= n || !isLetter(html.at(i + 1))) {
            qsizetype text = i + 1;
            while (text < n && html.at(text) != u'<')
                ++text;
            if (!take(html.mid(i, text - i)))
                return false;
            i = text;
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && !isBlank(html.at(j)) && html.at(j) != u'>' && html.at(j) != u'/')
            ++j;
        if (!take(html.mid(i, j - i)))
            return false;
        while (j < n && html.at(j) != u'>') {
            if (!isBlank(html.at(j))) {
                if (!take(html.mid(j++, 1)))
                    return false;
                continue;
            }
            // One attribute with the blanks before it.
            qsizetype k = j;
            while (k < n && isBlank(html.at(k)))
                ++k;
            qsizetype nameEnd = k;
            while (nameEnd < n && !isBlank(html.at(nameEnd)) && html.at(nameEnd) != u'='
                && html.at(nameEnd) != u'>' && html.at(nameEnd) != u'/')
                ++nameEnd;
            qsizetype end = nameEnd;
            qsizetype v = nameEnd;
            while (v < n && isBlank(html.at(v)))
                ++v;
            if (v < n && html.at(v) == u'=') {
                ++v;
                while (v < n && isBlank(html.at(v)))
                    ++v;
                if (v < n && (html.at(v) == u'\'' || html.at(v) == u'"')) {
                    const qsizetype quote = html.indexOf(html.at(v), v + 1);
                    end = quote < 0 ? n : quote + 1;
                } else {
                    end = v;
                    while (end < n && !isBlank(html.at(end)) && html.at(end) != u'>')
                        ++end;
                }
            }
            if (html.mid(k, nameEnd - k).compare(u"id", Qt::CaseInsensitive) != 0
                && !take(html.mid(j, end - j)))
                return false;
            j = end;
        }
        if (j < n && !take(u">"))
            return false;
        i = j + 1;
    }
    return true;
}

// Whether the markup without its ids is the text, told without a copy: most cells of a list
// are like one of the widest ones.
bool equalsWithoutIds(QStringView html, QStringView text)
{
    qsizetype at = 0;
    return forPiecesWithoutIds(html, [&](QStringView piece) {
        if (text.mid(at, piece.size()) != piece)
            return false;
        at += piece.size();
        return true;
    }) && at == text.size();
}

} // namespace

QString withoutIds(QStringView html)
{
    QString out;
    out.reserve(html.size());
    forPiecesWithoutIds(html, [&out](QStringView piece) {
        out += piece;
        return true;
    });
    return out;
}

ChunkedList::ChunkedList(platform::HtmlDocument &document, int blocksPerChunk)
    : m_document(document)
    , m_metrics(PageMetrics::of(document))
    , m_isTable(false)
    , m_perChunk(std::max(1, blocksPerChunk))
{
}

ChunkedList::ChunkedList(platform::HtmlDocument &document, const Table &table)
    : m_document(document)
    , m_metrics(PageMetrics::of(document))
    , m_isTable(true)
    , m_table(table)
    , m_perChunk(std::max(1, table.rowsPerChunk))
{
}

ChunkedList::Column &ChunkedList::column(int index)
{
    if (index >= int(m_columns.size()))
        m_columns.resize(size_t(index) + 1);
    return m_columns[size_t(index)];
}

void ChunkedList::addSizerRow(const QString &row)
{
    m_sizerRows << QStringLiteral("<tr class='sizer'>") + withoutIds(row) + QStringLiteral("</tr>");
}

void ChunkedList::addRow(QString row, bool hidden)
{
    m_items.push_back({ std::move(row), hidden, 0, m_pieces.size() });
}

void ChunkedList::addBlock(QString html, double height)
{
    m_items.push_back({ std::move(html), false, height, 0 });
}

void ChunkedList::measureSpan(int first, int last, QStringView cell)
{
    m_pieces.push_back(
        { TextShape::Cell, quint32(std::max(0, first)), quint32(std::max(first, last)) });
    TextShape::read(cell, m_pieces);
}

void ChunkedList::measureCell(int index, QStringView cell)
{
    index = std::max(0, index);
    m_pieces.push_back({ TextShape::Cell, quint32(index), quint32(index) });
    const TextShape::Extent extent = TextShape::read(cell, m_pieces);
    const int line = extent.longestLine;
    const int word = extent.longestWord;
    Column &c = column(index);
    c.longestLine = std::max(c.longestLine, line);
    c.longestWord = std::max(c.longestWord, word);
    c.widestPicture = std::max(c.widestPicture, extent.widestPicture);
    // Among the widest three, once: the same text (apart from its ids) in another row
    // widens nothing more.
    const auto offer = [cell](auto &widest, int measure) {
        if (!widest.back().second.isNull() && measure <= widest.back().first)
            return;
        for (const auto &entry : widest) {
            if (!entry.second.isNull() && entry.first == measure
                && equalsWithoutIds(cell, entry.second))
                return;
        }
        const QString copy = withoutIds(cell);
        auto at = std::find_if(widest.begin(), widest.end(), [measure](const auto &entry) {
            return entry.second.isNull() || measure > entry.first;
        });
        std::move_backward(at, widest.end() - 1, widest.end());
        *at = { measure, copy };
    };
    offer(c.widestLines, line);
    offer(c.widestWords, word);
}

void ChunkedList::computeRowHeights()
{
    if (!m_table.columns.isEmpty())
        column(int(m_table.columns.size()) - 1);
    // The columns as the browser sizes a table by its texts: each at least its longest word;
    // the room beyond that goes to the columns as far as their longest lines need, and room
    // beyond all lines in the measure of the lines.
    const qsizetype count = qsizetype(m_columns.size());
    std::vector<double> least(static_cast<size_t>(count));
    std::vector<double> most(static_cast<size_t>(count));
    double leastSum = 0;
    double mostSum = 0;
    for (qsizetype c = 0; c < count; ++c) {
        using Breaks = Table::Breaks;
        const Table::Column rule
            = c < m_table.columns.size() ? m_table.columns.at(c) : Table::Column();
        const Column &measured = m_columns[size_t(c)];
        const double line = measured.longestLine * m_metrics.characterWidth;
        double text = measured.longestWord * m_metrics.characterWidth;
        if (rule.breaks == Breaks::Never)
            text = line;
        else if (rule.breaks == Breaks::Anywhere)
            text = std::min(text, m_metrics.characterWidth);
        text = std::max(text, double(measured.widestPicture));
        const double rules = std::max(rule.leastEm * m_metrics.fontPixels, rule.leastPixels);
        least[size_t(c)] = std::max(text, rules) + m_table.cellAcross;
        most[size_t(c)] = std::max(line, rules) + m_table.cellAcross;
        leastSum += least[size_t(c)];
        mostSum += most[size_t(c)];
    }
    const double width = m_metrics.width;
    std::vector<double> columnWidth(static_cast<size_t>(count));
    for (qsizetype c = 0; c < count; ++c) {
        double w = least[size_t(c)];
        if (width >= mostSum && mostSum > 0)
            w = most[size_t(c)] * width / mostSum;
        else if (width > leastSum && mostSum > leastSum)
            w += (most[size_t(c)] - least[size_t(c)]) * (width - leastSum) / (mostSum - leastSum);
        columnWidth[size_t(c)] = std::max(1.0, w - m_table.cellAcross);
    }
    for (size_t i = 0; i < m_items.size(); ++i) {
        Item &item = m_items[i];
        const size_t end = i + 1 < m_items.size() ? m_items[i + 1].pieces : m_pieces.size();
        double row = m_metrics.lineHeight;
        size_t p = item.pieces;
        while (p < end) {
            size_t next = p + 1;
            while (next < end && m_pieces[next].kind != TextShape::Cell)
                ++next;
            // A cell that spans columns has their widths and the room between them.
            double width = -m_table.cellAcross;
            for (size_t c = m_pieces[p].size; c <= m_pieces[p].height && c < columnWidth.size();
                 ++c)
                width += columnWidth[c] + m_table.cellAcross;
            if (width > 0) {
                row = std::max(row,
                    TextShape::height(
                        m_pieces.data() + p + 1, m_pieces.data() + next, width, m_metrics));
            }
            p = next;
        }
        item.height = row + m_table.cellDown;
    }
}

void ChunkedList::writeChunk(qsizetype from, qsizetype to, bool first)
{
    double height = 0;
    for (qsizetype i = from; i < to; ++i) {
        if (!m_items[size_t(i)].hidden)
            height += m_items[size_t(i)].height;
    }
    if (m_isTable && first)
        height += m_metrics.lineHeight + m_table.cellDown;
    m_document.writeln(QStringLiteral("<div class='chunk")
        + (m_isTable ? QString() : QStringLiteral(" blocks"))
        + (first ? QStringLiteral(" shown") : QString())
        + QStringLiteral("' style='contain-intrinsic-height: auto ")
        + QString::number(qRound64(height)) + QStringLiteral("px'>"));
    if (m_isTable) {
        // The rows that take no room come first, so that the browser knows the columns when
        // it shows the header row and the first rows, and stand at the table's foot, so that
        // the first and the last row shown meet the table's edges. The header row stands at
        // the table's head.
        m_document.writeln(m_table.opening);
        m_document.writeln(u"<tfoot>");
        if (!first && !m_table.headerRow.isEmpty())
            m_document.writeln(m_sizerRows.constFirst());
        for (qsizetype r = 1; r < m_sizerRows.size(); ++r)
            m_document.writeln(m_sizerRows.at(r));
        m_document.writeln(u"</tfoot>");
        if (first && !m_table.headerRow.isEmpty())
            m_document.writeln(
                QStringLiteral("<thead>\n") + m_table.headerRow + QStringLiteral("\n</thead>"));
        m_document.writeln(u"<tbody>");
    }
    for (qsizetype i = from; i < to; ++i)
        m_document.writeln(m_items[size_t(i)].html);
    if (m_isTable)
        m_document.writeln(u"</tbody></table>");
    m_document.writeln(u"</div>");
}

void ChunkedList::writeWhole()
{
    if (m_isTable) {
        m_document.writeln(QStringLiteral("<p>") + m_table.opening);
        m_document.writeln(u"<tbody>");
        if (!m_table.headerRow.isEmpty())
            m_document.writeln(m_table.headerRow);
    }
    for (const Item &item : m_items)
        m_document.writeln(item.html);
    if (m_isTable)
        m_document.writeln(u"</tbody></table></p>");
}

void ChunkedList::close()
{
    if (m_closed)
        return;
    m_closed = true;
    const auto rows = std::count_if(
        m_items.begin(), m_items.end(), [](const Item &item) { return !item.hidden; });
    if (!ChunkedLists || rows <= m_perChunk) {
        writeWhole();
        return;
    }
    // In the page's body, after its own rules and the user's: they hold whatever these say.
    m_document.writeln(u"<style type=\"text/css\">");
    for (const QString &rule : chunkRules())
        m_document.writeln(rule);
    m_document.writeln(u"</style>");
    if (m_isTable) {
        computeRowHeights();
        // The header's copy first, then the rows the page gave, then the widest cells.
        QString header = m_table.headerRow;
        if (header.startsWith(QLatin1String("<tr>")))
            header = header.mid(4);
        if (header.endsWith(QLatin1String("</tr>")))
            header.chop(5);
        const QStringList given = m_sizerRows;
        m_sizerRows.clear();
        addSizerRow(header);
        m_sizerRows << given;
        for (const bool lines : { true, false }) {
            for (size_t k = 0; k < 3; ++k) {
                QString cells;
                bool any = false;
                for (const Column &c : m_columns) {
                    const auto &entry = lines ? c.widestLines[k] : c.widestWords[k];
                    // A cell that is among the longest lines already stands for its word too.
                    bool shown = !entry.second.isNull();
                    if (shown && !lines) {
                        for (const auto &line : c.widestLines)
                            shown = shown && line.second != entry.second;
                    }
                    cells += shown ? entry.second : QStringLiteral("<td></td>");
                    any = any || shown;
                }
                if (any)
                    m_sizerRows << QStringLiteral("<tr class='sizer'>") + cells
                            + QStringLiteral("</tr>");
            }
        }
        m_document.writeln(u"<div class='chunks'>");
    }
    // A chunk holds its number of rows that are shown; hidden rows go with the rows before
    // them.
    const qsizetype count = qsizetype(m_items.size());
    qsizetype from = 0;
    int shown = 0;
    bool first = true;
    for (qsizetype i = 0; i < count; ++i) {
        if (m_items[size_t(i)].hidden)
            continue;
        if (shown == (first && m_isTable ? std::min(m_perChunk, FirstChunkRows) : m_perChunk)) {
            writeChunk(from, i, first);
            first = false;
            from = i;
            shown = 0;
        }
        ++shown;
    }
    if (count > from)
        writeChunk(from, count, first);
    if (m_isTable)
        m_document.writeln(u"</div>");
}

} // namespace views
