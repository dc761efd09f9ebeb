#pragma once

// Whether this machine can play sounds at all. Without an audio output the windows that
// would play one say so, once per run, instead of staying silent without a word.

#include <QString>

namespace mainwindow {

bool soundOutputAvailable();
// What a window says when a sound cannot play for want of an audio output.
QString noSoundText();
// The note for a window that is about to play a sound: the text the first time a sound
// cannot play, empty otherwise (sounds can play, or the note was shown already).
QString takeNoSoundNote();

// Tests: 1 or 0 fixes the answer and shows the note again; -1 asks the system again.
void setSoundOutputForTest(int available);

} // namespace mainwindow
