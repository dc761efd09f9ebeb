#pragma once

// The link wizard's logic: the markup of a link to a person, a diary day, a note, a day of
// the calendar, a web page or a file, as the pages' link renderer reads it, and the lists the
// wizard offers. The dialog (linkwizard_ui.h) only collects the inputs.

#include "platform/oledate.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace editing {

// The dialog's answer: the markup, and whether it was closed without building a link.
extern QString LinkWizardText;
extern bool LinkWizardCancelled;

enum LinkKind { LinkPerson = 0, LinkDiary, LinkNote, LinkDate, LinkWebSite, LinkFile };

struct LinkInput
{
    int kind = LinkPerson;
    QString name; // person
    QString dayText; // diary day or note date (and time) as typed or chosen
    platform::OleDate day = 0; // calendar day
    QString webSite;
    QString file;
    QString description;
};

// The day a typed text gives, for a note with the time of day typed after it: the date read
// as the date prompt reads it, the time as every time box reads one. None after the message
// that says why the text gives none: a link to a day nobody typed would be worse than none.
std::optional<platform::OleDate> typedLinkDay(const QString &typed, bool withTime);

// The markup of the link, or nullopt after the warning the input calls for ("Kein Name!",
// "Kein Datum!", shown through the message seam). A diary day or a note's date is read as
// the date prompt reads a date ("15.13.2027" says why it is none), a note's time after it as
// every time box reads a time; what is none gives no link.
std::optional<QString> linkMarkup(const LinkInput &input);

// The kind preselected at opening: the one used last; a stored value outside 0 to 5 gives
// the person link.
int linkWizardPreselection();

// The persons of the address book, each display name once, in the order of the names.
QStringList linkPersonNames();
// The days of the diary entries in the user's date format.
QStringList linkDiaryDays();
// The notes: title, " - ", date and time; item p is note p + 1.
QStringList linkNoteItems();
// A note's date and time as the date box shows it.
QString linkNoteDateText(qint32 noteIndex);

} // namespace editing
