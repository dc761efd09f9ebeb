#include "platform/heldkeys_ui.h"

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

#include <array>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

xcb_connection_t *x11Connection()
{
    auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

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

// Until the window manager gives the window the focus; it does so at once, but a machine
// busy with other work may take a while.
constexpr int FocusWaitMs = 3000;

quint32 nativeWindow(QWidget *widget)
{
    return widget ? quint32(widget->winId()) : 0;
}

// A key's first two symbols in the window system's map: without and with Shift.
struct KeySymbols
{
    xcb_keysym_t plain = XCB_NO_SYMBOL;
    xcb_keysym_t shifted = XCB_NO_SYMBOL;
    bool operator==(const KeySymbols &) const = default;
};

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

    // The key pressed with that keycode at that time: its text then, if its meaning changed
    // since (otherwise empty, and the key is sent again as it was typed: it means what it
    // meant); and whether it means nothing now.
    Reading read(uint8_t keycode, xcb_timestamp_t time, uint16_t state)
    {
        // All that came before the question has been read.
        if (!sync())
            return {};
        QMutexLocker lock(&m_mutex);
        Reading reading;
        reading.meansNothing = m_keys[keycode].now == KeySymbols();
        for (auto press = m_presses.begin(); press != m_presses.end(); ++press) {
            if (press->keycode == keycode && press->time == time) {
                if (press->changes != m_keys[keycode].changes)
                    reading.text = keyText(press->symbols, state);
                m_presses.erase(press);
                break;
            }
        }
        return reading;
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

    // A message to its own window: the server queues it behind every event it sent before.
    void tell(uint32_t serial)
    {
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = m_own;
        message.type = XCB_ATOM_INTEGER;
        message.data.data32[0] = serial;
        xcb_send_event(m_connection, false, m_own, XCB_EVENT_MASK_NO_EVENT,
            reinterpret_cast<const char *>(&message));
        xcb_flush(m_connection);
    }

    // Waits until the thread has read all that the window system sent before now.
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

// One timer and focus watch per HeldKeys; it is no QObject itself.
struct HeldKeysWatch : QObject
{
    QTimer giveUp;
};

HeldKeys::HeldKeys(QWidget *opener)
{
    if (!opener)
        return;
    m_openerWindow = nativeWindow(opener->window());
    m_holding = true;
    if (x11Connection()) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_installed = true;
        m_meanings = KeyMeanings::instance();
        if (m_meanings)
            m_meanings->watch(m_openerWindow);
    }
}

HeldKeys::~HeldKeys()
{
    if (m_installed)
        QCoreApplication::instance()->removeNativeEventFilter(this);
    delete m_watch;
}

void HeldKeys::handTo(QWidget *window)
{
    if (!m_holding || !window)
        return;
    m_target = window;
    m_window = nativeWindow(window);
    if (m_meanings)
        m_meanings->watch(m_window);
    m_watch = new HeldKeysWatch;
    m_watch->giveUp.setSingleShot(true);
    QObject::connect(&m_watch->giveUp, &QTimer::timeout, m_watch, [this] { giveUp(); });
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, m_watch, [this](QWindow *focus) {
        if (m_target && m_target->isVisible() && focus == m_target->windowHandle())
            focused();
    });
    m_watch->giveUp.start(FocusWaitMs);
}

void HeldKeys::focused()
{
    if (m_focused || !m_holding)
        return;
    m_focused = true;
    sendHeld();
}

void HeldKeys::giveUp()
{
    if (!m_focused) {
        focused();
        return;
    }
    // A key sent that never came back: the rest go at once, and nothing more is held.
    m_holding = false;
    m_underway = false;
    sendHeld();
}

bool HeldKeys::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!m_holding || eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event);
    const bool sentAgain = event->response_type & 0x80;
    if (sentAgain && m_underway && key->event == m_window) {
        // The one sent is back and is taken as typed right after this. The next goes on the
        // event loop's next turn, when Qt has handed this one to the window.
        m_underway = false;
        QTimer::singleShot(0, m_watch, [this] { sendHeld(); });
        return false;
    }
    if (key->event != m_openerWindow && (m_window == 0 || key->event != m_window))
        return false;
    m_held.push_back(
        { QByteArray(reinterpret_cast<const char *>(key), int(sizeof(xcb_key_press_event_t))),
            nullptr });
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
    m_held.insert(m_held.begin() + m_earlier++,
        { QByteArray(reinterpret_cast<const char *>(&key), int(sizeof key)),
            std::shared_ptr<QKeyEvent>(static_cast<QKeyEvent *>(event.clone())) });
    return true;
}

void HeldKeys::sendHeld()
{
    if (m_underway)
        return;
    while (!m_held.empty()) {
        HeldKey held = std::move(m_held.front());
        m_held.pop_front();
        if (m_earlier > 0)
            --m_earlier;
        if (sendAsText(held))
            continue;
        auto *key = reinterpret_cast<xcb_key_press_event_t *>(held.event.data());
        key->event = m_window;
        key->child = XCB_NONE;
        sender()(held.event);
        if (m_holding) {
            m_underway = true;
            if (m_watch)
                m_watch->giveUp.start(FocusWaitMs);
            return;
        }
    }
    // All are in: keys go their own way again.
    if (m_focused)
        stopHolding();
}

bool HeldKeys::sendAsText(const HeldKey &held)
{
    const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(held.event.constData());
    const bool press = (key->response_type & 0x7f) == XCB_KEY_PRESS;
    QString text;
    if (press) {
        m_textKeys.remove(key->detail);
        const KeyMeanings::Reading reading = m_meanings
            ? m_meanings->read(key->detail, key->time, key->state)
            : KeyMeanings::Reading();
        text = reading.text;
        // Read by Qt while the key still meant it.
        if (text.isEmpty() && reading.meansNothing && held.read)
            text = held.read->text();
        if (text.isEmpty())
            return false;
        m_textKeys.insert(key->detail, text);
    } else {
        text = m_textKeys.take(key->detail);
        if (text.isEmpty())
            return false;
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

void HeldKeys::stopHolding()
{
    m_holding = false;
    if (m_watch)
        m_watch->giveUp.stop();
}

void HeldKeys::setSender(Sender s)
{
    sender() = s ? std::move(s) : Sender(sendThroughX11);
}

} // namespace platform
