#pragma once

// The windows of the countdown alarm clock: the notification at zero, the dialogs of its
// text and its sound, and the time picker that the toolbar places.
//
// What the toolbar calls: the commands "start-pause" and "stop" (also registered as
// "Timer_Start_Pause" and "Timer_Stop") for its two buttons, "timer_select_text" and
// "timer_set_sound" for the entries of the start button's menu; createCountdownPicker()
// for the picker it lays over its placeholder; and countdownViews().showButton, set by the
// toolbar, to show the start button's picture and tooltip (countdownButtonImage() and
// countdownToolTip() give the state at the moment it registers).

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSoundEffect;
class QTimeEdit;

namespace mainwindow {

class MainForm;

// `TimerNotification`: the user's text in the user's font and colour, with the sound,
// repeated until the window closes when TimerSoundRepeat is 1.
class TimerNotification : public QDialog
{
    Q_OBJECT
public:
    explicit TimerNotification(QWidget *owner = nullptr);
    ~TimerNotification() override;

    QLabel *label1() const { return m_label1; }
    QLabel *soundNote() const { return m_soundNote; }
    QPushButton *buttonOK() const { return m_buttonOK; }
    QSoundEffect *sound() const { return m_sound; }

    // Shows the window, or raises the one that is open (no new sound, same text).
    static TimerNotification *showNotification();

protected:
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void stopSound();

    QLabel *m_label1;
    QLabel *m_soundNote;
    QPushButton *m_buttonOK;
    QSoundEffect *m_sound = nullptr;
};

// `TimerSetText`: the countdown's message, colour and font, with a preview.
class TimerSetText : public QDialog
{
    Q_OBJECT
public:
    explicit TimerSetText(QWidget *owner = nullptr);

    QLineEdit *textTimer() const { return m_textTimer; }
    QLabel *preview() const { return m_preview; }
    void setPreviewColor(const QColor &color);
    void setPreviewFont(const QFont &font);

    void ButtonOK_Click();

private:
    QLineEdit *m_textTimer;
    QLabel *m_preview;
    QColor m_color;
    QFont m_font;
};

// `TimerSetSound`: the countdown's sound file and whether it repeats, with a test.
class TimerSetSound : public QDialog
{
    Q_OBJECT
public:
    explicit TimerSetSound(QWidget *owner = nullptr);
    ~TimerSetSound() override;

    QLineEdit *textSoundFile() const { return m_textSoundFile; }
    QCheckBox *checkRepeat() const { return m_checkRepeat; }
    QPushButton *buttonTestSound() const { return m_buttonTestSound; }
    QLabel *soundNote() const { return m_soundNote; }

    void ButtonTestSound_Click();
    void ButtonOK_Click();

protected:
    void done(int result) override;

private:
    void stopSound();

    QLineEdit *m_textSoundFile;
    QCheckBox *m_checkRepeat;
    QPushButton *m_buttonTestSound;
    QLabel *m_soundNote;
    QSoundEffect *m_sound = nullptr;
};

// The picker `DTPickerTimer` ("HH:mm:ss"), bound to the countdown: what the user sets is
// the next start value, the ticks show the time left; Enter in it starts the countdown
// (command "Timer_Start_Pause") unless it runs. One picker at a time.
QTimeEdit *createCountdownPicker(QWidget *parent);

// Registers the countdown's commands, fills the window's Timer3 and ResetCountdownDisplay
// steps, and shows the notification on top of the window.
void registerCountdown(MainForm &window);

} // namespace mainwindow
