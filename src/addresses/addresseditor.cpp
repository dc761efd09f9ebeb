/*
 * Keeps the state of the address form and carries out its actions: open, save, cancel, moving
 * between persons and tabs, copy, paste and delete. DisplayAddress() loads a record of
 * AddressRecords into form, and UpdateAdressRecord() writes form back. Slot 0 of the array is a
 * scratch record for a person not yet stored; stored addresses start at 1. The shown address and
 * its tabs are remembered by id, because indices shift when records are removed or the file is
 * read again. Actions that leave the shown address call formStorable() first, then store(), and
 * only then change what is shown. Edits reach the file in save(), and cancel() restores the
 * snapshot in SavedAddressRecords.
 */
#include "addresses/addresseditor.h"

#include "addresses/addressbook.h"
#include "editing/newentry.h"
#include "mainwindow/neweventrecord.h"
#include "platform/birthdayyear.h"
#include "platform/cp1252.h"
#include "platform/messages.h"
#include "records/addressfile.h"
#include "records/addressname.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/calendarrecord.h"
#include "records/scanner.h"
#include "settings/languagetables.h"
#include "settings/settings.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace addresses {

using records::AddressRecord;
using records::AddressRecords;
using records::trimBlanks;
using records::upperBound;

namespace {

const QString DeleteTitle = QStringLiteral("Löschen");

// Compares with lower-case words only, so the caller has to lower the label first.
bool isEmailLabel(const QString &lower)
{
    return lower == QLatin1String("email") || lower == QLatin1String("e-mail");
}

bool isWebLabel(const QString &lower)
{
    return lower == QLatin1String("url") || lower == QLatin1String("homepage")
        || lower == QLatin1String("web");
}

// An "@" in the number is enough, so a mail address typed under a telephone label still counts as
// mail.
bool isMail(const QString &label, const QString &number)
{
    return isEmailLabel(label.toLower()) || number.contains(u'@');
}

bool isWeb(const QString &label, const QString &number)
{
    const QString lower = number.toLower();
    return isWebLabel(label.toLower()) || lower.contains(QLatin1String("http://"))
        || lower.contains(QLatin1String("www"));
}

// The reader turns the file's character references back into characters and the writer
// encodes them again, so the form shows and stores the texts as they are in memory.
QString asStored(const QString &text)
{
    return text;
}

QString asShown(const QString &text)
{
    return text;
}

// The configured list may hold fewer labels than the form has number rows; the rows beyond it get
// an empty label.
QString phoneLabel(int i)
{
    return i < settings::PhoneLabels.size() ? settings::PhoneLabels.at(i) : QString();
}

bool blank(const QString &text)
{
    return trimBlanks(text).isEmpty();
}

// The birthday the form stands for; a birthday without a year lies in the year 100.
OleDate formBirthday(const AddressForm &form)
{
    // The tick is tested first because the picker holds a date even when there is no birthday.
    if (!form.birthdayTicked)
        return platform::NoDate;
    // For example, 7 March 1996 in the picker with "ohne Jahr" ticked becomes 7 March 100.
    if (form.yearless)
        return platform::DateSerial(100, platform::Month(form.picker), platform::Day(form.picker));
    // The picker may have been filled from Now(), so the time of day is cut off before the date is
    // stored or compared.
    return platform::DatePartOnly(form.picker);
}

// Both without a birthday, or both on one day. A birthday without a year lies in the year
// 100, so ticking or unticking "ohne Jahr" changes it as another day would.
bool sameBirthday(OleDate a, OleDate b)
{
    // With a birthday missing on either side there is no day to compare; the two are then equal
    // only if both are missing.
    if (!hasBirthday(a) || !hasBirthday(b))
        return hasBirthday(a) == hasBirthday(b);
    return platform::DatePartOnly(a) == platform::DatePartOnly(b);
}

} // namespace

NumberKind numberKind(const QString &label, const QString &number)
{
    if (isMail(label, number))
        return NumberKind::Mail;
    if (isWeb(label, number))
        return NumberKind::Web;
    return NumberKind::Plain;
}

// Gives the links a number can be opened with, the mail link before the web link. The list stays
// empty for a blank text, for a plain telephone number and for anything the checks below refuse.
QList<QUrl> numberUrls(const QString &label, const QString &number)
{
    QList<QUrl> urls;
    const QString text = number.trimmed();
    if (text.isEmpty())
        return urls;
    if (isMail(label, number)) {
        QString address = text;
        // The prefix "mailto:" has 7 characters; it is cut off because the scheme is set
        // separately below and would otherwise end up in the path.
        if (address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
            address = address.mid(7);
        // Only the address: anything that would add headers or a body is refused.
        if (!address.contains(u'?') && !address.contains(u'&') && !address.contains(u' ')) {
            QUrl url;
            url.setScheme(QStringLiteral("mailto"));
            url.setPath(address);
            if (url.isValid())
                urls.append(url);
        }
    }
    if (isWeb(label, number)) {
        QUrl url = QUrl::fromUserInput(text);
        const QString scheme = QUrl(text).scheme().toLower();
        // A text with a scheme of its own keeps it; only http and https are opened.
        if (!scheme.isEmpty() && scheme != QLatin1String("http") && scheme != QLatin1String("https")
            && !text.contains(QLatin1String("://")) && text.contains(u'.'))
            url = QUrl(QStringLiteral("http://") + text);
        if (url.isValid()
            && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")))
            urls.append(url);
    }
    return urls;
}

// Accepts only an existing, readable, non-executable file whose content is recognised as an image.
// The file name's suffix plays no part, so a renamed file of another type is refused.
bool isOpenableImage(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable() || info.isExecutable())
        return false;
    return QMimeDatabase()
        .mimeTypeForFile(info, QMimeDatabase::MatchContent)
        .name()
        .startsWith(QLatin1String("image/"));
}

// Prepares the next open(): index -1 makes it start a new record and take the name and birthday
// from the NewAddress variables set here.
void presetFromSummary(const QString &summary, OleDate birthday)
{
    CurrentAddressIndex = -1;
    // "Geburtstag: Anna Sommer": the words the program put before the name are no part of it.
    const QString name = nameInBirthdayText(summary);
    // Splits at the first blank, so "Anna Maria Sommer" gives the first name "Anna" and the last
    // name "Maria Sommer". A name without a blank goes wholly into the first name. The variable
    // hides the helper blank() within this function.
    const qsizetype blank = name.indexOf(u' ');
    if (blank > 0) {
        NewAddressFirstName = name.left(blank).trimmed();
        NewAddressLastName = name.mid(blank).trimmed();
    } else {
        NewAddressFirstName = name;
        NewAddressLastName.clear();
    }
    NewAddressBirthday = birthday;
}

// ---- the editor ------------------------------------------------------------------------

qint32 AddressEditor::indexOfId(qint32 id) const
{
    // The search starts at 1, so the scratch record's id is never found and gives 0, which is its
    // index. An id no longer in the array gives 0 too, so callers that need a stored address test
    // for an index above 0.
    for (int i = 1; i <= upperBound(AddressRecords); ++i) {
        if (AddressRecords.at(i).Id == id)
            return i;
    }
    return 0;
}

// Looked up anew on each call rather than kept, since appending, removing and reloading move the
// records.
qint32 AddressEditor::currentIndex() const
{
    return indexOfId(m_currentId);
}

QList<qint32> AddressEditor::tabRecords() const
{
    QList<qint32> list;
    for (const qint32 id : m_tabIds)
        list.append(indexOfId(id));
    return list;
}

QStringList AddressEditor::tabCaptions() const
{
    QStringList captions;
    for (int k = 0; k < m_tabIds.size(); ++k) {
        const qint32 index = indexOfId(m_tabIds.at(k));
        // The current tab takes its caption from the form, so a category just chosen shows before
        // it is stored; the other tabs read their records.
        QString caption
            = k == m_currentTab ? form.category : asShown(AddressRecords.at(index).Category);
        // A tab is never left without a caption, so tabs and addresses stay in step.
        captions.append(trimBlanks(caption).isEmpty() ? UnfiledCategory : caption);
    }
    return captions;
}

void AddressEditor::open()
{
    // Taken before MakeNewRecord() can touch the scratch slot. cancel() restores this copy, and
    // inFile() uses it to tell new addresses from those already there.
    SavedAddressRecords = AddressRecords;
    AddressInputCancelled = true;
    m_savedId = 0;
    form.primary = 0;
    if (CurrentAddressIndex == -1) {
        // Has to run before the presets are filled in, because it clears the form's fields, names
        // and birthday included.
        MakeNewRecord();
        form.picker = isYearless(NewAddressBirthday) ? platform::DateSerial(YearlessPickerYear,
                          platform::Month(NewAddressBirthday), platform::Day(NewAddressBirthday))
                                                     : NewAddressBirthday;
        form.yearless = isYearless(NewAddressBirthday);
        form.firstName = NewAddressFirstName;
        form.lastName = NewAddressLastName;
        form.showBirthday = true;
        form.birthdayTicked = true;
        form.caption = QStringLiteral("Adress-Datensatz eingeben");
    } else if (CurrentAddressIndex > 0 && CurrentAddressIndex <= upperBound(AddressRecords)) {
        showPersonOf(CurrentAddressIndex);
    } else {
        // Index 0, an index below -1 and one beyond the end all start an empty new record.
        MakeNewRecord();
    }
}

// Goes back to the state at open(), or at the last save that left the window open, since such a
// save renews the snapshot.
void AddressEditor::cancel()
{
    AddressRecords = SavedAddressRecords;
    repointBirthdayEntries();
    // Becomes 0 when the shown address was added after the snapshot and has just gone with the
    // restore.
    CurrentAddressIndex = currentIndex();
}

// Prepares the scratch record and an empty form for a new person. Nothing is appended to the array
// yet; UpdateAdressRecord() does that on the first store. Slot 0 must already exist.
void AddressEditor::MakeNewRecord()
{
    CurrentAddressIndex = 0;
    AddressRecord &scratch = AddressRecords[0];
    scratch = AddressRecord();
    // The id is given now and goes along when the record is appended, so m_currentId and the tab
    // keep pointing at the same address before and after.
    scratch.Id = records::NewAddressId();
    m_currentId = scratch.Id;
    for (int i = 0; i < 5; ++i) {
        form.labels[size_t(i)] = phoneLabel(i);
        form.numbers[size_t(i)].clear();
    }
    scratch.Category = settings::SettingDefaultAddressCategory;
    form.category = scratch.Category;
    m_tabIds = { scratch.Id };
    m_currentTab = 0;
    form.showBirthday = true;
    form.yearless = false;
    form.yearBeforeYearless = 0;
    presetBirthdayOptions(scratch);
    scratch.ImagePath.clear();
    scratch.PrimaryPhoneIndex = 1;
    if (editing::NewAddressIsBirthday) {
        form.picker = mainwindow::NewEntryDate;
        form.birthdayTicked = true;
    } else {
        // The picker needs some date even without a birthday; as the tick is off, formBirthday()
        // ignores it.
        form.birthdayTicked = false;
        form.picker = platform::Now();
    }
    form.firstName.clear();
    form.lastName.clear();
    form.title.clear();
    form.nickname.clear();
    form.note.clear();
    form.company.clear();
    form.street.clear();
    form.zipCode.clear();
    form.city.clear();
    form.state.clear();
    form.country.clear();
    form.custom = {};
    form.primary = 0;
    form.caption = QStringLiteral("Neuen Geburtstag/Adresse eingeben");
}

// Fills the form from a record; index 0 is allowed and shows the scratch record, as pastePerson()
// needs. An index outside the array leaves the form as it is.
void AddressEditor::DisplayAddress(qint32 index)
{
    if (index < 0 || index > upperBound(AddressRecords))
        return;
    AddressRecord &a = AddressRecords[index];
    // In the record 0 means that no primary number was set. The first filled number is then
    // chosen, or 1 if all are empty: with only the third filled the record gets 3, and
    // form.primary becomes 2.
    if (a.PrimaryPhoneIndex == 0) {
        a.PrimaryPhoneIndex = 1;
        for (int k = 1; k <= 5; ++k) {
            if (!a.Number.at(size_t(k)).isEmpty()) {
                a.PrimaryPhoneIndex = qint16(k);
                break;
            }
        }
    }
    form.primary = std::clamp<int>(a.PrimaryPhoneIndex - 1, 0, 4);
    form.category = asShown(a.Category);
    form.birthdayTicked = hasBirthday(a.Birthday);
    form.yearBeforeYearless = 0;
    if (isYearless(a.Birthday)) {
        // Shown in a leap year, so that 29 February stays itself.
        form.picker = platform::DateSerial(
            YearlessPickerYear, platform::Month(a.Birthday), platform::Day(a.Birthday));
        form.yearless = true;
    } else {
        form.yearless = false;
        form.picker = a.Birthday;
    }
    form.showBirthday = a.ShowBirthday != 0;
    form.lastName = asShown(a.LastName);
    form.firstName = asShown(a.FirstName);
    form.title = asShown(a.Title);
    form.nickname = asShown(a.Nickname);
    form.company = asShown(a.Company);
    form.street = asShown(a.Street);
    form.zipCode = asShown(a.ZipCode);
    form.city = asShown(a.City);
    form.state = asShown(a.State);
    form.country = asShown(a.Country);
    // The record's Custom, Label and Number are used from element 1, the form's arrays from 0,
    // hence the offset of one here and in UpdateAdressRecord().
    for (int k = 0; k < 4; ++k)
        form.custom[size_t(k)] = asShown(a.Custom.at(size_t(k + 1)));
    for (int k = 0; k < 5; ++k) {
        form.labels[size_t(k)] = asShown(a.Label.at(size_t(k + 1)));
        form.numbers[size_t(k)] = asShown(a.Number.at(size_t(k + 1)));
    }
    // The record keeps line breaks as HTML breaks, while the form works with bare newlines;
    // UpdateAdressRecord() turns them back.
    QString note = a.Note;
    form.note
        = asShown(records::BrToCrLf(note)).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    form.caption = QStringLiteral("Adress-Datensatz ändern");
}

// Collects the addresses of the shown person, one tab for each record with the same PersonKey(),
// in array order. It reads the records and not the form, so typed changes count only once they are
// stored.
void AddressEditor::SetTabs()
{
    const qint32 index = currentIndex();
    const AddressRecord &a = AddressRecords.at(index);
    // A record that shows just its company or a non-breaking space has no person's name. It gets a
    // single tab, so that nameless records are not joined into one person.
    const QString name = records::FormatNameHTML(index, true, true, true, false, false);
    const bool hasName
        = name != a.Company.toHtmlEscaped() && name != QLatin1String("&#160;") && index > 0;
    m_tabIds.clear();
    if (hasName) {
        const QString key = PersonKey(index);
        for (int i = 1; i <= upperBound(AddressRecords); ++i) {
            if (PersonKey(i) == key)
                m_tabIds.append(AddressRecords.at(i).Id);
        }
    }
    // Reached for a nameless record and for the scratch record; the tab list must never be empty,
    // as other methods take its first element.
    if (m_tabIds.isEmpty())
        m_tabIds.append(m_currentId);
    m_currentTab = std::max<int>(0, int(m_tabIds.indexOf(m_currentId)));
}

// Shows a stored address together with its person's tabs. The index must lie within the array.
// m_currentId is set before SetTabs(), which finds the record and the current tab through it.
void AddressEditor::showPersonOf(qint32 index)
{
    CurrentAddressIndex = index;
    m_currentId = AddressRecords.at(index).Id;
    DisplayAddress(index);
    SetTabs();
}

// Writes the form into the record at index. Index 0 first appends the scratch record, and index
// then returns the new position. Picture and birthday options are not in the form; they live in
// the record and come along with the append.
void AddressEditor::UpdateAdressRecord(qint32 &index)
{
    if (index == 0) {
        AddressRecords.append(AddressRecords.at(0));
        index = upperBound(AddressRecords);
        CurrentAddressIndex = index;
    }
    if (index < 1 || index > upperBound(AddressRecords))
        return;
    AddressRecord &a = AddressRecords[index];
    // The form counts the numbers from 0 to 4, the record from 1 to 5, leaving 0 for "not set".
    a.PrimaryPhoneIndex = qint16(std::clamp(form.primary, 0, 4) + 1);
    // The year 100 has no 29 February: such a birthday keeps what it was rather than move to
    // 1 March (the actions refuse it before they store).
    if (!yearlessLeapDay())
        a.Birthday = formBirthday(form);
    // The flag is stored as -1 for yes and 0 for no; DisplayAddress() takes any value other than 0
    // as yes.
    a.ShowBirthday = form.showBirthday ? -1 : 0;
    a.Company = asStored(form.company);
    a.FirstName = asStored(form.firstName);
    a.LastName = asStored(form.lastName);
    a.LastUpdate = platform::Now();
    a.Title = asStored(form.title);
    a.Nickname = asStored(form.nickname);
    QString note = asStored(form.note);
    // Existing CR LF pairs are folded to a newline first; expanding directly would turn each of
    // them into CR CR LF.
    note.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\n', QLatin1String("\r\n"));
    a.Note = trimBlanks(records::CrLfToBr(note));
    for (int j = 0; j < 5; ++j) {
        a.Label[size_t(j + 1)] = asStored(form.labels.at(size_t(j)));
        a.Number[size_t(j + 1)] = asStored(form.numbers.at(size_t(j)));
    }
    a.Street = asStored(form.street);
    a.ZipCode = asStored(form.zipCode);
    a.City = asStored(form.city);
    a.State = asStored(form.state);
    a.Country = asStored(form.country);
    for (int k = 0; k < 4; ++k)
        a.Custom[size_t(k + 1)] = asStored(form.custom.at(size_t(k)));
    a.Category = asStored(form.category);
    // Only a record without a uid gets one, so an address keeps its identity through later edits,
    // while copies, whose uid was cleared, receive a new one.
    if (a.Uid.isEmpty())
        a.Uid = records::NewAddressUID();
}

void AddressEditor::storeForm()
{
    qint32 index = currentIndex();
    UpdateAdressRecord(index);
    CurrentAddressIndex = index;
}

// The date matters only while the birthday is ticked and without a year; 29 February with a year
// is stored normally.
bool AddressEditor::yearlessLeapDay() const
{
    return form.birthdayTicked && form.yearless
        && platform::isYearlessLeapDay(platform::Month(form.picker), platform::Day(form.picker));
}

// The check made before store() in the actions that leave or save the shown address. On false the
// user has been told why, and the caller must stop without changing anything.
bool AddressEditor::formStorable() const
{
    if (!yearlessLeapDay())
        return true;
    ui::MsgBox(platform::yearlessLeapDayMessage(), ui::Buttons::Ok, ui::Icon::Exclamation,
        QStringLiteral("Geburtstag"));
    return false;
}

// Labels and category are left out on purpose: a new address gets them as defaults, so they do not
// show that anything was typed.
bool AddressEditor::addressFieldsEmpty() const
{
    for (const QString *field : { &form.company, &form.street, &form.zipCode, &form.city,
             &form.state, &form.country, &form.note }) {
        if (!blank(*field))
            return false;
    }
    for (const QString &field : form.custom) {
        if (!blank(field))
            return false;
    }
    for (const QString &number : form.numbers) {
        if (!blank(number))
            return false;
    }
    return true;
}

// Reads the picture from slot 0, so the answer is meaningful only while the scratch record is
// shown; both callers test for index 0 first.
bool AddressEditor::personEmpty() const
{
    return blank(form.lastName) && blank(form.firstName) && blank(form.title)
        && blank(form.nickname) && !form.birthdayTicked && addressFieldsEmpty()
        && AddressRecords.at(0).ImagePath.isEmpty();
}

// Searches the snapshot, not the current array: an address added since open() or the last save is
// not found.
bool AddressEditor::inFile(qint32 id) const
{
    for (int i = 1; i < SavedAddressRecords.size(); ++i) {
        if (SavedAddressRecords.at(i).Id == id)
            return true;
    }
    return false;
}

// Puts the form into the array, not into the file. False means that nothing was kept; in that case
// the shown tab may have been dropped and m_currentId moved to another, so callers must look up
// the index again afterwards.
bool AddressEditor::store()
{
    const qint32 index = currentIndex();
    // A new person of whom nothing was typed is not kept: it would be an empty row in every
    // list.
    if (index == 0 && personEmpty())
        return false;
    // Nor is a new address of a person that holds nothing of its own: the person's names and
    // birthday stand in the person's other addresses.
    if (index > 0 && m_tabIds.size() > 1 && !inFile(m_currentId) && addressFieldsEmpty()) {
        removeRecords({ m_currentId });
        m_tabIds.removeAll(m_currentId);
        m_currentId = m_tabIds.first();
        m_currentTab = 0;
        CurrentAddressIndex = currentIndex();
        return false;
    }
    storeForm();
    return true;
}

// Asks whether a changed birthday or name should go to all addresses of the person. It must run
// before store(), which would overwrite the old values it compares with. False comes only from a
// Cancel.
bool AddressEditor::PropagatePersonChanges()
{
    const qint32 index = currentIndex();
    const AddressRecord &shown = AddressRecords.at(index);
    const QList<qint32> tabs = tabRecords();
    // The birthday is part of the person key: what the form stands for (none, without a
    // year, or the picked date) is compared with what the shown address has, so that a change
    // of any of the three is asked for and can go to every address, and a form that changed
    // nothing (a person without a birthday, whatever the hidden picker holds) asks nothing.
    if (tabs.size() > 1) {
        if (!sameBirthday(formBirthday(form), shown.Birthday)) {
            const ui::Answer answer = ui::MsgBox(
                QStringLiteral("Geburtstag geändert. Änderungen für alle Adressen dieser Person "
                               "übernehmen?"),
                ui::Buttons::YesNoCancel);
            if (answer == ui::Answer::Cancel)
                return false;
            if (answer == ui::Answer::No)
                return true;
            // Read once from the form and written to the stored tabs; index 0 is skipped, as the
            // scratch record is no stored address.
            const OleDate birthday = formBirthday(form);
            for (const qint32 t : tabs) {
                if (t > 0)
                    AddressRecords[t].Birthday = birthday;
            }
        }
    }
    // Both sides are trimmed before the comparison, so added blanks around a name do not raise the
    // question.
    const QStringList typed { trimBlanks(asStored(form.firstName)),
        trimBlanks(asStored(form.lastName)), trimBlanks(asStored(form.title)),
        trimBlanks(asStored(form.nickname)) };
    const QStringList stored { trimBlanks(shown.FirstName), trimBlanks(shown.LastName),
        trimBlanks(shown.Title), trimBlanks(shown.Nickname) };
    // Field by field: "Ann" "Lee" and "An" "nLee" are different names.
    if (tabs.size() <= 1 || typed == stored)
        return true;
    const ui::Answer answer = ui::MsgBox(
        QStringLiteral("Name(n) geändert. Änderungen für alle Adressen dieser Person übernehmen?"),
        ui::Buttons::YesNoCancel);
    if (answer == ui::Answer::Cancel)
        return false;
    // After a No the other addresses keep the old name, and only the shown one gets the new name
    // when the caller stores the form.
    if (answer == ui::Answer::Yes) {
        for (const qint32 t : tabs) {
            if (t <= 0)
                continue;
            AddressRecords[t].FirstName = typed.at(0);
            AddressRecords[t].LastName = typed.at(1);
            AddressRecords[t].Title = typed.at(2);
            AddressRecords[t].Nickname = typed.at(3);
        }
    }
    return true;
}

// Checks the form, stores it, writes the file, then reads it back and finds the shown address
// again. Stopped means the user or a check held it up before the store; Failed means the write did
// not succeed.
AddressEditor::SaveResult AddressEditor::save(bool closeAfter)
{
    if (!formStorable())
        return SaveResult::Stopped;
    // Has to be worked out before store(), which appends the scratch record and so makes the index
    // greater than 0.
    const bool emptyNewPerson = currentIndex() == 0 && personEmpty();
    if (!emptyNewPerson && blank(form.firstName) && blank(form.lastName) && blank(form.nickname)) {
        if (ui::MsgBox(
                QStringLiteral("Keine Namen vorhanden, trotzdem speichern?"), ui::Buttons::YesNo)
            != ui::Answer::Yes)
            return SaveResult::Stopped;
    }
    if (!PropagatePersonChanges())
        return SaveResult::Stopped;
    const bool stored = store();
    // Taken after store(), which may have dropped an empty new address and moved m_currentId to
    // another tab.
    const qint32 id = m_currentId;
    // A failed write keeps every edit in memory and the window open; nothing is read again.
    if (!records::Write_addressXMLData(
            records::CurrentAddressFile, AddressRecords, upperBound(AddressRecords)))
        return SaveResult::Failed;
    records::ReadAddressFile(records::CurrentAddressFile);
    records::ReadCalendarFile(records::CurrentCalendarFile);
    AddBirthdayEvents();
    m_savedId = emptyNewPerson ? 0 : id;
    CurrentAddressIndex = currentIndex();
    // The tabs find their addresses again by id in the reloaded, sorted array.
    QList<qint32> kept;
    for (const qint32 tabId : std::as_const(m_tabIds)) {
        if (indexOfId(tabId) > 0)
            kept.append(tabId);
    }
    // If none of the tabs is found in the reloaded array, the shown id alone remains, so the list
    // does not become empty.
    m_tabIds = kept.isEmpty() ? QList<qint32> { id } : kept;
    m_currentTab = std::max<int>(0, int(m_tabIds.indexOf(id)));
    // Any save counts: the opener redraws, so no page keeps ids of the old order.
    AddressInputCancelled = false;
    if (!closeAfter) {
        // The saved state is the new baseline: a later cancel() returns to it, and inFile() counts
        // the addresses just saved as existing.
        SavedAddressRecords = AddressRecords;
        if (stored || !emptyNewPerson)
            form.caption = QStringLiteral("Adress-Datensatz ändern");
        ui::MsgBox(QStringLiteral("Änderungen gespeichert"));
    }
    return SaveResult::Saved;
}

// Stores the shown tab and shows another one of the same person. False means that the tab was not
// changed. The tab list is not rebuilt, so an address renamed on its own keeps its tab for now.
bool AddressEditor::selectTab(int tab)
{
    if (tab < 0 || tab >= m_tabIds.size())
        return false;
    if (!formStorable())
        return false;
    if (!PropagatePersonChanges() && tab != m_currentTab)
        return false;
    // The id is noted before store(), which can remove a tab and shift the rest. With tabs A, B
    // and C, leaving an empty new B for position 2 makes the list A, C; position 2 is gone, but
    // the id still finds C.
    const qint32 target = m_tabIds.at(tab);
    store();
    // Storing may have dropped the tab left when it held nothing.
    m_currentId = m_tabIds.contains(target) ? target : m_tabIds.first();
    m_currentTab = int(m_tabIds.indexOf(m_currentId));
    CurrentAddressIndex = currentIndex();
    DisplayAddress(CurrentAddressIndex);
    return true;
}

// The entry for editing the categories is no category itself; choosing it leaves the form's
// category as it was.
void AddressEditor::categoryChosen(const QString &category)
{
    if (category != EditCategoriesEntry)
        form.category = category;
}

// Writes the flag straight into the records of all tabs, without a question and without waiting
// for store().
void AddressEditor::showBirthdayLeft()
{
    for (const qint32 t : tabRecords())
        AddressRecords[t].ShowBirthday = form.showBirthday ? -1 : 0;
}

void AddressEditor::previousPerson()
{
    if (!formStorable())
        return;
    store();
    const qint32 current = currentIndex();
    // A new person that holds nothing stands after the last one, where storing it would put it.
    qint32 i = current > 0 ? current - 1 : upperBound(AddressRecords);
    // Skips the neighbouring addresses of the same person. If 4 and 5 belong together and 5 is
    // shown, the walk starts at 4, finds the same key and stops at 3.
    if (current > 0) {
        const QString key = PersonKey(current);
        while (i >= 1 && PersonKey(i) == key)
            --i;
    }
    if (i < 1) {
        ui::MsgBox(QStringLiteral("Erste Person erreicht"));
        return;
    }
    // Called first because it builds the tab list of the person found, from which the first
    // address is then taken.
    showPersonOf(i);
    // The previous person opens on its first address in array order.
    m_currentId = m_tabIds.first();
    CurrentAddressIndex = currentIndex();
    DisplayAddress(CurrentAddressIndex);
    m_currentTab = 0;
}

void AddressEditor::nextPerson()
{
    if (!formStorable())
        return;
    store();
    const qint32 current = currentIndex();
    // A new person that was not kept counts as standing after the last record, so the search ends
    // at once with the message.
    qint32 i = current > 0 ? current + 1 : upperBound(AddressRecords) + 1;
    if (current > 0) {
        const QString key = PersonKey(current);
        while (i <= upperBound(AddressRecords) && PersonKey(i) == key)
            ++i;
    }
    if (i > upperBound(AddressRecords)) {
        ui::MsgBox(QStringLiteral("Letzte Person erreicht"));
        return;
    }
    showPersonOf(i);
}

// Adds a further address to the shown person. The copied record brings name, birthday, birthday
// options and picture; the address fields are emptied in the form and then stored over the copy.
// If it is still empty when left, store() removes it again.
void AddressEditor::addAddressToPerson()
{
    if (!formStorable())
        return;
    store();
    AddressRecord copy = AddressRecords.at(currentIndex());
    copy.Id = records::NewAddressId();
    // A new address is a new identity: it gets its own uid when it is stored.
    copy.Uid.clear();
    AddressRecords.append(copy);
    m_currentId = copy.Id;
    for (int i = 0; i < 5; ++i) {
        form.labels[size_t(i)] = phoneLabel(i);
        form.numbers[size_t(i)].clear();
    }
    form.category = settings::SettingDefaultAddressCategory;
    form.note.clear();
    form.company.clear();
    form.street.clear();
    form.zipCode.clear();
    form.city.clear();
    form.state.clear();
    form.country.clear();
    form.custom = {};
    m_tabIds.append(copy.Id);
    m_currentTab = int(m_tabIds.size()) - 1;
    // m_currentId already names the appended copy, so this writes the emptied form into it and not
    // into the address shown before.
    storeForm();
}

// Rebuilds the array without the given ids. Tabs, m_currentId and CurrentAddressIndex are not
// touched; the caller must set them right afterwards.
void AddressEditor::removeRecords(const QList<qint32> &ids)
{
    // Starts with one empty record as slot 0, so stored addresses keep starting at 1; the former
    // contents of the scratch record are lost.
    QList<AddressRecord> kept(1);
    kept.reserve(AddressRecords.size());
    for (int i = 1; i <= upperBound(AddressRecords); ++i) {
        if (!ids.contains(AddressRecords.at(i).Id))
            kept.append(AddressRecords.at(i));
    }
    AddressRecords = kept;
    repointBirthdayEntries();
}

// Removes the shown address from the array only; the file follows with the next save. With a
// single tab the address is the whole person, so the other question is asked.
void AddressEditor::deleteAddress()
{
    if (m_tabIds.size() <= 1) {
        askDeletePerson();
        return;
    }
    if (ui::MsgBox(QStringLiteral("angezeigte Adresse löschen?"), ui::Buttons::OkCancel,
            ui::Icon::Question, DeleteTitle)
        != ui::Answer::Ok)
        return;
    // An address that is still the scratch record has no place among the stored ones, so there is
    // nothing to remove.
    if (currentIndex() > 0)
        removeRecords({ m_currentId });
    m_tabIds.removeAll(m_currentId);
    m_currentId = m_tabIds.first();
    m_currentTab = 0;
    CurrentAddressIndex = currentIndex();
    DisplayAddress(CurrentAddressIndex);
}

void AddressEditor::askDeletePerson()
{
    if (ui::MsgBox(QStringLiteral("Person komplett löschen?"), ui::Buttons::OkCancel,
            ui::Icon::Question, DeleteTitle)
        == ui::Answer::Ok)
        deletePerson();
}

void AddressEditor::deletePerson()
{
    AddressInputCancelled = false;
    const qint32 current = currentIndex();
    if (current <= 0)
        return;
    // Counts the person's addresses in front of the shown one, since their removal moves the
    // following records forward. With the person at 3 and 5 of six and 5 shown, one lies before
    // it: next is 4, where the former sixth record now stands.
    int before = 0;
    for (const qint32 t : tabRecords()) {
        if (t > 0 && t < current)
            ++before;
    }
    removeRecords(m_tabIds);
    qint32 next = current - before;
    // When the person stood at the end, the last remaining record is shown; if none remains, next
    // is 0 and a new record is started.
    if (next > upperBound(AddressRecords))
        next = upperBound(AddressRecords);
    if (next <= 0) {
        MakeNewRecord();
        return;
    }
    showPersonOf(next);
}

// Keeps the whole record for the paste actions and returns the postal lines as text for the
// caller. No value means that the form could not be stored and the earlier copy is unchanged.
std::optional<QString> AddressEditor::copyAddress()
{
    if (!formStorable())
        return std::nullopt;
    store();
    ClipboardAddress = AddressRecords.at(currentIndex());
    ClipboardFilled = true;
    const AddressRecord &a = ClipboardAddress;
    const QString text = a.Title + u' ' + a.FirstName + u' ' + a.LastName + QStringLiteral("\r\n")
        + a.Street + QStringLiteral("\r\n") + a.ZipCode + u' ' + a.City + QStringLiteral("\r\n")
        + a.Country;
    return trimBlanks(text);
}

// Adds the copied address to the shown person: address fields, numbers and note come from the
// copy, while name, birthday, its options and the picture are taken from the person.
void AddressEditor::pasteAddress()
{
    if (!ClipboardFilled || !formStorable())
        return;
    store();
    const AddressRecord &person = AddressRecords.at(currentIndex());
    AddressRecord copy = ClipboardAddress;
    copy.Id = records::NewAddressId();
    copy.Uid.clear();
    copy.FirstName = person.FirstName;
    copy.LastName = person.LastName;
    copy.Title = person.Title;
    copy.Nickname = person.Nickname;
    copy.Birthday = person.Birthday;
    copy.ShowBirthday = person.ShowBirthday;
    copy.BirthdayColor = person.BirthdayColor;
    copy.BirthdayDaysBefore = person.BirthdayDaysBefore;
    copy.BirthdayLong = person.BirthdayLong;
    copy.BirthdayShort = person.BirthdayShort;
    copy.ImagePath = person.ImagePath;
    copy.Selected = 0;
    // person refers into this array, and appending may move its elements, so everything needed
    // from it is copied before this line.
    AddressRecords.append(copy);
    m_currentId = copy.Id;
    m_tabIds.append(copy.Id);
    m_currentTab = int(m_tabIds.size()) - 1;
    CurrentAddressIndex = upperBound(AddressRecords);
    DisplayAddress(CurrentAddressIndex);
}

// The store comes first because MakeNewRecord() overwrites both the form and the scratch slot,
// where an unsaved new person may still stand.
void AddressEditor::newPerson()
{
    if (!formStorable())
        return;
    store();
    MakeNewRecord();
}

void AddressEditor::pastePerson()
{
    if (!ClipboardFilled || !formStorable())
        return;
    store();
    MakeNewRecord();
    AddressRecord &scratch = AddressRecords[0];
    // Replaces the whole scratch record, the id from MakeNewRecord() included, so a new id is
    // given and m_currentId and the tab are set again below.
    scratch = ClipboardAddress;
    scratch.Id = records::NewAddressId();
    scratch.Uid.clear();
    scratch.Selected = 0;
    // Besides marking the copy, the prefix keeps personEmpty() from being true, so the next
    // store() appends the person even if nothing more is typed.
    scratch.FirstName = QStringLiteral("Kopie von ") + ClipboardAddress.FirstName;
    m_currentId = scratch.Id;
    m_tabIds = { scratch.Id };
    m_currentTab = 0;
    DisplayAddress(0);
    // Set after DisplayAddress(), which puts the caption for changing an existing record.
    form.caption = QStringLiteral("Neuen Geburtstag/Adresse eingeben");
}

// Letter 0 goes to the first record of the array; any other number goes to the first record whose
// addressLetter() matches. Without a match the shown address stays.
void AddressEditor::jumpToLetter(int letter)
{
    if (upperBound(AddressRecords) < 1 && currentIndex() == 0 && letter != 0)
        return;
    // Edits of the shown address are kept, as on every other move.
    if (!formStorable())
        return;
    // Stored before the search, so a new person just typed can be found as well.
    store();
    qint32 target = 0;
    if (letter == 0) {
        target = upperBound(AddressRecords) >= 1 ? 1 : 0;
    } else {
        for (int r = 1; r <= upperBound(AddressRecords); ++r) {
            if (addressLetter(r) == letter) {
                target = r;
                break;
            }
        }
    }
    if (target > 0)
        showPersonOf(target);
}

// Reads the stored records only, so an unsaved new person does not count. addressLetter() must
// return 0 to 26, as its result is used directly as the position.
std::array<bool, 27> AddressEditor::presentLetters() const
{
    std::array<bool, 27> present {};
    for (int i = 1; i <= upperBound(AddressRecords); ++i)
        present[size_t(addressLetter(i))] = true;
    return present;
}

// Spreads the options held by the shown record to all addresses of the person, without asking.
void AddressEditor::birthdayOptionsConfirmed()
{
    // A copy rather than a reference, since the loop writes to the same array, the shown record
    // included.
    const AddressRecord source = AddressRecords.at(currentIndex());
    for (const qint32 t : tabRecords()) {
        AddressRecord &a = AddressRecords[t];
        a.BirthdayColor = source.BirthdayColor;
        a.BirthdayDaysBefore = source.BirthdayDaysBefore;
        a.BirthdayLong = source.BirthdayLong;
        a.BirthdayShort = source.BirthdayShort;
    }
}

// Goes straight into the record, as the form has no field for the picture; UpdateAdressRecord()
// leaves it alone, and cancel() undoes it with the rest.
void AddressEditor::pictureChosen(const QString &path)
{
    LastPicturePath = path;
    AddressRecords[currentIndex()].ImagePath = path;
    if (m_tabIds.size() < 2)
        return;
    if (ui::MsgBox(QStringLiteral("Bild geändert. Änderungen für alle Adressen dieser Person "
                                  "übernehmen?"),
            ui::Buttons::YesNo)
        == ui::Answer::Yes) {
        for (const qint32 t : tabRecords())
            AddressRecords[t].ImagePath = path;
    }
}

// Clears the picture of the shown address only; the person's other addresses keep theirs.
void AddressEditor::pictureRemoved()
{
    AddressRecords[currentIndex()].ImagePath.clear();
}

QString AddressEditor::picturePath() const
{
    return AddressRecords.at(currentIndex()).ImagePath;
}

} // namespace addresses
