#pragma once

// The built program as a user has it: a process of its own on a private X server, with a window
// manager and a notification area, its files and settings in a private home, and a probe inside
// it that tells what it shows. The test's hands type and click through the X server only, so
// whatever the program does with keys and clicks is what a user meets.

#include "privatedisplay.h"
#include "trayhost.h"

#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace userpaths {

using programtesting::TimeoutMs;

// Where the thing a probe's answer is about stands on the screen (its "rect"); none if the answer
// has no place.
std::optional<QRect> placeIn(const std::optional<QJsonObject> &answer);

// A widget as the probe sees it.
struct Box
{
    bool found = false;
    QString className;
    QString name;
    QString text;
    QRect rect;
    qint64 window = 0;
    bool enabled = false;
    bool checked = false;
    // A list box whose list is open, and its items.
    bool open = false;
    QStringList items;

    static Box from(const QJsonObject &answer);
    QPoint centre() const { return rect.center(); }
    // "ComboCategory "Termin"", for what a test saw.
    QString describe() const;
};

// A window shown by the program.
struct Window
{
    QString className;
    QString name;
    QString title;
    QString kind;
    QString text;
    qint64 id = 0;
    bool main = false;
    bool modal = false;
    bool active = false;
    // Drawn on the screen by the window system, as far as the program knows.
    bool exposed = false;
    bool minimized = false;
    QRect rect;

    // Whether it is the one asked for: by its class, its object name or the start of its title.
    bool is(const QString &wanted) const;
};

// What the program shows at a moment.
struct Screen
{
    bool answered = false;
    std::vector<Window> windows;
    Box focus;
    QString popup;
    // The mouse buttons pressed and released that reached the program so far, and how often it
    // has shown a window of a class.
    int presses = 0;
    int releases = 0;
    QJsonObject shownSoFar;

    const Window *find(const QString &wanted) const;
    const Window *main() const;
    // The windows besides the main window that a user deals with (no tooltip, no tray icon).
    std::vector<Window> others() const;
    QString describe() const;
};

// The program with the probe in it, and the pipes to the probe.
class Program
{
public:
    ~Program();
    bool start(const QString &home, const QProcessEnvironment &environment);
    bool running() const;
    qint64 processId() const { return m_process.processId(); }
    // The probe's answer to a question, or nothing once the time is up.
    std::optional<QJsonObject> ask(QJsonObject question, int timeoutMs);
    // Ends it as the desktop's logout does, and kills it if it does not end.
    void end();
    // Its last lines of output.
    QString output() const;
    // How it ended, if it has: its exit code or the signal that killed it.
    QString ending() const;

private:
    // Mutable: only a wait tells the process that the program has ended.
    mutable QProcess m_process;
    int m_toProbe = -1;
    int m_fromProbe = -1;
    int m_lastId = 0;
    QByteArray m_received;
    QString m_log;
};

class UserSession
{
public:
    UserSession();
    ~UserSession();

    // Why the table cannot run here (no X server or window manager); empty when it can.
    static QString unavailable();

    // Whether the program runs at 200 % in another locale on a screen twice the size
    // (CORVESSA_USERPATHS_LOOK=scaled), as a user of a large screen has it.
    static bool scaled();
    // The display with its window manager and notification area.
    bool start();
    // The program in a fresh home with the sample files; prepare may change them before it reads
    // them. Waits until its main window is shown with its page and has the keyboard, or only
    // until the program runs and its probe answers (for a start that asks something first).
    enum class Wait { Calm, Started };
    bool startProgram(
        const std::function<void(const QString &dataFolder)> &prepare = {}, Wait wait = Wait::Calm);
    void endProgram();
    bool programRuns() const;
    QString programOutput() const { return m_program ? m_program->output() : QString(); }
    // Whether the program runs, or how it ended, with its last lines of output once it has.
    QString programState() const;
    QString dataFolder() const;

    // The probe.
    std::optional<QJsonObject> ask(const QString &question, QJsonObject details = {});
    Screen screen();
    Box box(const QString &window, const QString &widget);
    // An element's place in the page, by a CSS selector, scrolled into view; empty if the page
    // has none, or is still being drawn.
    QRect pageElement(const QString &selector);
    // A place in the page that a script gives as [x, y, width, height] in the page's pixels,
    // once the page is drawn and the place stays.
    QRect pagePlace(const QString &script);

    // Polls until the condition holds or the time is up; whether it holds.
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = TimeoutMs);
    // A window of the class, name or title shown, with the time it took; none after the time.
    std::optional<Window> waitForWindow(const QString &wanted, int timeoutMs = TimeoutMs);

    // The user's hands, at a person's pace. A click made in halves lets a test act between them.
    void click(QPoint onScreen, uint8_t button = 1, int count = 1);
    void pressButton(QPoint onScreen, uint8_t button = 1);
    void releaseButton(uint8_t button = 1);
    void keys(const std::vector<xcb_keysym_t> &chord);
    void type(const QString &text, int msPerKey = 0);

    // The window manager held back (stopped) until released; never while it has the whole server
    // to itself (as it has for a moment while it takes a window in), which would stop every
    // client, the program and the test's hands with it. False if no such moment came.
    bool holdBackWindowManager();
    void releaseWindowManager();
    bool windowManagerHeldBack() const { return m_held; }
    // The close box of the window manager: it asks the window to close.
    void closeByWindowManager(qint64 window);

    programtesting::TrayHost &tray() { return *m_tray; }

private:
    std::unique_ptr<programtesting::PrivateXServer> m_server;
    std::unique_ptr<programtesting::WindowManager> m_manager;
    std::unique_ptr<programtesting::TrayHost> m_tray;
    std::unique_ptr<programtesting::Typist> m_hands;
    bool m_held = false;
    // The test's own connection, which sees whether the server answers.
    xcb_connection_t *m_watch = nullptr;
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<Program> m_program;
};

} // namespace userpaths
