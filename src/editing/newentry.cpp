/*
 * Asks which kind of entry to create, opens the dialog for it and redraws the view. The dialogs
 * are reached through one shared NewEntryOpeners object, whose empty slots are skipped.
 * chooseNewEntry clears NewEntryType, runs the chooser, which answers through chooserAccepted or
 * chooserCancelled, and branches on the value left there. The day comes from
 * mainwindow::NewEntryDate, which must be set beforehand.
 */
#include "editing/newentry.h"

#include "compute/dateformats.h"
#include "mainwindow/neweventrecord.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/htmldocument.h"
#include "settings/settings.h"

namespace editing {

using namespace platform;

qint16 NewEntryType = 0;
bool NewAddressIsBirthday = false;

// The object is built at the first call, so openers can be registered whatever the order in which
// other globals are initialised.
NewEntryOpeners &newEntryOpeners()
{
    static NewEntryOpeners openers;
    return openers;
}

QString chooserCaption()
{
    return QStringLiteral("Neuer Eintrag für den ")
        + compute::FormatDateUser(DatePartOnly(mainwindow::NewEntryDate));
}

int chooserPreselection()
{
    // The setting holds the answer, one above the option: 3 gives option 2, while 0 or 6 falls
    // outside and gives option 0.
    const int option = settings::SettingEventEntrySelect - 1;
    return option >= 0 && option <= 4 ? option : 0;
}

// The choice is saved before any entry exists, so it is remembered even if the entry dialog is
// then cancelled.
void chooserAccepted(int option)
{
    NewEntryType = qint16(option >= 0 && option <= 4 ? option + 1 : 1);
    settings::SettingEventEntrySelect = NewEntryType;
    settings::SaveSettings();
}

void chooserCancelled()
{
    NewEntryType = 0;
}

namespace {

// False when the diary refused the entry (and said why).
bool openDiaryEntry(const NewEntryOpeners &openers)
{
    if (openers.diaryOpenForEntry && !openers.diaryOpenForEntry())
        return false;
    const OleDate day = mainwindow::NewEntryDate;
    mainwindow::DiaryDate = day;
    const bool showCalendar = settings::SettingShowCalendarAfterDiaryEdit == 1;
    if (showCalendar) {
        // An empty page stands behind the editor.
        HtmlDocument &document = mainDocument();
        document.open();
        document.clear();
        document.close();
    }
    if (openers.DiaryNoteInput)
        openers.DiaryNoteInput(day);
    if (showCalendar)
        mainwindow::showView(settings::SettingSelectedDisplay, day);
    else if (openers.Show_Diary)
        openers.Show_Diary(mainwindow::DiaryDate);
    return true;
}

} // namespace

bool chooseNewEntry()
{
    const NewEntryOpeners &openers = newEntryOpeners();
    // Whatever an earlier question left here is no answer to this one.
    NewEntryType = 0;
    if (openers.Select_new_record_type)
        openers.Select_new_record_type();
    switch (NewEntryType) {
    case 1:
        // The flag holds only while the opener runs, so the dialog must read it before returning.
        NewAddressIsBirthday = true;
        if (settings::SettingBirthdayAsAddress == 1) {
            if (openers.AddAddress_Click)
                openers.AddAddress_Click();
        } else if (openers.Birthday_Input) {
            openers.Birthday_Input();
        }
        NewAddressIsBirthday = false;
        break;
    case 2:
        if (openers.Event_Input)
            openers.Event_Input();
        break;
    case 3:
        mainwindow::newEventRecord(mainwindow::NewEntryDate, false);
        break;
    case 4:
        // A refused entry changed nothing; a page drawn again would only repeat the refusal.
        if (!openDiaryEntry(openers))
            return true;
        break;
    case 5:
        if (openers.notes_new_Click)
            openers.notes_new_Click();
        break;
    default:
        return false;
    }
    mainwindow::showView(mainwindow::DisplayMode, mainwindow::NewEntryDate);
    return true;
}

} // namespace editing
