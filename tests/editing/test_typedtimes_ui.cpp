// One typed text is one time, or one message, in every box that takes a time: the record
// editor's start, the start of "Termin eingeben", the note's time, the sun-and-moon time,
// the countdown and the time of a note link. Each box shows 21:19 and is typed into as a
// user does (a click, the keys, then Tab, or OK where the box is read at storing); what it
// takes is what is stored, and what it refuses it says in the same words, after its own.
// "7.30" was refused in the record editor but 07:30 in the note, "930" was "93:00" in the
// note, and "-5" was taken there as 21:05 without a word.

#include "astro/astroform_ui.h"
#include "datefieldinput.h"
#include "dialogtesting.h"
#include "diary/dialogs_ui.h"
#include "diary/diary.h"
#include "diary/richtext_ui.h"
#include "editing/linkwizard.h"
#include "editing/linkwizard_ui.h"
#include "editing/quickentry_ui.h"
#include "editing/recorddetails_ui.h"
#include "editingtesting.h"
#include "mainwindow/countdown.h"
#include "mainwindow/countdown_ui.h"
#include "mainwindow/viewdispatcher.h"
#include "records/notesfile.h"
#include "settings/categories.h"
#include "settings/settings.h"

#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

using namespace editing;
using namespace editingtesting;
using namespace dialogtesting;

static void PrintTo(const QTime &time, std::ostream *os)
{
    *os << time.toString(QStringLiteral("HH:mm:ss")).toStdString();
}

namespace {

struct TypedTime
{
    const char *typed;
    // What a box of hours and minutes takes ("HH:mm"), or nullptr and why it refuses the text.
    const char *time;
    const char *reason;
    // The countdown, a box of seconds, where it differs: the time it takes.
    const char *countdown = nullptr;
};

const QString Hours = QStringLiteral("Die Stunden gehen nur von 00 bis 23.");
const QString Minutes = QStringLiteral("Die Minuten gehen nur von 00 bis 59.");

const TypedTime typedTimes[] = {
    { "7", "07:00", nullptr },
    { "07", "07:00", nullptr },
    { "730", "07:30", nullptr },
    { "0730", "07:30", nullptr },
    { "930", "09:30", nullptr },
    { "1230", "12:30", nullptr },
    { "7:30", "07:30", nullptr },
    { "7.30", "07:30", nullptr },
    { "7,30", "07:30", nullptr },
    { " 7:30 ", "07:30", nullptr },
    { "7:5", "07:05", nullptr },
    { "7:", "07:00", nullptr },
    { "07:30:00", "07:30", nullptr },
    { "07:30:15", nullptr,
        "Die Uhrzeit 07:30:15 hat Sekunden. Hier wird sie nur mit Stunden und Minuten "
        "eingegeben, zum Beispiel 07:30.",
        "07:30:15" },
    { "73", nullptr, "Die Uhrzeit 73:00 gibt es nicht. Die Stunden gehen nur von 00 bis 23." },
    { "24:00", nullptr, "Die Uhrzeit 24:00 gibt es nicht. Die Stunden gehen nur von 00 bis 23." },
    { "10:75", nullptr, "Die Uhrzeit 10:75 gibt es nicht. Die Minuten gehen nur von 00 bis 59." },
    { "-5", nullptr, "„-5“ ist keine Uhrzeit. Bitte eine Uhrzeit wie 07:30 eingeben." },
    { "-1:00", nullptr, "„-1:00“ ist keine Uhrzeit. Bitte eine Uhrzeit wie 07:30 eingeben." },
    { "+7", nullptr, "„+7“ ist keine Uhrzeit. Bitte eine Uhrzeit wie 07:30 eingeben." },
    { "7 30", nullptr, "„7 30“ ist keine Uhrzeit. Bitte eine Uhrzeit wie 07:30 eingeben." },
    { "7:30 Uhr", nullptr, "„7:30 Uhr“ ist keine Uhrzeit. Bitte eine Uhrzeit wie 07:30 eingeben." },
    { "7::30", nullptr, "„7::30“ ist keine Uhrzeit. Bitte eine Uhrzeit wie 07:30 eingeben." },
    { "73015", nullptr,
        "Die Uhrzeit 07:30:15 hat Sekunden. Hier wird sie nur mit Stunden und Minuten "
        "eingegeben, zum Beispiel 07:30.",
        "07:30:15" },
};

// What a box did with the text: the time it holds (or stored) and what it said.
struct Outcome
{
    QTime time;
    QStringList said;
};

const QTime Shown(21, 19);

QTime timeOf(platform::OleDate date)
{
    return platform::toQDateTime(date).time();
}

QTime parsed(const char *time)
{
    return QTime::fromString(QLatin1String(time),
        qstrlen(time) > 5 ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
}

class TypedTimes : public CalendarFixture
{
protected:
    // What the boxes' windows read and store, as the test found it.
    Kept<QList<settings::CategoryEntry>> m_categories { settings::EventCategories };
    Kept<qint16> m_duration { settings::SettingDefaultDuration };
    Kept<qint16> m_alarm { settings::SettingEventInputAlarm };
    Kept<qint16> m_withStart { settings::SettingEventInputShowStartTime };
    Kept<qint16> m_withEnd { settings::SettingEventInputShowEndTime };
    Kept<qint16> m_view { settings::SettingEventInputStandardView };
    Kept<qint32> m_noteHeight { settings::SettingNoteInputHeight };
    Kept<qint32> m_noteWidth { settings::SettingNoteInputWidth };
    Kept<qint32> m_noteLeft { settings::SettingNoteInputLeft };
    Kept<qint32> m_noteTop { settings::SettingNoteInputTop };
    Kept<qint16> m_displayMode { mainwindow::DisplayMode };
    Kept<platform::OleDate> m_entryDate { mainwindow::NewEntryDate };
    Kept<platform::OleDate> m_entryTime { mainwindow::NewEntryTime };
    Kept<QString> m_recentTexts { settings::SettingEventRecentTexts };
    Kept<QList<records::NoteRecord>> m_notes { records::NoteRecords };
    Kept<QString> m_notesFile { records::CurrentNotesFile };
    Kept<QList<settings::NoteCategoryEntry>> m_noteCategories { settings::NoteCategories };
    Kept<qint32> m_noteId { records::CurrentNoteId };

    void SetUp() override
    {
        CalendarFixture::SetUp();
        settings::EventCategories = { { QStringLiteral("Nicht abgelegt"), 0, 1, 0, QString(), 0 },
            { QStringLiteral("Termin"), 0x0000FF, 1, 0, QString(), 0 } };
        settings::SettingDefaultDuration = 30;
        mainwindow::DisplayMode = 3;
        CalendarRecord stored = record(QStringLiteral("none"), "2026-03-16", QStringLiteral("none"),
            QStringLiteral("Zahnarzt"));
        stored.StartTime = platform::TimeSerial(21, 19, 0);
        stored.EndTime = platform::TimeSerial(22, 0, 0);
        store({ stored });
        mainwindow::CurrentEventIndex = 1;
        mainwindow::CurrentEventDay = platform::NoDate;
    }

public:
    // Where the window is in front, a click into the box's text, all of it chosen, the keys,
    // and Tab.
    static void typeIntoLine(QLineEdit *line, const QString &keys)
    {
        QWidget *window = line->window();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::mouseClick(line, Qt::LeftButton);
        ASSERT_TRUE(line->hasFocus());
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), keys);
        ASSERT_EQ(line->text(), keys);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }

    // A click into the field's hours, the keys, and Tab until the field is left.
    static void typeIntoField(QTimeEdit *field, const QString &keys)
    {
        QWidget *window = field->window();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        datefieldinput::enter(field, datefieldinput::WayIn::ClickHours);
        QTest::keyClicks(QApplication::focusWidget(), keys);
        datefieldinput::tabAway(field);
    }

    Outcome recordEditor(const QString &keys)
    {
        mainwindow::CurrentEventIndex = 1;
        Record_Details editor;
        editor.show();
        EXPECT_EQ(editor.ComboStartTime->currentText(), QStringLiteral("21:19"));
        typeIntoLine(editor.ComboStartTime->lineEdit(), keys);
        return { timeOf(CalendarRecords.at(0).StartTime), takeSaid() };
    }

    // Read at storing: "Nächster" stores the entry, or says why not.
    Outcome eventInput(const QString &keys)
    {
        mainwindow::NewEntryDate = day("2026-03-16");
        mainwindow::NewEntryTime = platform::TimeSerial(21, 19, 0);
        Event_Input input;
        input.show();
        EXPECT_EQ(input.ComboStartTime->currentText(), QStringLiteral("21:19"));
        input.TextEvent->setEditText(QStringLiteral("Zahnarzt"));
        const qint32 before = records::upperBound(CalendarRecords);
        typeIntoLine(input.ComboStartTime->lineEdit(), keys);
        QTest::mouseClick(input.CommandNext, Qt::LeftButton);
        QTime stored = Shown;
        if (records::upperBound(CalendarRecords) > before)
            stored = timeOf(CalendarRecords.last().StartTime);
        return { stored, takeSaid() };
    }

    // Read at storing: "OK" stores the new note.
    Outcome noteTime(const QString &keys)
    {
        const QString notes = QDir(folder).filePath(QStringLiteral("notizen.cvn"));
        EXPECT_TRUE(records::NewNotesFile(notes));
        records::CurrentNotesFile = notes;
        records::clearNotesFileBlock();
        records::NoteRecords = QList<records::NoteRecord>(1);
        settings::NoteCategories = { { QStringLiteral("Nicht abgelegt"), 0 } };
        records::CurrentNoteId = 0;
        const QString mode = diary::EntryEditMode;
        diary::EntryEditMode = QStringLiteral("note");
        bool shown = false;
        whileModal([&](QDialog *editor) {
            shown = true;
            auto *field = editor->findChild<QTimeEdit *>();
            ASSERT_NE(field, nullptr);
            field->setTime(Shown);
            // A note without a text is not kept.
            editor->findChild<diary::RichTextBox *>()->setPlainText(QStringLiteral("Einkauf"));
            typeIntoField(field, keys);
            for (QPushButton *button : editor->findChildren<QPushButton *>()) {
                if (button->text() == QLatin1String("OK"))
                    QTest::mouseClick(button, Qt::LeftButton);
            }
        });
        diary::showDiaryNoteInput(nullptr);
        diary::EntryEditMode = mode;
        EXPECT_TRUE(shown);
        QTime stored = Shown;
        if (records::upperBound(records::NoteRecords) == 1)
            stored = timeOf(records::NoteRecords.at(1).EntryDate);
        return { stored, takeSaid() };
    }

    Outcome sunAndMoon(const QString &keys)
    {
        astro::AstroForm form;
        // The window has a show of its own, for its values.
        static_cast<QWidget &>(form).show();
        auto *field = form.findChild<QTimeEdit *>(QStringLiteral("DTPicker2"));
        EXPECT_NE(field, nullptr);
        if (!field)
            return {};
        field->setTime(Shown);
        typeIntoField(field, keys);
        return { field->time(), takeSaid() };
    }

    // The toolbar's picker between two other controls; the countdown's start value is what
    // the picker took.
    Outcome countdown(const QString &keys)
    {
        const qint32 seconds = mainwindow::CountdownSeconds;
        const bool changed = mainwindow::CountdownValueChanged;
        QWidget bar;
        auto *layout = new QVBoxLayout(&bar);
        layout->addWidget(new QLineEdit);
        QTimeEdit *field = mainwindow::createCountdownPicker(&bar);
        layout->addWidget(field);
        layout->addWidget(new QLineEdit);
        bar.show();
        field->setTime(Shown);
        typeIntoField(field, keys);
        const QTime taken = QTime(0, 0).addSecs(mainwindow::CountdownSeconds);
        EXPECT_EQ(taken, field->time());
        mainwindow::CountdownSeconds = seconds;
        mainwindow::CountdownValueChanged = changed;
        return { taken, takeSaid() };
    }

    // A link to the note of 15 May 2027 at the time typed after the date.
    Outcome noteLink(const QString &keys)
    {
        LinkWizard wizard;
        wizard.show();
        wizard.OptionTypeOfLink[LinkNote]->setChecked(true);
        QLineEdit *line = wizard.ComboNoteDate->lineEdit();
        wizard.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&wizard));
        QTest::mouseClick(line, Qt::LeftButton);
        QTest::keyClicks(line, QStringLiteral("15.05.2027 ") + keys);
        QTest::mouseClick(wizard.ButtonOK, Qt::LeftButton);
        QTime linked = Shown;
        static const QRegularExpression target(
            QStringLiteral("^\\[\\[notiz:2027-05-15 (\\d\\d:\\d\\d)\\|"));
        if (!LinkWizardCancelled) {
            const QRegularExpressionMatch match = target.match(LinkWizardText);
            EXPECT_TRUE(match.hasMatch()) << LinkWizardText.toStdString();
            linked = QTime::fromString(match.captured(1), QStringLiteral("HH:mm"));
        }
        EXPECT_EQ(wizard.isVisible(), LinkWizardCancelled);
        return { linked, takeSaid() };
    }

    QStringList takeSaid()
    {
        const QStringList said = dialogs.texts();
        dialogs.clear();
        return said;
    }

    // Runs act on the modal dialog opened next, once it is shown.
    static void whileModal(std::function<void(QDialog *)> act)
    {
        auto *timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, act] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            timer->stop();
            timer->deleteLater();
            act(dialog);
            // A refused time leaves the editor open: it goes, so that the test can end.
            if (dialog->isVisible())
                dialog->reject();
        });
        timer->start();
    }
};

struct Box
{
    const char *name;
    Outcome (TypedTimes::*type)(const QString &keys);
    // What the box says about a text that is no time, given why.
    QString (*said)(const QString &reason);
    bool seconds = false;
};

QString startBox(const QString &reason)
{
    return QStringLiteral("Falsche Startzeit\r\n") + reason;
}

QString timeField(const QString &reason)
{
    return reason + QStringLiteral("\r\nDie Uhrzeit bleibt 21:19.");
}

QString countdownField(const QString &reason)
{
    return reason + QStringLiteral("\r\nDie Uhrzeit bleibt 21:19:00.");
}

QString linkBox(const QString &reason)
{
    return reason;
}

const Box boxes[] = {
    { "record editor, Start", &TypedTimes::recordEditor, startBox },
    { "Termin eingeben, Start", &TypedTimes::eventInput, startBox },
    { "note, Zeit", &TypedTimes::noteTime, timeField },
    { "sun and moon, Zeit", &TypedTimes::sunAndMoon, timeField },
    { "countdown", &TypedTimes::countdown, countdownField, true },
    { "link to a note", &TypedTimes::noteLink, linkBox },
};

class EveryTimeBox : public TypedTimes, public testing::WithParamInterface<Box>
{
};

void PrintTo(const Box &box, std::ostream *os)
{
    *os << box.name;
}

} // namespace

TEST_P(EveryTimeBox, TakesTheTimeTypedOrSaysWhyNot)
{
    const Box &box = GetParam();
    for (const TypedTime &t : typedTimes) {
        SCOPED_TRACE(t.typed);
        const Outcome outcome = (this->*box.type)(QString::fromLatin1(t.typed));
        const char *time = box.seconds && t.countdown ? t.countdown : t.time;
        if (time) {
            EXPECT_EQ(outcome.time, parsed(time));
            EXPECT_TRUE(outcome.said.isEmpty()) << outcome.said.join(u'|').toStdString();
        } else {
            EXPECT_EQ(outcome.time, Shown);
            EXPECT_EQ(outcome.said, QStringList { box.said(QString::fromUtf8(t.reason)) });
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Boxes, EveryTimeBox, testing::ValuesIn(boxes));
