#pragma once

// The whole program as the user starts it, on the offscreen platform: the shipped sample
// files copied into a fresh folder, every subsystem registered, the main window shown at the
// size of a first start, the real prompt windows. A user's clicks on the page are real mouse
// presses and releases on the browser, at the element's place; dialogs that open are seen
// and answered by the test.

#include "mainwindow/commands.h"
#include "mainwindow/mainform_ui.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/prompts_ui.h"
#include "mainwindow/reminderloop.h"
#include "modalanswers.h"
#include "pagescript.h"
#include "platform/htmlview_ui.h"
#include "platform/messages.h"
#include "program/subsystems_ui.h"
#include "samplefiles.h"
#include "testsupport.h"
#include "waiting.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QTimer>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace programtesting {

// Runs the current test again in a test program of its own, with the environment variables
// set to their values and the arguments given (Qt's own, such as "-platform xcb"); its failures
// become this test's: the child's lines that are not the test framework's own are named when
// it fails.
inline void runCurrentTestInItsOwnProgram(
    const QProcessEnvironment &variables, int timeoutMs, const QStringList &arguments = {})
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(variables);
    environment.remove(QStringLiteral("GTEST_SHUFFLE"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        QStringList {
            QStringLiteral("--gtest_filter=%1.%2")
                .arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name())) }
            + arguments);
    const bool ended = child.waitForFinished(timeoutMs);
    if (!ended)
        child.kill();
    const QString output = QString::fromUtf8(child.readAll());
    QStringList failures;
    for (const QString &line : output.split(u'\n')) {
        if (!line.startsWith(QLatin1Char('[')) && !line.startsWith(QLatin1String("Sandboxing"))
            && !line.trimmed().isEmpty())
            failures << line;
    }
    EXPECT_TRUE(ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
        << failures.join(u'\n').right(4000).toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test")))
        << output.right(4000).toStdString();
}

inline void runCurrentTestInItsOwnProgram(const char *variable, const QString &value, int timeoutMs)
{
    QProcessEnvironment variables;
    variables.insert(QLatin1String(variable), value);
    runCurrentTestInItsOwnProgram(variables, timeoutMs);
}

// Lets events run for ms milliseconds.
inline void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class ProgramFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT"));
        store.clear();
        folder = testsupport::freshFolder(QStringLiteral("program"));
        useSampleFiles(QStringLiteral(CORVESSA_PROGRAM_DIR), folder, store);
        prepareFiles();
        store.sync();
        mainwindow::setPromptService(&prompts);
        startAgain();
    }

    // The program started (again) on the settings and files there are, as the user starts it:
    // its files read, its first page drawn.
    void startAgain()
    {
        form.reset();
        mainwindow::ExitRequested = 0;
        // The alarms an earlier case heard ring are not this program's: a fresh start has
        // heard none while it reads its files and draws its first page.
        mainwindow::resetReminderLoop();
        mainwindow::pageWriters() = mainwindow::PageWriters();
        form = std::make_unique<mainwindow::MainForm>();
        prompts.setParentWindow(form.get());
        program::registerSubsystems(*form);
        form->Form_Load(QString());
        ASSERT_TRUE(view().waitForLoad(TimeoutMs));
    }

    void TearDown() override
    {
        form.reset();
        mainwindow::setPromptService(nullptr);
        mainwindow::pageWriters() = mainwindow::PageWriters();
    }

    // Changes the copied files before the program reads them.
    virtual void prepareFiles() { }

    platform::HtmlView &view() const { return *form->htmlDisplay(); }

    // A script's result in the page that is shown.
    QVariant evaluate(const QString &script) const
    {
        return testsupport::evaluate(view(), script, TimeoutMs);
    }

    // Every modal window that opens is named in `opened` (its class and title) and answered
    // once it has taken the keyboard: by the first answer whose key its name holds, else by its
    // cancel (reject).
    void watchDialogs()
    {
        auto *timer = new QTimer(form.get());
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal == m_answering || !testsupport::readyForKeys(modal))
                return;
            m_answering = modal;
            const QString name = QString::fromLatin1(modal->metaObject()->className());
            opened << name + QLatin1Char(' ') + modal->windowTitle();
            QTimer::singleShot(0, modal, [this, modal, seen = opened.last()] {
                for (const auto &[part, answer] : answers) {
                    if (seen.contains(part)) {
                        answer(modal);
                        return;
                    }
                }
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
                else
                    modal->close();
            });
        });
        timer->start();
    }

    QStringList opened;
    std::vector<std::pair<QString, std::function<void(QWidget *)>>> answers;
    ui::ScopedScriptedDialogs dialogs;
    mainwindow::QtPrompts prompts;
    std::unique_ptr<mainwindow::MainForm> form;
    QString folder;

private:
    QPointer<QWidget> m_answering;
};

} // namespace programtesting
