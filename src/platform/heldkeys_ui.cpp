#include "platform/heldkeys_ui.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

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

} // namespace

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
    // Keys sent that never came back: hold nothing more.
    m_holding = false;
    m_underway = 0;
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
    if (sentAgain && m_underway > 0 && key->event == m_window) {
        // One held, back now to be taken as typed; what was held meanwhile follows it.
        if (--m_underway == 0)
            sendHeld();
        return false;
    }
    if (key->event != m_openerWindow && (m_window == 0 || key->event != m_window))
        return false;
    m_held.emplace_back(reinterpret_cast<const char *>(key), int(sizeof(xcb_key_press_event_t)));
    return true;
}

void HeldKeys::sendHeld()
{
    if (m_held.empty()) {
        // Nothing held and nothing under way: keys go their own way again.
        if (m_underway == 0 && m_focused) {
            m_holding = false;
            if (m_watch)
                m_watch->giveUp.stop();
        }
        return;
    }
    if (m_watch)
        m_watch->giveUp.start(FocusWaitMs);
    std::vector<QByteArray> held;
    held.swap(m_held);
    for (QByteArray &event : held) {
        auto *key = reinterpret_cast<xcb_key_press_event_t *>(event.data());
        key->event = m_window;
        key->child = XCB_NONE;
        ++m_underway;
        sender()(event);
    }
}

void HeldKeys::setSender(Sender s)
{
    sender() = s ? std::move(s) : Sender(sendThroughX11);
}

} // namespace platform
