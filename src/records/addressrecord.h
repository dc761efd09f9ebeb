#pragma once

// One address of a person (a person with a private and a business address has two) and the
// array that holds the addresses of the open address file. Element 0 is the address
// editor's scratch record; the records occupy 1 to the upper bound.

#include "platform/oledate.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <array>

namespace records {

struct AddressRecord
{
    QString Uid;
    QString FirstName;
    QString LastName;
    QString Title;
    QString Company;
    QString Street; // element "address"
    QString City;
    QString State;
    QString ZipCode;
    QString Country;
    QString Note; // line breaks held as "<br/>"
    std::array<QString, 5> Custom; // 1 to 4; 0 unused
    QString Category;
    qint16 PrimaryPhoneIndex = 0;
    std::array<QString, 6> Number; // 1 to 5; 0 unused
    std::array<QString, 6> Label; // 1 to 5; 0 unused
    QString Nickname;
    qint32 Id = 0;
    QString RawXML; // run time
    platform::OleDate Birthday = 0; // 0.5 = none; the year 100 = no year given
    qint16 ShowBirthday = 0; // 0 or -1
    QVariant SortKey; // run time
    qint16 Selected = 0; // run time: ticked on an address list page
    platform::OleDate LastUpdate = 0; // 0 = none recorded
    qint16 Group = 0; // older format only
    qint16 BirthdayDaysBefore = 0;
    QString BirthdayColor; // "#rrggbb" or ""
    qint16 BirthdayLong = 0;
    qint16 BirthdayShort = 0;
    QString ImagePath;
    qint32 ListRow = 0; // run time
    // The elements of the older format, read for its conversion only and never written.
    QString BusinessCell;
    QString BusinessCountry;
    QString BusinessEmail;
    QString BusinessFax;
    QString BusinessStreet;
    QString BusinessTelephone;
    QString BusinessTown;
    QString BusinessUrl;
    QString BusinessZip;
    QString PrivateCell;
    QString PrivateCountry;
    QString PrivateEmail;
    QString PrivateFax;
    QString PrivateTelephone;
    QString PrivateTown;
    QString PrivateUrl;
    QString PrivateZip;
    QString PrivateStreet;
};

} // namespace records

// A record may be moved by copying its bytes (QList then moves records with memmove, and the
// address sort places them without running a constructor): QString and QVariant are
// declared relocatable by Qt, std::array of them is too, and the rest are plain values.
Q_DECLARE_TYPEINFO(records::AddressRecord, Q_RELOCATABLE_TYPE);

namespace records {

extern QList<AddressRecord> AddressRecords;
// The number of records read by the last ReadAddressFile.
extern qint32 AddressRecordCount;
// The text last read by Get_addressXMLFile is in the older format.
extern bool AddressFileConverted;

// An id that no address of AddressRecords has yet, at least 1 (see FreeIds).
qint32 NewAddressId();
// A new uid of 32 hexadecimal digits that no record of AddressRecords has; "" when the
// digest cannot be made. The index is not used.
QString NewAddressUID(qint32 index = 0);

// The record sort by SortKey, which the caller fills first.
void SortAddressRecords(QList<AddressRecord> &records, bool ascending);

} // namespace records
