/*
 * Runs New, Open and Save as for the four kinds of data file. Each command picks a path through
 * the dialogs in fileCommandHost(), turns away paths refused for the role, and then reads into or
 * writes from the global lists in records::. A read overwrites those globals, so the old state is
 * copied first and put back when the reader reports the new file as not whole. The current path
 * changes only after a whole read or a successful write; the start file setting, the caption and,
 * after a read, the view follow from it.
 */
#include "mainwindow/filecommands.h"

#include "mainwindow/commands.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/viewdispatcher.h"

#include "records/addressfile.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/diaryfile.h"
#include "records/filekind.h"
#include "records/hooks.h"
#include "records/notesfile.h"
#include "records/openfilerefusal.h"
#include "records/passwordprompt.h"
#include "records/protection.h"
#include "records/textcipher.h"

#include "settings/categories.h"
#include "settings/settings.h"

#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/safefile.h"

#include <QFileInfo>

namespace mainwindow {

// One shared object, created on first use with empty functions. Callers here test each function
// before the call, so a command run without a window acts as if its dialog had been cancelled.
FileCommandHost &fileCommandHost()
{
    static FileCommandHost host;
    return host;
}

QString calendarNotWritableText(const QString &path)
{
    // A file that was read whole but holds something of another kind says so.
    if (const QString refusal = records::calendarNotWritableRefusal(); !refusal.isEmpty())
        return refusal;
    return QStringLiteral("Der Kalender ") + path
        + QStringLiteral(" konnte nicht vollständig gelesen werden. Damit keine Einträge "
                         "verloren gehen, nimmt er keine Änderungen und keine neuen Einträge "
                         "an.\r\n\r\nÖffnen Sie die Datei erneut (Datei > Öffnen > "
                         "Kalenderdatei öffnen) oder speichern Sie den Kalender unter einem "
                         "anderen Namen (Datei > Speichern unter).");
}

namespace {

// The order is the row order of the table in textsOf, which is indexed with int(kind). A new kind
// needs a row there and a case in each switch below, because an unhandled value falls through to
// the notes.
enum class Kind { Calendar, Address, Diary, Notes };

// The strings are UTF-8 and go through QString::fromUtf8 before they are shown. The filters are
// written as "label|patterns|" pairs, which the dialog function converts for Qt.
struct KindTexts
{
    const char *newTitle;
    const char *saveTitle;
    // Given to the save dialogs as the proposed file name, so the field starts with for example
    // "*.cvk".
    const char *pattern;
    const char *newFilter;
    const char *openFilter;
    const char *saveFilter;
    // Compared with FileKindCheck::kind when a file is opened. It has to match the word
    // checkFileKind returns exactly, or every file of this kind is refused with otherKindMessage.
    const char *kind;
    const char *otherKindMessage;
};

const KindTexts &textsOf(Kind kind)
{
    // One row for each Kind, in enum order: Kind::Diary has the value 2 and takes the third row.
    // Calendar and address files can also be picked as .xml in the open dialog, while the New and
    // Save as filters offer only the program's own extension.
    static const KindTexts texts[] = {
        { "Neue Kalenderatei", "Kalenderdatei speichern unter", "*.cvk",
            "Corvessa ZT Kalender Dateien (*.cvk)|*.cvk|",
            "Corvessa ZT Kalender Dateien (*.cvk; *.xml)|*.cvk;*.xml|",
            "Corvessa ZT Kalender Dateien (*.cvk)|*.cvk|", "calendar",
            "Keine Corvessa Kalender-Datei" },
        { "Neue Adressendatei", "Adressdatei speichern unter", "*.cva",
            "Corvessa ZT Dateien (*.cva)|*.cva|",
            "Corvessa ZT Adress Dateien (*.cva; *.xml)|*.cva;*.xml|",
            "Corvessa ZT Dateien (*.cva)|*.cva|", "address", "Keine Corvessa Adressen-Datei" },
        { "Neue Tagebuchdatei", "Tagebuchdatei speichern unter", "*.cvt",
            "Corvessa ZT Dateien (*.cvt)|*.cvt|", "Corvessa ZT Tagebuchdateien (*.cvt)|*.cvt|",
            "Corvessa ZT Tagebuchdateien (*.cvt)|*.cvt|", "diary", "Keine Corvessa Tagebuchdatei" },
        { "Neue Notizdatei", "Notizdatei speichern unter", "*.cvn",
            "Corvessa ZT Notizdateien (*.cvn)|*.cvn|", "Corvessa ZT Notizdateien (*.cvn)|*.cvn|",
            "Corvessa ZT Notizdateien (*.cvn)|*.cvn|", "notes", "Keine Corvessa Notizdatei" },
    };
    return texts[int(kind)];
}

// Returns the setting itself and not a copy, because startFileStep assigns through it. Notes
// leaves the switch by break so that the last return serves it and every path returns a reference.
QString &startFileOf(Kind kind)
{
    switch (kind) {
    case Kind::Calendar:
        return settings::SettingDefaultFilename;
    case Kind::Address:
        return settings::SettingDefaultAddressFilename;
    case Kind::Diary:
        return settings::SettingDefaultDiaryFilename;
    case Kind::Notes:
        break;
    }
    return settings::SettingDefaultNotesFilename;
}

// The counterpart of startFileOf for the file now open. It is a reference for the same reason:
// savedAs sets the current path through it.
QString &currentFileOf(Kind kind)
{
    switch (kind) {
    case Kind::Calendar:
        return records::CurrentCalendarFile;
    case Kind::Address:
        return records::CurrentAddressFile;
    case Kind::Diary:
        return records::CurrentDiaryFile;
    case Kind::Notes:
        break;
    }
    return records::CurrentNotesFile;
}

// The role in which a file of the kind is open: the one file a command of the kind may
// replace.
records::OpenDataFile openRoleOf(Kind kind)
{
    switch (kind) {
    case Kind::Calendar:
        return records::OpenDataFile::Calendar;
    case Kind::Address:
        return records::OpenDataFile::Addresses;
    case Kind::Diary:
        return records::OpenDataFile::Diary;
    case Kind::Notes:
        break;
    }
    return records::OpenDataFile::Notes;
}

// The start folder: the folder of the kind's start file.
QString startFolder(Kind kind)
{
    const QString &start = startFileOf(kind);
    // Without a start file the folder stays empty, so the dialog gets no folder of ours instead of
    // one worked out from an empty name.
    return start.isEmpty() ? QString() : QFileInfo(platform::programPath(start)).absolutePath();
}

// A dialog that is not set, a cancelled one and an empty path all come back as nullopt, so callers
// have one test for "no file chosen". The folder always comes from the kind's start file, not from
// the file now open.
std::optional<QString> askFile(
    bool save, const QString &title, Kind kind, const QString &fileName, const QString &filter)
{
    const FileCommandHost &host = fileCommandHost();
    const platform::OpenFileDialog &dialog = save ? host.saveDialog : host.openDialog;
    if (!dialog)
        return std::nullopt;
    platform::FileDialogRequest request;
    request.title = title;
    request.initialFolder = startFolder(kind);
    request.fileName = fileName;
    request.filter = filter;
    std::optional<QString> path = dialog(request);
    if (path && path->isEmpty())
        return std::nullopt;
    return path;
}

void setCaption()
{
    if (fileCommandHost().setCaption)
        fileCommandHost().setCaption();
}

// The chosen file becomes the kind's start file when the user asked for that.
void startFileStep(Kind kind)
{
    // The setting is text, and only the exact word "true" turns the step on.
    if (settings::SettingChangeDefaultFilenameOnOpen != QLatin1String("true"))
        return;
    // Copies the current path, so callers must have set currentFileOf(kind) before this step;
    // otherwise the former file would be saved as the start file.
    startFileOf(kind) = currentFileOf(kind);
    settings::SaveSettings();
}

// Shows the busy pointer for the lifetime of the object. The Open commands have several early
// returns, and the destructor takes the pointer back on each of them.
class BusyPointer
{
public:
    BusyPointer() { set(true); }
    ~BusyPointer() { set(false); }

private:
    static void set(bool busy)
    {
        if (fileCommandHost().setBusy)
            fileCommandHost().setBusy(busy);
    }
};

// A folder of that name does not count as a file. New and Save as use this to decide whether there
// is anything to ask about or to copy.
bool fileExists(const QString &path)
{
    return QFileInfo(platform::programPath(path)).isFile();
}

// The overwrite question of New and Save as; true to go on.
bool overwriteConfirmed(const QString &path, const QString &title, ui::Icon icon)
{
    return ui::MsgBox(QStringLiteral("Datei bereits vorhanden, Überschreiben? ") + path,
               ui::Buttons::OkCancel, icon, title)
        == ui::Answer::Ok;
}

// Callers put the old data back before they show this, so its last sentence is true by the time it
// is read.
void keptOpenMessage(const QString &path)
{
    ui::MsgBox(QStringLiteral("Die Datei ") + path
            + QStringLiteral(" konnte nicht vollständig gelesen werden und wurde nicht "
                             "geöffnet. Die bisherige Datei bleibt geöffnet."),
        ui::Buttons::Ok, ui::Icon::Exclamation);
}

// --- What a read replaces, kept until the read proved whole --------------------------------

struct CalendarState
{
    QList<records::CalendarRecord> records;
    qint32 count = 0;
    QStringList addFiles;
    records::Flag encrypted = records::False;
    QString password;
    // The path of a calendar already marked as not writable, empty when there is none. Together
    // with leftOut and markedRefusal it lets restore() set the same mark again.
    QString marked;
    QStringList leftOut;
    QString markedRefusal;
    QList<settings::CategoryEntry> categories;

    // Copies everything that a calendar read or a change of protection can replace. It must run
    // before the caller touches CalendarEncrypted or CalendarPassword, or restore() would bring
    // back the new file's values.
    static CalendarState take()
    {
        CalendarState s;
        s.records = records::CalendarRecords;
        s.count = records::CalendarRecordCount;
        s.addFiles = records::AddFiles;
        s.encrypted = records::CalendarEncrypted;
        s.password = records::CalendarPassword;
        s.marked = records::calendarNotWritablePath();
        s.leftOut = records::calendarLeftOut();
        s.markedRefusal = records::calendarNotWritableRefusal();
        s.categories = settings::EventCategories;
        return s;
    }

    // Puts the former calendar back after a failed read. The data and protection come first, then
    // the mark.
    void restore() const
    {
        records::CalendarRecords = records;
        records::CalendarRecordCount = count;
        records::AddFiles = addFiles;
        records::CalendarEncrypted = encrypted;
        records::CalendarPassword = password;
        // Assigning CalendarPassword does not set the cipher key, so the key is set again from the
        // restored password. An unprotected calendar, or one without a password, needs none.
        if (encrypted && !password.isEmpty())
            records::SetCipherKey(password);
        // Clears the mark the failed read has set. Only then is the former mark renewed, and only
        // if there was one, so a calendar that took no changes before still takes none.
        records::calendarFileChosen();
        if (!marked.isEmpty())
            records::markCalendarNotWritable(marked, leftOut, markedRefusal);
        settings::EventCategories = categories;
        // Not part of what take() keeps: it is set to 0 whatever it was before.
        records::AlarmsCurrent = 0;
    }
};

// Reads the calendar file; true when it was read whole. Otherwise everything is as before.
bool readCalendarWhole(const QString &path, const CalendarState &before)
{
    // The old mark goes first, so that calendarWritable below answers for this read and not for an
    // earlier one. The caller passes the state because it has to be taken before the protection is
    // changed.
    records::calendarFileChosen();
    records::ReadCalendarFile(path);
    if (records::calendarWritable(path))
        return true;
    before.restore();
    keptOpenMessage(path);
    return false;
}

// Keeps the list and the block flag in locals, since no caller changes address state beforehand.
// The flag is cleared before the read, so if it is set afterwards, this read has set it.
bool readAddressesWhole(const QString &path)
{
    const QList<records::AddressRecord> addresses = records::AddressRecords;
    const bool wasBlocked = records::addressFileBlocked();
    records::clearAddressFileBlock();
    records::ReadAddressFile(path);
    if (!records::addressFileBlocked())
        return true;
    records::AddressRecords = addresses;
    // The failed read has left the block set. It is cleared only if the former address book was
    // not blocked: unblocked before gives unblocked again, while blocked before simply stays
    // blocked.
    if (!wasBlocked)
        records::clearAddressFileBlock();
    keptOpenMessage(path);
    return false;
}

struct DiaryState
{
    QList<records::DiaryRecord> entries;
    records::Flag encrypted = records::False;
    QString password;
    // Needed besides the block flag, because a diary can be unread without being blocked, for
    // example after a cancelled password.
    bool loaded = false;
    bool blocked = false;

    static DiaryState take()
    {
        // The values are matched to the members by position. loaded and blocked are both bool, so
        // swapping them would compile and restore the wrong state.
        return { records::DiaryRecords, records::DiaryEncrypted, records::DiaryPassword,
            records::DiaryLoaded, records::diaryFileBlocked() };
    }

    void restore() const
    {
        records::DiaryRecords = entries;
        records::DiaryEncrypted = encrypted;
        records::DiaryPassword = password;
        records::DiaryLoaded = loaded;
        if (!blocked)
            records::clearDiaryFileBlock();
    }
};

// Success needs both conditions: no block, and DiaryLoaded set. The cause of a failure is asked
// for before the old state is restored, and it decides which of the two messages appears.
bool readDiaryWhole(const QString &path, const DiaryState &before)
{
    records::clearDiaryFileBlock();
    records::ReadDiaryFile(path);
    if (!records::diaryFileBlocked() && records::DiaryLoaded)
        return true;
    // A cancelled password leaves a whole file unread: said as it happened.
    const bool cancelled = records::diaryPasswordRefused();
    before.restore();
    if (cancelled)
        ui::MsgBox(QStringLiteral("Die Passworteingabe für ") + path
                + QStringLiteral(" wurde abgebrochen; die Datei wurde nicht geöffnet. Die "
                                 "bisherige Datei bleibt geöffnet."),
            ui::Buttons::Ok, ui::Icon::Exclamation);
    else
        keptOpenMessage(path);
    return false;
}

// Works as readAddressesWhole does. The reader fills the global list directly, so the copy taken
// first is the only way back to the former notes.
bool readNotesWhole(const QString &path)
{
    const QList<records::NoteRecord> notes = records::NoteRecords;
    const bool wasBlocked = records::notesFileBlocked();
    records::clearNotesFileBlock();
    records::ReadNotesFile(path, records::NoteRecords);
    if (!records::notesFileBlocked())
        return true;
    records::NoteRecords = notes;
    if (!wasBlocked)
        records::clearNotesFileBlock();
    keptOpenMessage(path);
    return false;
}

// --- The follow-ups ----------------------------------------------------------------------

void showAddressList()
{
    // Goes through the command registry by name, so the list appears just as when that command is
    // run from elsewhere.
    runCommand(QStringLiteral("AddressList"));
}

void showDiaryToday()
{
    // The tree was filled from the former diary's entries. Resetting the flag before the page is
    // written marks it as out of date.
    records::DiaryTreeFilled = false;
    if (pageWriters().Show_Diary) {
        OleDate today = platform::Date();
        pageWriters().Show_Diary(today);
    }
}

// The id selects the note to show; takeNotes works it out. As with the diary, the tree flag is
// reset before the page is written.
void showNotes(qint32 id)
{
    records::NotesTreeFilled = false;
    if (pageWriters().Show_Notes)
        pageWriters().Show_Notes(id);
}

// The steps depend on each other: startFileStep copies the path set on the line before, and the
// birthday events are derived from the address records, so the address file is read before they
// are added to the new calendar.
void calendarChanged(const QString &path, Kind kindOfCommand)
{
    records::CurrentCalendarFile = path;
    if (kindOfCommand == Kind::Calendar)
        startFileStep(Kind::Calendar);
    records::runReadAddressFile(records::CurrentAddressFile);
    records::runAddBirthdayEvents();
    setCaption();
}

// New and Open of one kind after the file was chosen (and, for New, written). True when the
// calendar is the open one.
bool takeCalendar(const QString &path, bool opened, const records::FileKindCheck *check = nullptr)
{
    // Taken before the protection is changed below. If the read fails, readCalendarWhole restores
    // from it, and the former file's password and key come back with its records.
    const CalendarState before = CalendarState::take();
    // Protection follows the file: the password the kind test accepted opens it, so it is
    // not asked twice; a file without a check value is read unprotected.
    if (check && check->passwordChecked) {
        records::CalendarEncrypted = records::True;
        records::CalendarPassword = check->password;
    } else {
        records::clearCalendarProtection();
    }
    if (!readCalendarWhole(path, before))
        return false;
    calendarChanged(path, Kind::Calendar);
    // Open goes to today's date, and a DisplayMode above 4 is replaced by the selected display:
    // with 6 the setting is used, with 3 the mode stays. New keeps both the date and the mode.
    if (opened) {
        DisplayDate = platform::Date();
        if (DisplayMode > 4)
            DisplayMode = settings::SettingSelectedDisplay;
    }
    showView(DisplayMode, 0);
    return true;
}

// The address list is shown on both paths. After a failed read it shows the former address book,
// which is still the current one.
void takeAddresses(const QString &path)
{
    if (!readAddressesWhole(path)) {
        setCaption();
        showAddressList();
        return;
    }
    records::CurrentAddressFile = path;
    startFileStep(Kind::Address);
    // The calendar is read again so that the birthday events of the new address book are added to
    // records as they stand in the file, not on top of those derived from the former one.
    records::ReadCalendarFile(records::CurrentCalendarFile);
    records::runAddBirthdayEvents();
    setCaption();
    showAddressList();
}

// The caller takes the state, because both New and Open change DiaryPassword before they get here;
// a copy made at this point would already hold the new password.
bool takeDiary(const QString &path, const DiaryState &before)
{
    if (!readDiaryWhole(path, before))
        return false;
    records::CurrentDiaryFile = path;
    startFileStep(Kind::Diary);
    setCaption();
    showDiaryToday();
    return true;
}

void takeNotes(const QString &path, bool opened)
{
    if (!readNotesWhole(path))
        return;
    records::CurrentNotesFile = path;
    startFileStep(Kind::Notes);
    setCaption();
    // A new file shows note 1. An opened one shows its last note, but only if the list has more
    // than one record: three records ending in Id 7 give 7, while one record or none gives 0.
    qint32 id = 1;
    if (opened)
        id = records::NoteRecords.size() > 1 ? records::NoteRecords.last().Id : 0;
    showNotes(id);
}

// --- New -----------------------------------------------------------------------------------

std::optional<QString> chooseNewFile(Kind kind)
{
    // Passing the role lets the user pick the file that is open as this kind, while a file open in
    // another role is refused. The overwrite question is left to the callers, as the diary asks
    // for its password in between.
    const KindTexts &t = textsOf(kind);
    const std::optional<QString> path = askFile(true, QString::fromUtf8(t.newTitle), kind,
        QString::fromUtf8(t.pattern), QString::fromUtf8(t.newFilter));
    if (path && records::refuseOpenDataFile(*path, QStringLiteral("Neue Datei"), openRoleOf(kind)))
        return std::nullopt;
    return path;
}

// The ".bak" copy of an existing chosen file, made just before the new file replaces it;
// true to go on.
bool keepCopyOfReplacedFile(const QString &path)
{
    if (!fileExists(path))
        return true;
    QString error;
    // If the copy cannot be made, New stops here and the existing file is not replaced. The
    // message names the path of the copy, since that is what could not be written.
    if (!platform::makeBackupCopy(platform::programPath(path), &error)) {
        ui::MsgBox(platform::saveFailedText(
                       platform::backupCopyPathOf(platform::programPath(path)), error),
            ui::Buttons::Ok, ui::Icon::Critical);
        return false;
    }
    return true;
}

// The overwrite question of New, asked when the chosen file exists; true to go on.
bool replacingConfirmed(const QString &path, ui::Icon icon)
{
    // A free name is accepted without a question, because the first condition already decides it.
    return !fileExists(path) || overwriteConfirmed(path, QStringLiteral("Neue Datei"), icon);
}

// The overwrite question and the ".bak" copy of an existing chosen file; true to go on.
bool prepareNewFile(const QString &path, ui::Icon icon)
{
    // The question comes first: if the user declines, the right side is not evaluated and an older
    // ".bak" is left alone.
    return replacingConfirmed(path, icon) && keepCopyOfReplacedFile(path);
}

// The diary's protection chosen for a new diary: nullopt when the user gave up.
std::optional<QString> newDiaryPassword(bool *protect)
{
    // There are three results: an empty string with *protect false, the password with *protect
    // true, or nullopt. An empty string is still a value, so callers must test the optional and
    // not the text.
    const QString notCreated = QStringLiteral("Kein neues Tagebuch angelegt!");
    *protect = ui::MsgBox(QStringLiteral("Tagebuchdatei verschlüsseln?"), ui::Buttons::YesNo,
                   ui::Icon::Question)
        == ui::Answer::Yes;
    if (!*protect)
        return QString();
    records::PasswordCaption = QStringLiteral("Passwort für Tagebuch");
    if (!records::showPasswordPrompt()) {
        ui::MsgBox(notCreated);
        return std::nullopt;
    }
    // The second prompt writes to the same EnteredPassword, so the first entry has to be copied
    // before it opens.
    const QString first = records::EnteredPassword;
    records::PasswordCaption = QStringLiteral("Passwort wiederholen");
    if (!records::showPasswordPrompt()) {
        ui::MsgBox(notCreated);
        return std::nullopt;
    }
    // A mismatch ends the command without another try; nothing has been written at this point.
    if (records::EnteredPassword != first) {
        ui::MsgBox(QStringLiteral("Passwörter stimmen nicht überein"), ui::Buttons::Ok,
            ui::Icon::Critical);
        return std::nullopt;
    }
    return first;
}

// --- Open ----------------------------------------------------------------------------------

// Shows the open dialog and tests the file; the path when it is of the kind.
std::optional<QString> chooseFileToOpen(Kind kind, records::FileKindCheck *check = nullptr)
{
    // The checks on the path come before the test of the content, so a file refused for its role
    // is never opened and its password never asked for.
    const KindTexts &t = textsOf(kind);
    const std::optional<QString> path = askFile(
        false, QStringLiteral("Datei öffnen"), kind, QString(), QString::fromUtf8(t.openFilter));
    if (!path)
        return std::nullopt;
    // Open in two roles, the file would be replaced by the save of either; the settings file
    // and a name the program keeps for itself would be written over by the role's saves.
    if (records::refuseFileForRole(*path, openRoleOf(kind), QStringLiteral("Datei öffnen")))
        return std::nullopt;
    if (platform::refuseUnreadableFile(
            platform::programPath(*path), QStringLiteral("Datei öffnen")))
        return std::nullopt;
    // The test changes no protection state: a file of another kind is refused and leaves the
    // open files as they were, and the calendar's protection is set by the read that takes it.
    const records::FileKindCheck result = records::checkFileKind(*path);
    // These cases end without a message here because the kind test has already told the user. For
    // the other kinds "wrongpassword" goes on to the comparison below and gets the message that
    // the file is not of their kind.
    if (result.kind == QLatin1String("unreadable")
        || (result.kind == QLatin1String("wrongpassword") && kind == Kind::Calendar))
        return std::nullopt;
    if (result.kind != QLatin1String(t.kind)) {
        ui::MsgBox(QString::fromUtf8(t.otherKindMessage), ui::Buttons::Ok, ui::Icon::Critical);
        return std::nullopt;
    }
    // Filled only for an accepted file. After nullopt the caller's object is unchanged.
    if (check)
        *check = result;
    return path;
}

// --- Save as -------------------------------------------------------------------------------

std::optional<QString> chooseSaveAsFile(Kind kind)
{
    // Unlike New, this makes no copy of the chosen file itself, because the writer does that.
    // Nothing is written here; the caller writes after the path is returned.
    const KindTexts &t = textsOf(kind);
    const std::optional<QString> path = askFile(true, QString::fromUtf8(t.saveTitle), kind,
        QString::fromUtf8(t.pattern), QString::fromUtf8(t.saveFilter));
    if (!path
        || records::refuseOpenDataFile(*path, QStringLiteral("Speichern unter"), openRoleOf(kind)))
        return std::nullopt;
    if (fileExists(*path)) {
        if (!overwriteConfirmed(*path, QStringLiteral("Speichern unter"), ui::Icon::None))
            return std::nullopt;
        // The file now open keeps a copy too, as the writer keeps one of the chosen file.
        const QString current = currentFileOf(kind);
        // Done only when an existing file is being overwritten, not for a free name. The result is
        // not looked at, so a copy that fails does not stop the save.
        if (!current.isEmpty())
            platform::makeBackupCopy(platform::programPath(current));
    }
    return path;
}

// A calendar that was not read whole holds less than its file: before it is saved under
// another name, the user is told what the new file will not hold and where it stays. True
// when the calendar was read whole or the user goes on.
bool calendarSavedWithoutWhatWasLeftOut()
{
    // With no calendar file open there is nothing that could have been left out, so no question is
    // asked.
    const QString current = records::CurrentCalendarFile;
    if (current.isEmpty() || records::calendarWritable(current))
        return true;
    const QStringList leftOut = records::calendarLeftOut();
    QString text = QStringLiteral("Der Kalender ") + current
        + QStringLiteral(" konnte nicht vollständig gelesen werden. ");
    // The parts are listed one per line when the reader recorded them; an empty list gives the
    // general sentence instead.
    text += leftOut.isEmpty()
        ? QStringLiteral("Was nicht gelesen werden konnte, fehlt auch in der neuen Datei.")
        : QStringLiteral("Dies fehlt auch in der neuen Datei:\r\n")
            + leftOut.join(QStringLiteral("\r\n"));
    text += QStringLiteral("\r\n\r\nDie Datei ") + current
        + QStringLiteral(" bleibt unverändert und enthält es weiterhin. Den Kalender trotzdem "
                         "unter einem anderen Namen speichern?");
    return ui::MsgBox(text, ui::Buttons::YesNo, ui::Icon::Exclamation,
               QString::fromUtf8(textsOf(Kind::Calendar).saveTitle))
        == ui::Answer::Yes;
}

// Called after the write has succeeded and the mark or block is lifted. The path is set first
// because startFileStep copies it.
void savedAs(Kind kind, const QString &path)
{
    currentFileOf(kind) = path;
    startFileStep(kind);
    setCaption();
}

} // namespace

// For paths chosen outside the open dialog of this code, so it tests only the kind and neither the
// role nor the readability of the path. The result also carries an accepted password, which lets
// the caller open the file without asking again.
std::optional<records::FileKindCheck> checkCalendarFileToOpen(const QString &path)
{
    const records::FileKindCheck check = records::checkFileKind(path);
    // A wrong password, or a file that cannot be read, was said by the test itself.
    if (check.told())
        return std::nullopt;
    if (check.kind != QLatin1String(textsOf(Kind::Calendar).kind)) {
        ui::MsgBox(QString::fromUtf8(textsOf(Kind::Calendar).otherKindMessage), ui::Buttons::Ok,
            ui::Icon::Critical);
        return std::nullopt;
    }
    return check;
}

// Only asks and touches no file. The ".bak" copy belongs to makeNewCalendarFile, so a caller can
// still give up between the two steps without leaving a trace.
std::optional<QString> chooseNewCalendarFile()
{
    const std::optional<QString> path = chooseNewFile(Kind::Calendar);
    if (!path || !replacingConfirmed(*path, ui::Icon::None))
        return std::nullopt;
    return path;
}

bool makeNewCalendarFile(const QString &path)
{
    // The order protects the existing file: it is copied first, and if the copy fails, nothing is
    // written. The new file is then read back like any other, without a kind check, and so as an
    // unprotected calendar.
    if (!keepCopyOfReplacedFile(path) || !records::NewCalendarFile(path))
        return false;
    return takeCalendar(path, false);
}

void File_New_Calendar_Click()
{
    if (const std::optional<QString> path = chooseNewCalendarFile())
        makeNewCalendarFile(*path);
}

// The path is taken over only after the file was written. If any earlier step fails or is
// declined, the open address book remains untouched.
void File_New_Address_Click()
{
    const std::optional<QString> path = chooseNewFile(Kind::Address);
    if (!path || !prepareNewFile(*path, ui::Icon::None))
        return;
    if (!records::NewAddressFile(*path))
        return;
    takeAddresses(*path);
}

void File_New_Diary_Click()
{
    const std::optional<QString> path = chooseNewFile(Kind::Diary);
    if (!path)
        return;
    bool protect = false;
    const std::optional<QString> password = newDiaryPassword(&protect);
    // The password is settled before the overwrite question and the copy, so giving up at a prompt
    // leaves an existing file and its ".bak" as they were.
    if (!password || !prepareNewFile(*path, ui::Icon::None))
        return;
    // NewDiaryFile receives only a path, so the protection has to be in the globals before the
    // call. The state is taken ahead of that and serves twice: here if the write fails, and in
    // takeDiary if the read does.
    const DiaryState before = DiaryState::take();
    records::DiaryPassword = *password;
    records::DiaryEncrypted = protect ? records::True : records::False;
    if (!records::NewDiaryFile(*path)) {
        before.restore();
        return;
    }
    ui::MsgBox(QStringLiteral("Neue Tagebuchdatei angelegt."));
    takeDiary(*path, before);
}

void File_New_Notes_Click()
{
    const std::optional<QString> path = chooseNewFile(Kind::Notes);
    if (!path || !prepareNewFile(*path, ui::Icon::Question))
        return;
    if (!records::NewNotesFile(*path))
        return;
    ui::MsgBox(QStringLiteral("Neue Notizdatei angelegt."), ui::Buttons::Ok, ui::Icon::Information);
    // False marks the file as new, so note 1 is shown and not the last one.
    takeNotes(*path, false);
}

void File_Open_Calendar_Click()
{
    const BusyPointer busy;
    // Carries the password accepted by the kind test to takeCalendar, which would otherwise treat
    // the file as unprotected.
    records::FileKindCheck check;
    const std::optional<QString> path = chooseFileToOpen(Kind::Calendar, &check);
    if (!path)
        return;
    takeCalendar(*path, true, &check);
}

void File_Open_Address_Click()
{
    const BusyPointer busy;
    const std::optional<QString> path = chooseFileToOpen(Kind::Address);
    // A cancelled or refused choice still shows the address list, unlike in the other Open
    // commands, which leave the page alone.
    if (!path) {
        setCaption();
        showAddressList();
        return;
    }
    takeAddresses(*path);
}

void File_Open_Diary_Click()
{
    const BusyPointer busy;
    records::FileKindCheck check;
    const std::optional<QString> path = chooseFileToOpen(Kind::Diary, &check);
    if (!path)
        return;
    // Must come before DiaryPassword is replaced, so that a failed read gives the former diary its
    // own password back.
    const DiaryState before = DiaryState::take();
    // The password given to the kind test opens the diary; one without is asked by the reader.
    records::DiaryPassword = check.passwordChecked ? check.password : QString();
    takeDiary(*path, before);
}

void File_Open_Notes_Click()
{
    const BusyPointer busy;
    const std::optional<QString> path = chooseFileToOpen(Kind::Notes);
    if (!path)
        return;
    // True makes takeNotes pick the last note where there is more than one.
    takeNotes(*path, true);
}

void File_Saveas_Calendar_Click()
{
    // Asked before the dialog opens, so a user who does not accept the missing entries need not
    // choose a name first.
    if (!calendarSavedWithoutWhatWasLeftOut())
        return;
    const std::optional<QString> path = chooseSaveAsFile(Kind::Calendar);
    if (!path)
        return;
    // The last argument is the size less one: five records give 4. If the write fails, the current
    // path and a mark on the calendar both stay as they are.
    if (!records::Write_XMLData(
            *path, records::CalendarRecords, qint32(records::CalendarRecords.size()) - 1))
        return;
    // The records in memory are now whole in the new file: it takes changes again.
    records::calendarFileChosen();
    savedAs(Kind::Calendar, *path);
}

void File_Saveas_Address_Click()
{
    const std::optional<QString> path = chooseSaveAsFile(Kind::Address);
    if (!path)
        return;
    if (!records::Write_addressXMLData(
            *path, records::AddressRecords, qint32(records::AddressRecords.size()) - 1))
        return;
    // Lifted only after the write: the new file holds exactly the records in memory, so saving
    // them there can lose nothing.
    records::clearAddressFileBlock();
    savedAs(Kind::Address, *path);
}

void File_Saveas_Diary_Click()
{
    // Without a loaded diary the list does not represent any file, and saving it would produce a
    // diary that looks complete.
    if (!records::DiaryLoaded) {
        ui::MsgBox(QStringLiteral("Kein Tagebuch geladen!"), ui::Buttons::Ok, ui::Icon::Critical);
        return;
    }
    const std::optional<QString> path = chooseSaveAsFile(Kind::Diary);
    if (!path)
        return;
    if (!records::Write_diaryXMLData(*path, records::DiaryRecords))
        return;
    records::clearDiaryFileBlock();
    savedAs(Kind::Diary, *path);
}

// The same sequence as for addresses: choose, write, lift the block, then make the path current. A
// failed write leaves all of it unchanged.
void File_Saveas_Notes_Click()
{
    const std::optional<QString> path = chooseSaveAsFile(Kind::Notes);
    if (!path)
        return;
    if (!records::Write_notesXMLData(*path, records::NoteRecords))
        return;
    records::clearNotesFileBlock();
    savedAs(Kind::Notes, *path);
}

} // namespace mainwindow
