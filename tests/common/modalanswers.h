#pragma once

// Answers the modal windows that a command opens while it runs (its own dialog, Qt's file
// dialog), as a user would: each window that comes to the front and takes the keyboard is
// handed to the answer once, after the moment that found it, so a window the answer opens is
// answered in turn. A window still there after the time-out is rejected and the test fails,
// instead of holding the run.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace testsupport {

// Whether the window has taken the keyboard: the application's active window. A dialog shown
// over another window counts as active for QTest::qWaitForWindowActive while that window
// still is, before the dialog's own activation came; keys sent to the focus widget then reach
// the window behind it. On a busy machine that moment is long enough to type into.
inline bool takesTheKeys(const QWidget *window)
{
    return window && QApplication::activeWindow() == window->window();
}

// Whether the window in front takes the keys; when not, it is asked for the keyboard, as a
// user clicks into it (the offscreen platform gives none back to a dialog when the one over it
// closes). For a poller that hands the window over once this holds.
inline bool readyForKeys(QWidget *window)
{
    if (takesTheKeys(window))
        return true;
    window->activateWindow();
    return false;
}

// Waits until the window takes the keys, asking for them as readyForKeys does.
inline bool waitForKeys(QWidget *window, int timeoutMs = 20000)
{
    return QTest::qWaitFor([window] { return readyForKeys(window); }, timeoutMs);
}

class ModalAnswers
{
public:
    explicit ModalAnswers(std::function<void(QWidget *window)> answer, int timeoutMs = 20000)
        : m_answer(std::move(answer))
    {
        m_clock.start();
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, timeoutMs] {
            QWidget *modal = QApplication::activeModalWidget();
            if (m_clock.elapsed() > timeoutMs) {
                ADD_FAILURE() << "a window stayed open: "
                              << (modal ? modal->windowTitle().toStdString() : std::string());
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
                return;
            }
            // Answered once it has the keyboard, as a user answers it.
            if (!modal || modal == m_last || !readyForKeys(modal))
                return;
            m_last = modal;
            // Answered after this tick: a window the answer opens needs the next ones.
            QTimer::singleShot(0, modal, [this, modal] { m_answer(modal); });
        });
        m_timer.start();
    }

private:
    std::function<void(QWidget *)> m_answer;
    QTimer m_timer;
    QElapsedTimer m_clock;
    QPointer<QWidget> m_last;
};

// The push button of the window with the caption, or nullptr.
inline QPushButton *buttonCaptioned(const QWidget *window, const QString &caption)
{
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        if (button->text() == caption)
            return button;
    }
    return nullptr;
}

// Puts the path into the file dialog's name box and presses Return there. The text is set at
// once: typed, the box's completer would take the Return.
inline void enterIntoFileDialog(QWidget *window, const QString &path)
{
    auto *name = window->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(path);
    QTest::keyClick(name, Qt::Key_Return);
}

} // namespace testsupport
