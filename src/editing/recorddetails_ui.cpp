/*
 * Builds and runs the modal editor for one calendar record, from laying out its controls to
 * saving, replacing or deleting the record. Form_Load puts the record into element 0 of
 * CalendarRecords. Handlers write what the user picks or types into that element, and RefreshData
 * then recomputes its occurrences and texts and shows it in the controls again. m_loading is up
 * while code fills controls, so that the signals this sets off do not change the record. Most
 * values are checked when their field is left; a refused one is put back, and m_refused holds the
 * saving and deleting buttons until the field has the focus again. SaveRecord, newRecord and
 * deleteRecord do the storing, for the scope chosen in the dialog.
 */
#include "editing/recorddetails_ui.h"

#include "compute/dateformats.h"
#include "compute/displaytexts.h"
#include "compute/occurrences.h"
#include "editing/exceptionlist.h"
#include "editing/exceptions_ui.h"
#include "editing/fieldinput.h"
#include "editing/pickers_ui.h"
#include "editing/recurrencerules.h"
#include "mainwindow/neweventrecord.h"
#include "mainwindow/reminderloop.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/birthdayyear.h"
#include "platform/cancelbutton_ui.h"
#include "platform/comboboxes_ui.h"
#include "platform/datemessages.h"
#include "platform/messages.h"
#include "platform/refusedfield_ui.h"
#include "platform/returnbutton_ui.h"
#include "platform/screenfit_ui.h"
#include "platform/textutils.h"
#include "platform/typedfirst_ui.h"
#include "platform/valuebox_ui.h"
#include "platform/vbnum.h"
#include "records/categorylists.h"
#include "records/scanner.h"
#include "settings/categories.h"
#include "settings/numberbox_ui.h"
#include "settings/settings.h"
#include "settings/settingsfile_ui.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <climits>

namespace editing {

using namespace platform;
using namespace ui;
using records::CalendarRecord;
using records::CalendarRecords;

namespace {

// The rules, as the frames' options name them.
enum Rule {
    // The rules are finer than the tabs of the recurrence strip: tab 2 holds both RuleDaily and
    // RuleWorkingDays, so a tab number alone does not give the rule. selectedRule turns the tab
    // and its chosen option into one of these.
    RuleNone,
    RuleDaily,
    RuleWorkingDays,
    RuleWeekly,
    RuleMonthlyExact,
    RuleMonthlyVariable,
    RuleYearlyExact,
    RuleYearlyVariable,
    RuleAlways,
    RuleTodo
};

// The edited record is element 0, in front of the stored records, which count from 1. Changing it
// leaves the stored record alone until something is saved, and functions that take an index range
// get 0, 0 to work on this record only.
CalendarRecord &workingCopy()
{
    return CalendarRecords[0];
}

// Returns the widget with its own type, so that it can be created, named and assigned in one
// expression.
template <typename T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// An option that a click anywhere on it chooses: the style's own option takes only the clicks
// on its circle and caption, and one beside them gave it the focus without choosing it.
class WholeOption : public QRadioButton
{
public:
    using QRadioButton::QRadioButton;

protected:
    // The button base class asks this for the mouse position of a press and of the release, so the
    // whole rectangle of the widget counts for both.
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};

// A box for whole numbers in the given range. An empty title or message is passed on as it is;
// TextPriority leaves the title empty and brings its own message instead.
QLineEdit *numberBox(const char *name, const QString &text, const settings::NumberRange &range,
    const QString &title, const QString &message = {})
{
    auto *box = named(
        settings::numberBox(new QLineEdit(text), range, title, settings::Fractions::No, message),
        name);
    box->setMaximumWidth(48);
    return box;
}

// A list that cannot be typed in. Its index is handed to the rule functions as the position in the
// captions, so the items must stay in the order of the caption list.
QComboBox *listBox(const char *name, const QStringList &items)
{
    auto *box = named(new QComboBox, name);
    box->addItems(items);
    return box;
}

// The box's text put in by code: only when it differs, so that a caret stays where it is.
void setBoxText(QLineEdit *box, const QString &text)
{
    // An equal text also leaves the box's modified mark as it is. setText clears that mark, and
    // whenLeft reads it to tell whether typing is still waiting to be taken.
    if (box->text() != text)
        box->setText(text);
}

void setComboText(QComboBox *box, const QString &text)
{
    // Changes only the text in the edit line, not the chosen list entry, so a value that is not in
    // the list can be shown. It has an effect on editable lists only.
    if (box->currentText() != text)
        box->setEditText(text);
}

// Plain digits without a group separator, whatever the system's locale: 1000 becomes "1000", never
// "1.000". The text is read back as a number later.
QString decimal(qint64 value)
{
    return QString::number(value);
}

// A record's text in a text box: its stored line breaks as line breaks.
QString boxText(QString stored)
{
    // The parameter is a copy, so it can be converted in place. The text boxes work with a bare
    // line feed, hence the second step; textsChanged goes the opposite way when it stores the
    // text.
    records::BrToCrLf(stored);
    stored.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return stored;
}

} // namespace

// The order matters: the handlers need every control to exist, and Form_Load fills the controls
// while the handlers are already connected, relying on m_loading to keep them quiet.
Record_Details::Record_Details(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Record_Details"));
    setWindowTitle(QStringLiteral("Datensatzdetails"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    setModal(true);
    buildControls();
    connectControls();
    Form_Load();
}

// The children still exist while this body runs. They are deleted later by the base class, when
// the members that the handlers use are already gone.
Record_Details::~Record_Details()
{
    // QDialog's destructor hides the window, and a time box that loses the focus then
    // reports its text: none of this dialog's handlers may run once it is being destroyed.
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
    // The reminder loop runs its held-back work again, and is on again after the editor,
    // also where the page behind had switched it off.
    m_modal.reset();
    mainwindow::setReminderLoopRunning(true);
}

// Creates the controls and their layouts; nothing is connected here, so start values set no
// handler off. The order in which the recurrence pages are added is part of the logic: the first
// page is tab 1 and the seventh is tab 7 for selectedRule and LoadRecordControls.
void Record_Details::buildControls()
{
    // Texts.
    TabStripText = named(new QTabWidget, "TabStripText");
    auto *frame1 = named(new QWidget, "TextFrame1");
    auto *frame2 = named(new QWidget, "TextFrame2");
    TextSummary = named(new QPlainTextEdit, "TextSummary");
    TextSummary->setToolTip(
        QStringLiteral("Kurze Beschreibung des Datensatzes, wird u.a für Export verwendet"));
    TextRecord = named(new QPlainTextEdit, "TextRecord");
    TextRecord->setToolTip(
        QStringLiteral("Langfassung mit Berechnungen, Rechtsklick für Einfüge Menü"));
    buildTextFrames(frame1, frame2);
    // Form_Load and ButtonOK_Click go by these positions: index 0 is the summary's tab and index 1
    // the tab of the long text.
    TabStripText->addTab(frame1, QStringLiteral("Text"));
    TabStripText->addTab(frame2, QStringLiteral("Text für Standardansicht"));

    // Recurrence frames.
    const QString repetition = QStringLiteral("Wiederholung");
    TabStripRecurrence = named(new QTabWidget, "TabStripRecurrence");
    // Adds one page and returns its grid. Radio buttons exclude each other only under the same
    // parent, so each page keeps its own chosen option, independent of the other pages. That is
    // why SetRecurrenceDefaults has to choose one option per page.
    auto frame = [this](const char *name, const QString &caption) {
        auto *page = named(new QWidget, name);
        TabStripRecurrence->addTab(page, caption);
        auto *grid = new QGridLayout(page);
        grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        return grid;
    };
    QGridLayout *grid = frame("Frames1", QStringLiteral("Keine"));
    OptionRecurrenceNone
        = named(new QRadioButton(QStringLiteral("Keine Wiederholung")), "OptionRecurrenceNone");
    CheckOvernight = named(
        new QCheckBox(QStringLiteral("Ereignis geht über 24:00 Uhr hinaus")), "CheckOvernight");
    grid->addWidget(OptionRecurrenceNone, 0, 0);
    grid->addWidget(CheckOvernight, 1, 0);

    grid = frame("Frames2", QStringLiteral("Täglich"));
    OptionRecurrenceDaily
        = named(new QRadioButton(QStringLiteral("Alle")), "OptionRecurrenceDaily");
    TextRecurrenceDaily = numberBox(
        "TextRecurrenceDaily", QStringLiteral("1"), settings::RecurrenceInterval, repetition);
    OptionRecurrenceWeekdaily
        = named(new QRadioButton(QStringLiteral("Jeden Wochentag")), "OptionRecurrenceWeekdaily");
    grid->addWidget(OptionRecurrenceDaily, 0, 0);
    grid->addWidget(TextRecurrenceDaily, 0, 1);
    grid->addWidget(named(new QLabel(QStringLiteral("Tag(e)")), "LabelRecurrenceDaily"), 0, 2);
    grid->addWidget(OptionRecurrenceWeekdaily, 1, 0, 1, 3);

    grid = frame("Frames3", QStringLiteral("Wöchentlich"));
    OptionRecurrenceWeekly
        = named(new QRadioButton(QStringLiteral("Jede")), "OptionRecurrenceWeekly");
    TextRecurrenceWeekly = numberBox(
        "TextRecurrenceWeekly", QStringLiteral("1"), settings::RecurrenceInterval, repetition);
    grid->addWidget(OptionRecurrenceWeekly, 0, 0);
    grid->addWidget(TextRecurrenceWeekly, 0, 1);
    grid->addWidget(
        named(new QLabel(QStringLiteral("Woche(n) am:")), "LabelRecurrenceWeekly"), 0, 2, 1, 3);
    const QStringList dayNames { QStringLiteral("Mo"), QStringLiteral("Di"), QStringLiteral("Mi"),
        QStringLiteral("Do"), QStringLiteral("Fr"), QStringLiteral("Sa"), QStringLiteral("So") };
    auto *days = new QHBoxLayout;
    // The boxes count from 0 for Monday, while the record's Weekdays count from 1: "Mi" is
    // CheckWeekly[2] and Weekdays[3].
    for (int i = 0; i < 7; ++i) {
        CheckWeekly[i] = new QCheckBox(dayNames.at(i));
        CheckWeekly[i]->setObjectName(QStringLiteral("CheckWeekly%1").arg(i));
        days->addWidget(CheckWeekly[i]);
    }
    grid->addLayout(days, 1, 0, 1, 6);

    grid = frame("Frames4", QStringLiteral("Monatlich"));
    OptionRecurrenceMonthlyExact
        = named(new QRadioButton(QStringLiteral("Jeden")), "OptionRecurrenceMonthlyExact");
    // Starts empty because it has no fixed default: SetRecurrenceDefaults puts the day of the
    // start date in.
    TextRecurrenceMonthlyExactDay
        = numberBox("TextRecurrenceMonthlyExactDay", QString(), { 1, 31 }, repetition);
    TextRecurrenceMonthlyExactValue = numberBox("TextRecurrenceMonthlyExactValue",
        QStringLiteral("1"), settings::RecurrenceInterval, repetition);
    grid->addWidget(OptionRecurrenceMonthlyExact, 0, 0);
    grid->addWidget(TextRecurrenceMonthlyExactDay, 0, 1);
    // Column 2 stays free in this row, because the row below has its weekday list there. Both
    // "alle" labels so stand in column 3.
    grid->addWidget(
        named(new QLabel(QStringLiteral("alle")), "LabelRecurrenceMonthlyExact1"), 0, 3);
    grid->addWidget(TextRecurrenceMonthlyExactValue, 0, 4);
    grid->addWidget(
        named(new QLabel(QStringLiteral("Monat(e)")), "LabelRecurrenceMonthlyExact2"), 0, 5);
    OptionRecurrenceMonthlyVariable
        = named(new QRadioButton(QStringLiteral("Jeden")), "OptionRecurrenceMonthlyVariable");
    ComboMonthVarCount = listBox("ComboMonthVarCount", CountCaptions);
    ComboMonthVarDay = listBox("ComboMonthVarDay", DayCaptions);
    TextRecurrenceMonthlyVariableValue = numberBox("TextRecurrenceMonthlyVariableValue",
        QStringLiteral("1"), settings::RecurrenceInterval, repetition);
    grid->addWidget(OptionRecurrenceMonthlyVariable, 1, 0);
    grid->addWidget(ComboMonthVarCount, 1, 1);
    grid->addWidget(ComboMonthVarDay, 1, 2);
    grid->addWidget(
        named(new QLabel(QStringLiteral("alle")), "LabelRecurrenceMonthlyVariable1"), 1, 3);
    grid->addWidget(TextRecurrenceMonthlyVariableValue, 1, 4);
    grid->addWidget(
        named(new QLabel(QStringLiteral("Monat(e)")), "LabelRecurrenceMonthlyVariable2"), 1, 5);

    grid = frame("Frames5", QStringLiteral("Jährlich"));
    OptionRecurrenceYearlyExact
        = named(new QRadioButton(QStringLiteral("Jeden")), "OptionRecurrenceYearlyExact");
    TextRecurrenceYearlyExactDay
        = numberBox("TextRecurrenceYearlyExactDay", QString(), { 1, 31 }, repetition);
    // Index 0 is January, so the code adds 1 to get a month number and takes 1 off to show one.
    ComboYearExactMonth = listBox("ComboYearExactMonth", MonthCaptions);
    TextRecurrenceYearlyExactValue = numberBox("TextRecurrenceYearlyExactValue",
        QStringLiteral("1"), settings::RecurrenceInterval, repetition);
    grid->addWidget(OptionRecurrenceYearlyExact, 0, 0);
    grid->addWidget(TextRecurrenceYearlyExactDay, 0, 1);
    grid->addWidget(ComboYearExactMonth, 0, 2);
    grid->addWidget(named(new QLabel(QStringLiteral("alle")), "LabelRecurrenceYearlyExact1"), 0, 4);
    grid->addWidget(TextRecurrenceYearlyExactValue, 0, 5);
    grid->addWidget(
        named(new QLabel(QStringLiteral("Jahr(e)")), "LabelRecurrenceYearlyExact2"), 0, 6);
    OptionRecurrenceYearlyVariable
        = named(new QRadioButton(QStringLiteral("Jeden")), "OptionRecurrenceYearlyVariable");
    ComboYearVarCount = listBox("ComboYearVarCount", CountCaptions);
    ComboYearVarDay = listBox("ComboYearVarDay", DayCaptions);
    ComboYearVarMonth = listBox("ComboYearVarMonth", MonthCaptions);
    TextRecurrenceYearlyVariableValue = numberBox("TextRecurrenceYearlyVariableValue",
        QStringLiteral("1"), settings::RecurrenceInterval, repetition);
    grid->addWidget(OptionRecurrenceYearlyVariable, 1, 0);
    grid->addWidget(ComboYearVarCount, 1, 1);
    grid->addWidget(ComboYearVarDay, 1, 2);
    grid->addWidget(
        named(new QLabel(QStringLiteral("des")), "LabelRecurrenceYearlyVariable1"), 1, 3);
    grid->addWidget(ComboYearVarMonth, 1, 4);
    grid->addWidget(
        named(new QLabel(QStringLiteral("alle")), "LabelRecurrenceYearlyVariable2"), 1, 5);
    grid->addWidget(TextRecurrenceYearlyVariableValue, 1, 6);
    grid->addWidget(
        named(new QLabel(QStringLiteral("Jahr(e)")), "LabelRecurrenceYearlyVariable3"), 1, 7);

    grid = frame("Frames6", QStringLiteral("Immer"));
    OptionRecurrenceAlways
        = named(new QRadioButton(QStringLiteral("Immer")), "OptionRecurrenceAlways");
    grid->addWidget(OptionRecurrenceAlways, 0, 0);

    grid = frame("Frames7", QStringLiteral("Aufgabe"));
    OptionTodo = named(new QRadioButton(QStringLiteral("Aufgabe")), "OptionTodo");
    CheckTodo = named(new QCheckBox(QStringLiteral("erledigt")), "CheckTodo");
    grid->addWidget(OptionTodo, 0, 0);
    grid->addWidget(CheckTodo, 1, 0);

    // Start and times.
    auto *startFrame = new QGroupBox(QStringLiteral("Startdatum und Zeit"));
    auto *startGrid = new QGridLayout(startFrame);
    DTPicker1 = datePicker("DTPicker1");
    ComboStartTime = named(new QComboBox, "ComboStartTime");
    ComboEndTime = named(new QComboBox, "ComboEndTime");
    ComboAlarm
        = named(settings::numberBox(new QComboBox, settings::AlarmMinutes, QStringLiteral("Alarm")),
            "ComboAlarm");
    for (QComboBox *box : { ComboStartTime, ComboEndTime, ComboAlarm }) {
        // These lists need an edit line before connectControls runs, since it connects to
        // lineEdit(), which is null for a list that is not editable.
        platform::setEditableAsTyped(box);
        // Without this, Return in the edit line would add the typed text to the list as a new
        // entry.
        box->setInsertPolicy(QComboBox::NoInsert);
    }
    for (QComboBox *box : { ComboStartTime, ComboEndTime })
        platform::readTypedTimes(box);
    CheckTimeAdd
        = named(new QCheckBox(QStringLiteral("Text mit Startzeit ergänzen")), "CheckTimeAdd");
    CheckEndTimeAdd
        = named(new QCheckBox(QStringLiteral("Text mit Endzeit ergänzen")), "CheckEndTimeAdd");
    const QString timeTip = QStringLiteral(
        "Ergänzt den Text mit Anfangszeit in Listen/Wochen/Monats- und Standardansicht");
    CheckTimeAdd->setToolTip(timeTip);
    CheckEndTimeAdd->setToolTip(timeTip);
    TextDaysBefore = numberBox(
        "TextDaysBefore", QStringLiteral("0"), settings::LeadDays, QStringLiteral("Tage vorher"));
    startGrid->addWidget(DTPicker1, 0, 0, 1, 4);
    startGrid->addWidget(new QLabel(QStringLiteral("Start")), 1, 0);
    startGrid->addWidget(ComboStartTime, 1, 1);
    startGrid->addWidget(new QLabel(QStringLiteral("Ende")), 1, 2);
    startGrid->addWidget(ComboEndTime, 1, 3);
    startGrid->addWidget(new QLabel(QStringLiteral("Alarm")), 2, 0);
    startGrid->addWidget(ComboAlarm, 2, 1);
    startGrid->addWidget(new QLabel(QStringLiteral("Minuten vorher")), 2, 2, 1, 2);
    startGrid->addWidget(CheckTimeAdd, 3, 0, 1, 4);
    startGrid->addWidget(CheckEndTimeAdd, 4, 0, 1, 4);
    startGrid->addWidget(TextDaysBefore, 5, 0);
    startGrid->addWidget(
        new QLabel(QStringLiteral("Tag(e) vorher in Standaransicht anzeigen")), 5, 1, 1, 3);

    // End rule.
    auto *endFrame = new QGroupBox(QStringLiteral("Ende der Wiederholungen"));
    auto *endGrid = new QGridLayout(endFrame);
    OptionEndNone = named(new WholeOption(QStringLiteral("keines")), "OptionEndNone");
    OptionEndDate = named(new WholeOption(QStringLiteral("Am")), "OptionEndDate");
    OptionEndOccurrences = named(new WholeOption(QStringLiteral("Nach")), "OptionEndOccurrences");
    DTPicker2 = datePicker("DTPicker2");
    TextEndOccurrences = numberBox("TextEndOccurrences", QStringLiteral("10"),
        settings::RecurrenceCount, QStringLiteral("Ende der Wiederholungen"));
    ButtonExceptions = named(new QPushButton(QStringLiteral("Ausnahmen")), "ButtonExceptions");
    // Each option no wider than its caption, and chosen by a click anywhere on it.
    endGrid->addWidget(OptionEndNone, 0, 0, Qt::AlignLeft);
    endGrid->addWidget(OptionEndDate, 1, 0, Qt::AlignLeft);
    endGrid->addWidget(DTPicker2, 1, 1, 1, 2);
    endGrid->addWidget(OptionEndOccurrences, 2, 0, Qt::AlignLeft);
    endGrid->addWidget(TextEndOccurrences, 2, 1);
    endGrid->addWidget(new QLabel(QStringLiteral("Wiederh.")), 2, 2);
    endGrid->addWidget(ButtonExceptions, 3, 0, 1, 3);
    OptionEndNone->setChecked(true);

    // Save scopes.
    auto *scopeFrame = named(new QGroupBox, "FrameSave");
    auto *scopeLayout = new QVBoxLayout(scopeFrame);
    const QStringList scopeCaptions { QStringLiteral("Alles"), QStringLiteral("Nur akt. Tag"),
        QStringLiteral("Ab akt. Tag") };
    const QStringList scopeTips {
        QStringLiteral("Speichert/Löscht alle Änderungen, einschließlich Wiederholungsänderungen."),
        QStringLiteral("Speichert nur den geänderten Text für den aktuellen Tag. Löscht nur "
                       "aktuellen Tag"),
        QStringLiteral("Speichert Änderungen ab dem aktuellen Tag, auch Änderungen des Starts "
                       "und der Wiederholungen. Löscht alles ab aktuellem Tag.")
    };
    // The positions carry the meaning: selectedScope reads 1 as the current day only and 2 as from
    // the current day on, and falls back to the whole record. applyDateScopes switches 1 and 2 off
    // together.
    for (int i = 0; i < 3; ++i) {
        OptionSave[i] = new QRadioButton(scopeCaptions.at(i));
        OptionSave[i]->setObjectName(QStringLiteral("OptionSave%1").arg(i));
        OptionSave[i]->setToolTip(scopeTips.at(i));
        scopeLayout->addWidget(OptionSave[i]);
    }

    // Buttons.
    ButtonOK = named(new QPushButton(QStringLiteral("Speichern")), "ButtonOK");
    QFont bold = ButtonOK->font();
    bold.setBold(true);
    ButtonOK->setFont(bold);
    ButtonDelete = named(new QPushButton(QStringLiteral("Löschen")), "ButtonDelete");
    ButtonNext = named(new QPushButton(QStringLiteral("Neu")), "ButtonNext");
    ButtonNext->setToolTip(QStringLiteral("Legt neuen Datensatz an."));
    // "Abbrechen" drops what is typed with the rest.
    ButtonCancel = named(platform::cancelButton(), "ButtonCancel");

    // Bottom row.
    ComboCategory = named(platform::textBox(new QComboBox), "ComboCategory");
    platform::setEditableAsTyped(ComboCategory);
    ComboCategory->setInsertPolicy(QComboBox::NoInsert);
    ComboCategory->setMinimumWidth(160);
    ButtonChangeIcon = named(new QPushButton(QStringLiteral("Icon")), "ButtonChangeIcon");
    ButtonColor = named(new QPushButton(QStringLiteral("Text Farbe")), "ButtonColor");
    ButtonConverToAddress
        = named(new QPushButton(QStringLiteral("Zu Adresse")), "ButtonConverToAddress");
    // Hidden until updateConvertButton finds a record that can become an address.
    ButtonConverToAddress->setVisible(false);
    TextPriority = numberBox(
        "TextPriority", QStringLiteral("0"), settings::Priorities, {}, priorityRangeMessage());
    CheckSpecialEvent
        = named(new QCheckBox(QStringLiteral("Extra Farbe für Tag(e) in Jahresansicht")),
            "CheckSpecialEvent");

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Kategorie:")));
    bottom->addWidget(ComboCategory);
    bottom->addWidget(ButtonChangeIcon);
    bottom->addWidget(ButtonColor);
    bottom->addWidget(ButtonConverToAddress);
    bottom->addWidget(new QLabel(QStringLiteral("Priorität:")));
    bottom->addWidget(TextPriority);
    bottom->addWidget(CheckSpecialEvent);
    bottom->addStretch();

    auto *left = new QVBoxLayout;
    left->addWidget(TabStripText, 1);
    left->addWidget(new QLabel(QStringLiteral("Wiederholung")));
    left->addWidget(TabStripRecurrence);
    left->addLayout(bottom);

    // The buttons stand at the foot of the right column; where the window must scroll, they
    // stay beside the scrolled part, in reach.
    auto *buttons = new QVBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : { ButtonOK, ButtonDelete, ButtonNext, ButtonCancel })
        buttons->addWidget(button);

    auto *right = new QVBoxLayout;
    right->addWidget(startFrame);
    right->addWidget(endFrame);
    right->addWidget(scopeFrame);
    right->addLayout(buttons, 1);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);
    platform::fitToScreen(this, buttons);
    platform::setReturnButton(this, ButtonOK);
}

// Clicks on options and boxes, textEdited and activated come from the user and not from values set
// by code. The tab strip's currentChanged and the date fields' dateChanged come in both cases, so
// their handlers depend on the m_loading check.
void Record_Details::connectControls()
{
    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOK_Click(); });
    connect(ButtonNext, &QPushButton::clicked, this, [this] { ButtonNext_Click(); });
    connect(ButtonDelete, &QPushButton::clicked, this, [this] { ButtonDelete_Click(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(ButtonConverToAddress, &QPushButton::clicked, this, [this] { convertToAddress(); });
    connect(ButtonExceptions, &QPushButton::clicked, this, [this] { ButtonExceptions_Click(); });
    connect(ButtonChangeIcon, &QPushButton::clicked, this, [this] { ButtonChangeIcon_Click(); });
    connect(ButtonColor, &QPushButton::clicked, this, [this] { ButtonColor_Click(); });

    connectTextControls();

    // The rule's option chosen, or one of its controls changed by the user: the rule becomes
    // the record's.
    const std::pair<QRadioButton *, int> options[] = { { OptionRecurrenceNone, RuleNone },
        { OptionRecurrenceDaily, RuleDaily }, { OptionRecurrenceWeekdaily, RuleWorkingDays },
        { OptionRecurrenceWeekly, RuleWeekly }, { OptionRecurrenceMonthlyExact, RuleMonthlyExact },
        { OptionRecurrenceMonthlyVariable, RuleMonthlyVariable },
        { OptionRecurrenceYearlyExact, RuleYearlyExact },
        { OptionRecurrenceYearlyVariable, RuleYearlyVariable },
        { OptionRecurrenceAlways, RuleAlways }, { OptionTodo, RuleTodo } };
    for (const auto &[option, rule] : options) {
        // The clicked signal also comes for an option that is already chosen, so clicking it takes
        // the values of its controls again. The capture needs its own name because a structured
        // binding cannot be captured directly before C++20.
        connect(option, &QRadioButton::clicked, this, [this, rule = rule] {
            activateRule(rule);
            RefreshData();
        });
    }
    const std::pair<QLineEdit *, int> boxes[] = { { TextRecurrenceDaily, RuleDaily },
        { TextRecurrenceWeekly, RuleWeekly }, { TextRecurrenceMonthlyExactDay, RuleMonthlyExact },
        { TextRecurrenceMonthlyExactValue, RuleMonthlyExact },
        { TextRecurrenceMonthlyVariableValue, RuleMonthlyVariable },
        { TextRecurrenceYearlyExactDay, RuleYearlyExact },
        { TextRecurrenceYearlyExactValue, RuleYearlyExact },
        { TextRecurrenceYearlyVariableValue, RuleYearlyVariable } };
    for (const auto &[box, rule] : boxes) {
        // Each number box is handled twice: on every keystroke as a provisional value, and once
        // more when it is left, when the value is checked and tidied.
        connect(box, &QLineEdit::textEdited, this,
            [this, rule = rule, box = box] { ruleEdited(rule, box, false); });
        whenLeft(box, [this, rule = rule, box = box] { ruleEdited(rule, box, true); });
    }
    const std::pair<QComboBox *, int> lists[]
        = { { ComboMonthVarCount, RuleMonthlyVariable }, { ComboMonthVarDay, RuleMonthlyVariable },
              { ComboYearExactMonth, RuleYearlyExact }, { ComboYearVarCount, RuleYearlyVariable },
              { ComboYearVarDay, RuleYearlyVariable }, { ComboYearVarMonth, RuleYearlyVariable } };
    for (const auto &[list, rule] : lists) {
        connect(list, &QComboBox::activated, this, [this, rule = rule] {
            // The month list is the only entry here with this rule, and it does not take every
            // change at once. From 31 January, two steps down pass February; judging each step
            // would refuse February for lacking a 31st before March is reached. A step made by key
            // or wheel is therefore only noted, and judged when the list is left. A month picked
            // from the open list is judged right away.
            if (rule == RuleYearlyExact) {
                if (std::exchange(m_monthStep, false))
                    m_monthStepped = true;
                else
                    monthChosen();
                return;
            }
            activateRule(rule);
            // The start moves only after activateRule has stored the count and weekday, since the
            // record is all that moveStartToMonthlyRule gets. The yearly rule needs the month
            // handed over separately: the editor shows a record's month from its start date, which
            // still holds the old one at this point.
            if (rule == RuleMonthlyVariable)
                moveStartToMonthlyRule(workingCopy());
            else if (rule == RuleYearlyVariable)
                moveStartToYearlyRule(workingCopy(), ComboYearVarMonth->currentIndex() + 1);
            RefreshData();
        });
    }
    for (int i = 0; i < 7; ++i)
        connect(CheckWeekly[i], &QCheckBox::clicked, this, [this, i] { CheckWeekly_Click(i); });
    connect(TabStripRecurrence, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_loading)
            return;
        // Showing a tab already chooses its rule, with the values its controls hold. Tabs count
        // from 1 here, the strip's index from 0.
        activateTab(index + 1);
        RefreshData();
    });

    // The numbers are the cases of endRuleChosen: no end, an end date, or a count.
    connect(OptionEndNone, &QRadioButton::clicked, this, [this] { endRuleChosen(0); });
    connect(OptionEndDate, &QRadioButton::clicked, this, [this] { endRuleChosen(1); });
    connect(OptionEndOccurrences, &QRadioButton::clicked, this, [this] { endRuleChosen(2); });
    connect(TextEndOccurrences, &QLineEdit::textEdited, this,
        [this] { TextEndOccurrences_Change(false); });
    whenLeft(TextEndOccurrences, [this] { TextEndOccurrences_Change(true); });
    connect(CheckTodo, &QCheckBox::clicked, this, [this] { CheckTodo_Click(); });
    ComboYearExactMonth->installEventFilter(this);
    // A month stepped to with the keys is chosen when something else is clicked; the wheel
    // over the list steps on.
    platform::setTyping(ComboYearExactMonth,
        { [this] { return m_monthStepped && checksOnLeaving() && !m_refused; },
            [this] { return monthChosen(); }, true });

    connect(DTPicker1, &QDateEdit::dateChanged, this, [this] { DTPicker1_Change(); });
    connect(DTPicker2, &QDateEdit::dateChanged, this, [this] { DTPicker2_Change(); });
    // A time picked from the list is taken at once; a typed one only when the edit line is left,
    // because half a time such as "1" on the way to "14:30" is not what the user means.
    connect(ComboStartTime, &QComboBox::activated, this, [this] { timeEntered(true); });
    connect(ComboEndTime, &QComboBox::activated, this, [this] { timeEntered(false); });
    whenLeft(ComboStartTime->lineEdit(), [this] { timeEntered(true); });
    whenLeft(ComboEndTime->lineEdit(), [this] { timeEntered(false); });
    // Unticked, an end before the start no longer ends on the next day: it moves to the
    // start in sight, as it does when a later start is typed, before anything is saved.
    connect(CheckOvernight, &QCheckBox::clicked, this, [this](bool ticked) {
        if (!ticked && !m_loading)
            RefreshData();
    });
    // The alarm is taken while it is typed as well as when it is picked. Leaving the box has only
    // to deal with a text that is refused.
    connect(ComboAlarm, &QComboBox::activated, this, [this] { ComboAlarm_Change(); });
    connect(ComboAlarm->lineEdit(), &QLineEdit::textEdited, this, [this] { ComboAlarm_Change(); });
    whenLeft(ComboAlarm->lineEdit(), [this] { ComboAlarm_LostFocus(); });
    for (QLineEdit *box :
        { TextRecurrenceDaily, TextRecurrenceWeekly, TextRecurrenceMonthlyExactValue,
            TextRecurrenceMonthlyVariableValue, TextRecurrenceYearlyExactValue,
            TextRecurrenceYearlyVariableValue, TextEndOccurrences })
        box->installEventFilter(this);
    // The box of a list has the focus in its place.
    ComboAlarm->installEventFilter(this);
    whenLeft(TextDaysBefore, [this] { TextDaysBefore_LostFocus(); });
    whenLeft(TextPriority, [this] { TextPriority_LostFocus(); });
    connect(CheckTimeAdd, &QCheckBox::clicked, this, [this] { CheckTimeAdd_Click(); });
    connect(CheckEndTimeAdd, &QCheckBox::clicked, this, [this] { CheckEndTimeAdd_Click(); });
    connect(ComboCategory, &QComboBox::activated, this, [this] { SetFromCategory(); });
    connect(ComboCategory->lineEdit(), &QLineEdit::textEdited, this, [this] { SetFromCategory(); });
}

// Registers a step for the moment typing in a box is complete. There are two ways to that point:
// the editingFinished signal, and platform::setTyping, which gets a test for waiting input and a
// function that takes it. The function answers false when the step refused the value, so that its
// caller can tell.
void Record_Details::whenLeft(QLineEdit *box, std::function<void()> step)
{
    platform::setTyping(box,
        { [this, box] { return box->isModified() && checksOnLeaving() && !m_refused; },
            [this, box, step] {
                // Cleared before the step runs: the step may show a message, and during it the box
                // must no longer count as having input waiting.
                box->setModified(false);
                step();
                return !m_refused;
            } });
    // The functions given to setTyping hold their own copy of the step, so it can be moved into
    // this one.
    connect(box, &QLineEdit::editingFinished, this, [this, box, step = std::move(step)] {
        if (!checksOnLeaving())
            return;
        box->setModified(false);
        step();
    });
}

void Record_Details::Form_Load()
{
    // Alarms still ring while the editor is open; reloads and re-sorts wait for it.
    m_modal = std::make_unique<mainwindow::ModalDialogGuard>();
    // Stays up until loadWorkingCopy takes it down, so nothing filled in between counts as input
    // by the user.
    m_loading = true;
    OptionSave[0]->setChecked(true);
    // The editor is not on screen yet, so the active window is the one behind it and lends its
    // icon. There may be none, for instance while another program is in front.
    if (QWidget *main = QApplication::activeWindow())
        setWindowIcon(main->windowIcon());
    setWindowTitle(mainwindow::CurrentEventDay != NoDate
            ? QStringLiteral("Details für Ereignis am ")
                + compute::FormatDateUser(DatePartOnly(mainwindow::CurrentEventDay))
            : QStringLiteral("Details für Ereignis"));
    // From the standard view the text it shows comes first, and the insert menu, the
    // toolbar and the link wizard act on it.
    TabStripText->setCurrentIndex(mainwindow::DisplayMode == 1 ? 1 : 0);
    InsertTarget = mainwindow::DisplayMode == 1 ? TextRecord : TextSummary;
    // Off while the texts are filled; it is set further down, when it is known whether the loaded
    // text is empty.
    TextFollowsSummary = false;
    // The tab to show if the record's kind names none, as with "overnight": LoadRecordControls
    // then keeps the tab that is set here.
    m_recurrenceTab = 1;

    ComboCategory->clear();
    for (const settings::CategoryEntry &entry : std::as_const(settings::EventCategories))
        ComboCategory->addItem(entry.Name);
    ComboStartTime->addItems(quarterHours());
    ComboEndTime->addItems(quarterHours());
    ComboAlarm->addItems({ QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("10"),
        QStringLiteral("15"), QStringLiteral("30"), QStringLiteral("45"), QStringLiteral("60"),
        QStringLiteral("90"), QStringLiteral("120") });
    ComboAlarm->setCurrentIndex(0);

    // An index from 1 up to the last record copies that record into element 0. With any other
    // index the element keeps what it already holds, and that is what gets edited.
    const qint32 index = mainwindow::CurrentEventIndex;
    if (index >= 1 && index <= records::upperBound(CalendarRecords))
        CalendarRecords[0] = CalendarRecords.at(index);
    // The suggestion for "Nach". It stays in the box unless the record itself ends after a count,
    // in which case LoadRecordControls replaces it.
    TextEndOccurrences->setText(QStringLiteral("10"));
    loadWorkingCopy();
    // An empty text follows the summary as it is typed, until the text itself is changed.
    TextFollowsSummary = TextRecord->toPlainText().trimmed().isEmpty();
    flushPreviews();
    // What is typed as the editor opens goes into the text its tab shows, not to the tabs.
    InsertTarget->setFocus();
}

// Brings the whole dialog to the record in element 0. It serves the opening of the editor and also
// "Neu", where the same window goes on with another record.
void Record_Details::loadWorkingCopy()
{
    m_loading = true;
    CalendarRecord &copy = workingCopy();
    // Has to come before anything is shown or compared, because RefreshData compares this end with
    // the start.
    copy.EndDate = openingEndDate(copy, mainwindow::EventIsNew);
    // A stored end date counts as chosen, so RefreshData leaves it where it is even if the start
    // moves past it.
    m_endChosen = copy.EndKind == QLatin1String("date");
    m_endIsStart = mainwindow::EventIsNew;
    // RefreshData does not set this box, but depends on it: LoadRecordControls lets an end time
    // before the start stand only while it is ticked. So it must be right before the first
    // refresh.
    CheckOvernight->setChecked(copy.RecurrenceKind == QLatin1String("overnight"));
    CheckSpecialEvent->setChecked(copy.SpecialEvent != 0);
    // Must be down before loadTexts, whose closing call of textsChanged does nothing while
    // loading.
    m_loading = false;

    // The defaults go in first and RefreshData puts the record's own rule over them. The tabs of
    // the other rules are left with values that suit the start date.
    SetRecurrenceDefaults(copy.StartDate);
    loadTexts();
    RefreshData();
}

void Record_Details::loadTexts()
{
    // The earlier state is kept and put back, instead of simply clearing the flag, so that a
    // caller that is itself loading stays so.
    const bool wasLoading = m_loading;
    m_loading = true;
    TextSummary->setPlainText(boxText(workingCopy().Summary.trimmed()));
    TextRecord->setPlainText(boxText(workingCopy().Text));
    m_loading = wasLoading;
    // Takes the texts back from the boxes, so the record then holds the summary without the blanks
    // at its ends, as the box shows it.
    textsChanged();
}

// Stores both text boxes in the record, turning line feeds first into CR LF and then into the
// stored form. It then rebuilds the display texts of this one record and updates what depends on
// them: the previews and the button that makes an address of the record.
void Record_Details::textsChanged()
{
    if (m_loading)
        return;
    CalendarRecord &copy = workingCopy();
    QString text = TextRecord->toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    copy.Text = records::CrLfToBr(text);
    QString summary = TextSummary->toPlainText();
    summary.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    copy.Summary = records::CrLfToBr(summary);
    compute::BuildDisplayTexts(CalendarRecords, 0, 0, Now(), false);
    schedulePreviews();
    updateConvertButton();
}

// Recomputes the record without touching the rule, date and time controls, which makes it fit for
// use in the middle of typing. textsChanged builds the texts again from the boxes but returns at
// once while loading; the call before it covers that case.
void Record_Details::RefreshDisplay()
{
    compute::ComputeNextOccurrences(CalendarRecords, 0, 0, Now());
    compute::BuildDisplayTexts(CalendarRecords, 0, 0, Now(), false);
    textsChanged();
}

// Handlers that change the rule, the dates, the times or the category end with this. The end date
// is settled first, then occurrences and texts are computed, and the controls come last, so that
// they show the record as it ended up.
void Record_Details::RefreshData()
{
    // An end nobody chose does not end the series before it starts, wherever the start moved
    // (its field, a rule's day or month). A new record's end is its start, so it goes back with
    // a start moved back too, instead of ending the entry on the day it was first shown with.
    CalendarRecord &copy = workingCopy();
    const OleDate start = DatePartOnly(copy.StartDate);
    const OleDate end = DatePartOnly(copy.EndDate);
    // Take a start and an unchosen end both on 1 March. Moving the start to 10 March leaves the
    // end behind it, so the end becomes 10 March. Moving the start back to 5 March leaves an
    // existing record's end on the 10th, but brings a new record's end to the 5th.
    if (!m_endChosen && (end < start || (m_endIsStart && end != start)))
        copy.EndDate = start;
    RefreshDisplay();
    // A start moved by a rule's day box or list: the other rules' controls follow it, so that
    // the rule chosen next starts from it instead of moving it back to the day they showed.
    if (DatePartOnly(workingCopy().StartDate) != m_defaultsFor)
        SetRecurrenceDefaults(workingCopy().StartDate);
    LoadRecordControls();
}

// Fills the controls of all rules with values that suit a date and does not touch the record. This
// also overwrites the controls of the rule in force, so LoadRecordControls has to follow and show
// the record's own values again.
void Record_Details::SetRecurrenceDefaults(OleDate date)
{
    const bool wasLoading = m_loading;
    m_loading = true;
    // RefreshData compares the start with this day to see whether the defaults are out of date.
    m_defaultsFor = DatePartOnly(date);
    const RecurrenceDefaults defaults = recurrenceDefaults(date);
    // Ticks the one weekday of the date and clears the others.
    for (int i = 0; i < 7; ++i)
        CheckWeekly[i]->setChecked(i == defaults.weekdayBox);
    setBoxText(TextRecurrenceMonthlyExactDay, decimal(defaults.dayOfMonth));
    ComboMonthVarCount->setCurrentIndex(defaults.countIndex);
    ComboYearVarCount->setCurrentIndex(defaults.countIndex);
    ComboMonthVarDay->setCurrentIndex(defaults.dayIndex);
    ComboYearVarDay->setCurrentIndex(defaults.dayIndex);
    ComboYearVarMonth->setCurrentIndex(defaults.monthIndex);
    ComboYearExactMonth->setCurrentIndex(defaults.monthIndex);
    setBoxText(TextRecurrenceYearlyExactDay, decimal(defaults.dayOfMonth));
    // One option per page: the pages do not exclude each other. selectedRule then finds the first
    // rule of a tab when the user turns to it, for example the exact one under "Monatlich".
    for (QRadioButton *first : { OptionRecurrenceNone, OptionRecurrenceDaily,
             OptionRecurrenceWeekly, OptionRecurrenceMonthlyExact, OptionRecurrenceYearlyExact,
             OptionRecurrenceAlways, OptionTodo })
        first->setChecked(true);
    m_loading = wasLoading;
}

// Shows the record in the controls. The numbers of the rules and the count are left alone while
// their box has the focus, so the user's typing is not overwritten. The flow is from record to
// control, with one exception: an end time before the start is corrected in the record too.
void Record_Details::LoadRecordControls()
{
    const bool wasLoading = m_loading;
    m_loading = true;
    CalendarRecord &r = workingCopy();

    CheckTimeAdd->setChecked(r.AddTime != 0);
    CheckEndTimeAdd->setChecked(r.AddEndTime != 0);
    setBoxText(TextPriority, decimal(r.Priority));
    setComboText(ComboCategory, r.Category);
    DTPicker1->setDate(pickerDate(r.StartDate));
    DTPicker2->setDate(pickerDate(r.EndDate));
    setComboText(ComboStartTime, Format(r.StartTime, QStringLiteral("hh:nn")));
    setBoxText(TextDaysBefore, decimal(r.DaysBefore));
    // With 10:00 to 09:00, the end becomes 10:00 in the box and in the record. With the overnight
    // box ticked, 22:00 to 02:00 stays as it is.
    if (r.EndTime < r.StartTime && !CheckOvernight->isChecked()) {
        setComboText(ComboEndTime, Format(r.StartTime, QStringLiteral("hh:nn")));
        r.EndTime = r.StartTime;
    } else {
        setComboText(ComboEndTime, Format(r.EndTime, QStringLiteral("hh:nn")));
    }
    setComboText(ComboAlarm, decimal(r.AlarmBefore));

    // EndKind is "none", "date" or the number of occurrences as text, so "12" chooses "Nach" and
    // shows 12. For a to-do an end date means that it is done, which is why the same branch ticks
    // CheckTodo.
    if (r.EndKind == QLatin1String("none")) {
        OptionEndNone->setChecked(true);
        CheckTodo->setChecked(false);
    } else if (r.EndKind == QLatin1String("date")) {
        OptionEndDate->setChecked(true);
        CheckTodo->setChecked(true);
    } else {
        OptionEndOccurrences->setChecked(true);
        CheckTodo->setChecked(false);
        if (!TextEndOccurrences->hasFocus())
            setBoxText(TextEndOccurrences, decimal(wholePart(r.EndKind)));
    }

    const QString &kind = r.RecurrenceKind;
    // 0 means that the kind has no tab of its own.
    int tab = 0;
    if (kind == QLatin1String("none")) {
        OptionRecurrenceNone->setChecked(true);
        tab = 1;
    } else if (kind == QLatin1String("always")) {
        OptionRecurrenceAlways->setChecked(true);
        tab = 6;
    } else if (kind == QLatin1String("todo")) {
        OptionTodo->setChecked(true);
        tab = 7;
    } else if (kind == QLatin1String("daily") && r.DailyInterval == 0) {
        // The daily kind covers two rules, told apart by the interval: 0 stands for working days,
        // 3 for every third day. A negative interval fits neither branch and leaves the tab as it
        // was.
        OptionRecurrenceWeekdaily->setChecked(true);
        tab = 2;
    } else if (kind == QLatin1String("daily") && r.DailyInterval > 0) {
        OptionRecurrenceDaily->setChecked(true);
        if (!TextRecurrenceDaily->hasFocus())
            setBoxText(TextRecurrenceDaily, decimal(r.DailyInterval));
        tab = 2;
    } else if (kind == QLatin1String("weekly")) {
        OptionRecurrenceWeekly->setChecked(true);
        // Overwrites the single weekday ticked by the defaults with all the days of the record.
        for (int i = 1; i <= 7; ++i)
            CheckWeekly[i - 1]->setChecked(r.Weekdays[i] != 0);
        if (!TextRecurrenceWeekly->hasFocus())
            setBoxText(TextRecurrenceWeekly, decimal(r.WeeklyInterval));
        tab = 3;
    } else if (kind == QLatin1String("monthly_exact")) {
        OptionRecurrenceMonthlyExact->setChecked(true);
        if (!TextRecurrenceMonthlyExactValue->hasFocus())
            setBoxText(TextRecurrenceMonthlyExactValue, decimal(r.MonthlyExactInterval));
        // The day is read from the start date, not from a field of the rule. That is why a new day
        // in this box moves the start.
        if (!TextRecurrenceMonthlyExactDay->hasFocus())
            setBoxText(TextRecurrenceMonthlyExactDay, decimal(Day(r.StartDate)));
        tab = 4;
    } else if (kind == QLatin1String("monthly_variable")) {
        OptionRecurrenceMonthlyVariable->setChecked(true);
        // A count or weekday that the lists do not contain gives a negative index. The list then
        // keeps the default derived from the start date.
        if (countIndexOf(r.MonthlyCount) >= 0)
            ComboMonthVarCount->setCurrentIndex(countIndexOf(r.MonthlyCount));
        if (dayIndexOf(r.MonthlyWeekday) >= 0)
            ComboMonthVarDay->setCurrentIndex(dayIndexOf(r.MonthlyWeekday));
        if (!TextRecurrenceMonthlyVariableValue->hasFocus())
            setBoxText(TextRecurrenceMonthlyVariableValue, decimal(r.MonthlyVariableInterval));
        tab = 4;
    } else if (kind == QLatin1String("yearly_variable")) {
        OptionRecurrenceYearlyVariable->setChecked(true);
        if (countIndexOf(r.YearlyCount) >= 0)
            ComboYearVarCount->setCurrentIndex(countIndexOf(r.YearlyCount));
        if (dayIndexOf(r.YearlyWeekday) >= 0)
            ComboYearVarDay->setCurrentIndex(dayIndexOf(r.YearlyWeekday));
        // As with the exact rules, the month shown is that of the start date.
        ComboYearVarMonth->setCurrentIndex(Month(r.StartDate) - 1);
        if (!TextRecurrenceYearlyVariableValue->hasFocus())
            setBoxText(TextRecurrenceYearlyVariableValue, decimal(r.YearlyVariableInterval));
        tab = 5;
    } else if (kind == QLatin1String("yearly_exact")) {
        OptionRecurrenceYearlyExact->setChecked(true);
        if (!TextRecurrenceYearlyExactValue->hasFocus())
            setBoxText(TextRecurrenceYearlyExactValue, decimal(r.YearlyExactInterval));
        ComboYearExactMonth->setCurrentIndex(Month(r.StartDate) - 1);
        if (!TextRecurrenceYearlyExactDay->hasFocus())
            setBoxText(TextRecurrenceYearlyExactDay, decimal(Day(r.StartDate)));
        tab = 5;
    }
    // "overnight" and kinds the editor does not know keep the tab shown.
    if (tab != 0)
        m_recurrenceTab = tab;
    // The strip reports this change through currentChanged. Without m_loading, that would activate
    // the tab's rule and change the record that is only being shown.
    TabStripRecurrence->setCurrentIndex(m_recurrenceTab - 1);
    applyDateScopes();
    m_loading = wasLoading;
}

// Tabs 2 to 5 are the repeating rules, from daily to yearly. Neither no repetition nor "Immer" nor
// "Aufgabe" has single occurrences to except or to save on their own.
void Record_Details::applyDateScopes()
{
    const bool repeating = m_recurrenceTab >= 2 && m_recurrenceTab <= 5;
    ButtonExceptions->setEnabled(repeating);
    // The day scopes act on the occurrence the editor was opened for: without one, or on a
    // rule that does not repeat, only the whole record can be saved.
    const bool dayScopes = repeating && dayScopesAvailable();
    // A radio button that is disabled stays chosen, and selectedScope would go on returning it. So
    // the whole record is chosen before the other two are switched off.
    if (!dayScopes)
        OptionSave[0]->setChecked(true);
    OptionSave[1]->setEnabled(dayScopes);
    OptionSave[2]->setEnabled(dayScopes);
}

// Finds the rule from the tab and, where a tab holds two rules, from its option. With tab 4 and
// the second option chosen this is RuleMonthlyVariable; otherwise the tab gives RuleMonthlyExact.
int Record_Details::selectedRule() const
{
    switch (m_recurrenceTab) {
    case 2:
        return OptionRecurrenceWeekdaily->isChecked() ? RuleWorkingDays : RuleDaily;
    case 3:
        return RuleWeekly;
    case 4:
        return OptionRecurrenceMonthlyVariable->isChecked() ? RuleMonthlyVariable
                                                            : RuleMonthlyExact;
    case 5:
        return OptionRecurrenceYearlyVariable->isChecked() ? RuleYearlyVariable : RuleYearlyExact;
    case 6:
        return RuleAlways;
    case 7:
        return RuleTodo;
    default:
        return RuleNone;
    }
}

// The tab is stored first, because selectedRule and applyDateScopes both read it.
void Record_Details::activateTab(int tab)
{
    m_recurrenceTab = tab;
    activateRule(selectedRule());
    applyDateScopes();
}

// Carries a rule from its controls into the record, the opposite way to LoadRecordControls. It
// recomputes nothing itself, so callers follow it with RefreshData, or with RefreshDisplay during
// typing. Choosing the option here sends no clicked signal and so does not lead back into this
// method.
void Record_Details::activateRule(int rule)
{
    if (m_loading)
        return;
    CalendarRecord &copy = workingCopy();
    // Reads an interval for the rule functions, by the same conversion that ruleEdited uses to
    // tidy the box when it is left.
    auto interval = [](QLineEdit *box) { return leftInterval(box->text()); };
    switch (rule) {
    // This rule, like "Immer" and "Aufgabe", has the only option on its page, which
    // SetRecurrenceDefaults has already chosen. So these cases need not choose one.
    case RuleNone:
        setRuleNone(copy);
        break;
    case RuleAlways:
        setRuleAlways(copy);
        break;
    case RuleTodo:
        setRuleTodo(copy);
        break;
    case RuleDaily:
        OptionRecurrenceDaily->setChecked(true);
        setRuleDaily(copy, interval(TextRecurrenceDaily));
        break;
    case RuleWorkingDays:
        OptionRecurrenceWeekdaily->setChecked(true);
        setRuleWorkingDays(copy);
        break;
    case RuleWeekly: {
        OptionRecurrenceWeekly->setChecked(true);
        std::array<bool, 7> days {};
        for (int i = 0; i < 7; ++i)
            days[i] = CheckWeekly[i]->isChecked();
        setRuleWeekly(copy, interval(TextRecurrenceWeekly), days);
        break;
    }
    case RuleMonthlyExact:
        OptionRecurrenceMonthlyExact->setChecked(true);
        // The day moves the start date. When it comes from the day box, dayLeft has already made
        // sure that the month has such a day.
        setRuleMonthlyExact(copy, interval(TextRecurrenceMonthlyExactValue),
            int(wholePart(TextRecurrenceMonthlyExactDay->text())));
        break;
    case RuleMonthlyVariable:
        OptionRecurrenceMonthlyVariable->setChecked(true);
        setRuleMonthlyVariable(copy, interval(TextRecurrenceMonthlyVariableValue),
            ComboMonthVarCount->currentIndex(), ComboMonthVarDay->currentIndex());
        break;
    case RuleYearlyExact: {
        OptionRecurrenceYearlyExact->setChecked(true);
        setRuleYearlyExact(copy, interval(TextRecurrenceYearlyExactValue),
            ComboYearExactMonth->currentIndex() + 1,
            int(wholePart(TextRecurrenceYearlyExactDay->text())));
        break;
    }
    case RuleYearlyVariable:
        OptionRecurrenceYearlyVariable->setChecked(true);
        // The month is not among the arguments. It belongs to the start date, which the month
        // list's handler moves afterwards through moveStartToYearlyRule.
        setRuleYearlyVariable(copy, interval(TextRecurrenceYearlyVariableValue),
            ComboYearVarCount->currentIndex(), ComboYearVarDay->currentIndex());
        break;
    }
}

// Takes a rule's number box, either during typing or when it is left. For an interval of 12, the
// "1" is already taken as 1 and the "12" then replaces it. Empty or unusable text on the way is
// skipped and leaves the last good interval in the record.
void Record_Details::ruleEdited(int rule, QLineEdit *box, bool finished)
{
    if (m_loading)
        return;
    const bool dayBox = box == TextRecurrenceMonthlyExactDay || box == TextRecurrenceYearlyExactDay;
    if (!finished) {
        // While typing only intervals the rule can hold count. A day moves the start, and is
        // read whole when the box is left: the "3" of "31" is no day the start takes.
        qint32 value = 0;
        if (dayBox || !typedInterval(box->text(), &value))
            return;
        activateRule(rule);
        // Not RefreshData, which would write to the controls while the user is still typing in one
        // of them.
        RefreshDisplay();
        return;
    }
    if (dayBox) {
        if (!dayLeft(box))
            return;
    } else {
        // An interval refused leaves the record's rule as it was: "abc" in a box of a rule not
        // chosen made it the rule, every month.
        if (refusedTyping(box))
            return;
        // Leaving a box puts right what no rule can hold.
        box->setText(decimal(leftInterval(box->text())));
    }
    activateRule(rule);
    RefreshData();
}

// Decides whether the day typed exists in the month it is meant for and answers true only then; in
// the other cases the box goes back to the record's day. 30 is refused for February, and 29 passes
// there only in a leap year.
bool Record_Details::dayLeft(QLineEdit *box)
{
    const OleDate start = workingCopy().StartDate;
    const int year = Year(start);
    // The yearly day belongs to the month shown in its list. The monthly rule has no month of its
    // own, so the month of the start counts.
    const int month = box == TextRecurrenceYearlyExactDay ? ComboYearExactMonth->currentIndex() + 1
                                                          : Month(start);
    // The record keeps its day, which the box shows again.
    const QString kept = decimal(Day(start));
    // An emptied box is no mistake worth a message; the record's day simply returns.
    if (box->text().trimmed().isEmpty()) {
        box->setText(kept);
        return false;
    }
    // What is no day's number at all ("abc", "2,5", eleven digits) is said in the box's words;
    // it was read as the number it began with, and "2,5" became the 2nd.
    const std::optional<double> number = settings::readNumber(box->text(), { 0, 99 });
    if (!number) {
        refusedSlip(box, kept);
        return false;
    }
    // Numbers up to 99 get this far on purpose: 45 is a proper number but no date, and so gets the
    // message about dates below.
    const int typed = int(*number);
    if (typed >= 1 && typed <= QDate(year, month, 1).daysInMonth())
        return true;
    // Looked at only once the day has proved too large for the month, to give this case its own
    // explanation instead of the general one.
    if (year == MinYear && isYearlessLeapDay(month, typed)) {
        // A birthday without a year cannot lie on 29 February, and the user learns why.
        refuse(box, kept, [this] { yearlessLeapDayRefused(); });
        return false;
    }
    // A day the month lacks is said as the date fields say it, never taken as another day.
    refuse(box, kept, [typed, month, year] {
        MsgBox(noSuchDateMessage(typed, month, year), Buttons::Ok, Icon::Exclamation,
            QStringLiteral("Datum"));
    });
    return false;
}

void Record_Details::yearlessLeapDayRefused()
{
    MsgBox(yearlessLeapDayMessage(), Buttons::Ok, Icon::Exclamation, QStringLiteral("Geburtstag"));
}

// Keeps track of how the month list is being used. It always answers false, so the list still
// handles the event itself. m_monthStep is set before the list reacts, and the handler of
// activated then reads it to tell a step from a pick.
bool Record_Details::monthListEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Alt+Down, F4 and the space bar open the list, to pick from; the other keys step.
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool opens = key->key() == Qt::Key_F4 || key->key() == Qt::Key_Space
            || ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)
                && key->modifiers().testFlag(Qt::AltModifier));
        m_monthStep = !opens;
        break;
    }
    case QEvent::Wheel:
        m_monthStep = true;
        break;
    // A click opens the list, so the next month comes from a pick and is judged at once.
    case QEvent::MouseButtonPress:
        m_monthStep = false;
        break;
    case QEvent::FocusOut: {
        // A list that opens its popup, or a window that goes to the back, loses the focus without
        // the user having left the field. The month stepped to then goes on waiting.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (!m_monthStepped || !checksOnLeaving() || reason == Qt::PopupFocusReason
            || reason == Qt::ActiveWindowFocusReason)
            break;
        // "Abbrechen" drops the month stepped to with the rest.
        if (QApplication::focusWidget() == ButtonCancel)
            m_monthStepped = false;
        else
            monthChosen();
        break;
    }
    default:
        break;
    }
    return false;
}

// Makes the month shown in the list the record's, provided the month has the day in the day box.
// It answers false only when the month was refused; the saving buttons use this to stop.
bool Record_Details::monthChosen()
{
    // Cleared first, so that a focus change caused by the message does not bring the same month
    // here again.
    m_monthStepped = false;
    if (m_loading)
        return true;
    const OleDate start = workingCopy().StartDate;
    const int year = Year(start);
    const int month = ComboYearExactMonth->currentIndex() + 1;
    const int day = int(wholePart(TextRecurrenceYearlyExactDay->text()));
    const bool yearlessLeapDay = year == MinYear && isYearlessLeapDay(month, day);
    // With 31 in the day box, April is refused because it has 30 days, and the list returns to the
    // month of the start date.
    if (yearlessLeapDay || day > QDate(year, month, 1).daysInMonth()) {
        // The record keeps its day and month: the 31st was cut to the 28th without a word.
        refuse(
            ComboYearExactMonth,
            [this, start] {
                const bool wasLoading = std::exchange(m_loading, true);
                ComboYearExactMonth->setCurrentIndex(Month(start) - 1);
                m_loading = wasLoading;
            },
            [this, yearlessLeapDay, day, month, year] {
                if (yearlessLeapDay)
                    yearlessLeapDayRefused();
                else
                    MsgBox(noSuchDateMessage(day, month, year), Buttons::Ok, Icon::Exclamation,
                        QStringLiteral("Datum"));
            });
        return false;
    }
    activateRule(RuleYearlyExact);
    RefreshData();
    return true;
}

void Record_Details::CheckWeekly_Click(int box)
{
    if (m_loading)
        return;
    bool any = false;
    // The click has already changed its box. If no box is ticked now, the one clicked was the
    // last.
    for (QCheckBox *check : CheckWeekly)
        any = any || check->isChecked();
    // The last weekday of a weekly rule cannot be taken away.
    if (!any)
        CheckWeekly[box]->setChecked(true);
    activateRule(RuleWeekly);
    RefreshData();
}

// Takes over the end the user chose, with the value its field already shows. A date that was
// merely on display does not count as chosen: m_endChosen stays as it is, so RefreshData may still
// move such an end up to the start.
void Record_Details::endRuleChosen(int option)
{
    if (m_loading)
        return;
    CalendarRecord &copy = workingCopy();
    switch (option) {
    case 0:
        setEndNone(copy);
        break;
    case 1:
        setEndDate(copy, DatePartOnly(fromQDate(DTPicker2->date())));
        break;
    default:
        setEndCount(copy, TextEndOccurrences->text());
        break;
    }
    RefreshData();
}

// Works in two stages like ruleEdited. During typing, only counts in the allowed range go into the
// record, so an empty box or a 0 on the way changes nothing.
void Record_Details::TextEndOccurrences_Change(bool finished)
{
    if (m_loading)
        return;
    CalendarRecord &copy = workingCopy();
    const qint64 count = wholePart(TextEndOccurrences->text());
    if (!finished) {
        if (count < 1 || count > settings::RecurrenceCount.maximum)
            return;
        // Typing a count is enough to choose "Nach"; the option need not be clicked first.
        OptionEndOccurrences->setChecked(true);
        setEndCount(copy, TextEndOccurrences->text());
        RefreshDisplay();
        return;
    }
    // A count refused is said also where another end is chosen, and leaves the record's end as
    // it was: "abc" ended a series without an end after the one occurrence, and "0" left in
    // the box went without a word.
    if (refusedTyping(TextEndOccurrences) || !OptionEndOccurrences->isChecked())
        return;
    setEndCount(copy, TextEndOccurrences->text());
    // setEndCount stores the count as text in EndKind, so the box then shows exactly what the
    // record holds.
    TextEndOccurrences->setText(copy.EndKind);
    RefreshData();
}

void Record_Details::CheckTodo_Click()
{
    if (m_loading)
        return;
    if (CheckTodo->isChecked())
        setEndDate(workingCopy(), DatePartOnly(fromQDate(DTPicker2->date())));
    else
        setEndNone(workingCopy());
    RefreshData();
}

void Record_Details::DTPicker1_Change()
{
    if (m_loading)
        return;
    workingCopy().StartDate = fromQDate(DTPicker1->date());
    // Called directly because a new start date makes the defaults of every rule out of date. It
    // also records the day, so RefreshData does not fill them a second time.
    SetRecurrenceDefaults(workingCopy().StartDate);
    RefreshData();
}

void Record_Details::DTPicker2_Change()
{
    if (m_loading)
        return;
    // An end date the user sets is the end "Am", as a count typed is the end "Nach".
    setEndDate(workingCopy(), fromQDate(DTPicker2->date()));
    // From now on RefreshData leaves the end alone, even before the start. Such an end is caught
    // when saving, as EndBeforeStart.
    m_endChosen = true;
    SetRecurrenceDefaults(workingCopy().StartDate);
    RefreshData();
}

// Takes a start or end time from its box. A text that is no time is refused and the record's time
// shown again. A start later than the end is accepted: LoadRecordControls then moves the end up to
// it, unless the overnight box is ticked.
void Record_Details::timeEntered(bool start)
{
    if (m_loading)
        return;
    QComboBox *box = start ? ComboStartTime : ComboEndTime;
    // A reference into the record, so that one piece of code serves both boxes: the old time is
    // shown from it on a refusal, and the new one is stored through it.
    OleDate &kept = start ? workingCopy().StartTime : workingCopy().EndTime;
    const TimeReading time = readTime(box->currentText());
    if (!time.isTime()) {
        refuse(box->lineEdit(), Format(kept, QStringLiteral("hh:nn")),
            [message = refusedTimeMessage(start, time)] { MsgBox(message); });
        return;
    }
    // Only an appointment over midnight ends before it starts: otherwise such an end is a
    // slip, said, and the end stays as it was.
    if (!start && time.dayFraction() < workingCopy().StartTime && !CheckOvernight->isChecked()) {
        refuse(box->lineEdit(), Format(kept, QStringLiteral("hh:nn")),
            [] { MsgBox(QStringLiteral("Startzeit liegt nach Ende.")); });
        return;
    }
    // Times are fractions of a day: 06:00 is 0.25 and 18:00 is 0.75. That lets start and end be
    // compared as plain numbers.
    kept = time.dayFraction();
    RefreshData();
}

void Record_Details::ComboAlarm_Change()
{
    if (m_loading)
        return;
    // While typing, only minutes the alarm can hold count.
    const qint32 minutes = alarmMinutesOf(ComboAlarm->currentText());
    // A number above the maximum is not stored while it is typed, so the record keeps the last one
    // that was allowed.
    if (minutes <= settings::AlarmMinutes.maximum)
        workingCopy().AlarmBefore = minutes;
}

void Record_Details::ComboAlarm_LostFocus()
{
    QLineEdit *box = ComboAlarm->lineEdit();
    // The first digits of a number that is refused in the end may already be in the record. So the
    // minutes are read again from the text that was put back.
    if (refusedSlip(box, m_numberAtFocus))
        workingCopy().AlarmBefore = alarmMinutesOf(box->text());
}

void Record_Details::TextDaysBefore_LostFocus()
{
    if (refusedSlip(TextDaysBefore, decimal(workingCopy().DaysBefore)))
        return;
    // Whatever was not refused but counts as zero or less is shown as a plain 0.
    if (platform::Val(TextDaysBefore->text()) <= 0)
        TextDaysBefore->setText(QStringLiteral("0"));
    workingCopy().DaysBefore = daysBeforeOf(TextDaysBefore->text());
}

void Record_Details::TextPriority_LostFocus()
{
    // "abc" was priority 0, "2,5" priority 2.
    if (refusedSlip(TextPriority, decimal(workingCopy().Priority)))
        return;
    // Without a priority to be read from the text, the record keeps the one it has.
    if (const std::optional<qint32> priority = priorityOf(TextPriority->text()))
        workingCopy().Priority = *priority;
}

void Record_Details::refuse(QLineEdit *field, const QString &kept, const std::function<void()> &say)
{
    // What is typed next replaces the value kept instead of running into the text refused.
    refuse(
        field, [field, kept] { field->setText(kept); }, say);
}

// Every refusal in the editor that shows a message runs through here: the message, then the old
// value, then the focus back to the field. The wrong value stays in sight while the message is up.
// m_refusing covers the time of the message, m_refused the time until the focus has returned.
void Record_Details::refuse(
    QWidget *field, const std::function<void()> &putBack, const std::function<void()> &say)
{
    // The message takes the focus from the editor, which would leave the field once more.
    m_refusing = true;
    say();
    m_refusing = false;
    putBack();
    // Return pressed in the field goes on to "Speichern", which waits until the field has
    // the focus again.
    m_refused = true;
    // Clears the flag only once the field has the focus back. Until then the buttons for saving, a
    // new record and deleting do nothing.
    platform::backToField(field, [this] { m_refused = false; });
}

// For boxes whose typing goes into the record at once. Putting the text back is not enough for
// them, since the record has already changed along the way.
bool Record_Details::refusedTyping(QLineEdit *box)
{
    if (!refusedSlip(box, m_numberAtFocus))
        return false;
    // What the typing took on its way ("100" of "1000", the rule it chose) goes with it.
    if (box == m_boxAtFocus) {
        // Puts back the whole record, not just one number, because typing in a rule's box may have
        // changed the rule as well.
        workingCopy() = m_recordAtFocus;
        RefreshData();
    }
    return true;
}

// Refuses the text of a number box if it cannot be read as a number of its range, and says so. It
// answers false for a box without a reading, for a readable number and for the unchanged old text.
// A value that was there before is therefore not held against the user, even outside the range.
bool Record_Details::refusedSlip(QLineEdit *box, const QString &kept)
{
    const std::optional<platform::BoxReading> reading = platform::boxReading(box);
    if (!reading || box->text() == kept || settings::numberOf(box->text(), *reading))
        return false;
    // Capturing by reference works because refuse calls this function before it returns.
    refuse(box, kept, [&reading] { settings::saySlip(*reading); });
    return true;
}

void Record_Details::CheckTimeAdd_Click()
{
    if (m_loading)
        return;
    const bool ticked = CheckTimeAdd->isChecked();
    workingCopy().AddTime = ticked ? records::True : records::False;
    // The end time is shown only together with the start time, so removing the start time removes
    // both, in the boxes and in the record.
    if (!ticked) {
        CheckEndTimeAdd->setChecked(false);
        workingCopy().AddEndTime = records::False;
    }
    CheckEndTimeAdd->setEnabled(ticked);
    // These ticks change only the texts, not the dates or the other controls, so the texts are
    // rebuilt without a full refresh.
    compute::BuildDisplayTexts(CalendarRecords, 0, 0, Now(), false);
    schedulePreviews();
}

void Record_Details::CheckEndTimeAdd_Click()
{
    if (m_loading)
        return;
    workingCopy().AddEndTime = CheckEndTimeAdd->isChecked() ? records::True : records::False;
    compute::BuildDisplayTexts(CalendarRecords, 0, 0, Now(), false);
    schedulePreviews();
}

// Runs for a picked category and for every keystroke in the box. A name without a match gives a
// negative index: it still becomes the record's category, but icon and colour stay as they were.
void Record_Details::SetFromCategory()
{
    if (m_loading)
        return;
    CalendarRecord &copy = workingCopy();
    const QString name = ComboCategory->currentText();
    const qint16 k = records::FindEventCategory(name);
    if (k >= 0 && k < settings::EventCategories.size()) {
        copy.Icon = settings::EventCategories.at(k).Icon;
        copy.Color = ColorToHTML(settings::EventCategories.at(k).Color);
    }
    copy.Category = name;
    RefreshData();
}

void Record_Details::ButtonChangeIcon_Click()
{
    workingCopy().Icon = settings::ChooseIcon(this, workingCopy().Icon);
    RefreshData();
}

void Record_Details::ButtonColor_Click()
{
    const QString colour = workingCopy().Color;
    // Reads two hex digits of the stored colour, skipping its first character; digits that cannot
    // be read count as 0. "#1E90FF" gives 30, 144 and 255.
    auto hexAt = [&colour](int pos) {
        bool ok = false;
        const int value = colour.mid(pos, 2).toInt(&ok, 16);
        return ok ? value : 0;
    };
    const QColor start(hexAt(1), hexAt(3), hexAt(5));
    std::optional<QColor> chosen;
    // A function set here takes the place of the colour dialog, and its empty result means
    // cancelled.
    if (chooseColor) {
        chosen = chooseColor(start);
    } else {
        const QColor picked = QColorDialog::getColor(start, this);
        if (picked.isValid())
            chosen = picked;
    }
    // A cancelled dialog leaves the start colour.
    const QColor result = chosen.value_or(start);
    // Red is in the low byte: 30, 144 and 255 give 30 + 256 * 144 + 65536 * 255 = 16748574.
    workingCopy().Color = ColorToHTML(result.red() + 256 * result.green() + 65536 * result.blue());
    RefreshData();
}

void Record_Details::ButtonExceptions_Click()
{
    // The exceptions pass through this shared variable in both directions: it is filled before the
    // dialog opens and read back after it has closed.
    EditedExceptionDates = workingCopy().Exceptions;
    if (showExceptions) {
        showExceptions();
    } else {
        Exceptions dialog(this);
        dialog.exec();
    }
    workingCopy().Exceptions = EditedExceptionDates;
    // Exceptions can change the next occurrence, but none of the rule, date or time controls shows
    // them, so those need no reloading.
    RefreshDisplay();
}

// Collects what the save functions need from the controls. The ticks for overnight and for the
// special day are handed over only here: the handlers do not write them into the record.
EditorTexts Record_Details::editorTexts() const
{
    EditorTexts texts;
    texts.text = TextRecord->toPlainText();
    texts.summary = TextSummary->toPlainText();
    texts.category = ComboCategory->currentText();
    texts.overnight = CheckOvernight->isChecked();
    texts.specialEvent = CheckSpecialEvent->isChecked();
    texts.addTime = CheckTimeAdd->isChecked();
    texts.addEndTime = CheckEndTimeAdd->isChecked();
    return texts;
}

// Shows the texts as the save functions returned them. A box whose text is unchanged is not set
// again, since that would lose its caret and its undo steps.
void Record_Details::takeTexts(const EditorTexts &texts)
{
    const bool wasLoading = m_loading;
    m_loading = true;
    if (TextRecord->toPlainText() != texts.text)
        TextRecord->setPlainText(texts.text);
    if (TextSummary->toPlainText() != texts.summary)
        TextSummary->setPlainText(texts.summary);
    m_loading = wasLoading;
}

// Anything but the two day scopes means the whole record.
SaveScope Record_Details::selectedScope() const
{
    if (OptionSave[1]->isChecked())
        return SaveScope::CurrentDay;
    if (OptionSave[2]->isChecked())
        return SaveScope::FromCurrentDay;
    return SaveScope::All;
}

void Record_Details::ButtonOK_Click()
{
    // The click or Return that left a field with a value refused: the user is still at it.
    // Return in the month list ends the choice of a month stepped to.
    if (m_refused || (m_monthStepped && !monthChosen()))
        return;
    // Collected only now, since a month stepped to has just been taken over and the controls
    // refreshed.
    EditorTexts texts = editorTexts();
    const SaveResult result = SaveRecord(texts, selectedScope());
    takeTexts(texts);
    // The window closes only for Saved. Without a text the cursor goes to the summary, and with
    // any other result the editor stays open with everything typed.
    if (result == SaveResult::NoText) {
        TabStripText->setCurrentIndex(0);
        TextSummary->setFocus();
        return;
    }
    if (result == SaveResult::EndBeforeStart) {
        endBeforeStartRefused();
        return;
    }
    if (result == SaveResult::Saved)
        accept();
}

void Record_Details::ButtonNext_Click()
{
    if (m_refused || (m_monthStepped && !monthChosen()))
        return;
    EditorTexts texts = editorTexts();
    const NewResult result = newRecord(texts, selectedScope());
    takeTexts(texts);
    // A refusal can have several reasons; only an end before the start sends the user to the end
    // date.
    if (result == NewResult::Refused && endsBeforeStart(workingCopy()))
        endBeforeStartRefused();
    if (result != NewResult::Created)
        return;
    // The editor stays open and now shows the new record, which stands in element 0 in place of
    // the former one.
    loadWorkingCopy();
    // The new record's text is typed next, as when the editor opens.
    TabStripText->setCurrentIndex(InsertTarget == TextRecord ? 1 : 0);
    InsertTarget->setFocus();
}

// Sends the user to the end date and holds the buttons until it has the focus, as refuse does, but
// leaves the date as typed for the user to change.
void Record_Details::endBeforeStartRefused()
{
    m_refused = true;
    platform::backToField(DTPicker2, [this] { m_refused = false; });
}

void Record_Details::ButtonDelete_Click()
{
    // A month only stepped to is not taken over first, as it is for saving, because it makes no
    // difference to a deletion.
    if (m_refused)
        return;
    const DeleteResult result = deleteRecord(selectedScope());
    // Both a stored record that was deleted and a new one that was dropped end the editor. With
    // any other result it stays open.
    if (result == DeleteResult::Deleted || result == DeleteResult::Discarded)
        accept();
}

std::function<void(const QString &, OleDate)> &Record_Details::convertToAddressHook()
{
    // One function for the whole program, created at the first call. It is returned by reference,
    // so the same call serves to set it and to use it; while it is empty, the button stays hidden.
    static std::function<void(const QString &, OleDate)> hook;
    return hook;
}

// Offers the change to an address only if something is registered to take it, the record is a
// birthday by category or in group 1, and the summary is not blank. textsChanged calls this, so
// the button follows the typing.
void Record_Details::updateConvertButton()
{
    const CalendarRecord &copy = workingCopy();
    ButtonConverToAddress->setVisible(convertToAddressHook()
        && (copy.Category == QLatin1String("Geburtstag") || copy.Group == 1)
        && !TextSummary->toPlainText().trimmed().isEmpty());
}

void Record_Details::convertToAddress()
{
    if (!convertToAddressHook() || m_refused)
        return;
    // Text and date are read before the registered function runs, so nothing it does can change
    // what it is given.
    const QString summary = TextSummary->toPlainText();
    const OleDate start = workingCopy().StartDate;
    // The record stays as stored; a new one is dropped like a cancelled one.
    if (mainwindow::EventIsNew)
        mainwindow::DiscardNewEvent = true;
    convertToAddressHook()(summary, start);
    // The base class version, since the mark for a new record has been set above already.
    QDialog::reject();
}

void Record_Details::reject()
{
    // "Abbrechen", Esc and the close box: a new record is to go.
    if (mainwindow::EventIsNew)
        mainwindow::DiscardNewEvent = true;
    QDialog::reject();
}

// Saving and cancelling both end here. The flag has to be up before the window is hidden: hiding
// takes the focus from the current field, and that must not count as the user leaving it.
void Record_Details::done(int result)
{
    m_closing = true;
    QDialog::done(result);
}

} // namespace editing
