#pragma once

// The display name of an address as the pages show it.

#include <QString>

namespace records {

// The name of AddressRecords[addressIndex] as HTML, in the order the flags ask for: first
// name first ("Max 'Maxi' Muster") or last name first ("Muster, Max 'Maxi'"), with the title
// in front, the nickname in single quotes, the company after or before the name on a line of
// its own. Only the ends are trimmed. A record with neither name nor company gives "&#160;",
// as does an index that names no record. Names are plain text and come out HTML-escaped.
QString FormatNameHTML(qint32 addressIndex, bool firstNameFirst, bool withTitle, bool withNickname,
    bool withCompany, bool companyFirst);

} // namespace records
