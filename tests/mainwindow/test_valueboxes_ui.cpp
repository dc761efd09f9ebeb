// Every box that takes a date, a time or a number, in every window, stores the value typed or
// says the slip and keeps the value it had, with the user back in the box and its text chosen.
// The table below is the one list of those boxes; the window test finds every editable box of
// every window and fails on one that is neither in the table nor made as a text box.

#include "valueboxes.h"

#include "editing/fieldinput.h"
#include "editing/linkwizard.h"
#include "platform/messages.h"
#include "platform/refusedfield_ui.h"
#include "platform/typedfirst_ui.h"
#include "records/appstate.h"
#include "settings/location.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QFontComboBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace valueboxes {

namespace {

using platform::Takes;
using namespace settings;

ValueBox boxRow(const char *window, const char *box, Takes takes)
{
    ValueBox row;
    row.window = window;
    row.box = box;
    row.takes = takes;
    return row;
}

ValueBox numberRow(const char *window, const char *box, const NumberRange &range, Leave leave,
    std::function<QString()> stored, bool fractions = false, QString said = {})
{
    ValueBox row = boxRow(window, box, Takes::Number);
    row.minimum = range.minimum;
    row.maximum = range.maximum;
    row.fractions = fractions;
    row.said = std::move(said);
    row.leave = leave;
    row.stored = std::move(stored);
    return row;
}

ValueBox dateRow(const char *window, const char *box, std::function<QString()> stored = {})
{
    ValueBox row = boxRow(window, box, Takes::Date);
    row.stored = std::move(stored);
    return row;
}

ValueBox timeRow(const char *window, const char *box, Leave leave = Leave::Tab,
    std::function<QString()> stored = {})
{
    ValueBox row = boxRow(window, box, Takes::Time);
    row.leave = leave;
    row.stored = std::move(stored);
    return row;
}

template <typename T> std::function<QString()> kept(const T &value)
{
    return [&value] { return number(double(value)); };
}

template <typename F> std::function<QString()> recordField(F field)
{
    return [field] { return number(double(field(workingCopy()))); };
}

template <typename F> std::function<QString()> entryField(F field)
{
    return [field] { return number(double(field(lastRecord()))); };
}

// The slips of a rule's day box for the month ("03.2026") whose last day is given.
QList<Slip> daySlips(const QString &month, const QString &lastDay)
{
    const QString range = rangeMessage({ 1, 31 });
    const auto noDay = [&month](const char *day) {
        return QStringLiteral("Den %1.%2 gibt es nicht.").arg(QLatin1String(day), month);
    };
    return { { QStringLiteral("abc"), false, {}, range },
        // A letter behind the day: "1x" was the 1st, and "-1" was named the -1st.
        { QStringLiteral("1x"), false, {}, range }, { QStringLiteral("-1"), false, {}, range },
        { QStringLiteral("0"), false, {}, noDay("00") },
        { QStringLiteral("32"), false, {}, noDay("32") },
        { QStringLiteral("99999999999"), false, {}, range },
        { QStringLiteral("2,5"), false, {}, range },
        { lastDay + QStringLiteral("7\b"), true, lastDay },
        { QStringLiteral("1"), true, QStringLiteral("1") } };
}

// The day of the link the wizard wrote last, as the day fields show a date.
QString linkedDay()
{
    static const QRegularExpression day(QStringLiteral(":(\\d{4})-(\\d\\d)-(\\d\\d)"));
    const QRegularExpressionMatch match = day.match(editing::LinkWizardText);
    return match.hasMatch()
        ? QStringLiteral("%1.%2.%3").arg(match.captured(3), match.captured(2), match.captured(1))
        : QString();
}

// The wizard's day of a diary link or a note link: read when "OK" (Return) writes the link,
// with the link's kind chosen first.
ValueBox linkDateRow(const char *box, int kind)
{
    ValueBox row = dateRow("LinkWizard", box, linkedDay);
    row.leave = Leave::Return;
    row.prepare = [kind](QWidget *window) {
        QRadioButton *option = static_cast<editing::LinkWizard *>(window)->OptionTypeOfLink[kind];
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
    };
    return row;
}

ValueBox withClick(ValueBox row, const char *button, QString takenSays = {})
{
    row.leave = Leave::Click;
    row.button = button;
    row.takenSays = std::move(takenSays);
    return row;
}

ValueBox withPrepare(ValueBox row, std::function<void(QWidget *)> prepare)
{
    row.prepare = std::move(prepare);
    return row;
}

// The minutes of the last snooze: the window's answer is taken once, and kept here to be read
// again.
QString snoozedMinutes()
{
    static int minutes = 0;
    const mainwindow::AlarmReply reply = mainwindow::takeAlarmReply();
    if (reply.answer != mainwindow::AlarmReply::None)
        minutes = reply.minutes;
    return number(minutes);
}

settings::LocationRecord &home()
{
    return settings::Locations[0];
}

// The largest degrees are taken only with no minutes and seconds beside them: 90° 6' would
// be beyond the pole.
ValueBox withNoMinutes(ValueBox row, const char *minutes, const char *seconds)
{
    return withPrepare(std::move(row), [minutes, seconds](QWidget *window) {
        for (const char *name : { minutes, seconds }) {
            auto *box = window->findChild<QLineEdit *>(QLatin1String(name));
            ASSERT_NE(box, nullptr) << name;
            box->setText(QStringLiteral("0"));
        }
    });
}

} // namespace

const QList<ValueBox> &valueBoxTable()
{
    using records::CalendarRecord;
    const QString longitude = coordinateMessage(false);
    const QString latitude = coordinateMessage(true);
    const QString wholeHour = QStringLiteral(
        "Bitte eine volle Stunde von 0 bis 23 eingeben, zum Beispiel 20 oder 20:00.");
    const QString priority = editing::priorityRangeMessage();
    static const QList<ValueBox> table {
        // The options dialog: OK (Return) stores every box.
        numberRow("Options", "TextDefaultDaysBefore", LeadDays, Leave::Return,
            kept(SettingDefaultDaysBefore)),
        numberRow("Options", "TextDefaultDuration", AppointmentMinutes, Leave::Return,
            kept(SettingDefaultDuration)),
        numberRow("Options", "TextNavigationFontSize", NavigationFontPoints, Leave::Return,
            kept(SettingNavigationFontSize)),
        numberRow("Options", "TextFontSize", PageFontPoints, Leave::Return,
            kept(SettingHTMLFontSize), true),
        numberRow("Options", "TextHTMLYearFontSize", PageFontPoints, Leave::Return,
            kept(SettingHTMLYearFontSize), true),
        withNoMinutes(numberRow(
                          "Options", "TextLongDeg", LongitudeDegrees, Leave::Return,
                          [] { return number(home().LongitudeDegrees); }, false, longitude),
            "TextLongMin", "TextLongSec"),
        numberRow(
            "Options", "TextLongMin", ArcMinutes, Leave::Return,
            [] { return number(home().LongitudeMinutes); }, false, longitude),
        numberRow(
            "Options", "TextLongSec", ArcMinutes, Leave::Return,
            [] { return number(home().LongitudeSeconds); }, false, longitude),
        withNoMinutes(numberRow(
                          "Options", "TextLatDeg", LatitudeDegrees, Leave::Return,
                          [] { return number(home().LatitudeDegrees); }, false, latitude),
            "TextLatMin", "TextLatSec"),
        numberRow(
            "Options", "TextLatMin", ArcMinutes, Leave::Return,
            [] { return number(home().LatitudeMinutes); }, false, latitude),
        numberRow(
            "Options", "TextLatSec", ArcMinutes, Leave::Return,
            [] { return number(home().LatitudeSeconds); }, false, latitude),
        numberRow(
            "Options", "TextDiffGMT", GMTDifferenceHours, Leave::Return,
            [] { return number(home().DifferenceToGMT); }, true),
        numberRow("Options", "TextNN", HeightMetres, Leave::Return,
            [] { return number(home().HeightAboutSeaLevel); }),
        [&] {
            ValueBox row = boxRow("Options", "ComboDayEnd", Takes::Time);
            row.said = wholeHour;
            row.leave = Leave::Return;
            row.stored = kept(SettingDayEnd);
            row.slips = { { QStringLiteral("24"), false, {}, wholeHour },
                { QStringLiteral("25:00"), false, {}, wholeHour },
                { QStringLiteral("20:30"), false, {}, wholeHour },
                { QStringLiteral("abc"), false, {}, wholeHour },
                { QStringLiteral("-1"), false, {}, wholeHour },
                { QStringLiteral("20"), true, QStringLiteral("20"), {} },
                { QStringLiteral("21:00"), true, QStringLiteral("21"), {} } };
            return row;
        }(),

        // The record editor takes each box's value when the box is left.
        numberRow("RecordDetails", "TextDaysBefore", LeadDays, Leave::Tab,
            recordField([](const CalendarRecord &r) { return r.DaysBefore; })),
        numberRow("RecordDetails", "TextEndOccurrences", RecurrenceCount, Leave::Tab,
            [] { return workingCopy().EndKind; }),
        numberRow("RecordDetails", "TextPriority", Priorities, Leave::Tab,
            recordField([](const CalendarRecord &r) { return r.Priority; }), false, priority),
        numberRow("RecordDetails", "ComboAlarm", AlarmMinutes, Leave::Tab,
            recordField([](const CalendarRecord &r) { return r.AlarmBefore; })),
        numberRow("RecordDetails", "TextRecurrenceDaily", RecurrenceInterval, Leave::Tab,
            recordField([](const CalendarRecord &r) { return r.DailyInterval; })),
        numberRow("RecordDetails", "TextRecurrenceWeekly", RecurrenceInterval, Leave::Tab,
            recordField([](const CalendarRecord &r) { return r.WeeklyInterval; })),
        numberRow("RecordDetails", "TextRecurrenceMonthlyExactValue", RecurrenceInterval,
            Leave::Tab,
            recordField([](const CalendarRecord &r) { return r.MonthlyExactInterval; })),
        numberRow("RecordDetails", "TextRecurrenceMonthlyVariableValue", RecurrenceInterval,
            Leave::Tab,
            recordField([](const CalendarRecord &r) { return r.MonthlyVariableInterval; })),
        numberRow("RecordDetails", "TextRecurrenceYearlyExactValue", RecurrenceInterval, Leave::Tab,
            recordField([](const CalendarRecord &r) { return r.YearlyExactInterval; })),
        numberRow("RecordDetails", "TextRecurrenceYearlyVariableValue", RecurrenceInterval,
            Leave::Tab,
            recordField([](const CalendarRecord &r) { return r.YearlyVariableInterval; })),
        // The rule's day of the month: a number that is no day of its month is said as the date
        // fields say it. The record starts in March 2026; the yearly rule is set to April.
        [] {
            ValueBox row = numberRow(
                "RecordDetails", "TextRecurrenceMonthlyExactDay", { 1, 31 }, Leave::Tab, {});
            row.slips = daySlips(QStringLiteral("03.2026"), QStringLiteral("31"));
            return row;
        }(),
        [] {
            ValueBox row = withPrepare(numberRow("RecordDetails", "TextRecurrenceYearlyExactDay",
                                           { 1, 31 }, Leave::Tab, {}),
                [](QWidget *window) {
                    window->findChild<QComboBox *>(QStringLiteral("ComboYearExactMonth"))
                        ->setCurrentIndex(3);
                });
            row.slips = daySlips(QStringLiteral("04.2026"), QStringLiteral("30"));
            row.slips.insert(3,
                Slip(QStringLiteral("31"), false, {},
                    QStringLiteral(
                        "Den 31.04.2026 gibt es nicht. Der April 2026 hat nur 30 Tage.")));
            return row;
        }(),
        timeRow("RecordDetails", "ComboStartTime", Leave::Tab,
            [] { return timeText(workingCopy().StartTime); }),
        timeRow("RecordDetails", "ComboEndTime", Leave::Tab,
            [] { return timeText(workingCopy().EndTime); }),
        dateRow("RecordDetails", "DTPicker1"),
        dateRow("RecordDetails", "DTPicker2"),

        // The quick entries store a record with OK (Return).
        withPrepare(numberRow("EventInput", "ComboAlarm", AlarmMinutes, Leave::Return,
                        entryField([](const CalendarRecord &r) { return r.AlarmBefore; })),
            typeEntryText),
        // From 00:00 a whole day of 1440 minutes ends after 23:59: the duration is cut to fit,
        // said, and shown in its box to be taken with OK.
        [] {
            ValueBox row = withPrepare(numberRow("EventInput", "ComboDuration", AppointmentMinutes,
                                           Leave::Return, entryField([](const CalendarRecord &r) {
                                               return std::round((r.EndTime - r.StartTime) * 1440);
                                           })),
                typeEntryText);
            const QString range = rangeMessage(AppointmentMinutes);
            row.slips = { { QStringLiteral("abc"), false, {}, range },
                { QStringLiteral("-1"), false, {}, range },
                { QStringLiteral("1441"), false, {}, range },
                { QStringLiteral("99999999999"), false, {}, range },
                { QStringLiteral("2,5"), false, {}, range },
                { QStringLiteral("1440"), false, {},
                    QStringLiteral("Maximale Endzeit: 23:59 Uhr\r\nDauer wird angepasst.") },
                { QStringLiteral("14397\b"), true, QStringLiteral("1439") },
                { QStringLiteral("0"), true, QStringLiteral("0") } };
            return row;
        }(),
        withPrepare(numberRow("EventInput", "TextDaysBefore", LeadDays, Leave::Return,
                        entryField([](const CalendarRecord &r) { return r.DaysBefore; })),
            typeEntryText),
        withPrepare(timeRow("EventInput", "ComboStartTime", Leave::Return,
                        [] { return timeText(lastRecord().StartTime); }),
            typeEntryText),
        withPrepare(timeRow("EventInput", "ComboEndTime", Leave::Return,
                        [] { return timeText(lastRecord().EndTime); }),
            typeEntryText),
        dateRow("EventInput", "DTPicker1"),
        withPrepare(
            numberRow("ToDoInput", "ComboPriority", Priorities, Leave::Return,
                entryField([](const CalendarRecord &r) { return r.Priority; }), false, priority),
            typeEntryText),
        dateRow("ToDoInput", "DTPicker1"),
        withPrepare(numberRow("BirthdayInput", "TextDaysBefore", LeadDays, Leave::Return,
                        entryField([](const CalendarRecord &r) { return r.DaysBefore; })),
            typeEntryText),
        dateRow("BirthdayInput", "DTPicker1"),
        dateRow("Exceptions", "DTPicker1"),

        dateRow("LinkWizard", "DTPicker1"),
        linkDateRow("ComboDiaryDate", editing::LinkDiary),
        linkDateRow("ComboNoteDate", editing::LinkNote),

        // The birthday's date field shows once "Geburtstag" is ticked.
        withPrepare(dateRow("AddressInput", "DTPicker1"),
            [](QWidget *window) {
                window->findChild<QCheckBox *>(QStringLiteral("CheckBirthday"))->setChecked(true);
            }),
        withClick(numberRow("AddressBirthdayOptions", "TextDaysBefore", LeadDays, Leave::Click,
                      kept(SettingBirthdayDaysBefore)),
            "ButtonSetDefault", QStringLiteral("Als Standard festgelegt")),

        numberRow("DiaryEditor", "ComboFontSize", TextSizes, Leave::Return, {}),
        numberRow("NoteEditor", "ComboFontSize", TextSizes, Leave::Return, {}),
        dateRow("NoteEditor", "DTPickerDate"),
        timeRow("NoteEditor", "DTPickerTime"),
        dateRow("DiaryDates", "DTPickerFrom"),
        dateRow("DiaryDates", "DTPickerTo"),
        dateRow("DiaryExport", "DTPickerFrom"),
        dateRow("DiaryExport", "DTPickerTo"),

        [] {
            ValueBox row = dateRow(
                "DatePrompt", "Text1", [] { return dateText(mainwindow::DateInputValue); });
            row.leave = Leave::Return;
            return row;
        }(),
        numberRow("YearPrompt", "TextYear", { 1901, 2098 }, Leave::Return,
            kept(mainwindow::YearInputValue), false,
            QStringLiteral("Jahr ausserhalb des gültigen Bereichs (1901-2098)")),
        numberRow("LeadDaysPrompt", "TextDaysBefore", GlobalLeadDays, Leave::Return,
            kept(SettingGlobalDaysBefore)),
        numberRow("ListBeforePrompt", "TextDaysBefore", ListViewDays, Leave::Return,
            kept(SettingListViewBefore)),
        numberRow("ListAfterPrompt", "TextDaysBefore", ListViewDays, Leave::Return,
            kept(SettingListViewAfter)),

        [] {
            ValueBox row = timeRow("Countdown", "DTPickerTimer");
            row.slips = { { QStringLiteral("25:00:00"), false, {}, {} },
                { QStringLiteral("10:75:00"), false, {}, {} },
                { QStringLiteral("-5"), false, {}, {} },
                { QStringLiteral("7.30"), true, QStringLiteral("07:30"), {} },
                { QStringLiteral("0:10:00"), true, QStringLiteral("00:10"), {} } };
            return row;
        }(),
        withClick(
            numberRow("AlarmWindow", "ComboMinutes", SnoozeMinutes, Leave::Click, snoozedMinutes),
            "ButtonSnooze"),

        withNoMinutes(
            withClick(numberRow(
                          "SunAndMoon", "LGrad", LongitudeDegrees, Leave::Click,
                          [] { return number(home().LongitudeDegrees); }, false, longitude),
                "ButtonSetAsDefault", QStringLiteral("Ort als Standard gesetzt")),
            "LMin", "LSecunde"),
        withClick(numberRow(
                      "SunAndMoon", "LMin", ArcMinutes, Leave::Click,
                      [] { return number(home().LongitudeMinutes); }, false, longitude),
            "ButtonSetAsDefault", QStringLiteral("Ort als Standard gesetzt")),
        withClick(numberRow(
                      "SunAndMoon", "LSecunde", ArcMinutes, Leave::Click,
                      [] { return number(home().LongitudeSeconds); }, false, longitude),
            "ButtonSetAsDefault", QStringLiteral("Ort als Standard gesetzt")),
        withNoMinutes(withClick(numberRow(
                                    "SunAndMoon", "BGrad", LatitudeDegrees, Leave::Click,
                                    [] { return number(home().LatitudeDegrees); }, false, latitude),
                          "ButtonSetAsDefault", QStringLiteral("Ort als Standard gesetzt")),
            "BMin", "BSecunde"),
        withClick(numberRow(
                      "SunAndMoon", "BMin", ArcMinutes, Leave::Click,
                      [] { return number(home().LatitudeMinutes); }, false, latitude),
            "ButtonSetAsDefault", QStringLiteral("Ort als Standard gesetzt")),
        withClick(numberRow(
                      "SunAndMoon", "BSecunde", ArcMinutes, Leave::Click,
                      [] { return number(home().LatitudeSeconds); }, false, latitude),
            "ButtonSetAsDefault", QStringLiteral("Ort als Standard gesetzt")),
        withClick(numberRow(
                      "SunAndMoon", "TextLocation", GMTDifferenceHours, Leave::Click,
                      [] { return number(home().DifferenceToGMT); }, true),
            "ButtonSetAsDefault", QStringLiteral("Ort als Standard gesetzt")),
        dateRow("SunAndMoon", "DTPicker1"),
        timeRow("SunAndMoon", "DTPicker2"),

        withClick(numberRow("Backup", "TextBackupDays", BackupDays, Leave::Click,
                      kept(SettingBackupDays)),
            "ButtonOK"),
        dateRow("SpecialDayRange", "DTPickerFrom"),
        dateRow("SpecialDayRange", "DTPickerTo"),
        // Without a file to read, a value taken goes on to say that the file is missing.
        withClick(numberRow("BirthdayImport", "TextDaysBefore", LeadDays, Leave::Click, {}),
            "Import", QStringLiteral("Datei existiert nicht: ")),
    };
    return table;
}

namespace {

// The slips of the box's kind: beyond the range each way, no number, a fraction where the
// box takes whole numbers, then the values it takes.
QList<Slip> slipsOf(const ValueBox &row)
{
    if (!row.slips.isEmpty())
        return row.slips;
    switch (row.takes) {
    case Takes::Number: {
        QList<Slip> slips { { QStringLiteral("abc") }, { number(row.minimum - 1) },
            { number(row.maximum + 1) }, { QStringLiteral("99999999999") },
            { number(row.minimum) + QStringLiteral("x") } };
        const bool halfInRange = 2.5 >= row.minimum && 2.5 <= row.maximum;
        if (!row.fractions)
            slips.append(Slip(QStringLiteral("2,5")));
        for (Slip &slip : slips)
            slip.said = row.said;
        // A digit too many taken back with Backspace.
        slips.append(Slip(number(row.maximum) + QStringLiteral("7\b"), true, number(row.maximum)));
        slips.append(Slip(number(row.minimum), true, number(row.minimum)));
        if (row.fractions && halfInRange)
            slips.append(Slip(QStringLiteral("2,5"), true, QStringLiteral("2.5")));
        return slips;
    }
    case Takes::Date:
        return { { QStringLiteral("15.13.2027"), false, {},
                     QStringLiteral("Den 15.13.2027 gibt es nicht.") },
            { QStringLiteral("32.01.2027") }, { QStringLiteral("00.05.2027") },
            { QStringLiteral("31.04.2027"), false, {},
                QStringLiteral("Den 31.04.2027 gibt es nicht. Der April 2027 hat nur 30 Tage.") },
            { QStringLiteral("29.02.2027") }, { QStringLiteral("15.5.202") },
            { QStringLiteral("1.1.0") }, { QStringLiteral("01.01.10000") },
            { QStringLiteral("3.6.27"), true, QStringLiteral("03.06.2027") } };
    case Takes::Time:
        return { { QStringLiteral("25:00") }, { QStringLiteral("10:75") }, { QStringLiteral("-5") },
            { QStringLiteral("-1:00") }, { QStringLiteral("10:00x") },
            { QStringLiteral("10:00:30") },
            { QStringLiteral("7.30"), true, QStringLiteral("07:30") },
            { QStringLiteral("7,30"), true, QStringLiteral("07:30") },
            { QStringLiteral("930"), true, QStringLiteral("09:30") } };
    case Takes::Text:
        break;
    }
    return {};
}

// The first of the row's slips that its box refuses, and the first value it takes.
std::pair<Slip, Slip> refusedAndTaken(const ValueBox &row)
{
    const QList<Slip> slips = slipsOf(row);
    const auto refused
        = std::find_if(slips.begin(), slips.end(), [](const Slip &s) { return !s.taken; });
    const auto taken
        = std::find_if(slips.begin(), slips.end(), [](const Slip &s) { return s.taken; });
    EXPECT_NE(refused, slips.end()) << "no slip the box refuses";
    EXPECT_NE(taken, slips.end()) << "no value the box takes";
    return { refused != slips.end() ? *refused : Slip(QString()),
        taken != slips.end() ? *taken : Slip(QString()) };
}

// The line of text a box is typed into.
QLineEdit *lineOf(QWidget *box)
{
    if (auto *line = qobject_cast<QLineEdit *>(box))
        return line;
    return box->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
}

// The value the box itself holds, as the table writes it.
QString ownValue(QWidget *box)
{
    if (auto *field = qobject_cast<QDateTimeEdit *>(box)) {
        if (field->displayedSections() & QDateTimeEdit::DateSections_Mask)
            return field->date().toString(QStringLiteral("dd.MM.yyyy"));
        return field->time().toString(QStringLiteral("HH:mm"));
    }
    if (auto *combo = qobject_cast<QComboBox *>(box))
        return combo->currentText();
    return lineOf(box)->text();
}

// Typed as a user types: a click into the box, Ctrl+A, the keys. A user types after the
// window is done with what came before (a slip said puts the user back in the box once the
// key or click that led to it is over, and until then takes no click).
void typeInto(QWidget *box, const QString &keys)
{
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(box->window());
    QLineEdit *line = lineOf(box);
    ASSERT_NE(line, nullptr);
    QTest::mouseClick(line, Qt::LeftButton, {}, line->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus() || line->hasFocus(); }, 5000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : keys) {
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        if (c == u'\b')
            QTest::keyClick(target, Qt::Key_Backspace);
        else
            QTest::keyClick(target, c.toLatin1());
    }
}

QPushButton *buttonOf(QWidget *window, const char *name)
{
    if (auto *button = window->findChild<QPushButton *>(QLatin1String(name)))
        return button;
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        if (button->text() == QLatin1String(name))
            return button;
    }
    return nullptr;
}

void leave(const ValueBox &row, QWidget *window)
{
    switch (row.leave) {
    case Leave::Tab:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        break;
    case Leave::Return:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        break;
    case Leave::Click: {
        QPushButton *button = buttonOf(window, row.button);
        ASSERT_NE(button, nullptr) << row.button;
        QTest::mouseClick(button, Qt::LeftButton);
        break;
    }
    }
}

// True when the user is back in the box with its whole text chosen.
bool backInBox(QWidget *box)
{
    QLineEdit *line = lineOf(box);
    return (box->hasFocus() || line->hasFocus()) && !line->text().isEmpty()
        && line->selectedText() == line->text();
}

class ValueBoxes : public ::testing::TestWithParam<ValueBox>
{
protected:
    ValueBoxes() { records::CurrentCalendarFile = m_folder.filePath(QStringLiteral("k.cvk")); }

    testsupport::WindowData data;
    ui::ScopedScriptedDialogs dialogs;
    // The entries store their records in a calendar file of the test's own.
    QTemporaryDir m_folder;
    const QString m_calendarFile = records::CurrentCalendarFile;
    // What the boxes' values are kept in, as the test found it.
    const QList<settings::LocationRecord> m_locations = settings::Locations;
    const qint16 m_daysBefore = SettingDefaultDaysBefore;
    const qint16 m_duration = SettingDefaultDuration;
    const qint16 m_navigationSize = SettingNavigationFontSize;
    const double m_fontSize = SettingHTMLFontSize;
    const double m_yearFontSize = SettingHTMLYearFontSize;
    const qint16 m_dayStart = SettingDayStart;
    const qint16 m_dayEnd = SettingDayEnd;
    const qint16 m_globalDays = SettingGlobalDaysBefore;
    const qint32 m_listBefore = SettingListViewBefore;
    const qint32 m_listAfter = SettingListViewAfter;
    const qint16 m_birthdayDays = SettingBirthdayDaysBefore;
    const qint32 m_backupDays = SettingBackupDays;

    // The row's window, opened from the day the tests set.
    static const BoxWindow *windowOf(const ValueBox &row)
    {
        SettingDayStart = 0;
        mainwindow::YearInputWideRange = false;
        return windowNamed(QLatin1String(row.window));
    }

    ~ValueBoxes() override
    {
        records::CurrentCalendarFile = m_calendarFile;
        settings::Locations = m_locations;
        SettingDefaultDaysBefore = m_daysBefore;
        SettingDefaultDuration = m_duration;
        SettingNavigationFontSize = m_navigationSize;
        SettingHTMLFontSize = m_fontSize;
        SettingHTMLYearFontSize = m_yearFontSize;
        SettingDayStart = m_dayStart;
        SettingDayEnd = m_dayEnd;
        SettingGlobalDaysBefore = m_globalDays;
        SettingListViewBefore = m_listBefore;
        SettingListViewAfter = m_listAfter;
        SettingBirthdayDaysBefore = m_birthdayDays;
        SettingBackupDays = m_backupDays;
    }
};

TEST_P(ValueBoxes, StoreTheValueTypedOrSayTheSlip)
{
    const ValueBox &row = GetParam();
    const BoxWindow *window = windowOf(row);
    ASSERT_NE(window, nullptr) << row.window;
    const QList<Slip> slips = slipsOf(row);
    qsizetype next = 0;
    // A window that takes a value closes; the slips after it are typed into the next one.
    while (next < slips.size()) {
        const qsizetype before = next;
        window->open([&](QWidget *w) {
            auto *box = w->findChild<QWidget *>(QLatin1String(row.box));
            ASSERT_NE(box, nullptr) << row.box;
            platform::showField(box);
            if (row.prepare)
                row.prepare(w);
            const auto stored = [&] { return row.stored ? row.stored() : ownValue(box); };
            for (; next < slips.size(); ++next) {
                const Slip &slip = slips.at(next);
                SCOPED_TRACE(slip.keys.toStdString());
                const QString kept = stored();
                dialogs.messages.clear();
                typeInto(box, slip.keys);
                leave(row, w);
                if (!slip.taken) {
                    EXPECT_TRUE(QTest::qWaitFor(
                        [&] { return !dialogs.messages.isEmpty() && backInBox(box); }, 5000))
                        << "said: " << dialogs.texts().join(u'|').toStdString();
                    const QString said
                        = dialogs.messages.isEmpty() ? QString() : dialogs.messages.first().text;
                    if (!slip.said.isEmpty()) {
                        EXPECT_TRUE(said.contains(slip.said)) << said.toStdString();
                    } else if (row.takes == Takes::Number) {
                        EXPECT_EQ(said.toStdString(),
                            rangeMessage({ row.minimum, row.maximum }).toStdString());
                    }
                    if (row.stored || qobject_cast<QDateTimeEdit *>(box)) {
                        EXPECT_EQ(stored().toStdString(), kept.toStdString());
                    }
                    EXPECT_TRUE(w->isVisible());
                    if (!w->isVisible()) {
                        ++next;
                        return;
                    }
                    continue;
                }
                if (row.stored || qobject_cast<QDateTimeEdit *>(box) || row.leave == Leave::Tab) {
                    (void)QTest::qWaitFor([&] { return stored() == slip.stored; }, 2000);
                    EXPECT_EQ(stored().toStdString(), slip.stored.toStdString());
                }
                const QStringList said = dialogs.texts();
                if (row.takenSays.isEmpty())
                    EXPECT_TRUE(said.isEmpty()) << said.join(u'|').toStdString();
                else
                    EXPECT_EQ(said, QStringList { row.takenSays });
                if (!w->isVisible()) {
                    ++next;
                    return;
                }
            }
        });
        // A window that did not open leaves nothing to type into.
        if (next == before)
            break;
    }
    EXPECT_EQ(next, slips.size());
}

// Stands for what takes no focus in a window (a toolbar button, a tab, a menu, a list the wheel
// turns): a click on it, a turn of the wheel over it and its shortcut act, and it notes what
// the box's window held as it acted. Beside it stands one that takes the focus from a click
// (a button as "Hintergrund", a check box, another box), whose press has left the box before
// it reaches the button.
class Probe : public QToolButton
{
public:
    Probe(QWidget *window, std::function<QString()> value)
        : QToolButton(window)
        , m_value(std::move(value))
    {
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 16, 16);
        show();
        raise();
        connect(this, &QToolButton::clicked, this, [this] { acted(); });
        auto *shortcut = new QAction(window);
        shortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F11));
        window->addAction(shortcut);
        connect(shortcut, &QAction::triggered, this, [this] { acted(); });
        focusTaking->setFocusPolicy(Qt::StrongFocus);
        focusTaking->setGeometry(16, 0, 16, 16);
        focusTaking->show();
        focusTaking->raise();
        connect(focusTaking, &QToolButton::clicked, this, [this] { acted(); });
    }

    QStringList seen;
    QToolButton *focusTaking = new QToolButton(parentWidget());

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        acted();
        event->accept();
    }

private:
    void acted() { seen << m_value(); }
    std::function<QString()> m_value;
};

enum class Act { Click, FocusClick, Wheel, WheelOverBox, Shortcut };

void act(Act act, QWidget *box, Probe &probe)
{
    const auto wheel = [](QWidget *over) {
        const QPointF at = QPointF(over->rect().center());
        QWheelEvent turn(at, over->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(over, &turn);
    };
    switch (act) {
    case Act::Click:
        QTest::mouseClick(&probe, Qt::LeftButton);
        break;
    case Act::FocusClick:
        QTest::mouseClick(probe.focusTaking, Qt::LeftButton);
        break;
    case Act::Wheel:
        wheel(&probe);
        break;
    case Act::WheelOverBox:
        wheel(box);
        break;
    case Act::Shortcut:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11, Qt::ControlModifier);
        break;
    }
}

// What is typed into a box is taken before a click, a wheel turn or a shortcut acts elsewhere
// in its window, also on what takes no focus: a slip is said, the user is back in the box and
// nothing else acts; a value typed whole is the one the click then sees. A date typed is
// taken whole, never the part typed so far ("31" of "31.04.1962" made 31.05.1962, which a
// toolbar button then stored).
TEST_P(ValueBoxes, WhatIsTypedIsTakenBeforeAClickActs)
{
    const ValueBox &row = GetParam();
    const BoxWindow *window = windowOf(row);
    ASSERT_NE(window, nullptr) << row.window;
    const std::pair<Slip, Slip> tried = refusedAndTaken(row);
    const Slip &refused = tried.first;
    const Slip &taken = tried.second;
    bool opened = false;
    window->open([&](QWidget *w) {
        opened = true;
        auto *box = w->findChild<QWidget *>(QLatin1String(row.box));
        ASSERT_NE(box, nullptr) << row.box;
        EXPECT_TRUE(platform::hasTyping(box)) << "made without its taking";
        platform::showField(box);
        if (row.prepare)
            row.prepare(w);
        const bool field = qobject_cast<QDateTimeEdit *>(box);
        const auto stored = [&] { return row.stored ? row.stored() : ownValue(box); };
        Probe probe(w, stored);
        for (const Act how :
            { Act::Click, Act::FocusClick, Act::Wheel, Act::WheelOverBox, Act::Shortcut }) {
            SCOPED_TRACE(int(how));
            const QString kept = stored();
            dialogs.messages.clear();
            typeInto(box, refused.keys);
            // Nothing follows a value half typed or typed wrong.
            if (field) {
                EXPECT_EQ(stored().toStdString(), kept.toStdString());
            }
            act(how, box, probe);
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return !dialogs.messages.isEmpty() && backInBox(box); }, 5000))
                << "said: " << dialogs.texts().join(u'|').toStdString();
            if (!refused.said.isEmpty() && !dialogs.messages.isEmpty()) {
                EXPECT_TRUE(dialogs.messages.first().text.contains(refused.said))
                    << dialogs.messages.first().text.toStdString();
            }
            EXPECT_TRUE(probe.seen.isEmpty()) << probe.seen.join(u'|').toStdString();
            if (row.stored || field) {
                EXPECT_EQ(stored().toStdString(), kept.toStdString());
            }
            ASSERT_TRUE(w->isVisible());
        }
        // Typed whole, the value is taken before the click acts, which sees it.
        for (const Act how : { Act::Click, Act::FocusClick }) {
            SCOPED_TRACE(int(how));
            dialogs.messages.clear();
            probe.seen.clear();
            typeInto(box, taken.keys);
            act(how, box, probe);
            EXPECT_EQ(probe.seen.size(), 1) << dialogs.texts().join(u'|').toStdString();
            if (field || row.leave == Leave::Tab) {
                EXPECT_EQ(probe.seen.value(0).toStdString(), taken.stored.toStdString());
            }
            EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
        }
    });
    EXPECT_TRUE(opened);
}

// The window's "Abbrechen", wherever it stands (a row of buttons, a button box).
QAbstractButton *cancelOf(QWidget *window)
{
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (button->text() == QLatin1String("Abbrechen") && button->isVisible())
            return button;
    }
    return nullptr;
}

// "Abbrechen" discards the window and what is typed with it, in every window: nothing is said
// of a slip (a date typed wrong kept the window open until a second click), the window closes
// at the first click, and a value typed whole is not taken.
TEST_P(ValueBoxes, CancelDropsWhatIsTyped)
{
    const ValueBox &row = GetParam();
    const BoxWindow *window = windowOf(row);
    ASSERT_NE(window, nullptr) << row.window;
    const std::pair<Slip, Slip> tried = refusedAndTaken(row);
    const Slip &refused = tried.first;
    const Slip &taken = tried.second;
    for (const Slip *slip : { &refused, &taken }) {
        SCOPED_TRACE(slip->keys.toStdString());
        bool opened = false;
        window->open([&](QWidget *w) {
            opened = true;
            QAbstractButton *cancel = cancelOf(w);
            // The alarm window and the countdown's box in the toolbar have none.
            if (!cancel)
                return;
            auto *box = w->findChild<QWidget *>(QLatin1String(row.box));
            ASSERT_NE(box, nullptr) << row.box;
            platform::showField(box);
            if (row.prepare)
                row.prepare(w);
            const bool field = qobject_cast<QDateTimeEdit *>(box);
            const auto stored = [&] { return row.stored ? row.stored() : ownValue(box); };
            const QString kept = stored();
            dialogs.messages.clear();
            typeInto(box, slip->keys);
            QTest::mouseClick(cancel, Qt::LeftButton);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }, 5000));
            EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
            // The record editor's boxes write into its working copy as they are typed, which
            // "Abbrechen" discards whole.
            const bool workingCopy = QLatin1String(row.window) == QLatin1String("RecordDetails");
            if (field || (row.stored && !workingCopy)) {
                EXPECT_EQ(stored().toStdString(), kept.toStdString());
            }
        });
        EXPECT_TRUE(opened);
    }
}

// A press on the field's own arrow (the calendar's, a time's steps) takes what is typed first,
// as a click elsewhere does: a slip is said with the user back in the field, the calendar stays
// shut and the value is kept (it opened on the month held before and put the old date back
// without a word); a date typed whole is the one the calendar opens on.
TEST_P(ValueBoxes, TheFieldsArrowTakesWhatIsTypedFirst)
{
    const ValueBox &row = GetParam();
    if (row.takes != Takes::Date && row.takes != Takes::Time)
        return;
    const BoxWindow *window = windowOf(row);
    ASSERT_NE(window, nullptr) << row.window;
    const std::pair<Slip, Slip> tried = refusedAndTaken(row);
    const Slip &refused = tried.first;
    const Slip &taken = tried.second;
    bool opened = false;
    window->open([&](QWidget *w) {
        opened = true;
        auto *edit = w->findChild<QDateTimeEdit *>(QLatin1String(row.box));
        // A box of times that is a list has no arrows of a field.
        if (!edit)
            return;
        platform::showField(edit);
        if (row.prepare)
            row.prepare(w);
        const bool calendar = edit->calendarPopup();
        const auto pressArrow = [edit, calendar] {
            QRect arrow;
            if (calendar) {
                QStyleOptionComboBox option;
                option.initFrom(edit);
                option.editable = true;
                option.subControls = QStyle::SC_All;
                arrow = edit->style()->subControlRect(
                    QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, edit);
            } else {
                QStyleOptionSpinBox option;
                option.initFrom(edit);
                option.subControls = QStyle::SC_All;
                option.stepEnabled = QAbstractSpinBox::StepUpEnabled;
                arrow = edit->style()->subControlRect(
                    QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, edit);
            }
            QTest::mouseClick(edit, Qt::LeftButton, {}, arrow.center());
        };
        const QString kept = ownValue(edit);
        dialogs.messages.clear();
        typeInto(edit, refused.keys);
        pressArrow();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !dialogs.messages.isEmpty() && backInBox(edit); }, 5000))
            << "said: " << dialogs.texts().join(u'|').toStdString();
        if (!refused.said.isEmpty() && !dialogs.messages.isEmpty()) {
            EXPECT_TRUE(dialogs.messages.first().text.contains(refused.said))
                << dialogs.messages.first().text.toStdString();
        }
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(ownValue(edit).toStdString(), kept.toStdString());
        if (!calendar)
            return;
        dialogs.messages.clear();
        typeInto(edit, taken.keys);
        pressArrow();
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
        EXPECT_EQ(ownValue(edit).toStdString(), taken.stored.toStdString());
        QWidget *popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        const QDate typed = QDate::fromString(taken.stored, QStringLiteral("dd.MM.yyyy"));
        EXPECT_EQ(edit->calendarWidget()->yearShown(), typed.year());
        EXPECT_EQ(edit->calendarWidget()->monthShown(), typed.month());
        popup->close();
    });
    EXPECT_TRUE(opened);
}

INSTANTIATE_TEST_SUITE_P(EveryValueBox, ValueBoxes, ::testing::ValuesIn(valueBoxTable()),
    [](const ::testing::TestParamInfo<ValueBox> &info) {
        return QStringLiteral("%1_%2")
            .arg(QLatin1String(info.param.window), QLatin1String(info.param.box))
            .toStdString();
    });

// Every box of a window that can be typed into: lines of text, editable lists, date and time
// fields; not the text line inside a list or field, nor the boxes of a field's calendar.
QList<QWidget *> editableBoxes(QWidget *window)
{
    QList<QWidget *> boxes;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // A calendar's year box only turns the calendar to that year; the date is taken by
        // the field or the prompt's line that the calendar serves.
        bool inside = false;
        for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
            inside = inside || qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractSpinBox *>(p)
                || qobject_cast<QCalendarWidget *>(p);
        if (inside)
            continue;
        if (auto *line = qobject_cast<QLineEdit *>(w); line && !line->isReadOnly())
            boxes.append(w);
        else if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->isEditable())
            boxes.append(w);
        else if (auto *spin = qobject_cast<QAbstractSpinBox *>(w); spin && !spin->isReadOnly())
            boxes.append(w);
    }
    return boxes;
}

class EveryWindow : public ::testing::TestWithParam<BoxWindow>
{
protected:
    testsupport::WindowData data;
    ui::ScopedScriptedDialogs dialogs;
};

TEST_P(EveryWindow, BoxesAreMadeWithTheirReading)
{
    const BoxWindow &window = GetParam();
    QStringList listed;
    for (const ValueBox &row : valueBoxTable()) {
        if (QLatin1String(row.window) == QLatin1String(window.name))
            listed << QLatin1String(row.box);
    }
    bool opened = false;
    window.open([&](QWidget *w) {
        opened = true;
        QStringList found;
        for (QWidget *box : editableBoxes(w)) {
            const QString name = box->objectName();
            const std::optional<platform::BoxReading> reading = platform::boxReading(box);
            EXPECT_TRUE(reading.has_value())
                << "made without its reading: " << box->metaObject()->className() << " "
                << name.toStdString();
            if (!reading || reading->takes == Takes::Text)
                continue;
            // A box for a value is in the list, with the range it is made with.
            found << name;
            const auto row = std::find_if(
                valueBoxTable().begin(), valueBoxTable().end(), [&](const ValueBox &r) {
                    return QLatin1String(r.window) == QLatin1String(window.name)
                        && name == QLatin1String(r.box);
                });
            ASSERT_NE(row, valueBoxTable().end()) << "not in the list: " << name.toStdString();
            EXPECT_EQ(row->takes, reading->takes) << name.toStdString();
            if (reading->takes == Takes::Number) {
                EXPECT_EQ(row->minimum, reading->minimum) << name.toStdString();
                EXPECT_EQ(row->maximum, reading->maximum) << name.toStdString();
                EXPECT_EQ(row->fractions, reading->fractions) << name.toStdString();
            }
        }
        found.sort();
        listed.sort();
        EXPECT_EQ(found, listed);
    });
    EXPECT_TRUE(opened);
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, EveryWindow, ::testing::ValuesIn(everyWindow()),
    [](const ::testing::TestParamInfo<BoxWindow> &info) { return info.param.name; });

} // namespace

} // namespace valueboxes
