/*
 * Builds the main window's menu tree once as plain data and answers lookups on it. Small factory
 * functions fill the nested items, and buildTree puts them together in display order. The finished
 * tree sits in a constant static that is created on the first request, and the two lookups walk
 * that same tree recursively. No call order is needed, because either lookup creates the tree if
 * it does not exist yet. Item names are compared exactly, including upper and lower case, so
 * changing a name here changes what callers must ask for.
 */
#include "mainwindow/menutree.h"

namespace mainwindow {

namespace {

// Both texts are decoded as UTF-8, so the literals with umlauts, such as "&Öffnen", must reach the
// program as UTF-8 bytes. The other fields keep their defaults: visible, running a command, no
// children and no shortcut.
MenuItem item(const char *caption, const char *name)
{
    MenuItem m;
    m.caption = QString::fromUtf8(caption);
    m.name = QString::fromUtf8(name);
    return m;
}

// The two flags are independent. With runsCommand true the item is hidden but menuCommandNames
// still lists it, as with File_Export_Outlook. With false it drops out of that list, as with
// File_Import_Ical, yet findMenuItem still finds it.
MenuItem hiddenItem(const char *caption, const char *name, bool runsCommand)
{
    MenuItem m = item(caption, name);
    m.hidden = true;
    m.runsCommand = runsCommand;
    return m;
}

// The children are taken by value and moved in, so a temporary list is not copied again here. The
// list must not be empty: isSubmenu only looks at the children, so an entry without them would
// count as a command item. The name may be empty for a submenu that nobody needs to look up.
MenuItem submenu(const char *caption, const char *name, QList<MenuItem> children)
{
    MenuItem m = item(caption, name);
    m.children = std::move(children);
    return m;
}

// The caption "-" alone makes this a separator, because isSeparator tests nothing else.
// runsCommand stays true by default, so code that gathers commands has to test for separators
// itself.
MenuItem separator()
{
    return item("-", "");
}

QList<MenuItem> buildTree()
{
    // Built ahead of the tree because item() has no parameter for a shortcut; the finished item is
    // then copied into the calendar menu.
    MenuItem record = item("&Neues Ereignis eingeben", "Edit_Record");
    record.shortcut = QStringLiteral("Ctrl+N");

    return {
        submenu("&Datei", "File",
            {
                submenu("&Neu", "File_New",
                    {
                        item("Neue &Kalenderdatei", "File_New_Calendar"),
                        item("Neue &Adressendatei", "File_New_Address"),
                        item("Neue &Tagebuchdatei", "File_New_Diary"),
                        item("Neue &Notizdatei", "File_New_Notes"),
                    }),
                submenu("&Öffnen", "File_Open",
                    {
                        item("&Kalenderdatei öffnen", "File_Open_Calendar"),
                        item("&Adressendatei öffnen", "File_Open_Address"),
                        item("&Tagebuchdatei öffnen", "File_Open_Diary"),
                        item("&Notizdatei öffnen", "File_Open_Notes"),
                    }),
                submenu("Speichern &unter...", "File_Saveas",
                    {
                        item("&Kalenderdatei speichern unter", "File_Saveas_Calendar"),
                        item("&Adressendatei speichern unter", "File_Saveas_Address"),
                        item("&Tagebuchdatei speichern unter", "File_Saveas_Diary"),
                        item("&Notizdatei speichern unter", "File_Saveas_Notes"),
                    }),
                separator(),
                hiddenItem("Passwort Kalender", "File_password_calendar", false),
                item("Zusätzliche Dateien...", "File_Additional"),
                separator(),
                submenu("&Exportieren", "File_Export",
                    {
                        submenu("A&dressen", "",
                            {
                                item("Adressen als &Text-Datei (*.csv *.gmxa)",
                                    "File_Export_Address_csv"),
                                hiddenItem("Adressen nach &Outlook", "File_Export_Outlook", true),
                            }),
                        submenu("&Anzeige", "", { item("Anzeige als &HTML", "File_Export_HTML") }),
                        submenu("&Kalender", "",
                            { item("Kalender als &ICal (*.ics)", "File_Export_ics") }),
                        submenu("&Tagebuch", "",
                            {
                                item("Tagebuch als &HTML", "export_diary_html"),
                                item("Tagebuch als &RTF", "export_diary_rtf"),
                            }),
                    }),
                submenu("&Importieren", "File_Import",
                    {
                        submenu("&Adressen", "",
                            {
                                item("Corvessa ZT &Adressen (*.cva, *.xml)",
                                    "File_import_ZT_addresses"),
                                item("Adressen aus csv-Datei (*.csv, *.txt)",
                                    "File_import_csv_addresses"),
                                item("Adressen aus &Outlook", "File_Import_Outlook_Addresses"),
                                item("Adressen aus &Palm Adress-Datei",
                                    "File_Import_Palm_Addresses"),
                            }),
                        submenu("&Ereignisse", "",
                            {
                                item("Corvessa ZT &Ereignisse (*.cvk, *.xml)", "File_import_ZT"),
                                item("Corvessa &Classic (*.rmd)", "File_Import_Rmd"),
                                hiddenItem("Ereignisse aus Outlook", "File_import_outlook", true),
                                hiddenItem("&Ical (*.ics)", "File_Import_Ical", false),
                                item("csv &Geburtstagsdateien (*.csv)", "File_Import_Birhtday_Csv"),
                            }),
                        submenu("&Tagebuch", "",
                            { item("Corvessa ZT &Tagebuch", "File_import_diary_ZT") }),
                    }),
                separator(),
                item("&Drucken", "File_Print_display"),
                item("Druck&vorschau", "File_print_preview"),
                separator(),
                item("&Backup", "File_Backup"),
                separator(),
                item("&Standby", "File_StandBy"),
                item("&Beenden", "File_Exit"),
            }),
        submenu("&Kalender", "Edit",
            {
                item("Geburtstage &eingeben", "Edit_Birthday"),
                item("&Termine eingeben", "Edit_Event"),
                item("Auf&gaben eingeben", "Edit_Todo"),
                record,
                separator(),
                item("Ereignis&liste", "Edit_List"),
                item("A&ufgabenliste", "Edit_TodoList"),
                separator(),
                item("&Suchen in Ereignissen", "Edit_search"),
            }),
        submenu("&Adressen", "Adresses",
            {
                item("Neue A&dresse eingeben", "AddAddress"),
                separator(),
                item("Adress/Telefonliste (&konfigurierbar) ", "ConfigurableAddressList"),
                item("&Adressliste", "AddressList"),
                item("&Telefonliste", "TelefonList"),
                separator(),
                item("&Suchen in Adressen", "Edit_Address_Search"),
            }),
        submenu("&Tagebuch", "Diary",
            {
                item("&Eintrag (Neu oder Bearbeiten)", "Diary_new_entry"),
                item("&Anzeigen", "Diary_show"),
                item("&Bereich anzeigen", "Diary_show_from_to"),
                separator(),
                item("&Suchen im Tagebuch", "Diary_search"),
                separator(),
                item("&Passwort für Tagebuch ändern", "diary_change_password"),
            }),
        submenu("&Notizen", "Notes",
            {
                item("&Neue Notiz", "notes_new"),
                item("Notizen &Anzeigen", "notes_display"),
                item("Notizen - &Bereich anzeigen", "notes_from_to"),
                item("&Suchen in den Notizen", "notes_search"),
            }),
        submenu("An&zeige", "Display",
            {
                item("&Standardanzeige", "Display_Standard"),
                item("&Listenanzeige", "Display_List"),
                item("&Tagesanzeige", "Display_Day"),
                item("&Wochenanzeige", "Display_Week"),
                item("&Monatsanzeige Liste", "Display_Month"),
                item("M&onatsanzeige Kalender", "Display_Month_Calendar"),
                item("&Jahresanzeige", "Display_year"),
                separator(),
                item("&Feiertagsliste anzeigen", "Display_Holidays"),
                item("&kirchliche Sonntagsliste anzeigen", "Display_Sundays"),
            }),
        submenu("&Diverses", "Tools",
            {
                item("&Astronomische Berechnungen", "Tools_Astro"),
                item("&Globale Suche", "tools_global_search"),
                separator(),
                item("&Einstellungen", "Tools_options"),
                item("Einstellungen exportieren", "Tools_Options_Export"),
                item("Einstellungen importieren", "Tools_options_import"),
                separator(),
                item("&Kategorien für Ereignisse bearbeiten", "Tool_edit_event_category"),
                item("Kategorien für &Notizen bearbeiten", "Tool_edit_note_category"),
                item("&Spalten für Adressliste bearbeiten", "Tool_edit_address_columns"),
                item("&Farben für spezielle Tage bearbeiten", "Tool_edit_special_days"),
            }),
        submenu("&Hilfe", "Help",
            {
                item("&Inhalt", "Help_Content"),
                separator(),
                item("&Über Corvessa ZT", "Help_About"),
            }),
        // Context menus of the tree beside the diary and notes pages; never in the bar.
        [] {
            // submenu() cannot set the hidden flag, so a lambda called on the spot builds the
            // menu, changes it and hands it over as one list element.
            MenuItem m = submenu("DiaryTree", "DiaryTree",
                {
                    item("Tagebucheintrag bearbeiten", "DiaryTree_Edit"),
                    item("Tagebucheintrag löschen", "DiaryTree_Delete"),
                    separator(),
                    item("neuer Tagebucheintrag", "DiaryTree_New"),
                });
            // Only the menu itself is marked. Its entries keep hidden false and runsCommand true,
            // so their names, such as DiaryTree_Edit, still appear among the command names.
            m.hidden = true;
            return m;
        }(),
        [] {
            MenuItem m = submenu("NotesTree", "NotesTree",
                {
                    item("Notiz bearbeiten", "NotesTree_Edit"),
                    item("Notiz löschen", "NotesTree_Delete"),
                    separator(),
                    item("neue Notiz", "NotesTree_New"),
                });
            // Set on the top entry only, as for the diary tree; code that shows the menu bar has
            // to check this flag to leave the menu out.
            m.hidden = true;
            return m;
        }(),
    };
}

// Appends to names depth first, so the result follows the menus from top to bottom. The hidden
// flag is deliberately not tested. For example, File_Saveas_Notes is followed directly by
// File_Additional: the separator and File_password_calendar, whose runsCommand is false, are
// passed over.
void collectNames(const QList<MenuItem> &items, QStringList &names)
{
    for (const MenuItem &m : items) {
        // Submenus must be tested first. Their runsCommand is true by default, so the second
        // branch would otherwise add names such as File_New, or even empty ones.
        if (m.isSubmenu())
            collectNames(m.children, names);
        else if (!m.isSeparator() && m.runsCommand)
            names << m.name;
    }
}

// Returns the first match in depth-first order, with a parent tested before its children; if a
// name occurred twice, the later item could not be reached. The pointer leads into the given list,
// so that list must outlive it and stay unchanged.
const MenuItem *find(const QList<MenuItem> &items, const QString &name)
{
    for (const MenuItem &m : items) {
        if (m.name == name && !m.isSeparator())
            return &m;
        // A leaf has an empty child list, so the recursion ends there with nullptr and the loop
        // goes on to the next sibling. File_New_Diary, for instance, is found two levels below
        // File and passed up unchanged through both calls.
        if (const MenuItem *found = find(m.children, name))
            return found;
    }
    return nullptr;
}

} // namespace

const QList<MenuItem> &mainMenuTree()
{
    // Initialised on the first call only, which C++ guarantees even when several threads arrive
    // together. As the tree is constant afterwards, references and item pointers into it stay
    // valid until the statics are destroyed at program end.
    static const QList<MenuItem> tree = buildTree();
    return tree;
}

// Walks the tree anew on each call and returns a list of the caller's own.
QStringList menuCommandNames()
{
    QStringList names;
    collectNames(mainMenuTree(), names);
    return names;
}

const MenuItem *findMenuItem(const QString &name)
{
    // Several submenus, such as those below File_Export, have an empty name. Without this check an
    // empty search name would return the first of them instead of nullptr.
    if (name.isEmpty())
        return nullptr;
    return find(mainMenuTree(), name);
}

} // namespace mainwindow
