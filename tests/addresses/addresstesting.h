#pragma once

// A small address book for the tests: records built in memory, written to an address file
// in a fresh folder and read back, with an empty calendar beside it.

#include "platform/oledate.h"
#include "records/addressfile.h"
#include "records/addressrecord.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/calendarrecord.h"
#include "records/protection.h"
#include "settings/categories.h"
#include "settings/settings.h"
#include "testsupport.h"

#include <QDir>

namespace addresstesting {

inline records::AddressRecord person(const QString &first, const QString &last,
    platform::OleDate birthday = platform::NoDate, const QString &category = QString())
{
    records::AddressRecord a;
    a.FirstName = first;
    a.LastName = last;
    a.Birthday = birthday;
    a.ShowBirthday = -1;
    a.Category = category.isEmpty() ? QStringLiteral("Nicht abgelegt") : category;
    a.PrimaryPhoneIndex = 1;
    return a;
}

inline platform::OleDate day(int y, int m, int d)
{
    return platform::DateSerial(y, m, d);
}

// Fresh settings of the address book and an empty calendar in a fresh folder.
inline QString prepareFolder(const QString &name)
{
    const QString folder = testsupport::freshFolder(name);
    settings::AddressCategories = { QStringLiteral("Nicht abgelegt"), QStringLiteral("Familie"),
        QStringLiteral("Firma"), QStringLiteral("Kategorien bearbeiten...") };
    settings::SettingChangeDefaultFilenameOnOpen = QStringLiteral("false");
    settings::SettingGroupByCompany = 0;
    settings::SettingAddressBirthdayCategory = QStringLiteral("Geburtstag (Adresse)");
    records::clearAddressFileBlock();
    records::setAddressChainCalendarReload({});
    records::CurrentCalendarFile = QDir(folder).filePath(QStringLiteral("k.cvk"));
    records::clearCalendarProtection();
    records::NewCalendarFile(records::CurrentCalendarFile);
    records::CurrentAddressFile = QDir(folder).filePath(QStringLiteral("a.cva"));
    return folder;
}

// Writes the records as the open address file and reads it (and the calendar) back.
inline void load(const QList<records::AddressRecord> &people)
{
    QList<records::AddressRecord> list(1);
    list.append(people);
    records::Write_addressXMLData(records::CurrentAddressFile, list, records::upperBound(list));
    records::ReadAddressFile(records::CurrentAddressFile);
    records::ReadCalendarFile(records::CurrentCalendarFile);
}

// The birthday entries of the calendar.
inline QList<records::CalendarRecord> birthdayEntries()
{
    QList<records::CalendarRecord> found;
    for (const records::CalendarRecord &r : std::as_const(records::CalendarRecords)) {
        if (r.Source == QLatin1String("Addresses"))
            found.append(r);
    }
    return found;
}

// The index of the address with this last name and first name; 0 when none.
inline int indexOf(const QString &first, const QString &last)
{
    for (int i = 1; i <= records::upperBound(records::AddressRecords); ++i) {
        if (records::AddressRecords.at(i).FirstName == first
            && records::AddressRecords.at(i).LastName == last)
            return i;
    }
    return 0;
}

} // namespace addresstesting
