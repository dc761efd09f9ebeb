/*
 * Builds three modal entry dialogs on a shared base that holds the category box, the icon and
 * colour choice and the button row. Each constructor lays out its widgets, fills them from
 * settings and presets and then connects its buttons; a press gathers the boxes into a plain
 * record for one of the Add functions, whose result decides whether the dialog closes, makes ready
 * for the next entry or stays as it is. In the appointment dialog the three time boxes are views
 * of m_times: a keystroke runs the rule for its box and showTimes copies the outcome to the
 * others. m_timesAtFocus keeps the times from when a box was entered, so that a refused text is
 * undone together with what it moved.
 */
#include "editing/quickentry_ui.h"

#include "compute/dateformats.h"
#include "editing/fieldinput.h"
#include "editing/pickers_ui.h"
#include "mainwindow/neweventrecord.h"
#include "platform/cancelbutton_ui.h"
#include "platform/clock.h"
#include "platform/comboboxes_ui.h"
#include "platform/messages.h"
#include "platform/refusedfield_ui.h"
#include "platform/returnbutton_ui.h"
#include "platform/screenfit_ui.h"
#include "platform/vbnum.h"
#include "records/categorylists.h"
#include "settings/categories.h"
#include "settings/languagetables.h"
#include "settings/numberbox_ui.h"
#include "settings/ranges.h"
#include "settings/settings.h"
#include "settings/settingsfile_ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace editing {

using namespace platform;

namespace {

// Hands back the same pointer with its own type, so that a widget can be made, named and assigned
// in one expression.
template <typename T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The box is made without a parent; it belongs to the dialog only once it stands in a layout
// installed there.
QComboBox *editableCombo(const char *name, const QStringList &items = {})
{
    auto *box = named(new QComboBox, name);
    platform::setEditableAsTyped(box);
    // Otherwise Return in the box would add the typed text to its list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    return box;
}

// Setting an equal text again would still move the cursor to the end and drop the selection, so it
// is skipped.
void setComboText(QComboBox *box, const QString &text)
{
    if (box->currentText() != text)
        box->setEditText(text);
}

// Unpacks a colour with red in the low byte: 0x0080FF gives red 255, green 128, blue 0.
// CommandColor_Click packs it the same way round.
QColor qColor(qint32 colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// The combo's text whenever the user types in it or picks from its list; not when code sets
// it, so that no rule starts another.
template <typename F> void onUserText(QComboBox *box, QObject *context, F handler)
{
    // Both signals come from user action alone. textChanged would also answer setEditText, and
    // what showTimes writes would then run the rules again.
    QObject::connect(box->lineEdit(), &QLineEdit::textEdited, context, handler);
    QObject::connect(box, &QComboBox::textActivated, context, handler);
}

// Lead days that are no number of the range are said, and the box is shown to be typed
// over: "99999999999" was stored as no lead day at all, "-1" as none and "2,5" as 2.
bool leadDaysTaken(QLineEdit *box)
{
    // Asks whether there is a number, not whether it differs from 0, so an accepted 0 counts as
    // taken.
    return settings::typedNumber(box).has_value();
}

} // namespace

// The widgets made here have no parent yet. Each derived constructor has to place them in its
// grid, which is what makes the dialog their owner.
QuickEntryDialog::QuickEntryDialog(QWidget *parent)
    : QDialog(parent)
{
    // setWindowFlags replaces the whole set, so title bar and close button are named again beside
    // the fixed size.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    setModal(true);
    // activeWindow() is null while no window of the program is active; the dialog then keeps its
    // default icon.
    if (QWidget *main = QApplication::activeWindow())
        setWindowIcon(main->windowIcon());
    ComboCategory = platform::textBox(editableCombo("ComboCategory"));
    ComboCategory->setMinimumWidth(160);
    ButtonIcon = named(new QPushButton(QStringLiteral("Icon")), "ButtonIcon");
    CommandColor = named(new QPushButton(QStringLiteral("Farbe")), "CommandColor");
    // A line edit used as a colour sample: it takes no typing and no focus, so Tab passes it by,
    // and setColour paints its background.
    TextColor = named(new QLineEdit, "TextColor");
    TextColor->setReadOnly(true);
    TextColor->setMaximumWidth(40);
    TextColor->setFocusPolicy(Qt::NoFocus);
    TextColor->setAutoFillBackground(true);
    onUserText(ComboCategory, this, [this] { SetFromCategory(); });
    connect(ButtonIcon, &QPushButton::clicked, this, [this] { ButtonIcon_Click(); });
    connect(CommandColor, &QPushButton::clicked, this, [this] { CommandColor_Click(); });
}

// By now the members of the derived dialog are destroyed, while the child widgets live on until
// the Qt base classes are torn down. The lambdas connected with the dialog as context are cut here
// as well; connections between the children themselves stay.
QuickEntryDialog::~QuickEntryDialog()
{
    // QDialog's destructor hides the window, and a time box that loses the focus then
    // reports its text: none of the entry's handlers may run once its parts are gone.
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
}

// Offers the appointment categories and presets one by its name, which need not be in the list.
// setEditText does not reach the handler for user text, so SetFromCategory is called by hand to
// bring in the preset's icon and colour.
void QuickEntryDialog::setupCategory(const QString &category)
{
    ComboCategory->clear();
    for (const settings::CategoryEntry &entry : std::as_const(settings::EventCategories))
        ComboCategory->addItem(entry.Name);
    // The first item added to an empty combo box becomes the current one; this takes that choice
    // back before the preset is written.
    ComboCategory->setCurrentIndex(-1);
    ComboCategory->setEditText(category);
    SetFromCategory();
}

// Runs at each key typed in the category box. A text that names no category, such as a half typed
// one, leaves icon and colour as they were; a match replaces both, also when they had been picked
// by hand.
void QuickEntryDialog::SetFromCategory()
{
    const qint16 k = records::FindEventCategory(ComboCategory->currentText());
    if (k < 0 || k >= settings::EventCategories.size())
        return;
    m_icon = settings::EventCategories.at(k).Icon;
    setColour(settings::EventCategories.at(k).Color);
}

void QuickEntryDialog::setColour(qint32 colour)
{
    // Only the three colour bytes are kept: 0x010000FF is stored as 0x0000FF, plain red. Storing
    // and painting happen together, so the sample shows the colour that goes into the record.
    m_colour = colour & 0xFFFFFF;
    QPalette palette = TextColor->palette();
    palette.setColor(QPalette::Base, qColor(m_colour));
    TextColor->setPalette(palette);
}

void QuickEntryDialog::ButtonIcon_Click()
{
    m_icon = settings::ChooseIcon(this, m_icon);
}

// A chooseColor that is set takes the place of Qt's colour dialog. In both ways a cancelled choice
// leaves the optional empty, and the colour stays.
void QuickEntryDialog::CommandColor_Click()
{
    const QColor start = qColor(m_colour);
    std::optional<QColor> chosen;
    if (chooseColor) {
        chosen = chooseColor(start);
    } else {
        // getColor reports a cancelled dialog as an invalid colour, which must not be taken for
        // black.
        const QColor picked = QColorDialog::getColor(start, this);
        if (picked.isValid())
            chosen = picked;
    }
    // Packs with red in the low byte, the reverse of qColor: 255, 128, 0 gives 255 + 256 * 128 =
    // 33023, which is 0x0080FF.
    if (chosen)
        setColour(chosen->red() + 256 * chosen->green() + 65536 * chosen->blue());
}

// Has to run before a constructor connects ButtonOK or CommandNext, as both are made here. Only
// Cancel is connected here, since storing differs from dialog to dialog. The row returned has no
// owner until the caller adds it to its layout.
QLayout *QuickEntryDialog::buttonRow(const QString &okCaption, const QString &nextCaption)
{
    ButtonOK = named(new QPushButton(okCaption), "ButtonOK");
    platform::setReturnButton(this, ButtonOK);
    CommandNext = named(new QPushButton(nextCaption), "CommandNext");
    ButtonCancel = named(platform::cancelButton(), "ButtonCancel");
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { reject(); });
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ButtonOK);
    row->addWidget(CommandNext);
    row->addWidget(ButtonCancel);
    return row;
}

// ---------------------------------------------------------------------------------------

Event_Input::Event_Input(QWidget *parent)
    : QuickEntryDialog(parent)
{
    setObjectName(QStringLiteral("Event_Input"));
    setWindowTitle(QStringLiteral("Termin eingeben"));

    TextEvent = platform::textBox(editableCombo("TextEvent"));
    DTPicker1 = datePicker("DTPicker1");
    // Range and caption are given once, here; store() later hands typedNumber the box alone.
    ComboAlarm = settings::numberBox(
        editableCombo("ComboAlarm",
            { QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("15"),
                QStringLiteral("30"), QStringLiteral("45"), QStringLiteral("60"),
                QStringLiteral("90"), QStringLiteral("120") }),
        settings::AlarmMinutes, QStringLiteral("Alarm"));
    ComboStartTime = editableCombo("ComboStartTime", quarterHours());
    ComboEndTime = editableCombo("ComboEndTime", quarterHours());
    for (QComboBox *box : { ComboStartTime, ComboEndTime })
        platform::readTypedTimes(box);
    ComboDuration = settings::numberBox(
        editableCombo("ComboDuration",
            { QStringLiteral("15"), QStringLiteral("30"), QStringLiteral("45"),
                QStringLiteral("60"), QStringLiteral("90"), QStringLiteral("120") }),
        settings::AppointmentMinutes, QStringLiteral("Dauer"));
    CheckAddStartTime
        = named(new QCheckBox(QStringLiteral("Mit Startzeit ergänzen")), "CheckAddStartTime");
    CheckAddStartTime->setToolTip(
        QStringLiteral("Ergänzt die Startzeit in Listen-, Wochen-, Monats-, Jahresansicht"));
    CheckAddEndTime
        = named(new QCheckBox(QStringLiteral("Mit Endzeit ergänzen")), "CheckAddEndTime");
    CheckAddEndTime->setToolTip(
        QStringLiteral("Ergänzt die Endzeit in Listen-, Wochen-, Monats-, Jahresansicht"));
    ComboExample = named(new QComboBox, "ComboExample");
    ComboExample->setToolTip(QStringLiteral("Format für die Standardanzeige"));
    TextDaysBefore = named(settings::numberBox(new QLineEdit, settings::LeadDays,
                               QStringLiteral("Tage vorher anzeigen")),
        "TextDaysBefore");
    TextDaysBefore->setMaximumWidth(48);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Text:")), 0, 0);
    grid->addWidget(TextEvent, 0, 1, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("Datum:")), 1, 0);
    grid->addWidget(DTPicker1, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Alarm:")), 1, 3);
    grid->addWidget(ComboAlarm, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Minuten vorher")), 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("Start:")), 2, 0);
    grid->addWidget(ComboStartTime, 2, 1);
    grid->addWidget(CheckAddStartTime, 2, 2, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Ende:")), 3, 0);
    grid->addWidget(ComboEndTime, 3, 1);
    grid->addWidget(CheckAddEndTime, 3, 2, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Dauer:")), 4, 0);
    grid->addWidget(ComboDuration, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("Minuten")), 4, 2);
    grid->addWidget(new QLabel(QStringLiteral("Kategorie:")), 5, 0);
    grid->addWidget(ComboCategory, 5, 1, 1, 2);
    grid->addWidget(ButtonIcon, 5, 3);
    grid->addWidget(CommandColor, 5, 4);
    grid->addWidget(TextColor, 5, 5);
    grid->addWidget(new QLabel(QStringLiteral("Standard-\nansicht:")), 6, 0);
    grid->addWidget(ComboExample, 6, 1, 1, 5);
    grid->addWidget(TextDaysBefore, 7, 1);
    grid->addWidget(new QLabel(QStringLiteral("Tage vorher anzeigen")), 7, 2, 1, 4);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    QLayout *buttons = buttonRow(QStringLiteral("OK"), QStringLiteral("Nächster"));
    layout->addLayout(buttons);
    platform::fitToScreen(this, buttons);

    // Opening.
    setupCategory(QStringLiteral("Termin"));
    // The setting is a number; anything but 0 ticks the box.
    CheckAddStartTime->setChecked(settings::SettingEventInputShowStartTime != 0);
    CheckAddEndTime->setChecked(settings::SettingEventInputShowEndTime != 0);
    SetEventTexts();
    DTPicker1->setDate(pickerDate(DatePartOnly(mainwindow::NewEntryDate)));
    setColour(colour());
    TextDaysBefore->setText(QString::number(settings::SettingDefaultDaysBefore));
    // Both limits are needed: the count is kept apart from the list, and at() must not be asked
    // for an entry beyond the list's end.
    for (int i = 0; i < settings::EventTextCount && i < int(settings::EventTextExamples.size());
         ++i)
        ComboExample->addItem(settings::EventTextExamples.at(i));
    // The third format is the fallback, and the stored choice then overrides it: -1 clears the
    // selection, an index within the list is taken, anything else changes nothing. With five
    // formats and a stored 7, index 2 stays; with one or two formats it is index 0, which Qt chose
    // when the first was added.
    if (ComboExample->count() > 2)
        ComboExample->setCurrentIndex(2);
    const int format = settings::SettingEventInputStandardView;
    if (format == -1)
        ComboExample->setCurrentIndex(-1);
    else if (format >= 0 && format < ComboExample->count())
        ComboExample->setCurrentIndex(format);
    // The rules are opened first and the boxes copy their texts, so all three agree from the
    // start. A preset of 23:30 with a default duration of 60 would reach midnight, so the boxes
    // show 23:59 and 29 minutes.
    m_times.open(mainwindow::NewEntryTime, settings::SettingDefaultDuration);
    ComboStartTime->setEditText(m_times.startText());
    ComboEndTime->setEditText(m_times.endText());
    ComboDuration->setEditText(m_times.durationText());
    ComboAlarm->setEditText(QString::number(settings::SettingEventInputAlarm));

    onUserText(ComboStartTime, this, [this](const QString &text) {
        m_times.startChanged(text);
        showTimes(ComboStartTime);
    });
    // editingFinished comes with Return as well as on leaving the box. The end and duration boxes
    // are followed through eventFilter instead, which hears nothing of Return; store() therefore
    // runs their leaving rules itself.
    connect(ComboStartTime->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        m_times.startLeft();
        showTimes(nullptr);
    });
    onUserText(ComboDuration, this, [this](const QString &text) {
        m_times.durationChanged(text);
        showTimes(ComboDuration);
    });
    onUserText(ComboEndTime, this, [this](const QString &text) {
        m_times.endChanged(text);
        showTimes(ComboEndTime);
    });
    // An editable combo box holds the focus on behalf of its line edit, so the focus events are
    // watched on the box.
    for (QComboBox *box : { ComboStartTime, ComboEndTime, ComboDuration })
        box->installEventFilter(this);
    // A time or duration is read whole as its box is left: a slip is said, and what its
    // typing moved on the way (the end after the "12:00" of "12:00x") goes back with it.
    platform::readWhenLeft(ComboStartTime, [this] { return timeTaken(true); });
    platform::readWhenLeft(ComboEndTime, [this] { return timeTaken(false); });
    platform::readWhenLeft(ComboDuration, [this] { return durationTaken(); });
    // The dialog closes only when the record is stored; after a refusal or a failed write it stays
    // open with the entry still in its boxes.
    connect(ButtonOK, &QPushButton::clicked, this, [this] {
        if (store())
            accept();
    });
    connect(CommandNext, &QPushButton::clicked, this, [this] {
        // A refusal has put the focus where the slip is.
        if (store()) {
            // The list is read again because the text just stored now heads the recent ones. Date,
            // times and category are left standing for the next appointment.
            SetEventTexts();
            TextEvent->setFocus();
        }
    });
    TextEvent->setFocus();
}

// Only watches: neither branch swallows the event, so the boxes still handle their own focus.
bool Event_Input::eventFilter(QObject *watched, QEvent *event)
{
    // The times as a box of them is entered: what a slip typed there is taken back to.
    if ((watched == ComboStartTime || watched == ComboEndTime || watched == ComboDuration)
        && event->type() == QEvent::FocusIn) {
        // Focus coming back from the box's own list or from a message window is no new entry.
        // Saving then would overwrite the good times with those of a half typed text, and
        // timesBack would have nothing to return to.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            m_timesAtFocus = m_times;
    }
    // Leaving the end or the duration box, not a pop-up or another window taking the focus
    // for a moment.
    if ((watched == ComboEndTime || watched == ComboDuration)
        && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            // The answer of durationLeft is not needed here, as no storing has to be stopped.
            if (watched == ComboEndTime)
                ComboEndTime_LostFocus();
            else
                durationLeft();
        }
    }
    return QuickEntryDialog::eventFilter(watched, event);
}

// Copies the times from m_times to the boxes, except to the one named by typing, whose text and
// cursor belong to the user at that moment. With a duration of 30, "09:30" typed as the start puts
// "10:00" in the end box and leaves the start box alone. nullptr rewrites all three.
void Event_Input::showTimes(QComboBox *typing)
{
    // A message comes first; the box it speaks of is then put right, also while typed in.
    if (!m_times.message().isEmpty()) {
        ui::MsgBox(m_times.message());
        typing = nullptr;
    }
    if (typing != ComboStartTime)
        setComboText(ComboStartTime, m_times.startText());
    if (typing != ComboEndTime)
        setComboText(ComboEndTime, m_times.endText());
    if (typing != ComboDuration)
        setComboText(ComboDuration, m_times.durationText());
}

// False means the duration was cut, and stops store() so that the user sees the new value before
// it is saved. From 23:00 a duration of 90 would pass midnight: the end becomes 23:59 and the
// duration 59. That fits the day, so the next press goes through.
bool Event_Input::durationLeft()
{
    m_times.durationLeft();
    if (m_times.message().isEmpty())
        return true;
    // The duration cut to fit the day is said, and shown in its box to be taken or typed over.
    showTimes(nullptr);
    platform::backToField(ComboDuration->lineEdit());
    return false;
}

// Checks the start box or the end box; the flag also picks the wording of the message. The message
// comes before timesBack, while the refused text is still in its box.
bool Event_Input::timeTaken(bool start)
{
    const TimeReading time = readTime((start ? ComboStartTime : ComboEndTime)->currentText());
    if (time.isTime())
        return true;
    ui::MsgBox(refusedTimeMessage(start, time));
    timesBack();
    return false;
}

// readNumber only judges the text, so the slip is told separately through the box's own reading.
// The times go back even when the box yields no reading to tell.
bool Event_Input::durationTaken()
{
    if (settings::readNumber(ComboDuration->currentText(), settings::AppointmentMinutes))
        return true;
    if (const std::optional<platform::BoxReading> reading = platform::boxReading(ComboDuration))
        settings::saySlip(*reading);
    timesBack();
    return false;
}

// Takes back all three values, not just the box with the slip. From 09:00 to 09:30, typing
// "12:00x" as the start moves the end to 12:30 at "12:00"; afterwards the boxes read 09:00 and
// 09:30 again. Relies on eventFilter having saved the times when the box was entered.
void Event_Input::timesBack()
{
    m_times = m_timesAtFocus;
    showTimes(nullptr);
}

// Runs when the box is left and again from store(). An end of 09:00 with a start of 10:00 moves
// the start to 09:00 and the duration to 0, which is why all boxes are rewritten.
void Event_Input::ComboEndTime_LostFocus()
{
    m_times.endLeft();
    showTimes(nullptr);
}

void Event_Input::SetEventTexts()
{
    TextEvent->clear();
    TextEvent->addItems(recentEventTexts());
    // Without this the first recent text would stand in the box as if it had been typed.
    TextEvent->setCurrentIndex(-1);
    TextEvent->setEditText(QString());
}

// Runs the checks that can stop the entry before anything is appended: lead days, alarm, duration,
// then the fit within the day. True means stored; any other answer keeps the dialog open.
bool Event_Input::store()
{
    if (!leadDaysTaken(TextDaysBefore))
        return false;
    // Read as the record editor reads its alarm box: "99999999999" was stored as some
    // three thousand years' warning, and the preset for the next entry fell to 0; "-5" was
    // five minutes.
    if (!settings::typedNumber(ComboAlarm))
        return false;
    if (!settings::typedNumber(ComboDuration)) {
        timesBack();
        return false;
    }
    if (!durationLeft())
        return false;
    // An end left before the start (Enter pressed in the end box) is put right first.
    if (platform::readTime(ComboEndTime->currentText()).isTime())
        ComboEndTime_LostFocus();
    // The boxes are read only now, because the duration and end rules above may have rewritten
    // them.
    EventEntry entry;
    entry.text = TextEvent->currentText();
    entry.date = fromQDate(DTPicker1->date());
    entry.startText = ComboStartTime->currentText();
    entry.endText = ComboEndTime->currentText();
    entry.alarmText = ComboAlarm->currentText();
    entry.addStartTime = CheckAddStartTime->isChecked();
    entry.addEndTime = CheckAddEndTime->isChecked();
    entry.category = ComboCategory->currentText();
    entry.icon = iconPath();
    entry.color = colour();
    // No selection gives -1, which the record takes as no format chosen.
    entry.format = ComboExample->currentIndex();
    entry.daysBeforeText = TextDaysBefore->text();
    const EntryResult result = AddEventRecord(entry);
    // A failed write also answers false, but leaves the focus where it is. A refusal does not
    // carry its cause, so this is found again from the texts in entry, which stay as they were
    // sent even after timesBack has changed the boxes.
    if (result != EntryResult::Refused)
        return result == EntryResult::Stored;
    // Met as the record editor meets a time refused: the user is back in the box, which
    // shows the time it held last, chosen whole; the Return or click that led to the message
    // goes no further.
    if (entry.text.trimmed().isEmpty()) {
        TextEvent->setFocus();
    } else if (!platform::readTime(entry.startText).isTime()) {
        timesBack();
        platform::backToField(ComboStartTime->lineEdit());
    } else if (!platform::readTime(entry.endText).isTime()) {
        timesBack();
        platform::backToField(ComboEndTime->lineEdit());
    }
    return false;
}

// ---------------------------------------------------------------------------------------

Birthday_Input::Birthday_Input(QWidget *parent)
    : QuickEntryDialog(parent)
{
    setObjectName(QStringLiteral("Birthday_Input"));
    setWindowTitle(QStringLiteral("Geburtstage eingeben"));

    TextName = named(platform::textBox(new QLineEdit), "TextName");
    TextSurname = named(platform::textBox(new QLineEdit), "TextSurname");
    DTPicker1 = datePicker("DTPicker1");
    CheckAge = named(new QCheckBox(QStringLiteral("Alter")), "CheckAge");
    CheckYear = named(new QCheckBox(QStringLiteral("Jahrgang")), "CheckYear");
    ComboExample = named(new QComboBox, "ComboExample");
    TextDaysBefore = named(settings::numberBox(new QLineEdit, settings::LeadDays,
                               QStringLiteral("Tage vorher anzeigen")),
        "TextDaysBefore");
    TextDaysBefore->setMaximumWidth(48);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Vorname:")), 0, 0);
    grid->addWidget(TextName, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Name:")), 0, 3);
    grid->addWidget(TextSurname, 0, 4, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Datum:")), 1, 0);
    grid->addWidget(DTPicker1, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Anzeige ergänzen mit:")), 1, 3);
    grid->addWidget(CheckAge, 1, 4);
    grid->addWidget(CheckYear, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("Kategorie:")), 2, 0);
    grid->addWidget(ComboCategory, 2, 1, 1, 2);
    grid->addWidget(ButtonIcon, 2, 3);
    grid->addWidget(CommandColor, 2, 4);
    grid->addWidget(TextColor, 2, 5);
    grid->addWidget(new QLabel(QStringLiteral("Standard-\nansicht:")), 3, 0);
    grid->addWidget(ComboExample, 3, 1, 1, 5);
    grid->addWidget(TextDaysBefore, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("Tage vorher anzeigen")), 4, 2, 1, 4);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    QLayout *buttons = buttonRow(QStringLiteral("Speichern"), QStringLiteral("Nächster"));
    layout->addLayout(buttons);
    platform::fitToScreen(this, buttons);

    setupCategory(QStringLiteral("Geburtstag"));
    DTPicker1->setDate(pickerDate(DatePartOnly(mainwindow::NewEntryDate)));
    TextDaysBefore->setText(QString::number(settings::SettingDefaultDaysBefore));
    for (int i = 0;
         i < settings::BirthdayTextCount && i < int(settings::BirthdayTextExamples.size()); ++i)
        ComboExample->addItem(settings::BirthdayTextExamples.at(i));
    // -1 is the index for no selection, needed when there is no birthday text to offer.
    ComboExample->setCurrentIndex(ComboExample->count() > 0 ? 0 : -1);

    // The lead days are checked here and not in store(): a false from store() sends the focus to
    // the first name, which would pull the user away from the lead days box to be corrected.
    connect(ButtonOK, &QPushButton::clicked, this, [this] {
        if (!leadDaysTaken(TextDaysBefore))
            return;
        if (store())
            accept();
        else
            TextName->setFocus();
    });
    connect(CommandNext, &QPushButton::clicked, this, [this] {
        if (!leadDaysTaken(TextDaysBefore))
            return;
        // Only the names and the date are reset; category, colour, format and the two ticks serve
        // the next birthday as well.
        if (store()) {
            TextName->clear();
            TextSurname->clear();
            // The next birthday starts from today, not from the day the dialog was opened for.
            DTPicker1->setDate(pickerDate(Date()));
        }
        // Reached after a refusal too, so the user starts at the first name either way.
        TextName->setFocus();
    });
    TextName->setFocus();
}

// Expects the lead days to have been checked by the caller. A missing name and a failed write both
// come back as false, and the button handlers treat them alike.
bool Birthday_Input::store()
{
    BirthdayEntry entry;
    entry.firstName = TextName->text();
    entry.lastName = TextSurname->text();
    entry.date = fromQDate(DTPicker1->date());
    entry.withAge = CheckAge->isChecked();
    entry.withYear = CheckYear->isChecked();
    entry.category = ComboCategory->currentText();
    entry.icon = iconPath();
    entry.color = colour();
    entry.format = ComboExample->currentIndex();
    entry.daysBeforeText = TextDaysBefore->text();
    return AddBirthdayRecord(entry) == EntryResult::Stored;
}

// ---------------------------------------------------------------------------------------

ToDo_Input::ToDo_Input(QWidget *parent)
    : QuickEntryDialog(parent)
{
    setObjectName(QStringLiteral("ToDo_Input"));
    setWindowTitle(QStringLiteral("Aufgabe eingeben"));

    TextEvent = named(platform::textBox(new QLineEdit), "TextEvent");
    DTPicker1 = datePicker("DTPicker1");
    // Fractions are switched off, since a priority has to be a whole number from 0 to 999; the
    // list offers just the lowest ones, and others can be typed.
    ComboPriority = settings::numberBox(
        editableCombo("ComboPriority",
            { QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                QStringLiteral("4"), QStringLiteral("5") }),
        settings::Priorities, QStringLiteral("Priorität"), settings::Fractions::No,
        priorityRangeMessage());

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Text:")), 0, 0);
    grid->addWidget(TextEvent, 0, 1, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("Start:")), 1, 0);
    grid->addWidget(DTPicker1, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Priorität:")), 1, 3);
    grid->addWidget(ComboPriority, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Kategorie:")), 2, 0);
    grid->addWidget(ComboCategory, 2, 1, 1, 2);
    grid->addWidget(ButtonIcon, 2, 3);
    grid->addWidget(CommandColor, 2, 4);
    grid->addWidget(TextColor, 2, 5);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    QLayout *buttons = buttonRow(QStringLiteral("OK"), QStringLiteral("Nächste"));
    layout->addLayout(buttons);
    platform::fitToScreen(this, buttons);

    setupCategory(QStringLiteral("Sonstiges"));
    ComboPriority->setEditText(QStringLiteral("0"));
    // A to-do starts from today, unlike the appointment and the birthday, which open on the day in
    // NewEntryDate.
    DTPicker1->setDate(pickerDate(Date()));

    // Nothing is done about the focus here when storing fails: store() has already placed it.
    connect(ButtonOK, &QPushButton::clicked, this, [this] {
        if (store())
            accept();
    });
    connect(CommandNext, &QPushButton::clicked, this, [this] {
        // Date, priority and category are kept, so that several similar to-dos can be entered in a
        // row.
        if (store()) {
            TextEvent->clear();
            TextEvent->setFocus();
        }
    });
    TextEvent->setFocus();
}

// Does no checking of its own beforehand: text and priority are judged by AddTodoRecord, and the
// focus is set from its answer.
bool ToDo_Input::store()
{
    TodoEntry entry;
    entry.text = TextEvent->text();
    entry.date = fromQDate(DTPicker1->date());
    entry.category = ComboCategory->currentText();
    entry.icon = iconPath();
    entry.color = colour();
    entry.priorityText = ComboPriority->currentText();
    // The result does not name the box at fault. A refusal with a text present can only mean the
    // priority; a blank text, even beside a bad priority, and a failed write both lead to the text
    // box.
    const EntryResult result = AddTodoRecord(entry);
    if (result == EntryResult::Stored)
        return true;
    // A priority refused is met as the record editor meets it: the user is back in the box,
    // its text chosen whole to be typed over; the Return or click that led to the message
    // goes no further.
    if (result == EntryResult::Refused && !entry.text.trimmed().isEmpty())
        platform::backToField(ComboPriority->lineEdit());
    else
        TextEvent->setFocus();
    return false;
}

} // namespace editing
