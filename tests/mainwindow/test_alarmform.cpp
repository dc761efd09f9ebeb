// The alarm window: its caption and page, the minutes of a snooze, and what each answer
// leaves in the record's alarm fields.

#include "mainwindow/alarmform.h"
#include "mainwindow/alarmform_ui.h"
#include "mainwindow/reminderloop.h"
#include "mainwindow/soundoutput_ui.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/htmlview_ui.h"
#include "platform/messages.h"
#include "platform/messages_ui.h"
#include "records/calendarrecord.h"
#include "settings/settings.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace mainwindow;

namespace {

// Pins how free text in the minutes box is read: leading blanks are skipped, the whole number in
// front counts and the rest is dropped, so "90 min" gives 90 and "7.9" gives 7. A result below 1
// falls back to 5, which is why "0.5", read as 0, gives 5 and not 0.
TEST(SnoozeMinutes, LeadingWholeNumberElseFive)
{
    struct Case
    {
        const char *text;
        int minutes;
    } const cases[] = {
        { "5", 5 },
        { "10", 10 },
        { "60", 60 },
        { "7.9", 7 },
        { "  15", 15 },
        { "90 min", 90 },
        { "17", 17 },
        { "", 5 },
        { "abc", 5 },
        { "0", 5 },
        { "-3", 5 },
        { "0.5", 5 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(snoozeMinutes(QLatin1String(c.text)), c.minutes) << c.text;
}

// The common starting point: an armed alarm whose summary carries markup. Answers also takes its
// alarm time from here as the value that must survive a refused snooze.
records::CalendarRecord armedRecord()
{
    records::CalendarRecord r;
    // Whole days plus a fraction of a day: 09:45 is 585 of 1440 minutes, so 0.40625 is added to
    // the day number.
    r.AlarmTime = platform::DateSerial(2026, 3, 14) + platform::TimeSerial(9, 45, 0);
    r.AlarmArmed = 1;
    r.Color = QStringLiteral("#c00000");
    r.DisplaySummary = QStringLiteral("Zahnarzt <b>Dr. Weber</b>");
    return r;
}

TEST(AlarmPage, CaptionAndPage)
{
    settings::SettingHTMLFontSize = 10;
    // The blanks around the name are deliberate: the expected page has 'Verdana' without them. The
    // bold tag of the summary, in contrast, must arrive in the page as markup, unescaped.
    settings::SettingHTMLFontName = QStringLiteral(" Verdana ");
    const records::CalendarRecord r = armedRecord();
    EXPECT_EQ(alarmCaption(r), QStringLiteral("Corvessa ZT - 14.03.2026 09:45:00"));
    EXPECT_EQ(alarmPageText(r),
        QStringLiteral("<html><head><style type=\"text/css\"></style></head><body "
                       "text=\"#c00000\" style=\"font-size:10pt; font-family: "
                       "'Verdana',helvetica,arial,sans-serif;  'margin:0px'\"><div "
                       "style=\"position:absolute; top:0px; left:0px;\">Zahnarzt <b>Dr. "
                       "Weber</b></div></body></html>"));
}

// Colour and font come from the record and the settings: written into the page, they can
// neither end their attribute nor their style.
TEST(AlarmPage, ColourAndFontCannotBreakOutOfThePage)
{
    settings::SettingHTMLFontSize = 10;
    settings::SettingHTMLFontName = QStringLiteral("Arial'\"><script>x()</script>");
    records::CalendarRecord r = armedRecord();
    // A value that is not a plain colour is dropped whole, leaving text="", whereas the font name
    // only loses its quotes and angle brackets; letters, parentheses and the slash stay, which
    // gives Arialscriptx()/script.
    r.Color = QStringLiteral("#fff\" onload=\"x()");
    const QString page = alarmPageText(r);
    EXPECT_TRUE(page.contains(QLatin1String("<body text=\"\" style=")));
    EXPECT_TRUE(page.contains(QLatin1String("font-family: 'Arialscriptx()/script',")));
    EXPECT_FALSE(page.contains(QLatin1String("onload")));
    EXPECT_FALSE(page.contains(QLatin1String("<script")));
}

// Sets up the program-wide state an AlarmForm works on, since its constructor takes no record: one
// calendar record at index 1 and AlarmRecordIndex pointing to it. Both must be in place before a
// test creates a form.
class AlarmFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        records::resizeFresh(records::CalendarRecords, 1);
        records::CalendarRecords[1] = armedRecord();
        AlarmRecordIndex = 1;
        // A window of an earlier test closed as it went leaves its reply behind.
        takeAlarmReply();
        // Silent unless a test switches the sound on before it creates its form.
        settings::SettingPlaySound = 0;
        settings::SettingSoundFile = QStringLiteral("standard.wav");
        // Collects the paths instead of playing them. The lambda holds this fixture's address, so
        // TearDown has to remove it before the fixture is gone.
        setSoundPlayer([this](const QString &path) { sounds << path; });
    }
    void TearDown() override
    {
        setSoundPlayer(nullptr);
        records::resizeFresh(records::CalendarRecords, 0);
    }
    // Reads the shared array afresh on each call, so it shows what the form has written into the
    // record.
    const records::CalendarRecord &record() const { return records::CalendarRecords.at(1); }

    QStringList sounds;
};

TEST_F(AlarmFormTest, ShowsTheRecordWithTheMinutesPreset)
{
    AlarmForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Corvessa ZT - 14.03.2026 09:45:00"));
    EXPECT_TRUE(form.webBrowser()->document().text().contains(QLatin1String("Dr. Weber")));
    EXPECT_EQ(form.comboMinutes()->currentText(), QStringLiteral("5"));
    EXPECT_EQ(form.comboMinutes()->count(), 6);
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(form.buttonOK()->isDefault());
    EXPECT_TRUE(sounds.isEmpty());
    // The program's icon without an owner window.
    EXPECT_FALSE(form.windowIcon().isNull());
}

// Builds the form under a small and a large application font and checks that no text is cut and no
// widget runs into the next. The font has to be set before the form is created, and the guard puts
// the old one back even when an ASSERT leaves the test early.
TEST_F(AlarmFormTest, LabelsAndButtonsShowTheirWholeTextsInARow)
{
    const QFont found = QApplication::font();
    const auto restore = qScopeGuard([&] { QApplication::setFont(found); });
    for (const int points : { 9, 14 }) {
        QFont font = QApplication::font();
        font.setPointSize(points);
        QApplication::setFont(font);
        AlarmForm form;
        QList<QWidget *> row;
        for (const char *name : { "Label1", "ComboMinutes", "Label2", "ButtonSnooze", "ButtonOK" })
            row << form.findChild<QWidget *>(QLatin1String(name));
        for (QWidget *w : row) {
            ASSERT_NE(w, nullptr);
            // The combo box is left out of the width check; it is only held to the window's edge
            // and to its neighbours.
            if (w != row[1]) {
                EXPECT_GE(w->width(), w->sizeHint().width())
                    << w->objectName().toStdString() << points;
            }
            EXPECT_LE(w->geometry().right(), form.width()) << w->objectName().toStdString();
        }
        // Relies on the names above being listed from left to right.
        for (qsizetype i = 1; i < row.size(); ++i)
            EXPECT_LE(row[i - 1]->geometry().right(), row[i]->x()) << points;
    }
}

// The note belongs to the first window only, so the fact that it was shown has to outlive that
// window. The blocks make sure the first form is destroyed before the second is created.
TEST_F(AlarmFormTest, WithoutAudioOutputTheFirstRingingWindowSaysSo)
{
    settings::SettingPlaySound = 1;
    setSoundOutputForTest(0);
    {
        AlarmForm form;
        const QLabel *note = form.findChild<QLabel *>(QStringLiteral("SoundNote"));
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->text().contains(QLatin1String("nicht abgespielt")));
        EXPECT_LE(note->geometry().bottom(), form.height());
    }
    {
        AlarmForm again;
        EXPECT_EQ(again.findChild<QLabel *>(QStringLiteral("SoundNote")), nullptr);
    }
    setSoundOutputForTest(-1);
}

// Neither form is shown: creating one is enough to play the sound, once per window, with the file
// name resolved against the program folder.
TEST_F(AlarmFormTest, EveryWindowPlaysTheSoundWhenAsked)
{
    settings::SettingPlaySound = 1;
    {
        AlarmForm first;
    }
    {
        AlarmForm second;
    }
    const QString expected = platform::programPath(QStringLiteral("standard.wav"));
    EXPECT_EQ(sounds, (QStringList { expected, expected }));
}

// Runs each way of leaving the window against a fresh record and compares the alarm fields, the
// message and the reply. OK and Esc both disarm, set the time to -1 and clear the snooze mark.
// Closing disarms too but keeps the mark as it was, which the two "close" rows show with -1 and 0,
// and it reports its own reply.
TEST_F(AlarmFormTest, Answers)
{
    const OleDate clicked = platform::Now();
    const OleDate armed = armedRecord().AlarmTime;
    struct Case
    {
        const char *answer;
        const char *minutes;
        qint16 armed;
        OleDate time;
        qint16 snoozed;
        qint16 snoozedBefore;
        AlarmReply::Answer reply;
    } const cases[] = {
        { "ok", "5", 0, -1, 0, -1, AlarmReply::Acknowledged },
        { "esc", "5", 0, -1, 0, -1, AlarmReply::Acknowledged },
        { "snooze", "10", 1, clicked + 10 / 1440.0, -1, 0, AlarmReply::Snoozed },
        // No minutes: said, and the window waits for them; the alarm is as it was.
        { "snooze", "", 1, armed, 0, 0, AlarmReply::None },
        { "close", "5", 0, -1, -1, -1, AlarmReply::Closed },
        { "close", "5", 0, -1, 0, 0, AlarmReply::Closed },
    };
    for (const Case &c : cases) {
        // Made anew for each case, so texts() holds only this case's messages and no real message
        // box waits for a click.
        ui::ScopedScriptedDialogs dialogs;
        records::CalendarRecords[1] = armedRecord();
        records::CalendarRecords[1].AlarmSnoozed = c.snoozedBefore;
        AlarmForm form;
        form.show();
        form.comboMinutes()->setEditText(QLatin1String(c.minutes));
        const QString answer = QLatin1String(c.answer);
        if (answer == QLatin1String("ok"))
            form.buttonOK()->click();
        else if (answer == QLatin1String("esc"))
            form.reject();
        else if (answer == QLatin1String("snooze"))
            form.buttonSnooze()->click();
        else
            form.close();
        // Only the snooze with empty minutes counts as unanswered. The button refuses the empty
        // text, although snoozeMinutes alone would turn it into 5.
        const bool answered = c.reply != AlarmReply::None;
        EXPECT_EQ(form.isVisible(), !answered) << c.answer << c.minutes;
        EXPECT_EQ(dialogs.texts(),
            answered ? QStringList()
                     : QStringList { QStringLiteral("Bitte eine Zahl von 1 bis 527040 eingeben.") })
            << c.answer << c.minutes;
        EXPECT_EQ(record().AlarmArmed, c.armed) << c.answer << c.minutes;
        // The tolerance is half a second, written as a fraction of a day, since the click comes
        // slightly after the time taken at the top.
        EXPECT_NEAR(record().AlarmTime, c.time, 0.5 / 86400) << c.answer << c.minutes;
        EXPECT_EQ(record().AlarmSnoozed, c.snoozed) << c.answer << c.minutes;
        // The reminder loop reads the answer once.
        const AlarmReply reply = takeAlarmReply();
        EXPECT_EQ(reply.answer, c.reply) << c.answer;
        if (reply.answer == AlarmReply::Snoozed) {
            EXPECT_EQ(reply.minutes, 10);
        }
        // Taking the reply also empties it, so a second read finds None.
        EXPECT_EQ(takeAlarmReply().answer, AlarmReply::None);
    }
}

// Minutes that are no number are said in front of the alarm window, which stays on top of
// every other window, also when another window of the program is the active one (the alarm
// came up without the focus): the message opened behind it, out of sight, over the main
// window, and the alarm window took no click while the message waited.
TEST_F(AlarmFormTest, ASlipIsSaidInFrontOfTheWindow)
{
    // Uses the real message boxes, as their parent and window flags are what is tested. The guard
    // is declared after this object and so runs first, putting the old service back while this one
    // still exists.
    ui::QtDialogs shown;
    ui::DialogService *const previous = ui::dialogService();
    ui::setDialogService(&shown);
    const auto restore = qScopeGuard([previous] { ui::setDialogService(previous); });
    AlarmForm form;
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QLineEdit *minutes = form.comboMinutes()->lineEdit();
    minutes->setFocus();
    // With everything selected, the typed 0 replaces the preset 5 and gives a number below the
    // allowed 1.
    minutes->selectAll();
    QTest::keyClick(minutes, Qt::Key_0);
    // The program's messages are centred on its main window.
    QWidget mainWindow;
    mainWindow.show();
    shown.setParentWindow(&mainWindow);
    // Takes the activation away from the alarm window, so the message cannot find its owner just
    // by asking for the active window.
    QApplication::setActiveWindow(&mainWindow);
    QString said;
    bool onTop = false;
    QWidget *over = nullptr;
    // Has to be queued before the click: the message box blocks inside mouseClick, and its own
    // event loop is what fires this timer. Closing the box here lets the click return. If no
    // message box is up, nothing is filled in and the checks below fail.
    QTimer::singleShot(0, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            said = box->text();
            onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            over = box->parentWidget();
            box->reject();
        }
    });
    QTest::mouseClick(form.buttonSnooze(), Qt::LeftButton);
    EXPECT_EQ(said, QStringLiteral("Bitte eine Zahl von 1 bis 527040 eingeben."));
    EXPECT_TRUE(onTop);
    // The parent must be the alarm window even though setParentWindow named the main window.
    EXPECT_EQ(over, &form);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(takeAlarmReply().answer, AlarmReply::None);
}

} // namespace
