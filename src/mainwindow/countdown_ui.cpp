/*
 * Puts the countdown on screen by filling the slots of countdownViews(), the commands and the
 * timer hooks, through which the countdown's logic reaches these windows. A tick of Timer3 comes
 * to the picker through showPicker and, at zero, opens the notification; a time set in the picker
 * goes the other way through setCountdownPicker(). The two dialogs work on copies of the timer
 * settings and write them back on OK, while the notification reads the settings once, when it is
 * built. registerCountdown() makes these connections, so it has to run first.
 */
#include "mainwindow/countdown_ui.h"

#include "mainwindow/commands.h"
#include "mainwindow/countdown.h"
#include "mainwindow/mainform_ui.h"
#include "mainwindow/pendingservices.h"
#include "mainwindow/soundoutput_ui.h"
#include "mainwindow/toolbar.h"
#include "mainwindow/tray_ui.h"
#include "mainwindow/twips.h"
#include "platform/cancelbutton_ui.h"
#include "platform/dateedit_ui.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/returnbutton_ui.h"
#include "platform/safefile.h"
#include "platform/screenfit_ui.h"
#include "platform/valuebox_ui.h"
#include "settings/settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSoundEffect>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cmath>

namespace mainwindow {

namespace {

// The window deletes itself when closed; the QPointer then turns null instead of dangling.
QPointer<TimerNotification> openNotification;
// True while showPicker writes a time into the picker, so that timeChanged does not take it for an
// entry by the user.
bool pickerUpdating = false;

// Enter in the picker starts the countdown with the time typed; it never reaches the
// window's default button, which may end the program.
class CountdownPicker : public platform::TimeEdit
{
public:
    using platform::TimeEdit::TimeEdit;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // The field takes the time typed first.
        platform::TimeEdit::keyPressEvent(event);
        // Only the two Enter keys go on to the start; for other keys the field's own handling is
        // all.
        if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
            return;
        // The field has said that what was typed is no time: the countdown waits for one.
        if (event->isAccepted())
            return;
        // Accepting the key stops Qt from passing it on to the parent widgets.
        event->accept();
        // Timer_Start_Pause toggles, so running it during a countdown would pause it. Enter then
        // only takes over the time typed.
        if (!countdownRunning())
            runCommand(QStringLiteral("Timer_Start_Pause"));
    }

    // The time typed is the countdown's, or the time left for a slip.
    void typingEnded() override { setCountdownPicker(QTime(0, 0).secsTo(time())); }
};

// The parent widget owns the picker and may delete it first, which is why the view slots test this
// pointer before they use it.
QPointer<CountdownPicker> picker;

// Colours are stored red first: red + 256 * green + 65536 * blue.
QColor storedColor(qint32 value)
{
    // Takes one byte per channel: 33023 is 255 + 256 * 128, which gives red 255, green 128 and
    // blue 0. Bits above the third byte are ignored.
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

// The inverse of storedColor(); alpha is not kept, so the result stays between 0 and 16777215.
qint32 colorValue(const QColor &color)
{
    return color.red() + 256 * color.green() + 65536 * color.blue();
}

// A stored size of zero or less is not applied, and the font keeps its default size.
QFont timerFont()
{
    QFont font(settings::SettingTimerFont.trimmed());
    if (settings::SettingTimerFontSize > 0)
        font.setPointSize(settings::SettingTimerFontSize);
    return font;
}

// WindowText is the palette role a QLabel draws its text with; the other roles keep their colours.
void showColored(QLabel *label, const QColor &color, const QFont &font)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setFont(font);
}

// A relative sound file lies in the program's folder.
QString soundPath(const QString &name)
{
    return platform::programPath(name.trimmed());
}

// The effect becomes a child of owner and is deleted with it. Callers keep the pointer to stop the
// sound, which an infinite loop needs because it has no end of its own.
QSoundEffect *playSound(QObject *owner, const QString &path, bool repeat)
{
    auto *sound = new QSoundEffect(owner);
    sound->setSource(QUrl::fromLocalFile(path));
    sound->setLoopCount(repeat ? QSoundEffect::Infinite : 1);
    sound->play();
    return sound;
}

// Starts hidden, so the layout gives it no room until a caller sets a text and shows it.
QLabel *noteLabel(QWidget *parent)
{
    auto *note = new QLabel(parent);
    note->setObjectName(QStringLiteral("SoundNote"));
    note->setWordWrap(true);
    note->setVisible(false);
    return note;
}

// Centres on the owner if it is visible, otherwise on the primary screen, and does not move the
// window when there is neither. The window needs its final size first: at 400 x 200 on an area of
// 1920 x 1040 from the origin, the centres (959, 519) and (199, 99) put it at (760, 420).
void centreOn(QWidget *window, const QWidget *owner)
{
    const QRect area = owner && owner->isVisible() ? owner->frameGeometry()
        : QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                        : QRect();
    if (area.isValid())
        window->move(area.center() - window->rect().center());
}

} // namespace

// Text, font, colour and sound are read here once, so settings changed later show only in the next
// notification.
TimerNotification::TimerNotification(QWidget *owner)
    : QDialog(owner,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
    , m_label1(new QLabel(this))
    , m_soundNote(noteLabel(this))
    , m_buttonOK(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("TimerNotification"));
    setWindowTitle(QStringLiteral("Corvessa - Wecker"));
    setWindowIcon(TrayIcon::programIcon());
    // Closing deletes the object, so it has to be created with new, as showNotification() does.
    setAttribute(Qt::WA_DeleteOnClose);
    // Not modal, so the program's other windows stay usable while the alarm shows.
    setModal(false);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setAlignment(Qt::AlignCenter);
    m_label1->setWordWrap(true);
    m_label1->setText(settings::SettingTimerText);
    showColored(m_label1, storedColor(settings::SettingTimerColor), timerFont());
    m_buttonOK->setObjectName(QStringLiteral("ButtonOK"));
    platform::setReturnButton(this, m_buttonOK);
    connect(m_buttonOK, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label1, 1);
    layout->addWidget(m_soundNote);
    layout->addWidget(m_buttonOK, 0, Qt::AlignHCenter);
    m_buttonOK->setMinimumWidth(twipsToPixels(2172));
    setMinimumSize(twipsToPixels(3750), twipsToPixels(1920));

    // Fetched before adjustSize(), so that a visible note counts in the window's size. An empty
    // one leaves the label hidden.
    const QString note = takeNoSoundNote();
    if (!note.isEmpty()) {
        m_soundNote->setText(note);
        m_soundNote->setVisible(true);
    }
    // Without a sound output m_sound stays null, which stopSound() allows for. Only a repeat
    // setting of exactly 1 loops; other values play the sound once.
    if (soundOutputAvailable())
        m_sound = playSound(
            this, soundPath(settings::SettingTimerSound), settings::SettingTimerSoundRepeat == 1);
    adjustSize();
    // A large alarm font scrolls the text; the button stays in reach.
    platform::fitToScreen(this, m_buttonOK);
    // The null owner centres the alarm on the primary screen, even when the dialog was given an
    // owner.
    centreOn(this, nullptr);
}

// Covers a window destroyed without being closed, for example together with its owner. The sound
// is a child object and still exists at this point.
TimerNotification::~TimerNotification()
{
    stopSound();
}

// The window returned belongs to itself and is gone some time after it closes, so callers should
// not hold on to the plain pointer.
TimerNotification *TimerNotification::showNotification()
{
    // A closed window is on its way out: a new one takes its place.
    if (!openNotification || !openNotification->isVisible())
        openNotification = new TimerNotification();
    openNotification->show();
    openNotification->raise();
    return openNotification;
}

// May run several times for one window, from done(), closeEvent() and the destructor.
void TimerNotification::stopSound()
{
    if (m_sound)
        m_sound->stop();
}

// Closing by the title bar comes through here, and the sound ends before QDialog handles the
// event.
void TimerNotification::closeEvent(QCloseEvent *event)
{
    stopSound();
    QDialog::closeEvent(event);
}

// accept() and reject() both end here, so OK and Esc silence the alarm too.
void TimerNotification::done(int result)
{
    stopSound();
    QDialog::done(result);
}

// The colour and font are loaded into members that serve as working copies. The settings stay as
// they are until ButtonOK_Click(), so Cancel only has to close the dialog.
TimerSetText::TimerSetText(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_textTimer(platform::textBox(new QLineEdit(this)))
    , m_preview(new QLabel(this))
    , m_color(storedColor(settings::SettingTimerColor))
    , m_font(timerFont())
{
    setObjectName(QStringLiteral("TimerSetText"));
    setWindowTitle(QStringLiteral("Alarm Texteinstellungen"));
    setWindowIcon(TrayIcon::programIcon());
    setModal(true);
    m_textTimer->setObjectName(QStringLiteral("TextTimer"));
    m_textTimer->setText(settings::SettingTimerText);
    // The dialog opens with the text chosen: what is typed replaces it.
    m_textTimer->setFocus();
    m_textTimer->selectAll();
    m_preview->setObjectName(QStringLiteral("Label1"));
    m_preview->setFrameShape(QFrame::Box);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setWordWrap(true);
    m_preview->setMinimumSize(twipsToPixels(3492), twipsToPixels(1212));
    m_preview->setText(settings::SettingTimerText);
    showColored(m_preview, m_color, m_font);
    // Connected after the first text was set, which is why the preview was given its text
    // separately above.
    connect(m_textTimer, &QLineEdit::textChanged, m_preview, &QLabel::setText);

    auto *buttonColor = new QPushButton(QStringLiteral("Farbe"), this);
    buttonColor->setObjectName(QStringLiteral("ButtonColor"));
    auto *buttonFont = new QPushButton(QStringLiteral("Schriftart"), this);
    buttonFont->setObjectName(QStringLiteral("ButtonFont"));
    auto *buttonOK = new QPushButton(QStringLiteral("OK"), this);
    buttonOK->setObjectName(QStringLiteral("ButtonOK"));
    auto *buttonCancel = platform::cancelButton(this);
    buttonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    platform::setReturnButton(this, buttonOK);
    connect(buttonColor, &QPushButton::clicked, this, [this] {
        // The colour dialog starts from the stored colour.
        const QColor color = QColorDialog::getColor(
            storedColor(settings::SettingTimerColor), this, QStringLiteral("Farbe"));
        // A cancelled colour dialog returns an invalid colour; the preview then keeps the one it
        // has.
        if (color.isValid())
            setPreviewColor(color);
    });
    // Starts from m_font, so a second visit begins with the font chosen last in this dialog. On
    // cancel ok is false and nothing changes.
    connect(buttonFont, &QPushButton::clicked, this, [this] {
        bool ok = false;
        const QFont font
            = QFontDialog::getFont(&ok, m_font, this, QStringLiteral("Schriftart auswählen"));
        if (ok)
            setPreviewFont(font);
    });
    connect(buttonOK, &QPushButton::clicked, this, &TimerSetText::ButtonOK_Click);
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_textTimer);
    auto *choose = new QHBoxLayout;
    choose->addWidget(buttonColor);
    choose->addWidget(buttonFont);
    choose->addStretch(1);
    layout->addLayout(choose);
    auto *label2 = new QLabel(QStringLiteral("Vorschau:"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(label2);
    layout->addWidget(m_preview, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(buttonOK);
    buttons->addStretch(1);
    buttons->addWidget(buttonCancel);
    layout->addLayout(buttons);
    adjustSize();
    platform::fitToScreen(this, buttons);
    centreOn(this, owner);
}

// Keeps the colour for ButtonOK_Click() and redraws with the current font, so colour and font can
// be chosen in either order.
void TimerSetText::setPreviewColor(const QColor &color)
{
    m_color = color;
    showColored(m_preview, m_color, m_font);
}

void TimerSetText::setPreviewFont(const QFont &font)
{
    m_font = font;
    showColored(m_preview, m_color, m_font);
}

// Copies the working values into the settings and saves them before the dialog closes.
void TimerSetText::ButtonOK_Click()
{
    settings::SettingTimerColor = colorValue(m_color);
    settings::SettingTimerFont = m_font.family();
    // pointSizeF() is -1 for a font that was set in pixels.
    const double points = m_font.pointSizeF() > 0 ? m_font.pointSizeF() : m_font.pointSize();
    // Rounds to whole points, halves upwards: 10.5 is stored as 11. The lower limit turns -1 into
    // 1, so timerFont() gets a size it applies, and the upper one keeps the value within qint16.
    settings::SettingTimerFontSize = qint16(std::clamp(std::lround(points), 1L, 999L));
    settings::SettingTimerText = m_textTimer->text();
    settings::SaveSettings();
    accept();
}

// No sound exists until the first test, so m_sound starts out null.
TimerSetSound::TimerSetSound(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_textSoundFile(platform::textBox(new QLineEdit(this)))
    , m_checkRepeat(new QCheckBox(QStringLiteral("Sound wiederholen"), this))
    , m_buttonTestSound(new QPushButton(QStringLiteral("Testen"), this))
    , m_soundNote(noteLabel(this))
{
    setObjectName(QStringLiteral("TimerSetSound"));
    setWindowTitle(QStringLiteral("Alarm Sound Einstellungen"));
    setWindowIcon(TrayIcon::programIcon());
    setModal(true);
    m_textSoundFile->setObjectName(QStringLiteral("TextSoundFile"));
    m_textSoundFile->setText(settings::SettingTimerSound);
    m_textSoundFile->setFocus();
    m_textSoundFile->selectAll();
    m_checkRepeat->setObjectName(QStringLiteral("CheckRepeat"));
    m_checkRepeat->setChecked(settings::SettingTimerSoundRepeat == 1);
    m_buttonTestSound->setObjectName(QStringLiteral("ButtonTestSound"));
    auto *choose = new QPushButton(QStringLiteral("..."), this);
    choose->setObjectName(QStringLiteral("CommandSetSound"));
    auto *buttonOK = new QPushButton(QStringLiteral("OK"), this);
    buttonOK->setObjectName(QStringLiteral("ButtonOK"));
    auto *buttonCancel = platform::cancelButton(this);
    buttonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    platform::setReturnButton(this, buttonOK);

    connect(choose, &QPushButton::clicked, this, [this] {
        // Opens in the folder of the file now entered, resolved as for playing: a plain file name
        // leads to the program's folder.
        const QString start = QFileInfo(soundPath(m_textSoundFile->text())).absolutePath();
        const QString path = QFileDialog::getOpenFileName(this,
            QStringLiteral("Sound-Datei auswählen"), start, QStringLiteral("Wave-Dateien (*.wav)"));
        // An empty path means the user cancelled, and the entry stays.
        if (path.isEmpty())
            return;
        // A pipe or a folder is there, but no sound to play: said with its reason.
        if (platform::refuseUnreadableFile(path, QStringLiteral("Open File")))
            return;
        // Changes only the text box; the setting follows with OK.
        m_textSoundFile->setText(path);
    });
    connect(m_buttonTestSound, &QPushButton::clicked, this, &TimerSetSound::ButtonTestSound_Click);
    connect(buttonOK, &QPushButton::clicked, this, &TimerSetSound::ButtonOK_Click);
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QGridLayout(this);
    auto *label1 = new QLabel(QStringLiteral("Sound Datei:"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(label1, 0, 0, 1, 2);
    layout->addWidget(m_textSoundFile, 1, 0);
    layout->addWidget(choose, 1, 1);
    auto *row = new QHBoxLayout;
    row->addWidget(m_checkRepeat);
    row->addStretch(1);
    row->addWidget(m_buttonTestSound);
    layout->addLayout(row, 2, 0, 1, 2);
    layout->addWidget(m_soundNote, 3, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(buttonOK);
    buttons->addStretch(1);
    buttons->addWidget(buttonCancel);
    layout->addLayout(buttons, 4, 0, 1, 2);
    adjustSize();
    platform::fitToScreen(this, buttons);
    centreOn(this, owner);
}

TimerSetSound::~TimerSetSound()
{
    stopSound();
}

// The stopped effect is kept until the next test replaces it or the dialog deletes it.
void TimerSetSound::stopSound()
{
    if (m_sound)
        m_sound->stop();
}

// The button's own caption is the state: it reads "Stopp" only after a repeating test was started.
// A single test ends by itself, so the caption stays "Testen" and another click starts the sound
// afresh.
void TimerSetSound::ButtonTestSound_Click()
{
    if (m_buttonTestSound->text() == QLatin1String("Stopp")) {
        stopSound();
        m_buttonTestSound->setText(QStringLiteral("Testen"));
        return;
    }
    const QString path = soundPath(m_textSoundFile->text());
    // isFile() turns away a missing file and a folder alike.
    if (m_textSoundFile->text().trimmed().isEmpty() || !QFileInfo(path).isFile()) {
        ui::MsgBox(
            QStringLiteral("Keine gültige Sound-Datei"), ui::Buttons::Ok, ui::Icon::Critical);
        return;
    }
    // Without an output nothing is played, and the caption stays "Testen" because there is nothing
    // to stop.
    if (!soundOutputAvailable()) {
        const QString note = takeNoSoundNote();
        if (!note.isEmpty()) {
            m_soundNote->setText(note);
            m_soundNote->setVisible(true);
        }
        return;
    }
    stopSound();
    // Without this each test would leave one more effect behind as a child of the dialog. Deleting
    // null on the first test does nothing.
    delete m_sound;
    m_sound = playSound(this, path, m_checkRepeat->isChecked());
    // The box is read when the test starts; ticking it later does not change a sound already
    // playing.
    if (m_checkRepeat->isChecked())
        m_buttonTestSound->setText(QStringLiteral("Stopp"));
}

// Sets the values in memory only. The command "timer_set_sound" saves them once exec() has
// returned, so another caller has to call SaveSettings() itself.
void TimerSetSound::ButtonOK_Click()
{
    stopSound();
    settings::SettingTimerSound = m_textSoundFile->text();
    settings::SettingTimerSoundRepeat = m_checkRepeat->isChecked() ? 1 : 0;
    accept();
}

// No closeEvent() is needed here: QDialog answers the closing of a visible dialog with reject(),
// which arrives in this method.
void TimerSetSound::done(int result)
{
    stopSound();
    QDialog::done(result);
}

// The slots set below read the global picker, not a captured one, so after a second call they work
// on the new picker.
QTimeEdit *createCountdownPicker(QWidget *parent)
{
    // Deleting the old picker also takes it out of its parent.
    delete picker;
    picker = new CountdownPicker(parent);
    picker->setObjectName(QStringLiteral("DTPickerTimer"));
    picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    // Set before timeChanged is connected, so the first value is not reported back as an entry.
    picker->setTime(QTime(0, 0).addSecs(CountdownSeconds));
    // A time half typed is none the countdown takes: it is read when the typing ends.
    QObject::connect(picker, &QTimeEdit::timeChanged, picker, [](QTime time) {
        // Arrow keys or the wheel pass this test and set the countdown at once, with 00:01:30
        // becoming 90 seconds.
        if (!pickerUpdating && !picker->typingUnderWay())
            setCountdownPicker(QTime(0, 0).secsTo(time));
    });
    countdownViews().showPicker = [](qint32 seconds) {
        if (!picker)
            return;
        // Seconds since midnight as a time: 3725 gives 01:02:05.
        const QTime left = QTime(0, 0).addSecs(seconds);
        // A whole time typed is the countdown's from now on: the box shows what it does. What
        // is still being typed is left alone; a slip keeps the time left.
        if (picker->typingUnderWay()) {
            // The typing is ended only if it is a whole time. If it is not, or ending it fails,
            // the picker gets the time left to fall back on.
            if (!picker->typedWhole() || !picker->endTypingNow())
                picker->keepOnSlip(left);
            // Leaves without setTime() in both cases, so a tick does not write over what the user
            // typed.
            return;
        }
        // The flag has to enclose setTime(), because Qt emits timeChanged from within that call.
        pickerUpdating = true;
        picker->setTime(left);
        pickerUpdating = false;
    };
    // True when there is no picker, nothing is being typed, or the typing ends with a valid time.
    // On false, Timer_Start_Pause() returns before it touches Timer3.
    countdownViews().takeTyping
        = [] { return !picker || !picker->typingUnderWay() || picker->endTypingNow(); };
    // Timer_Stop() calls this before showPicker, so that the start time is not held back by typing
    // still under way.
    countdownViews().dropTyping = [] {
        if (picker)
            picker->dropTyping();
    };
    return picker;
}

// The commands and hooks keep a reference to window, so it must outlive their last use.
void registerCountdown(MainForm &window)
{
    MainFormHost &host = window;
    const auto startPause = [&host] { Timer_Start_Pause(host); };
    const auto stop = [&host] { Timer_Stop(host); };
    // Both names run the same callable; Enter in the picker uses "Timer_Start_Pause".
    registerCommand(QStringLiteral("start-pause"), startPause);
    registerCommand(QStringLiteral("Timer_Start_Pause"), startPause);
    registerCommand(QStringLiteral("stop"), stop);
    registerCommand(QStringLiteral("Timer_Stop"), stop);
    QPointer<QWidget> owner(&window);
    // The QPointer hands the dialog a null owner if the window is already gone.
    registerCommand(QStringLiteral("timer_select_text"), [owner] {
        TimerSetText dialog(owner);
        dialog.exec();
        settings::SaveSettings();
    });
    registerCommand(QStringLiteral("timer_set_sound"), [owner] {
        TimerSetSound dialog(owner);
        dialog.exec();
        // Runs after Cancel as well, but it is needed for OK, which does not save by itself.
        settings::SaveSettings();
    });
    serviceHooks().Timer3_Timer = [&host] { Timer3_Tick(host); };
    // More than a redraw: Timer_Stop() also switches Timer3 off and goes back to the stored start
    // value.
    serviceHooks().ResetCountdownDisplay = [&host] { Timer_Stop(host); };
    countdownViews().showNotification = [] { TimerNotification::showNotification(); };

    // The toolbar shows the picker in its place and the start button's state.
    if (QWidget *place = window.countdownPlace()) {
        QTimeEdit *timePicker = createCountdownPicker(place);
        if (place->layout())
            place->layout()->addWidget(timePicker);
    }
    countdownViews().showButton = [](int image, const QString &toolTip) {
        toolbar::setButtonImage(toolbar::CountdownButtonPosition, image);
        toolbar::setButtonToolTip(toolbar::CountdownButtonPosition, toolTip);
    };
    // The slot hears only of later changes, so the present picture and tooltip are passed on once
    // here.
    countdownViews().showButton(countdownButtonImage(), countdownToolTip());
}

} // namespace mainwindow
