#pragma once

// The record editor's two texts: the preview page that shows a rendered text as the pages
// will show it, and the placeholder tags that the editor's insert menu puts at the caret.

#include <QList>
#include <QString>

namespace editing {

// The preview page of a rendered text of the working copy (element 0 of CalendarRecords):
// its colour, its icon before the text, the page font. The font size is written with "." so
// that a fractional size survives every locale.
QString previewPage(const QString &renderedText);
// The pages of the working copy's DisplayText and DisplaySummary.
QString BuildTextPreview();
QString BuildSummaryPreview();

// A placeholder tag: "<" name, each attribute as name="value", then " />".
QString placeholderTag(const QString &opening, const QString &value);
// The tag opening with the first attribute's value and a second attribute text="...".
QString placeholderTag(const QString &opening, const QString &value, const QString &textValue);

// One entry of the insert menu: a caption and the tag it inserts; an entry without a tag is
// a separator line.
struct InsertEntry
{
    QString caption;
    QString tag;
};
// A submenu: its caption, then its entries or its submenus.
struct InsertMenu
{
    QString caption;
    QList<InsertEntry> entries;
    QList<InsertMenu> submenus;
};
// The placeholder submenus in the order of the menu: "Zeit", "Tag", "Woche", "Monat",
// "Quartal", "Jahr", "Berechnungen", "Astronomisches" ("Kombiniert" stands between "Jahr"
// and "Berechnungen" and is built from the language file, see below).
const QList<InsertMenu> &placeholderMenus();

// "Kombiniert": four submenus (start, end, next and previous occurrence) of 14 entries each.
inline constexpr int CombinedEntryCount = 14;
// The captions of the date sources and their tag openings, in menu order.
const QList<InsertEntry> &combinedSources();
// The caption every combined entry has until the language file names it.
QString combinedPlaceholderCaption();
// The captions of entries 0 to 13: from the language file's "n-example" values, up to the
// first that is missing; the rest keep the placeholder caption.
QStringList FillCombinedMenus();
// The tag of entry n of the source's submenu, read from the language file when chosen; ""
// when the entry has no format.
QString combinedTag(int source, int entry);

} // namespace editing
