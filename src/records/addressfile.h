#pragma once

// The address file (".cva"): reading it into AddressRecords, converting files of the older
// format (DTD "corvessa-address.dtd") after a dated ".old" copy, writing it back, creating
// an empty one and deleting ticked addresses.

#include "records/addressrecord.h"

#include <QString>
#include <functional>

namespace records {

// Loads the address file at the path into AddressRecords and rewrites it in the current
// format when it was in the older one.
void ReadAddressFile(const QString &path);
// The whole text of a file to import, or "" (after a message) for a missing file or a file
// that is no address file; clears or sets AddressFileConverted.
QString Get_addressXMLFile(const QString &path);
// The number of "<address-record>" openings in the text.
qint32 Count_addressXMLRecords(const QString &text);
// Sizes the array anew to the record elements cut from the text and puts each one's inner
// text into RawXML of records 1, 2, ... in file order. False (after a message) when a record
// was cut off: only the records before it are there.
bool Get_addressXMLRecords(const QString &text, QList<AddressRecord> &records);
// Parses RawXML of the records first to last into their fields; appends the business
// addresses split off by the conversion of the older format; then collects the categories.
void Get_addressXMLData(QList<AddressRecord> &records, qint32 first, qint32 last);

// Writes the records 1 to the upper bound (the count is not looked at) after the ".bak"
// copy; gives a uid to every record without one. False after a reported failure; the file
// and the records are then as they were.
bool Write_addressXMLData(const QString &path, QList<AddressRecord> &records, qint32 count);
// Writes an address file without records (no ".bak" copy) and makes it the default address
// file when SettingChangeDefaultFilenameOnOpen is "true". False after a reported failure.
bool NewAddressFile(const QString &path);
// Removes the ticked addresses, writes CurrentAddressFile, reads it and the calendar file
// again and rebuilds the birthday entries. Nothing changes when the write fails.
void DeleteSelectedAddresses();

// Inserts every category used by an address that AddressCategories lacks before its last
// entry ("Kategorien bearbeiten..."), sorts the list and saves the settings.
void CollectAddressCategories();

// True while the file last read could not be read whole: writes to it are refused.
bool addressFileBlocked();
// The file commands call this when the user opens or creates a file or saves under another
// name.
void clearAddressFileBlock();

// Tests: false makes the reader take every file whole, as it does with files that do not
// show the program's own layout, so that both ways can be compared; and whether the last
// ReadAddressFile read its file in pieces.
void setAddressPieceReadingForTest(bool enabled);
bool addressFileReadInPieces();

// Replaces the calendar side of the address save chain (ReadCalendarFile of
// CurrentCalendarFile, then AddBirthdayEvents through the hook of records/hooks.h); an empty
// function restores it.
void setAddressChainCalendarReload(std::function<void()> reload);

} // namespace records
