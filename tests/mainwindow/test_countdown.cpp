// The countdown alarm clock: start, pause, resume, stop and the end at zero, with the
// ticks given by the test; its notification window and the note when no sound can play; its
// two setting dialogs typed into.

#include "datefieldinput.h"
#include "fakehost.h"
#include "modalanswers.h"
#include "testsupport.h"

#include "mainwindow/countdown.h"
#include "mainwindow/countdown_ui.h"
#include "mainwindow/soundoutput_ui.h"
#include "platform/messages.h"
#include "settings/settings.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSoundEffect>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>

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
    void TearDown() override
    {
        // A countdown a test left running stops, for the next test to find none.
        Timer_Stop(host);
        countdownViews() = CountdownViews();
    }

    void ticks(int n)
    {
        for (int i = 0; i < n && host.timerRunning(MainTimer::Timer3); ++i)
            Timer3_Tick(host);
    }

    // The countdown's picker alone in the window, shown with the keyboard.
    static QTimeEdit *shownPicker(QWidget &window)
    {
        auto *layout = new QVBoxLayout(&window);
        QTimeEdit *picker = createCountdownPicker(&window);
        layout->addWidget(picker);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        return picker;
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

// The picker of a running countdown typed into a key at a time, a tick of the countdown between
// every two keys: the tick after "3" took 03:00:00 as the time left and counted on from it, the
// ticks after it wrote over the keys typed, and "10:75" became 10:00:00 without a word. The
// ticks leave what is typed alone while the countdown goes on counting; the time typed is the
// countdown's when the typing ends, and a slip is said, the countdown going on as it was.
// What is still being typed into the running countdown's picker is left alone; a time typed
// whole is the countdown's at the next tick, so that the box never shows a time the countdown
// does not count ("00:00:05" shown while it rang at the old 30 seconds).
TEST_F(CountdownTest, TypingIntoTheRunningPickerCountsOnUntilTheTimeIsWhole)
{
    ui::ScopedScriptedDialogs dialogs;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLineEdit);
    QTimeEdit *picker = createCountdownPicker(&window);
    layout->addWidget(picker);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QLineEdit *line = datefieldinput::lineOf(picker);
    const auto shown = [] { return QTime(0, 0).addSecs(CountdownSeconds); };

    const struct
    {
        const char *typed;
        qint32 taken; // the time left once Return ends the typing; -1 for a slip said
        const char *said;
        bool whole; // the last key completes the time: the tick after it takes it
    } cases[] = {
        { "3:45", 3 * 3600 + 45 * 60, nullptr, false },
        { "10:75", -1, "Die Uhrzeit 10:75 gibt es nicht. Die Minuten gehen nur von 00 bis 59.",
            false },
        { "0:20:30", 20 * 60 + 30, nullptr, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        Timer_Stop(host);
        Timer_Start_Pause(host);
        ticks(1);
        EXPECT_EQ(picker->time(), shown());
        // A click into the minutes, the whole text chosen, and a tick before the first key.
        datefieldinput::clickInto(picker, QDateTimeEdit::MinuteSection);
        QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
        ticks(1);
        EXPECT_EQ(picker->time(), shown());
        ASSERT_EQ(line->selectedText(), line->text());
        const QString typed = QString::fromLatin1(c.typed);
        for (qsizetype i = 0; i < typed.size(); ++i) {
            const qint32 before = CountdownSeconds;
            QTest::keyClick(picker, typed.at(i).toLatin1());
            const QString typing = line->text();
            ticks(1);
            if (c.whole && i == typed.size() - 1) {
                EXPECT_EQ(CountdownSeconds, c.taken);
                EXPECT_EQ(picker->time(), shown());
                continue;
            }
            // Counted on, not from a time half typed; what is typed stays in sight.
            EXPECT_EQ(CountdownSeconds, before - 1);
            EXPECT_EQ(line->text(), typing);
        }
        const qint32 before = CountdownSeconds;
        QTest::keyClick(picker, Qt::Key_Return);
        EXPECT_TRUE(host.timerRunning(MainTimer::Timer3));
        if (c.taken >= 0) {
            EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
            EXPECT_EQ(CountdownSeconds, c.taken);
        } else {
            // The countdown goes on from where it was, and the picker shows it.
            EXPECT_EQ(CountdownSeconds, before);
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_EQ(dialogs.messages.first().text,
                QString::fromLatin1(c.said) + QStringLiteral("\r\nDie Uhrzeit bleibt ")
                    + shown().toString(QStringLiteral("HH:mm:ss")) + u'.');
        }
        EXPECT_EQ(picker->time(), shown());
        dialogs.clear();
        ticks(1);
        EXPECT_EQ(picker->time(), shown());
    }
}

// The box shows what the countdown does: "000005" typed from the start of the running
// countdown's box, without Return, is its time at the next tick, and it rings then; a time
// left half typed when it rings gives way to the start value. Before, the box kept "00:00:05"
// while the alarm came at the old 30 seconds, and after it.
TEST_F(CountdownTest, ATimeTypedIntoTheRunningBoxIsTheOneItRingsAt)
{
    ui::ScopedScriptedDialogs dialogs;
    QWidget window;
    QTimeEdit *picker = shownPicker(window);
    const auto shown = [] { return QTime(0, 0).addSecs(CountdownSeconds); };

    for (const bool whole : { true, false }) {
        SCOPED_TRACE(whole ? "typed whole" : "half typed");
        setCountdownPicker(30);
        Timer_Start_Pause(host);
        ticks(1);
        datefieldinput::clickInto(picker, QDateTimeEdit::HourSection);
        QTest::keyClick(picker, Qt::Key_Home);
        QTest::keyClicks(picker, whole ? QStringLiteral("000005") : QStringLiteral("00"));
        ticks(1);
        if (whole) {
            EXPECT_EQ(CountdownSeconds, 5);
            EXPECT_EQ(picker->time(), shown());
        } else {
            EXPECT_EQ(CountdownSeconds, 28);
        }
        const int before = notifications;
        ticks(whole ? 5 : 28);
        EXPECT_EQ(notifications, before + 1);
        EXPECT_FALSE(host.timerRunning(MainTimer::Timer3));
        EXPECT_EQ(picker->time(), QTime(0, 0, 30));
        EXPECT_EQ(CountdownSeconds, 30);
    }
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
}

// The start button takes no focus from the picker: a time typed there and not yet ended is
// read first, and starts the countdown; a slip is said and nothing starts ("0:75" started a
// countdown from 00:00:00, which rang at the first tick).
TEST_F(CountdownTest, TheStartButtonReadsTheTimeTypedFirst)
{
    ui::ScopedScriptedDialogs dialogs;
    QWidget window;
    QTimeEdit *picker = shownPicker(window);

    datefieldinput::clickInto(picker, QDateTimeEdit::HourSection);
    QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(picker, QStringLiteral("0:75"));
    Timer_Start_Pause(host);
    EXPECT_FALSE(host.timerRunning(MainTimer::Timer3));
    EXPECT_EQ(CountdownSeconds, 300);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.first().text.startsWith(
        QStringLiteral("Die Uhrzeit 00:75 gibt es nicht.")))
        << dialogs.messages.first().text.toStdString();
    dialogs.clear();
    QLineEdit *line = datefieldinput::lineOf(picker);
    ASSERT_TRUE(QTest::qWaitFor(
        [picker, line] { return picker->hasFocus() && line->selectedText() == line->text(); },
        30000));
    EXPECT_EQ(picker->time(), QTime(0, 5));

    QTest::keyClicks(picker, QStringLiteral("0:10"));
    Timer_Start_Pause(host);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_TRUE(host.timerRunning(MainTimer::Timer3));
    EXPECT_EQ(settings::SettingLastTimerValue, 600);
    ticks(1);
    EXPECT_EQ(picker->time(), QTime(0, 9, 59));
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

// A pipe picked with "..." as the sound is there but no sound: it is said with its reason, as
// the open commands say it, and the box keeps its file ("Datei existiert nicht" was said only
// where nothing was, so a pipe or a device went into the box).
TEST(CountdownSettingDialogs, APipePickedAsTheSoundIsSaidWithTheReason)
{
    ui::ScopedScriptedDialogs dialogs;
    const QString sound = settings::SettingTimerSound;
    settings::SettingTimerSound = QStringLiteral("standard.wav");
    const QString pipe = testsupport::freshFolder(QStringLiteral("countdown-sound"))
        + QStringLiteral("/klingel.wav");
    ASSERT_TRUE(testsupport::makeNoFile(testsupport::NoFile::Pipe, pipe));
    {
        TimerSetSound dialog;
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        auto *box = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(box, nullptr);
        const QString before = box->text();
        {
            const testsupport::ModalAnswers answers(
                [&pipe](QWidget *chooser) { testsupport::enterIntoFileDialog(chooser, pipe); });
            QTest::mouseClick(
                dialog.findChild<QPushButton *>(QStringLiteral("CommandSetSound")), Qt::LeftButton);
        }
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text,
            testsupport::cannotBeReadText(testsupport::NoFile::Pipe, pipe));
        EXPECT_EQ(box->text(), before);
    }
    settings::SettingTimerSound = sound;
}

} // namespace
