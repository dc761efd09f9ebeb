#include "platform/heldkeys_ui.h"

#include "platform/application_ui.h"
#include "platform/questions_ui.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMutex>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>
#include <QWindow>

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <vector>

namespace platform {

namespace {

void sendThroughX11(const QByteArray &event)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;
    const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event.constData());
    // With no event mask the server hands it to the client that made the window: to us.
    xcb_send_event(connection, false, key->event, XCB_EVENT_MASK_NO_EVENT, event.constData());
    xcb_flush(connection);
}

HeldKeys::Sender &sender()
{
    static HeldKeys::Sender s = sendThroughX11;
    return s;
}

// False while tests send the keys their own way: no mark goes through the window system then.
bool &sendingThroughX11()
{
    static bool through = true;
    return through;
}

// How often a holder asks what the window system said, and how long a window it shows may be
// without the keyboard before the program gives it.
constexpr int GuardTickMs = 250;
constexpr qint64 KeyboardLateMs = 1000;

// A mark a holder sends to its window behind the keys it sent: Qt reads the window system's
// events in order, so when the mark is read, every key sent before it has been read too.
constexpr uint32_t MarkTag = 0x4b455953; // "KEYS"

// A message of two numbers to a window the connection made: the server queues it behind
// every event it sent that connection before.
void sendToOwnWindow(
    xcb_connection_t *connection, xcb_window_t window, uint32_t first, uint32_t second = 0)
{
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = XCB_ATOM_INTEGER;
    message.data.data32[0] = first;
    message.data.data32[1] = second;
    xcb_send_event(connection, false, window, XCB_EVENT_MASK_NO_EVENT,
        reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
}

// A window of the program's own connection that lives as long as it, never shown, for the
// marks sent behind the keys: sent to the window the keys are for, a mark would be lost with
// it when it closes, and the keys before it would be taken for on their way for good.
xcb_window_t markWindow(xcb_connection_t *connection)
{
    static xcb_connection_t *madeOn = nullptr;
    static xcb_window_t window = 0;
    if (connection != madeOn) {
        madeOn = connection;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    }
    return window;
}

quint32 nativeWindow(QWidget *widget)
{
    return widget ? quint32(widget->winId()) : 0;
}

// A key's first two symbols in the window system's map: without and with Shift.
struct KeySymbols
{
    xcb_keysym_t plain = XCB_NO_SYMBOL;
    xcb_keysym_t shifted = XCB_NO_SYMBOL;
    // With AltGr, and with AltGr and Shift.
    xcb_keysym_t third = XCB_NO_SYMBOL;
    xcb_keysym_t fourth = XCB_NO_SYMBOL;
    bool operator==(const KeySymbols &) const = default;
};

// A dead key or the compose key: what the input method makes of it and the keys after it is
// handed to the text box at once, not in the queue of keys.
bool composing(xcb_keysym_t symbol)
{
    return (symbol >= XKB_KEY_dead_grave && symbol <= XKB_KEY_dead_longsolidusoverlay)
        || symbol == XKB_KEY_Multi_key;
}

// The text a key of these symbols types in the state given, read by the window system's core
// rules: a key with the one symbol of a letter types its small letter and, shifted, its
// capital. Empty for a key that types no printable text (a dead key, a function key).
QString keyText(KeySymbols symbols, uint16_t state)
{
    xcb_keysym_t plain = symbols.plain;
    xcb_keysym_t shifted = symbols.shifted;
    const bool hasCase = xkb_keysym_to_lower(plain) != xkb_keysym_to_upper(plain);
    if (shifted == XCB_NO_SYMBOL) {
        shifted = hasCase ? xkb_keysym_to_upper(plain) : plain;
        plain = hasCase ? xkb_keysym_to_lower(plain) : plain;
    }
    const bool shift = state & XCB_MOD_MASK_SHIFT;
    const bool capsLock = (state & XCB_MOD_MASK_LOCK) && hasCase;
    char utf8[8] = {};
    // The bytes written with the closing null; 0 for a symbol without a character.
    if (xkb_keysym_to_utf8(shift != capsLock ? shifted : plain, utf8, sizeof utf8) <= 1)
        return {};
    const QString text = QString::fromUtf8(utf8);
    return text.at(0).isPrint() ? text : QString();
}

// Qt's key for a symbol of the window system's that types no text, 0 for one without; a key
// that types text is its character's capital.
int qtKey(xcb_keysym_t symbol, const QString &text)
{
    static const std::pair<xcb_keysym_t, int> keys[] = {
        { XKB_KEY_Return, Qt::Key_Return },
        { XKB_KEY_KP_Enter, Qt::Key_Enter },
        { XKB_KEY_Escape, Qt::Key_Escape },
        { XKB_KEY_BackSpace, Qt::Key_Backspace },
        { XKB_KEY_Tab, Qt::Key_Tab },
        { XKB_KEY_ISO_Left_Tab, Qt::Key_Backtab },
        { XKB_KEY_Delete, Qt::Key_Delete },
        { XKB_KEY_Insert, Qt::Key_Insert },
        { XKB_KEY_Home, Qt::Key_Home },
        { XKB_KEY_End, Qt::Key_End },
        { XKB_KEY_Left, Qt::Key_Left },
        { XKB_KEY_Right, Qt::Key_Right },
        { XKB_KEY_Up, Qt::Key_Up },
        { XKB_KEY_Down, Qt::Key_Down },
        { XKB_KEY_Prior, Qt::Key_PageUp },
        { XKB_KEY_Next, Qt::Key_PageDown },
        { XKB_KEY_Shift_L, Qt::Key_Shift },
        { XKB_KEY_Shift_R, Qt::Key_Shift },
        { XKB_KEY_Control_L, Qt::Key_Control },
        { XKB_KEY_Control_R, Qt::Key_Control },
        { XKB_KEY_Alt_L, Qt::Key_Alt },
        { XKB_KEY_Alt_R, Qt::Key_Alt },
        { XKB_KEY_ISO_Level3_Shift, Qt::Key_AltGr },
    };
    // One character's capital, as Qt's own reading has it: "ß" stays Key_ssharp.
    if (!text.isEmpty()) {
        const QList<uint> characters = text.toUcs4();
        return characters.size() == 1 ? int(QChar::toUpper(char32_t(characters.at(0))))
                                      : Qt::Key_unknown;
    }
    if (symbol >= XKB_KEY_F1 && symbol <= XKB_KEY_F12)
        return Qt::Key_F1 + int(symbol - XKB_KEY_F1);
    for (const auto &[from, to] : keys) {
        if (from == symbol)
            return to;
    }
    return 0;
}

Qt::KeyboardModifiers keyModifiers(uint16_t state)
{
    Qt::KeyboardModifiers modifiers;
    if (state & XCB_MOD_MASK_SHIFT)
        modifiers |= Qt::ShiftModifier;
    if (state & XCB_MOD_MASK_CONTROL)
        modifiers |= Qt::ControlModifier;
    if (state & XCB_MOD_MASK_1)
        modifiers |= Qt::AltModifier;
    if (state & XCB_MOD_MASK_4)
        modifiers |= Qt::MetaModifier;
    return modifiers;
}

} // namespace

// What each key typed into the program's windows meant at the moment it was typed. Auto-type
// tools type a character the layout lacks by giving it to a spare key for the moment of one
// key press, and take it back at once; the program, busy building the window that opens, sees
// the key press only when its key means nothing again. So the window system's map and the
// presses of keys whose meaning changed lately are read on a connection of their own, by a
// thread that does nothing else, from the program's first window on: the keys typed just before
// a window opens are typed into the window that opens it. Keys of the layout as it stands are
// not noted.
class KeyMeanings
{
public:
    // The program's one; null where it has no X11 connection.
    static KeyMeanings *instance()
    {
        static QPointer<QObject> holder;
        static KeyMeanings *meanings = nullptr;
        if (!holder && qApp && x11Connection()) {
            // Ends with the application.
            holder = new QObject(qApp);
            meanings = start().release();
            QObject::connect(holder, &QObject::destroyed, [] {
                delete meanings;
                meanings = nullptr;
            });
        }
        return meanings;
    }

    ~KeyMeanings()
    {
        if (m_thread) {
            tell(StopSerial);
            m_thread->wait();
            delete m_thread;
        }
        xcb_disconnect(m_connection);
    }

    void watch(quint32 window)
    {
        const uint32_t mask = XCB_EVENT_MASK_KEY_PRESS;
        // Checked, so that it holds before the window can have the keyboard.
        free(xcb_request_check(m_connection,
            xcb_change_window_attributes_checked(m_connection, window, XCB_CW_EVENT_MASK, &mask)));
    }

    struct Reading
    {
        QString text; // of a key whose meaning changed since it was pressed
        bool meansNothing = false; // the key, now
    };

    // Waits until the thread has read all that the window system sent before now; false when
    // it does not answer.
    bool sync()
    {
        const uint32_t serial = ++m_asked == StopSerial ? ++m_asked : m_asked;
        tell(serial);
        QMutexLocker lock(&m_mutex);
        while (!m_ended && m_answered != serial) {
            // The thread answers at once; a machine busy with other work may take a while.
            if (!m_progress.wait(&m_mutex, 2000))
                return false;
        }
        return !m_ended;
    }

    // The key pressed with that keycode at that time, once sync() has read all before it: its
    // text then, for a key whose meaning changed lately (otherwise empty, and the key is sent
    // again as it was typed: it means what it meant); and whether it means nothing now.
    Reading read(uint8_t keycode, xcb_timestamp_t time, uint16_t state)
    {
        QMutexLocker lock(&m_mutex);
        Reading reading;
        reading.meansNothing = m_keys[keycode].now == KeySymbols();
        for (auto press = m_presses.begin(); press != m_presses.end(); ++press) {
            if (press->keycode == keycode && press->time == time) {
                // A key changed lately goes as the character it typed when pressed, also where
                // it still means that now: the tool that gave it takes it back at any moment,
                // maybe before Qt reads the key sent again. Not with Ctrl or Alt, a shortcut.
                if (press->changes != m_keys[keycode].changes
                    || !(state & (XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1)))
                    reading.text = keyText(press->symbols, state);
                m_presses.erase(press);
                break;
            }
        }
        return reading;
    }

    // What the key with that keycode means now in the state given: its symbol and its text.
    std::pair<xcb_keysym_t, QString> meaning(uint8_t keycode, uint16_t state)
    {
        QMutexLocker lock(&m_mutex);
        KeySymbols key = m_keys[keycode].now;
        // AltGr: the third and fourth symbols stand for the first two.
        if ((state & XCB_MOD_MASK_5) && key.third != XCB_NO_SYMBOL)
            key = { key.third, key.fourth };
        const bool shifted = (state & XCB_MOD_MASK_SHIFT) && key.shifted != XCB_NO_SYMBOL;
        return { shifted ? key.shifted : key.plain, keyText(key, state) };
    }

    // True when the key is a dead key or the compose key, on any level.
    bool composes(uint8_t keycode)
    {
        QMutexLocker lock(&m_mutex);
        const KeySymbols &key = m_keys[keycode].now;
        return composing(key.plain) || composing(key.shifted) || composing(key.third)
            || composing(key.fourth);
    }

private:
    static constexpr uint32_t StopSerial = 0;
    // How long after a change a key's presses are noted, and kept.
    static constexpr qint64 KeepMs = 60000;

    explicit KeyMeanings(xcb_connection_t *connection)
        : m_connection(connection)
    {
    }

    // Null where no connection to the window system can be had.
    static std::unique_ptr<KeyMeanings> start()
    {
        int screenNumber = 0;
        xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            return nullptr;
        }
        std::unique_ptr<KeyMeanings> meanings(new KeyMeanings(connection));
        if (!meanings->begin(screenNumber))
            return nullptr;
        return meanings;
    }

    bool begin(int screenNumber)
    {
        const xcb_setup_t *setup = xcb_get_setup(m_connection);
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
        for (int i = 0; i < screenNumber && screens.rem; ++i)
            xcb_screen_next(&screens);
        if (!screens.rem)
            return false;
        // A window of its own, for the questions it is asked.
        m_own = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_own, screens.data->root, 0, 0, 1, 1,
            0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        for (const auto &[keycode, symbols] :
            readMap(setup->min_keycode, setup->max_keycode - setup->min_keycode + 1))
            m_keys[keycode].now = symbols;
        m_clock.start();
        m_thread = QThread::create([this] { run(); });
        m_thread->start();
        return true;
    }

    std::vector<std::pair<uint8_t, KeySymbols>> readMap(int first, int count)
    {
        std::vector<std::pair<uint8_t, KeySymbols>> keys;
        xcb_get_keyboard_mapping_reply_t *reply = xcb_get_keyboard_mapping_reply(
            m_connection, xcb_get_keyboard_mapping(m_connection, first, count), nullptr);
        if (!reply)
            return keys;
        const int perKey = reply->keysyms_per_keycode;
        const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(reply);
        const int length = xcb_get_keyboard_mapping_keysyms_length(reply);
        for (int i = 0; i < count && first + i < 256 && (i + 1) * perKey <= length; ++i) {
            KeySymbols key;
            if (perKey > 0)
                key.plain = symbols[i * perKey];
            if (perKey > 1)
                key.shifted = symbols[i * perKey + 1];
            // The core map's third and fourth are the second group's; AltGr's come after.
            if (perKey > 4)
                key.third = symbols[i * perKey + 4];
            if (perKey > 5)
                key.fourth = symbols[i * perKey + 5];
            keys.emplace_back(uint8_t(first + i), key);
        }
        free(reply);
        return keys;
    }

    // The thread: each change of the map is read at once, while it still holds, and each press
    // of a key changed lately is noted with what the key means at that point.
    void run()
    {
        while (xcb_generic_event_t *event = xcb_wait_for_event(m_connection)) {
            const uint8_t type = event->response_type & 0x7f;
            bool stop = false;
            if (type == XCB_MAPPING_NOTIFY) {
                const auto *change = reinterpret_cast<xcb_mapping_notify_event_t *>(event);
                if (change->request == XCB_MAPPING_KEYBOARD) {
                    const auto keys = readMap(change->first_keycode, change->count);
                    QMutexLocker lock(&m_mutex);
                    for (const auto &[keycode, symbols] : keys) {
                        Key &key = m_keys[keycode];
                        if (key.now != symbols) {
                            key.now = symbols;
                            ++key.changes;
                            key.changedAt = m_clock.elapsed();
                        }
                    }
                }
            } else if (type == XCB_KEY_PRESS) {
                const auto *press = reinterpret_cast<xcb_key_press_event_t *>(event);
                const qint64 now = m_clock.elapsed();
                QMutexLocker lock(&m_mutex);
                while (!m_presses.empty() && now - m_presses.front().notedAt > KeepMs)
                    m_presses.pop_front();
                const Key &key = m_keys[press->detail];
                if (key.changes > 0 && now - key.changedAt <= KeepMs)
                    m_presses.push_back({ press->detail, press->time, key.now, key.changes, now });
            } else if (type == XCB_CLIENT_MESSAGE) {
                const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
                stop = message->data.data32[0] == StopSerial;
                QMutexLocker lock(&m_mutex);
                m_answered = message->data.data32[0];
                m_progress.wakeAll();
            }
            free(event);
            if (stop)
                break;
        }
        QMutexLocker lock(&m_mutex);
        m_ended = true;
        m_progress.wakeAll();
    }

    void tell(uint32_t serial) { sendToOwnWindow(m_connection, m_own, serial); }

    struct Key
    {
        KeySymbols now;
        uint32_t changes = 0;
        qint64 changedAt = 0;
    };
    struct Press
    {
        uint8_t keycode;
        xcb_timestamp_t time;
        KeySymbols symbols;
        uint32_t changes;
        qint64 notedAt;
    };

    xcb_connection_t *m_connection;
    xcb_window_t m_own = 0;
    QThread *m_thread = nullptr;
    QElapsedTimer m_clock;
    QMutex m_mutex;
    QWaitCondition m_progress;
    std::array<Key, 256> m_keys {};
    std::deque<Press> m_presses;
    uint32_t m_asked = StopSerial;
    uint32_t m_answered = StopSerial;
    bool m_ended = false;
};

namespace {

// The major opcode of the input extension on Qt's connection, through which Qt reads the
// pointer's buttons; 0 without it.
uint8_t inputExtension()
{
    static xcb_connection_t *askedOn = nullptr;
    static uint8_t opcode = 0;
    xcb_connection_t *connection = x11Connection();
    if (connection && connection != askedOn) {
        askedOn = connection;
        static const char name[] = "XInputExtension";
        xcb_query_extension_reply_t *reply = xcb_query_extension_reply(
            connection, xcb_query_extension(connection, sizeof name - 1, name), nullptr);
        opcode = reply && reply->present ? reply->major_opcode : 0;
        free(reply);
    }
    return opcode;
}

// A button of the pointer pressed or released, as the window system delivered it to Qt.
struct PointerButton
{
    quint32 time;
    bool press;
    uint32_t button;
    xcb_window_t window;
};

std::optional<PointerButton> pointerButton(const xcb_generic_event_t *event)
{
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE) {
        const auto *button = reinterpret_cast<const xcb_button_press_event_t *>(event);
        return PointerButton { button->time, type == XCB_BUTTON_PRESS, button->detail,
            button->event };
    }
    if (type != XCB_GE_GENERIC)
        return std::nullopt;
    // The input extension's device events: a press or release of a button; its time, button
    // and window after the device's number.
    struct DeviceEvent
    {
        uint8_t response_type;
        uint8_t extension;
        uint16_t sequence;
        uint32_t length;
        uint16_t event_type;
        uint16_t deviceid;
        uint32_t time;
        uint32_t detail;
        uint32_t root;
        uint32_t event;
    };
    constexpr uint16_t ButtonPress = 4;
    constexpr uint16_t ButtonRelease = 5;
    const auto *device = reinterpret_cast<const DeviceEvent *>(event);
    if (device->extension != inputExtension()
        || (device->event_type != ButtonPress && device->event_type != ButtonRelease))
        return std::nullopt;
    return PointerButton { device->time, device->event_type == ButtonPress, device->detail,
        device->event };
}

// The program's window of that number, if it has one.
QWindow *windowOf(xcb_window_t id)
{
    for (QWindow *window : QGuiApplication::allWindows()) {
        if (window->handle() && xcb_window_t(window->winId()) == id)
            return window;
    }
    return nullptr;
}

} // namespace

// From the program's first window on, each window that has the keyboard is watched.
void watchFocusedWindows()
{
    // Once the application is whole and its window system is up.
    QTimer::singleShot(0, qApp, [] {
        auto *application = qobject_cast<QGuiApplication *>(qApp);
        if (!application || !KeyMeanings::instance())
            return;
        const auto watch = [](QWindow *window) {
            if (window && KeyMeanings::instance())
                KeyMeanings::instance()->watch(quint32(window->winId()));
        };
        QObject::connect(application, &QGuiApplication::focusWindowChanged, application, watch);
        watch(QGuiApplication::focusWindow());
    });
}

Q_COREAPP_STARTUP_FUNCTION(watchFocusedWindows)

// What the window system says to a HeldKeys, which is no QObject itself: which window has the
// keyboard, and windows that close.
class HeldKeysWatch : public QObject
{
public:
    explicit HeldKeysWatch(HeldKeys *keys)
        : m_keys(keys)
    {
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, this,
            [this](QWindow *focus) { m_keys->focusChanged(focus); });
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow()) {
            // Once it is hidden: the list of open menus is brought up to date after its Hide.
            QTimer::singleShot(0, this, [this, window = QPointer<QObject>(watched)] {
                m_keys->windowHidden(window.data());
            });
        }
        return false;
    }

private:
    HeldKeys *m_keys;
};

namespace {

// The holders alive, the latest last: the one that holds keys now is asked first.
std::vector<HeldKeys *> &holders()
{
    static std::vector<HeldKeys *> all;
    return all;
}

// Takes the marks out of Qt's events, also one that comes back after its holder has ended,
// and tells the holder that sent it.
class MarkFilter : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t" || !message)
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto *mark = static_cast<const xcb_client_message_event_t *>(message);
        if (mark->format != 32 || mark->type != XCB_ATOM_INTEGER || mark->data.data32[0] != MarkTag)
            return false;
        // A copy: a click handed on in answer may open a window, and a holder with it.
        const std::vector<HeldKeys *> all = holders();
        for (HeldKeys *holder : all) {
            if (std::find(holders().begin(), holders().end(), holder) != holders().end())
                holder->markBack(mark->data.data32[1]);
        }
        return true;
    }
};

void installMarkFilter()
{
    static QPointer<QCoreApplication> installedOn;
    static MarkFilter filter;
    if (installedOn == QCoreApplication::instance())
        return;
    installedOn = QCoreApplication::instance();
    installedOn->installNativeEventFilter(&filter);
}

// A holder still waiting for its window when the program ends goes with the application.
void deleteHolders()
{
    while (!holders().empty())
        delete holders().back();
}

void deleteHoldersAtTheEnd()
{
    qAddPostRoutine(deleteHolders);
}

Q_COREAPP_STARTUP_FUNCTION(deleteHoldersAtTheEnd)

bool replayingPointer = false;

// True when the window is blocked by a modal window other than itself: what Qt would not hand
// it.
// The program's window whose window system window that is, if any.
QWidget *topLevelOf(const QWindow *window)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (window && top->windowHandle() == window)
            return top;
    }
    return nullptr;
}

bool blocked(QWindow *window)
{
    QWidget *modal = QApplication::activeModalWidget();
    QWidget *top = modal ? topLevelOf(window) : nullptr;
    if (!top || top->windowType() == Qt::Popup || top == modal || modal->isAncestorOf(top))
        return false;
    // A window that the modal one opened (its message box, its chooser) is not blocked.
    for (QWidget *parent = top->parentWidget(); parent; parent = parent->parentWidget()) {
        if (parent == modal)
            return false;
    }
    return true;
}

// Whether one time of the window system comes not after another; its clock wraps around.
bool notAfter(quint32 time, quint32 other)
{
    return qint32(time - other) <= 0;
}

} // namespace

HeldKeys::HeldKeys(QWidget *opener)
    : HeldKeys(opener, opener ? nativeWindow(opener->window()) : 0)
{
}

HeldKeys::HeldKeys(QWidget *opener, quint32 openerWindow)
    : m_opener(opener)
{
    if (!openerWindow)
        return;
    m_openerWindow = openerWindow;
    m_guard = new QTimer;
    m_guard->setInterval(GuardTickMs);
    QObject::connect(m_guard, &QTimer::timeout, m_guard, [this] { checkProgress(); });
    m_guard->start();
    m_holding = true;
    holders().push_back(this);
    if (x11Connection()) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        installMarkFilter();
        m_installed = true;
        m_meanings = KeyMeanings::instance();
        if (m_meanings)
            m_meanings->watch(m_openerWindow);
    }
}

HeldKeys *HeldKeys::catching(quint32 time)
{
    if (!catchKeyboard(time))
        return nullptr;
    auto *keys = new HeldKeys(nullptr, keyCatcherWindow());
    keys->m_catching = true;
    return keys;
}

HeldKeys *HeldKeys::holdFor(QWidget *window)
{
    HeldKeys *keys = catching(0);
    if (!keys)
        return nullptr;
    keys->handTo(window);
    keys->finish();
    return keys;
}

void HeldKeys::endCatch()
{
    if (std::exchange(m_catching, false))
        releaseKeyboardCatch();
}

HeldKeys::~HeldKeys()
{
    endCatch();
    if (m_installed && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    std::erase(holders(), this);
    delete m_watch;
    delete m_guard;
}

HeldKeys *HeldKeys::pending()
{
    for (auto holder = holders().rbegin(); holder != holders().rend(); ++holder) {
        if ((*holder)->m_holding && (*holder)->anyHeld() && !(*holder)->targetGone())
            return *holder;
    }
    return nullptr;
}

bool HeldKeys::replaying()
{
    return replayingPointer;
}

void HeldKeys::handTo(QWidget *window)
{
    // Once: but for a window that closed before it had the keyboard, whose keys the next one
    // takes (a chooser that the Return typed into it closed).
    const bool closedBefore
        = m_watch && !m_focused && m_target != m_opener && (!m_target || !m_target->isVisible());
    if (!m_holding || !window || (m_watch && !closedBefore))
        return;
    m_target = window;
    m_waitedMs = 0;
    m_keyboardGiven = false;
    m_window = nativeWindow(window);
    if (m_meanings)
        m_meanings->watch(m_window);
    if (!m_watch)
        m_watch = new HeldKeysWatch(this);
    QObject::connect(window, &QObject::destroyed, m_watch, [this, id = m_window] {
        if (!m_focused && m_window == id)
            toOpener();
    });
    // The window may have the keyboard already (the opener, keys handed back to it).
    if (window->isVisible() && QGuiApplication::focusWindow() == window->windowHandle())
        focused();
}

void HeldKeys::focusChanged(QWindow *focus)
{
    if (!m_holding || m_focused || !focus)
        return;
    if (m_target && m_target->isVisible() && focus == m_target->windowHandle()) {
        focused();
        return;
    }
    // The user went back to the window the keys were typed into: they go there. The keys typed
    // into another window meanwhile went to it, and those held wait on. Not while the window
    // they are for blocks it, nor when the program gave it the keyboard: it has the keyboard
    // only until that window has it.
    if (m_opener && focus == m_opener->windowHandle() && !blocked(focus)
        && !keyboardGivenByProgram(focus)) {
        toOpener();
        focused();
    }
}

void HeldKeys::windowHidden(QObject *window)
{
    if (!m_holding)
        return;
    // The window closed before it had the keyboard.
    if (!m_focused && window && window == m_target && !m_target->isVisible()) {
        toOpener();
        return;
    }
    // A menu closed: the keys it kept waiting go on.
    if (m_focused && m_underway == 0)
        sendHeld();
}

void HeldKeys::toOpener()
{
    if (!m_holding || m_focused)
        return;
    m_target = m_opener;
    m_window = m_openerWindow;
    if (!m_opener || !m_opener->isVisible()) {
        m_held.clear();
        m_earlier = 0;
        m_pointersComing.clear();
        stopHolding();
        return;
    }
    // At once where it has the keyboard; else once it has it again.
    if (QGuiApplication::focusWindow() == m_opener->windowHandle())
        focused();
}

bool HeldKeys::heldFor(QWindow *window) const
{
    // A window that is gone, or none of the program's, is taken for the menu that ran the
    // command.
    QWidget *top = topLevelOf(window);
    if (!top || !top->isVisible())
        return true;
    // A menu or list of either; not a window of its own over one (a message, a question).
    QWidget *owner = inputWindowOf(top);
    return owner && (owner == m_target || owner == m_opener);
}

void HeldKeys::finish()
{
    m_finished = true;
    // Nothing opened: what was typed goes where it was going, in the order typed.
    if (m_holding && !m_watch) {
        if (m_opener && m_opener->isVisible())
            handTo(m_opener);
        else
            stopHolding();
    }
    if (!m_holding)
        deleteSoon();
}

void HeldKeys::deleteSoon()
{
    if (std::exchange(m_deleting, true))
        return;
    // Not at once: this may run inside its own filter or timer.
    QTimer::singleShot(0, qApp, [this] { delete this; });
}

void HeldKeys::focused()
{
    if (m_focused || !m_holding)
        return;
    m_focused = true;
    sendHeld();
}

bool HeldKeys::menuOfItsOwn() const
{
    QWidget *menu = QApplication::activePopupWidget();
    if (!menu || menu == m_target)
        return false;
    // A list that the keys sent opened (of a box of the window) takes the keys after them.
    if (m_sent) {
        for (QWidget *w = menu; w; w = w->parentWidget()) {
            if (w == m_target)
                return false;
        }
    }
    return true;
}

bool HeldKeys::sendMark()
{
    if (!sendingThroughX11() || !x11Connection())
        return false;
    static quint32 marks = 0;
    m_mark = ++marks == 0 ? ++marks : marks;
    sendToOwnWindow(x11Connection(), markWindow(x11Connection()), MarkTag, m_mark);
    return true;
}

void HeldKeys::markBack(quint32 mark)
{
    if (!m_mark || mark != m_mark)
        return;
    m_mark = 0;
    if (m_underway > 0)
        abandonUnderway();
}

void HeldKeys::abandonUnderway()
{
    m_pointersComing.clear();
    // A key sent that never came back: the rest go at once, and nothing more is held.
    m_mark = 0;
    m_underway = 0;
    m_holding = false;
    sendHeld();
}

bool HeldKeys::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!m_holding || eventType != "xcb_generic_event_t" || !message)
        return false;
    if (targetGone()) {
        m_pointersComing.clear();
        if (m_underway == 0)
            stopHolding();
        return false;
    }
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) {
        notePointerComing(event);
        return false;
    }
    const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event);
    // A key sent again goes its way, never held again by this or another holder.
    if (event->response_type & 0x80) {
        // One sent is back and is taken as typed right after this. Once all sent are back,
        // the next go on the event loop's next turn, when Qt has handed these to the window.
        if (m_underway > 0 && key->event == m_window && --m_underway == 0)
            QTimer::singleShot(0, m_watch, [this] { sendHeld(); });
        return false;
    }
    // A question about the user's data takes only what is typed while it is on the screen
    // (questions_ui.h): a command typed before is dropped, and its release with it; text waits
    // with the keys held for the window behind it.
    const bool press = type == XCB_KEY_PRESS;
    if (!press && m_droppedKeys.remove(key->detail))
        return true;
    const QuestionInput forQuestion = askedKey(*key);
    if (forQuestion == QuestionInput::Dropped) {
        if (press)
            m_droppedKeys.insert(key->detail);
        return true;
    }
    // A key typed into an open menu is the menu's, however soon it comes; one typed into
    // another of the program's windows is that window's.
    if (forQuestion != QuestionInput::WaitsBehind
        && (menuOfItsOwn() || !heldFor(windowOf(key->event))))
        return false;
    // A holder that began later holds the keys typed since.
    if (holders().back() != this && holders().back()->m_holding)
        return false;
    if (m_typedThrough) {
        HeldKey through;
        through.event
            = QByteArray(reinterpret_cast<const char *>(key), int(sizeof(xcb_key_press_event_t)));
        if (m_target)
            typeInto(m_target, through);
        return true;
    }
    // Every window of the program: a menu's, the opener's, the new window's.
    HeldKey held;
    held.event
        = QByteArray(reinterpret_cast<const char *>(key), int(sizeof(xcb_key_press_event_t)));
    m_held.push_back(std::move(held));
    return true;
}

bool HeldKeys::holdEarlier(const QKeyEvent &event)
{
    if (!m_holding || !m_installed || event.nativeScanCode() == 0 || event.nativeScanCode() > 255)
        return false;
    xcb_key_press_event_t key {};
    key.response_type = event.type() == QEvent::KeyPress ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
    key.detail = uint8_t(event.nativeScanCode());
    key.time = xcb_timestamp_t(event.timestamp());
    key.event = m_openerWindow;
    key.state = uint16_t(event.nativeModifiers());
    key.same_screen = 1;
    HeldKey held;
    held.event = QByteArray(reinterpret_cast<const char *>(&key), int(sizeof key));
    held.read.reset(static_cast<QKeyEvent *>(event.clone()));
    m_held.insert(m_held.begin() + m_earlier++, std::move(held));
    return true;
}

void HeldKeys::notePointerComing(const void *event)
{
    // Only while keys are on their way: Qt reads the keys sent again after this button, but
    // they were typed before it.
    if (m_underway == 0 || (holders().back() != this && holders().back()->m_holding))
        return;
    const auto button = pointerButton(static_cast<const xcb_generic_event_t *>(event));
    if (!button)
        return;
    // Only what Qt hands out as a click, which is then held: not the wheel's buttons, nor a
    // button on a window that a modal one blocks, which Qt drops unseen; such a button would
    // keep the keys waiting for good.
    const uint32_t clickButtons[] = { 1, 2, 3, 8, 9 };
    if (std::find(std::begin(clickButtons), std::end(clickButtons), button->button)
        == std::end(clickButtons))
        return;
    QWindow *window = windowOf(button->window);
    if (!window || blocked(window) || !heldFor(window))
        return;
    // Once: the window system may hand Qt the same button for the pointer and its device.
    const std::pair<quint32, bool> coming(button->time, button->press);
    if (std::find(m_pointersComing.begin(), m_pointersComing.end(), coming)
        == m_pointersComing.end())
        m_pointersComing.push_back(coming);
}

void HeldKeys::holdPointer(QWindow *window, const QInputEvent &event)
{
    const bool press
        = event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonDblClick;
    const bool release = event.type() == QEvent::MouseButtonRelease;
    if (press || release) {
        const auto coming = std::find(m_pointersComing.begin(), m_pointersComing.end(),
            std::make_pair(quint32(event.timestamp()), press));
        if (coming != m_pointersComing.end())
            m_pointersComing.erase(coming);
    }
    // Held once the keys before it are in: it goes as soon as they are.
    if (m_focused && m_underway == 0 && m_watch)
        QTimer::singleShot(0, m_watch, [this] { sendHeld(); });
    HeldKey held;
    held.pointer.reset(static_cast<QInputEvent *>(event.clone()));
    held.pointerWindow = window;
    // Behind every key typed before it, ahead of those typed after it.
    const quint32 time = quint32(event.timestamp());
    auto place = m_held.end();
    while (place != m_held.begin()) {
        const HeldKey &before = *std::prev(place);
        const quint32 heldTime = before.pointer
            ? quint32(before.pointer->timestamp())
            : reinterpret_cast<const xcb_key_press_event_t *>(before.event.constData())->time;
        if (notAfter(heldTime, time))
            break;
        --place;
    }
    if (size_t(place - m_held.begin()) < m_earlier)
        ++m_earlier;
    m_held.insert(place, std::move(held));
}

void HeldKeys::replay(const HeldKey &held)
{
    QWindow *window = held.pointerWindow;
    if (!window || !window->isVisible() || blocked(window))
        return;
    replayingPointer = true;
    QCoreApplication::sendEvent(window, held.pointer.get());
    replayingPointer = false;
}

bool HeldKeys::mayCompose(const HeldKey &held) const
{
    if (held.read) {
        const int key = held.read->key();
        if (key == Qt::Key_Multi_key
            || (key >= Qt::Key_Dead_Grave && key <= Qt::Key_Dead_Longsolidusoverlay))
            return true;
    }
    const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(held.event.constData());
    return m_meanings && m_meanings->composes(key->detail);
}

void HeldKeys::sendHeld()
{
    if (m_underway > 0 || !m_focused)
        return;
    // A window that another blocks would drop them.
    if (m_holding && waitsForBlocker())
        return;
    // Sent now, they would be the commands of a menu opened since: they wait until it closes.
    if (m_holding && menuOfItsOwn())
        return;
    // All sent are back: a mark sent behind them is of no more use.
    m_mark = 0;
    // What the keys meant as they were typed is read once for all held now.
    const bool read = m_meanings && m_meanings->sync();
    while (!m_held.empty()) {
        HeldKey &held = m_held.front();
        bool atOnce = bool(held.pointer);
        if (!held.pointer) {
            const auto *key
                = reinterpret_cast<const xcb_key_press_event_t *>(held.event.constData());
            const bool press = (key->response_type & 0x7f) == XCB_KEY_PRESS;
            if (press && !held.textRead) {
                held.textRead = true;
                if (read || !m_meanings) {
                    const KeyMeanings::Reading reading = m_meanings
                        ? m_meanings->read(key->detail, key->time, key->state)
                        : KeyMeanings::Reading();
                    held.text = reading.text;
                    // Read by Qt while the key still meant it.
                    if (held.text.isEmpty() && reading.meansNothing && held.read)
                        held.text = held.read->text();
                }
            }
            atOnce = !held.text.isEmpty() || m_textKeys.contains(key->detail)
                || (press && mayCompose(held));
        }
        // A click, a key handed over as its text and a key that may compose act at once, so
        // they wait until the keys sent before them are in.
        if (atOnce && m_underway > 0)
            break;
        HeldKey next = std::move(held);
        m_held.pop_front();
        if (m_earlier > 0)
            --m_earlier;
        if (next.pointer) {
            replay(next);
            continue;
        }
        if (sendAsText(next)) {
            m_sent = true;
            continue;
        }
        auto *key = reinterpret_cast<xcb_key_press_event_t *>(next.event.data());
        key->event = m_window;
        key->child = XCB_NONE;
        sender()(next.event);
        m_sent = true;
        if (m_holding)
            ++m_underway;
    }
    // A button read ahead of the keys is still to be handed out by Qt, behind them: it is
    // held once it is.
    if (targetGone())
        m_pointersComing.clear();
    if (m_underway > 0 || !m_pointersComing.empty()) {
        // The window system hands back what was sent in the order sent: once the mark sent
        // behind the keys is back, a key not back yet is lost on its way (its window closed).
        if (m_underway > 0)
            sendMark();
        return;
    }
    // All are in: keys go their own way again.
    if (m_focused)
        stopHolding();
}

bool HeldKeys::sendAsText(HeldKey &held)
{
    const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(held.event.constData());
    const bool press = (key->response_type & 0x7f) == XCB_KEY_PRESS;
    QString text;
    if (press) {
        // The window system repeats a key held down; a key of a moment's meaning types its
        // character once.
        if (m_textKeys.contains(key->detail))
            return true;
        text = held.text;
        if (text.isEmpty())
            return false;
        m_textKeys.insert(key->detail, text);
    } else {
        if (!m_textKeys.contains(key->detail))
            return false;
        // A repeat comes as a release and a press at the same time: the key is still down.
        for (const HeldKey &after : m_held) {
            if (after.pointer)
                continue;
            const auto *next
                = reinterpret_cast<const xcb_key_press_event_t *>(after.event.constData());
            if (next->detail != key->detail)
                continue;
            if ((next->response_type & 0x7f) == XCB_KEY_PRESS && next->time == key->time)
                return true;
            break;
        }
        text = m_textKeys.take(key->detail);
    }
    // Where the keys sent again go: the focused control of the window.
    QWidget *target
        = m_target && m_target->focusWidget() ? m_target->focusWidget() : m_target.data();
    if (!target || !target->isVisible())
        return true;
    const uint upper = text.toUpper().toUcs4().value(0);
    QKeyEvent keyEvent(press ? QEvent::KeyPress : QEvent::KeyRelease,
        text.toUcs4().size() == 1 ? int(upper) : int(Qt::Key_unknown), keyModifiers(key->state),
        key->detail, 0, key->state, text);
    QCoreApplication::sendEvent(target, &keyEvent);
    return true;
}

void HeldKeys::checkProgress()
{
    if (!m_holding) {
        m_guard->stop();
        return;
    }
    // The window has the keyboard, as the window system said, and this did not hear it.
    if (!m_focused && m_watch && m_target && m_target->isVisible()
        && QGuiApplication::focusWindow() == m_target->windowHandle()) {
        focused();
        return;
    }
    // Only the time the window is shown by the program and waits for the window system counts:
    // not while the program builds it (the holder that made this one decides then), nor while a
    // window that blocks it is open (the keys wait until it closes).
    if (!m_watch || !m_target || !m_target->isVisible() || waitsForBlocker()) {
        m_waitedMs = 0;
        return;
    }
    // Counted in the ticks of the event loop, not by the clock: a program busy meanwhile took
    // no key from anyone, and a tick it made late would end the wait too early.
    m_waitedMs += GuardTickMs;
    // Shown by the window system and still without the keyboard a while later: it gets it
    // from the program, as from a window manager.
    if (!m_focused && m_target != m_opener && !m_keyboardGiven && m_waitedMs >= KeyboardLateMs)
        m_keyboardGiven = giveKeyboard(m_target, m_opener);
    if (m_waitedMs >= HoldLimitMs)
        giveBack();
}

bool HeldKeys::waitsForBlocker() const
{
    if (m_blocker && m_blocker->isVisible())
        return true;
    QWidget *window = m_target ? m_target.data() : m_opener.data();
    return window && window->isVisible() && window->windowHandle()
        && blocked(window->windowHandle());
}

void HeldKeys::giveBack()
{
    if (!m_holding || m_typedThrough || waitsForBlocker())
        return;
    // A key given may end the window (Escape): the rest go nowhere then.
    QPointer<QWidget> window = m_target && m_target->isVisible() ? m_target.data()
        : m_opener && m_opener->isVisible()                      ? m_opener.data()
                                                                 : nullptr;
    // It has had the keyboard: the rest go through the window system at once, behind those on
    // their way.
    if (m_focused && window == m_target) {
        abandonUnderway();
        return;
    }
    std::deque<HeldKey> held;
    held.swap(m_held);
    m_earlier = 0;
    m_underway = 0;
    m_mark = 0;
    m_pointersComing.clear();
    m_holding = false;
    for (const HeldKey &key : held) {
        if (key.pointer)
            replay(key);
        else if (window && window->isVisible())
            typeInto(window, key);
    }
    // A window the window system has not shown yet, which blocks the one the keys are typed
    // into: the keys typed next go to it as they come, until it has the keyboard.
    if (window && window == m_target && m_opener && m_opener != m_target && m_opener->isVisible()
        && blocked(m_opener->windowHandle())) {
        m_holding = true;
        m_typedThrough = true;
        return;
    }
    stopHolding();
}

QuestionInput HeldKeys::askedKey(const xcb_key_press_event_t &key) const
{
    const bool chord = key.state & (XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
    const auto [symbol, text]
        = m_meanings ? m_meanings->meaning(key.detail, key.state) : std::pair(0u, QString());
    const bool command = chord || symbol == XKB_KEY_Return || symbol == XKB_KEY_KP_Enter
        || symbol == XKB_KEY_Escape;
    return questionKey(windowOf(key.event), key.time, !chord && !text.isEmpty(), command);
}

void HeldKeys::typeInto(QWidget *window, const HeldKey &held)
{
    // A window that never had the keyboard may have no control chosen yet: the first one that
    // takes keys, as its first activation chooses.
    QWidget *target = window->focusWidget();
    for (QWidget *w = window->nextInFocusChain(); !target && w && w != window;
         w = w->nextInFocusChain()) {
        if (w->window() == window && w->isVisible() && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus))
            target = w;
    }
    if (!target)
        target = window;
    if (!target->isVisible())
        return;
    // Qt's own reading of a key it read before the holding began.
    if (held.read) {
        std::unique_ptr<QEvent> key(held.read->clone());
        QCoreApplication::sendEvent(target, key.get());
        return;
    }
    if (!m_meanings)
        return;
    const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(held.event.constData());
    const bool press = (key->response_type & 0x7f) == XCB_KEY_PRESS;
    auto [symbol, text] = m_meanings->meaning(key->detail, key->state);
    if (!held.text.isEmpty())
        text = held.text;
    const int code = qtKey(symbol, text);
    // A dead key or another that means nothing to a text box.
    if (code == 0)
        return;
    QKeyEvent keyEvent(press ? QEvent::KeyPress : QEvent::KeyRelease, code,
        keyModifiers(key->state), key->detail, symbol, key->state, text);
    QCoreApplication::sendEvent(target, &keyEvent);
}

HeldKeys *HeldKeys::holdWhileOpen(QWidget *window, QWidget *blocker)
{
    auto *keys = new HeldKeys(window);
    if (!keys->m_holding) {
        delete keys;
        return nullptr;
    }
    keys->m_blocker = blocker;
    keys->handTo(window);
    // It has the keyboard: that is why the keys are held for it.
    keys->focused();
    // The user sees what is typed: each key goes to the window at once, as typed, past the
    // window that blocks it.
    keys->m_typedThrough = true;
    keys->finish();
    return keys;
}

void HeldKeys::stopHolding()
{
    m_typedThrough = false;
    m_holding = false;
    endCatch();
    if (m_guard)
        m_guard->stop();
    if (m_finished)
        deleteSoon();
}

void HeldKeys::setSender(Sender s)
{
    sendingThroughX11() = !s;
    sender() = s ? std::move(s) : Sender(sendThroughX11);
}

} // namespace platform
