// Keys typed right after the key that opens a dialog, while the dialog is still being built:
// they reach its text box, all of them and in the order typed, and none acts on the main
// window (whose letters switch pages). Typed at 30 ms a key after Ctrl+N, "Zahnarzt" came
// into the record editor as "hnarzt": the keys queued while the editor was built were
// addressed to the main window, which the editor then blocked.

#include "programfixture.h"

#include "mainwindow/viewdispatcher.h"
#include "records/calendarrecord.h"

#include <QKeyEvent>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QLocalSocket>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <atomic>
#include <csignal>
#include <chrono>
#include <optional>
#include <thread>

using namespace programtesting;

namespace {

class TypeAhead : public ProgramFixture
{
};

// Posts the keys of the text to the widget, as the window system queues them while the
// program is busy.
void queueKeys(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        const int key = Qt::Key_A + (c.toUpper().unicode() - u'A');
        const Qt::KeyboardModifiers modifiers = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, key, modifiers, c));
        QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyRelease, key, modifiers, c));
    }
}

} // namespace

TEST_F(TypeAhead, TextTypedAsTheRecordEditorOpensReachesItsTextBox)
{
    const int displayMode = mainwindow::DisplayMode;
    QString typed;
    answers = { { QStringLiteral("editing::Record_Details"), [&typed](QWidget *editor) {
                     // The text box the editor opens with.
                     auto *text = qobject_cast<QPlainTextEdit *>(editor->focusWidget());
                     // What is typed has come once it is whole.
                     if (text) {
                         if (!QTest::qWaitFor(
                                 [text] { return text->toPlainText().size() >= 8; }, TimeoutMs))
                             ADD_FAILURE() << "typed: " << text->toPlainText().toStdString();
                         typed = text->toPlainText();
                     }
                     static_cast<QDialog *>(editor)->reject();
                 } } };
    watchDialogs();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
    // Queued now, the keys come after Ctrl+N, which is sent at once, while the editor is
    // built.
    queueKeys(focus, QStringLiteral("Zahnarzt"));
    QTest::keyClick(focus, Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(opened.join(u'\n').contains(QLatin1String("editing::Record_Details")))
        << opened.join(u',').toStdString();
    EXPECT_EQ(typed, QStringLiteral("Zahnarzt"));
    // No letter switched the page ("a" the address list, "n" the telephone list, "t" the day).
    EXPECT_EQ(mainwindow::DisplayMode, displayMode);
}

// The same, typed through a real X server, where Qt reads the keys itself: the letter of a dead
// key or of the compose key, which Qt's input method hands to the text box at once, and a
// character the layout lacks, which auto-type tools type by giving it to a spare key for the
// moment of one key press. Typed at once after Ctrl+N, "René kommt" came as "éRen kommt" and
// "Café zu" as "Caf zu".

namespace {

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

    bool start()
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
        // It picks a free display and writes its number once it takes connections; it keeps
        // the keys given it when the client that gave them leaves.
        m_server.start(program(),
            { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-auth"),
                m_authority, QStringLiteral("-noreset"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                QStringLiteral("1280x1024x24") });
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
            xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(connection,
                xcb_intern_atom(connection, true, sizeof name - 1, name), nullptr);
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

// The window manager of the private server the test runs on, held back while it lives.
class HeldBackWindowManager
{
public:
    HeldBackWindowManager()
        : m_pid(qEnvironmentVariableIntValue("CORVESSA_TEST_WINDOW_MANAGER"))
    {
        if (m_pid > 0)
            ::kill(pid_t(m_pid), SIGSTOP);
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

std::vector<Stroke> strokes(std::initializer_list<std::vector<Stroke>> parts)
{
    std::vector<Stroke> all;
    for (const std::vector<Stroke> &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::vector<Stroke> letters(const char *text)
{
    std::vector<Stroke> keys;
    for (const char *c = text; *c; ++c)
        keys.push_back({ xcb_keysym_t(*c) });
    return keys;
}

std::vector<Stroke> key(xcb_keysym_t symbol)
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
        for (size_t i = 0; typed && i + 1 < keys.size(); ++i)
            typed = press(keys[i], true);
        typed = typed && tap(keys.back());
        for (size_t i = keys.size() - 1; typed && i-- > 0;)
            typed = press(keys[i], false);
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
        fake(XCB_KEY_RELEASE, key->first);
        return !key->second || press(XKB_KEY_Shift_L, false);
    }

public:
    // A click of the first button at the place given in the window, wherever the window
    // stands by then.
    void click(WId window, QPoint at)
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
        fake(XCB_BUTTON_PRESS, 1);
        fake(XCB_BUTTON_RELEASE, 1);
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

bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The whole program on the private X server, in a test program of its own.
class TypeAheadOnX11 : public ProgramFixture
{
protected:
    void SetUp() override
    {
        if (onX11())
            ProgramFixture::SetUp();
    }
    void TearDown() override
    {
        if (onX11())
            ProgramFixture::TearDown();
    }
};

} // namespace

// Off X11: runs the current test again in a program of its own on a private X server, and
// true is returned, for the test to end there. On it (in that program): false.
static bool ranOnAPrivateServer(bool withWindowManager = false)
{
    if (onX11())
        return false;
    [&] {
        if (!PrivateXServer::available())
            GTEST_SKIP() << "No X server (Xvfb) to type through";
        if (withWindowManager && !WindowManager::available()) {
            GTEST_SKIP() << "No window manager (openbox) to hold back";
        }
        PrivateXServer server;
        ASSERT_TRUE(server.start());
        WindowManager manager;
        if (withWindowManager) {
            ASSERT_TRUE(manager.start(server));
        }
        // Nobody without the cookie gets in, neither with no authorisation nor with a guess.
        EXPECT_TRUE(server.refuses({}, {}));
        EXPECT_TRUE(server.refuses(PrivateXServer::CookieName, PrivateXServer::randomCookie()));
        ASSERT_TRUE(server.addKeys({ XKB_KEY_dead_acute, XKB_KEY_Multi_key }));
        QProcessEnvironment variables;
        variables.insert(QStringLiteral("DISPLAY"), server.display());
        variables.insert(QStringLiteral("XAUTHORITY"), server.authority());
        // Qt's own input method, with the compose table of a UTF-8 locale.
        variables.insert(QStringLiteral("QT_IM_MODULE"), QStringLiteral("compose"));
        variables.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        // On a real display the program loads the desktop's libraries (D-Bus, the GL driver),
        // which keep memory until the process ends, some of it in modules unloaded before a
        // leak check could name them: as for the checked start of the program itself, the
        // address checks stay on and only the leak check is off in this child.
        QString checks = qEnvironmentVariable("ASAN_OPTIONS");
        if (!checks.isEmpty())
            checks += u':';
        variables.insert(QStringLiteral("ASAN_OPTIONS"), checks + QStringLiteral("detect_leaks=0"));
        if (withWindowManager)
            variables.insert(QStringLiteral("CORVESSA_TEST_WINDOW_MANAGER"),
                QString::number(manager.processId()));
        runCurrentTestInItsOwnProgram(
            variables, 150000, { QStringLiteral("-platform"), QStringLiteral("xcb") });
    }();
    return true;
}

TEST_F(TypeAheadOnX11, ComposedAndMomentaryKeysTypedAsTheEditorOpensKeepTheOrderTyped)
{
    if (ranOnAPrivateServer())
        return;

    // Typed at once, the keys after Ctrl+N are read by Qt before the editor is being built;
    // typed a moment later, while it is built, they are held as the window system delivers them.
    const std::vector<Stroke> deadKey = strokes({ letters("Rem"), key(XKB_KEY_BackSpace),
        letters("n"), key(XKB_KEY_dead_acute), letters("e kommt") });
    const std::vector<Stroke> composeKey = strokes(
        { letters("Caf"), key(XKB_KEY_Multi_key), key(XKB_KEY_apostrophe), letters("e zu") });
    const std::vector<Stroke> momentaryKey
        = strokes({ letters("Caf"), { { XKB_KEY_eacute, true } }, letters(" zu") });
    const struct
    {
        const char *name;
        bool whileBuilt;
        const std::vector<Stroke> &strokes;
        QString expected;
        // The program busy that long once the editor is being built, as on a loaded machine.
        int busyMs = 0;
    } cases[] = {
        { "a dead key, capitals and Backspace at once", false, deadKey,
            QStringLiteral("René kommt") },
        { "a dead key, capitals and Backspace while built", true, deadKey,
            QStringLiteral("René kommt") },
        { "the compose key at once", false, composeKey, QStringLiteral("Café zu") },
        { "the compose key while built", true, composeKey, QStringLiteral("Café zu") },
        { "a character the layout lacks at once", false, momentaryKey, QStringLiteral("Café zu") },
        { "a character the layout lacks while built", true, momentaryKey,
            QStringLiteral("Café zu") },
        // The tool's key is held down until the editor is shown, long enough for the window
        // system to repeat it: the character comes once ("Caféééééééééééééééééé").
        { "a character the layout lacks, its key held while the program is busy", false,
            momentaryKey, QStringLiteral("Café zu"), 1500 },
    };
    Typist typist;
    for (const auto &typing : cases) {
        SCOPED_TRACE(typing.name);
        typist.focus(form->winId());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // The editor once it is being built and once it is shown, and what its text box holds
        // once it has as many characters as were typed.
        std::atomic<bool> opening = false;
        std::atomic<bool> shown = false;
        QString typed;
        QTimer watch;
        watch.setInterval(1);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (!opening && window->inherits("editing::Record_Details")) {
                    opening = true;
                    // Typed while it is built: the program is busy until the keys are in.
                    // The tool's key keeps its character until the editor is shown; were it
                    // shown first, the character would be gone before anyone could read it.
                    if (typing.whileBuilt)
                        Typist::waitFor(typist.sentUntilShown);
                    QThread::msleep(typing.busyMs);
                }
            }
            auto *editor = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (shown || !editor || !editor->inherits("editing::Record_Details"))
                return;
            shown = true;
            QTimer::singleShot(0, editor, [&typing, &typed, editor] {
                auto *text = qobject_cast<QPlainTextEdit *>(editor->focusWidget());
                // Whatever it holds then is compared below.
                if (text)
                    static_cast<void>(QTest::qWaitFor(
                        [&] { return text->toPlainText().size() >= typing.expected.size(); },
                        TimeoutMs));
                typed = text ? text->toPlainText() : QStringLiteral("(no text box)");
                editor->reject();
            });
        });
        watch.start();
        bool typedAll = false;
        std::thread keys([&] {
            typedAll = typist.typeNewEntry(
                typing.strokes, typing.whileBuilt ? &opening : nullptr, shown);
        });
        const bool closed = QTest::qWaitFor(
            [&] { return shown && !QApplication::activeModalWidget(); }, TimeoutMs);
        keys.join();
        EXPECT_TRUE(typedAll);
        ASSERT_TRUE(closed) << "the record editor did not open or close";
        EXPECT_EQ(typed.toStdString(), typing.expected.toStdString());
    }
}

// A click typed right after the keys comes after them: while the keys typed as the editor is
// built are handed to it, a click on "Speichern" waited for none of them, and the entry was
// stored with the end of its text cut off ("Friseur bei Jürgen am Mark"). Also when the
// program is busy for a while after it sent the keys on: it took them for lost, and the click
// found the text box empty ("Kein Text eingeben").
TEST_F(TypeAheadOnX11, AClickRightAfterTheKeysComesAfterThem)
{
    if (ranOnAPrivateServer())
        return;
    const struct
    {
        const char *name;
        QString text;
        int busyMs; // once the editor has the keyboard
    } cases[] = {
        { "at once", QStringLiteral("Friseur bei Juergen am Markt danach Einkauf"), 0 },
        { "busy", QStringLiteral("Friseur 2 bei Juergen am Markt danach Einkauf"), 3500 },
    };
    Typist typist;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        typist.focus(form->winId());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        std::atomic<bool> opening = false;
        std::atomic<bool> shown = false;
        bool busy = false;
        // The editor's window, and the middle of "Speichern" in it.
        std::atomic<quint64> editorWindow = 0;
        std::atomic<int> saveX = 0;
        std::atomic<int> saveY = 0;
        QTimer watch;
        watch.setInterval(1);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget *window : QApplication::topLevelWidgets())
                opening = opening || window->inherits("editing::Record_Details");
            QWidget *editor = QApplication::activeModalWidget();
            if (!editor || !editor->inherits("editing::Record_Details"))
                return;
            if (shown && !busy && QGuiApplication::focusWindow() == editor->windowHandle()) {
                busy = true;
                QThread::msleep(c.busyMs);
            }
            if (shown)
                return;
            auto *save = editor->findChild<QPushButton *>(QStringLiteral("ButtonOK"));
            // On the screen: a click before that goes to the window below it.
            if (!save || !save->isVisible() || !editor->windowHandle()
                || !editor->windowHandle()->isExposed())
                return;
            const QPoint at = save->mapTo(editor, save->rect().center());
            saveX = at.x();
            saveY = at.y();
            editorWindow = quint64(editor->winId());
            shown = true;
        });
        watch.start();
        // An editor the click did not close is closed, so that the test fails instead of
        // waiting.
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QString leftOpen;
        QObject::connect(&giveUp, &QTimer::timeout, [&leftOpen] {
            auto *editor = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!editor)
                return;
            QWidget *focus = editor->focusWidget();
            leftOpen = QStringLiteral("left open, the focus in %1")
                           .arg(focus ? focus->objectName() : QStringLiteral("nothing"));
            if (auto *box = qobject_cast<QPlainTextEdit *>(focus))
                leftOpen += QStringLiteral(" holding \"%1\"").arg(box->toPlainText());
            editor->reject();
        });
        giveUp.start(2 * TimeoutMs);
        dialogs.clear();
        bool typedAll = false;
        std::thread keys([&] {
            std::vector<Stroke> strokes;
            for (const QChar ch : c.text)
                strokes.push_back({ xcb_keysym_t(ch.unicode()) });
            typedAll = typist.typeNewEntry(strokes, &opening, shown);
            Typist::waitFor(shown);
            typist.click(WId(editorWindow.load()), QPoint(saveX, saveY));
        });
        const bool stored = QTest::qWaitFor(
            [&] { return shown && !QApplication::activeModalWidget(); }, TimeoutMs);
        keys.join();
        EXPECT_TRUE(typedAll);
        ASSERT_TRUE(stored) << "the record editor did not open or close: shown " << shown
                            << ", " << leftOpen.toStdString() << " "
                            << dialogs.texts().join(u'|').toStdString();
        QStringList texts;
        for (int i = 1; i <= records::upperBound(records::CalendarRecords); ++i)
            texts << records::CalendarRecords.at(i).Summary;
        EXPECT_TRUE(texts.contains(c.text))
            << texts.filter(QStringLiteral("Fri")).join(u'|').toStdString() << " "
            << leftOpen.toStdString() << " " << dialogs.texts().join(u'|').toStdString();
    }
}

namespace {

// The window of the program that holds a widget of that class (or is one), shown, if any.
QWidget *windowHolding(const char *className)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        if (window->inherits(className) || window->objectName() == QLatin1String(className))
            return window;
        // Its own boxes, not those of a window it opened.
        for (QWidget *box : window->findChildren<QWidget *>()) {
            if (box->window() == window && box->inherits(className))
                return window;
        }
    }
    return nullptr;
}

QString textOf(QWidget *box)
{
    if (auto *line = qobject_cast<QLineEdit *>(box))
        return line->text();
    if (auto *text = qobject_cast<QTextEdit *>(box))
        return text->toPlainText();
    if (auto *text = qobject_cast<QPlainTextEdit *>(box))
        return text->toPlainText();
    return QString();
}

// Calls back on every event of a kind that the program hands to one of its windows.
class EventWatch : public QObject
{
public:
    EventWatch(QEvent::Type type, std::function<void()> seen)
        : m_type(type)
        , m_seen(std::move(seen))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == m_type && watched->isWindowType())
            m_seen();
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_seen;
};

} // namespace

// Keys typed after the menu key that opens an entry window reach that window, all of them and
// in order, also at its first opening after the start, when it is built slowly:
// "Einkaufszettel" came into a new note as "aufszettel". Qt had read the first keys while the
// menu had the keyboard, and dropped them once the new window blocked the menu's.
TEST_F(TypeAheadOnX11, KeysTypedAfterAMenuKeyReachTheWindowItOpens)
{
    if (ranOnAPrivateServer())
        return;
    const struct
    {
        const char *name;
        const char *window; // its name or class, or the class of a box it holds
        std::vector<std::vector<xcb_keysym_t>> keys;
        QString typed;
    } cases[] = {
        { "a new note", "diary::RichTextBox", { { XKB_KEY_Alt_L, XKB_KEY_n }, { XKB_KEY_n } },
            QStringLiteral("Einkaufszettel: Birnen und Kaese") },
        { "a new address", "AdressInput", { { XKB_KEY_Alt_L, XKB_KEY_a }, { XKB_KEY_d } },
            QStringLiteral("Ueberall") },
    };
    // A window dropped with a text asks nothing more.
    dialogs.defaultAnswer = ui::Answer::No;
    Typist typist;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        typist.focus(form->winId());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        std::atomic<bool> shown = false;
        QString typed;
        QTimer watch;
        watch.setInterval(1);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget *window = QApplication::activeModalWidget();
            if (shown || !window)
                return;
            bool found
                = window->objectName() == QLatin1String(c.window) || window->inherits(c.window);
            for (QWidget *box : window->findChildren<QWidget *>())
                found = found || box->inherits(c.window);
            if (!found)
                return;
            shown = true;
            QTimer::singleShot(0, window, [&c, &typed, window] {
                const auto text = [window] { return textOf(window->focusWidget()); };
                // The window may give its box the focus only once it is active.
                static_cast<void>(
                    QTest::qWaitFor([&] { return text().size() >= c.typed.size(); }, TimeoutMs));
                typed = text();
                // Dropped, whatever it holds.
                if (auto *dialog = qobject_cast<QDialog *>(window))
                    dialog->reject();
                else
                    window->close();
            });
        });
        watch.start();
        bool typedAll = false;
        std::thread keys([&] {
            std::vector<Stroke> strokes;
            for (const QChar ch : c.typed)
                strokes.push_back({ xcb_keysym_t(ch.unicode()) });
            typedAll = typist.typeAfter(c.keys, strokes, nullptr, shown);
        });
        const bool closed = QTest::qWaitFor(
            [&] { return shown && !QApplication::activeModalWidget(); }, TimeoutMs);
        keys.join();
        EXPECT_TRUE(typedAll);
        ASSERT_TRUE(closed) << "the window did not open or close";
        EXPECT_EQ(typed.toStdString(), c.typed.toStdString());
        // The answers to "Änderungen speichern?" a closed window may ask.
        QCoreApplication::processEvents();
    }
}

// A menu's letter typed right after its Alt key is the menu's, also with the keyboard in the
// page, which reports the Alt key as well: "Auf&gaben eingeben" typed 0.2 s after Alt+K left
// the menu open, and came as a "g" into the window that the next G opened, most often on a
// machine busy with other work. The program is kept busy for a moment once the menu is open,
// as such a machine keeps it.
TEST_F(TypeAheadOnX11, AMenusLetterTypedSoonAfterItsAltKeyIsTheMenus)
{
    if (ranOnAPrivateServer(true))
        return;
    Typist typist;
    QWidget *page = &view();
    // An empty spot below the page's content.
    const QPoint emptySpot = page->mapTo(form.get(), QPoint(page->width() / 2, page->height() - 30));
    bool busy = false;
    bool answered = false;
    QString typedIntoIt;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!busy && qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            busy = true;
            QThread::msleep(300);
        }
        // "Aufgabe eingeben", once it has the keyboard: what it holds, and it is closed.
        QWidget *entry = QApplication::activeModalWidget();
        if (answered || !entry || entry->windowTitle() != QLatin1String("Aufgabe eingeben")
            || QGuiApplication::focusWindow() != entry->windowHandle())
            return;
        answered = true;
        QTimer::singleShot(0, entry, [&typedIntoIt, entry] {
            typedIntoIt = textOf(entry->focusWidget());
            static_cast<QDialog *>(entry)->reject();
        });
    });
    watch.start();
    bool released = false;
    EventWatch releases(QEvent::MouseButtonRelease, [&released] { released = true; });
    int lost = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        busy = false;
        answered = false;
        typedIntoIt = QStringLiteral("(not read)");
        typist.focus(form->winId());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // The click is in once the program has its release: a window manager that focuses
        // on a click holds the pointer's events back meanwhile, not the keys.
        released = false;
        typist.click(form->winId(), emptySpot);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return released && QApplication::focusWidget()
                    && page->isAncestorOf(QApplication::focusWidget());
            },
            TimeoutMs))
            << "the page did not take the click";
        bool typed = false;
        std::thread keys([&] {
            typed = typist.chord({ XKB_KEY_Alt_L, XKB_KEY_k });
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            typed = typed && typist.chord({ XKB_KEY_g });
        });
        // The window opened and closed again; or the menu was left open.
        const bool opened = QTest::qWaitFor(
            [&] { return answered && !QApplication::activeModalWidget(); }, 5000);
        keys.join();
        ASSERT_TRUE(typed);
        if (!opened) {
            ++lost;
            if (QWidget *menu = QApplication::activePopupWidget())
                menu->close();
            continue;
        }
        // Nothing typed has come into it.
        EXPECT_EQ(typedIntoIt.toStdString(), "");
    }
    EXPECT_EQ(lost, 0) << "letters that did not reach the menu";
}

// Keys typed while a command opens a window reach it however late the window manager gives it
// the keyboard, and a click made once it shows waits behind them: with the window manager held
// back for more than three seconds, as a busy desktop holds it, everything typed was lost, or
// its letters ran the main window's commands (a second note window, the notes' search), and a
// click on "Speichern" found the editor empty.
TEST_F(TypeAheadOnX11, AWindowThatHasTheKeyboardLateGetsEveryKey)
{
    if (ranOnAPrivateServer(true))
        return;
    const struct
    {
        const char *name;
        std::vector<std::vector<xcb_keysym_t>> keys;
        const char *window; // its name or class, or the class of a box it holds
        QString typed;
        // Once it shows: clicked, then typed into.
        const char *click = nullptr;
        QString typedAfter;
    } cases[] = {
        { "a new address", { { XKB_KEY_Alt_L, XKB_KEY_a }, { XKB_KEY_d } }, "AdressInput",
            QStringLiteral("Mueller-Luedenscheidt"), "TextFirstName", QStringLiteral("Renate") },
        { "a new entry, saved", { { XKB_KEY_Control_L, XKB_KEY_n } }, "editing::Record_Details",
            QStringLiteral("Zahnarzt am Markt"), "ButtonOK", QString() },
        { "a new note", { { XKB_KEY_Alt_L, XKB_KEY_n }, { XKB_KEY_n } }, "diary::RichTextBox",
            QStringLiteral("Einkaufszettel Brot und Kaese"), nullptr, QString() },
    };
    // A window dropped with a text asks nothing more.
    dialogs.defaultAnswer = ui::Answer::No;
    Typist typist;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        typist.focus(form->winId());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // The page shown once the window is shown, and once it holds all typed.
        int displayMode = -1;
        int displayModeAfter = -1;
        const bool saves = c.click && QLatin1String(c.click) == QLatin1String("ButtonOK");

        // What the window holds once it has all, read as it closes.
        enum class Step { Typing, HeldBack, Shown, Clicked, Done } step = Step::Typing;
        std::atomic<bool> typed = false;
        bool typedAll = false;
        QPointer<QWidget> window;
        QElapsedTimer heldSince;
        QString first;
        QString second;
        int windows = 0;
        bool focusedWhileHeld = false;
        std::optional<HeldBackWindowManager> manager(std::in_place);
        std::thread clicking;
        // The click is in once the program has its release, held or not: typed at once after
        // it, the keys would overtake it in a window manager that holds the pointer's events
        // back while it gives the window the keyboard, as a user's keys never do.
        std::atomic<bool> clickSent = false;
        std::atomic<bool> clickIn = false;
        EventWatch releases(QEvent::MouseButtonRelease, [&] { clickIn = clickSent.load(); });
        QElapsedTimer typingSince;
        QTimer watch;
        watch.setInterval(1);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            switch (step) {
            case Step::Typing:
                // Shown by the program, not yet by the window manager.
                window = windowHolding(c.window);
                if (typed && window) {
                    displayMode = mainwindow::DisplayMode;
                    heldSince.start();
                    step = Step::HeldBack;
                }
                return;
            case Step::HeldBack:
                // Held back longer than the three seconds that were waited for.
                focusedWhileHeld = focusedWhileHeld
                    || (window && QGuiApplication::focusWindow() == window->windowHandle());
                if (heldSince.elapsed() < 3500)
                    return;
                manager.reset();
                step = Step::Shown;
                return;
            case Step::Shown:
                if (!window || !window->windowHandle() || !window->windowHandle()->isExposed())
                    return;
                step = Step::Clicked;
                if (c.click) {
                    QWidget *target = window->findChild<QWidget *>(QLatin1String(c.click));
                    const QPoint at
                        = target ? target->mapTo(window, target->rect().center()) : QPoint();
                    const WId id = window->winId();
                    clicking = std::thread([&typist, &c, &clickSent, &clickIn, id, at] {
                        clickSent = true;
                        typist.click(id, at);
                        Typist::waitFor(clickIn);
                        typist.type(c.typedAfter);
                    });
                }
                typingSince.start();
                return;
            case Step::Clicked: {
                if (!window)
                    return;
                // Saved and closed by the click; left open, it is closed when the test gives up.
                if (saves) {
                    if (typingSince.elapsed() >= TimeoutMs) {
                        step = Step::Done;
                        static_cast<QDialog *>(window.data())->reject();
                    }
                    return;
                }
                QWidget *firstBox = c.click
                    ? window->findChild<QWidget *>(QStringLiteral("TextLastName"))
                    : window->focusWidget();
                QWidget *secondBox
                    = c.click ? window->findChild<QWidget *>(QLatin1String(c.click)) : nullptr;
                // Whatever they hold once they hold as many characters as were typed, or when
                // the test gives up.
                if ((textOf(firstBox).size() < c.typed.size()
                        || (secondBox && textOf(secondBox).size() < c.typedAfter.size()))
                    && typingSince.elapsed() < TimeoutMs)
                    return;
                first = textOf(firstBox);
                second = textOf(secondBox);
                displayModeAfter = mainwindow::DisplayMode;
                for (QWidget *top : QApplication::topLevelWidgets())
                    windows += top->isVisible() && top != form.get()
                        && top->windowType() != Qt::ToolTip;
                step = Step::Done;
                QTimer::singleShot(0, window, [w = window] {
                    if (auto *dialog = qobject_cast<QDialog *>(w.data()))
                        dialog->reject();
                    else if (w)
                        w->close();
                });
                return;
            }
            case Step::Done:
                return;
            }
        });
        watch.start();
        std::thread keys([&] {
            typedAll = true;
            for (const std::vector<xcb_keysym_t> &chord : c.keys)
                typedAll = typedAll && typist.chord(chord);
            typedAll = typedAll && typist.type(c.typed);
            typed = true;
        });
        const bool closed = QTest::qWaitFor(
            [&] {
                return step >= Step::Clicked && (!window || !window->isVisible())
                    && !QApplication::activeModalWidget();
            },
            3 * TimeoutMs);
        watch.stop();
        manager.reset();
        keys.join();
        if (clicking.joinable())
            clicking.join();
        EXPECT_TRUE(typedAll);
        ASSERT_TRUE(closed) << "the window did not open or close; step " << int(step);
        EXPECT_FALSE(focusedWhileHeld) << "the window had the keyboard with its manager held back";
        if (saves) {
            QStringList texts;
            for (int i = 1; i <= records::upperBound(records::CalendarRecords); ++i)
                texts << records::CalendarRecords.at(i).Summary;
            EXPECT_TRUE(texts.contains(c.typed)) << dialogs.texts().join(u'|').toStdString();
        } else {
            EXPECT_EQ(first.toStdString(), c.typed.toStdString());
            EXPECT_EQ(second.toStdString(), c.typedAfter.toStdString());
            // Nothing ran in the main window meanwhile: no page switched, no second window.
            EXPECT_EQ(displayModeAfter, displayMode);
            EXPECT_EQ(windows, 1);
        }
        QCoreApplication::processEvents();
    }
}
