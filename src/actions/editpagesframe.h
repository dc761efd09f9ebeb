#pragma once

// What the four edit pages share: the page frame, the arrow cells, and the actions each
// page file provides to the click dispatcher.

#include "platform/htmldocument.h"

#include <QString>
#include <QStringList>

namespace actions {

struct ClickEvent;

// Steps the frame of an edit page (mode 99, history, no tooltip, reminder timer off), opens
// the main document and writes the head with the edit rules and the page's own rules.
platform::HtmlDocument &beginEditPage(const QString &historyKey, const QStringList &moreRules = {});
// "</body></html>", the document closed, the normal pointer.
void endEditPage(platform::HtmlDocument &document);
// A picture of the program's "graphics/system" folder, as it may stand in an attribute.
QString systemPicture(const char *name);
// The down and up cells of a movable row (rows first..last; down from first to last - 1,
// up from first + 1 on), as two lines.
QString arrowCells(
    const char *downToken, const char *upToken, int row, int first, int last, const char *what);
// Writes each line of the text with writeln.
void writeLines(platform::HtmlDocument &document, const QString &lines);

// Event category page.
void shiftEventCategory(int row, int step);
void toggleEventCategoryFlag(int row, bool display);
void changeEventCategoryIcon(int row);
void renameEventCategory(int row);
void changeEventCategoryColor(int row);
void tickEventCategory(int row);
void eventCategoryAction(const ClickEvent &click);
void newEventCategory();

// Note category page.
void shiftNoteCategory(int row, int step);
void renameNoteCategory(int row);
void tickNoteCategory(int row);
void deleteNoteCategories();
void newNoteCategory();

// Address column page.
void shiftAddressColumn(int row, int step);
void changeAddressColumn(int row);
void tickAddressColumn(int row);
void deleteAddressColumns();
void newAddressColumn();

// Special-day colour page.
void newSpecialDaySet();
void deleteSpecialDaySets(const ClickEvent &click);
void changeSpecialDayColor(int set, bool text);
void changeSpecialDays(int set);

} // namespace actions
