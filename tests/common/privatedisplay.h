#pragma once

// A private X server of a test's own, with a real window manager that a test can hold back, and a
// typist that types and clicks through the server as a keyboard and a mouse do: for the tests of
// what happens to a user's keys and clicks while windows open and close, whether the program runs
// inside the test or as a process of its own.

#include "waiting.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QPoint>
#include <QProcess>
#include <QRandomGenerator>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <qwindowdefs.h>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/prctl.h>
#include <thread>
#include <vector>

namespace programtesting {

// The atom of the name on the connection's server, made if there is none yet.
inline xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

// A client message of five numbers about a window, sent to a window with the event mask given:
// how a panel, a pager and a window manager talk to clients and to each other.
inline void sendClientMessage(xcb_connection_t *connection, xcb_window_t to, xcb_window_t about,
    xcb_atom_t type, std::array<uint32_t, 5> data, uint32_t eventMask = XCB_EVENT_MASK_NO_EVENT)
{
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = about;
    message.type = type;
    std::copy(data.begin(), data.end(), message.data.data32);
    xcb_send_event(connection, false, to, eventMask, reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
}

// A private X server of the test's own, with a dead key and a compose key on keys the layout
// leaves empty. It takes only clients that hold its cookie, a fresh random one in an authority
// file of the test's own: without it any user of the machine could connect through its socket,
// watch the keys typed and type into the program under test.
class PrivateXServer
{
public:
    ~PrivateXServer()
    {
        m_server.terminate();
        if (!m_server.waitForFinished(10000))
            m_server.kill();
        m_server.waitForFinished();
    }

    static bool available() { return !program().isEmpty(); }

    // One screen of the size given, in its pixels.
    bool start(const QSize &screen = QSize(1280, 1024))
    {
        m_cookie = randomCookie();
        m_authority = m_folder.filePath(QStringLiteral("authority"));
        QFile file(m_authority);
        if (!m_folder.isValid()
            || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            || file.write(authorityEntry(m_cookie)) < 0 || !file.flush())
            return false;
        file.close();
        m_server.setStandardErrorFile(QProcess::nullDevice());
        // Ends with the test, also where the test is killed.
        m_server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // It picks a free display and writes its number once it takes connections; it keeps
        // the keys given it when the client that gave them leaves.
        m_server.start(program(),
            { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-auth"),
                m_authority, QStringLiteral("-noreset"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()) });
        QByteArray number;
        while (!number.contains('\n') && m_server.waitForReadyRead(TimeoutMs))
            number += m_server.readAllStandardOutput();
        bool ok = false;
        m_number = number.trimmed().toInt(&ok);
        if (!ok)
            return false;
        m_display = QStringLiteral(":%1").arg(m_number);
        return true;
    }

    QString display() const { return m_display; }
    // The file a client is given in XAUTHORITY.
    QString authority() const { return m_authority; }

    // Puts the symbols on keys that have none, for good.
    bool addKeys(const std::vector<xcb_keysym_t> &symbols) const
    {
        xcb_connection_t *connection = connect();
        bool added = !xcb_connection_has_error(connection);
        for (const xcb_keysym_t symbol : symbols) {
            const std::optional<xcb_keycode_t> key = added ? emptyKey(connection) : std::nullopt;
            added = key.has_value();
            if (added) {
                xcb_generic_error_t *error = xcb_request_check(connection,
                    xcb_change_keyboard_mapping_checked(connection, 1, *key, 1, &symbol));
                added = !error;
                free(error);
            }
        }
        xcb_disconnect(connection);
        return added;
    }

    // A connection of the test's own, with the server's cookie.
    xcb_connection_t *connect() const
    {
        QByteArray name = CookieName;
        QByteArray cookie = m_cookie;
        xcb_auth_info_t authorisation { int(name.size()), name.data(), int(cookie.size()),
            cookie.data() };
        return xcb_connect_to_display_with_auth_info(
            m_display.toLocal8Bit().constData(), &authorisation, nullptr);
    }

    // A key the layout leaves empty.
    static std::optional<xcb_keycode_t> emptyKey(xcb_connection_t *connection)
    {
        const xcb_setup_t *setup = xcb_get_setup(connection);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t *map = xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr);
        if (!map)
            return std::nullopt;
        std::optional<xcb_keycode_t> found;
        const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(map);
        for (int key = 0; key < count && !found; ++key) {
            bool empty = true;
            for (int i = 0; i < map->keysyms_per_keycode; ++i)
                empty = empty && symbols[key * map->keysyms_per_keycode + i] == XCB_NO_SYMBOL;
            if (empty)
                found = xcb_keycode_t(setup->min_keycode + key);
        }
        free(map);
        return found;
    }

    // Whether the server turns away a client that offers the authorisation given (a name and
    // its data), at its socket, as it answers the client's first message. Written by hand rather
    // than through xcb, which writes the server's reason to standard error.
    bool refuses(const QByteArray &name, const QByteArray &data) const
    {
        QLocalSocket socket;
        socket.connectToServer(QStringLiteral("/tmp/.X11-unix/X%1").arg(m_number));
        if (!socket.waitForConnected(TimeoutMs))
            return false;
        // Byte order, unused, protocol 11.0, the lengths of name and data, unused; then the
        // name and the data, each padded to four bytes.
        QByteArray setup("l\0", 2);
        for (const qsizetype value : { qsizetype(11), qsizetype(0), name.size(), data.size() }) {
            setup += char(value & 0xff);
            setup += char(value >> 8);
        }
        setup += QByteArray(2, '\0');
        for (const QByteArray &part : { name, data })
            setup += part + QByteArray((4 - part.size() % 4) % 4, '\0');
        socket.write(setup);
        socket.flush();
        // The answer's first byte: 0 refused, 1 accepted, 2 more authentication asked.
        while (socket.bytesAvailable() < 1 && socket.waitForReadyRead(TimeoutMs)) { }
        QByteArray status = socket.read(1);
        return status == QByteArray(1, '\0');
    }

    static QByteArray randomCookie()
    {
        quint32 words[4];
        QRandomGenerator::system()->fillRange(words);
        return QByteArray(reinterpret_cast<const char *>(words), sizeof words);
    }

    static constexpr const char *CookieName = "MIT-MAGIC-COOKIE-1";

private:
    static QString program() { return QStandardPaths::findExecutable(QStringLiteral("Xvfb")); }

    // An entry of an X authority file: the family, address, display number, name and data,
    // each field its length in two bytes, high byte first, and its bytes. The family "wild"
    // with no address and no display number holds for every display, as the number is only
    // known once the server runs; the server takes the cookie whatever the entry is for.
    static QByteArray authorityEntry(const QByteArray &cookie)
    {
        QByteArray entry(2, char(0xff));
        for (const QByteArray &field :
            { QByteArray(), QByteArray(), QByteArray(CookieName), cookie }) {
            entry += char(field.size() >> 8);
            entry += char(field.size() & 0xff);
            entry += field;
        }
        return entry;
    }

    QTemporaryDir m_folder;
    QProcess m_server;
    QByteArray m_cookie;
    QString m_authority;
    int m_number = -1;
    QString m_display;
};

// A window manager on the private server, as on a desktop: it maps the program's windows and
// gives them the keyboard. Held back (stopped), it does neither, as a busy desktop does for a
// while; the windows then have the keyboard late.
class WindowManager
{
public:
    ~WindowManager()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_process.processId()), SIGCONT);
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished();
    }

    static bool available() { return !program().isEmpty(); }

    // Starts it on the server and waits until it manages the screen.
    bool start(const PrivateXServer &server)
    {
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        variables.insert(QStringLiteral("DISPLAY"), server.display());
        variables.insert(QStringLiteral("XAUTHORITY"), server.authority());
        // Its own folders: nothing of the user's is read or written.
        for (const char *name : { "HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME" })
            variables.insert(QLatin1String(name), m_home.path());
        m_process.setProcessEnvironment(variables);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        // Ends with the test, also where the test is killed while it holds it back.
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_process.start(program(), { QStringLiteral("--sm-disable") });
        if (!m_home.isValid() || !m_process.waitForStarted(TimeoutMs))
            return false;
        return QTest::qWaitFor([&] { return manages(server); }, TimeoutMs);
    }

    qint64 processId() const { return m_process.processId(); }

private:
    static QString program() { return QStandardPaths::findExecutable(QStringLiteral("openbox")); }

    // Whether a window manager has said that it manages the screen.
    static bool manages(const PrivateXServer &server)
    {
        xcb_connection_t *connection = server.connect();
        bool managed = false;
        if (!xcb_connection_has_error(connection)) {
            static const char name[] = "_NET_SUPPORTING_WM_CHECK";
            xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
                connection, xcb_intern_atom(connection, true, sizeof name - 1, name), nullptr);
            if (atom && atom->atom != XCB_ATOM_NONE) {
                const xcb_window_t root
                    = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
                xcb_get_property_reply_t *property = xcb_get_property_reply(connection,
                    xcb_get_property(connection, false, root, atom->atom, XCB_ATOM_WINDOW, 0, 1),
                    nullptr);
                managed = property && xcb_get_property_value_length(property) == 4;
                free(property);
            }
            free(atom);
        }
        xcb_disconnect(connection);
        return managed;
    }

    QTemporaryDir m_home;
    QProcess m_process;
};

// How long the server may take to answer a request of the test's own while the window manager
// is held back: longer only while the window manager has grabbed it.
inline constexpr int ServerAnswersMs = 500;

// Whether the process has stopped, as its status in /proc says, waiting a little for it.
inline bool processStopped(pid_t process)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 2000) {
        QFile status(QStringLiteral("/proc/%1/stat").arg(process));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        // "pid (name) S ...": the state follows the name's closing parenthesis.
        const QByteArray line = status.readAll();
        const qsizetype end = line.lastIndexOf(')');
        if (end > 0 && line.mid(end + 2, 1) == "T")
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Whether the server answers a request on the connection within the time.
inline bool serverAnswers(xcb_connection_t *connection, int timeoutMs)
{
    const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(connection);
    xcb_flush(connection);
    pollfd readable { xcb_get_file_descriptor(connection), POLLIN, 0 };
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < timeoutMs) {
        void *reply = nullptr;
        xcb_generic_error_t *error = nullptr;
        if (xcb_poll_for_reply(connection, cookie.sequence, &reply, &error)) {
            free(reply);
            free(error);
            return true;
        }
        ::poll(&readable, 1, 10);
    }
    xcb_discard_reply(connection, cookie.sequence);
    return false;
}

// Stops the window manager, but never while it has grabbed the server: every other client (the
// program, and the test that would let it go on) would wait for it. Tries again until it is
// stopped between two of its grabs; false where it cannot be.
inline bool holdBackWindowManager(pid_t manager, xcb_connection_t *connection)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        ::kill(manager, SIGSTOP);
        if (processStopped(manager) && serverAnswers(connection, ServerAnswersMs))
            return true;
        ::kill(manager, SIGCONT);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The window manager of the private server the test runs on, held back while it lives.
class HeldBackWindowManager
{
public:
    HeldBackWindowManager()
        : m_pid(qEnvironmentVariableIntValue("CORVESSA_TEST_WINDOW_MANAGER"))
    {
        if (m_pid <= 0)
            return;
        xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection)
            || !holdBackWindowManager(pid_t(m_pid), connection))
            m_pid = 0;
        xcb_disconnect(connection);
    }
    ~HeldBackWindowManager() { release(); }
    void release()
    {
        if (m_pid > 0)
            ::kill(pid_t(std::exchange(m_pid, 0)), SIGCONT);
    }

private:
    int m_pid;
};

// One key of what is typed: a key of the layout, or a character the layout lacks, typed as
// auto-type tools type it.
struct Stroke
{
    xcb_keysym_t symbol;
    bool momentary = false;
};

inline std::vector<Stroke> strokes(std::initializer_list<std::vector<Stroke>> parts)
{
    std::vector<Stroke> all;
    for (const std::vector<Stroke> &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline std::vector<Stroke> letters(const char *text)
{
    std::vector<Stroke> keys;
    for (const char *c = text; *c; ++c)
        keys.push_back({ xcb_keysym_t(*c) });
    return keys;
}

inline std::vector<Stroke> key(xcb_keysym_t symbol)
{
    return { { symbol } };
}

// Types through the X server's test extension on a connection of its own, as the keyboard or
// an auto-type tool does, into the window that has the focus.
class Typist
{
public:
    Typist()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        const xcb_setup_t *setup = xcb_get_setup(m_connection);
        m_first = setup->min_keycode;
        xcb_get_keyboard_mapping_reply_t *map = xcb_get_keyboard_mapping_reply(m_connection,
            xcb_get_keyboard_mapping(
                m_connection, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1),
            nullptr);
        if (!map)
            return;
        m_perKey = map->keysyms_per_keycode;
        const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(map);
        m_symbols.assign(symbols, symbols + xcb_get_keyboard_mapping_keysyms_length(map));
        free(map);
        m_spare = PrivateXServer::emptyKey(m_connection);
    }

    ~Typist() { xcb_disconnect(m_connection); }

    // Gives the window the keyboard, as a window manager does; the keys typed after go to it.
    void focus(WId window)
    {
        xcb_set_input_focus(
            m_connection, XCB_INPUT_FOCUS_PARENT, xcb_window_t(window), XCB_CURRENT_TIME);
        free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    // Ctrl+N, then the strokes, all at once or once the editor is being built. A character the
    // layout lacks is given to a spare key for its key press and taken back once the editor is
    // shown, as a tool typing at a human pace has taken it back long before the keys held
    // meanwhile reach the editor.
    bool typeNewEntry(const std::vector<Stroke> &strokes, const std::atomic<bool> *opening,
        const std::atomic<bool> &shown)
    {
        return typeAfter({ { XKB_KEY_Control_L, XKB_KEY_n } }, strokes, opening, shown);
    }

    // The keys that open a window, each pressed with the one before it held (Ctrl+N; Alt+N
    // then N is { { Alt, N }, { N } }), then the strokes, as typeNewEntry types them.
    bool typeAfter(const std::vector<std::vector<xcb_keysym_t>> &opening,
        const std::vector<Stroke> &strokes, const std::atomic<bool> *whileBuilt,
        const std::atomic<bool> &shown)
    {
        bool typed = true;
        sentUntilShown = false;
        for (const std::vector<xcb_keysym_t> &keys : opening)
            typed = typed && chord(keys);
        if (whileBuilt)
            waitFor(*whileBuilt);
        for (const Stroke &stroke : strokes) {
            if (typed && !stroke.momentary) {
                typed = tap(stroke.symbol);
            } else if (typed) {
                typed = m_spare && map(*m_spare, stroke.symbol);
                fake(XCB_KEY_PRESS, *m_spare);
                sentUntilShown = true;
                waitFor(shown);
                typed = typed && map(*m_spare, XCB_NO_SYMBOL);
                fake(XCB_KEY_RELEASE, *m_spare);
            }
        }
        sentUntilShown = true;
        return typed;
    }

    // The keys together, each pressed with the ones before it held (Alt+K is { Alt, K }).
    bool chord(const std::vector<xcb_keysym_t> &keys)
    {
        bool typed = true;
        for (size_t i = 0; typed && i + 1 < keys.size(); ++i) {
            typed = press(keys[i], true);
            std::this_thread::sleep_for(holdFor / 2);
        }
        typed = typed && tap(keys.back());
        for (size_t i = keys.size() - 1; typed && i-- > 0;) {
            std::this_thread::sleep_for(holdFor / 2);
            typed = press(keys[i], false);
        }
        return typed;
    }

    // The text, a key of the layout for each character.
    bool type(const QString &text)
    {
        bool typed = true;
        for (const QChar ch : text)
            typed = typed && tap(xcb_keysym_t(ch.unicode()));
        return typed;
    }

    // Set once every key that goes before the editor is shown has been sent.
    std::atomic<bool> sentUntilShown = false;

private:
    std::optional<std::pair<xcb_keycode_t, bool>> keyOf(xcb_keysym_t symbol) const
    {
        for (size_t key = 0; m_perKey > 1 && (key + 1) * m_perKey <= m_symbols.size(); ++key) {
            for (const bool shifted : { false, true }) {
                if (m_symbols[key * m_perKey + (shifted ? 1 : 0)] == symbol)
                    return std::make_pair(xcb_keycode_t(m_first + key), shifted);
            }
        }
        return std::nullopt;
    }

    void fake(uint8_t type, xcb_keycode_t key)
    {
        xcb_test_fake_input(m_connection, type, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(m_connection);
    }

    bool press(xcb_keysym_t symbol, bool down)
    {
        const auto key = keyOf(symbol);
        if (key)
            fake(down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, key->first);
        return key.has_value();
    }

    bool tap(xcb_keysym_t symbol)
    {
        const auto key = keyOf(symbol);
        if (!key)
            return false;
        if (key->second && !press(XKB_KEY_Shift_L, true))
            return false;
        fake(XCB_KEY_PRESS, key->first);
        std::this_thread::sleep_for(holdFor);
        fake(XCB_KEY_RELEASE, key->first);
        return !key->second || press(XKB_KEY_Shift_L, false);
    }

public:
    // How long a key is held down, as a person's finger holds it; none for an auto-type tool.
    std::chrono::milliseconds holdFor { 0 };

private:
public:
    // A click of the button at a place of the screen; a count of 2 is a double click.
    void click(QPoint onScreen, uint8_t button = 1, int count = 1)
    {
        click(xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root, onScreen, button,
            count);
    }

    // The button pressed at a place of the screen, or released where the pointer is: the halves
    // of a click, for a test that acts between them.
    void pressButton(QPoint onScreen, uint8_t button = 1)
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root,
            int16_t(onScreen.x()), int16_t(onScreen.y()), 0);
        fake(XCB_BUTTON_PRESS, button);
    }
    void releaseButton(uint8_t button = 1) { fake(XCB_BUTTON_RELEASE, button); }

    // A click of the button (1 the first, 3 the right one) at the place given in the window,
    // wherever the window stands by then; a count of 2 is a double click.
    void click(WId window, QPoint at, uint8_t button = 1, int count = 1)
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        xcb_translate_coordinates_reply_t *place = xcb_translate_coordinates_reply(m_connection,
            xcb_translate_coordinates(
                m_connection, xcb_window_t(window), root, int16_t(at.x()), int16_t(at.y())),
            nullptr);
        if (place) {
            at = QPoint(place->dst_x, place->dst_y);
            free(place);
        }
        xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root,
            int16_t(at.x()), int16_t(at.y()), 0);
        for (int i = 0; i < count; ++i) {
            fake(XCB_BUTTON_PRESS, button);
            fake(XCB_BUTTON_RELEASE, button);
        }
    }

private:
    bool map(xcb_keycode_t key, xcb_keysym_t symbol)
    {
        xcb_generic_error_t *error = xcb_request_check(
            m_connection, xcb_change_keyboard_mapping_checked(m_connection, 1, key, 1, &symbol));
        free(error);
        return !error;
    }

public:
    // Waits until the condition holds, or the test gives up.
    static void waitFor(const std::atomic<bool> &condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
        while (!condition && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

private:
    xcb_connection_t *m_connection;
    xcb_keycode_t m_first = 0;
    size_t m_perKey = 0;
    std::vector<xcb_keysym_t> m_symbols;
    std::optional<xcb_keycode_t> m_spare;
};

} // namespace programtesting
