/*
 * Writes the table that frames one diary entry or note, then ends the page. The caller opens the
 * document and writes the page head first, because writeEntryPage starts inside the body and
 * closes it together with the document. The clickable parts carry the ids given in EntryPage, and
 * the pictures get their addresses from graphic().
 */
#include "diary/entrypage.h"

#include "platform/folders.h"
#include "views/pageframe.h"

#include <QUrl>

namespace diary {

QString graphic(const QString &name)
{
    // Encoded as a URL and for an attribute, so that a program folder with blanks, "#" or
    // quotes in its name still names the picture.
    const QString url
        = QUrl::fromLocalFile(platform::programFolder() + QStringLiteral("/graphics/") + name)
              .toString(QUrl::FullyEncoded);
    // The pages put addresses in single quotes, which toHtmlEscaped leaves alone, so the
    // apostrophe is replaced separately. URL encoding comes first: a folder "My #1" becomes
    // "My%20%231".
    return url.toHtmlEscaped().replace(u'\'', QLatin1String("&#39;"));
}

void writeEntryPage(platform::HtmlDocument &document, const EntryPage &page)
{
    const QString blank = graphic(QStringLiteral("blank.gif"));
    // A one-pixel-high picture holds the column at its width. The width is filled in last, and
    // arg() then takes %3 as the lowest number, not an escape such as %20 in the picture's
    // address.
    auto spacer = [&](const char *cls, int width) {
        return QStringLiteral("<td class='%1'><img src='%2' border='0' width='%3' height='1' "
                              "alt=' '></td>")
            .arg(QLatin1String(cls), blank)
            .arg(width);
    };
    document.writeln(u"<table border='0' cellpadding='0' cellspacing='0' width='100%'>");
    document.writeln(u"<tr>");
    document.writeln(u"<td colspan='3' width='100%'>");
    // The headline goes in as markup, so the caller must have escaped it.
    document.writeln(QStringLiteral("<div class='diary-headline' ><img src='")
        + graphic(QStringLiteral("diary/neu.gif"))
        + QStringLiteral("' border='0' alt='neuer Eintrag' class='navigate' id='") + page.newId
        + QStringLiteral("' style='cursor:pointer;'>&nbsp;&nbsp;<span class='diary-headline'>")
        + page.headline + QStringLiteral("</span>&nbsp;&nbsp;<img src='")
        + graphic(QStringLiteral("diary/suchen.gif"))
        + QStringLiteral("' border='0' alt='Suchen' class='navigate' id='") + page.searchId
        + QStringLiteral("'  style='cursor:pointer;'></div>"));
    document.writeln(u"</td>");
    document.writeln(u"</tr>");
    document.writeln(u"<tr>");
    document.writeln(u"<td style='vertical-align:top;'>");
    document.writeln(u"<table class='diary-inlinetable' border='0' cellpadding='0' "
                     u"cellspacing='0' height='100%'>");
    document.writeln(u"<tr>");
    // The three rows use the same left and right widths, so the paper's edges line up from top to
    // bottom.
    document.writeln(spacer("td-obenlinks", page.leftWidth));
    document.writeln(u"<td class='td-obenmitte'>");
    // Picture and date carry the same edit id, so both name the same entry.
    document.writeln(QStringLiteral("<div class='entry-headline'><img src='")
        + graphic(QStringLiteral("diary/bearbeiten.gif"))
        + QStringLiteral("' border='0' alt='bearbeiten' class='navigate' id='") + page.editId
        + QStringLiteral("'>&nbsp;&nbsp;<span id='") + page.editId + QStringLiteral("'>")
        + page.dateText + QStringLiteral("</span>&nbsp;&nbsp;<img src='")
        + graphic(QStringLiteral("diary/loeschen.gif"))
        + QStringLiteral("' border='0' alt='löschen' class='navigate' id='") + page.deleteId
        + QStringLiteral("'></div>"));
    document.writeln(u"</td>");
    document.writeln(spacer("td-obenrechts", page.rightWidth));
    document.writeln(u"</tr>");
    document.writeln(u"<tr>");
    document.writeln(spacer("td-links", page.leftWidth));
    document.writeln(u"<td class='td-mitte'>");
    // The title is plain text and escaped here, whereas the entry's text below is written
    // unchanged and has to be finished page markup.
    document.writeln(QStringLiteral("<div class='title'>") + views::escapeHtml(page.title)
        + QStringLiteral("</div>"));
    document.writeln(page.html);
    document.writeln(u"</td>");
    document.writeln(spacer("td-rechts", page.rightWidth));
    document.writeln(u"</tr>");
    document.writeln(u"<tr>");
    document.writeln(spacer("td-untenlinks", page.leftWidth));
    document.writeln(spacer("td-untenmitte", 1));
    document.writeln(spacer("td-untenrechts", page.rightWidth));
    document.writeln(u"</tr>");
    document.writeln(u"</table>");
    document.writeln(u"</td>");
    document.writeln(u"</tr>");
    document.writeln(u"<tr></tr>");
    document.writeln(u"</table>");
    document.writeln(u"</body></html>");
    // Nothing can be added to the page after this.
    document.close();
}

} // namespace diary
