// The address column page and the special-day colour page.

#include "actions/clickdispatcher.h"
#include "actions/editpages.h"
#include "actions/editpagesframe.h"
#include "platform/messages.h"
#include "platform/textutils.h"
#include "settings/settings.h"
#include "views/pageframe.h"
#include "views/stylesheets.h"

namespace actions {

using settings::AddressColumns;
using settings::SpecialDaysBackColors;
using settings::SpecialDaysStrings;
using settings::SpecialDaysTextColors;

// Starts with the unused element 0, so that its indexes run in step with those of AddressColumns.
QList<bool> AddressColumnSelected { false };

namespace {

// The ticks follow the columns' count, also after the columns changed elsewhere.
void fitColumnTicks()
{
    // Missing ticks are added as unticked, surplus ones cut off at the end: 3 ticks for 5 columns
    // gain two, 5 ticks for 3 columns lose the last two. Afterwards every column index is valid
    // here too.
    while (AddressColumnSelected.size() < AddressColumns.size())
        AddressColumnSelected.append(false);
    AddressColumnSelected.resize(AddressColumns.size());
}

// Element 0 is only a placeholder, so the columns begin at 1.
bool validColumn(int row)
{
    return row >= 1 && row < AddressColumns.size();
}

// A set exists only where all three lists have an element for it. With sizes 4, 4 and 3, sets 1
// and 2 are valid and 3 is not.
bool validSet(int set)
{
    return set >= 1 && set < SpecialDaysBackColors.size() && set < SpecialDaysTextColors.size()
        && set < SpecialDaysStrings.size();
}

// Common end of the actions that change sets or colours: the settings are saved, the style sheets
// rebuilt from the new state, and the page is written last.
void specialDaysChanged()
{
    settings::SaveSettings();
    views::BuildStyleSheets();
    Show_Edit_SpecialDays();
}

} // namespace

// ---------------------------------------------------------------------------------------
// Address columns

void Show_Edit_Address_Columns()
{
    // Must come before the rows, which read a tick for every column index.
    fitColumnTicks();
    platform::HtmlDocument &document = beginEditPage(QStringLiteral("editaddresscolumns"));
    writeLines(document,
        QStringLiteral(
            "<form>\n"
            "<div class='headline'>Adressliste - Spalten</div><br/>\n"
            "<a href=''><span id='new-address-column'>Neue Spalte hinzufügen</span></a> - \n"
            "<a href=''><span id='delete-address-column'>Ausgewählte Spalten löschen</span></a>\n"
            "</form>\n"
            "<form name='multiselect'>\n"
            "<p><table cellpadding='4' cellspacing='0' border='1' style='text-align: left; '>\n"
            "<tbody>\n"
            "<tr>\n"
            "<th>&#160;</th>\n"
            "<th>Spalte</th>\n"
            "<th>&#160;</th>\n"
            "<th>&#160;</th>\n"
            "</tr>"));
    const int last = int(AddressColumns.size()) - 1;
    // Begins at 1, so the placeholder gets no row. A list with nothing else gives an empty table.
    for (int i = 1; i <= last; ++i) {
        const QString n = QString::number(i);
        document.writeln(u"<tr>");
        document.writeln(QStringLiteral("<td><input type='checkbox' id='check-address-column_") + n
            + (AddressColumnSelected.at(i) ? QStringLiteral("' CHECKED></td>")
                                           : QStringLiteral("'></td>")));
        document.writeln(QStringLiteral("<td nowrap><span id='change-address-column_") + n
            + QStringLiteral("'>") + views::escapeHtml(AddressColumns.at(i))
            + QStringLiteral("</span></td>"));
        writeLines(
            document, arrowCells("shift-column-down_", "shift-column-up_", i, 1, last, "Spalte"));
        document.writeln(u"</tr>");
    }
    writeLines(document,
        QStringLiteral("</tbody></table></p>\n"
                       "</form>\n"
                       "<ul>\n"
                       "<li><b>Spalte ändern:</b> Auf Spaltenbezeichnung klicken</li>\n"
                       "</ul>"));
    endEditPage(document);
}

void Tool_edit_address_columns_Click()
{
    // Makes a new list instead of fitting the old one, which clears the ticks and sets the length
    // in one step.
    AddressColumnSelected = QList<bool>(AddressColumns.size(), false);
    Show_Edit_Address_Columns();
}

void shiftAddressColumn(int row, int step)
{
    // Both rows must be columns: row 1 with step -1 would swap with the placeholder, the last row
    // with step +1 would run past the end.
    if (!validColumn(row) || !validColumn(row + step))
        return;
    // The ticks stay with the row positions.
    AddressColumns.swapItemsAt(row, row + step);
    settings::SaveSettings();
    Show_Edit_Address_Columns();
}

void changeAddressColumn(int row)
{
    if (!validColumn(row) || !editPageDialogs().chooseAddressColumn)
        return;
    const std::optional<QString> chosen
        = editPageDialogs().chooseAddressColumn(AddressColumns.at(row));
    // An empty name is treated like a cancelled dialog, so no column ends up without a name.
    if (!chosen || chosen->isEmpty())
        return;
    AddressColumns[row] = *chosen;
    settings::SaveSettings();
    Show_Edit_Address_Columns();
}

void tickAddressColumn(int row)
{
    if (!validColumn(row))
        return;
    // The list may be shorter than the columns when these changed elsewhere; without fitting, the
    // access below could go out of range.
    fitColumnTicks();
    AddressColumnSelected[row] = !AddressColumnSelected.at(row);
    Show_Edit_Address_Columns();
}

void deleteAddressColumns()
{
    fitColumnTicks();
    if (ui::MsgBox(QStringLiteral("Ausgewählte Spalten wirklich löschen?"), ui::Buttons::YesNo,
            ui::Icon::Question, QStringLiteral("Spalten löschen"))
        == ui::Answer::Yes) {
        // The new list gets its own placeholder first, so the columns keep counting from 1. From
        // "", "Name", "Ort" and "Telefon" with "Ort" ticked, "", "Name" and "Telefon" remain.
        QStringList kept { QString() };
        for (int i = 1; i < AddressColumns.size(); ++i) {
            if (!AddressColumnSelected.at(i))
                kept << AddressColumns.at(i);
        }
        AddressColumns = kept;
        settings::SaveSettings();
        // The ticks belong to positions, and the remaining columns have moved up, so old ticks
        // would now mark other columns.
        AddressColumnSelected = QList<bool>(AddressColumns.size(), false);
    }
    Show_Edit_Address_Columns();
}

void newAddressColumn()
{
    if (!editPageDialogs().chooseAddressColumn)
        return;
    // The empty name asks the dialog to preselect the column chosen last.
    const std::optional<QString> chosen = editPageDialogs().chooseAddressColumn(QString());
    if (!chosen || chosen->isEmpty())
        return;
    AddressColumns.append(*chosen);
    settings::SaveSettings();
    // Gives the column added at the end an unticked box.
    fitColumnTicks();
    Show_Edit_Address_Columns();
}

// ---------------------------------------------------------------------------------------
// Special-day colour sets

void Show_Edit_SpecialDays()
{
    // The shortest list decides how many sets are shown, less one for the unused element 0: sizes
    // 4, 4 and 3 give 2 sets. This is the same limit that validSet applies.
    const int sets = int(std::min({ SpecialDaysBackColors.size(), SpecialDaysTextColors.size(),
                         SpecialDaysStrings.size() }))
        - 1;
    QStringList rules;
    // The rules have to be ready before beginEditPage, which writes the style element. Each class
    // is used by the sample cell of its set below, which so appears in the set's own colours.
    for (int n = 1; n <= sets; ++n)
        rules << QStringLiteral("td.specialdays") + QString::number(n) + QStringLiteral(" {color: ")
                + platform::ColorToHTML(SpecialDaysTextColors.at(n))
                + QStringLiteral("; background-color: ")
                + platform::ColorToHTML(SpecialDaysBackColors.at(n))
                + QStringLiteral("; font-size: ") + views::fontSizeText() + QStringLiteral("pt; }");
    platform::HtmlDocument &document = beginEditPage(QStringLiteral("editspecialdays"), rules);
    writeLines(document,
        QStringLiteral(
            "<form>\n"
            "<div class='headline'>Farbverwaltung für spezielle Tage</div><br/>\n"
            "<a href=''><span id='SD-new-entry'>Neuen Eintrag anlegen</span></a> - \n"
            "<a href=''><span id='SD-delete-entry'>Ausgewählte Einträge löschen</span></a>\n"
            "</form>\n"
            "<form name='multiselect'>\n"
            "<p><table cellpadding='4' cellspacing='0' border='1' style='text-align: left; '>\n"
            "<tbody>"));
    for (int n = 1; n <= sets; ++n) {
        const QString s = QString::number(n);
        document.writeln(u"<tr>");
        // Always written unticked: unlike the other pages, this one keeps no ticks in the program.
        // deleteSpecialDaySets reads the boxes from the click itself.
        document.writeln(QStringLiteral("<td><input type='checkbox' id='check-SD-category_") + s
            + QStringLiteral("'></td>"));
        document.writeln(QStringLiteral("<td class='specialdays") + s
            + QStringLiteral("'>Farbkombination ") + s + QStringLiteral("</td>"));
        document.writeln(
            QStringLiteral("<td nowrap><a href=''><span id='SD-change-backgroundcolor_") + s
            + QStringLiteral("'>Hintergrund ändern</span></a></td>"));
        document.writeln(QStringLiteral("<td nowrap><a href=''><span id='SD-change-textcolor_") + s
            + QStringLiteral("'>Textfarbe ändern</span></a></td>"));
        document.writeln(QStringLiteral("<td nowrap><a href=''><span id='SD-change-days_") + s
            + QStringLiteral("'>Tage anzeigen/ändern</span></a></td>"));
        document.writeln(u"</tr>");
    }
    writeLines(document,
        QStringLiteral("</tbody></table></p>\n"
                       "</form>\n"
                       "<ul>\n"
                       "<li><b>Farben ändern:</b> Auf 'Hintergrund ändern' oder 'Textfarbe ändern' "
                       "klicken</li>\n"
                       "<li><b>Tage ändern:</b> Auf 'Tage anzeigen/ändern' klicken</li>\n"
                       "</ul>"));
    endEditPage(document);
}

// There are no stored ticks to clear, so showing the page is enough.
void Tool_edit_special_days_Click()
{
    Show_Edit_SpecialDays();
}

// All three lists grow by one together; otherwise validSet would not accept the new set.
void newSpecialDaySet()
{
    SpecialDaysTextColors.append(0);
    // Red is in the low byte, then green, then blue: 199, 243 and 65 make 4322247, in HTML
    // notation #C7F341. The text colour 0 above is black.
    SpecialDaysBackColors.append(199 + 243 * 256 + 65 * 65536);
    SpecialDaysStrings.append(QString());
    specialDaysChanged();
}

void deleteSpecialDaySets(const ClickEvent &click)
{
    if (ui::MsgBox(QStringLiteral("Ausgewählte Einträge wirklich löschen?"), ui::Buttons::YesNo,
            ui::Icon::Question)
        != ui::Answer::Yes) {
        // Writing the page again also clears the boxes that were ticked.
        Show_Edit_SpecialDays();
        return;
    }
    // Each new list starts with the unused element 0, so the sets still count from 1. Those behind
    // a deleted set move up: without set 2, the former set 3 becomes set 2.
    QList<qint32> text { 0 };
    QList<qint32> back { 0 };
    QStringList days { QString() };
    for (int n = 1; validSet(n); ++n) {
        // Each box names its set in its id; a box that is not on the page counts as unticked.
        const bool ticked = click.event
            && click.event->elementChecked(
                QStringLiteral("check-SD-category_") + QString::number(n));
        if (ticked)
            continue;
        text << SpecialDaysTextColors.at(n);
        back << SpecialDaysBackColors.at(n);
        days << SpecialDaysStrings.at(n);
    }
    // The lists are replaced only after the loop, which reads the old ones and needs their
    // numbering to match the box ids on the page.
    SpecialDaysTextColors = text;
    SpecialDaysBackColors = back;
    SpecialDaysStrings = days;
    specialDaysChanged();
}

void changeSpecialDayColor(int set, bool text)
{
    if (!validSet(set))
        return;
    // Refers to the element inside the list, so the list must not change its length while the
    // dialog is open.
    qint32 &colour = text ? SpecialDaysTextColors[set] : SpecialDaysBackColors[set];
    if (editPageDialogs().chooseColor) {
        // A cancelled dialog keeps the colour.
        if (const std::optional<qint32> chosen = editPageDialogs().chooseColor(colour))
            colour = *chosen & 0xFFFFFF;
    }
    // Also reached after a cancelled dialog; then the unchanged colours are saved and drawn again.
    specialDaysChanged();
}

void changeSpecialDays(int set)
{
    if (!validSet(set))
        return;
    // The first test guards against an unregistered dialog. Settings and style sheets are touched
    // only after confirmed changes, while the page is written again in either case.
    if (editPageDialogs().editSpecialDays && editPageDialogs().editSpecialDays(set)) {
        settings::SaveSettings();
        views::BuildStyleSheets();
    }
    Show_Edit_SpecialDays();
}

} // namespace actions
