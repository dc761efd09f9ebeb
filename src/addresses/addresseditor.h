#pragma once

// The address editor's logic: one person at a time, one tab per address. The window
// (addressinput_ui) shows `form` and the tabs and hands every user action to this class,
// which changes AddressRecords in memory and writes the address file only on a save.
// The addresses of the tabs are held by their ids, so that a reload, a sort, an append or
// a deletion never makes a tab point at another address.

#include "platform/oledate.h"
#include "records/addressrecord.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <array>
#include <optional>

namespace addresses {

using platform::OleDate;

// The leap year in which the date picker shows a birthday without a year, so that every day
// and month can be picked; the year never reaches the birthday.
inline constexpr int YearlessPickerYear = 2000;

// What the window's controls hold.
struct AddressForm
{
    QString lastName;
    QString firstName;
    QString title;
    QString nickname;
    bool birthdayTicked = false;
    OleDate picker = platform::NoDate; // the date picker's value
    bool yearless = false; // "ohne Jahr"
    // The picker's year before "ohne Jahr" was ticked for the address shown (0: none), which
    // the picker gets back when it is unticked.
    int yearBeforeYearless = 0;
    bool showBirthday = true; // "anzeigen"
    QString company;
    QString street;
    QString zipCode;
    QString city;
    QString state;
    QString country;
    std::array<QString, 4> custom;
    QString category;
    std::array<QString, 5> labels;
    std::array<QString, 5> numbers;
    int primary = 0; // 0 to 4
    QString note; // plain text, lines separated by "\n"
    QString caption;
};

// The kind of a number field: a mail address, a web address or plain.
enum class NumberKind { Plain, Mail, Web };
NumberKind numberKind(const QString &label, const QString &number);
// What a double-click on a number field opens: a mailto URL, a web URL (http or https; a
// number without a scheme gets "http://"), both or none. Other schemes are never opened.
QList<QUrl> numberUrls(const QString &label, const QString &number);
// An existing file whose content is an image (what a double-click on the picture opens).
bool isOpenableImage(const QString &path);

// The presets of a birthday record turned into a person: the name in the summary (without
// the words the program puts around a name, nameInBirthdayText) up to its first blank is the
// first name, the rest the last name.
void presetFromSummary(const QString &summary, OleDate birthday);

class AddressEditor
{
public:
    enum class SaveResult { Stopped, Saved, Failed };

    // Opens on CurrentAddressIndex (0 new, -1 new with the presets, > 0 that address).
    void open();
    // The window closes by "Abbrechen" or its close box: the state of the last save returns.
    void cancel();
    // "Speichern" (closeAfter) and "Übernehmen".
    SaveResult save(bool closeAfter);

    // A tab was chosen; false when a question was cancelled (the tab shown stays).
    bool selectTab(int tab);
    // The category of the shown address was chosen in the list (not the editor entry).
    void categoryChosen(const QString &category);
    // "anzeigen" lost the focus: the flag goes into every address of the person.
    void showBirthdayLeft();

    // The toolbar.
    void previousPerson();
    void nextPerson();
    void addAddressToPerson();
    void deleteAddress();
    void askDeletePerson();
    void deletePerson();
    // Both copies: the text for the clipboard; nullopt when the shown address cannot be
    // stored.
    std::optional<QString> copyAddress();
    void pasteAddress();
    void newPerson();
    void pastePerson();
    // The letter index: 0 "#", 1 to 26 "A" to "Z".
    void jumpToLetter(int letter);
    // The letters (0 to 26) under which some address is filed.
    std::array<bool, 27> presentLetters() const;

    // "Optionen" was confirmed for the shown address: its options go to the whole person.
    void birthdayOptionsConfirmed();
    // A picture was chosen / removed for the shown address.
    void pictureChosen(const QString &path);
    void pictureRemoved();
    QString picturePath() const;

    // Stores the form into the address at the index (0 appends a new one and sets index).
    void UpdateAdressRecord(qint32 &index);
    bool PropagatePersonChanges();
    void DisplayAddress(qint32 index);
    void MakeNewRecord();
    void SetTabs();

    // The index of the shown address (0 for a new, unsaved person).
    qint32 currentIndex() const;
    // The address index of each tab, in tab order.
    QList<qint32> tabRecords() const;
    QStringList tabCaptions() const;
    int currentTab() const { return m_currentTab; }
    // Set after a save: the id of the saved address.
    qint32 savedId() const { return m_savedId; }

    AddressForm form;
    QList<records::AddressRecord> SavedAddressRecords;

private:
    qint32 indexOfId(qint32 id) const;
    // Stores the form into the shown address, or leaves out an address that holds nothing
    // typed (a new person, or a person's new address without a field of its own); true when
    // it stored.
    bool store();
    void storeForm();
    // A birthday without a year on 29 February, which the year 100 cannot hold.
    bool yearlessLeapDay() const;
    // Refuses such a birthday with a message before anything is stored or asked.
    bool formStorable() const;
    bool addressFieldsEmpty() const;
    bool personEmpty() const;
    // The address was in the address file when the editor opened or last saved.
    bool inFile(qint32 id) const;
    void showPersonOf(qint32 index);
    void removeRecords(const QList<qint32> &ids);

    QList<qint32> m_tabIds; // the ids of the tabs' addresses
    qint32 m_currentId = 0; // the id of the shown address
    int m_currentTab = 0; // from 0
    qint32 m_savedId = 0;
};

} // namespace addresses
