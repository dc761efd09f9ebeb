#include "platform/application_ui.h"

#include "platform/heldkeys_ui.h"
#include "platform/questions_ui.h"
#include "platform/typeahead_ui.h"

#include <QInputEvent>
#include <QMenu>
#include <QMenuBar>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace platform {

namespace {

// An event being handed out, or a stretch that answers the user's input (UserInput), the
// innermost last.
struct Frame
{
    const QEvent *event = nullptr;
    bool input = false;
    // A turn of the program's clock (ClockTurn): what it shows is not the user's.
    bool clock = false;
    // For an input: the window it was made in, when it is one of the program's.
    QPointer<QWidget> window;
    // For a turn of the clock: the windows it showed without taking the keyboard, to be shown
    // as usual again once it ends.
    std::vector<QPointer<QWidget>> shownAside;
    // The keys typed after the input, held once a window shows or a loop hands them out.
    std::shared_ptr<TypeAhead> hold;
};

std::vector<Frame *> &frames()
{
    static std::vector<Frame *> all;
    return all;
}

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

bool isKey(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease
        || type == QEvent::ShortcutOverride;
}

// True for a key typed after the input: later by the window system's clock. A key handed on
// (from its window to the control, as its shortcut's question) is the same key, of the same time;
// a key of the same moment as a click came after it, as the window system hands them out in
// order (a busy server stamps a click and the keys typed at once alike).
bool typedAfter(const QEvent *key, const QEvent *input)
{
    // A page's report or a shortcut tells no time: a key from the window system is later.
    if (!input || input->type() == QEvent::Shortcut)
        return key->spontaneous();
    const quint64 time = static_cast<const QInputEvent *>(key)->timestamp();
    const quint64 inputTime = static_cast<const QInputEvent *>(input)->timestamp();
    const qint32 later = qint32(quint32(time) - quint32(inputTime));
    return time != 0 && (later > 0 || (later == 0 && !isKey(input->type())));
}

// The object as a window, or null. Asked of Qt's meta objects, never of the object itself: an
// input may go to an object of the browser's, built without the type information that a
// member call on it is checked against.
QWindow *asWindow(QObject *object)
{
    return static_cast<QWindow *>(QWindow::staticMetaObject.cast(object));
}

QWidget *widgetOf(QObject *object)
{
    if (!object)
        return nullptr;
    if (QObject *widget = QWidget::staticMetaObject.cast(object))
        return static_cast<QWidget *>(widget);
    if (QWindow *window = asWindow(object)) {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->windowHandle() == window)
                return top;
        }
    }
    return nullptr;
}

// The window a widget stands for as the place of an input: a menu or a list stands for the
// window it belongs to.
QWidget *standsFor(QWidget *widget)
{
    for (QWidget *w = widget ? widget->window() : nullptr; w;) {
        if (w->windowType() != Qt::Popup)
            return w;
        QWidget *owner = w->parentWidget();
        w = owner ? owner->window() : nullptr;
    }
    return nullptr;
}

// The window an input is made in, read as it is handed out: later, the window with the
// keyboard may be the one the input opened.
QWidget *windowOfInput(QObject *receiver)
{
    QWidget *window = standsFor(widgetOf(receiver));
    // A shortcut goes to its action, a menu without a window (the tray's) belongs to none, and
    // the tray's icon takes no keys: the window with the keyboard, if the program has one.
    if (!window || !takesKeys(window))
        window = standsFor(QApplication::activeWindow());
    return window;
}

// The window system's time of an input; 0 where it tells none (a page's report, a shortcut).
quint32 timeOf(const QEvent *input)
{
    if (!input || input->type() == QEvent::Shortcut || !isUserInput(input->type()))
        return 0;
    return quint32(static_cast<const QInputEvent *>(input)->timestamp());
}

// Starts holding the keys typed after the frame's input for the window that opens now (or
// that its loop hands them out for), unless they are held already.
void holdFor(Frame &frame)
{
    if (TypeAhead::holdingNow() || HeldKeys::pending())
        return;
    // One window after another in the same answer (a chooser, then the window chosen): the
    // keys typed after the first closed are the next one's.
    if (frame.hold && frame.hold->handedOver() && !frame.hold->handedToVisible())
        frame.hold.reset();
    if (frame.hold)
        return;
    QWidget *opener = frame.window;
    if (opener && opener->isVisible())
        frame.hold = std::make_shared<TypeAhead>(opener);
    // Made in no window of the program's (the tray's icon or menu): the keys typed after it go
    // to no window until the new one has the keyboard, unless one of the program's takes them.
    else if (!opener && frame.event)
        frame.hold = std::make_shared<TypeAhead>(TypeAhead::Catching { timeOf(frame.event) });
}

// An item of a menu of no window (the tray's) that the input chooses: the window it opens is
// built while the menu is gone, and the keys typed meanwhile go to no window of the program's.
bool choosesItemOfMenuWithoutWindow(QObject *receiver, const QEvent *event, const Frame &frame)
{
    if (frame.window || !event->spontaneous())
        return false;
    auto *menu = static_cast<QMenu *>(QMenu::staticMetaObject.cast(receiver));
    if (!menu || menu->parentWidget())
        return false;
    const QAction *item = nullptr;
    if (event->type() == QEvent::MouseButtonRelease)
        item = menu->actionAt(static_cast<const QMouseEvent *>(event)->position().toPoint());
    else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<const QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            item = menu->activeAction();
    }
    return item && item->isEnabled() && !item->isSeparator() && !item->menu();
}

// A window that the program shows by itself (at its start, a prompt shown again), neither in
// answer to the user's input nor to its clock, while no window of it has the keyboard: the keys
// typed from the moment it is shown are its own.
bool shownByTheProgram(QWidget *window)
{
    if (!window->isWindow() || !takesKeys(window) || window->windowType() == Qt::Popup
        || window->testAttribute(Qt::WA_DontShowOnScreen)
        || window->testAttribute(Qt::WA_ShowWithoutActivating) || QGuiApplication::focusWindow()
        || TypeAhead::holdingNow() || HeldKeys::pending())
        return false;
    return std::none_of(frames().begin(), frames().end(),
        [](const Frame *frame) { return frame->input || frame->clock; });
}

// The window the program gave the keyboard to itself, until the keyboard goes elsewhere: its
// having it is no sign of the user's.
QPointer<QWindow> &keyboardGiven()
{
    static QPointer<QWindow> window;
    return window;
}

// The time of the user's input answered now, as the window system gave it; 0 where it gave
// none (a page's report, a shortcut).
quint32 inputTime()
{
    for (auto frame = frames().rbegin(); frame != frames().rend(); ++frame) {
        if (!(*frame)->input)
            continue;
        const QEvent *event = (*frame)->event;
        if (!event || event->type() == QEvent::Shortcut)
            return 0;
        return quint32(static_cast<const QInputEvent *>(event)->timestamp());
    }
    return 0;
}

// The window and the windows it stands in, up to the screen's: where the window system hands
// the keyboard when the window closes, by the rule its holder set.
std::vector<xcb_window_t> windowAndAncestors(xcb_connection_t *connection, xcb_window_t window)
{
    std::vector<xcb_window_t> line { window };
    for (int depth = 0; window != XCB_NONE && depth < 16; ++depth) {
        xcb_query_tree_reply_t *tree
            = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
        if (!tree)
            break;
        window = tree->parent;
        free(tree);
        if (window != XCB_NONE)
            line.push_back(window);
    }
    return line;
}

// A window of the program that had the keyboard was closed: the window system handed the
// keyboard to whatever its rule for a closed window names (for some window managers a frame
// of their own). It goes to the window the closed one leaves to, at once.
void keepKeyboard(QWidget *closed)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;
    QWidget *next = standsFor(closed->parentWidget());
    if (!next)
        next = inputWindow();
    if (!next || next == closed || !next->isVisible() || next->isMinimized()
        || !next->windowHandle())
        return;
    xcb_get_input_focus_reply_t *focus
        = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    if (!focus)
        return;
    const xcb_window_t now = focus->focus;
    free(focus);
    // Only where the closing handed it on: to no window, to the window under the pointer, or to
    // one that holds the closed window (a frame of the window manager's). Not where the user
    // gave it meanwhile, nor where another window of the program has it.
    if (now != XCB_NONE && now != XCB_INPUT_FOCUS_POINTER_ROOT) {
        const std::vector<xcb_window_t> line
            = windowAndAncestors(connection, xcb_window_t(closed->winId()));
        if (std::find(line.begin() + 1, line.end(), now) == line.end())
            return;
    }
    const quint32 time = inputTime();
    keyboardGiven() = next->windowHandle();
    free(xcb_request_check(connection,
        xcb_set_input_focus_checked(connection, XCB_INPUT_FOCUS_PARENT, xcb_window_t(next->winId()),
            time ? time : XCB_CURRENT_TIME)));
}

// The window that takes the keyboard while the keys typed are held for a window not shown yet
// and no window of the program has it (catchKeyboard): made once, mapped only while it is used.
struct KeyCatcher
{
    xcb_connection_t *madeOn = nullptr;
    xcb_window_t window = XCB_NONE;
    int users = 0;
};

KeyCatcher &catcher()
{
    static KeyCatcher one;
    return one;
}

// The window manager's own window, where it leaves the keyboard while none of the windows it
// manages has it; none without a window manager that names one.
xcb_window_t windowManagersOwn(xcb_connection_t *connection, xcb_window_t root)
{
    static xcb_connection_t *askedOn = nullptr;
    static xcb_atom_t check = XCB_ATOM_NONE;
    if (connection != askedOn) {
        askedOn = connection;
        check = atomNamed(connection, "_NET_SUPPORTING_WM_CHECK");
    }
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection,
        xcb_get_property(connection, false, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t own = XCB_NONE;
    if (reply && xcb_get_property_value_length(reply) >= int(sizeof(xcb_window_t)))
        own = *static_cast<const xcb_window_t *>(xcb_get_property_value(reply));
    free(reply);
    return own;
}

// The root of the program's screen; the window system's one, as the program uses one.
xcb_window_t rootWindow(xcb_connection_t *connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// The keyboard is with no window of any program's: with none, with the screen's root, or with
// the window manager's own window.
bool keyboardIsNobodys(xcb_connection_t *connection, xcb_window_t now)
{
    if (now == XCB_NONE || now == XCB_INPUT_FOCUS_POINTER_ROOT)
        return true;
    const xcb_window_t root = rootWindow(connection);
    return now == root || now == windowManagersOwn(connection, root);
}

// Whether the window system's keyboard is with no window, or with one of the given windows (or
// the frame a window manager put around one): not with another program.
bool keyboardIsWith(xcb_connection_t *connection, xcb_window_t now, const QList<QWidget *> &windows)
{
    if (now == XCB_NONE || now == XCB_INPUT_FOCUS_POINTER_ROOT)
        return true;
    if (now == catcher().window && catcher().users > 0)
        return true;
    for (QWidget *top : windows) {
        if (!top->isVisible() || !top->windowHandle())
            continue;
        const std::vector<xcb_window_t> line
            = windowAndAncestors(connection, xcb_window_t(top->winId()));
        if (std::find(line.begin(), line.end(), now) != line.end())
            return true;
    }
    return false;
}

// Qt's name for what Qt::WA_ShowWithoutActivating tells the window system of a window.
constexpr const char *WithoutActivatingProperty = "_q_showWithoutActivating";

void showWithoutActivating(QWidget *window, bool without)
{
    window->setAttribute(Qt::WA_ShowWithoutActivating, without);
    if (QWindow *handle = window->windowHandle())
        handle->setProperty(WithoutActivatingProperty, without);
}

// A window the program's clock shows stays beside the window the user types into: it takes
// no keyboard (neither from the window manager nor from Qt, which gives a modal window its
// keys), and the keys typed meanwhile go on to the window they are typed into. A click of the
// user's into it makes it a window like any other (takeKeysAfterClick).
void shownByClock(Frame &turn, QWidget *window)
{
    QWindow *handle = window->windowHandle();
    if (!handle || handle->flags().testFlag(Qt::WindowDoesNotAcceptFocus))
        return;
    QWidget *typing = standsFor(widgetOf(QGuiApplication::focusWindow()));
    showWithoutActivating(window, true);
    handle->setFlag(Qt::WindowDoesNotAcceptFocus);
    turn.shownAside.emplace_back(window);
    // Only a modal one blocks the window the user types into; beside another, the keys go on.
    if (window->isModal() && typing && typing != window && typing->isVisible())
        HeldKeys::holdWhileOpen(typing, window);
}

// Takes the window of a clock's turn back from aside: it takes the keyboard again.
void takeBack(QWidget *window)
{
    showWithoutActivating(window, false);
    if (QWindow *handle = window->windowHandle())
        handle->setFlag(Qt::WindowDoesNotAcceptFocus, false);
}

// The user pressed a button of the pointer on the window: a window the clock showed aside
// takes the keyboard from then on, as the user chose it.
void takeKeysAfterClick(QWidget *window)
{
    for (Frame *frame : frames()) {
        auto aside = std::find(frame->shownAside.begin(), frame->shownAside.end(), window);
        if (aside == frame->shownAside.end())
            continue;
        frame->shownAside.erase(aside);
        takeBack(window);
        giveKeyboard(window);
        return;
    }
}

} // namespace

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    connect(this, &QGuiApplication::focusWindowChanged, this, [](QWindow *focus) {
        if (focus != keyboardGiven())
            keyboardGiven() = nullptr;
    });
}

Application::~Application() = default;

bool Application::notify(QObject *receiver, QEvent *event)
{
    // Windows and the user's input live in the program's main thread only; what other threads
    // hand out passes by.
    if (!receiver || !event || QThread::currentThread() != thread())
        return QApplication::notify(receiver, event);
    const QEvent::Type type = event->type();
    // Input made before a question about the user's data showed is not its answer.
    if (keptFromQuestion(receiver, event))
        return true;
    if (type == QEvent::Show && receiver->isWidgetType()
        && static_cast<QWidget *>(receiver)->isWindow())
        questionShown(static_cast<QWidget *>(receiver));
    Frame *outer = frames().empty() ? nullptr : frames().back();
    if (type == QEvent::Show && receiver->isWidgetType()
        && shownByTheProgram(static_cast<QWidget *>(receiver)))
        HeldKeys::holdFor(static_cast<QWidget *>(receiver));
    if (outer && outer->clock && type == QEvent::Show && receiver->isWidgetType()) {
        auto *window = static_cast<QWidget *>(receiver);
        if (window->isWindow() && takesKeys(window) && window->windowType() != Qt::Popup
            && !window->testAttribute(Qt::WA_DontShowOnScreen))
            shownByClock(*outer, window);
    }
    if (outer && outer->input && outer->event != event) {
        if (type == QEvent::Show && receiver->isWidgetType()) {
            auto *window = static_cast<QWidget *>(receiver);
            // A menu has the keyboard as soon as it shows, without the window manager.
            if (window->isWindow() && takesKeys(window) && window->windowType() != Qt::Popup
                && !window->testAttribute(Qt::WA_DontShowOnScreen))
                holdFor(*outer);
        } else if (isKey(type) && typedAfter(event, outer->event)) {
            // A loop of the handler hands out a key typed after the input, into the window
            // the input was made in: it is for the window the handler opens, or waits there
            // until the handler is done. So is one typed into a window that has closed since
            // (a chooser that Return closed, the keys typed after Return read with it): it
            // goes where the keyboard goes next.
            // A menu or list stands for its window: its keys are that window's.
            QWidget *target = standsFor(widgetOf(receiver));
            if (target && (target == outer->window || !target->isVisible())) {
                holdFor(*outer);
                // Read before the window the input opened was handed its keys (typed into a
                // menu that a click on its item closed): they join the keys held for that
                // window, ahead of them, rather than go to a window that takes them no more.
                if (outer->hold && asWindow(receiver)
                    && outer->hold->holdRead(*static_cast<QKeyEvent *>(event)))
                    return true;
            }
        }
    }
    // A key that an open menu hands to its menu bar (one that none of its items has), or that
    // the menu bar takes while it has the keyboard, is the menu's: no command of the window
    // behind sees it. The bar's own keys still move between its menus.
    if (isKey(type) && qobject_cast<QMenuBar *>(receiver)
        && (QApplication::activePopupWidget() || static_cast<QWidget *>(receiver)->hasFocus()))
        return receiver->event(event);

    bool hadKeyboard = false;
    if (type == QEvent::Hide && receiver->isWidgetType()) {
        auto *window = static_cast<QWidget *>(receiver);
        hadKeyboard = window->isWindow() && takesKeys(window) && window->windowType() != Qt::Popup
            && window->windowHandle() && QGuiApplication::focusWindow() == window->windowHandle();
    }

    if (type == QEvent::MouseButtonPress && event->spontaneous() && asWindow(receiver)) {
        if (QWidget *window = standsFor(widgetOf(receiver)))
            takeKeysAfterClick(window);
    }

    Frame frame;
    frame.event = event;
    frame.input = isUserInput(type);
    if (frame.input) {
        frame.window = windowOfInput(receiver);
        // Held from the moment the item is chosen, before the menu lets the keyboard go.
        if (choosesItemOfMenuWithoutWindow(receiver, event, frame) && !TypeAhead::holdingNow()
            && !HeldKeys::pending())
            frame.hold = std::make_shared<TypeAhead>(TypeAhead::Catching { timeOf(event) });
    }
    frames().push_back(&frame);
    const bool result = QApplication::notify(receiver, event);
    frames().pop_back();
    // Its first picture has gone to the window system now.
    if (type == QEvent::Expose && asWindow(receiver))
        windowExposed(asWindow(receiver));
    // Held keys not yet handed go where they belong now.
    frame.hold.reset();
    if (hadKeyboard)
        keepKeyboard(static_cast<QWidget *>(receiver));
    return result;
}

bool takesKeys(const QWidget *window)
{
    // A window past the window manager never gets the keyboard from it: the tray's icon.
    if (window->windowType() != Qt::Popup
        && window->windowFlags().testFlag(Qt::BypassWindowManagerHint))
        return false;
    switch (window->windowType()) {
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
    case Qt::SubWindow:
    case Qt::ForeignWindow:
    case Qt::CoverWindow:
        return false;
    default:
        return true;
    }
}

QWidget *inputWindowOf(QObject *object)
{
    return standsFor(widgetOf(object));
}

bool giveKeyboard(QWidget *window, QWidget *from)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection || !window || !window->isVisible() || !window->windowHandle())
        return false;
    const xcb_window_t id = xcb_window_t(window->winId());
    xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, id), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    free(attributes);
    xcb_get_input_focus_reply_t *focus
        = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const bool ours = focus
        && keyboardIsWith(connection, focus->focus,
            from ? QList<QWidget *> { from, window } : QApplication::topLevelWidgets());
    free(focus);
    if (!viewable || !ours)
        return false;
    xcb_generic_error_t *error = xcb_request_check(connection,
        xcb_set_input_focus_checked(connection, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME));
    const bool given = !error;
    free(error);
    return given;
}

ClockTurn::ClockTurn()
{
    auto *frame = new Frame;
    frame->clock = true;
    frames().push_back(frame);
}

ClockTurn::~ClockTurn()
{
    Frame *frame = frames().back();
    frames().pop_back();
    for (const QPointer<QWidget> &window : frame->shownAside) {
        if (window)
            takeBack(window);
    }
    delete frame;
}

xcb_connection_t *x11Connection()
{
    auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

quint32 atomNamed(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

bool catchKeyboard(quint32 time)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return false;
    KeyCatcher &keys = catcher();
    if (keys.users > 0 && keys.madeOn == connection) {
        ++keys.users;
        return true;
    }
    xcb_get_input_focus_reply_t *focus
        = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const bool nobodys = focus && keyboardIsNobodys(connection, focus->focus);
    free(focus);
    if (!nobodys)
        return false;
    if (keys.madeOn != connection) {
        keys.madeOn = connection;
        keys.window = xcb_generate_id(connection);
        // Off the screen, where no pointer reaches it; past the window manager, which would
        // frame it; told of the keys only.
        const uint32_t values[] = { 1, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE };
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, keys.window, rootWindow(connection),
            -16, -16, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
            XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    }
    xcb_map_window(connection, keys.window);
    // At the time of the input it answers: should the user have gone to another window since,
    // the window system keeps the keyboard there.
    xcb_generic_error_t *error = xcb_request_check(connection,
        xcb_set_input_focus_checked(
            connection, XCB_INPUT_FOCUS_POINTER_ROOT, keys.window, time ? time : XCB_CURRENT_TIME));
    if (error) {
        free(error);
        xcb_unmap_window(connection, keys.window);
        xcb_flush(connection);
        return false;
    }
    keys.users = 1;
    return true;
}

void releaseKeyboardCatch()
{
    KeyCatcher &keys = catcher();
    if (keys.users == 0 || --keys.users > 0)
        return;
    // Should it still have the keyboard, the window system hands it on as the catch found it.
    if (xcb_connection_t *connection = x11Connection(); connection == keys.madeOn) {
        xcb_unmap_window(connection, keys.window);
        xcb_flush(connection);
    }
}

quint32 keyCatcherWindow()
{
    return catcher().users > 0 && catcher().madeOn == x11Connection() ? catcher().window : 0;
}

bool keyboardGivenByProgram(const QWindow *window)
{
    return window && window == keyboardGiven();
}

QWidget *inputWindow()
{
    if (frames().empty() || !frames().back()->input)
        return nullptr;
    return frames().back()->window;
}

UserInput::UserInput(QWidget *window)
{
    auto *frame = new Frame;
    frame->input = true;
    frame->window = standsFor(window);
    frames().push_back(frame);
}

UserInput::~UserInput()
{
    Frame *frame = frames().back();
    frames().pop_back();
    delete frame;
}

void afterInput(QObject *context, std::function<void()> follow)
{
    QPointer<QWidget> window = inputWindow();
    // Held from now: a key typed before the follow-up runs is typed after the input.
    std::shared_ptr<TypeAhead> hold;
    if (window && window->isVisible() && !TypeAhead::holdingNow() && !HeldKeys::pending())
        hold = std::make_shared<TypeAhead>(window.data());
    QMetaObject::invokeMethod(
        context,
        [window, hold, follow = std::move(follow)] {
            UserInput input(window);
            frames().back()->hold = hold;
            follow();
        },
        Qt::QueuedConnection);
}

} // namespace platform
