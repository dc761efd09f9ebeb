/*
 * Turns button and menu keys into commands and keeps what the toolbar shows. One table describes
 * the buttons, and one shared state holds tooltip, picture and visibility, both going by position.
 * A plain click looks up a command name and runs it; a menu choice may also change a setting and a
 * tooltip before the settings are saved. Separate functions derive tooltips, visibility and
 * pictures from the settings and the history, and each ends by calling the registered handler so
 * that the window can redraw.
 */
#include "mainwindow/toolbar.h"

#include "mainwindow/commands.h"
#include "mainwindow/history.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/prompts.h"
#include "mainwindow/sidepanel.h"
#include "mainwindow/viewdispatcher.h"
#include "settings/settings.h"

namespace mainwindow::toolbar {

namespace {

// Kept in a function-local static, so it is built on first use and can be set whatever the order
// in which globals are initialised.
std::function<void()> &changedHandler()
{
    static std::function<void()> handler;
    return handler;
}

void changed()
{
    // Calling an empty std::function would throw; without a handler the state changes and nobody
    // is told.
    if (changedHandler())
        changedHandler()();
}

// The position of a row is also the index into the arrays of State, and numbers such as 8, 11 or
// 21 are written out further down, so inserting or renumbering a row means changing those places
// too. For positions 2 to 22 the last field is the position minus 2. Set_Icons doesn't read that
// field but applies the same rule itself, so the two must be kept in step.
QList<Button> buildButtons()
{
    using K = ButtonKind;
    return {
        { 1, "", K::Separator, "", 0, {}, AlwaysVisible },
        { 2, "back", K::Button, "zurück", ImageBack, {}, 0 },
        { 3, "forward", K::Button, "vor", ImageForward, {}, 1 },
        { 4, "disp_standard", K::Split, "Standardansicht", ImageStandard,
            {
                { "Tage für Vorlauf einstellen", "change_global_days_before" },
                { "Vorlauf individuell von Ereignis abhängig", "record_days_before" },
                { "Kein Vorlauf (nur Ereignisse am heutigen Tag anzeigen)", "no_days_before" },
            },
            2 },
        { 5, "disp_list", K::Split, "Listenansicht", ImageList,
            {
                { "Anzahl Tage vor aktuellem Tag einstellen", "change_days_before" },
                { "Anzahl Tage nach aktuellem Tag einstellen", "change_days_after" },
            },
            3 },
        { 6, "disp_day", K::Button, "Tagesansicht", ImageDay, {}, 4 },
        { 7, "disp_week", K::Button, "Wochenansicht", ImageWeek, {}, 5 },
        { 8, "disp_month", K::Split, "Monatsansicht", ImageMonth,
            {
                { "Monat - Liste", "month_list" },
                { "Monat - Kalender", "month_calendar" },
            },
            6 },
        { 9, "disp_year", K::Button, "Jahresansicht", ImageYear, {}, 7 },
        { 10, "", K::Separator, "", 0, {}, 8 },
        { 11, "disp_address", K::Split, "", ImageAddresses,
            {
                { "Konfigurierbare Adressliste anzeigen", "show_config_list" },
                { "Adressliste anzeigen", "show_address_list" },
                { "Telefonliste anzeigen", "show_telefon_list" },
            },
            9 },
        { 12, "disp_diary", K::Button, "Tagebuch", ImageDiary, {}, 10 },
        { 13, "disp_note", K::Button, "Notizen", ImageNotes, {}, 11 },
        { 14, "", K::Separator, "", 0, {}, 12 },
        { 15, "new_event", K::Split, "Neues Ereignis", ImageNewRecord,
            {
                { "Neuer Geburtstag", "new_event_birthday" },
                { "Neuer Termin", "new_event_event" },
                { "Neue Aufgabe", "new_event_task" },
                { "Neues beliebiges Ereignis", "new_event_event2" },
            },
            13 },
        { 16, "new_address", K::Button, "Neue Adresse", ImageNewAddress, {}, 14 },
        { 17, "new_diary", K::Button, "Neuer Tagebucheintrag", ImageNewDiary, {}, 15 },
        { 18, "new_note", K::Button, "Neue Notiz", ImageNewNote, {}, 16 },
        { 19, "", K::Separator, "", 0, {}, 17 },
        { 20, "misc_lists", K::Split, "Listen", ImageLists,
            {
                { "Ereignisliste", "eventlist" },
                { "Aufgabenliste", "tasklist" },
                { "Adressenliste", "addresslist" },
                { "Telefonliste", "telefonlist" },
            },
            18 },
        { 21, "misc_search", K::Split, "Suchen", ImageSearch,
            {
                { "Suchen im Kalender", "search_calendar" },
                { "Suchen in Adressen", "search_address" },
                { "Suchen im Tagebuch", "search_diary" },
                { "Suchen in den Notizen", "search_notes" },
                { "Globale Suche", "search_global" },
                { "Gehe zu Datum", "search_date" },
            },
            19 },
        { 22, "misc_print", K::Split, "Drucken", ImagePrint,
            {
                { "aktuelle Anzeige", "print_current" },
                { "ausgewählten Monat drucken", "print_month" },
            },
            20 },
        { 23, "", K::Separator, "", 0, {}, AlwaysVisible },
        { 24, "start-pause", K::Split, "Wecker Starten", ImageCountdownStart,
            {
                { "Text auswählen", "timer_select_text" },
                { "Sound Einstellungen", "timer_set_sound" },
            },
            VisibleByShowTimer },
        { 25, "stop", K::Button, "Wecker Stoppen", ImageCountdownStop, {}, VisibleByShowTimer },
        { 26, "", K::Placeholder, "", 0, {}, VisibleByShowTimer },
        { 27, "", K::Blank, "", 0, {}, VisibleByShowTimer },
    };
}

// The remembered choices of the split buttons: the value, its command, its tooltip.
struct Choice
{
    // Must equal the key of the menu entry in buildButtons, or the choice is not found.
    const char *menuKey;
    // The number stored in the setting; renumbering would give a saved choice another meaning.
    int value;
    // Run at the menu choice itself, and again by later plain clicks on the button.
    const char *command;
    const char *toolTip; // written by the menu choice
};

// "Adressen (aktuell:Telefonliste)" without its blank, as the button has always said it.
const QList<Choice> addressChoices {
    { "show_address_list", 1, "AddressList", "Adressen (aktuell: Adressliste)" },
    { "show_telefon_list", 2, "TelefonList", "Adressen (aktuell:Telefonliste)" },
    { "show_config_list", 3, "ConfigurableAddressList",
        "Adressen (aktuell: konfigurierbare Liste)" },
};
const QList<Choice> eventChoices {
    { "new_event_birthday", 1, "Edit_Birthday", "Neues Ereignis (aktuell: Geburtstag)" },
    { "new_event_event", 2, "Edit_Event", "Neues Ereignis (aktuell: Termin)" },
    { "new_event_task", 3, "Edit_Todo", "Neues Ereignis (aktuell: Aufgabe)" },
    { "new_event_event2", 4, "Edit_Record", "Neues Ereignis (aktuell: beliebiges Ereignis)" },
};
// The address and telephone commands are those of the address button as well; here the choice goes
// into a setting and a tooltip of its own.
const QList<Choice> listChoices {
    { "eventlist", 1, "Edit_List", "Listen (aktuell: Ereignisliste)" },
    { "tasklist", 2, "Edit_TodoList", "Listen (aktuell: Aufgabenliste)" },
    { "addresslist", 3, "AddressList", "Listen (aktuell: Adressliste)" },
    { "telefonlist", 4, "TelefonList", "Listen (aktuell: Telefonliste)" },
};
// The global search is 4 and the notes search 5, the reverse of their order in the menu, so a
// value can't be taken from the place of an entry.
const QList<Choice> searchChoices {
    { "search_calendar", 1, "Edit_search", "Suchen (aktuell: Ereignisse)" },
    { "search_address", 2, "Edit_Address_Search", "Suchen (aktuell: Adressen)" },
    { "search_diary", 3, "Diary_search", "Suchen (aktuell: Tagebuch)" },
    { "search_global", 4, "tools_global_search", "Suchen (aktuell: Global)" },
    { "search_notes", 5, "notes_search", "Suchen (aktuell: Notizen)" },
    { "search_date", 6, "Search_Date", "Suchen (aktuell: gehe zu Datum)" },
};

// Gives null for a number that no row has, for example 0, so callers test the result. The pointer
// leads into a constant table and stays valid while the program runs.
const Choice *byValue(const QList<Choice> &choices, int value)
{
    for (const Choice &c : choices)
        if (c.value == value)
            return &c;
    return nullptr;
}

// No key occurs in two of the four tables, which lets the menu handler try them one after another.
const Choice *byKey(const QList<Choice> &choices, const QString &key)
{
    for (const Choice &c : choices)
        if (key == QLatin1String(c.menuKey))
            return &c;
    return nullptr;
}

// An unknown number gives an empty string, which the click handler takes as nothing to run. With
// eventChoices, 2 gives "Edit_Event" and 9 gives "".
QString commandOf(const QList<Choice> &choices, int value)
{
    const Choice *c = byValue(choices, value);
    return c ? QString::fromLatin1(c->command) : QString();
}

// Neither checks the position nor tells the window: callers pass fixed positions and call
// changed() once they are done.
void setTip(int position, const QString &text)
{
    state().toolTip[position] = text;
}

// A menu choice of a split button that remembers it: the command first, then the tooltip
// and the setting.
template <typename Setting>
bool remember(const QList<Choice> &choices, const QString &key, int position, Setting &setting)
{
    // A key from another table changes nothing here and returns false, so the caller can go on to
    // its next table.
    const Choice *c = byKey(choices, key);
    if (!c)
        return false;
    // While the command runs, the setting still holds the former choice.
    runCommand(QString::fromLatin1(c->command));
    setTip(position, QString::fromUtf8(c->toolTip));
    // The cast fits the number to the type of the setting passed in.
    setting = Setting(c->value);
    return true;
}

// Goes to the page writer directly instead of running "Display_Standard"; with no writer
// registered the page stays as it is.
void drawStandardView()
{
    if (pageWriters().Show_Classic)
        pageWriters().Show_Classic();
}

void drawListView()
{
    OleDate none = 0;
    if (pageWriters().Show_List)
        pageWriters().Show_List(none);
}

} // namespace

const QList<Button> &buttons()
{
    // Built at the first call and kept, so references to its rows stay valid.
    static const QList<Button> list = buildButtons();
    return list;
}

int positionOf(const QString &key)
{
    // Separators have empty keys too: without this test an empty key would match the first row and
    // return 1 instead of 0.
    if (key.isEmpty())
        return 0;
    for (const Button &b : buttons())
        if (key == QLatin1String(b.key))
            return b.position;
    return 0;
}

State &state()
{
    // Filled from the table alone, with every button visible. Set_Toolbar_Texts, Set_Icons and
    // SetToolbarImages have to run before it reflects the settings.
    static State s = [] {
        State initial;
        for (const Button &b : buttons()) {
            initial.toolTip[b.position] = QString::fromUtf8(b.toolTip);
            initial.image[b.position] = b.image;
            initial.visible[b.position] = true;
        }
        return initial;
    }();
    return s;
}

void resetState()
{
    // The settings are not consulted: a button they hide is visible again until Set_Icons runs,
    // and back and forward return to their available pictures until the history's pictures are
    // copied again.
    for (const Button &b : buttons()) {
        state().toolTip[b.position] = QString::fromUtf8(b.toolTip);
        state().image[b.position] = b.image;
        state().visible[b.position] = true;
    }
    state().imageSet = 0;
    changed();
}

void setChangedHandler(std::function<void()> handler)
{
    // Replaces the former handler. The new one isn't called for the state already there, only for
    // later changes.
    changedHandler() = std::move(handler);
}

QString buttonCommand(const QString &key)
{
    // Buttons whose command depends on no setting. The standard, list and print buttons have menus
    // as well but remember no choice, so a plain click on them runs the same command whatever was
    // chosen last.
    static const QList<QPair<const char *, const char *>> plain {
        { "disp_standard", "Display_Standard" },
        { "disp_day", "Display_Day" },
        { "disp_week", "Display_Week" },
        { "disp_year", "Display_year" },
        { "disp_list", "Display_List" },
        { "disp_diary", "Diary_show" },
        { "disp_note", "notes_display" },
        { "new_address", "AddAddress" },
        { "new_diary", "Diary_new_entry" },
        { "new_note", "notes_new" },
        { "misc_print", "File_Print_display" },
    };
    for (const auto &[k, command] : plain)
        if (key == QLatin1String(k))
            return QString::fromLatin1(command);
    if (key == QLatin1String("back"))
        return HistoryBackCommand;
    if (key == QLatin1String("forward"))
        return HistoryForwardCommand;
    if (key == QLatin1String("disp_month"))
        // Only the exact "list" means the list; any other value, "List" too, the calendar.
        return settings::SettingSelectedMonthDisplay == QLatin1String("list")
            ? QStringLiteral("Display_Month")
            : QStringLiteral("Display_Month_Calendar");
    if (key == QLatin1String("disp_address"))
        return commandOf(addressChoices, settings::SettingToolbarAddress);
    if (key == QLatin1String("new_event"))
        return commandOf(eventChoices, settings::SettingToolbarEvent);
    if (key == QLatin1String("misc_lists"))
        return commandOf(listChoices, settings::SettingToolbarList);
    if (key == QLatin1String("misc_search"))
        return commandOf(searchChoices, settings::SettingToolbarSearch);
    if (key == QLatin1String("start-pause"))
        return CountdownStartCommand;
    if (key == QLatin1String("stop"))
        return CountdownStopCommand;
    return QString();
}

void Toolbar2_ButtonClick(const QString &key)
{
    // The history buttons do nothing while they show their unavailable pictures.
    if (key == QLatin1String("back") && state().image[2] == ImageBackUnavailable)
        return;
    if (key == QLatin1String("forward") && state().image[3] == ImageForwardUnavailable)
        return;
    // Empty for separators, for unknown keys and for a split button whose stored number fits no
    // choice.
    const QString command = buttonCommand(key);
    if (!command.isEmpty())
        runCommand(command);
}

void Toolbar2_ButtonMenuClick(const QString &key)
{
    if (key == QLatin1String("month_calendar")) {
        // The month display is stored as text, not as a number, so it can't go through remember().
        // The order differs as well: setting and tooltip are in place before the command runs, so
        // the command already finds the new display.
        settings::SettingSelectedMonthDisplay = QStringLiteral("calendar");
        setTip(8, QStringLiteral("Monatsansicht Kalendar"));
        changed();
        runCommand(QStringLiteral("Display_Month_Calendar"));
    } else if (key == QLatin1String("month_list")) {
        settings::SettingSelectedMonthDisplay = QStringLiteral("list");
        setTip(8, QStringLiteral("Monatsansicht Liste"));
        changed();
        runCommand(QStringLiteral("Display_Month"));
    } else if (key == QLatin1String("timer_set_sound")) {
        runCommand(CountdownSoundCommand);
    } else if (key == QLatin1String("timer_select_text")) {
        runCommand(CountdownTextCommand);
    } else if (remember(addressChoices, key, 11, settings::SettingToolbarAddress)
        || remember(searchChoices, key, 21, settings::SettingToolbarSearch)
        || remember(eventChoices, key, 15, settings::SettingToolbarEvent)
        || remember(listChoices, key, 20, settings::SettingToolbarList)) {
        // The condition has done the work by now: || stops at the first table that knows the key.
        // For "telefonlist" the first three calls return false; the fourth runs "TelefonList",
        // writes tooltip 20 and stores 4, which leaves only the window to be told.
        changed();
    } else if (key == QLatin1String("change_global_days_before")) {
        // Tooltip and page are renewed after the form returns, whether or not the number of days
        // was changed in it.
        showDaysBeforeForm();
        Set_Toolbar_Texts();
        drawStandardView();
    } else if (key == QLatin1String("no_days_before")) {
        // 0 stands for no lead time: the view is limited to today, as its tooltip then says.
        settings::SettingGlobalDaysBefore = 0;
        Set_Toolbar_Texts();
        drawStandardView();
    } else if (key == QLatin1String("record_days_before")) {
        // -1 is a marker, not a count of days: the lead time comes from each event.
        settings::SettingGlobalDaysBefore = -1;
        Set_Toolbar_Texts();
        drawStandardView();
    } else if (key == QLatin1String("change_days_before")) {
        showListBeforeForm();
        Set_Toolbar_Texts();
        drawListView();
    } else if (key == QLatin1String("change_days_after")) {
        showListAfterForm();
        Set_Toolbar_Texts();
        drawListView();
    } else if (key == QLatin1String("print_current")) {
        runCommand(QStringLiteral("File_Print_display"));
    } else if (key == QLatin1String("print_month")) {
        // The print form of the month stays on screen after printing.
        OleDate date = calendarDate();
        bool printForm = true;
        // The month has to be written before printing, because the command that follows is the
        // same one "print_current" runs. With no writer registered it runs on the page as it
        // stands.
        if (pageWriters().show_Month)
            pageWriters().show_Month(date, printForm);
        runCommand(QStringLiteral("File_Print_display"));
    }
    // Comes after the command, so settings changed while it ran are saved too.
    settings::SaveSettings();
}

void Set_Toolbar_Texts()
{
    using settings::SettingGlobalDaysBefore;
    // A stored number without a row leaves the tooltip as it is; the lookups below do the same.
    if (const Choice *c = byValue(addressChoices, settings::SettingToolbarAddress))
        setTip(11, QString::fromUtf8(c->toolTip));
    // The same exact comparison as in buttonCommand, so tooltip and click agree: a stored "List"
    // names the calendar and opens it.
    setTip(8,
        settings::SettingSelectedMonthDisplay == QLatin1String("list")
            ? QStringLiteral("Monatsansicht Liste")
            : QStringLiteral("Monatsansicht Kalendar"));
    // The two special values are picked out before a number is formatted; 7 gives
    // "Standardansicht: Vorlauf 7 Tage".
    if (SettingGlobalDaysBefore == -1)
        setTip(4, QStringLiteral("Standardansicht: Vorlauf x Tage (Ereignisabhängig)"));
    else if (SettingGlobalDaysBefore == 0)
        setTip(4, QStringLiteral("Standardansicht: kein Vorlauf (nur heute)"));
    else
        setTip(4,
            QStringLiteral("Standardansicht: Vorlauf ") + QString::number(SettingGlobalDaysBefore)
                + QStringLiteral(" Tage"));
    // With 3 and 14 this reads "Listenansicht: 3 Tage vorher, 14 Tage danach".
    setTip(5,
        QStringLiteral("Listenansicht: ") + QString::number(settings::SettingListViewBefore)
            + QStringLiteral(" Tage vorher, ") + QString::number(settings::SettingListViewAfter)
            + QStringLiteral(" Tage danach"));
    // The task list reads "ToDoliste" here and "Aufgabenliste" after the menu choice, as the
    // button has always said it.
    if (settings::SettingToolbarList == 2)
        setTip(20, QStringLiteral("Listen (aktuell: ToDoliste)"));
    else if (const Choice *c = byValue(listChoices, settings::SettingToolbarList))
        setTip(20, QString::fromUtf8(c->toolTip));
    if (const Choice *c = byValue(searchChoices, settings::SettingToolbarSearch))
        setTip(21, QString::fromUtf8(c->toolTip));
    if (const Choice *c = byValue(eventChoices, settings::SettingToolbarEvent))
        setTip(15, QString::fromUtf8(c->toolTip));
    changed();
}

void Set_Icons()
{
    // Flag i belongs to position i + 2: flag 0 is the back button, flag 20 the print button. Only
    // the value 1 shows a button. Positions 1 and 23 have no flag and are left alone.
    for (int i = 0; i <= 20; ++i)
        state().visible[i + 2] = settings::ToolbarIconFlags[size_t(i)] == 1;
    // The countdown's four positions appear and vanish together; here any value except 0 shows
    // them.
    for (int position = 24; position <= 27; ++position)
        state().visible[position] = settings::SettingShowTimer != 0;
    changed();
}

void SetToolbarImages()
{
    // Any number other than 1 selects set 0.
    state().imageSet = settings::SettingToolbarIconSet == 1 ? 1 : 0;
    for (const Button &b : buttons())
        if (b.position != 24) // the countdown keeps the picture of its state
            state().image[b.position] = b.image;
    // 0 means no picture; a pause picture set earlier stays.
    if (state().image[24] == 0)
        state().image[24] = ImageCountdownStart;
    // Must follow the loop, which has just written the available pictures from the table;
    // otherwise both buttons would look usable with no step to go to.
    state().image[2] = BackButtonImage;
    state().image[3] = ForwardButtonImage;
    changed();
}

void updateHistoryImages()
{
    // Toolbar2_ButtonClick decides by these copies whether a history click does anything, so they
    // have to be renewed whenever the history changes its pictures.
    state().image[2] = BackButtonImage;
    state().image[3] = ForwardButtonImage;
    changed();
}

void setButtonImage(int position, int image)
{
    // The position indexes arrays of 28 elements, so anything outside 1 to 27 is ignored and the
    // window isn't told.
    if (position < 1 || position > ButtonCount)
        return;
    state().image[position] = image;
    changed();
}

void setButtonToolTip(int position, const QString &text)
{
    if (position < 1 || position > ButtonCount)
        return;
    // Set_Toolbar_Texts writes only positions 4, 5, 8, 11, 15, 20 and 21, so a text set for the
    // countdown at 24 outlasts it; resetState replaces it.
    state().toolTip[position] = text;
    changed();
}

} // namespace mainwindow::toolbar
