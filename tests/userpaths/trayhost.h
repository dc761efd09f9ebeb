#pragma once

// A notification area of the test's own on the private X server, as a desktop's panel holds one:
// a program docks its icon in it (the system tray protocol, the icon embedded by XEmbed), and the
// test clicks the icon where it stands. It places its own window, so it works with the window
// manager held back too.

#include "privatedisplay.h"

#include <QRect>

#include <xcb/xcb.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <poll.h>
#include <thread>

namespace programtesting {

class TrayHost
{
public:
    ~TrayHost()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_connection)
            xcb_disconnect(m_connection);
    }

    // Takes the screen's notification area and tells the clients so; false if another has it.
    bool start(const PrivateXServer &server)
    {
        m_connection = server.connect();
        if (xcb_connection_has_error(m_connection))
            return false;
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_root = screen->root;
        m_place = QRect(screen->width_in_pixels - 2 * IconSize,
            screen->height_in_pixels - 2 * IconSize, 2 * IconSize, IconSize);
        m_tray = xcb_generate_id(m_connection);
        const uint32_t values[] = { screen->white_pixel, 1,
            XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY };
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_tray, m_root, int16_t(m_place.x()),
            int16_t(m_place.y()), uint16_t(m_place.width()), uint16_t(m_place.height()), 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
            XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        xcb_map_window(m_connection, m_tray);
        const xcb_atom_t selection = atom("_NET_SYSTEM_TRAY_S0");
        m_opcode = atom("_NET_SYSTEM_TRAY_OPCODE");
        m_xembed = atom("_XEMBED");
        const uint32_t horizontal = 0;
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_tray,
            atom("_NET_SYSTEM_TRAY_ORIENTATION"), XCB_ATOM_CARDINAL, 32, 1, &horizontal);
        xcb_set_selection_owner(m_connection, m_tray, selection, XCB_CURRENT_TIME);
        xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
            m_connection, xcb_get_selection_owner(m_connection, selection), nullptr);
        const bool ours = owner && owner->owner == m_tray;
        free(owner);
        if (!ours)
            return false;
        // Clients that started before learn of it from this message on the root window.
        sendClientMessage(m_connection, m_root, m_root, atom("MANAGER"),
            { XCB_CURRENT_TIME, selection, m_tray, 0, 0 }, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
        m_thread = std::thread([this] { run(); });
        return true;
    }

    // Where the docked icon stands on the screen; none while no icon is docked and shown.
    std::optional<QRect> icon() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_icon || !m_iconShown)
            return std::nullopt;
        return QRect(m_place.topLeft(), QSize(IconSize, IconSize));
    }

    // Puts the area above the windows that opened over it since, as a panel stays on top.
    void raise()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(m_connection, m_tray, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_flush(m_connection);
    }

private:
    static constexpr int IconSize = 22;
    enum { RequestDock = 0, EmbeddedNotify = 0 };

    xcb_atom_t atom(const char *name) { return internAtom(m_connection, name); }

    void run()
    {
        pollfd events { xcb_get_file_descriptor(m_connection), POLLIN, 0 };
        while (!m_stop && !xcb_connection_has_error(m_connection)) {
            xcb_generic_event_t *event = xcb_poll_for_event(m_connection);
            if (!event) {
                ::poll(&events, 1, 50);
                continue;
            }
            handle(event);
            free(event);
        }
    }

    void handle(xcb_generic_event_t *event)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        switch (event->response_type & 0x7f) {
        case XCB_CLIENT_MESSAGE: {
            auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
            if (message->type == m_opcode && message->data.data32[1] == RequestDock)
                dock(message->data.data32[2]);
            break;
        }
        case XCB_MAP_NOTIFY:
            m_iconShown = m_iconShown
                || reinterpret_cast<xcb_map_notify_event_t *>(event)->window == m_icon;
            break;
        case XCB_UNMAP_NOTIFY:
            m_iconShown = m_iconShown
                && reinterpret_cast<xcb_unmap_notify_event_t *>(event)->window != m_icon;
            break;
        case XCB_DESTROY_NOTIFY:
            if (reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window == m_icon)
                m_icon = XCB_NONE;
            break;
        case XCB_REPARENT_NOTIFY: {
            auto *moved = reinterpret_cast<xcb_reparent_notify_event_t *>(event);
            if (moved->window == m_icon && moved->parent != m_tray)
                m_icon = XCB_NONE;
            break;
        }
        default:
            break;
        }
    }

    // Takes the icon's window into the area, at its left, and shows it.
    void dock(xcb_window_t icon)
    {
        m_icon = icon;
        m_iconShown = false;
        xcb_reparent_window(m_connection, icon, m_tray, 0, 0);
        const uint32_t size[] = { IconSize, IconSize };
        xcb_configure_window(
            m_connection, icon, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        xcb_map_window(m_connection, icon);
        sendClientMessage(
            m_connection, icon, icon, m_xembed, { XCB_CURRENT_TIME, EmbeddedNotify, 0, m_tray, 0 });
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
    xcb_window_t m_tray = XCB_NONE;
    xcb_window_t m_icon = XCB_NONE;
    // Mapped in the area: a click there reaches the icon.
    bool m_iconShown = false;
    xcb_atom_t m_opcode = XCB_NONE;
    xcb_atom_t m_xembed = XCB_NONE;
    QRect m_place;
    std::thread m_thread;
    std::atomic<bool> m_stop = false;
    mutable std::mutex m_mutex;
};

} // namespace programtesting
