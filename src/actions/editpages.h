#pragma once

// The edit pages of the main window: event categories, note categories, the columns of the
// configurable address list and the special-day colour sets. Each page is written into the
// main document like every other page, and each click on it runs one action here, which
// changes the list, saves what it changed (the settings; the calendar or notes file where
// records follow a category) and writes the page again.
//
// Row numbers come from the page's ids; every action checks its row against the list
// first, and the built-in first category keeps its place and its name.

#include <QString>
#include <functional>
#include <optional>

namespace actions {

struct ClickEvent;

// The dialogs the actions open; the window registers the real ones, tests script them.
struct EditPageDialogs
{
    // A colour for the start colour (red in the low byte); nullopt when cancelled.
    std::function<std::optional<qint32>(qint32 start)> chooseColor;
    // The icon choice: the new path, "" for none, the current path when cancelled.
    std::function<QString(const QString &current)> chooseIcon;
    // A column name of the configurable address list, preselected with the name given ("":
    // the last one chosen); nullopt when cancelled.
    std::function<std::optional<QString>(const QString &preselect)> chooseAddressColumn;
    // Edits the days of special-day set n; true when they were changed and confirmed.
    std::function<bool(int set)> editSpecialDays;
};
EditPageDialogs &editPageDialogs();

// The rules of the edit pages' style element, one per line.
QStringList editPageRules();

// The page writers.
void Show_Edit_Event_Category();
void Show_Edit_Note_Category();
void Show_Edit_Address_Columns();
void Show_Edit_SpecialDays();

// The Tools menu commands: the ticks cleared, then the page.
void Tool_edit_event_category_Click();
void Tool_edit_note_category_Click();
void Tool_edit_address_columns_Click();
void Tool_edit_special_days_Click();

// The ticks of the address column page, one per row position (element 0 unused).
extern QList<bool> AddressColumnSelected;

// Fills the click dispatcher's slots of the four pages.
void registerEditPageActions();

// Whether a category name is one that no other entry has: names are compared trimmed and
// without regard to letter case, the built-in first entry included.
bool categoryNameFree(const QString &name, const QStringList &names, int except);

} // namespace actions
