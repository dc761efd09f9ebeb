// The event category page and the note category page.

#include "actions/clickdispatcher.h"
#include "actions/editpages.h"
#include "actions/editpagesframe.h"
#include "platform/messages.h"
#include "platform/textutils.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/calendarrecord.h"
#include "records/categorylists.h"
#include "records/notesfile.h"
#include "settings/categories.h"
#include "settings/settings.h"
#include "views/pageframe.h"

namespace actions {

using records::CalendarRecords;
using records::NoteRecords;
using settings::EventCategories;
using settings::NoteCategories;
using views::escapeHtml;

namespace {

// Category text given to the events and notes of a deleted category.
const QString Unfiled = QStringLiteral("Nicht abgelegt");

// Ignores letter case but not spaces: "Sport" equals "SPORT" but not "Sport ". categoryNameFree
// also trims, so it treats more names as equal than this does.
bool sameCategory(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The number at the end of the id is what brings the row back with a click. The tick comes from
// the stored state, so it survives each rewriting of the page.
QString tickCell(const char *token, int row, bool ticked)
{
    return QStringLiteral("<td><input type='checkbox' id='") + QLatin1String(token)
        + QString::number(row)
        + (ticked ? QStringLiteral("' CHECKED></td>") : QStringLiteral("'></td>"));
}

// The word itself is the click target: its span carries the id with the row number.
QString yesNoCell(const char *token, int row, bool yes)
{
    return QStringLiteral("<td nowrap><span id='") + QLatin1String(token) + QString::number(row)
        + (yes ? QStringLiteral("'>Ja</span></td>") : QStringLiteral("'>Nein</span></td>"));
}

// Writes the whole list, not single records, and returns whether that worked. Callers use the
// result to decide whether their change stays in memory.
bool writeCalendar()
{
    return records::Write_XMLData(
        records::CurrentCalendarFile, CalendarRecords, records::upperBound(CalendarRecords));
}

// Changes the records of a category and writes the calendar; a failed write puts the
// records back, so memory and file stay alike.
template <typename Change> bool changeRecordsOf(const QString &category, Change change)
{
    // QList shares its data until one side is modified, so this copy costs little when no record
    // matches.
    const QList<records::CalendarRecord> before = CalendarRecords;
    for (int i = 1; i <= records::upperBound(CalendarRecords); ++i) {
        // Reading with at() does not detach the shared list; only a matching record is fetched for
        // writing.
        if (sameCategory(CalendarRecords.at(i).Category, category))
            change(CalendarRecords[i]);
    }
    // The file is written even when no record matched, so false can also come back for a category
    // without events.
    if (writeCalendar())
        return true;
    CalendarRecords = before;
    return false;
}

// Asked after a new icon or colour. With any answer but Yes the existing events keep their old
// look and only the category changes.
bool applyToRecords()
{
    return ui::MsgBox(
               QStringLiteral("Änderung auf bisherige Ereignisse anwenden?"), ui::Buttons::YesNo)
        == ui::Answer::Yes;
}

// Entry 0 is included, so an index in this list is also the row number; askNewName relies on that
// for the old name and for the entry to skip.
QStringList eventNames()
{
    QStringList names;
    for (const settings::CategoryEntry &entry : std::as_const(EventCategories))
        names << entry.Name;
    return names;
}

QStringList noteNames()
{
    QStringList names;
    for (const settings::NoteCategoryEntry &entry : std::as_const(NoteCategories))
        names << entry.Name;
    return names;
}

// The new name for a category, asked; nullopt when none is to be taken (entry 0, an empty
// answer, or a name that another entry has, entry 0 included, in any case and spacing).
std::optional<QString> askNewName(int row, const QStringList &names)
{
    // Row 0 is turned down here and not by the callers' range check, so that the user sees a
    // message instead of nothing happening.
    if (row == 0) {
        ui::MsgBox(
            QStringLiteral("Text für Kategorie 'Nicht abgelegt' kann nicht geändert werden"));
        return std::nullopt;
    }
    const std::optional<QString> answer = ui::InputBox(
        QStringLiteral("Neue Bezeichnung für '") + names.at(row) + QStringLiteral("' eingeben"));
    // A cancelled prompt and an answer of spaces alone both end without a message.
    if (!answer || answer->trimmed().isEmpty())
        return std::nullopt;
    // The row itself is left out of the comparison, so "sport" may become "Sport".
    if (!categoryNameFree(*answer, names, row)) {
        ui::MsgBox(QStringLiteral("Neue Bezeichnung bereits vorhanden"));
        return std::nullopt;
    }
    // The name goes back as typed; trimming serves only the two checks above.
    return answer;
}

// Moves a user row one place up (step -1) or down (+1); the built-in first entry keeps its
// place. False when either row is not one of the user rows.
template <typename List> bool swapUserRows(List &list, int row, int step)
{
    // Both ends of the move are checked. Row 1 with step -1 would reach entry 0, and the last row
    // with step +1 would leave the list, so both are refused.
    const int other = row + step;
    if (row < 1 || other < 1 || row >= list.size() || other >= list.size())
        return false;
    // Whole entries change places, so a tick moves along with its category.
    list.swapItemsAt(row, other);
    return true;
}

// Switches the tick of a user row; false when the row is none.
template <typename List> bool toggleTick(List &list, int row)
{
    if (row < 1 || row >= list.size())
        return false;
    // A tick is stored as -1, and readers test for "not 0". The Ja/Nein flags of event categories
    // differ: there 1 means yes.
    qint16 &selected = list[row].Selected;
    selected = selected != 0 ? 0 : -1;
    return true;
}

// first is 0 for actions that entry 0 may reach, such as its flags, and 1 for those it has no part
// in, its icon and colour.
bool validEventRow(int row, int first = 0)
{
    return row >= first && row < EventCategories.size();
}

bool validNoteRow(int row, int first = 0)
{
    return row >= first && row < NoteCategories.size();
}

} // namespace

// ---------------------------------------------------------------------------------------
// Event categories

void Show_Edit_Event_Category()
{
    // Row numbers on the page are list indexes, so the page has to be written again whenever the
    // list changes its order or length; otherwise a click would hit another category.
    platform::HtmlDocument &document = beginEditPage(QStringLiteral("editeventcategory"));
    // The order of the two options matters: eventCategoryAction goes by the selected index, 0 for
    // deleting and 1 for the display status.
    writeLines(document,
        QStringLiteral(
            "<form>\n"
            "<div class='headline'>Kategorieverwaltung</div>\n"
            "<div><a href=''><span id='category-new'>Neue Kategorie anlegen</span></a></div>\n"
            "Ausgewählte: \n"
            "<select name='select_action'>\n"
            "<option selected>löschen</option>\n"
            "<option>Anzeigestatus ändern</option>\n"
            "</select>\n"
            "<button id='category-execute-action' type='button' "
            "value='Ausführen'>Ausführen</button>\n"
            "</form>\n"
            "<p>\n"
            "<form name='multiselect'>\n"
            "<p><table cellpadding='4' cellspacing='0' border='1' style='text-align: left; '>\n"
            "<tbody>\n"
            "<tr>\n"
            "<th>&#160;</th>\n"
            "<th>Kategorie</th>\n"
            "<th>Icon</th>\n"
            "<th>Überall anzeigen</th>\n"
            "<th>Kategorie hinzufügen</th>\n"
            "<th>&#160;</th>\n"
            "<th>&#160;</th>\n"
            "<th>&#160;</th>\n"
            "</tr>"));
    const int last = int(EventCategories.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        const settings::CategoryEntry &e = EventCategories.at(i);
        const QString n = QString::number(i);
        document.writeln(u"<tr>");
        // Entry 0 gets no box, so it cannot be ticked for deletion.
        document.writeln(i == 0 ? QStringLiteral("<td>&#160;</td>")
                                : tickCell("check-category_", i, e.Selected != 0));
        document.writeln(QStringLiteral("<td nowrap><span id='change-category-text_") + n
            + QStringLiteral("' style='color:") + platform::ColorToHTML(e.Color)
            + QStringLiteral("'>") + escapeHtml(e.Name) + QStringLiteral("</span></td>"));
        // Three cases: nothing for entry 0, the picture itself when an icon is set, otherwise the
        // text "kein Icon". The last two carry the same id, so a click on either opens the icon
        // choice.
        if (i == 0)
            document.writeln(u"<td>&#160;</td>");
        else if (!e.Icon.isEmpty())
            document.writeln(QStringLiteral("<td nowrap><img id='change-category-icon_") + n
                + QStringLiteral("' src='") + escapeHtml(e.Icon) + QStringLiteral("' title='")
                + escapeHtml(e.Icon) + QStringLiteral("'></td>"));
        else
            document.writeln(QStringLiteral("<td><span id='change-category-icon_") + n
                + QStringLiteral("'>kein Icon</span></td>"));
        // Only the value 1 is shown as "Ja", the same test that toggleEventCategoryFlag uses when
        // it switches.
        document.writeln(yesNoCell("change-category-display_", i, e.ShowEverywhere == 1));
        document.writeln(yesNoCell("change-category-add_", i, e.AddCategory == 1));
        if (i == 0)
            document.writeln(u"<td>&#160;</td>");
        else
            document.writeln(QStringLiteral("<td nowrap><a href=''><img id='change-category-color_")
                + n + QStringLiteral("' src='") + systemPicture("changecolor.gif")
                + QStringLiteral("' alt='Farbe ändern'></a></td>"));
        // The movable rows start at 1. With one user category, first and last are both 1 and no
        // arrows appear.
        writeLines(document, arrowCells("shift-down_", "shift-up_", i, 1, last, "Kategorie"));
        document.writeln(u"</tr>");
    }
    writeLines(document,
        QStringLiteral(
            "</tbody></table></p>\n"
            "</form>\n"
            "<ul>\n"
            "<li><b>Text für Kategorie ändern:</b> Auf Kategoriebezeichnung klicken</li>\n"
            "<li><b>Icon ändern:</b> Auf Icon oder Text 'kein Icon' klicken</li>\n"
            "<li><b>Status für 'Überall anzeigen' ändern:</b> Auf Status klicken <br>Ja: "
            "Kategorie wird in allen Anzeigen angezeigt.<br> Nein: Kategorie wird nur in "
            "Standardansicht angezeigt.</li>\n"
            "<li><b>Status für 'Kategorie hinzufügen' ändern:</b> Auf Status klicken <br>Ja: "
            "Kategorie wird in allen Anzeigen ausser Standardansicht hinzugefügt.<br> Nein: "
            "Kategorie wird nicht hinzugefügt.</li>\n"
            "</ul>"));
    endEditPage(document);
}

// Ticks are kept in the entries, so without this reset those from an earlier visit would still
// count for the next deletion.
void Tool_edit_event_category_Click()
{
    for (int i = 1; i < EventCategories.size(); ++i)
        EventCategories[i].Selected = 0;
    Show_Edit_Event_Category();
}

// A refused move ends without redrawing or saving, since nothing changed.
void shiftEventCategory(int row, int step)
{
    if (!swapUserRows(EventCategories, row, step))
        return;
    Show_Edit_Event_Category();
    settings::SaveSettings();
}

// display selects the flag: true for "Überall anzeigen", false for "Kategorie hinzufügen". Entry 0
// may be switched too.
void toggleEventCategoryFlag(int row, bool display)
{
    if (!validEventRow(row))
        return;
    settings::CategoryEntry &e = EventCategories[row];
    qint16 &flag = display ? e.ShowEverywhere : e.AddCategory;
    // Any value other than 1 counts as no and becomes 1, so the flag holds only 0 or 1 after the
    // first click.
    flag = flag == 1 ? 0 : 1;
    Show_Edit_Event_Category();
    settings::SaveSettings();
}

// The entry takes the chosen icon at once; its events follow only when the user agrees. If their
// file cannot be written, the events go back to the old icon while the category keeps the new one.
void changeEventCategoryIcon(int row)
{
    if (!validEventRow(row, 1) || !editPageDialogs().chooseIcon)
        return;
    settings::CategoryEntry &e = EventCategories[row];
    const QString old = e.Icon;
    e.Icon = editPageDialogs().chooseIcon(e.Icon);
    // A cancelled choice returns the current path, so icon and old value are equal and the
    // question is not asked.
    if (e.Icon != old && applyToRecords()) {
        const QString icon = e.Icon;
        changeRecordsOf(e.Name, [&icon](records::CalendarRecord &r) { r.Icon = icon; });
    }
    Show_Edit_Event_Category();
    settings::SaveSettings();
}

void renameEventCategory(int row)
{
    if (!validEventRow(row))
        return;
    // Row 0 passes the check above on purpose: askNewName then explains why that name is fixed.
    const std::optional<QString> name = askNewName(row, eventNames());
    if (!name)
        return;
    const QString newName = *name;
    // The category keeps its old name when its records could not be saved with the new one.
    if (!changeRecordsOf(EventCategories.at(row).Name,
            [&newName](records::CalendarRecord &r) { r.Category = newName; }))
        return;
    // The entry is renamed only after its events, because changeRecordsOf finds them by the old
    // name, which it reads from this very entry.
    EventCategories[row].Name = newName;
    settings::SaveSettings();
    Show_Edit_Event_Category();
}

void changeEventCategoryColor(int row)
{
    if (!validEventRow(row, 1))
        return;
    settings::CategoryEntry &e = EventCategories[row];
    const qint32 old = e.Color;
    // A dialog that is not registered is treated like a cancelled one.
    const std::optional<qint32> chosen
        = editPageDialogs().chooseColor ? editPageDialogs().chooseColor(e.Color) : std::nullopt;
    if (chosen) {
        // Only the low 24 bits, one byte each for red, green and blue, are kept: 0x010000FF
        // becomes 0x0000FF. Masking before the comparison keeps higher bits from passing as a new
        // colour.
        e.Color = *chosen & 0xFFFFFF;
        if (e.Color != old && applyToRecords()) {
            // Events hold their colour as HTML text, while the category holds it as a number, so
            // it is converted once for all of them.
            const QString colour = platform::ColorToHTML(e.Color);
            changeRecordsOf(e.Name, [&colour](records::CalendarRecord &r) { r.Color = colour; });
        }
    }
    settings::SaveSettings();
    Show_Edit_Event_Category();
}

// A tick is only noted in memory and drawn; this does not write the settings.
void tickEventCategory(int row)
{
    if (toggleTick(EventCategories, row))
        Show_Edit_Event_Category();
}

namespace {

// Works on copies first: kept becomes the new category list, and deleted holds the names to look
// for in the events. With "Arbeit" ticked beside "Sport", kept holds entry 0 and "Sport", and an
// event filed under "arbeit" is reset.
void deleteTickedEventCategories()
{
    if (ui::MsgBox(QStringLiteral("Ausgewählte Kategorien wirklich löschen?\r\nAlle Ereignisse "
                                  "mit diesen Kategorien werden auf 'Nicht abgelegt' gesetzt!"),
            ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Kategorien löschen"))
        != ui::Answer::Yes) {
        Show_Edit_Event_Category();
        return;
    }
    // Entry 0 is taken over without looking at its tick, so the list never becomes empty. It must
    // exist when this runs.
    QList<settings::CategoryEntry> kept { EventCategories.at(0) };
    QStringList deleted;
    for (int i = 1; i < EventCategories.size(); ++i) {
        if (EventCategories.at(i).Selected == 0)
            kept << EventCategories.at(i);
        else
            deleted << EventCategories.at(i).Name;
    }
    const QList<records::CalendarRecord> before = CalendarRecords;
    for (int i = 1; i <= records::upperBound(CalendarRecords); ++i) {
        records::CalendarRecord &r = CalendarRecords[i];
        for (const QString &name : std::as_const(deleted)) {
            if (sameCategory(r.Category, name)) {
                r.Category = Unfiled;
                // Group, colour and icon are reset together with the category, so the event keeps
                // nothing of the look of the deleted one.
                r.Group = 0;
                r.Color = QStringLiteral("#000000");
                r.Icon.clear();
                break;
            }
        }
    }
    // Categories and records part only together: a failed write keeps both as they were.
    if (writeCalendar()) {
        EventCategories = kept;
        settings::SaveSettings();
    } else {
        CalendarRecords = before;
    }
    Show_Edit_Event_Category();
}

// "Cancel" leaves the flags and the settings file alone. Yes and No give all ticked categories the
// same value, whatever each had before; the ticks stay set.
void changeTickedDisplayStatus()
{
    const ui::Answer answer = ui::MsgBox(
        QStringLiteral("Neuer Status für 'Überall anzeigen'"), ui::Buttons::YesNoCancel);
    if (answer == ui::Answer::Yes || answer == ui::Answer::No) {
        for (int i = 1; i < EventCategories.size(); ++i) {
            if (EventCategories.at(i).Selected != 0)
                EventCategories[i].ShowEverywhere = answer == ui::Answer::Yes ? 1 : 0;
        }
        settings::SaveSettings();
    }
    Show_Edit_Event_Category();
}

} // namespace

void eventCategoryAction(const ClickEvent &click)
{
    // Stays 0, the option "löschen", when the click brings no form state or no element of that
    // name. Deleting asks for confirmation before it touches anything.
    int choice = 0;
    if (click.event) {
        for (const platform::FormElementState &element : click.event->formElements) {
            if (element.name == QLatin1String("select_action")) {
                choice = element.selectedIndex;
                break;
            }
        }
    }
    // An index other than 0 or 1 does nothing, not even a redraw.
    if (choice == 0)
        deleteTickedEventCategories();
    else if (choice == 1)
        changeTickedDisplayStatus();
}

// A cancelled or blank answer ends early and leaves the page as it stands.
void newEventCategory()
{
    const std::optional<QString> answer = ui::InputBox(QStringLiteral("Neue Kategorie eingeben"));
    if (!answer || answer->trimmed().isEmpty())
        return;
    records::AddEventCategory(*answer, false, false);
    Show_Edit_Event_Category();
}

// ---------------------------------------------------------------------------------------
// Note categories

void Show_Edit_Note_Category()
{
    // Same layout as the event page, but with ids of its own, since both kinds of category share
    // one click dispatcher.
    platform::HtmlDocument &document = beginEditPage(QStringLiteral("editnotecategory"));
    writeLines(document,
        QStringLiteral(
            "<form>\n"
            "<div class='headline'>Kategorieverwaltung - Notizen</div><br/>\n"
            "<a href=''><span id='note-category-new'>Neue Kategorie anlegen</span></a> - \n"
            "<a href=''><span id='note-category-delete'>Ausgewählte Kategorie löschen</span></a>\n"
            "</form>\n"
            "<form name='multiselect'>\n"
            "<p><table cellpadding='4' cellspacing='0' border='1' style='text-align: left; '>\n"
            "<tbody>\n"
            "<tr>\n"
            "<th>&#160;</th>\n"
            "<th>Kategorie</th>\n"
            "<th>&#160;</th>\n"
            "<th>&#160;</th>\n"
            "</tr>"));
    const int last = int(NoteCategories.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        const settings::NoteCategoryEntry &e = NoteCategories.at(i);
        document.writeln(u"<tr>");
        // As on the event page, entry 0 has no box; its name can be clicked, but askNewName
        // refuses to change it.
        document.writeln(i == 0 ? QStringLiteral("<td>&#160;</td>")
                                : tickCell("check-note-category_", i, e.Selected != 0));
        document.writeln(QStringLiteral("<td nowrap><span id='change-note-category-text_")
            + QString::number(i) + QStringLiteral("'>") + escapeHtml(e.Name)
            + QStringLiteral("</span></td>"));
        writeLines(
            document, arrowCells("shift-note-down_", "shift-note-up_", i, 1, last, "Kategorie"));
        document.writeln(u"</tr>");
    }
    writeLines(document,
        QStringLiteral(
            "</tbody></table></p>\n"
            "</form>\n"
            "<ul>\n"
            "<li><b>Text für Kategorie ändern:</b> Auf Kategoriebezeichnung klicken</li>\n"
            "</ul>"));
    endEditPage(document);
}

// Clears ticks left from an earlier visit, which would otherwise be deleted along with the new
// ones.
void Tool_edit_note_category_Click()
{
    for (int i = 1; i < NoteCategories.size(); ++i)
        NoteCategories[i].Selected = 0;
    Show_Edit_Note_Category();
}

namespace {

// Changes the notes of the categories and writes the notes file; a failed write puts the
// notes back.
template <typename Match> bool moveNotes(Match matches, const QString &newCategory)
{
    // Kept for the way back if the write fails; the notes share its data until the first one is
    // changed.
    const QList<records::NoteRecord> before = NoteRecords;
    for (int i = 1; i <= records::upperBound(NoteRecords); ++i) {
        if (matches(NoteRecords.at(i).Category))
            NoteRecords[i].Category = newCategory;
    }
    // Written even when no note matched, so the result tells about the file and not about whether
    // notes were moved.
    if (records::Write_notesXMLData(records::CurrentNotesFile, NoteRecords))
        return true;
    NoteRecords = before;
    return false;
}

} // namespace

void shiftNoteCategory(int row, int step)
{
    if (!swapUserRows(NoteCategories, row, step))
        return;
    Show_Edit_Note_Category();
    settings::SaveSettings();
}

void renameNoteCategory(int row)
{
    if (!validNoteRow(row))
        return;
    const std::optional<QString> name = askNewName(row, noteNames());
    if (!name)
        return;
    // A copy of the old name, which the comparison below needs for as long as the notes are being
    // searched.
    const QString old = NoteCategories.at(row).Name;
    if (!moveNotes([&old](const QString &category) { return sameCategory(category, old); }, *name))
        return;
    // Reached only after the notes file was written with the new name, so category and notes do
    // not drift apart.
    NoteCategories[row].Name = *name;
    settings::SaveSettings();
    Show_Edit_Note_Category();
}

void tickNoteCategory(int row)
{
    if (toggleTick(NoteCategories, row))
        Show_Edit_Note_Category();
}

void deleteNoteCategories()
{
    if (ui::MsgBox(QStringLiteral("Ausgewählte Kategorien wirklich löschen?\r\nAlle Notizen mit "
                                  "diesen Kategorien werden auf 'Nicht abgelegt' gesetzt!"),
            ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Kategorien löschen"))
        != ui::Answer::Yes) {
        Show_Edit_Note_Category();
        return;
    }
    // The built-in entry always stays; the loop below looks only at the user's categories.
    QList<settings::NoteCategoryEntry> kept { NoteCategories.at(0) };
    QStringList deleted;
    for (int i = 1; i < NoteCategories.size(); ++i) {
        if (NoteCategories.at(i).Selected == 0)
            kept << NoteCategories.at(i);
        else
            deleted << NoteCategories.at(i).Name;
    }
    // The test accepts a note whose category equals any of the deleted names, so all of them are
    // handled in one pass and one write. With nothing ticked no note matches.
    const bool written = moveNotes(
        [&deleted](const QString &category) {
            for (const QString &name : deleted) {
                if (sameCategory(category, name))
                    return true;
            }
            return false;
        },
        Unfiled);
    // The categories go only when their notes were saved under the new name; after a failed write
    // the page shows them again, still ticked.
    if (written) {
        NoteCategories = kept;
        settings::SaveSettings();
    }
    Show_Edit_Note_Category();
}

void newNoteCategory()
{
    const std::optional<QString> answer = ui::InputBox(QStringLiteral("Neue Kategorie eingeben"));
    if (!answer || answer->trimmed().isEmpty())
        return;
    records::AddNoteCategory(*answer, false, false);
    Show_Edit_Note_Category();
}

} // namespace actions
