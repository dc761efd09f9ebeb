#include "diary/searchtexts.h"

#include "diary/rtfhtml.h"
#include "diary/rtfplaintext.h"

#include <QHash>

namespace diary {

bool SearchTextsKept = true;

namespace {

bool holdsSurrogates(QStringView text)
{
    for (const QChar c : text) {
        if (c.isSurrogate())
            return true;
    }
    return false;
}

struct Kept
{
    QString rtf; // the entry's text itself: while it is held, no other text has its address
    QString plain;
    QString html;
    int htmlBaseFontSize = 0;
    bool hasPlain = false;
    bool plainHasSurrogates = false;
    bool hasHtml = false;
    bool asked = false;
};

QHash<const void *, Kept> &kept(SearchBook book)
{
    static QHash<const void *, Kept> texts[2];
    return texts[book == SearchBook::Diary ? 0 : 1];
}

// The kept texts of the very text rtf (same characters at the same address), or null. An
// empty text is never kept.
Kept *keptFor(SearchBook book, const QString &rtf)
{
    if (!SearchTextsKept || rtf.isEmpty())
        return nullptr;
    Kept &k = kept(book)[rtf.constData()];
    if (k.rtf.constData() != rtf.constData() || k.rtf.size() != rtf.size()) {
        k = Kept();
        k.rtf = rtf;
    }
    k.asked = true;
    return &k;
}

} // namespace

// The plain text in lower case, or null where it cannot be lowered apart from the title:
// Qt's lowering of a text that changes turns its lone surrogates into replacement
// characters, so a text holding surrogates is lowered together with the title.
const QString *loweredPlainText(SearchBook book, const QString &rtf)
{
    Kept *k = keptFor(book, rtf);
    if (!k)
        return nullptr;
    if (!k->hasPlain) {
        const QString plain = RtfToPlainText(rtf);
        k->plainHasSurrogates = holdsSurrogates(plain);
        k->plain = plain.toLower();
        k->hasPlain = true;
    }
    return k->plainHasSurrogates ? nullptr : &k->plain;
}

const QString &searchHtml(SearchBook book, const QString &rtf)
{
    Kept *k = keptFor(book, rtf);
    if (!k) {
        static QString text;
        text = RtfToHtml(rtf);
        return text;
    }
    if (!k->hasHtml || k->htmlBaseFontSize != RtfBaseFontSize()) {
        k->html = RtfToHtml(rtf);
        k->htmlBaseFontSize = RtfBaseFontSize();
        k->hasHtml = true;
    }
    return k->html;
}

bool entryHolds(SearchBook book, const QString &rtf, const QString &title, const QString &match)
{
    if (rtf.isEmpty())
        return title.toLower().contains(match);
    const QString *plain = holdsSurrogates(title) ? nullptr : loweredPlainText(book, rtf);
    if (!plain)
        return (RtfToPlainText(rtf) + title).toLower().contains(match);
    if (plain->contains(match))
        return true;
    return !title.isEmpty() && (*plain + title.toLower()).contains(match);
}

QString diaryHit(platform::OleDate date, const QString &title, const QString &body)
{
    return QStringLiteral("<p>\n<b>") + platform::Format(date, QStringLiteral("ddddd"))
        + QStringLiteral(" - \n") + title + QStringLiteral("</b>\n") + body
        + QStringLiteral("\n</p>");
}

QString noteHit(platform::OleDate date, const QString &title, const QString &body)
{
    return QStringLiteral("<p>\n<b>") + platform::Format(date, QStringLiteral("ddddd hh:nn:ss"))
        + QStringLiteral(" - ") + title + QStringLiteral("</b><br>\n") + body
        + QStringLiteral("\n</p>");
}

void dropUnaskedSearchTexts(SearchBook book)
{
    auto &texts = kept(book);
    for (auto it = texts.begin(); it != texts.end();) {
        if (!it->asked) {
            it = texts.erase(it);
        } else {
            it->asked = false;
            ++it;
        }
    }
}

} // namespace diary
