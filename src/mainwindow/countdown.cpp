#include "mainwindow/countdown.h"

#include "settings/settings.h"

namespace mainwindow {

qint32 CountdownSeconds = 0;
bool CountdownValueChanged = true;

namespace {

constexpr qint32 SecondsPerDay = 86400;
constexpr int ImageStart = 17;
constexpr int ImagePause = 18;

int buttonImage = ImageStart;
QString buttonToolTip = QStringLiteral("Wecker starten");

void showButton(int image, const QString &toolTip)
{
    buttonImage = image;
    buttonToolTip = toolTip;
    if (countdownViews().showButton)
        countdownViews().showButton(image, toolTip);
}

void showPicker()
{
    if (countdownViews().showPicker)
        countdownViews().showPicker(CountdownSeconds);
}

} // namespace

CountdownViews &countdownViews()
{
    static CountdownViews views;
    return views;
}

void Timer_Start_Pause(MainFormHost &host)
{
    // The button takes no focus from the picker: the time typed there counts first.
    if (countdownViews().takeTyping && !countdownViews().takeTyping())
        return;
    if (host.timerRunning(MainTimer::Timer3)) {
        host.setTimerRunning(MainTimer::Timer3, false);
        showButton(ImageStart, QStringLiteral("Wecker fortsetzen"));
        return;
    }
    host.setTimerRunning(MainTimer::Timer3, true);
    // A resumed countdown keeps the start value of its first start.
    if (CountdownValueChanged)
        settings::SettingLastTimerValue = CountdownSeconds;
    CountdownValueChanged = false;
    settings::SaveSettings();
    showButton(ImagePause, QStringLiteral("Wecker anhalten"));
}

void Timer_Stop(MainFormHost &host)
{
    host.setTimerRunning(MainTimer::Timer3, false);
    // A stored value beyond a day cannot be shown; the picker keeps its time then.
    const qint32 start = settings::SettingLastTimerValue;
    if (start >= 0 && start < SecondsPerDay)
        CountdownSeconds = start;
    if (countdownViews().dropTyping)
        countdownViews().dropTyping();
    showPicker();
    CountdownValueChanged = true;
    showButton(ImageStart, QStringLiteral("Wecker starten"));
}

void Timer3_Tick(MainFormHost &host)
{
    // One second per tick: the countdown counts ticks, not the clock.
    CountdownSeconds -= 1;
    if (CountdownSeconds > 0) {
        showPicker();
        return;
    }
    CountdownSeconds = 0;
    if (countdownViews().showNotification)
        countdownViews().showNotification();
    Timer_Stop(host);
}

void setCountdownPicker(qint32 seconds)
{
    if (seconds >= 0 && seconds < SecondsPerDay)
        CountdownSeconds = seconds;
}

bool countdownRunning()
{
    // The start button shows the pause picture exactly while the countdown runs.
    return buttonImage == ImagePause;
}

int countdownButtonImage()
{
    return buttonImage;
}

QString countdownToolTip()
{
    return buttonToolTip;
}

} // namespace mainwindow
