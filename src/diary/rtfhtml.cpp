/*
 * Turns RTF text into an HTML fragment and rebuilds typed text so that no markup but a short list
 * of tags gets through. The tokens of the input go through a stack of group destinations: document
 * text, font table, colour table or skipped. Format words write nothing themselves: they request,
 * drop or mark codes, and the next run of text that is more than spaces settles which tags close,
 * which open and in what order. List items are gathered into lists in a last pass over the
 * finished HTML. The base font size outlives a call.
 */
#include "diary/rtfhtml.h"

#include "diary/rtftokenizer.h"
#include "platform/htmltextfilter.h"

#include <QHash>
#include <QRegularExpression>
#include <QVector>

namespace diary {

namespace {

// A code is known by its closing tag: requests, searches and removals compare these strings, which
// are also the ones written. The table code closes three elements at once because an aligned
// paragraph is a table of one cell.
const QString kTableCode = QStringLiteral("</td></tr></table>");
const QString kListCode = QStringLiteral("</li>");
const QString kSpanCode = QStringLiteral("</span>");
// Bounds active and pending codes together: request() and reopenInnerCodes() add nothing once
// their sum reaches it.
constexpr qsizetype kMaxCodes = 64;
constexpr qsizetype kMaxTypedTags = 16;

// P waits to be opened and A is in effect; PG and G are the same two stages for list items and
// alignment tables, which outlast a group's end and "\plain" once they are G. K marks a code whose
// end is due before the next text. No code is ever given None: passed to markToClose() as the
// state to spare, it spares nothing.
enum class State { P, PG, A, G, K, None };

// One HTML element with what opens it, what closes it and how far it has got. Its place in m_codes
// gives the nesting, index 0 being the innermost.
struct Code
{
    QString close;
    QString open;
    State state = State::P;
    // Its opening tag is written and its closing tag not yet. Only such codes are closed:
    // a code that waited in vain (for a paragraph that never came) leaves no tag behind.
    bool opened = false;
};

// Where the tokens of a group go.
enum class Dest { Text, Skip, FontTable, ColorTable };

// The HTML 4 names of the Latin-1 characters from U+00A0 on.
const char *const kLatin1Names[96] = { "nbsp", "iexcl", "cent", "pound", "curren", "yen", "brvbar",
    "sect", "uml", "copy", "ordf", "laquo", "not", "shy", "reg", "macr", "deg", "plusmn", "sup2",
    "sup3", "acute", "micro", "para", "middot", "cedil", "sup1", "ordm", "raquo", "frac14",
    "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc", "Atilde", "Auml", "Aring", "AElig",
    "Ccedil", "Egrave", "Eacute", "Ecirc", "Euml", "Igrave", "Iacute", "Icirc", "Iuml", "ETH",
    "Ntilde", "Ograve", "Oacute", "Ocirc", "Otilde", "Ouml", "times", "Oslash", "Ugrave", "Uacute",
    "Ucirc", "Uuml", "Yacute", "THORN", "szlig", "agrave", "aacute", "acirc", "atilde", "auml",
    "aring", "aelig", "ccedil", "egrave", "eacute", "ecirc", "euml", "igrave", "iacute", "icirc",
    "iuml", "eth", "ntilde", "ograve", "oacute", "ocirc", "otilde", "ouml", "divide", "oslash",
    "ugrave", "uacute", "ucirc", "uuml", "yacute", "thorn", "yuml" };

void appendEscaped(QString &out, QChar c)
{
    const ushort u = c.unicode();
    switch (u) {
    case '&':
        out += QLatin1String("&amp;");
        return;
    case '<':
        out += QLatin1String("&lt;");
        return;
    case '>':
        out += QLatin1String("&gt;");
        return;
    case '"':
        out += QLatin1String("&quot;");
        return;
    case '\'':
        out += QLatin1String("&#39;");
        return;
    case 0x20AC:
        out += QLatin1String("&euro;");
        return;
    default:
        break;
    }
    // The table begins at U+00A0, so U+00E4 takes entry 0x44, that is 68, "auml".
    if (u >= 0xA0 && u <= 0xFF) {
        out += QLatin1Char('&');
        out += QLatin1String(kLatin1Names[u - 0xA0]);
        out += QLatin1Char(';');
        return;
    }
    if (u < 0x20 && u != '\t')
        return; // control characters have no place in a page
    out += c;
}

// Attributes are written between single quotes, which appendEscaped() turns into a reference, so a
// value cannot end its own attribute.
QString escapeAttribute(const QString &value)
{
    QString out;
    for (QChar c : value)
        appendEscaped(out, c);
    return out;
}

// A link or picture target that cannot run script.
bool harmlessTarget(QString target, bool picture)
{
    // Read as a browser reads an address: tabs and line breaks anywhere, and controls and
    // blanks before it, do not count ("java&#9;script:" is "javascript:").
    target.remove(u'\t');
    target.remove(u'\n');
    target.remove(u'\r');
    static const QRegularExpression scheme(
        QStringLiteral("^[\\x{0}-\\x{20}]*([A-Za-z][A-Za-z0-9+.-]*):"));
    // Without a scheme the target is a relative path, such as "photos/a.jpg", and passes. A colon
    // after a slash names no scheme either, since the pattern allows no slash before it.
    const auto m = scheme.match(target);
    if (!m.hasMatch())
        return true;
    const QString s = m.captured(1).toLower();
    if (s.size() == 1)
        return true; // a drive letter of an old path
    if (s == u"http" || s == u"https" || s == u"mailto" || s == u"file" || s == u"ftp")
        return true;
    // Embedded data passes as a picture's source alone, and there only with an image type; as a
    // link it is refused.
    return picture && s == u"data"
        && target.trimmed().startsWith(u"data:image/", Qt::CaseInsensitive);
}

// The tag at the start of the text when it is one an entry may carry, rebuilt with only its
// harmless attributes; "" otherwise. length receives the characters it took.
QString allowedTag(const QString &text, qsizetype from, qsizetype *length)
{
    // A tag ends at the first closing bracket, even one inside a quoted value. If another opening
    // bracket comes before that, the first one is plain text.
    const qsizetype close = text.indexOf(u'>', from);
    if (close < 0)
        return QString();
    const qsizetype nextOpen = text.indexOf(u'<', from + 1);
    if (nextOpen >= 0 && nextOpen < close)
        return QString();
    // The length is set before the tag is checked, so it means something only when the result is
    // not empty.
    const QString tag = text.mid(from, close - from + 1);
    *length = tag.size();
    // These tags carry no attributes and are rebuilt from their name, so a capital B with a blank
    // after it becomes the plain lower-case tag.
    static const QRegularExpression simple(
        QStringLiteral("^<(/?)(b|i|u|br|a)\\s*/?>$"), QRegularExpression::CaseInsensitiveOption);
    if (const auto m = simple.match(tag); m.hasMatch()) {
        const QString name = m.captured(2).toLower();
        if (name == u"a" && m.captured(1).isEmpty())
            return QString(); // a link without a target
        if (name == u"br")
            return QStringLiteral("<br>");
        return QLatin1Char('<') + m.captured(1) + name + QLatin1Char('>');
    }
    static const QRegularExpression element(QStringLiteral("^<(img|a)\\s+(.*?)\\s*/?>$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = element.match(tag);
    if (!m.hasMatch())
        return QString();
    const QString name = m.captured(1).toLower();
    // One of the three value groups takes part in a match: single-quoted, double-quoted or bare.
    // The other two come back empty, which is why joining captures 2 to 4 gives the value.
    static const QRegularExpression attribute(
        QStringLiteral("([A-Za-z-]+)\\s*=\\s*(?:'([^']*)'|\"([^\"]*)\"|([^\\s'\">]+))"));
    QStringList allowed = name == u"img"
        ? QStringList { QStringLiteral("src"), QStringLiteral("alt"), QStringLiteral("title"),
              QStringLiteral("width"), QStringLiteral("height") }
        : QStringList { QStringLiteral("href"), QStringLiteral("title") };
    QString out = QLatin1Char('<') + name;
    bool hasTarget = false;
    auto it = attribute.globalMatch(m.captured(2));
    while (it.hasNext()) {
        const auto a = it.next();
        const QString key = a.captured(1).toLower();
        if (!allowed.contains(key))
            continue;
        // Struck off once used, so the first of two equal attributes counts and the second is
        // passed over.
        allowed.removeAll(key);
        // A value holds character references as any attribute does ("&#39;" for a quote in
        // a file name): read as their characters, then written escaped once.
        const QString value
            = platform::charactersOfReferences(a.captured(2) + a.captured(3) + a.captured(4));
        if (key == u"src" || key == u"href") {
            // One refused target refuses the whole tag, which sanitizeRun() then shows as escaped
            // text.
            if (!harmlessTarget(value, name == u"img"))
                return QString();
            hasTarget = true;
        }
        out += QLatin1Char(' ') + key + QStringLiteral("='") + escapeAttribute(value)
            + QLatin1Char('\'');
    }
    // An img with src, title and onload comes out with src and title; without src or href the tag
    // stays text.
    if (!hasTarget)
        return QString();
    return out + QLatin1Char('>');
}

// HTML of a run of typed text: characters escaped, the allowed tags rebuilt. Typed tags
// still open at the end of the run are closed there and opened again at the start of the
// next run (`open` carries them, outermost first), so that they never cross the converter's
// own tags and a typed link goes on across a change of format. A closing tag that no typed
// tag opened stays text.
QString sanitizeRun(const QString &text, QStringList &open)
{
    auto nameOf = [](const QString &openTag) {
        qsizetype end = 1;
        while (end < openTag.size() && openTag.at(end) != u' ' && openTag.at(end) != u'>')
            ++end;
        return openTag.mid(1, end - 1);
    };
    auto closing = [&](const QString &openTag) {
        return QStringLiteral("</") + nameOf(openTag) + QLatin1Char('>');
    };
    QString out;
    out.reserve(text.size() + 16);
    for (const QString &tag : std::as_const(open))
        out += tag;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'<') {
            qsizetype length = 0;
            const QString tag = allowedTag(text, i, &length);
            if (tag.startsWith(u"</")) {
                // A rebuilt closing tag has no blanks, so the name is what remains without the two
                // characters in front and the one behind.
                const QString name = tag.mid(2, tag.size() - 3);
                qsizetype match = open.size() - 1;
                while (match >= 0 && nameOf(open.at(match)) != name)
                    --match;
                if (match >= 0) {
                    // Typed tags inside the one being closed end with it and are not opened again.
                    // For typed bold, italic, end bold, end italic, the end of bold closes both,
                    // and the end of italic then finds no match and stays text.
                    while (open.size() > match + 1)
                        out += closing(open.takeLast());
                    open.removeLast();
                    out += tag;
                    // The loop adds the last step itself, so the index stops on the tag's closing
                    // bracket.
                    i += length - 1;
                    continue;
                }
            } else if (!tag.isEmpty()) {
                const QString name = nameOf(tag);
                // br and img have no closing tag, so they are not kept as open and the limit does
                // not apply to them.
                const bool empty = name == u"br" || name == u"img";
                // Every run opens the carried tags again: a flood of them stays text.
                if (empty || open.size() < kMaxTypedTags) {
                    if (!empty)
                        open.append(tag);
                    out += tag;
                    i += length - 1;
                    continue;
                }
            }
        }
        appendEscaped(out, c);
    }
    // Closes without emptying the list: the caller's next run needs it to open the same tags
    // again.
    for (qsizetype j = open.size() - 1; j >= 0; --j)
        out += closing(open.at(j));
    return out;
}

// The control words the converter acts on.
enum WordKind {
    W_unknown,
    W_b,
    W_blue,
    W_bullet,
    W_cell,
    W_cf,
    W_colorschememapping,
    W_colortbl,
    W_datastore,
    W_dn,
    W_emdash,
    W_endash,
    W_f,
    W_fonttbl,
    W_fs,
    W_generator,
    W_green,
    W_i,
    W_info,
    W_latentstyles,
    W_ldblquote,
    W_line,
    W_listoverridetable,
    W_listtable,
    W_listtext,
    W_lquote,
    W_nestcell,
    W_nestrow,
    W_nesttableprops,
    W_nonesttables,
    W_nosupersub,
    W_par,
    W_pard,
    W_pgdsctbl,
    W_pict,
    W_plain,
    W_pnlvlblt,
    W_pntext,
    W_pntxta,
    W_pntxtb,
    W_qc,
    W_qj,
    W_ql,
    W_qr,
    W_rdblquote,
    W_red,
    W_row,
    W_rquote,
    W_rsidtbl,
    W_strike,
    W_striked,
    W_stylesheet,
    W_sub,
    W_super,
    W_tab,
    W_themedata,
    W_ul,
    W_uld,
    W_uldash,
    W_uldb,
    W_ulnone,
    W_ulth,
    W_ulw,
    W_ulwave,
    W_up,
    W_xmlnstbl,
};

// Names are looked up as written, so case counts. A word missing here gives W_unknown, on which
// word() does nothing; a new word therefore needs an enum value, an entry here and a branch that
// acts on it.
WordKind wordKind(const QString &word)
{
    static const QHash<QString, WordKind> kinds {
        { QStringLiteral("b"), W_b },
        { QStringLiteral("blue"), W_blue },
        { QStringLiteral("bullet"), W_bullet },
        { QStringLiteral("cell"), W_cell },
        { QStringLiteral("cf"), W_cf },
        { QStringLiteral("colorschememapping"), W_colorschememapping },
        { QStringLiteral("colortbl"), W_colortbl },
        { QStringLiteral("datastore"), W_datastore },
        { QStringLiteral("dn"), W_dn },
        { QStringLiteral("emdash"), W_emdash },
        { QStringLiteral("endash"), W_endash },
        { QStringLiteral("f"), W_f },
        { QStringLiteral("fonttbl"), W_fonttbl },
        { QStringLiteral("fs"), W_fs },
        { QStringLiteral("generator"), W_generator },
        { QStringLiteral("green"), W_green },
        { QStringLiteral("i"), W_i },
        { QStringLiteral("info"), W_info },
        { QStringLiteral("latentstyles"), W_latentstyles },
        { QStringLiteral("ldblquote"), W_ldblquote },
        { QStringLiteral("line"), W_line },
        { QStringLiteral("listoverridetable"), W_listoverridetable },
        { QStringLiteral("listtable"), W_listtable },
        { QStringLiteral("listtext"), W_listtext },
        { QStringLiteral("lquote"), W_lquote },
        { QStringLiteral("nestcell"), W_nestcell },
        { QStringLiteral("nestrow"), W_nestrow },
        { QStringLiteral("nesttableprops"), W_nesttableprops },
        { QStringLiteral("nonesttables"), W_nonesttables },
        { QStringLiteral("nosupersub"), W_nosupersub },
        { QStringLiteral("par"), W_par },
        { QStringLiteral("pard"), W_pard },
        { QStringLiteral("pgdsctbl"), W_pgdsctbl },
        { QStringLiteral("pict"), W_pict },
        { QStringLiteral("plain"), W_plain },
        { QStringLiteral("pnlvlblt"), W_pnlvlblt },
        { QStringLiteral("pntext"), W_pntext },
        { QStringLiteral("pntxta"), W_pntxta },
        { QStringLiteral("pntxtb"), W_pntxtb },
        { QStringLiteral("qc"), W_qc },
        { QStringLiteral("qj"), W_qj },
        { QStringLiteral("ql"), W_ql },
        { QStringLiteral("qr"), W_qr },
        { QStringLiteral("rdblquote"), W_rdblquote },
        { QStringLiteral("red"), W_red },
        { QStringLiteral("row"), W_row },
        { QStringLiteral("rquote"), W_rquote },
        { QStringLiteral("rsidtbl"), W_rsidtbl },
        { QStringLiteral("strike"), W_strike },
        { QStringLiteral("striked"), W_striked },
        { QStringLiteral("stylesheet"), W_stylesheet },
        { QStringLiteral("sub"), W_sub },
        { QStringLiteral("super"), W_super },
        { QStringLiteral("tab"), W_tab },
        { QStringLiteral("themedata"), W_themedata },
        { QStringLiteral("ul"), W_ul },
        { QStringLiteral("uld"), W_uld },
        { QStringLiteral("uldash"), W_uldash },
        { QStringLiteral("uldb"), W_uldb },
        { QStringLiteral("ulnone"), W_ulnone },
        { QStringLiteral("ulth"), W_ulth },
        { QStringLiteral("ulw"), W_ulw },
        { QStringLiteral("ulwave"), W_ulwave },
        { QStringLiteral("up"), W_up },
        { QStringLiteral("xmlnstbl"), W_xmlnstbl },
    };
    return kinds.value(word, W_unknown);
}

// Holds the state of one conversion. A code first waits in the pending lists, is merged into
// m_codes when text comes, is opened there and leaves through state K. convert() feeds the tokens,
// word() changes the codes and writeRun() turns the changes into tags. An object serves one
// convert() call, as HTML, colours and codes are not reset at its start.
class Converter
{
public:
    QString convert(const QString &text, const QString &options);

private:
    // Pending and active codes.
    void request(const QString &close, const QString &open);
    bool isPending(const QString &tag) const { return m_nextCodes.contains(tag); }
    bool isActive(const QString &tag, bool openedOnly) const;
    void keepPendingFrom(const QString &tag);
    int setPendingOpenTag(const QString &tag, const QString &open);
    void removePending(const QString &tag);
    void reopenInnerCodes(const QString &tag);
    void markToClose(const QString &tag, State keep);
    void markOpen(const QString &tag);
    void mergePending();
    void hoistGroupCodes();
    QString closeMarked();
    QString openAllPending();
    QString openPendingInside(const QString &stop);
    QString openFrom(qsizetype from);
    QString closeTag(Code &code);
    void removeClosed();
    QString closeAll() const;
    QString outermostSpanTag() const;
    void switchOff(const QString &tag, bool openedOnly = false);

    void resetFormat();
    void rebuildSpan();
    QString spanTag() const;

    void word(const RtfToken &token, WordKind k);
    void groupEnd();
    void addText(const QString &text, bool escapeChar);
    void flushRun();
    void writeRun(const QString &run);

    void fontTableToken(const RtfToken &token);
    void colorTableToken(const RtfToken &token);

    // Parallel lists: the closing and the opening tag of a code share an index, so an insertion,
    // removal or swap must be done to both.
    QStringList m_nextCodes, m_nextBegCodes; // pending: outermost first
    QVector<Code> m_codes; // active: innermost first

    // m_pendingClose and m_pendingBreaks hold what must come out before the next text: first the
    // closing tags, then the breaks, so that a break falls outside the formats that ended.
    QString m_html, m_pendingClose, m_pendingBreaks, m_lineBreak;
    // The format as last named in the RTF. m_fontString is the span built from it, which
    // closeMarked() compares with the span in effect.
    QString m_font, m_color, m_size, m_fontString, m_alignTag;

    QHash<int, QString> m_fonts;
    QStringList m_colors; // entry 0: the default entry
    int m_fontNumber = 0;
    QString m_fontName;
    // Minus one means the component was not named in the current entry, which tells an empty entry
    // from black.
    int m_red = -1, m_green = -1, m_blue = -1;

    bool m_useFontFaces = true;
    bool m_hasListTable = false;
    // True from the start or a paragraph's end until text is written; blanks in that stretch come
    // out as non-breaking ones.
    bool m_afterPar = true;
    // The text starts a paragraph, as after "\pard".
    bool m_newParagraph = true;
    int m_skipTokens = 0;
    // Table cells ended in the row whose tab waits for more text of the row.
    int m_cellsToSeparate = 0;

    QString m_run; // the text run being collected
    bool m_runFromChar = false;
    QStringList m_typedTags; // typed tags open across runs
};

// The base font size is an option that holds for later calls until one changes it.
int g_baseFontSize = 0;

void Converter::request(const QString &close, const QString &open)
{
    // Real text never nests more than a few codes; a flood of them (damaged or hostile text)
    // is not followed, so the work per text run stays bounded.
    if (close.isEmpty() || m_codes.size() + m_nextCodes.size() >= kMaxCodes)
        return;
    m_nextCodes.append(close);
    m_nextBegCodes.append(open);
}

// With openedOnly a code counts when it is in effect, not when it waits or is marked to close.
// Without it, a code still in m_codes counts even in state K.
bool Converter::isActive(const QString &tag, bool openedOnly) const
{
    for (const Code &c : m_codes) {
        if (c.close == tag && (!openedOnly || c.state == State::A || c.state == State::G))
            return true;
    }
    return false;
}

// Drops the pending codes outside the given one and keeps it with those after it. Of bold, list
// item and italic, the item and italic stay; if the tag is not pending, all requests go.
void Converter::keepPendingFrom(const QString &tag)
{
    if (!tag.isEmpty() && isPending(tag)) {
        while (!m_nextCodes.isEmpty() && m_nextCodes.first() != tag) {
            m_nextCodes.removeFirst();
            m_nextBegCodes.removeFirst();
        }
        return;
    }
    m_nextCodes.clear();
    m_nextBegCodes.clear();
}

// The number of changed entries tells closeMarked() whether a span was waiting; at 0 it requests
// one.
int Converter::setPendingOpenTag(const QString &tag, const QString &open)
{
    int count = 0;
    for (qsizetype i = 0; i < m_nextCodes.size(); ++i) {
        if (m_nextCodes.at(i) == tag) {
            m_nextBegCodes[i] = open;
            ++count;
        }
    }
    return count;
}

// Takes away one match, the outermost; callers that must be rid of a tag altogether loop.
void Converter::removePending(const QString &tag)
{
    const qsizetype i = m_nextCodes.indexOf(tag);
    if (i < 0)
        return;
    m_nextCodes.removeAt(i);
    m_nextBegCodes.removeAt(i);
}

// Requests again the codes inside the given one, because closing it closes them too. Walking from
// the innermost outwards and prepending keeps the lists outermost first. If the tag is already
// pending, nothing is done; if it is not in m_codes, the walk goes through all codes up to the
// limit.
void Converter::reopenInnerCodes(const QString &tag)
{
    if (isPending(tag))
        return;
    for (const Code &c : std::as_const(m_codes)) {
        if (c.close == tag)
            break;
        if (c.state == State::K)
            continue;
        if (m_codes.size() + m_nextCodes.size() >= kMaxCodes)
            break;
        m_nextCodes.prepend(c.close);
        m_nextBegCodes.prepend(c.open);
    }
}

// The tag "*" stands for all codes. Nothing is written here: the closing tags come out of
// closeMarked() at the next text, and until then markOpen() can take a span's mark back.
void Converter::markToClose(const QString &tag, State keep)
{
    for (Code &c : m_codes) {
        if ((tag == u"*" || c.close == tag) && c.state != keep)
            c.state = State::K;
    }
}

// Takes back the mark of markToClose(). A code whose opening tag is in the page is active again,
// the other waits once more.
void Converter::markOpen(const QString &tag)
{
    for (Code &c : m_codes) {
        if (c.close == tag)
            c.state = c.opened ? State::A : State::P;
    }
}

void Converter::mergePending()
{
    if (m_nextCodes.isEmpty())
        return;
    // A list item has to enclose the formats requested with it, so it moves to the outermost place
    // step by step: bold, italic, item becomes item, bold, italic.
    if (isPending(kListCode)) {
        for (qsizetype i = m_nextCodes.size() - 1; i >= 1; --i) {
            if (m_nextCodes.at(i) == kListCode) {
                m_nextCodes.swapItemsAt(i, i - 1);
                m_nextBegCodes.swapItemsAt(i, i - 1);
            }
        }
    }
    QVector<Code> merged;
    merged.reserve(m_nextCodes.size() + m_codes.size());
    // The pending lists run from outermost to innermost and m_codes the other way, so they are
    // read backwards. The new codes land in front, that is inside the ones already there.
    for (qsizetype i = m_nextCodes.size() - 1; i >= 0; --i) {
        const QString &close = m_nextCodes.at(i);
        const bool group = close == kListCode || close == kTableCode;
        merged.append(Code { close, m_nextBegCodes.at(i), group ? State::PG : State::P });
    }
    merged += m_codes;
    m_codes = std::move(merged);
    m_nextCodes.clear();
    m_nextBegCodes.clear();
}

// At the start of a paragraph, a list item or alignment table that is still to open moves
// outwards past the character codes around it: a block inside a bold or a span that a later
// format change closes would be cut off in the middle of its paragraph.
void Converter::hoistGroupCodes()
{
    auto isGroup = [](State s) { return s == State::PG || s == State::G; };
    // With an open bold and a centring table requested inside it, the order table, bold becomes
    // bold, table. openFrom() then ends bold, opens the table and opens bold again within it.
    // Group codes do not pass one another.
    for (qsizetype i = m_codes.size() - 1; i >= 0; --i) {
        if (m_codes.at(i).state != State::PG)
            continue;
        for (qsizetype j = i; j + 1 < m_codes.size() && !isGroup(m_codes.at(j + 1).state); ++j)
            m_codes.swapItemsAt(j, j + 1);
    }
}

QString Converter::openAllPending()
{
    return openFrom(m_codes.size() - 1);
}

// Used in the middle of a paragraph: the code named here and whatever lies outside it stay as they
// are, so a table requested there waits for the next paragraph. If the tag is not in m_codes, all
// waiting codes open.
QString Converter::openPendingInside(const QString &stop)
{
    qsizetype from = m_codes.size() - 1;
    for (qsizetype i = 0; i < m_codes.size(); ++i) {
        if (m_codes.at(i).close == stop) {
            from = i - 1;
            break;
        }
    }
    return openFrom(from);
}

// Opens the codes from index `from` inwards that are in effect but not yet open, outermost
// first. Open codes inside the outermost of them are closed first and opened again inside
// it, so that the tags always nest.
QString Converter::openFrom(qsizetype from)
{
    qsizetype outermost = -1;
    // The search goes from the outside in and stops at the first waiting code; codes further out
    // are left untouched.
    for (qsizetype i = from; i >= 0; --i) {
        const State s = m_codes.at(i).state;
        if (s == State::P || s == State::PG) {
            outermost = i;
            break;
        }
    }
    if (outermost < 0)
        return QString();
    // Closed from the innermost outwards, and put into m_pendingClose rather than into the result,
    // because closing tags must precede the breaks.
    for (qsizetype i = 0; i < outermost; ++i) {
        if (m_codes.at(i).opened)
            m_pendingClose += closeTag(m_codes[i]);
    }
    QString out;
    for (qsizetype i = outermost; i >= 0; --i) {
        Code &c = m_codes[i];
        if (c.state == State::K || c.state == State::None)
            continue;
        if (!c.open.isEmpty()) {
            out += c.open;
            c.opened = true;
        }
        if (c.state == State::P)
            c.state = State::A;
        else if (c.state == State::PG)
            c.state = State::G;
    }
    return out;
}

// The closing tag of an open code, which is then no longer open.
QString Converter::closeTag(Code &code)
{
    if (!code.opened)
        return QString();
    code.opened = false;
    return code.close == kListCode ? code.close + m_lineBreak : code.close;
}

void Converter::removeClosed()
{
    m_codes.removeIf([](const Code &c) { return c.state == State::K || c.state == State::None; });
}

QString Converter::closeAll() const
{
    QString out;
    for (const Code &c : m_codes) {
        if (c.opened)
            out += c.close;
    }
    return out;
}

QString Converter::outermostSpanTag() const
{
    for (qsizetype i = m_codes.size() - 1; i >= 0; --i) {
        if (m_codes.at(i).close == kSpanCode)
            return m_codes.at(i).open;
    }
    return QString();
}

// Settles what ends before the next text and returns the closing tags. It must run before
// mergePending(), since it puts codes that have to be opened again into the pending lists.
QString Converter::closeMarked()
{
    // Spans are compared by their whole opening tag. A group's end marks the span K; if a "\fs"
    // word then yields the same tag, and no list item is waiting, the span is revived instead of
    // being replaced.
    if (outermostSpanTag() != m_fontString) {
        markToClose(kSpanCode, State::None);
        if (!m_fontString.isEmpty() && setPendingOpenTag(kSpanCode, m_fontString) == 0)
            request(kSpanCode, m_fontString);
    } else if (!isPending(kListCode)) {
        markOpen(kSpanCode);
    }
    // Finds the outermost marked code. Whatever is inside it must be closed with it, marked or
    // not, because tags nest.
    qsizetype k = -1;
    for (qsizetype i = m_codes.size() - 1; i >= 0; --i) {
        if (m_codes.at(i).state == State::K) {
            k = i;
            break;
        }
    }
    if (k < 0)
        return QString();
    QString out;
    for (qsizetype i = 0; i <= k; ++i)
        out += closeTag(m_codes[i]);
    // Codes closed just for the nesting are requested again, from the outside in so that their
    // order holds. With bold around italic and bold marked, italic ends, bold ends, and italic
    // waits to be opened again. The old entry becomes K, since the pending copy takes its place.
    for (qsizetype i = k; i >= 0; --i) {
        Code &c = m_codes[i];
        if (c.state == State::K)
            continue;
        if (!isPending(c.close))
            request(c.close, c.open);
        c.state = State::K;
    }
    return out;
}

// Ends a format whether it is in effect, merely requested or both. With openedOnly an entry in
// m_codes must be in effect to be closed, but a pending request is taken back either way.
void Converter::switchOff(const QString &tag, bool openedOnly)
{
    if (isActive(tag, openedOnly)) {
        reopenInnerCodes(tag);
        markToClose(tag, State::None);
    }
    if (isPending(tag))
        removePending(tag);
}

void Converter::resetFormat()
{
    m_fontString.clear();
    m_alignTag.clear();
    m_color.clear();
    m_font.clear();
    m_size.clear();
}

// A size equal to the base font size is left out of the style, though the span is still written:
// with a base of 12, "\fs24" gives a span with an empty style and "\fs28" one of 14pt.
QString Converter::spanTag() const
{
    const QString font = m_useFontFaces ? m_font : QString();
    if (m_color.isEmpty() && m_size.isEmpty() && font.isEmpty())
        return QString();
    QString tag = QStringLiteral("<span style='");
    if (!font.isEmpty())
        tag += QStringLiteral("font-family:") + escapeAttribute(font) + QStringLiteral("; ");
    if (!m_color.isEmpty())
        tag += QStringLiteral("color:") + m_color + QStringLiteral("; ");
    if (!m_size.isEmpty() && m_size.toInt() != g_baseFontSize)
        tag += QStringLiteral("font-size:") + m_size + QStringLiteral("pt; ");
    return tag + QStringLiteral("'>");
}

// Changes the wanted span and requests nothing: closeMarked() notices the difference at the next
// text, so several format words in a row lead to one span.
void Converter::rebuildSpan()
{
    m_fontString = spanTag();
}

// The run is written first, as it belongs to the formats that end here. Then all codes but open
// list items and tables are marked for closing, and of the requests just a waiting list item and
// those after it remain.
void Converter::groupEnd()
{
    flushRun();
    markToClose(QStringLiteral("*"), State::G);
    keepPendingFrom(kListCode);
    resetFormat();
}

void Converter::word(const RtfToken &t, WordKind k)
{
    // A format word without a number switches on, and so does a number other than 0: "\b" and
    // "\b1" start bold, "\b0" ends it.
    const bool on = !t.hasParam || t.param != 0;
    auto toggle = [&](const QString &close, const QString &open) {
        if (on) {
            // A code already asked for is not asked for twice.
            if (!isActive(close, true) && !isPending(close))
                request(close, open);
        } else {
            switchOff(close);
        }
    };
    if (k == W_b) {
        toggle(QStringLiteral("</b>"), QStringLiteral("<b>"));
    } else if (k == W_i) {
        toggle(QStringLiteral("</i>"), QStringLiteral("<i>"));
    } else if (k == W_ul || k == W_uld || k == W_uldb || k == W_ulw || k == W_uldash || k == W_ulth
        || k == W_ulwave) {
        toggle(QStringLiteral("</u>"), QStringLiteral("<u>"));
    } else if (k == W_ulnone) {
        switchOff(QStringLiteral("</u>"));
    } else if (k == W_strike || k == W_striked) {
        if (!on) {
            switchOff(QStringLiteral("</s>"));
        } else if (m_codes.isEmpty() || m_codes.last().close != u"</s>") {
            request(QStringLiteral("</s>"), QStringLiteral("<s>"));
        }
    } else if (k == W_super || k == W_sub) {
        const QString close = k == W_super ? QStringLiteral("</sup>") : QStringLiteral("</sub>");
        const QString open = k == W_super ? QStringLiteral("<sup>") : QStringLiteral("<sub>");
        if (m_codes.isEmpty() || m_codes.last().close != close)
            request(close, open);
    } else if ((k == W_up || k == W_dn) && t.hasParam && t.param != 0) {
        // A raised or lowered run, as other editors write super- and subscript.
        const bool up = (k == W_up) == (t.param > 0);
        const QString close = up ? QStringLiteral("</sup>") : QStringLiteral("</sub>");
        if (m_codes.isEmpty() || m_codes.last().close != close)
            request(close, up ? QStringLiteral("<sup>") : QStringLiteral("<sub>"));
    } else if (k == W_nosupersub || ((k == W_up || k == W_dn) && t.hasParam)) {
        switchOff(QStringLiteral("</sub>"), true);
        switchOff(QStringLiteral("</sup>"), true);
    } else if (k == W_bullet) {
        request(kListCode, QStringLiteral("<li>"));
    } else if (k == W_cf) {
        // Colour 0 is the default entry: the span loses its colour and keeps font and size.
        if (!t.hasParam || t.param == 0) {
            m_color.clear();
            rebuildSpan();
            return;
        }
        if (t.param < 1 || t.param >= m_colors.size() || m_colors.at(t.param).isEmpty())
            return; // a colour the table lacks changes nothing
        m_color = QLatin1Char('#') + m_colors.at(t.param);
        rebuildSpan();
        if (isPending(kSpanCode)) {
            setPendingOpenTag(kSpanCode, m_fontString);
        } else if (isActive(kSpanCode, false)) {
            request(kSpanCode, m_fontString);
            reopenInnerCodes(kSpanCode);
            markToClose(kSpanCode, State::None);
        } else {
            request(kSpanCode, m_fontString);
        }
    } else if (k == W_fs) {
        // The number counts half points; without one the size is 12 points. Halves are rounded
        // down below zero too: 25 gives 12, and -3 gives -2, where plain division would give -1.
        const int halfPoints = t.hasParam ? t.param : 24;
        const int points = halfPoints >= 0 ? halfPoints / 2 : -((1 - halfPoints) / 2);
        m_size = QString::number(points);
        rebuildSpan();
    } else if (k == W_f) {
        if (!m_useFontFaces || !t.hasParam)
            return;
        const auto it = m_fonts.constFind(t.param);
        if (it == m_fonts.cend())
            return; // a font the table lacks changes nothing
        m_font = *it;
        rebuildSpan();
    } else if (k == W_cell || k == W_nestcell) {
        // The cells of a row stay apart by a tab; a row's last cell needs none.
        m_cellsToSeparate = std::min(m_cellsToSeparate + 1, 64);
    } else if (k == W_par || k == W_row || k == W_nestrow) {
        // Cells that ended with no text after them in the row are forgotten here, so no tab trails
        // the row.
        m_cellsToSeparate = 0;
        // The end of a list item already starts a new line, so a break is requested just when no
        // item is in m_codes.
        if (isActive(kListCode, false)) {
            markToClose(kListCode, State::None);
            removePending(kListCode);
        } else {
            m_pendingBreaks += QStringLiteral("<br>") + m_lineBreak;
        }
        m_afterPar = true;
        m_newParagraph = true;
    } else if (k == W_line) {
        // A line end leaves m_afterPar and m_newParagraph alone, so the list item and the
        // alignment go on.
        m_pendingBreaks += QStringLiteral("<br>") + m_lineBreak;
    } else if (k == W_pard) {
        // Ends list items and alignment tables, open or still to open; character formats stay.
        for (Code &c : m_codes) {
            if (c.state == State::PG || c.state == State::G)
                c.state = State::K;
        }
        // An alignment asked for before "\pard" is taken back by it.
        while (isPending(kTableCode))
            removePending(kTableCode);
        // In a text with "\list\" a requested item survives "\pard"; otherwise the request goes if
        // an earlier item is still in m_codes.
        if (!m_hasListTable && isActive(kListCode, false)) {
            markToClose(kListCode, State::None);
            removePending(kListCode);
        }
        m_newParagraph = true;
    } else if (k == W_plain) {
        // Spares open tables and list items, which belong to the paragraph rather than to the
        // characters. Pending requests are not touched.
        markToClose(QStringLiteral("*"), State::G);
        resetFormat();
    } else if (k == W_pnlvlblt) {
        if (!isPending(kListCode))
            request(kListCode, QStringLiteral("<li>"));
    } else if (k == W_pntxta || k == W_pntxtb) {
        m_skipTokens = 1;
    } else if (k == W_pntext || k == W_listtext) {
        if (!isPending(kListCode)) {
            // The item is requested first, and reopenInnerCodes() then puts the active codes in
            // front of it; mergePending() moves the item outside them again. No code closes with
            // the bare table tag named below, so the walk does not stop early, and the formats in
            // effect end and start anew inside the item.
            request(kListCode, QStringLiteral("<li>"));
            reopenInnerCodes(QStringLiteral("</table>"));
            markToClose(QStringLiteral("*"), State::None);
        }
    } else if (k == W_qc || k == W_qr) {
        // The alignment named last holds ("\qr" of a style, then "\qc" of the paragraph).
        const QString a = k == W_qc ? QStringLiteral("center") : QStringLiteral("right");
        // Opens table, row and cell, the counterpart of the three elements that kTableCode closes.
        m_alignTag
            = QStringLiteral("<table width=100%><tr><td align=\"") + a + QStringLiteral("\">");
        if (isPending(kTableCode)) {
            setPendingOpenTag(kTableCode, m_alignTag);
        } else if (isActive(kTableCode, false)) {
            request(kTableCode, m_alignTag);
            reopenInnerCodes(kTableCode);
        } else {
            request(kTableCode, m_alignTag);
        }
    } else if (k == W_ql || k == W_qj) {
        // Left and justified paragraphs need no table; one asked for before is taken back.
        while (isPending(kTableCode))
            removePending(kTableCode);
    } else if (k == W_tab) {
        addText(QStringLiteral("\t"), false);
    } else if (k == W_emdash) {
        addText(QString(QChar(0x2014)), true);
    } else if (k == W_endash) {
        addText(QString(QChar(0x2013)), true);
    } else if (k == W_lquote) {
        addText(QString(QChar(0x2018)), true);
    } else if (k == W_rquote) {
        addText(QString(QChar(0x2019)), true);
    } else if (k == W_ldblquote) {
        addText(QString(QChar(0x201C)), true);
    } else if (k == W_rdblquote) {
        addText(QString(QChar(0x201D)), true);
    }
}

void Converter::addText(const QString &text, bool fromChar)
{
    // The counter is cleared before the nested call, which would otherwise come back here without
    // end. Two cells ended before the next text give two tabs, so an empty cell keeps its place.
    if (m_cellsToSeparate > 0) {
        const QString tabs(m_cellsToSeparate, u'\t');
        m_cellsToSeparate = 0;
        addText(tabs, false);
    }
    // A blank run stands on its own (it is written at once, before pending tags), so a
    // character escape after blanks starts a new run.
    if (!m_run.isEmpty() && fromChar && m_run.trimmed().isEmpty() && !m_runFromChar)
        flushRun();
    m_run += text;
    m_runFromChar = m_runFromChar || fromChar;
}

// Must come before a change of format, since writeRun() applies the state of that moment to the
// whole run.
void Converter::flushRun()
{
    if (m_run.isEmpty())
        return;
    const QString run = m_run;
    m_run.clear();
    m_runFromChar = false;
    writeRun(run);
}

void Converter::writeRun(const QString &run)
{
    // Blanks alone settle no tags: requests and marks stay for the next run with other characters.
    // A tab does not count as a blank here.
    bool blank = true;
    for (QChar c : run) {
        if (c != u' ') {
            blank = false;
            break;
        }
    }
    if (blank) {
        if (m_afterPar) {
            // A browser drops ordinary blanks at the start of a line, so an indent is kept with
            // non-breaking ones.
            for (qsizetype i = 0; i < run.size(); ++i)
                m_html += QLatin1String("&nbsp;");
        } else {
            m_html += run;
        }
        return;
    }
    // The order matters: closeMarked() adds requests, mergePending() takes them up, and opening
    // can add further closing tags to m_pendingClose, so nothing is written until all three are
    // done.
    m_pendingClose += closeMarked();
    mergePending();
    QString pendingOpen;
    if (m_newParagraph) {
        hoistGroupCodes();
        pendingOpen = openAllPending();
        m_newParagraph = false;
    } else {
        pendingOpen = openPendingInside(kTableCode);
    }
    // Codes in state K have had their closing tag by now; left in place, they would still be found
    // by isActive() and closeMarked().
    removeClosed();
    m_html += m_pendingClose;
    m_html += m_pendingBreaks;
    m_html += pendingOpen;
    m_html += sanitizeRun(run, m_typedTags);
    m_pendingClose.clear();
    m_pendingBreaks.clear();
    m_afterPar = false;
}

// Builds the map from font number to name. A name ends at a semicolon or, if that is missing, at
// the end of its group; the semicolon clears it, so a bracket right after it stores nothing.
void Converter::fontTableToken(const RtfToken &t)
{
    const WordKind k = t.kind == RtfToken::Word ? wordKind(t.word) : W_unknown;
    auto store = [this] {
        // The first name for a number holds; a later one for the same number is ignored, and so is
        // an empty one.
        const QString name = m_fontName.trimmed();
        if (!name.isEmpty() && !m_fonts.contains(m_fontNumber))
            m_fonts.insert(m_fontNumber, name);
        m_fontName.clear();
    };
    switch (t.kind) {
    case RtfToken::Word:
        if (k == W_f && t.hasParam) {
            m_fontNumber = t.param;
            m_fontName.clear();
        }
        break;
    case RtfToken::Text:
    case RtfToken::Char:
        // Names stop growing at 256 characters, so a table without semicolons cannot pile up text.
        for (QChar c : t.text) {
            if (c == u';')
                store();
            else if (m_fontName.size() < 256)
                m_fontName += c;
        }
        break;
    case RtfToken::GroupClose:
        store();
        break;
    default:
        break;
    }
}

// Components gather until a semicolon ends the entry. A leading semicolon gives the empty entry 0,
// and "\red255\green0\blue128;" after it becomes entry 1, FF0080, the one "\cf1" asks for.
void Converter::colorTableToken(const RtfToken &t)
{
    const WordKind k = t.kind == RtfToken::Word ? wordKind(t.word) : W_unknown;
    if (t.kind == RtfToken::Word) {
        const int v = std::clamp(t.hasParam ? t.param : 0, 0, 255);
        if (k == W_red)
            m_red = v;
        else if (k == W_green)
            m_green = v;
        else if (k == W_blue)
            m_blue = v;
        return;
    }
    if (t.kind != RtfToken::Text)
        return;
    for (QChar c : t.text) {
        if (c != u';')
            continue;
        // An entry with no component stays empty, and "\cf" passes over it. If at least one was
        // named, the missing ones count as 0.
        if (m_red < 0 && m_green < 0 && m_blue < 0) {
            m_colors.append(QString());
        } else {
            m_colors.append(QStringLiteral("%1%2%3")
                                .arg(std::max(m_red, 0), 2, 16, QLatin1Char('0'))
                                .arg(std::max(m_green, 0), 2, 16, QLatin1Char('0'))
                                .arg(std::max(m_blue, 0), 2, 16, QLatin1Char('0'))
                                .toUpper());
        }
        m_red = m_green = m_blue = -1;
    }
}

// Every run of list items side by side goes into one list: a list opens before an item
// that does not follow the end of the item before it, and closes after an item's end that
// no item follows at once.
QString wrapLists(const QString &html)
{
    // Typed li tags are not among the allowed ones and come out escaped, so the tags found here
    // are the converter's own.
    const QString li = QStringLiteral("<li>");
    const QString endLi = QStringLiteral("</li>");
    qsizetype pos = html.indexOf(li);
    if (pos < 0)
        return html;
    QString opened;
    opened.reserve(html.size() + 64);
    qsizetype copied = 0;
    qsizetype previous = -1;
    while (pos >= 0) {
        bool open = previous < 0;
        if (!open) {
            // Items touch when the first end tag after the previous item is directly followed by
            // this one. For items A and B side by side, then text, then C, lists open before A and
            // C.
            const qsizetype end = html.indexOf(endLi, previous);
            open = end < 0 || end + endLi.size() != pos;
        }
        opened += QStringView(html).mid(copied, pos - copied);
        if (open)
            opened += QStringLiteral("<ul>");
        copied = pos;
        previous = pos;
        pos = html.indexOf(li, pos + li.size());
    }
    opened += QStringView(html).mid(copied);

    QString out;
    out.reserve(opened.size() + 64);
    copied = 0;
    // The second pass reads the text with the opening tags in it. In the same example a list
    // closes after B and after C, but not after A, as an item starts right behind it.
    pos = opened.indexOf(endLi, opened.indexOf(li));
    while (pos >= 0) {
        const qsizetype after = pos + endLi.size();
        out += QStringView(opened).mid(copied, after - copied);
        copied = after;
        if (QStringView(opened).mid(after, li.size()) != li)
            out += QStringLiteral("</ul>");
        pos = opened.indexOf(endLi, after);
    }
    out += QStringView(opened).mid(copied);
    return out;
}

QString Converter::convert(const QString &input, const QString &options)
{
    m_lineBreak = options.contains(u"+CR") ? QStringLiteral("\r\n") : QString();
    const qsizetype f = options.indexOf(u"+F=");
    if (f >= 0) {
        // Capped at 1000000 in each step, so that the next multiplication by ten cannot overflow.
        // Without digits after "+F=" the base size becomes 0.
        int value = 0;
        for (qsizetype i = f + 3; i < options.size() && options.at(i).isDigit(); ++i)
            value = std::min(value * 10 + options.at(i).digitValue(), 1000000);
        g_baseFontSize = value;
    }
    // With "-FF" the fonts named in the text are ignored, while sizes and colours still apply.
    m_useFontFaces = !options.contains(u"-FF");
    m_hasListTable = input.contains(u"\\list\\");

    // One destination per open group. A new group takes over that of its parent, and a switch
    // changes just the last entry, so it ends with the group it was named in.
    QVector<Dest> groups { Dest::Text };
    RtfTokenizer tokenizer(input);
    RtfToken t;
    while (tokenizer.next(t)) {
        const Dest dest = groups.last();
        if (t.kind == RtfToken::GroupOpen) {
            if (dest == Dest::Text)
                flushRun();
            groups.append(dest);
            continue;
        }
        if (t.kind == RtfToken::GroupClose) {
            if (dest == Dest::FontTable)
                fontTableToken(t);
            // The bottom entry stays even when the text closes more groups than it opened, since
            // last() needs one.
            if (groups.size() > 1)
                groups.removeLast();
            // The end of a skipped or table group ends no formatting.
            if (dest == Dest::Text)
                groupEnd();
            continue;
        }
        if (dest == Dest::Skip) {
            // A nested table's row ends inside the "\*" group of its properties.
            if (t.kind == RtfToken::Word && t.word == u"nesttableprops")
                word(t, W_nestrow);
            continue;
        }
        if (t.kind == RtfToken::Symbol && t.text == u"*") {
            if (dest == Dest::Text)
                flushRun();
            groups.last() = Dest::Skip;
            continue;
        }
        if (dest == Dest::FontTable) {
            fontTableToken(t);
            continue;
        }
        if (dest == Dest::ColorTable) {
            colorTableToken(t);
            continue;
        }
        const WordKind k = t.kind == RtfToken::Word ? wordKind(t.word) : W_unknown;
        if (t.kind == RtfToken::Word) {
            if (k == W_fonttbl) {
                flushRun();
                m_fonts.clear();
                m_fontName.clear();
                groups.last() = Dest::FontTable;
                continue;
            }
            if (k == W_colortbl) {
                flushRun();
                m_colors.clear();
                m_red = m_green = m_blue = -1;
                groups.last() = Dest::ColorTable;
                continue;
            }
            if (k == W_pict || k == W_stylesheet || k == W_info || k == W_listtable
                || k == W_listoverridetable || k == W_rsidtbl || k == W_generator
                || k == W_themedata || k == W_colorschememapping || k == W_latentstyles
                || k == W_datastore || k == W_xmlnstbl || k == W_pgdsctbl || k == W_nonesttables) {
                flushRun();
                groups.last() = Dest::Skip;
                continue;
            }
        }
        // Group brackets are dealt with further up, so they do not use up the count between
        // "\pntxta" and its text.
        if (m_skipTokens > 0) {
            --m_skipTokens;
            continue;
        }
        switch (t.kind) {
        case RtfToken::Text:
            addText(t.text, false);
            break;
        case RtfToken::Char:
            addText(t.text, true);
            break;
        case RtfToken::Word:
            // These words stand for characters, so they join the current run. The other words may
            // change the format and must find the run already written.
            if (k == W_tab || k == W_emdash || k == W_endash || k == W_lquote || k == W_rquote
                || k == W_ldblquote || k == W_rdblquote) {
                word(t, k);
                break;
            }
            flushRun();
            word(t, k);
            // The bullet or number spelled out in this group is skipped, as the list item shows
            // its own. Since the group no longer counts as text, its end does not run groupEnd(),
            // and the requested item survives.
            if (k == W_pntext || k == W_listtext)
                groups.last() = Dest::Skip;
            break;
        default:
            flushRun();
            break;
        }
    }
    // Breaks still waiting in m_pendingBreaks are left out, so paragraph ends after the last text
    // add nothing to the page.
    flushRun();
    m_html += m_pendingClose;
    m_html += closeAll();
    return wrapLists(m_html);
}

} // namespace

QString conversionFailedText()
{
    return QStringLiteral("Fehler bei der Umwandlung eines Notiz/Tagbucheintrags");
}

QString sanitizeEntryText(const QString &text)
{
    // The list is local, so tags left open are closed at the end of this text and not carried into
    // another.
    QStringList open;
    return sanitizeRun(text, open);
}

int RtfBaseFontSize()
{
    // Stays 0 until a conversion has set it with "+F=".
    return g_baseFontSize;
}

QString RtfToHtml(const QString &text, const QString &options)
{
    // A fresh converter per call: nothing of an earlier entry is left over.
    Converter converter;
    return converter.convert(text, options);
}

} // namespace diary
