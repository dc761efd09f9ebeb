#pragma once

// The whole program inside a test, on a private X server of the test's own with a window manager
// that the test can hold back, and a typist that types through the server as a keyboard does.

#include "privatedisplay.h"
#include "programfixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcessEnvironment>
#include <QTextEdit>
#include <QWindow>

#include <functional>

namespace programtesting {

inline bool onX11()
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

// Off X11: runs the current test again in a program of its own on a private X server, and
// true is returned, for the test to end there. On it (in that program): false.
inline bool ranOnAPrivateServer(bool withWindowManager = false)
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

// The window of the program that holds a widget of that class (or is one), shown, if any.
inline QWidget *windowHolding(const char *className)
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

inline QString textOf(QWidget *box)
{
    if (auto *line = qobject_cast<QLineEdit *>(box))
        return line->text();
    if (auto *text = qobject_cast<QTextEdit *>(box))
        return text->toPlainText();
    if (auto *text = qobject_cast<QPlainTextEdit *>(box))
        return text->toPlainText();
    if (auto *list = qobject_cast<QComboBox *>(box))
        return list->currentText();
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

} // namespace programtesting
