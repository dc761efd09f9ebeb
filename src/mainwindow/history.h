#pragma once

// The navigation history: every page writer records the page it drew, and the toolbar's back
// and forward buttons redraw earlier pages from it. It lives for one run and is never stored.

#include "platform/oledate.h"

#include <QList>
#include <QString>
#include <functional>

namespace mainwindow {

using platform::OleDate;

struct HistoryEntry
{
    QString Key; // the page's history key ("classic", "day", "diary", ...)
    OleDate Date = 0; // the page's date; the note id for "notes"
    QString Text; // search text, end of a range as "yyyy-mm-dd", event-list sort column
};

// Element 0 is never used; the entries are 1 to the upper bound. Empty until the first page
// is recorded.
extern QList<HistoryEntry> ViewHistory;
// The current entry; 0 while the history is empty. Entries above it are forward entries.
extern qint16 HistoryIndex;
// Set by back and forward so that the page they redraw records nothing.
extern qint16 HistoryNavigating;

// The history keeps at most this many entries; recording one more drops the oldest.
inline constexpr int MaxHistoryEntries = 1000;

// The pictures of the toolbar's back and forward buttons (numbers of the toolbar's image
// list); the unavailable ones double as the disabled state.
enum HistoryButtonImage : qint16 {
    BackImage = 1,
    ForwardImage = 2,
    BackUnavailableImage = 20,
    ForwardUnavailableImage = 21,
};
extern qint16 BackButtonImage;
extern qint16 ForwardButtonImage;
// Tells the toolbar that a button picture changed.
void setHistoryButtonsHandler(std::function<void()> handler);

// Records the page shown, unless it repeats the current entry (same key and text, same day)
// or the page is the redraw of a back or forward step.
void AddHistoryEntry(const QString &key, OleDate date, const QString &text);
// One step back or forward; each does nothing while its button shows the unavailable
// picture.
void BackInHistory();
void ForwardInHistory();
// Redraws the page of the current entry.
void HistoryJump();

// Empties the history (a new run).
void clearHistory();

} // namespace mainwindow
