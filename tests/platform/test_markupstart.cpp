// A "<" begins markup only as a browser reads it (a letter, "/", "!" or "?" after it); any
// other "<" is a less-than sign. The filter of texts shown on pages, the tag stripping of
// tooltips and the plain text of pop-ups and the tray all read it so.

#include "markupsupport.h"
#include "platform/htmltextfilter.h"
#include "platform/textutils.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

struct TextCase
{
    const char *input;
    const char *expected;
};

} // namespace

TEST(MarkupStart, TheFilterShowsLessThanSignsAndOpenMarkupAsText)
{
    const TextCase cases[] = {
        { "a < b & c > d", "a &lt; b & c > d" },
        { "x<=y, 1<2, <3 und ein Pfeil <-", "x&lt;=y, 1&lt;2, &lt;3 und ein Pfeil &lt;-" },
        { "am Ende <", "am Ende &lt;" },
        { "<<b>fett</b>", "&lt;<b>fett</b>" },
        { "<b>a</b> < <i>c</i>", "<b>a</b> &lt; <i>c</i>" },
        // Markup that the text leaves open would take in the page's markup after it.
        { "a </b", "a &lt;/b" },
        { "</b title='x>", "&lt;/b title='x>" },
        { "<!-- offen", "&lt;!-- offen" },
        { "<!--<br> x", "&lt;!--<br> x" },
        { "<? x", "&lt;? x" },
        { "<!x", "&lt;!x" },
        // Closed markup stays for the later passes; a comment shows nothing at all.
        { "<!-- c > d --> e", " e" },
        { "<!---->x<!-->y<!--->z", "xyz" },
        { "<?x?>y</>z</ b>", "<?x?>y</>z</ b>" },
        { "</b title=\"a>b\">c", "</b title=\"a&gt;b\">c" },
        // A tag inside a tag: no later look for tags may find it there.
        { "<b<location />>", "&lt;b<location />>" },
        { "<b x <span id=\"file:x\">y", "&lt;b x <span>y" },
        { "</<>", "&lt;/&lt;>" },
        { "<?<b>x>", "&lt;?<b>x>" },
        // Where a style element's tags are left out, its content is text.
        { "<style>a<b{}</style>x", "<style>a&lt;b{}</style>x" },
        { "<!DOCTYPE x>y", "<!DOCTYPE x>y" },
        { "ohne Zeichen", "ohne Zeichen" },
    };
    for (const TextCase &c : cases) {
        EXPECT_EQ(
            platform::withoutActionAttributes(QString::fromUtf8(c.input)).toStdString(), c.expected)
            << c.input;
    }
}

// Random texts of the characters that make and break markup: after the filter every "<"
// begins markup that its next ">" closes before any other "<", and a second pass changes
// nothing.
TEST(MarkupStart, EveryLessThanSignLeftBeginsClosedMarkup)
{
    const QString alphabet = QStringLiteral("<<<>>/!?-\"'= abix");
    QRandomGenerator random(20260314);
    for (int n = 0; n < 20000; ++n) {
        QString text;
        const int length = int(random.bounded(1, 15));
        for (int i = 0; i < length; ++i)
            text += alphabet.at(random.bounded(int(alphabet.size())));
        const QString filtered = platform::withoutActionAttributes(text);
        EXPECT_TRUE(markupsupport::everyLessThanSignBeginsClosedMarkup(filtered))
            << text.toStdString() << " -> " << filtered.toStdString();
        EXPECT_EQ(platform::withoutActionAttributes(filtered), filtered)
            << text.toStdString() << " -> " << filtered.toStdString();
    }
}

TEST(MarkupStart, TagStrippingKeepsLessThanSigns)
{
    const TextCase cases[] = {
        { "x < y and z > w", "x < y and z > w" },
        { "a <b>b</b>  < c", "a b < c" },
        { "1<2<b>x</b>", "1<2x" },
        { "<<b>>", "<>" },
        { "a < b <i>", "a < b " },
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(platform::StripTags(QString::fromUtf8(c.input)).toStdString(), c.expected)
            << c.input;
    EXPECT_EQ(platform::TitleAttribute(QStringLiteral("a < b <b>c</b>")),
        QStringLiteral("title='a < b c'"));
}

// Pop-ups and the tray's tooltip show plain text: what a reader of the page would see.
TEST(MarkupStart, PlainTextIsWhatAReaderSees)
{
    const TextCase cases[] = {
        { "Evil&amp;Co <b>Firma</b> (46)", "Evil&Co Firma (46)" },
        { "a &lt; b &amp; c &gt; d", "a < b & c > d" },
        { "&lt;b&gt;fett&lt;/b&gt;", "<b>fett</b>" },
        { "Lit&amp;amp; Wort", "Lit&amp; Wort" },
        { "Q&quot;uote &#39;x&#39;", "Q\"uote 'x'" },
        { "&#322;&#x141;&auml;&nbsp;!", "łŁä\u00a0!" },
        { "a &unbekannt; & b &#0; &#xD800;", "a &unbekannt; & b &#0; &#xD800;" },
        { "20:13  <span>Alarm</span><br>Termin", "20:13 AlarmTermin" },
        { "x < y", "x < y" },
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(platform::plainTextOf(QString::fromUtf8(c.input)).toStdString(), c.expected)
            << c.input;
}
