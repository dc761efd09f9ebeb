#pragma once

// Addresses out to other programs: delimited text with the fields the user ticks (every
// value quoted as RFC 4180 has it, so spreadsheets read notes with line breaks, quotes and
// separators back as they were), and the address book file of the GMX webmail service.
// Only AddressRecords is read; a file is written whole or not at all.

#include "records/addressrecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace exchange {

inline constexpr int AddressFieldCount = 27;

// The value of address field 1 to 27 (the order of AddressFieldNames) as text; the birthday
// as "yyyy-mm-dd" (a birthday without a year keeps its year 100), "" when there is none.
QString addressFieldText(const records::AddressRecord &record, int field);

// True when the record takes part under the category filter ("Alle" or an exact name).
bool passesCategoryFilter(const records::AddressRecord &record, const QString &filter);

// The delimited text of the records 1 to the upper bound that pass the filter: the ticked
// fields (indexes 1 to 27, in index order) with their display names as the first line. UTF-8
// with a byte order mark, CR LF line ends. count receives the number of addresses written.
QByteArray buildDelimitedText(const QList<records::AddressRecord> &records,
    const QList<int> &fields, QChar separator, const QString &filter, int *count);

// The GMX address book file (Windows-1252, CR LF) of the records that pass the filter.
QByteArray buildGmxAddressBook(const QList<records::AddressRecord> &records,
    const QStringList &categories, const QString &filter, int *count);

// The two exports of the dialog, to a path the user chose (empty: chosen nothing). Each asks
// before it replaces a file, reports the count or why the file could not be written
// (saveFailedText), and answers true when the file was written (the dialog then closes).
bool ExportCSV(
    const QString &path, const QList<int> &fields, QChar separator, const QString &filter);
bool ExportGMXA(const QString &path, const QString &filter);

} // namespace exchange
