/*
 * Asks the system for its audio outputs and hands out one German notice per run when there is
 * none; a fixed answer can replace the system's.
 */
#include "mainwindow/soundoutput_ui.h"

#include <QAudioDevice>
#include <QMediaDevices>

namespace mainwindow {

namespace {

int fixedAnswer = -1;
bool noted = false;

} // namespace

bool soundOutputAvailable()
{
    if (fixedAnswer >= 0)
        return fixedAnswer == 1;
    return !QMediaDevices::audioOutputs().isEmpty();
}

QString noSoundText()
{
    return QStringLiteral("Töne können nicht abgespielt werden: Es wurde kein Audioausgang "
                          "gefunden.");
}

QString takeNoSoundNote()
{
    if (noted || soundOutputAvailable())
        return QString();
    // Set only when the text is returned, so a call while an output exists doesn't use up the
    // note.
    noted = true;
    return noSoundText();
}

void setSoundOutputForTest(int available)
{
    fixedAnswer = available;
    noted = false;
}

} // namespace mainwindow
