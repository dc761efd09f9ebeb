/*
 * Supplies the common frame and markup pieces of the edit pages and connects their clicks with the
 * actions. A page writer calls beginEditPage, which opens the main document and writes the head
 * with the style rules, then adds its own body lines to the returned document and ends with
 * endEditPage. arrowCells, writeLines and systemPicture build parts of that body; the ids they
 * write carry row numbers. registerEditPageActions has to run before those ids can lead anywhere:
 * it fills the click dispatcher's slots with small functions that hand the row number to an
 * action.
 */
#include "actions/editpages.h"

#include "actions/clickdispatcher.h"
#include "actions/editpagesframe.h"
#include "platform/folders.h"
#include "settings/settings.h"
#include "views/inlinerules.h"
#include "views/pageframe.h"

#include <QStringList>

namespace actions {

// The one set of dialogs lives in a function-local static, built at the first call with its
// functions empty. Calling an empty std::function throws, so the actions test a slot before they
// use it.
EditPageDialogs &editPageDialogs()
{
    static EditPageDialogs dialogs;
    return dialogs;
}

QStringList editPageRules()
{
    return views::editRules();
}

// Returns the main document still open inside its body. The caller adds its content and must
// finish with endEditPage; returning in between would leave the page unclosed.
platform::HtmlDocument &beginEditPage(const QString &historyKey, const QStringList &moreRules)
{
    views::PageFrame frame;
    frame.displayMode = 99;
    frame.historyKey = historyKey;
    frame.historyDate = platform::Now();
    frame.tooltip = views::PageFrame::Tooltip::Cleared;
    // The reminder loop runs on: it leaves the page and what is typed into it as they are.
    frame.timer = views::PageFrame::Timer::On;
    views::beginPage(frame);

    platform::HtmlDocument &document = platform::mainDocument();
    document.open();
    document.clear();
    document.writeln(u"<html><head>");
    document.writeln(u"<title></title>");
    document.writeln(u"<style type='text/css'>");
    document.writeln(u"<!--");
    // The page's own rules follow the common ones, so at equal specificity they win in the
    // cascade.
    for (const QString &rule : editPageRules() + moreRules)
        document.writeln(rule);
    document.writeln(u"-->");
    document.writeln(u"</style>");
    document.writeln(u"</head><body>");
    return document;
}

// Counterpart of beginEditPage: it closes the tags opened there, then the document, and only then
// switches the busy pointer off.
void endEditPage(platform::HtmlDocument &document)
{
    document.writeln(u"</body></html>");
    document.close();
    views::pageWindow().setBusyPointer(false);
}

// The result goes straight into a src attribute. It is escaped because a folder name may hold
// characters such as & that have a meaning in HTML.
QString systemPicture(const char *name)
{
    return views::escapeHtml(
        platform::programFolder() + QStringLiteral("/graphics/system/") + QLatin1String(name));
}

// Builds the two arrow cells of a row; first to last are the rows that may move. With first 1 and
// last 3, row 1 gets only the down arrow, row 2 both, row 3 only the up arrow and row 0 none. A
// missing arrow still yields a blank cell, so the table columns stay aligned.
QString arrowCells(
    const char *downToken, const char *upToken, int row, int first, int last, const char *what)
{
    QString cells;
    if (row >= first && row < last)
        cells += QStringLiteral("<td nowrap><a href=''><img id='") + QLatin1String(downToken)
            + QString::number(row) + QStringLiteral("' src='") + systemPicture("down.gif")
            + QStringLiteral("' alt='") + QLatin1String(what)
            + QStringLiteral(" nach unten verschieben'></a></td>\n");
    else
        cells += QStringLiteral("<td>&#160;</td>\n");
    // The up arrow starts one row after first, since the first movable row has nothing above it to
    // change places with.
    if (row >= first + 1 && row <= last)
        cells += QStringLiteral("<td nowrap><a href=''><img id='") + QLatin1String(upToken)
            + QString::number(row) + QStringLiteral("' src='") + systemPicture("up.gif")
            + QStringLiteral("' alt='") + QLatin1String(what)
            + QStringLiteral(" nach oben verschieben'></a></td>");
    else
        cells += QStringLiteral("<td>&#160;</td>");
    return cells;
}

// Empty parts are kept: a newline at the end of the text would write one more, empty line.
void writeLines(platform::HtmlDocument &document, const QString &lines)
{
    for (const QString &line : lines.split(u'\n'))
        document.writeln(line);
}

// The entry at index except is skipped, so an entry can be renamed to its own name in other letter
// case. With an index outside the list, such as -1, no entry is skipped.
bool categoryNameFree(const QString &name, const QStringList &names, int except)
{
    const QString wanted = name.trimmed().toLower();
    for (int i = 0; i < names.size(); ++i) {
        if (i != except && names.at(i).trimmed().toLower() == wanted)
            return false;
    }
    return true;
}

// The row numbers are passed on unchecked; the actions do the range checks. eventCategoryAction
// and deleteSpecialDaySets get the whole click instead, because they read the state of form
// elements from it.
void registerEditPageActions()
{
    ClickActions &a = clickActions();
    a.shift_up = [](const ClickEvent &c) { shiftEventCategory(c.number, -1); };
    a.shift_down = [](const ClickEvent &c) { shiftEventCategory(c.number, +1); };
    a.change_category_display
        = [](const ClickEvent &c) { toggleEventCategoryFlag(c.number, true); };
    a.change_category_add = [](const ClickEvent &c) { toggleEventCategoryFlag(c.number, false); };
    a.change_category_icon = [](const ClickEvent &c) { changeEventCategoryIcon(c.number); };
    a.change_category_text = [](const ClickEvent &c) { renameEventCategory(c.number); };
    a.change_category_color = [](const ClickEvent &c) { changeEventCategoryColor(c.number); };
    a.check_category = [](const ClickEvent &c) { tickEventCategory(c.number); };
    a.category_execute_action = [](const ClickEvent &c) { eventCategoryAction(c); };
    a.category_new = [](const ClickEvent &) { newEventCategory(); };

    a.shift_note_up = [](const ClickEvent &c) { shiftNoteCategory(c.number, -1); };
    a.shift_note_down = [](const ClickEvent &c) { shiftNoteCategory(c.number, +1); };
    a.change_note_category_text = [](const ClickEvent &c) { renameNoteCategory(c.number); };
    a.check_note_category = [](const ClickEvent &c) { tickNoteCategory(c.number); };
    a.note_category_delete = [](const ClickEvent &) { deleteNoteCategories(); };
    a.note_category_new = [](const ClickEvent &) { newNoteCategory(); };

    a.shift_column_up = [](const ClickEvent &c) { shiftAddressColumn(c.number, -1); };
    a.shift_column_down = [](const ClickEvent &c) { shiftAddressColumn(c.number, +1); };
    a.change_address_column = [](const ClickEvent &c) { changeAddressColumn(c.number); };
    a.check_address_column = [](const ClickEvent &c) { tickAddressColumn(c.number); };
    a.delete_address_column = [](const ClickEvent &) { deleteAddressColumns(); };
    a.new_address_column = [](const ClickEvent &) { newAddressColumn(); };

    a.SD_new_entry = [](const ClickEvent &) { newSpecialDaySet(); };
    a.SD_delete_entry = [](const ClickEvent &c) { deleteSpecialDaySets(c); };
    a.SD_change_textcolor = [](const ClickEvent &c) { changeSpecialDayColor(c.number, true); };
    a.SD_change_backgroundcolor
        = [](const ClickEvent &c) { changeSpecialDayColor(c.number, false); };
    a.SD_change_days = [](const ClickEvent &c) { changeSpecialDays(c.number); };
}

} // namespace actions
