// A termination request (the desktop's logout, a shut-down, Ctrl+C in a terminal) ends the
// program as it ends without a countdown: the open boxes closed as by their escape key, the
// settings stored. With the countdown running, the exit asked "Kurzzeitwecker läuft, trotzdem
// beenden?", which the end of the session closed as No: the program ran on, every later
// signal was ignored, and "Beenden" did nothing, without a question, until the countdown was
// stopped. Each case sends the signal to a program of its own: the real handler, the real
// message boxes and the real window.

#include "programfixture.h"

#include "platform/messages_ui.h"
#include "program/terminationsignals_ui.h"

#include <QAction>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>

#include <csignal>
#include <unistd.h>

namespace {

using namespace programtesting;

bool inOwnProgram()
{
    return qEnvironmentVariableIsSet("CORVESSA_TERMINATION_CASE");
}

const char *const CountdownQuestion = "Kurzzeitwecker läuft, trotzdem beenden?";

struct TerminationCase
{
    const char *what;
    bool countdown;
    // The signal comes while "Beenden" waits for the answer to the countdown's question.
    bool questionOpen;
};

void PrintTo(const TerminationCase &c, std::ostream *os)
{
    *os << c.what;
}

class Termination : public ProgramFixture, public ::testing::WithParamInterface<TerminationCase>
{
protected:
    void SetUp() override
    {
        if (!inOwnProgram())
            return;
        ProgramFixture::SetUp();
        // The boxes the user sees: the end of the session closes them unanswered.
        ui::setDialogService(&m_boxes);
        m_boxes.setParentWindow(form.get());
        program::closeOnTerminationSignals(form.get());
    }
    void TearDown() override
    {
        if (!inOwnProgram())
            return;
        ui::setDialogService(&dialogs);
        ProgramFixture::TearDown();
    }

private:
    ui::QtDialogs m_boxes;
};

TEST_P(Termination, EndsTheProgramWithTheSettingsStored)
{
    if (!inOwnProgram()) {
        runCurrentTestInItsOwnProgram("CORVESSA_TERMINATION_CASE", QStringLiteral("1"), 180000);
        return;
    }
    const TerminationCase c = GetParam();
    const QString calendarFile = folder + QStringLiteral("/kalender-beispiel.cvk");
    const QByteArray calendar = testsupport::readBytes(calendarFile);
    ASSERT_FALSE(calendar.isEmpty());
    if (c.countdown) {
        QToolButton *start = form->toolbarButton(QStringLiteral("start-pause"));
        ASSERT_NE(start, nullptr);
        // Its left part: the right one opens the button's menu.
        QTest::mouseClick(
            start, Qt::LeftButton, {}, QPoint(start->width() / 4, start->height() / 2));
        ASSERT_TRUE(form->timer(mainwindow::MainTimer::Timer3)->isActive());
    }
    {
        QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT"));
        store.remove("LastLoadedDate");
    }

    if (c.questionOpen) {
        // The signal is sent once the question stands on the screen.
        bool asked = false;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&asked] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (asked || !box || box->text() != QString::fromUtf8(CountdownQuestion))
                return;
            asked = true;
            ::kill(::getpid(), SIGTERM);
        });
        watch.start();
        QAction *exit = form->findChild<QAction *>(QStringLiteral("File_Exit"));
        ASSERT_NE(exit, nullptr);
        exit->trigger();
        EXPECT_TRUE(asked);
    } else {
        ::kill(::getpid(), SIGTERM);
    }

    EXPECT_TRUE(QTest::qWaitFor([this] { return form->hasEnded(); }, TimeoutMs));
    EXPECT_FALSE(form->timer(mainwindow::MainTimer::Timer3)->isActive());
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT"));
    EXPECT_EQ(store.value("LastLoadedDate").toString(), platform::isoDate(platform::Date()));
    EXPECT_EQ(testsupport::readBytes(calendarFile), calendar);
}

INSTANTIATE_TEST_SUITE_P(WhatRuns, Termination,
    ::testing::Values(TerminationCase { "nothing", false, false },
        TerminationCase { "the countdown", true, false },
        TerminationCase { "the countdown's question", true, true }),
    [](const ::testing::TestParamInfo<TerminationCase> &info) {
        return std::string(info.param.countdown
                ? (info.param.questionOpen ? "Question" : "Countdown")
                : "Nothing");
    });

} // namespace
