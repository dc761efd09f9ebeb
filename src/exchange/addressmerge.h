#pragma once

// Merging another address file of the program's own format into the open address book,
// with one of three policies for addresses that are already there. An imported address is
// first matched by its uid; without a uid match, by the person's names and birthday
// together with the category or the street, so that the private and the business address of
// one person stay apart. A present address takes at most one imported address; the others
// are appended.

#include "records/addressrecord.h"

#include <QList>
#include <QString>

namespace exchange {

enum class MergePolicy { Duplicates = 0, UpdateOlder = 1, UpdateAlways = 2 };

struct MergeResult
{
    QList<records::AddressRecord> merged; // the whole new array, element 0 included
    int inFile = 0;
    int updated = 0;
    int appended = 0;
};

// Merges imported (records 1..n) into present (records 1..N0). A replaced address keeps its
// id (and its uid when it has one); appended addresses get new ids that no present one has
// (see FreeIds), and a uid that is already taken is cleared for the writer to give a new one.
MergeResult mergeAddresses(const QList<records::AddressRecord> &present,
    const QList<records::AddressRecord> &imported, MergePolicy policy);

// Reads another address file apart (records 1..n, element 0 empty). False when the file is
// no address file, was refused (its password) or could not be read whole; the reader has
// then told the user why.
bool readAddressFileApart(const QString &path, QList<records::AddressRecord> *out);

// The three lines of the result message.
QString mergeResultText(const MergeResult &result);

} // namespace exchange
