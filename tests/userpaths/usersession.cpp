/*
 * Runs the built program under test on a private X server and talks to it two ways: questions go
 * to the probe inside it as lines of JSON over a pair of pipes, while clicks and keys go through
 * the X server. UserSession::start() must succeed first, since it makes the server, window
 * manager, tray and hands that the rest relies on. startProgram() then gives the program a fresh
 * home and waits until it is ready. From there screen(), box() and pageElement() turn the probe's
 * answers into plain values, and waitFor() repeats such looks until they show what a test expects.
 */
#include "usersession.h"

#include "programhome.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace userpaths {

namespace {

// Expects [x, y, width, height]. Anything else, such as a null or a missing value, gives the null
// QRect, whose isValid() is false, and callers take that as "no place". A number that is not whole
// reads as 0.
QRect rectFrom(const QJsonValue &value)
{
    const QJsonArray r = value.toArray();
    return r.size() == 4 ? QRect(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt()) : QRect();
}

// The descriptors the probe reads its questions from and writes its answers to, in the program.
constexpr int ProbeIn = 3;
// startProgram() passes the two numbers on as "3,4" in the environment, and the child modifier in
// Program::start() puts the pipes there, so both places must keep using these constants.
constexpr int ProbeOut = 4;

// How long a place in the page must stay where it is before it is clicked.
constexpr int StillMs = 250;

// How long a person holds a key down, and the pause before the next key.
constexpr int KeyHeldMs = 90;
// Also the gap between the clicks of a double click.
constexpr int BetweenKeysMs = 40;
constexpr int ButtonHeldMs = 60;

} // namespace

// An answer whose rectangle has no size counts as having no place too: [5, 5, 0, 0] makes an
// invalid QRect.
std::optional<QRect> placeIn(const std::optional<QJsonObject> &answer)
{
    const QRect place = answer ? rectFrom(answer->value(QStringLiteral("rect"))) : QRect();
    return place.isValid() ? std::optional<QRect>(place) : std::nullopt;
}

// Whether a widget was found is told by the "class" key being there, whatever its value. Keys left
// out become empty, 0 or false, so an empty object gives a usable Box that describes itself as
// "none".
Box Box::from(const QJsonObject &answer)
{
    Box box;
    box.found = answer.contains(QStringLiteral("class"));
    box.className = answer.value(QStringLiteral("class")).toString();
    box.name = answer.value(QStringLiteral("name")).toString();
    box.text = answer.value(QStringLiteral("text")).toString();
    box.rect = rectFrom(answer.value(QStringLiteral("rect")));
    box.window = answer.value(QStringLiteral("window")).toInteger();
    box.enabled = answer.value(QStringLiteral("enabled")).toBool();
    box.open = answer.value(QStringLiteral("open")).toBool();
    box.checked = answer.value(QStringLiteral("checked")).toBool();
    for (const QJsonValue &item : answer.value(QStringLiteral("items")).toArray())
        box.items << item.toString();
    return box;
}

QString Box::describe() const
{
    if (!found)
        return QStringLiteral("none");
    return QStringLiteral("%1 \"%2\"").arg(name.isEmpty() ? className : name, text.left(60));
}

// An empty string is the start of every title, so the title counts only when something was asked
// for.
bool Window::is(const QString &wanted) const
{
    return className == wanted || name == wanted || (!wanted.isEmpty() && title.startsWith(wanted));
}

// Looks past the main window and anything that is not of the kind "window". The pointer leads into
// this Screen's own list, so it must not outlive the Screen; waitForWindow() copies the window for
// that reason.
const Window *Screen::find(const QString &wanted) const
{
    for (const Window &window : windows) {
        if (!window.main && window.kind == QLatin1String("window") && window.is(wanted))
            return &window;
    }
    return nullptr;
}

const Window *Screen::main() const
{
    for (const Window &window : windows) {
        if (window.main)
            return &window;
    }
    return nullptr;
}

// Returns copies, which stay good after the Screen is gone.
std::vector<Window> Screen::others() const
{
    std::vector<Window> shown;
    for (const Window &window : windows) {
        if (!window.main && window.kind != QLatin1String("tooltip")
            && window.className != QLatin1String("QSystemTrayIconSys"))
            shown.push_back(window);
    }
    return shown;
}

// Gives a line for a failed test's message, such as: windows: main window, Dialog "Save" (active)
// saying "Keep it?"; keyboard in none. The main window goes without title and text, and tooltips
// and the tray icon are left out.
QString Screen::describe() const
{
    if (!answered)
        return QStringLiteral("the program does not answer");
    QStringList shown;
    for (const Window &window : windows) {
        if (window.kind == QLatin1String("tooltip")
            || window.className == QLatin1String("QSystemTrayIconSys"))
            continue;
        QString line = window.main ? QStringLiteral("main window") : window.className;
        if (!window.main && !window.title.isEmpty())
            line += QStringLiteral(" \"%1\"").arg(window.title);
        if (window.minimized)
            line += QStringLiteral(" (minimised)");
        if (window.active)
            line += QStringLiteral(" (active)");
        if (!window.main && !window.text.isEmpty())
            line += QStringLiteral(" saying \"%1\"").arg(window.text.left(80));
        shown << line;
    }
    QString text = QStringLiteral("windows: %1; keyboard in %2")
                       .arg(shown.join(QStringLiteral(", ")), focus.describe());
    if (!popup.isEmpty())
        text += QStringLiteral("; open popup %1").arg(popup);
    return text;
}

Program::~Program()
{
    end();
}

// Makes one pipe for each direction, keeps the near ends and hands the far ends to the child. One
// call per object: the descriptors are overwritten here, and startProgram() makes a new Program
// each time.
bool Program::start(const QString &home, const QProcessEnvironment &environment)
{
    int toProbe[2];
    int fromProbe[2];
    // Close-on-exec keeps these ends out of other processes the test starts. A stray copy of the
    // write end would keep ask() from seeing that the program has ended.
    if (::pipe2(toProbe, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(fromProbe, O_CLOEXEC) != 0) {
        ::close(toProbe[0]);
        ::close(toProbe[1]);
        return false;
    }
    // From here on end() closes these two, also when the program fails to start.
    m_toProbe = toProbe[1];
    m_fromProbe = fromProbe[0];
    ::fcntl(m_fromProbe, F_SETFL, O_NONBLOCK);
    m_log = home + QStringLiteral("/program.log");
    m_process.setProcessEnvironment(environment);
    m_process.setWorkingDirectory(home);
    m_process.setStandardOutputFile(m_log);
    m_process.setStandardErrorFile(m_log, QIODevice::Append);
    // The probe's ends of the pipes at the descriptors it is told, open in the program only.
    const int probeReads = toProbe[0];
    const int probeWrites = fromProbe[1];
    // Runs in the child between fork and exec, so it keeps to plain system calls and takes the two
    // descriptors by value.
    m_process.setChildProcessModifier([probeReads, probeWrites] {
        // First copied to 10 or above, out of the way of 3 and 4. If the write end happened to be
        // 3, putting the read end on 3 directly would close it before it was copied. The
        // descriptors dup2 makes have no close-on-exec flag, so they outlive the exec.
        const int reads = ::fcntl(probeReads, F_DUPFD, 10);
        const int writes = ::fcntl(probeWrites, F_DUPFD, 10);
        ::dup2(reads, ProbeIn);
        ::dup2(writes, ProbeOut);
        // Ends with the test, also where the test is killed.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    m_process.start(QStringLiteral(CORVESSA_PROGRAM_DIR "/corvessazt"), {});
    const bool started = m_process.waitForStarted(TimeoutMs);
    ::close(toProbe[0]);
    ::close(fromProbe[1]);
    // The program's ends are closed in the test by now, whether it started or not. If the test
    // kept the write end open, a read in ask() would never report the end of the pipe.
    return started;
}

// The wait of 0 ms makes QProcess notice an exit at once. The state alone could still say Running,
// as the test sleeps between looks and runs no event loop there.
bool Program::running() const
{
    return m_process.state() == QProcess::Running && !m_process.waitForFinished(0);
}

// Numbers each question and waits for the line that carries the same number. A question given up
// on may still be answered later, and the number keeps that late answer from being taken for the
// next one. Nothing comes back on timeout, a failed write, or after end().
std::optional<QJsonObject> Program::ask(QJsonObject question, int timeoutMs)
{
    if (m_toProbe < 0)
        return std::nullopt;
    const int id = ++m_lastId;
    question.insert(QStringLiteral("id"), id);
    // Compact JSON holds no raw line break, since those inside strings are escaped, so a line
    // break can mark the end of a message.
    const QByteArray line = QJsonDocument(question).toJson(QJsonDocument::Compact) + '\n';
    if (::write(m_toProbe, line.constData(), size_t(line.size())) != line.size())
        return std::nullopt;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // Answers to questions given up on earlier come first, and are passed over.
        for (qsizetype end; (end = m_received.indexOf('\n')) >= 0;) {
            // The line is taken out of the buffer before its number is compared, so a passed-over
            // answer is not met again. A part of a line after the last break stays for the next
            // read.
            const QJsonObject answer = QJsonDocument::fromJson(m_received.left(end)).object();
            m_received.remove(0, end + 1);
            if (answer.value(QStringLiteral("id")).toInt() == id)
                return answer;
        }
        const qint64 left = timeoutMs - waited.elapsed();
        if (left <= 0)
            return std::nullopt;
        pollfd ready { m_fromProbe, POLLIN, 0 };
        // Sleeps at most 100 ms at a time and never past the time left. An interrupted wait goes
        // on to the read below, which finds nothing and starts another round.
        if (::poll(&ready, 1, int(std::min<qint64>(left, 100))) < 0 && errno != EINTR)
            return std::nullopt;
        char buffer[8192];
        ssize_t n;
        // The descriptor does not block, so this empties the pipe and stops with -1 when nothing
        // is left, or with 0 when the far end is closed.
        while ((n = ::read(m_fromProbe, buffer, sizeof buffer)) > 0)
            m_received.append(buffer, n);
        // A whole line still in the buffer is looked at first, as the answer may have come just
        // before the end.
        if (n == 0 && m_received.indexOf('\n') < 0)
            return std::nullopt; // the program has ended
    }
}

// Asks with SIGTERM and kills after 5 seconds. Calling it again does nothing, since the process is
// no longer running and the descriptors are set to -1; the destructor relies on this after
// endProgram().
void Program::end()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished();
    }
    for (int *fd : { &m_toProbe, &m_fromProbe }) {
        if (*fd >= 0)
            ::close(std::exchange(*fd, -1));
    }
}

QString Program::output() const
{
    QFile log(m_log);
    if (!log.open(QIODevice::ReadOnly))
        return QString();
    QStringList lines = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    return lines.mid(std::max<qsizetype>(0, lines.size() - 8)).join(u'\n');
}

QString Program::ending() const
{
    if (running())
        return QString();
    return m_process.exitStatus() == QProcess::CrashExit
        ? QStringLiteral("it crashed")
        : QStringLiteral("it ended with exit code %1").arg(m_process.exitCode());
}

UserSession::UserSession() = default;

// The program ends while its server and window manager are still there. The members then go in
// reverse order of declaration, so the server, declared first, goes last.
UserSession::~UserSession()
{
    endProgram();
    releaseWindowManager();
    if (m_watch)
        xcb_disconnect(m_watch);
}

QString UserSession::unavailable()
{
    if (!programtesting::PrivateXServer::available())
        return QStringLiteral("No X server (Xvfb) to run the program on");
    if (!programtesting::WindowManager::available())
        return QStringLiteral("No window manager (openbox) to run the program under");
    return QString();
}

bool UserSession::scaled()
{
    return qEnvironmentVariable("CORVESSA_USERPATHS_LOOK") == QLatin1String("scaled");
}

// The order matters: the window manager and the tray connect to the server, so it comes first. On
// false the session is not fit for startProgram(), and what was made so far is left to the
// destructor.
bool UserSession::start()
{
    m_server = std::make_unique<programtesting::PrivateXServer>();
    if (!m_server->start(scaled() ? QSize(2560, 1600) : QSize(1280, 1024)))
        return false;
    m_manager = std::make_unique<programtesting::WindowManager>();
    if (!m_manager->start(*m_server))
        return false;
    m_tray = std::make_unique<programtesting::TrayHost>();
    if (!m_tray->start(*m_server))
        return false;
    // The hands, and the window manager held back, reach the server through these.
    qputenv("DISPLAY", m_server->display().toLocal8Bit());
    qputenv("XAUTHORITY", m_server->authority().toLocal8Bit());
    m_watch = m_server->connect();
    if (xcb_connection_has_error(m_watch))
        return false;
    m_hands = std::make_unique<programtesting::Typist>();
    // A person's pace: a key held for a tenth of a second.
    m_hands->holdFor = std::chrono::milliseconds(KeyHeldMs);
    return true;
}

// Empty before the first startProgram(). Each start makes another home, so a path kept from an
// earlier one no longer holds.
QString UserSession::dataFolder() const
{
    return m_home ? m_home->filePath(QStringLiteral("daten")) : QString();
}

bool UserSession::startProgram(const std::function<void(const QString &)> &prepare, Wait wait)
{
    // Before the new home replaces the old one, as QTemporaryDir deletes its folder when it goes
    // and the earlier program may still be working in it.
    endProgram();
    m_home = std::make_unique<QTemporaryDir>();
    if (!m_home->isValid())
        return false;
    const QString home = m_home->path();
    const QString data = dataFolder();
    // The sample files as a user's own, named in the settings, as after the first start.
    if (!programtesting::prepareHome(home, QStringLiteral(CORVESSA_PROGRAM_DIR)))
        return false;
    if (prepare)
        prepare(data);

    QProcessEnvironment environment = programtesting::programEnvironment(home, *m_server);
    // Loads the probe's library into the program, which is itself run as built.
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(CORVESSA_PROBE_LIBRARY));
    environment.insert(
        QStringLiteral("CORVESSA_PROBE_PIPES"), QStringLiteral("%1,%2").arg(ProbeIn).arg(ProbeOut));
    // Twice the size, and a locale whose letters change case otherwise than German ones
    // (a dotless i), which Qt reads from LANG whether the system has it or not.
    if (scaled()) {
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("tr_TR.UTF-8"));
    }

    m_program = std::make_unique<Program>();
    if (!m_program->start(home, environment))
        return false;
    if (wait == Wait::Started)
        return waitFor([this] { return m_program->running() && screen().answered; }, 3 * TimeoutMs);
    // Up once its main window has the keyboard and its page is drawn.
    return waitFor(
        [this] {
            if (!m_program->running())
                return false;
            // Kept in a variable because main points into it.
            const Screen now = screen();
            const Window *main = now.main();
            if (!main || !main->active || main->minimized)
                return false;
            // The window can be active before its page has any text, so the page itself is asked
            // as well.
            const auto page = ask(QStringLiteral("page"),
                { { QStringLiteral("script"),
                    QStringLiteral("document.readyState == 'complete' && !!document.body "
                                   "&& document.body.innerText.length > 0") } });
            return page && page->value(QStringLiteral("value")).toBool();
        },
        3 * TimeoutMs);
}

void UserSession::endProgram()
{
    releaseWindowManager();
    if (m_program)
        m_program->end();
    // The home stays until the next start, so a test can still read the files the program left
    // behind.
    m_program.reset();
}

QString UserSession::programState() const
{
    if (!m_program)
        return QStringLiteral("the program was not started");
    if (m_program->running())
        return QStringLiteral("the program runs");
    return m_program->ending() + QStringLiteral("; its last output:\n") + m_program->output();
}

bool UserSession::programRuns() const
{
    return m_program && m_program->running();
}

// The name of the question goes in under "ask", beside the details, and replaces a detail of that
// name. Waits up to 5 seconds.
std::optional<QJsonObject> UserSession::ask(const QString &question, QJsonObject details)
{
    if (!m_program)
        return std::nullopt;
    details.insert(QStringLiteral("ask"), question);
    return m_program->ask(details, 5000);
}

// Without an answer the Screen stays empty with answered false, so find() and main() give nullptr
// and conditions built on them simply do not hold yet.
Screen UserSession::screen()
{
    Screen now;
    const std::optional<QJsonObject> answer = ask(QStringLiteral("state"));
    if (!answer)
        return now;
    now.answered = true;
    for (const QJsonValue &value : answer->value(QStringLiteral("windows")).toArray()) {
        const QJsonObject w = value.toObject();
        Window window;
        window.className = w.value(QStringLiteral("class")).toString();
        window.name = w.value(QStringLiteral("name")).toString();
        window.title = w.value(QStringLiteral("title")).toString();
        window.kind = w.value(QStringLiteral("kind")).toString();
        window.text = w.value(QStringLiteral("text")).toString();
        window.id = w.value(QStringLiteral("id")).toInteger();
        window.main = w.value(QStringLiteral("main")).toBool();
        window.modal = w.value(QStringLiteral("modal")).toBool();
        window.active = w.value(QStringLiteral("active")).toBool();
        window.exposed = w.value(QStringLiteral("exposed")).toBool();
        window.minimized = w.value(QStringLiteral("minimized")).toBool();
        window.rect = rectFrom(w.value(QStringLiteral("rect")));
        now.windows.push_back(window);
    }
    now.focus = Box::from(answer->value(QStringLiteral("focus")).toObject());
    now.popup = answer->value(QStringLiteral("popup")).toString();
    now.presses = answer->value(QStringLiteral("presses")).toInt();
    now.releases = answer->value(QStringLiteral("releases")).toInt();
    now.shownSoFar = answer->value(QStringLiteral("shown")).toObject();
    return now;
}

Box UserSession::box(const QString &window, const QString &widget)
{
    const std::optional<QJsonObject> answer = ask(QStringLiteral("widget"),
        { { QStringLiteral("window"), window }, { QStringLiteral("widget"), widget } });
    return answer ? Box::from(*answer) : Box();
}

// The selector becomes a quoted JavaScript string by way of JSON. QJsonDocument writes arrays but
// no bare string, so it goes into an array and the brackets are cut off: a[href="x"] becomes
// ["a[href=\"x\"]"], then "a[href=\"x\"]". Elements without a box, or reaching above or below the
// visible page, are skipped.
QRect UserSession::pageElement(const QString &selector)
{
    // The first box of the first such element in view: the page is looked at, never scrolled.
    const QString script
        = QStringLiteral(
            "(function () {"
            "  var all = document.querySelectorAll(%1);"
            "  for (var i = 0; i < all.length; ++i) {"
            "    var box = all[i].getClientRects()[0];"
            "    if (box && box.width > 0 && box.top >= 0 && box.bottom <= innerHeight)"
            "      return [box.left, box.top, box.width, box.height];"
            "  }"
            "  return null;"
            "})()")
              .arg(QString::fromUtf8(
                  QJsonDocument(QJsonArray { selector }).toJson(QJsonDocument::Compact))
                       .mid(1)
                       .chopped(1));
    return pagePlace(script);
}

// The script must be a single expression, as it is set in parentheses. This does not wait for the
// page to be ready: an empty result can mean "not yet", and the caller asks again.
QRect UserSession::pagePlace(const QString &script)
{
    // Only on a page drawn whole and standing still: a page drawn anew meanwhile takes no click.
    const QString loaded
        = QStringLiteral("document.readyState != 'complete' ? null : (%1)").arg(script);
    const auto look = [&] {
        const auto answer = ask(QStringLiteral("page"),
            { { QStringLiteral("script"), loaded }, { QStringLiteral("place"), true } });
        return answer ? rectFrom(answer->value(QStringLiteral("rect"))) : QRect();
    };
    const QRect first = look();
    if (!first.isValid())
        return QRect();
    QThread::msleep(StillMs);
    // Two looks 250 ms apart must agree exactly. An element still moving, or gone at the second
    // look, gives an empty place.
    return look() == first ? first : QRect();
}

// The condition is tried before the clock is looked at, so it runs at least once even with a limit
// of 0. The limit can be overrun by the condition's last call, which may take up to 5 seconds for
// each question to the probe.
bool UserSession::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QThread::msleep(50);
    }
    return true;
}

std::optional<Window> UserSession::waitForWindow(const QString &wanted, int timeoutMs)
{
    std::optional<Window> found;
    waitFor(
        [&] {
            const Screen now = screen();
            if (const Window *window = now.find(wanted))
                found = *window;
            // Stops early when the program has ended, as no window can come any more; the result
            // is then none.
            return found.has_value() || !programRuns();
        },
        timeoutMs);
    return found;
}

// With a count of 2 the second press follows about 100 ms after the first: 60 held and 40 between.
void UserSession::click(QPoint onScreen, uint8_t button, int count)
{
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            QThread::msleep(BetweenKeysMs);
        pressButton(onScreen, button);
        releaseButton(button);
    }
}

// The hold is part of the press, so a test that makes the click in halves gets it too.
void UserSession::pressButton(QPoint onScreen, uint8_t button)
{
    m_hands->pressButton(onScreen, button);
    QThread::msleep(ButtonHeldMs);
}

void UserSession::releaseButton(uint8_t button)
{
    m_hands->releaseButton(button);
}

void UserSession::keys(const std::vector<xcb_keysym_t> &chord)
{
    m_hands->chord(chord);
}

// Sends one character at a time with a pause after each, 40 ms unless msPerKey is above 0.
void UserSession::type(const QString &text, int msPerKey)
{
    for (const QChar ch : text) {
        m_hands->type(QString(ch));
        QThread::msleep(msPerKey > 0 ? msPerKey : BetweenKeysMs);
    }
}

// Needs start() first. A call while it is already held changes nothing and gives true; after a
// failure m_held stays false, so it can be tried again.
bool UserSession::holdBackWindowManager()
{
    if (!m_held)
        m_held = programtesting::holdBackWindowManager(pid_t(m_manager->processId()), m_watch);
    return m_held;
}

// Does nothing unless it is held, so endProgram() and the destructor can call it at any time, also
// when start() never made a window manager.
void UserSession::releaseWindowManager()
{
    if (m_held && m_manager)
        ::kill(pid_t(m_manager->processId()), SIGCONT);
    m_held = false;
}

// The message names the window but goes to the root window, with the event masks by which a window
// manager listens there. The program is not addressed directly, so while the window manager is
// held back the request waits until it is released.
void UserSession::closeByWindowManager(qint64 window)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_watch)).data->root;
    // Asked for by the user (2), through a pager or a task bar.
    programtesting::sendClientMessage(m_watch, root, xcb_window_t(window),
        programtesting::internAtom(m_watch, "_NET_CLOSE_WINDOW"), { XCB_CURRENT_TIME, 2, 0, 0, 0 },
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
}

} // namespace userpaths
