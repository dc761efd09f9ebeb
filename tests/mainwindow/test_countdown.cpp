// The countdown alarm clock: start, pause, resume, stop and the end at zero, with the
// ticks given by the test; its notification window and the note when no sound can play; its
// two setting dialogs typed into.

#include "fakehost.h"

#include "mainwindow/countdown.h"
#include "mainwindow/countdown_ui.h"
#include "mainwindow/soundoutput_ui.h"
#include "settings/settings.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSoundEffect>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

using namespace mainwindow;

namespace {

class CountdownTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settings::SettingLastTimerValue = 300;
        countdownViews() = CountdownViews();
        countdownViews().showNotification = [this] { ++notifications; };
        countdownViews().showButton = [this](int image, const QString &tip) {
            button = QString::number(image) + ' ' + tip;
        };
        host.timers[MainTimer::Timer3] = false;
        Timer_Stop(host);
    }
    void TearDown() override { countdownViews() = CountdownViews(); }

    void ticks(int n)
    {
        for (int i = 0; i < n && host.timerRunning(MainTimer::Timer3); ++i)
            Timer3_Tick(host);
    }

    testsupport::FakeHost host;
    int notifications = 0;
    QString button;
};

TEST_F(CountdownTest, StartPauseResumeAndZero)
{
    EXPECT_EQ(CountdownSeconds, 300);
    EXPECT_EQ(button, QStringLiteral("17 Wecker starten"));

    setCountdownPicker(5);
    Timer_Start_Pause(host);
    EXPECT_TRUE(host.timerRunning(MainTimer::Timer3));
    EXPECT_EQ(settings::SettingLastTimerValue, 5);
    EXPECT_EQ(button, QStringLiteral("18 Wecker anhalten"));
    ticks(2);
    EXPECT_EQ(CountdownSeconds, 3);

    Timer_Start_Pause(host);
    EXPECT_FALSE(host.timerRunning(MainTimer::Timer3));
    EXPECT_EQ(button, QStringLiteral("17 Wecker fortsetzen"));
    EXPECT_EQ(CountdownSeconds, 3);

    // Changed during the pause: the countdown goes on from there, the start value stays.
    setCountdownPicker(60);
    Timer_Start_Pause(host);
    EXPECT_EQ(settings::SettingLastTimerValue, 5);
    ticks(59);
    EXPECT_EQ(CountdownSeconds, 1);
    EXPECT_EQ(notifications, 0);
    ticks(1);
    EXPECT_EQ(notifications, 1);
    EXPECT_FALSE(host.timerRunning(MainTimer::Timer3));
    EXPECT_EQ(CountdownSeconds, 5);
    EXPECT_EQ(button, QStringLiteral("17 Wecker starten"));

    // Stop in the middle puts the start value back; a start from 0 ends on the first tick.
    Timer_Start_Pause(host);
    ticks(2);
    Timer_Stop(host);
    EXPECT_EQ(CountdownSeconds, 5);
    setCountdownPicker(0);
    Timer_Start_Pause(host);
    ticks(1);
    EXPECT_EQ(notifications, 2);
    EXPECT_EQ(CountdownSeconds, 0);
}

TEST_F(CountdownTest, LongestStartValueComesBack)
{
    setCountdownPicker(23 * 3600 + 59 * 60 + 59);
    Timer_Start_Pause(host);
    ticks(10);
    Timer_Stop(host);
    EXPECT_EQ(CountdownSeconds, 86399);
    // A stored value beyond a day keeps the picker where it is.
    settings::SettingLastTimerValue = 90000;
    Timer_Stop(host);
    EXPECT_EQ(CountdownSeconds, 86399);
}

TEST_F(CountdownTest, PickerFollowsTheCountdownAndGivesTheStartValue)
{
    QWidget parent;
    QTimeEdit *picker = createCountdownPicker(&parent);
    EXPECT_EQ(picker->objectName(), QStringLiteral("DTPickerTimer"));
    EXPECT_EQ(picker->time(), QTime(0, 5));
    picker->setTime(QTime(0, 0, 3));
    EXPECT_EQ(CountdownSeconds, 3);
    Timer_Start_Pause(host);
    ticks(1);
    EXPECT_EQ(picker->time(), QTime(0, 0, 2));
    Timer_Stop(host);
    EXPECT_EQ(picker->time(), QTime(0, 0, 3));
}

TEST(TimerNotificationTest, ShowsTheTextOnceAndSaysWhenNoSoundCanPlay)
{
    settings::SettingTimerText = QStringLiteral("Tee ist fertig");
    settings::SettingTimerColor = 185; // red 185
    settings::SettingTimerFont = QStringLiteral("Sans");
    settings::SettingTimerFontSize = 20;
    settings::SettingTimerSound = QStringLiteral("standard.wav");
    settings::SettingTimerSoundRepeat = 1;
    setSoundOutputForTest(0);

    TimerNotification *first = TimerNotification::showNotification();
    EXPECT_EQ(first->label1()->text(), QStringLiteral("Tee ist fertig"));
    EXPECT_EQ(first->label1()->palette().color(QPalette::WindowText), QColor(185, 0, 0));
    EXPECT_EQ(first->label1()->font().pointSize(), 20);
    EXPECT_TRUE(first->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(first->isModal());
    EXPECT_FALSE(first->soundNote()->isHidden());
    EXPECT_TRUE(first->soundNote()->text().contains(QLatin1String("nicht abgespielt")));

    // A second end while it is open: the same window, the same text.
    settings::SettingTimerText = QStringLiteral("anders");
    EXPECT_EQ(TimerNotification::showNotification(), first);
    EXPECT_EQ(first->label1()->text(), QStringLiteral("Tee ist fertig"));
    first->buttonOK()->click();
    QApplication::processEvents();

    // The note comes once per run.
    TimerNotification *second = TimerNotification::showNotification();
    EXPECT_TRUE(second->soundNote()->isHidden());
    second->close();

    // With an audio output the sound loops until the window closes.
    setSoundOutputForTest(1);
    TimerNotification *third = TimerNotification::showNotification();
    ASSERT_NE(third->sound(), nullptr);
    EXPECT_EQ(third->sound()->loopCount(), int(QSoundEffect::Infinite));
    third->close();
    setSoundOutputForTest(-1);
}

// The two setting dialogs open with their text chosen, as the search prompt does: what is
// typed replaces it ("Tee fertig", not "Zeit ist abgelaufen!Tee fertig"), and Enter stores it.
TEST(CountdownSettingDialogs, TypingReplacesThePresetText)
{
    const QString text = settings::SettingTimerText;
    const QString sound = settings::SettingTimerSound;
    const auto typeAndEnter = [](QDialog &dialog, const QString &typed) {
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->selectedText().toStdString(), field->text().toStdString());
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    };

    settings::SettingTimerText = QStringLiteral("Zeit ist abgelaufen!");
    {
        TimerSetText dialog;
        typeAndEnter(dialog, QStringLiteral("Tee fertig"));
    }
    EXPECT_EQ(settings::SettingTimerText.toStdString(), "Tee fertig");

    settings::SettingTimerSound = QStringLiteral("standard.wav");
    {
        TimerSetSound dialog;
        typeAndEnter(dialog, QStringLiteral("klingel.wav"));
    }
    EXPECT_EQ(settings::SettingTimerSound.toStdString(), "klingel.wav");

    settings::SettingTimerText = text;
    settings::SettingTimerSound = sound;
    settings::SaveSettings();
}

} // namespace
