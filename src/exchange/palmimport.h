#pragma once

// The address book file of the Palm Desktop software (".dat"): a little-endian binary file
// of a header with the category table and records of 30 fields each. Every count in the
// file is checked against the bytes that are left before anything is sized by it, so a
// damaged or foreign file is refused quickly and whole.

#include "exchange/csvreader.h"
#include "records/addressrecord.h"
#include "records/freeids.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace exchange {

struct PalmPhoneEntry
{
    qint16 labelId = 0;
    QString number;
};

struct PalmHeader
{
    QString customFieldText; // the four custom field names, each ended by a line feed
    QStringList customFieldNames; // 1 to 4; 0 empty
    QStringList categories; // 1 to C in file order; 0 the empty name
    int fieldCount = 0;
    int recordCount = 0;
};

struct PalmAddressRecord
{
    QString lastName;
    QString firstName;
    QString title;
    QString company;
    std::array<PalmPhoneEntry, 6> phones; // 1 to 5
    QString street;
    QString city;
    QString state;
    QString zipCode;
    QString country;
    QString note;
    qint32 category = 0;
    std::array<QString, 5> custom; // 1 to 4
    qint32 primaryIndex = 0;
};

struct PalmFile
{
    PalmHeader header;
    QList<PalmAddressRecord> records;
};

// Reads the whole file. False when it is not in the supported format ("Datenformat der
// Datei wird nicht unterstützt") or was cancelled.
bool readPalmFile(const QByteArray &bytes, PalmFile *file, const Progress &progress = {},
    bool *cancelled = nullptr);

// The label of a phone entry's label id; "" outside 0 to 7.
QString palmPhoneLabel(int labelId);

// The addresses of the file's records, with ids from ids. birthdayField 1 to 4 names the
// custom field that holds the birthday (0 none); nickNames takes a nickname in single
// quotes out of the first name. False with the reason when a record is out of range.
bool convertPalmRecords(const PalmFile &file, int birthdayField, bool nickNames,
    records::FreeIds &ids, QList<records::AddressRecord> *out, QString *error = nullptr);

} // namespace exchange
