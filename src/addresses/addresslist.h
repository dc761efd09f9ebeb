#pragma once

// The address list pages (the address list, the telephone list and the list with the
// user's columns), the address search page, and the actions on them: open an address, jump
// to a letter, tick all or none, delete the ticked addresses or give them another category
// or other birthday options, filter by category.

#include "platform/htmldocument.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace addresses {

// The columns of the page being drawn, entries 1 to n (entry 0 unused).
extern QStringList ShownAddressColumns;
// Entry L (1 "A" to 26 "Z") is true when an address shown on the page files under it.
extern std::array<bool, 27> AddressLetterPresent;

// Draws the page of the kind "addresslist", "telefonlist" or "userlist" into the main
// document. Every text from the records and the settings is escaped.
void Show_Configurable_Address_List(const QString &listType);
// The HTML of one cell of the address at the index.
QString FillAddressListColumn(const QString &columnName, qint32 addressIndex);
// The address search page for mainwindow::SearchString.
void SearchAddress();

// Texts without characters to escape are written as they are; false escapes every text the
// general way (the tests compare the pages both ways).
extern bool AddressPageShortWays;

// The search block's highlighting: every hit of the search text in the text parts of the
// HTML (outside tags, never splitting a character reference) is marked with a yellow span
// (or the opening given, which the page's style sheet makes yellow).
const QString &addressHighlightOpening();
QString highlightEscaped(
    const QString &html, const QString &search, const QString &open = addressHighlightOpening());
// Text parts without references are marked where the hits are found, the others through
// their units read in place; false takes the general way through the parts' units for every
// part (the tests compare both).
extern bool AddressHighlightShortWays;

// The window parts the page and its actions use; the window fills them at start, tests
// fill them with fakes. An empty part does nothing (a picture then has no size).
struct AddressListServices
{
    // The size of a picture file; an invalid size when it cannot be read as a picture.
    std::function<QSize(const QString &path)> pictureSize;
    // The dialogs, shown modally with their protocol variables.
    std::function<void()> AdressInput;
    std::function<void()> Select_Category;
    std::function<void()> Birthday_Options;
    // The id of the address the editor saved last (0 for none).
    std::function<qint32()> savedAddressId;
};
AddressListServices &addressListServices();

// The actions of the pages' ids (the dispatcher has checked the numbers).
void addressClicked(qint32 addressIndex);
void letterClicked(const QChar &letter);
void telLetterClicked(const QChar &letter);
void selectAllClicked();
void selectNoneClicked();
// False when the user cancelled the deletion question.
bool executeActionClicked(const platform::PageEvent &event);
void showCategoryClicked(const platform::PageEvent &event);

// Sets the list selection flag of every address whose box the page showed from the boxes'
// ids ("checkAddress_" and the index); addresses without a box keep their flag.
void readTicks(const platform::PageEvent &event);

} // namespace addresses
