#pragma once

// The countdown alarm clock of the toolbar: a time picker counted down one second per tick
// of the main window's Timer3, a start/pause button and a stop button. At zero it shows
// the notification with the user's text, font, colour and sound and returns to its start
// value, which stays stored between runs (LastTimerValue).
//
// States: stopped (Timer3 off, the picker shows the start value), running (Timer3 on, the
// picker shows the time left), paused (Timer3 off, the time left stays). The toolbar shows
// the state on the start/pause button (image 17 or 18, and its tooltip).

#include "mainwindow/mainform.h"

#include <QString>
#include <functional>

namespace mainwindow {

// The picker's value in seconds of the day (0 to 86399): the start value while stopped,
// the time left while running or paused.
extern qint32 CountdownSeconds;
// True when the next start takes its start value from the picker (after a stop).
extern bool CountdownValueChanged;

// The start/pause button: pauses a running countdown, starts or resumes one otherwise.
void Timer_Start_Pause(MainFormHost &host);
// The stop button, the start-up and the end of a countdown: back to the start value.
void Timer_Stop(MainFormHost &host);
// The tick of Timer3.
void Timer3_Tick(MainFormHost &host);
// The user set the picker.
void setCountdownPicker(qint32 seconds);
// True from a start until the next pause or stop.
bool countdownRunning();

// The start/pause button's picture (17 stopped or paused, 18 running) and tooltip
// ("Wecker starten", "Wecker anhalten", "Wecker fortsetzen").
int countdownButtonImage();
QString countdownToolTip();

// What the countdown shows, registered by the windows that show it; empty slots show
// nothing.
struct CountdownViews
{
    // The picker's time (seconds of the day).
    std::function<void(qint32 seconds)> showPicker;
    // The start/pause button's picture and tooltip.
    std::function<void(int image, const QString &toolTip)> showButton;
    // The notification at zero (modeless; a second call while it is open only raises it).
    std::function<void()> showNotification;
    // Ends a typing into the picker before the start/pause button acts: false when what is
    // typed is no time, which the picker has said.
    std::function<bool()> takeTyping;
    // Drops what is left half typed in the picker: the countdown is over, and the picker shows
    // the time it starts from.
    std::function<void()> dropTyping;
};
CountdownViews &countdownViews();

} // namespace mainwindow
