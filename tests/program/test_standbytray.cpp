// Stand-by on a desktop as it is: the program as a process of its own on a private X server under
// a window manager, with a notification area, without one, or with one that goes away (its panel
// ends). Whatever the desktop, stand-by leaves the user a way back to the window: the icon in the
// notification area, or the window minimised, which the task bar brings back.

#include "../userpaths/trayhost.h"
#include "programhome.h"
#include "waiting.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <sys/prctl.h>

namespace {

using programtesting::PrivateXServer;
using programtesting::TimeoutMs;
using programtesting::TrayHost;
using programtesting::WindowManager;

// When the notification area goes away.
enum class TrayEnds { Never, WhileShown, InStandBy };

struct Desktop
{
    const char *name;
    bool tray; // a notification area when the program starts
    TrayEnds ends;
};

void PrintTo(const Desktop &desktop, std::ostream *os)
{
    *os << desktop.name;
}

// How the user finds the main window.
enum class Shown { Gone, Normal, Minimised, Hidden };

const char *describe(Shown shown)
{
    switch (shown) {
    case Shown::Gone:
        return "gone";
    case Shown::Normal:
        return "shown";
    case Shown::Minimised:
        return "minimised";
    case Shown::Hidden:
        break;
    }
    return "hidden";
}

QByteArray property(xcb_connection_t *x, xcb_window_t window, const char *name, xcb_atom_t type)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(x,
        xcb_get_property(x, false, window, programtesting::internAtom(x, name), type, 0, 1024),
        nullptr);
    QByteArray value;
    if (reply)
        value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
            xcb_get_property_value_length(reply));
    free(reply);
    return value;
}

// The program's main window: the client whose title names the calendar file it shows and that
// belongs to no other window (the report of missed entries takes its title).
xcb_window_t findMainWindow(xcb_connection_t *x, xcb_window_t parent)
{
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(x, xcb_query_tree(x, parent), nullptr);
    if (!tree)
        return XCB_NONE;
    xcb_window_t found = XCB_NONE;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
        const QString title = QString::fromUtf8(
            property(x, children[i], "_NET_WM_NAME", programtesting::internAtom(x, "UTF8_STRING")));
        if (title.startsWith(QLatin1String("Corvessa ZT")) && title.contains(QLatin1String(".cvk"))
            && property(x, children[i], "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW).isEmpty())
            found = children[i];
        else
            found = findMainWindow(x, children[i]);
    }
    free(tree);
    return found;
}

Shown shownAs(xcb_connection_t *x, xcb_window_t window)
{
    xcb_get_window_attributes_reply_t *attributes
        = xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, window), nullptr);
    if (!attributes)
        return Shown::Gone;
    const bool viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    free(attributes);
    // ICCCM: 1 normal, 3 iconic; none or 0 when the window is withdrawn.
    const xcb_atom_t wmState = programtesting::internAtom(x, "WM_STATE");
    const QByteArray state = property(x, window, "WM_STATE", wmState);
    const quint32 value = state.size() >= 4 ? *reinterpret_cast<const quint32 *>(state.data()) : 0;
    if (value == 1 && viewable)
        return Shown::Normal;
    if (value == 3)
        return Shown::Minimised;
    return Shown::Hidden;
}

class StandByOnADesktop : public ::testing::TestWithParam<Desktop>
{
protected:
    void TearDown() override
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.terminate();
            if (!m_program.waitForFinished(10000))
                m_program.kill();
            m_program.waitForFinished();
        }
        if (m_x)
            xcb_disconnect(m_x);
    }

    // The program started as the user starts it, in a home of its own with the sample files.
    bool startProgram()
    {
        if (!programtesting::prepareHome(m_home.path(), QStringLiteral(CORVESSA_PROGRAM_DIR)))
            return false;
        m_program.setProcessEnvironment(
            programtesting::programEnvironment(m_home.path(), m_server));
        m_program.setProcessChannelMode(QProcess::MergedChannels);
        m_program.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_program.start(QStringLiteral(CORVESSA_PROGRAM_DIR "/corvessazt"), {});
        if (!m_program.waitForStarted(TimeoutMs))
            return false;
        return QTest::qWaitFor([this] { return shown() == Shown::Normal; }, 3 * TimeoutMs);
    }

    // The window manager's close box, as the user clicks it. Clicked again where the window it
    // was clicked on was made anew meanwhile (the click went to a window no longer there).
    void closeBox()
    {
        for (int attempt = 0; attempt < 5 && shown() == Shown::Normal; ++attempt) {
            const xcb_window_t clicked = m_main;
            programtesting::sendClientMessage(m_x, m_root, clicked,
                programtesting::internAtom(m_x, "_NET_CLOSE_WINDOW"),
                { XCB_CURRENT_TIME, 2, 0, 0, 0 },
                XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
            // Once it has gone from the screen the test looks on; the window made anew gets the
            // click again. A click that did nothing is for the test to tell.
            if (!QTest::qWaitFor(
                    [&] { return shown() != Shown::Normal || m_main != clicked; }, 3000))
                return;
        }
    }

    // The notification area ends as a panel does, and the server has seen it go.
    bool endTray()
    {
        m_tray.reset();
        const xcb_atom_t selection = programtesting::internAtom(m_x, "_NET_SYSTEM_TRAY_S0");
        return QTest::qWaitFor(
            [&] {
                xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
                    m_x, xcb_get_selection_owner(m_x, selection), nullptr);
                const bool none = owner && owner->owner == XCB_NONE;
                free(owner);
                return none;
            },
            TimeoutMs);
    }

    // Looked for anew each time: Qt makes the window's native window again once the page's
    // view needs another kind of surface.
    Shown shown()
    {
        m_main = findMainWindow(m_x, m_root);
        return m_main ? shownAs(m_x, m_main) : Shown::Gone;
    }

    PrivateXServer m_server;
    WindowManager m_manager;
    std::unique_ptr<TrayHost> m_tray;
    QTemporaryDir m_home;
    QProcess m_program;
    xcb_connection_t *m_x = nullptr;
    xcb_window_t m_root = XCB_NONE;
    xcb_window_t m_main = XCB_NONE;
};

} // namespace

TEST_P(StandByOnADesktop, LeavesAWayBackToTheWindow)
{
    if (!PrivateXServer::available() || !WindowManager::available())
        GTEST_SKIP() << "No X server (Xvfb) or window manager (openbox) to run the program on";
    const Desktop desktop = GetParam();
    ASSERT_TRUE(m_server.start());
    ASSERT_TRUE(m_manager.start(m_server));
    m_x = m_server.connect();
    ASSERT_FALSE(xcb_connection_has_error(m_x));
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;
    if (desktop.tray) {
        m_tray = std::make_unique<TrayHost>();
        ASSERT_TRUE(m_tray->start(m_server));
    }
    ASSERT_TRUE(startProgram()) << "the program did not show its window: "
                                << m_program.readAll().toStdString();

    if (desktop.ends == TrayEnds::WhileShown) {
        ASSERT_TRUE(endTray());
    }
    closeBox();
    const bool trayThere = desktop.tray && desktop.ends != TrayEnds::WhileShown;
    if (trayThere) {
        // Hidden, and the icon in the notification area brings it back.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return shown() == Shown::Hidden && m_tray->icon(); }, TimeoutMs))
            << "stand-by left the window " << describe(shown())
            << (m_tray->icon() ? " with its icon" : " without an icon");
    } else {
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == Shown::Minimised; }, TimeoutMs))
            << "stand-by without a notification area left the window " << describe(shown());
    }

    if (desktop.ends == TrayEnds::InStandBy) {
        ASSERT_TRUE(endTray());
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == Shown::Minimised; }, TimeoutMs))
            << "the notification area went and left the window " << describe(shown());
    }
    EXPECT_EQ(m_program.state(), QProcess::Running) << m_program.readAll().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Desktops, StandByOnADesktop,
    ::testing::Values(Desktop { "WithoutATray", false, TrayEnds::Never },
        Desktop { "WithATray", true, TrayEnds::Never },
        Desktop { "TrayEndsBeforeStandBy", true, TrayEnds::WhileShown },
        Desktop { "TrayEndsInStandBy", true, TrayEnds::InStandBy }),
    [](const ::testing::TestParamInfo<Desktop> &info) { return std::string(info.param.name); });
