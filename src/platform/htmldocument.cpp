#include "platform/htmldocument.h"

#include <QRegularExpression>
#include <QStringEncoder>

namespace platform {

const FormElementState *PageEvent::element(const QString &id) const
{
    if (id.isEmpty())
        return nullptr;
    for (const FormElementState &state : formElements) {
        if (state.id == id)
            return &state;
    }
    return nullptr;
}

const FormElementState *PageEvent::formElement(int form, int index) const
{
    for (const FormElementState &state : formElements) {
        if (state.form == form && state.index == index)
            return &state;
    }
    return nullptr;
}

bool PageEvent::elementChecked(const QString &id) const
{
    const FormElementState *state = element(id);
    return state && state->checked;
}

int PageEvent::selectedIndex(const QString &id) const
{
    const FormElementState *state = element(id);
    return state ? state->selectedIndex : -1;
}

QString PageEvent::value(const QString &id) const
{
    const FormElementState *state = element(id);
    return state ? state->value : QString();
}

namespace {

// Where the security meta element goes. Only the page's start counts: a head tag further in
// belongs to a record text. A meta element right after the html tag or the DOCTYPE opens the
// head by itself, and the page's own head tag that follows is then ignored by the parser.
qsizetype securityPolicyPosition(const QString &page)
{
    static const QRegularExpression start(
        QStringLiteral("^\\s*(<!doctype[^>]*>\\s*)?(<html(\\s[^>]*)?>\\s*)?(<head(\\s[^>]*)?>)?"),
        QRegularExpression::CaseInsensitiveOption);
    // The match ends at the third ">" at the latest (each element ends at the first ">" after
    // it begins), so only the text up to there is matched: the match checks its whole
    // subject first, which for a large page cost more than the rest of its writing.
    qsizetype end = -1;
    for (int n = 0; n < 3; ++n) {
        end = page.indexOf(QLatin1Char('>'), end + 1);
        if (end < 0)
            break;
    }
    const QRegularExpressionMatch match
        = start.match(end < 0 ? page : QStringView(page).left(end + 1).toString());
    for (int group : { 4, 2, 1 }) {
        if (match.capturedLength(group) > 0)
            return match.capturedEnd(group);
    }
    return 0;
}

// Room above this is not kept from one page to the next: the program stays resident in the
// tray, and after one very large page (a global search for a common letter) it would hold
// that page's room several times over all day. Fresh room for such a page costs little
// beside writing it.
constexpr qsizetype MostKeptBytes = qsizetype(16) << 20;

} // namespace

void HtmlDocument::open()
{
    m_open = true;
    // Room for a page like the last one, so that the page is not copied as it grows, and
    // never less than the room kept from an earlier page.
    m_pending.truncate(0);
    m_pending.reserve(qMax(m_pending.capacity(), m_text.size() + 4096));
}

void HtmlDocument::clear()
{
    // The room stays: a writer clears right after it opens.
    m_pending.truncate(0);
}

void HtmlDocument::write(QStringView text)
{
    if (!m_open)
        open();
    // Pages of many megabytes are written a line at a time: grow in large steps.
    if (m_pending.capacity() - m_pending.size() < text.size())
        m_pending.reserve(
            qMax<qsizetype>(m_pending.size() * 2, m_pending.size() + text.size() + 64 * 1024));
    m_pending.append(text);
}

void HtmlDocument::writeln(QStringView text)
{
    write(text);
    m_pending.append(QLatin1Char('\n'));
}

void HtmlDocument::close()
{
    if (!m_open)
        return;
    m_open = false;
    // The page just written becomes the closed text, and the room of the page before it is
    // kept for the next page: a fresh buffer of many megabytes costs a page fault for every
    // few kilobytes written into it.
    m_text.swap(m_pending);
    if (m_pending.capacity() * qsizetype(sizeof(QChar)) > MostKeptBytes)
        m_pending = QString();
    else
        m_pending.truncate(0);
    // The served bytes are made from the page's pieces, without a page-sized copy between.
    const qsizetype position = securityPolicyPosition(m_text);
    const QStringView page(m_text);
    const QByteArray head = page.left(position).toUtf8() + securityMetaElements().toUtf8();
    const QStringView rest = page.mid(position);
    // Converted straight behind the head into the room of the last page (UTF-8 takes at most
    // three bytes for a unit): no part of the page is copied twice, and no fresh buffer is
    // faulted in page by page. A text that does not convert cleanly (a lone surrogate, which
    // the encoder replaces otherwise than toUtf8) is converted the plain way.
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    if (m_served.capacity() > MostKeptBytes)
        m_served = QByteArray();
    m_served.resize(0);
    m_served.append(head);
    m_served.resize(head.size() + 3 * rest.size());
    char *end = toUtf8.appendToBuffer(m_served.data() + head.size(), rest);
    // A high surrogate at the very end is held back as the first half of a pair, not
    // reported.
    if (toUtf8.hasError() || (!rest.isEmpty() && rest.back().isHighSurrogate())) {
        m_served = rest.toUtf8();
        m_served.prepend(head);
    } else {
        m_served.truncate(end - m_served.constData());
    }
    ++m_serial;
    if (m_observer)
        m_observer->documentClosed(*this);
}

void HtmlDocument::scrollIntoView(const QString &id)
{
    if (m_observer && !keepsPlace())
        m_observer->scrollIntoView(id);
}

QString HtmlDocument::securityMetaElements()
{
    // Scripts are off in the browser as well; the policy keeps them off should that ever
    // change, and keeps a page from loading objects or changing its base address.
    return QStringLiteral(
        "<meta charset=\"utf-8\">"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"script-src 'none'; "
        "object-src 'none'; base-uri 'none'; form-action 'none'; frame-src 'none'\">");
}

QString HtmlDocument::withSecurityPolicy(const QString &page)
{
    const qsizetype position = securityPolicyPosition(page);
    const QString meta = securityMetaElements();
    QString result;
    result.reserve(page.size() + meta.size());
    result.append(QStringView(page).left(position));
    result.append(meta);
    result.append(QStringView(page).mid(position));
    return result;
}

HtmlDocument &mainDocument()
{
    static HtmlDocument document;
    return document;
}

} // namespace platform
