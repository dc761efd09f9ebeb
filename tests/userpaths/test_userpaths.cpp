// Every way a window of the built program opens, against what a user then does in it: the program
// runs as a process of its own under a window manager, and every key and click comes through the
// X server at a person's pace, as a user's do; a probe inside the program only tells what it
// shows. Each row is run plain or with the window manager held back around the opening and the
// typing, as a busy desktop holds it. A test that runs the program's code inside itself proves a
// window's form, not the program: how the program's own start, its shortcuts, its tray icon and
// its clock hand the keys out is seen only here.
//
// The rows share one start of the program, one after the other; a row that fails names what the
// user met, and the program is started anew for the next one, as a user would have to.

#include "usersession.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QSettings>
#include <QThread>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <csignal>

using namespace userpaths;

namespace {

// How long keys typed may take to show in the window they were typed for, and a window to close
// once asked: a person would have given up long before.
constexpr int ArrivalMs = 10000;
// How long the window manager stays held back once the program shows the window.
constexpr int HeldMs = 2000;
// "Later": a user looks at the window before typing.
constexpr int LaterMs = 2000;
// "At once" after a click: the hand goes from the mouse to the keys.
constexpr int HandToKeysMs = 250;
// How long before an alarm the user begins to type.
constexpr int AlarmLeadMs = 4000;

const char *const CalendarFile = "kalender-beispiel.cvk";

// A window a way opens, and what a user finds in it.
struct Target
{
    const char *window; // its class, object name or the start of its title
    const char *box; // where the caret is once it opens; one of several shown, split by "|"
    const char *save; // the button that stores what was typed
    const char *file; // the data file it is stored in
};

// Its text box is "Text" or, opened over the standard view, "Text für Standardansicht".
const Target RecordEditor { "editing::Record_Details", "name:TextSummary|name:TextRecord",
    "Speichern", CalendarFile };
const Target BirthdayWindow { "editing::Birthday_Input", "name:TextName", nullptr, nullptr };
const Target AddressWindow { "AdressInput", "name:TextLastName", "Speichern",
    "adressen-beispiel.cva" };
const Target NoteWindow { "Notiz ", "class:diary::RichTextBox", "OK", "notizen-beispiel.cvn" };
const Target DiaryWindow { "Tagebucheintrag für den", "class:diary::RichTextBox", "OK",
    "tagebuch-beispiel.cvt" };
const Target SearchWindow { "mainwindow::SearchForm", "class:QLineEdit", nullptr, nullptr };
const Target LinkWizardWindow { "editing::LinkWizard", "name:ComboAddress", nullptr, nullptr };

// The last input that opens the window, which decides when the window manager can be held back:
// before keys, and before a click into a menu (a menu is the program's own window, which the
// window manager leaves alone); between the press and the release of a click into a window it
// manages, whose press it takes first; after a double click, whose second press opens.
enum class Input { Keys, MenuClick, Click, DoubleClick };

struct Way
{
    const char *name;
    const Target *target;
    Input input;
    // Brings the program to where the user starts, and finds where the opening click goes; a
    // failure, or empty.
    QString (*prepare)(QPoint &click);
    // The keys of an opening by keys, each chord once the menu of the one before is open.
    std::vector<std::vector<xcb_keysym_t>> keys = {};
    // Keys typed at once after the opening, before the text: the answer to a question first.
    std::vector<xcb_keysym_t> lead = {};
    // Opened from the tray icon's menu while the main window is in stand-by.
    bool fromTray = false;
    // Opened from the record editor, which stays open behind it.
    bool fromEditor = false;
};

enum class Act {
    // The text typed at once after the opening input, then Escape.
    AtOnceThenEscape,
    // The text typed once the window has been shown for a while, then "Abbrechen".
    LaterThenCancel,
    // The same, then the window's save button: the data file holds the text.
    LaterThenSave,
    // A list box of the window opened and closed, then a click into the text box, typing, Escape.
    List,
    // "the last Friday of the month" chosen in the rule's lists by keys, then "Speichern".
    MonthlyRuleThenSave,
    // An entry filled in, "Neu", and the next text typed at once.
    NewThenType,
    // The same with Return first, as a user who answers the question before it shows.
    NewThenReturn,
    // "Löschen" in the record editor of a saved entry, and Return at once.
    DeleteThenReturn,
    // The red X of a note on the notes page, and Return at once.
    NoteDeleteThenReturn,
    // The start's diary password typed soon after its prompt shows.
    StartPassword,
    // The tray menu's entry clicked and its text typed at once, a few times over.
    TrayTypedAtOnce,
    // An alarm that comes while the user types into the record editor.
    AlarmWhileTyping,
    // A time typed into the running countdown's box, without Return.
    CountdownTyped,
    // A daily series: a click beside the end option "Am", an end date typed, "Speichern".
    EndDateTypedThenSave,
};

// How a list box is opened and closed.
enum class ListWay { ArrowEscape, AltDownEscape, Letter, DownReturn, Mouse };

struct Row
{
    const char *name;
    const Way *way;
    Act act;
    bool held = false;
    const char *list = nullptr;
    ListWay listWay = ListWay::ArrowEscape;
};

void PrintTo(const Row &row, std::ostream *os)
{
    *os << row.name;
}

UserSession *session = nullptr;

// The session of this part of the table, started with its first row and ended with the last.
class EndOfSession : public ::testing::Environment
{
public:
    void TearDown() override
    {
        delete session;
        session = nullptr;
    }
};

const Window *mainShown(const Screen &now)
{
    const Window *main = now.main();
    return main && !main->minimized ? main : nullptr;
}

// The program as a user leaves it between two tasks: the main window with the keyboard, nothing
// else open.
bool calm(const Screen &now)
{
    const Window *main = mainShown(now);
    return main && main->active && now.others().empty() && now.popup.isEmpty();
}

bool waitForCalm(int timeoutMs = TimeoutMs)
{
    return UserSession::waitFor([] { return calm(session->screen()); }, timeoutMs);
}

// The window shown by the program, whether or not it is on the screen yet.
std::optional<Window> shownWindow(const char *wanted)
{
    const Screen now = session->screen();
    const Window *window = now.find(QString::fromUtf8(wanted));
    return window ? std::optional<Window>(*window) : std::nullopt;
}

bool waitUntilClosed(const char *window, int timeoutMs = ArrivalMs)
{
    return UserSession::waitFor([window] { return !shownWindow(window); }, timeoutMs);
}

// The window's text box that is shown.
Box textBox(const Target &target)
{
    Box box;
    for (const QString &name : QString::fromUtf8(target.box).split(u'|')) {
        if (!box.found)
            box = session->box(QString::fromUtf8(target.window), name);
    }
    return box;
}

// Waits until the window's text box holds the text, and says what it holds when it does not.
QString arrived(const Target &target, const QString &typed, int timeoutMs = ArrivalMs)
{
    Box box;
    const bool holds = UserSession::waitFor(
        [&] {
            box = textBox(target);
            return box.text.contains(typed);
        },
        timeoutMs);
    if (holds)
        return QString();
    return QStringLiteral("typed \"%1\", but %2")
        .arg(typed,
            box.found ? QStringLiteral("%1 holds \"%2\"")
                            .arg(box.name.isEmpty() ? box.className : box.name, box.text.left(80))
                      : QStringLiteral("the window has no text box"));
}

bool dataFileHolds(const char *file, const QString &text)
{
    return UserSession::waitFor([&] {
        QFile data(session->dataFolder() + u'/' + QLatin1String(file));
        return data.open(QIODevice::ReadOnly) && data.readAll().contains(text.toLatin1());
    });
}

// The record of the calendar file that holds the text.
QByteArray recordHolding(const QString &text)
{
    QFile data(session->dataFolder() + u'/' + QLatin1String(CalendarFile));
    if (!data.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = data.readAll();
    const qsizetype at = all.indexOf(text.toLatin1());
    if (at < 0)
        return {};
    const qsizetype start = all.lastIndexOf("<record>", at);
    const qsizetype end = all.indexOf("</record>", at);
    return all.mid(start, end < 0 ? -1 : end - start);
}

void keys(std::vector<xcb_keysym_t> chord)
{
    session->keys(chord);
}

// A click that has reached the program.
QString clickIn(QPoint at, uint8_t button = 1, int count = 1)
{
    const int before = session->screen().releases;
    session->click(at, button, count);
    if (!UserSession::waitFor([&] { return session->screen().releases >= before + count; }))
        return QStringLiteral("the click at %1,%2 never reached the program")
            .arg(at.x())
            .arg(at.y());
    return QString();
}

// A click on a widget of a window, where the probe finds it; at its left edge for a radio
// button, whose caption ends before the widget does.
QString clickOn(const QString &window, const QString &widget, bool leftEdge = false)
{
    Box box;
    if (!UserSession::waitFor([&] {
            box = session->box(window, widget);
            return box.found && box.enabled;
        }))
        return QStringLiteral("%1 has no %2 to click").arg(window, widget);
    return clickIn(leftEdge ? QPoint(box.rect.left() + 8, box.centre().y()) : box.centre());
}

// The items of the open menu, once one is open (with the title, if given); the menu bar's are no
// answer.
std::optional<QJsonObject> openMenu(const QString &title = QString())
{
    std::optional<QJsonObject> menu;
    const bool open = UserSession::waitFor([&] {
        menu = session->ask(QStringLiteral("menu"));
        return menu && menu->contains(QStringLiteral("window"))
            && (title.isEmpty() || menu->value(QStringLiteral("title")).toString() == title);
    });
    return open ? menu : std::nullopt;
}

// The place of an entry of a menu (the open one, or the menu bar).
std::optional<QPoint> menuEntry(const std::optional<QJsonObject> &menu, const QString &text)
{
    if (!menu)
        return std::nullopt;
    for (const QJsonValue &item : menu->value(QStringLiteral("items")).toArray()) {
        const std::optional<QRect> place = placeIn(item.toObject());
        if (item.toObject().value(QStringLiteral("text")).toString() == text && place)
            return place->center();
    }
    return std::nullopt;
}

// A main window's toolbar button; a button with a menu at its left part, which runs it.
QString clickToolbar(const char *name)
{
    const Box button
        = session->box(QStringLiteral("main"), QLatin1String("name:") + QLatin1String(name));
    if (!button.found)
        return QStringLiteral("the toolbar has no button %1").arg(QLatin1String(name));
    return clickIn(QPoint(button.rect.left() + button.rect.width() / 4, button.centre().y()));
}

// A click on the day the navigation calendar shows.
QString clickCalendarDay(uint8_t button)
{
    const std::optional<QRect> day = placeIn(session->ask(QStringLiteral("calendarDay")));
    if (!day)
        return QStringLiteral("the navigation calendar shows no day");
    return clickIn(day->center(), button);
}

// The standard view shown and the keyboard in its page, by a click on a spot of it that is no
// link. Its button draws the page anew, so it is clicked only when another view is shown.
QString focusPage()
{
    const QString standardView = QStringLiteral("div.headline[id^='new_']");
    if (!session->pageElement(standardView).isValid()) {
        if (QString failed = clickToolbar("disp_standard"); !failed.isEmpty())
            return failed;
    }
    QRect spot;
    UserSession::waitFor([&] {
        spot = session->pagePlace(QStringLiteral(
            "(function () {"
            "  if (!document.querySelector(\"%1\")) return null;"
            "  function plain(x, y) {"
            "    for (var e = document.elementFromPoint(x, y); e; e = e.parentElement)"
            "      if (e.tagName == 'A' || e.tagName == 'INPUT' || e.onclick"
            "          || /^(edit|new)/.test(e.id))"
            "        return false;"
            "    return true;"
            "  }"
            "  var spots = [[innerWidth / 2, innerHeight - 12], [12, innerHeight - 12],"
            "               [innerWidth - 30, innerHeight / 2]];"
            "  for (var i = 0; i < spots.length; ++i)"
            "    if (plain(spots[i][0], spots[i][1]))"
            "      return [spots[i][0], spots[i][1], 1, 1];"
            "  return null;"
            "})()")
                                      .arg(standardView));
        return spot.isValid();
    });
    if (!spot.isValid())
        return QStringLiteral("the standard view shows no page to click into");
    if (QString failed = clickIn(spot.center()); !failed.isEmpty())
        return failed;
    if (!UserSession::waitFor([] {
            const Screen now = session->screen();
            return calm(now) && now.focus.className == QLatin1String("QQuickWidget");
        }))
        return QStringLiteral("a click into the page did not give it the keyboard");
    return QString();
}

// The notes or the diary shown, and the place of the tree's first entry.
QString treeEntry(const char *button, QPoint &entry)
{
    if (QString failed = clickToolbar(button); !failed.isEmpty())
        return failed;
    std::optional<QRect> item;
    UserSession::waitFor([&] {
        item = placeIn(session->ask(QStringLiteral("treeItem"),
            { { QStringLiteral("window"), QStringLiteral("main") },
                { QStringLiteral("text"), QString() }, { QStringLiteral("leaf"), true } }));
        return item.has_value();
    });
    if (!item)
        return QStringLiteral("the tree beside the page shows no entry");
    entry = item->center();
    return QString();
}

// The keyboard in the tree, on its first entry.
QString focusTree(const char *button, QPoint &entry)
{
    if (QString failed = treeEntry(button, entry); !failed.isEmpty())
        return failed;
    if (QString failed = clickIn(entry); !failed.isEmpty())
        return failed;
    if (!UserSession::waitFor([] {
            const Screen now = session->screen();
            return calm(now) && now.focus.className.contains(QLatin1String("Tree"));
        }))
        return QStringLiteral("a click on the tree's entry did not give it the keyboard");
    return QString();
}

// The chooser "Neuer Eintrag für den …" shown, with "Beliebiges Ereignis" chosen.
QString chooseAnyEntry()
{
    const char *const chooser = "editing::Select_new_record_type";
    if (!session->waitForWindow(QLatin1String(chooser)))
        return QStringLiteral("no chooser opened");
    if (!UserSession::waitFor([&] {
            const Screen now = session->screen();
            const Window *window = now.find(QLatin1String(chooser));
            return window && window->active;
        }))
        return QStringLiteral("the chooser never had the keyboard");
    if (QString failed = clickOn(QLatin1String(chooser), QStringLiteral("name:Option1_2"), true);
        !failed.isEmpty())
        return failed;
    if (!UserSession::waitFor([&] {
            return session->box(QLatin1String(chooser), QStringLiteral("name:Option1_2")).checked;
        }))
        return QStringLiteral("a click on \"Beliebiges Ereignis\" did not choose it");
    return QString();
}

// The record editor opened by the menu's keys, with the keyboard in it.
QString openRecordEditor()
{
    if (QString failed = focusPage(); !failed.isEmpty())
        return failed;
    keys({ XKB_KEY_Alt_L, XKB_KEY_k });
    if (!openMenu(QStringLiteral("Kalender")))
        return QStringLiteral("Alt+K opened no menu");
    keys({ XKB_KEY_n });
    if (!UserSession::waitFor([] {
            const Screen now = session->screen();
            const Window *editor = now.find(QLatin1String(RecordEditor.window));
            return editor && editor->active && now.focus.window == editor->id;
        }))
        return QStringLiteral("Alt+K, N opened no record editor with the keyboard");
    return QString();
}

// The main window's menu opened by a click, and the place of its entry.
QString menuBarEntry(const QString &menu, const QString &entry, QPoint &click)
{
    const std::optional<QPoint> title = menuEntry(session->ask(QStringLiteral("menu")), menu);
    if (!title)
        return QStringLiteral("the menu bar has no \"%1\"").arg(menu);
    session->click(*title);
    const std::optional<QPoint> place = menuEntry(openMenu(menu), entry);
    if (!place)
        return QStringLiteral("a click on \"%1\" opened no menu with \"%2\"").arg(menu, entry);
    click = *place;
    return QString();
}

// The main window put in stand-by from its menu, and the tray icon's menu opened; the place of
// the menu's entry. The menu is opened by the mouse: Alt+D opens "Datei" and "Diverses" by turns.
QString trayMenuEntry(const QString &entry, QPoint &click)
{
    QPoint standBy;
    if (QString failed = menuBarEntry(QStringLiteral("Datei"), QStringLiteral("Standby"), standBy);
        !failed.isEmpty())
        return failed;
    session->click(standBy);
    // Hidden, and the icon shown by the program and in the notification area.
    if (!UserSession::waitFor([] {
            const Screen now = session->screen();
            const bool iconShown
                = std::any_of(now.windows.begin(), now.windows.end(), [](const Window &window) {
                      return window.className == QLatin1String("QSystemTrayIconSys");
                  });
            return !mainShown(now) && iconShown && session->tray().icon().has_value();
        }))
        return QStringLiteral("\"Standby\" did not hide the main window into the tray");
    session->tray().raise();
    session->click(session->tray().icon()->center(), 3);
    const std::optional<QPoint> place = menuEntry(openMenu(), entry);
    if (!place)
        return QStringLiteral("a right click on the tray icon brings no menu with \"%1\"")
            .arg(entry);
    click = *place;
    return QString();
}

QString pageLink(const char *selector, QPoint &click)
{
    if (QString failed = focusPage(); !failed.isEmpty())
        return failed;
    QRect link;
    UserSession::waitFor(
        [&] { return (link = session->pageElement(QLatin1String(selector))).isValid(); });
    if (!link.isValid())
        return QStringLiteral("the page has no %1").arg(QLatin1String(selector));
    click = QPoint(link.left() + std::min(link.width() / 2, 20), link.center().y());
    return QString();
}

const std::vector<Way> &ways()
{
    using K = std::vector<std::vector<xcb_keysym_t>>;
    static const std::vector<Way> all {
        { "CtrlNFromPage", &RecordEditor, Input::Keys, [](QPoint &) { return focusPage(); },
            K { { XKB_KEY_Control_L, XKB_KEY_n } } },
        { "CtrlNFromNotesTree", &RecordEditor, Input::Keys,
            [](QPoint &entry) { return focusTree("disp_note", entry); },
            K { { XKB_KEY_Control_L, XKB_KEY_n } } },
        { "CtrlNFromCalendar", &RecordEditor, Input::Keys,
            [](QPoint &) {
                // Over the standard view: over the diary a day chosen is the tree's.
                if (QString failed = clickToolbar("disp_standard"); !failed.isEmpty())
                    return failed;
                if (QString failed = clickCalendarDay(1); !failed.isEmpty())
                    return failed;
                if (!UserSession::waitFor([] {
                        return session->screen().focus.name
                            == QLatin1String("qt_calendar_calendarview");
                    }))
                    return QStringLiteral("a click on the calendar did not give it the keyboard");
                return QString();
            },
            K { { XKB_KEY_Control_L, XKB_KEY_n } } },
        { "CtrlS", &SearchWindow, Input::Keys, [](QPoint &) { return focusPage(); },
            K { { XKB_KEY_Control_L, XKB_KEY_s } } },
        { "MenuKeys", &RecordEditor, Input::Keys, [](QPoint &) { return focusPage(); },
            K { { XKB_KEY_Alt_L, XKB_KEY_k }, { XKB_KEY_n } } },
        { "MenuMouse", &RecordEditor, Input::MenuClick,
            [](QPoint &click) {
                return menuBarEntry(
                    QStringLiteral("Kalender"), QStringLiteral("Neues Ereignis eingeben"), click);
            } },
        { "AddressMenuMouse", &AddressWindow, Input::MenuClick,
            [](QPoint &click) {
                return menuBarEntry(
                    QStringLiteral("Adressen"), QStringLiteral("Neue Adresse eingeben"), click);
            } },
        { "ToolbarAddress", &AddressWindow, Input::Click,
            [](QPoint &click) {
                click = session->box(QStringLiteral("main"), QStringLiteral("name:new_address"))
                            .centre();
                return QString();
            } },
        { "ToolbarNote", &NoteWindow, Input::Click,
            [](QPoint &click) {
                click = session->box(QStringLiteral("main"), QStringLiteral("name:new_note"))
                            .centre();
                return QString();
            } },
        { "ToolbarDiary", &DiaryWindow, Input::Click,
            [](QPoint &click) {
                click = session->box(QStringLiteral("main"), QStringLiteral("name:new_diary"))
                            .centre();
                return QString();
            },
            {}, { XKB_KEY_Return } },
        { "ToolbarNewEvent", &BirthdayWindow, Input::Click,
            [](QPoint &click) {
                const Box button
                    = session->box(QStringLiteral("main"), QStringLiteral("name:new_event"));
                click = QPoint(button.rect.left() + button.rect.width() / 4, button.centre().y());
                return QString();
            } },
        { "TrayAnyEntry", &RecordEditor, Input::MenuClick,
            [](QPoint &click) {
                return trayMenuEntry(QStringLiteral("Neues beliebiges Ereignis"), click);
            },
            {}, {}, true },
        { "TrayAddress", &AddressWindow, Input::MenuClick,
            [](QPoint &click) { return trayMenuEntry(QStringLiteral("Neue Adresse"), click); }, {},
            {}, true },
        { "TrayDiary", &DiaryWindow, Input::MenuClick,
            [](QPoint &click) {
                return trayMenuEntry(QStringLiteral("Neuer Tagebucheintrag"), click);
            },
            {}, { XKB_KEY_Return }, true },
        { "PageRecordLink", &RecordEditor, Input::Click,
            [](QPoint &click) { return pageLink("[id^='edit_']:not([id^='edit_0_'])", click); } },
        { "PageNewLinkChooser", &RecordEditor, Input::Keys,
            [](QPoint &) {
                QPoint link;
                if (QString failed = pageLink("[id^='new_']", link); !failed.isEmpty())
                    return failed;
                if (QString failed = clickIn(link); !failed.isEmpty())
                    return failed;
                return chooseAnyEntry();
            },
            K { { XKB_KEY_Return } } },
        { "CalendarChooser", &RecordEditor, Input::Keys,
            [](QPoint &) {
                if (QString failed = clickCalendarDay(3); !failed.isEmpty())
                    return failed;
                return chooseAnyEntry();
            },
            K { { XKB_KEY_Return } } },
        { "NotesDoubleClick", &NoteWindow, Input::DoubleClick,
            [](QPoint &entry) { return treeEntry("disp_note", entry); } },
        { "NotesMenu", &NoteWindow, Input::MenuClick,
            [](QPoint &click) {
                QPoint entry;
                if (QString failed = treeEntry("disp_note", entry); !failed.isEmpty())
                    return failed;
                session->click(entry, 3);
                const std::optional<QPoint> place
                    = menuEntry(openMenu(), QStringLiteral("Notiz bearbeiten"));
                if (!place)
                    return QStringLiteral(
                        "a right click on the note brings no \"Notiz bearbeiten\"");
                click = *place;
                return QString();
            } },
        { "DiaryDoubleClick", &DiaryWindow, Input::DoubleClick,
            [](QPoint &entry) { return treeEntry("disp_diary", entry); } },
        { "LinkWizardFromEditor", &LinkWizardWindow, Input::Click,
            [](QPoint &click) {
                if (QString failed = openRecordEditor(); !failed.isEmpty())
                    return failed;
                click = session
                            ->box(QLatin1String(RecordEditor.window),
                                QStringLiteral("tip:Link Wizard"))
                            .centre();
                return QString();
            },
            {}, {}, false, true },
    };
    return all;
}

const Way *way(const char *name)
{
    for (const Way &w : ways()) {
        if (qstrcmp(w.name, name) == 0)
            return &w;
    }
    return nullptr;
}

const QString NoHold = QStringLiteral("the window manager could not be held back");

// Makes the input that opens the way's window, holding the window manager back for it when asked.
QString open(const Way &way, QPoint click, bool held)
{
    switch (way.input) {
    case Input::Keys:
        if (held && !session->holdBackWindowManager())
            return NoHold;
        for (size_t i = 0; i < way.keys.size(); ++i) {
            if (i > 0 && !openMenu())
                return QStringLiteral("the keys before the last opened no menu");
            keys(way.keys[i]);
        }
        break;
    case Input::MenuClick:
        if (held && !session->holdBackWindowManager())
            return NoHold;
        session->click(click);
        break;
    case Input::Click: {
        if (click.isNull())
            return QStringLiteral("nothing to click for it");
        const int before = session->screen().presses;
        session->pressButton(click);
        const bool reached
            = UserSession::waitFor([&] { return session->screen().presses > before; });
        const bool heldBack = !reached || !held || session->holdBackWindowManager();
        session->releaseButton();
        if (!reached)
            return QStringLiteral("the click never reached the program");
        if (!heldBack)
            return NoHold;
        break;
    }
    case Input::DoubleClick:
        if (QString failed = clickIn(click, 1, 2); !failed.isEmpty())
            return failed;
        if (held && !session->holdBackWindowManager())
            return NoHold;
        break;
    }
    if (!way.fromTray) {
        for (const xcb_keysym_t key : way.lead)
            keys({ key });
    }
    return QString();
}

// The window manager let go once it was held back long enough after the window was shown.
void releaseWhenHeldEnough(const QElapsedTimer &shown)
{
    if (!session->windowManagerHeldBack())
        return;
    const qint64 left = HeldMs - shown.elapsed();
    if (left > 0)
        QThread::msleep(quint64(left));
    session->releaseWindowManager();
}

// Waits for the way's window; its shown time starts then.
QString windowShown(const Target &target, QElapsedTimer &shown)
{
    if (!session->waitForWindow(QString::fromUtf8(target.window)))
        return QStringLiteral("no window \"%1\" opened").arg(QString::fromUtf8(target.window));
    shown.start();
    return QString();
}

// The window has the keyboard, in its box.
QString windowHasKeyboard(const Target &target)
{
    if (!UserSession::waitFor(
            [&] {
                const Screen now = session->screen();
                const Window *window = now.find(QString::fromUtf8(target.window));
                return window && window->active && now.focus.window == window->id;
            },
            ArrivalMs))
        return QStringLiteral("the window never had the keyboard");
    return QString();
}

// The window shown, with the keyboard in it.
QString readyForKeys(const Target &target)
{
    QElapsedTimer shown;
    if (QString failed = windowShown(target, shown); !failed.isEmpty())
        return failed;
    return windowHasKeyboard(target);
}

QString closedBy(const Target &target, const char *how)
{
    if (!waitUntilClosed(target.window))
        return QStringLiteral("%1 did not close it").arg(QLatin1String(how));
    return QString();
}

QString escapeCloses(const Target &target)
{
    keys({ XKB_KEY_Escape });
    return closedBy(target, "Escape");
}

// The text typed into the window's text box, where it must arrive.
QString typedInto(const Target &target, const QString &text)
{
    session->type(text);
    return arrived(target, text);
}

// The same, then Escape closes the window.
QString typedThenEscape(const Target &target, const QString &text, const QString &when)
{
    if (QString failed = typedInto(target, text); !failed.isEmpty())
        return when + failed;
    return escapeCloses(target);
}

QString buttonCloses(const Target &target, const char *button)
{
    if (QString failed = clickOn(
            QString::fromUtf8(target.window), QStringLiteral("text:") + QString::fromUtf8(button));
        !failed.isEmpty())
        return failed;
    return closedBy(target, button);
}

// Waits for the first window the opening brings: the way's window, or a question before it.
QString firstWindowShown(QElapsedTimer &shown)
{
    if (!UserSession::waitFor([] {
            for (const Window &window : session->screen().others()) {
                if (window.kind == QLatin1String("window"))
                    return true;
            }
            return false;
        }))
        return QStringLiteral("no window opened");
    shown.start();
    return QString();
}

// From the tray icon's menu no window of the program has the keyboard until the one it opened
// gets it: keys typed before go to no program at all, whatever the program does. So the user
// looks for the window to have it, and then types the keys that go first.
QString trayWindowTakesKeys(const Way &way, QElapsedTimer &shown)
{
    if (QString failed = firstWindowShown(shown); !failed.isEmpty())
        return failed;
    releaseWhenHeldEnough(shown);
    if (!UserSession::waitFor(
            [] {
                const Screen now = session->screen();
                const std::vector<Window> open = now.others();
                return std::any_of(open.begin(), open.end(), [&](const Window &window) {
                    return window.active && now.focus.window == window.id;
                });
            },
            ArrivalMs))
        return QStringLiteral("the window opened never had the keyboard");
    for (const xcb_keysym_t key : way.lead)
        keys({ key });
    return QString();
}

// The text typed at once after the opening input; after a click, once the hand is back on the
// keys.
QString typeAtOnce(const Way &way, const QString &text)
{
    QElapsedTimer shown;
    if (way.fromTray) {
        if (QString failed = trayWindowTakesKeys(way, shown); !failed.isEmpty())
            return failed;
    } else if (way.input != Input::Keys) {
        QThread::msleep(HandToKeysMs);
    }
    session->type(text);
    if (QString failed = firstWindowShown(shown); !failed.isEmpty())
        return failed;
    releaseWhenHeldEnough(shown);
    if (QString failed = windowShown(*way.target, shown); !failed.isEmpty())
        return failed;
    if (QString failed = arrived(*way.target, text); !failed.isEmpty())
        return failed;
    return escapeCloses(*way.target);
}

// The text typed once the user has looked at what opened for a while.
QString typeLater(const Way &way, const QString &text)
{
    QElapsedTimer shown;
    if (QString failed = way.fromTray ? trayWindowTakesKeys(way, shown) : firstWindowShown(shown);
        !failed.isEmpty())
        return failed;
    QThread::msleep(LaterMs);
    session->type(text);
    releaseWhenHeldEnough(shown);
    if (QString failed = windowShown(*way.target, shown); !failed.isEmpty())
        return failed;
    return arrived(*way.target, text);
}

// Opens the list box and closes it as asked; then the user clicks into the text box and types.
QString listThenType(const Target &target, const char *listName, ListWay how)
{
    const QString window = QString::fromUtf8(target.window);
    const QString list = QString::fromUtf8(listName);
    if (QString failed = readyForKeys(target); !failed.isEmpty())
        return failed;
    const Box before = session->box(window, list);
    if (!before.found)
        return QStringLiteral("the window has no list %1").arg(list);
    if (how == ListWay::AltDownEscape) {
        if (QString failed = clickIn(QPoint(before.rect.left() + 10, before.centre().y()));
            !failed.isEmpty())
            return failed;
        if (!UserSession::waitFor([&] { return session->screen().focus.name == before.name; }))
            return QStringLiteral("a click into the list box did not give it the keyboard");
        keys({ XKB_KEY_Alt_L, XKB_KEY_Down });
    } else {
        session->click(QPoint(before.rect.right() - 8, before.centre().y()));
    }
    if (!UserSession::waitFor([&] { return session->box(window, list).open; }))
        return QStringLiteral("the list of %1 did not open").arg(list);
    // Another item than the one shown, the one a user picks.
    QString pick;
    for (const QString &item : before.items) {
        if (pick.isEmpty() && !item.isEmpty() && item != before.text
            && item.at(0).toLower() != before.text.left(1).toLower() && item.at(0).isLetter())
            pick = item;
    }
    switch (how) {
    case ListWay::ArrowEscape:
    case ListWay::AltDownEscape:
        keys({ XKB_KEY_Escape });
        break;
    case ListWay::Letter:
        session->type(pick.left(1).toLower());
        keys({ XKB_KEY_Return });
        break;
    case ListWay::DownReturn:
        keys({ XKB_KEY_Down });
        keys({ XKB_KEY_Return });
        break;
    case ListWay::Mouse: {
        const std::optional<QRect> item = placeIn(session->ask(QStringLiteral("listItem"),
            { { QStringLiteral("window"), window }, { QStringLiteral("widget"), list },
                { QStringLiteral("text"), pick } }));
        if (!item)
            return QStringLiteral("the open list shows no \"%1\"").arg(pick);
        session->click(item->center());
        break;
    }
    }
    Box after;
    if (!UserSession::waitFor(
            [&] {
                after = session->box(window, list);
                return after.found && !after.open;
            },
            ArrivalMs))
        return QStringLiteral("the list stayed open");
    const bool chooses
        = how == ListWay::Letter || how == ListWay::DownReturn || how == ListWay::Mouse;
    if (chooses && after.text == before.text)
        return QStringLiteral("the list kept \"%1\"").arg(after.text);
    const Box box = textBox(target);
    if (QString failed = clickIn(box.centre()); !failed.isEmpty())
        return QStringLiteral("after the list: ") + failed;
    return typedThenEscape(target, QStringLiteral("nach der Liste"),
        QStringLiteral("after the list closed, a click into the text box and "));
}

// A click on a tab of the window's tab strip, by its caption.
QString clickTab(const QString &window, const QString &caption)
{
    const std::optional<QRect> tab = placeIn(session->ask(QStringLiteral("tab"),
        { { QStringLiteral("window"), window }, { QStringLiteral("text"), caption } }));
    if (!tab)
        return QStringLiteral("the editor has no tab \"%1\"").arg(caption);
    session->click(tab->center());
    return QString();
}

// "the last Friday of the month", chosen in the rule's lists by a letter and Return each.
QString monthlyRuleThenSave()
{
    const Target &target = RecordEditor;
    const QString window = QString::fromUtf8(target.window);
    const QString text = QStringLiteral("Stammtisch am letzten Freitag");
    if (QString failed = readyForKeys(target); !failed.isEmpty())
        return failed;
    if (QString failed = typedInto(target, text); !failed.isEmpty())
        return failed;
    if (QString failed = clickTab(window, QStringLiteral("Monatlich")); !failed.isEmpty())
        return failed;
    if (QString failed
        = clickOn(window, QStringLiteral("name:OptionRecurrenceMonthlyVariable"), true);
        !failed.isEmpty())
        return failed;
    const std::pair<const char *, const char *> lists[]
        = { { "name:ComboMonthVarCount", "letzten" }, { "name:ComboMonthVarDay", "Freitag" } };
    QString before;
    for (const auto &[list, choice] : lists) {
        const QString name = QLatin1String(list);
        // A name of its own: a lambda takes no structured binding (clang).
        const char *const item = choice;
        if (QString failed = clickOn(window, name); !failed.isEmpty())
            return before + failed;
        if (!UserSession::waitFor([&] { return session->box(window, name).open; }, ArrivalMs))
            return before + QStringLiteral("a click on %1 did not open its list").arg(name);
        session->type(QString::fromUtf8(item).left(1).toLower());
        keys({ XKB_KEY_Return });
        Box chosen;
        if (!UserSession::waitFor(
                [&] {
                    chosen = session->box(window, name);
                    return !chosen.open && chosen.text == QLatin1String(item);
                },
                ArrivalMs))
            return before
                + QStringLiteral("%1 shows \"%2\"%3, not \"%4\" chosen by keys")
                      .arg(name, chosen.text, chosen.open ? QStringLiteral(" open") : QString(),
                          QLatin1String(item));
        before = QStringLiteral("after \"%1\" was chosen by keys, ").arg(QLatin1String(item));
    }
    if (QString failed = buttonCloses(target, target.save); !failed.isEmpty())
        return before + failed;
    if (!dataFileHolds(target.file, text))
        return QStringLiteral(
            "\"Speichern\" closed the editor, but the calendar file lacks the entry");
    const QByteArray record = recordHolding(text);
    if (!record.contains("monthly_variable") || !record.contains("last")
        || !record.contains("friday"))
        return QStringLiteral("the stored entry lacks its rule: %1")
            .arg(QString::fromLatin1(record).simplified().left(300));
    return QString();
}

// An entry filled in, "Neu", and the next entry's text typed at once (after a Return, when asked):
// the question about the first entry waits for an answer of the user's, who says "Ja"; then the
// caret is in "Text".
QString newThenType(bool returnFirst)
{
    const Target &target = RecordEditor;
    const QString window = QString::fromUtf8(target.window);
    const QString first = QStringLiteral("Elternabend in der Schule");
    const QString question
        = QStringLiteral("Veränderungen am aktuellen Datensatz zuerst speichern?");
    if (QString failed = readyForKeys(target); !failed.isEmpty())
        return failed;
    if (QString failed = typedInto(target, first); !failed.isEmpty())
        return failed;
    if (QString failed = clickOn(window, QStringLiteral("text:Neu")); !failed.isEmpty())
        return failed;
    QThread::msleep(150);
    if (returnFirst)
        keys({ XKB_KEY_Return });
    session->type(QStringLiteral("neuer Termin"));
    // The question stands until the user answers it.
    QThread::msleep(1000);
    const Screen now = session->screen();
    const Window *asked = nullptr;
    for (const Window &w : now.windows) {
        if (w.className == QLatin1String("QMessageBox") && w.text == question)
            asked = &w;
    }
    if (!asked)
        return QStringLiteral("the question \"%1\" was answered by the keys typed after \"Neu\"%3; "
                              "the first entry is %2")
            .arg(question,
                dataFileHolds(CalendarFile, first) ? QStringLiteral("stored")
                                                   : QStringLiteral("lost"),
                returnFirst ? QStringLiteral(" (a Return first)") : QString());
    if (QString failed = clickOn(QStringLiteral("QMessageBox"), QStringLiteral("text:Ja"));
        !failed.isEmpty())
        return failed;
    if (!dataFileHolds(CalendarFile, first))
        return QStringLiteral("\"Ja\" to the question did not store the first entry");
    Box focus;
    if (!UserSession::waitFor(
            [&] {
                const Screen after = session->screen();
                focus = after.focus;
                return after.focus.name == textBox(target).name;
            },
            ArrivalMs))
        return QStringLiteral("after the question the keyboard is in %1, not in \"Text\"")
            .arg(focus.describe());
    // What was typed for the new record while the question stood is not lost: it is the new
    // record's text.
    if (QString failed = arrived(target, QStringLiteral("neuer Termin")); !failed.isEmpty())
        return QStringLiteral("after the question ") + failed;
    return typedThenEscape(
        target, QStringLiteral("Zweiter Eintrag"), QStringLiteral("after the question "));
}

// A daily series made in the record editor: a click beside the end option's caption "Am" (as
// far right as the longest caption, "keines", reaches), then an end date typed into its field;
// "Speichern" stores the series ending on that date. The click beside the caption took the
// focus without choosing "Am", and the date typed was stored with the end "keines".
QString endDateTypedThenSave()
{
    const Target &target = RecordEditor;
    const QString window = QString::fromUtf8(target.window);
    const QString text = QStringLiteral("Kurs mit Ende am Datum");
    if (QString failed = readyForKeys(target); !failed.isEmpty())
        return failed;
    if (QString failed = typedInto(target, text); !failed.isEmpty())
        return failed;
    if (QString failed = clickTab(window, QStringLiteral("Täglich")); !failed.isEmpty())
        return failed;
    const Box am = session->box(window, QStringLiteral("name:OptionEndDate"));
    const Box none = session->box(window, QStringLiteral("name:OptionEndNone"));
    const QString picker = QStringLiteral("name:DTPicker2");
    const Box field = session->box(window, picker);
    if (!am.found || !none.found || !field.found)
        return QStringLiteral("the editor lacks the end options or the end date's field");
    const int beside = std::min(am.rect.left() + none.rect.width(), field.rect.left()) - 3;
    if (QString failed = clickIn(QPoint(beside, am.centre().y())); !failed.isEmpty())
        return failed;
    if (QString failed = clickIn(QPoint(field.rect.left() + 8, field.centre().y()));
        !failed.isEmpty())
        return failed;
    keys({ XKB_KEY_Control_L, XKB_KEY_a });
    session->type(QStringLiteral("31.12.2099"));
    keys({ XKB_KEY_Tab });
    Box typed;
    if (!UserSession::waitFor(
            [&] {
                typed = session->box(window, picker);
                return typed.text == QLatin1String("31.12.2099");
            },
            ArrivalMs))
        return QStringLiteral("the end date's field shows %1 after \"31.12.2099\" was typed")
            .arg(typed.describe());
    if (QString failed = buttonCloses(target, target.save); !failed.isEmpty())
        return failed;
    if (!dataFileHolds(target.file, text))
        return QStringLiteral(
            "\"Speichern\" closed the editor, but the calendar file lacks the entry");
    const QByteArray record = recordHolding(text);
    const qsizetype end = record.indexOf("<end>");
    const QByteArray ending = record.mid(end, record.indexOf("</end>") - end);
    if (end < 0 || !ending.contains("year=\"2099\"") || ending.contains("<none")
        || ending.contains("<occurrences"))
        return QStringLiteral("the series typed to end on 31.12.2099 is stored with %1")
            .arg(QString::fromLatin1(ending).simplified());
    return QString();
}

// Whether the tray icon still answers: its menu comes with a right click, and a double click
// brings the main window back.
QString trayAnswers()
{
    const std::optional<QRect> icon = session->tray().icon();
    if (!icon)
        return QStringLiteral("the tray icon is gone");
    session->tray().raise();
    session->click(icon->center(), 3);
    if (!UserSession::waitFor([] { return !session->screen().popup.isEmpty(); }, ArrivalMs))
        return QStringLiteral("a right click on the tray icon brings no menu");
    keys({ XKB_KEY_Escape });
    if (!UserSession::waitFor([] { return session->screen().popup.isEmpty(); }, ArrivalMs))
        return QStringLiteral("Escape did not close the tray icon's menu");
    session->click(icon->center(), 1, 2);
    if (!UserSession::waitFor([] { return calm(session->screen()); }, ArrivalMs))
        return QStringLiteral("a double click on the tray icon does not bring the window back");
    return QString();
}

QString playWay(const Row &row)
{
    const Way &way = *row.way;
    const Target &target = *way.target;
    QPoint click;
    if (QString failed = way.prepare(click); !failed.isEmpty())
        return QStringLiteral("before the opening: ") + failed;
    if (QString failed = open(way, click, row.held); !failed.isEmpty())
        return QStringLiteral("the opening: ") + failed;
    QString failed;
    switch (row.act) {
    case Act::AtOnceThenEscape:
        failed = typeAtOnce(way, QStringLiteral("Zahnarzt am Markt"));
        break;
    case Act::LaterThenCancel:
        failed = typeLater(way, QStringLiteral("Hallo Welt"));
        if (failed.isEmpty())
            failed = buttonCloses(target, "Abbrechen");
        break;
    case Act::LaterThenSave: {
        const QString text = QStringLiteral("Gespeichert ") + QLatin1String(row.name).right(12);
        failed = typeLater(way, text);
        if (failed.isEmpty())
            failed = buttonCloses(target, target.save);
        if (failed.isEmpty() && !dataFileHolds(target.file, text))
            failed = QStringLiteral("\"%1\" closed the window, but %2 lacks the text")
                         .arg(QString::fromUtf8(target.save), QLatin1String(target.file));
        break;
    }
    case Act::List:
        failed = listThenType(target, row.list, row.listWay);
        break;
    case Act::MonthlyRuleThenSave:
        failed = monthlyRuleThenSave();
        break;
    case Act::NewThenType:
    case Act::NewThenReturn:
        failed = newThenType(row.act == Act::NewThenReturn);
        break;
    case Act::EndDateTypedThenSave:
        failed = endDateTypedThenSave();
        break;
    default:
        break;
    }
    if (!failed.isEmpty())
        return failed;
    if (way.fromEditor) {
        if (QString behind = escapeCloses(RecordEditor); !behind.isEmpty())
            return QStringLiteral("back in the record editor: ") + behind;
    }
    if (way.fromTray) {
        if (QString tray = trayAnswers(); !tray.isEmpty())
            return QStringLiteral("afterwards: ") + tray;
    }
    return QString();
}

QString playAlarm();
QString playCountdown();
QString playDeleteInEditor();
QString playDeleteNote();
QString playStartPassword(bool held);
QString playTrayTypedAtOnce();

// Makes sure the program runs and is calm; a fresh start when it is not.
bool sessionStarted()
{
    if (!session) {
        session = new UserSession;
        if (!session->start())
            return false;
    }
    return true;
}

bool ready(const std::function<void(const QString &)> &prepare = {})
{
    if (!sessionStarted())
        return false;
    if (!prepare && session->programRuns() && waitForCalm(3000))
        return true;
    return session->startProgram(prepare);
}

class UserPaths : public ::testing::TestWithParam<Row>
{
};

TEST_P(UserPaths, TheWindowTakesTheUsersKeysAndClicks)
{
    if (const QString why = UserSession::unavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const Row &row = GetParam();
    QString failed;
    if (row.act == Act::AlarmWhileTyping) {
        failed = playAlarm();
    } else if (row.act == Act::CountdownTyped) {
        failed = playCountdown();
    } else if (row.act == Act::DeleteThenReturn) {
        failed = playDeleteInEditor();
    } else if (row.act == Act::NoteDeleteThenReturn) {
        failed = playDeleteNote();
    } else if (row.act == Act::StartPassword) {
        failed = playStartPassword(row.held);
    } else if (row.act == Act::TrayTypedAtOnce) {
        failed = playTrayTypedAtOnce();
    } else {
        ASSERT_TRUE(ready()) << "the program did not start: "
                             << session->programOutput().toStdString();
        failed = playWay(row);
    }
    if (failed.isEmpty())
        return;
    const Screen now = session->screen();
    // The windows that no longer take the user's input are closed with the window manager's
    // close box, as the user would close them, the one in front first; then the program is
    // started anew for the next row.
    session->releaseWindowManager();
    QString ending;
    if (!now.others().empty()) {
        const bool closed = UserSession::waitFor(
            [] {
                const std::vector<Window> open = session->screen().others();
                if (open.empty())
                    return true;
                const auto front = std::find_if(
                    open.begin(), open.end(), [](const Window &window) { return window.active; });
                session->closeByWindowManager((front == open.end() ? open.back() : *front).id);
                QThread::msleep(1000);
                return false;
            },
            8000);
        ending = closed ? QStringLiteral("the window manager's close box closed it")
                        : QStringLiteral("not even the window manager's close box closed it");
    }
    if (row.way && row.way->fromTray && session->screen().others().empty()) {
        const QString tray = trayAnswers();
        ending += QStringLiteral("; then ")
            + (tray.isEmpty() ? QStringLiteral("the tray icon answered") : tray);
    }
    if (!now.answered)
        ending = session->programState();
    ADD_FAILURE() << failed.toStdString() << "\n  seen: " << now.describe().toStdString()
                  << (ending.isEmpty() ? "" : "\n  after: ") << ending.toStdString();
    session->endProgram();
}

// Adds an entry of the test's own to the sample calendar before the program reads it: at the
// time given on the day, or for the whole day.
void addRecord(const QString &data, int id, const QString &text, QDate day,
    std::optional<QTime> time = std::nullopt)
{
    QFile file(data + u'/' + QLatin1String(CalendarFile));
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray all = file.readAll();
    file.close();
    QString moment = QStringLiteral("<date year=\"%1\" month=\"%2\" day=\"%3\" />")
                         .arg(day.year())
                         .arg(day.month())
                         .arg(day.day());
    if (time)
        moment += QStringLiteral("<time hour=\"%1\" minute=\"%2\" second=\"0\" />")
                      .arg(time->hour())
                      .arg(time->minute());
    const QByteArray record
        = QStringLiteral("  <record>\r\n    <id value=\"%1\" />\r\n    <category>Termin</category>"
                         "\r\n    <start>%2</start>\r\n    <end>%2<none /></end>\r\n"
                         "    <recurrence><none /><alarm_before value=\"0\" /></recurrence>\r\n"
                         "    <summary>%3</summary>\r\n    <text>%3</text>\r\n"
                         "  </record>\r\n\r\n")
              .arg(id)
              .arg(moment, text)
              .toLatin1();
    all.insert(all.lastIndexOf("</corvessa>"), record);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(all);
}

// The program started with an entry whose alarm rings at the start of a minute soon, and the
// record editor opened with the keyboard in it; the moment of the alarm. Tried anew with a later
// minute where a busy machine took so long that the alarm would ring before the user types.
std::optional<QDateTime> editorOpenBeforeAnAlarm(QString &failed)
{
    const QTimeZone berlin("Europe/Berlin");
    for (int attempt = 0; attempt < 2; ++attempt) {
        QDateTime alarm = QDateTime::currentDateTimeUtc().toTimeZone(berlin).addSecs(25);
        alarm = QDateTime(alarm.date(), QTime(alarm.time().hour(), alarm.time().minute()), berlin)
                    .addSecs(60);
        const auto prepare = [&](const QString &data) {
            addRecord(data, 900, QStringLiteral("Alarm Zahnarzt"), alarm.date(), alarm.time());
        };
        if (!ready(prepare)) {
            failed = QStringLiteral("the program did not start: ") + session->programOutput();
            return std::nullopt;
        }
        if ((failed = openRecordEditor()).isEmpty()
            && QDateTime::currentDateTimeUtc().msecsTo(alarm) > AlarmLeadMs)
            return alarm;
        if (!failed.isEmpty())
            return std::nullopt;
    }
    failed = QStringLiteral("the program took too long to start for an alarm a minute ahead");
    return std::nullopt;
}

QString playAlarm()
{
    QString failed;
    const std::optional<QDateTime> alarm = editorOpenBeforeAnAlarm(failed);
    if (!alarm)
        return failed;
    // Typing from a few seconds before the alarm until well after it, a key every tenth of a
    // second.
    const qint64 untilTyping = QDateTime::currentDateTimeUtc().msecsTo(*alarm) - AlarmLeadMs;
    if (untilTyping > 0)
        QThread::msleep(quint64(untilTyping));
    const QString text
        = QStringLiteral("Zahnarzt am Montag um zehn Uhr bitte alle Unterlagen mitbringen");
    const char *const alarmWindow = "mainwindow::AlarmForm";
    const auto alarmsShown
        = [&] { return session->screen().shownSoFar.value(QLatin1String(alarmWindow)).toInt(); };
    const int before = alarmsShown();
    session->type(text, 100);
    QThread::msleep(1000);
    if (!shownWindow(alarmWindow)) {
        const bool came = alarmsShown() > before;
        const Box box = textBox(RecordEditor);
        return QStringLiteral("%1; the editor holds \"%2\" (%3 of %4 characters)")
            .arg(came ? QStringLiteral("the alarm window went without the user's answer")
                      : QStringLiteral("no alarm came while the user typed"),
                box.text)
            .arg(box.text.size())
            .arg(text.size());
    }
    // The user sees what is typed arrive while the alarm waits for its answer.
    if (QString failed = arrived(RecordEditor, text); !failed.isEmpty())
        return QStringLiteral("while the alarm waited for its answer, ") + failed;
    if (!shownWindow(alarmWindow))
        return QStringLiteral("the alarm window went without the user's answer");
    // Answered by the user, it goes; the editor holds every key typed meanwhile.
    if (QString failed = buttonCloses({ alarmWindow, "", nullptr, nullptr }, "OK");
        !failed.isEmpty())
        return QStringLiteral("the alarm window: ") + failed;
    if (QString failed = arrived(RecordEditor, text); !failed.isEmpty())
        return QStringLiteral("once the alarm was answered, ") + failed;
    return escapeCloses(RecordEditor);
}

// Seconds of a time shown as "hh:mm:ss"; -1 for anything else.
int secondsOf(const QString &shown)
{
    const QTime time = QTime::fromString(shown, QStringLiteral("hh:mm:ss"));
    return time.isValid() ? QTime(0, 0).secsTo(time) : -1;
}

QString playCountdown()
{
    const auto prepare = [](const QString &data) {
        // A countdown of half a minute, shown in the toolbar.
        QSettings store(data + QStringLiteral("/../config/CorvessaZT.ini"), QSettings::IniFormat);
        store.setValue("LastTimerValue", 30);
        store.setValue("ShowTimer", 1);
    };
    if (!ready(prepare))
        return QStringLiteral("the program did not start: ") + session->programOutput();
    const QString main = QStringLiteral("main");
    const QString picker = QStringLiteral("name:DTPickerTimer");
    if (session->box(main, picker).text != QLatin1String("00:00:30"))
        return QStringLiteral("the countdown's box shows %1, not the half minute set")
            .arg(session->box(main, picker).describe());
    if (QString failed = clickToolbar("start-pause"); !failed.isEmpty())
        return failed;
    if (!UserSession::waitFor(
            [&] { return session->box(main, picker).text != QLatin1String("00:00:30"); }))
        return QStringLiteral("the countdown did not start");
    if (QString failed = clickOn(main, picker); !failed.isEmpty())
        return failed;
    keys({ XKB_KEY_Home });
    session->type(QStringLiteral("000005"));
    // The focus stays in the box. What it shows is what the countdown does: the time typed,
    // counting down, or the time left.
    QElapsedTimer sampled;
    QThread::msleep(2500);
    const QString shown = session->box(main, picker).text;
    sampled.start();
    const int left = secondsOf(shown);
    QThread::msleep(1500);
    const QString later = session->box(main, picker).text;
    const char *const notification = "TimerNotification";
    const bool rang = session->waitForWindow(QLatin1String(notification), 45000).has_value();
    const double rangAfter = sampled.elapsed() / 1000.0;
    QString failed;
    if (later == shown)
        failed
            = QStringLiteral("the box stands at %1 for 1.5 s while the countdown runs").arg(shown);
    if (!rang)
        failed += QStringLiteral("%1the countdown never rang").arg(failed.isEmpty() ? "" : "; ");
    else if (left < 0 || std::abs(rangAfter - left) > 3)
        failed += QStringLiteral("%1the box showed %2, the countdown rang %3 s later")
                      .arg(failed.isEmpty() ? "" : "; ", shown)
                      .arg(rangAfter, 0, 'f', 1);
    if (!failed.isEmpty())
        return failed;
    return buttonCloses({ notification, "", nullptr, nullptr }, "OK");
}

// The question with that text shown by the program now, if any.
std::optional<Window> question(const QString &text)
{
    for (const Window &window : session->screen().windows) {
        if (window.className == QLatin1String("QMessageBox") && window.text == text)
            return window;
    }
    return std::nullopt;
}

// A button that asks a question about the user's data clicked, and Return pressed at once, as by
// a user who answers before looking: the question comes, is drawn and waits for an answer made
// while it shows. kept tells whether the data is still there.
QString clickThenReturn(
    QPoint button, const QString &asked, const std::function<bool()> &kept, const QString &data)
{
    session->click(button);
    QThread::msleep(150);
    keys({ XKB_KEY_Return });
    if (!UserSession::waitFor(
            [&] {
                const std::optional<Window> shown = question(asked);
                return shown && shown->exposed;
            },
            ArrivalMs))
        return kept() ? QStringLiteral("the question \"%1\" never showed").arg(asked)
                      : QStringLiteral("the Return typed at once answered \"%1\" unseen: %2 is "
                                       "gone")
                            .arg(asked, data);
    QThread::msleep(1000);
    if (!question(asked))
        return QStringLiteral("the question \"%1\" went without an answer made while it "
                              "showed; %2 is %3")
            .arg(asked, data, kept() ? QStringLiteral("kept") : QStringLiteral("gone"));
    if (!kept())
        return QStringLiteral("%1 is gone while the question \"%2\" still asks").arg(data, asked);
    return QString();
}

QString playDeleteInEditor()
{
    const QString text = QStringLiteral("Probe zum Löschen");
    const QDate today
        = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone("Europe/Berlin")).date();
    if (!ready([&](const QString &data) { addRecord(data, 901, text, today); }))
        return QStringLiteral("the program did not start: ") + session->programOutput();
    QPoint link;
    if (QString failed = pageLink("[id^='edit_901_']", link); !failed.isEmpty())
        return failed;
    if (QString failed = clickIn(link); !failed.isEmpty())
        return failed;
    if (QString failed = readyForKeys(RecordEditor); !failed.isEmpty())
        return failed;
    const Box button
        = session->box(QLatin1String(RecordEditor.window), QStringLiteral("text:Löschen"));
    if (!button.found)
        return QStringLiteral("the record editor has no \"Löschen\"");
    const auto kept = [&] { return !recordHolding(text).isEmpty(); };
    const QString asked = QStringLiteral("Datensatz wirklich löschen?");
    if (QString failed = clickThenReturn(button.centre(), asked, kept, QStringLiteral("the entry"));
        !failed.isEmpty())
        return failed;
    // Return pressed while it shows answers it: the entry goes.
    keys({ XKB_KEY_Return });
    if (!UserSession::waitFor([&] { return !kept(); }, ArrivalMs))
        return QStringLiteral("Return pressed while \"%1\" showed left the entry in the calendar "
                              "file%2")
            .arg(asked,
                question(asked) ? QStringLiteral(", and the question still asks") : QString());
    if (!waitUntilClosed(RecordEditor.window))
        return QStringLiteral("the record editor stayed open after its entry was deleted");
    if (!waitForCalm(ArrivalMs))
        return QStringLiteral("after the deletion the main window is not calm");
    return QString();
}

QString playDeleteNote()
{
    if (!ready())
        return QStringLiteral("the program did not start: ") + session->programOutput();
    if (QString failed = clickToolbar("disp_note"); !failed.isEmpty())
        return failed;
    const QString selector = QStringLiteral("[id^='notes_delete_']");
    QRect cross;
    UserSession::waitFor([&] { return (cross = session->pageElement(selector)).isValid(); });
    if (!cross.isValid())
        return QStringLiteral("the notes page has no red X");
    const std::optional<QJsonObject> id = session->ask(QStringLiteral("page"),
        { { QStringLiteral("script"),
            QStringLiteral("document.querySelector(\"%1\").id").arg(selector) } });
    const QString number
        = id ? id->value(QStringLiteral("value")).toString().section(u'_', 2, 2) : QString();
    if (number.isEmpty())
        return QStringLiteral("the red X names no note");
    const QString notes = QLatin1String(NoteWindow.file);
    const auto kept = [&] {
        QFile data(session->dataFolder() + u'/' + notes);
        return data.open(QIODevice::ReadOnly)
            && data.readAll().contains(QStringLiteral("<id>%1</id>").arg(number).toLatin1());
    };
    const QString asked = QStringLiteral("Eintrag wirklich löschen?");
    if (QString failed = clickThenReturn(cross.center(), asked, kept, QStringLiteral("the note"));
        !failed.isEmpty())
        return failed;
    // Escape pressed while it shows answers it: the note stays.
    keys({ XKB_KEY_Escape });
    if (!UserSession::waitFor([&] { return !question(asked); }, ArrivalMs))
        return QStringLiteral("Escape pressed while \"%1\" showed did not close it").arg(asked);
    if (!waitForCalm(ArrivalMs))
        return QStringLiteral("after Escape to \"%1\" the main window is not calm").arg(asked);
    if (!kept())
        return QStringLiteral("Escape to \"%1\" lost the note").arg(asked);
    return QString();
}

// The start's diary password, typed as soon as the program shows its prompt, as by a user who
// knows it comes; with the window manager held back when asked, so that the prompt stays off the
// screen for a while. Taken whole, it opens the diary and the main window comes up.
QString playStartPassword(bool held)
{
    const QString password = QStringLiteral("Sonne123");
    const char *const prompt = "Corvessa Tagebuch Passwort";
    const auto prepare = [&](const QString &data) {
        // With the intro, as a user starts it.
        QSettings store(data + QStringLiteral("/../config/CorvessaZT.ini"), QSettings::IniFormat);
        store.setValue("NoSplashScreen", "0");
        QFile diary(data + QStringLiteral("/tagebuch-beispiel.cvt"));
        if (!diary.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        diary.write("<?xml version=\"1.0\"?>\r\n"
                    "<!DOCTYPE corvessa SYSTEM \"corvessa-diary.dtd\">\r\n\r\n<corvessa>\r\n"
                    "  <encrypted>"
            + QCryptographicHash::hash(password.toLatin1(), QCryptographicHash::Md5).toHex()
            + "</encrypted>\r\n</corvessa>\r\n");
    };
    if (!sessionStarted() || !session->startProgram(prepare, UserSession::Wait::Started))
        return QStringLiteral("the program did not start: ") + session->programOutput();
    // Held back from the start on: the prompt comes on the screen only once it is let go.
    if (held && !session->holdBackWindowManager())
        return NoHold;
    if (!UserSession::waitFor([&] { return shownWindow(prompt).has_value(); }, 3 * TimeoutMs))
        return QStringLiteral("no prompt \"%1\" showed at the start").arg(QLatin1String(prompt));
    QElapsedTimer shown;
    shown.start();
    session->type(password, 100);
    releaseWhenHeldEnough(shown);
    keys({ XKB_KEY_Return });
    if (UserSession::waitFor([] { return calm(session->screen()); }, 3 * TimeoutMs))
        return QString();
    const Box box = session->box(QLatin1String(prompt), QStringLiteral("class:QLineEdit"));
    if (shownWindow(prompt))
        return QStringLiteral("the password typed as its prompt showed was not taken: the prompt "
                              "%1")
            .arg(box.found && box.text.size() > 0 ? QStringLiteral("holds %1 of %2 characters")
                                                        .arg(box.text.size())
                                                        .arg(password.size())
                                                  : QStringLiteral("asks again"));
    return QStringLiteral("after the password the main window never came up calm");
}

QString playTrayTypedAtOnce()
{
    const QString text = QStringLiteral("Hallo Welt");
    for (int attempt = 1; attempt <= 4; ++attempt) {
        if (!ready())
            return QStringLiteral("the program did not start: ") + session->programOutput();
        QPoint entry;
        if (QString failed = trayMenuEntry(QStringLiteral("Neues beliebiges Ereignis"), entry);
            !failed.isEmpty())
            return failed;
        session->click(entry);
        // The hand goes from the mouse to the keys.
        QThread::msleep(100);
        session->type(text);
        const QString when = QStringLiteral("try %1: ").arg(attempt);
        QElapsedTimer shown;
        if (QString failed = windowShown(RecordEditor, shown); !failed.isEmpty())
            return when + failed;
        if (QString failed = arrived(RecordEditor, text); !failed.isEmpty())
            return when + failed;
        if (QString failed = escapeCloses(RecordEditor); !failed.isEmpty())
            return when + failed;
        if (QString failed = trayAnswers(); !failed.isEmpty())
            return when + QStringLiteral("afterwards: ") + failed;
    }
    return QString();
}

std::vector<Row> table()
{
    const Way *ctrlNPage = way("CtrlNFromPage");
    const Way *menuKeys = way("MenuKeys");
    const auto list = [&](const char *name, const char *box, ListWay how) {
        return Row { name, menuKeys, Act::List, false, box, how };
    };
    return {
        // Ctrl+N from each place of the main window that has the keyboard.
        { "CtrlNFromPage_TypedAtOnce_Escape", ctrlNPage, Act::AtOnceThenEscape },
        { "CtrlNFromPage_HeldBack_TypedAtOnce_Escape", ctrlNPage, Act::AtOnceThenEscape, true },
        { "CtrlNFromNotesTree_TypedLater_Cancel", way("CtrlNFromNotesTree"), Act::LaterThenCancel },
        { "CtrlNFromCalendar_TypedLater_Save", way("CtrlNFromCalendar"), Act::LaterThenSave },
        { "CtrlS_TypedAtOnce_Escape", way("CtrlS"), Act::AtOnceThenEscape },
        // The menus by keys and by the mouse.
        { "MenuKeys_TypedAtOnce_Escape", menuKeys, Act::AtOnceThenEscape },
        { "MenuKeys_HeldBack_TypedAtOnce_Escape", menuKeys, Act::AtOnceThenEscape, true },
        { "MenuKeys_TypedLater_Save", menuKeys, Act::LaterThenSave },
        { "MenuMouse_TypedLater_Save", way("MenuMouse"), Act::LaterThenSave },
        { "MenuMouse_HeldBack_TypedAtOnce_Escape", way("MenuMouse"), Act::AtOnceThenEscape, true },
        // The list boxes, opened and closed by keys and by the mouse.
        list("Category_OpenedByArrow_ClosedByEscape", "name:ComboCategory", ListWay::ArrowEscape),
        list("Category_OpenedByAltDown_ClosedByEscape", "name:ComboCategory",
            ListWay::AltDownEscape),
        list("Category_ChosenByLetter", "name:ComboCategory", ListWay::Letter),
        list("Category_ChosenByDownReturn", "name:ComboCategory", ListWay::DownReturn),
        list("Category_ChosenByMouse", "name:ComboCategory", ListWay::Mouse),
        list("AlarmMinutes_ChosenByDownReturn", "name:ComboAlarm", ListWay::DownReturn),
        { "MonthlyRule_ChosenByKeys_Save", menuKeys, Act::MonthlyRuleThenSave },
        { "AddressFirstList_ClosedByEscape", way("AddressMenuMouse"), Act::List, false,
            "name:ComboCategory", ListWay::ArrowEscape },
        { "NoteFontList_ChosenByLetter", way("ToolbarNote"), Act::List, false,
            "class:QFontComboBox", ListWay::Letter },
        // "Neu" in the record editor, then typing at once.
        { "New_TypedAtOnce_QuestionWaitsForTheUser", menuKeys, Act::NewThenType },
        { "New_ReturnAtOnce_QuestionWaitsForTheUser", menuKeys, Act::NewThenReturn },
        // A question about the user's data, and a Return typed before it showed.
        { "Delete_ReturnAtOnce_QuestionWaitsForTheUser", nullptr, Act::DeleteThenReturn },
        { "NoteDelete_ReturnAtOnce_QuestionWaitsForTheUser", nullptr, Act::NoteDeleteThenReturn },
        // The toolbar's buttons.
        { "ToolbarAddress_TypedAtOnce_Escape", way("ToolbarAddress"), Act::AtOnceThenEscape },
        { "ToolbarAddress_HeldBack_TypedLater_Save", way("ToolbarAddress"), Act::LaterThenSave,
            true },
        { "ToolbarNote_HeldBack_TypedAtOnce_Escape", way("ToolbarNote"), Act::AtOnceThenEscape,
            true },
        { "ToolbarDiary_TypedAtOnce_Escape", way("ToolbarDiary"), Act::AtOnceThenEscape },
        { "ToolbarNewEvent_TypedLater_Cancel", way("ToolbarNewEvent"), Act::LaterThenCancel },
        // The tray icon's menu while the main window is in stand-by.
        { "TrayAnyEntry_TypedLater_Cancel", way("TrayAnyEntry"), Act::LaterThenCancel },
        { "TrayAddress_TypedLater_Save", way("TrayAddress"), Act::LaterThenSave },
        { "TrayDiary_HeldBack_TypedLater_Cancel", way("TrayDiary"), Act::LaterThenCancel, true },
        { "TrayAnyEntry_TypedAtOnce_SeveralTries", nullptr, Act::TrayTypedAtOnce },
        // The page's links.
        { "PageRecordLink_TypedLater_Save", way("PageRecordLink"), Act::LaterThenSave },
        { "PageRecordLink_HeldBack_TypedAtOnce_Escape", way("PageRecordLink"),
            Act::AtOnceThenEscape, true },
        { "PageNewLinkChooser_HeldBack_TypedAtOnce_Escape", way("PageNewLinkChooser"),
            Act::AtOnceThenEscape, true },
        // The trees beside the notes and the diary.
        { "NotesDoubleClick_TypedAtOnce_Escape", way("NotesDoubleClick"), Act::AtOnceThenEscape },
        { "NotesDoubleClick_HeldBack_TypedAtOnce_Escape", way("NotesDoubleClick"),
            Act::AtOnceThenEscape, true },
        { "NotesMenu_HeldBack_TypedAtOnce_Escape", way("NotesMenu"), Act::AtOnceThenEscape, true },
        { "DiaryDoubleClick_TypedLater_Cancel", way("DiaryDoubleClick"), Act::LaterThenCancel },
        { "DiaryDoubleClick_HeldBack_TypedAtOnce_Escape", way("DiaryDoubleClick"),
            Act::AtOnceThenEscape, true },
        // The navigation calendar's chooser.
        { "CalendarChooser_TypedAtOnce_Escape", way("CalendarChooser"), Act::AtOnceThenEscape },
        { "CalendarChooser_HeldBack_TypedLater_Save", way("CalendarChooser"), Act::LaterThenSave,
            true },
        // A window opened from a window.
        { "LinkWizardFromEditor_TypedAtOnce_Escape", way("LinkWizardFromEditor"),
            Act::AtOnceThenEscape },
        { "LinkWizardFromEditor_HeldBack_TypedAtOnce_Escape", way("LinkWizardFromEditor"),
            Act::AtOnceThenEscape, true },
        // The program's clock: an alarm while the user types, the countdown's typed time.
        { "Alarm_WhileTypingInTheEditor", nullptr, Act::AlarmWhileTyping },
        { "Countdown_TimeTypedWithoutReturn", nullptr, Act::CountdownTyped },
        // A window the program opens by itself: the start's diary password.
        { "StartDiaryPassword_TypedAsItShows", nullptr, Act::StartPassword },
        { "StartDiaryPassword_HeldBack_TypedAsItShows", nullptr, Act::StartPassword, true },
        // The end of a series: typing its date chooses "Am", whatever a click beside it did.
        { "EndRule_ClickBesideAm_DateTyped_Save", menuKeys, Act::EndDateTypedThenSave },
    };
}

INSTANTIATE_TEST_SUITE_P(Table, UserPaths, ::testing::ValuesIn(table()),
    [](const ::testing::TestParamInfo<Row> &info) { return std::string(info.param.name); });

} // namespace

int main(int argc, char **argv)
{
    // A program that has ended closes its end of the probe's pipe: a question then fails.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new EndOfSession);
    return RUN_ALL_TESTS();
}
