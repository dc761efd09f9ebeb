#pragma once

// Addresses from delimited text: the file's first line names its columns, each further
// line is one address. The user maps each of the 27 address fields to a column
// (CsvFieldMap); the mapping lives for the whole run and can be kept in ".ct2" templates.

#include "exchange/csvreader.h"
#include "exchange/importdates.h"
#include "records/addressrecord.h"
#include "records/freeids.h"

#include <QList>
#include <QStringList>
#include <array>

namespace exchange {

// Element k (1 to 27) is the column (from 1) that feeds address field k; 0 = not imported.
extern std::array<qint16, 28> CsvFieldMap;
// The field chooser's protocol: in, the field to preselect; out, the chosen one (0 = none).
extern qint16 FieldSelectIndex;

// A template holds the mapping of the fields 1 to 23.
inline constexpr int TemplateLines = 23;
// The address store holds at most this many records.
inline constexpr int MaxAddressCount = 32767;

struct CsvAddressFile
{
    QString path;
    QStringList columnNames; // CsvColumnCount = their number
    QList<QStringList> rows; // the data lines (CsvRowCount = their number)
    TextEncoding encoding = TextEncoding::Utf8;
    QChar delimiter = QLatin1Char(',');
    FileDates dates; // the order of day and month in the file's dates
};

// Reads the file; false with the German message naming the file in *error (or cancelled).
bool readCsvAddressFile(const QString &path, CsvAddressFile *file, QString *error,
    const Progress &progress = {}, bool *cancelled = nullptr);

// Cell (column from 1, data row from 0); "" for a column the row lacks or column 0.
QString csvCell(const CsvAddressFile &file, int column, int row);

// The field chosen for the grid row (a column) after a double-click: p is the field shown
// there before (0 none), k the one chosen (0 "- kein Import").
void applyFieldChoice(int row, int shownField, int chosenField);
// The grid's second column: the field name for each of the columns 1 to columnCount (index
// 0 unused); a later field wins a shared row; mappings beyond the columns are not shown.
QStringList mappedFieldNames(int columnCount);
// The field whose name stands in the grid row (the last field of that name), 0 for none.
int fieldIndexOfName(const QString &name);

// Writes CsvFieldMap(1..23), one number per line with CR LF, safely. False with the reason.
bool saveCsvTemplate(const QString &path, QString *error = nullptr);
// Reads 23 numbers (blanks around them allowed) into CsvFieldMap(1..23); fields 24 to 27
// stay. False at the first missing or bad number; the values read before it stay.
bool loadCsvTemplate(const QString &path);

// The addresses of the data lines, with ids from ids. A line whose mapped cells give
// nothing of an address (no name, no company, no address, number, note or birthday) is left
// out and counted in *skipped. Fails (false, reason) only when the store would pass its
// limit.
bool buildCsvAddresses(const CsvAddressFile &file, records::FreeIds &ids,
    QList<records::AddressRecord> *out, QString *error = nullptr, int *skipped = nullptr);
// The message after an import of `imported` addresses with `skipped` lines left out.
QString csvImportReport(qsizetype imported, int skipped);

// The date of a birthday cell: a date, or a day and month (year 100); 0.5 for anything that
// gives no date, an empty date such as "0.0.00" among them. Numeric dates are read in the
// file's order of day and month; without one, as the user's date format reads them.
platform::OleDate birthdayFromText(
    const QString &text, std::optional<DateOrder> order = std::nullopt);

} // namespace exchange
