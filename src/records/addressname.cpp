/*
 * Turns one address into the HTML name the pages show. Fields are escaped before they are joined,
 * so the line break added beside the company stays markup. The order flag picks the form, then
 * title and company go around it. Joining can leave blanks at the ends, so the trim comes last.
 */
#include "records/addressname.h"

#include "records/addressrecord.h"
#include "records/scanner.h"

#include <QStringBuilder>

namespace records {

namespace {

// The text HTML-escaped; a text without a character to escape is itself (no copy is made).
QString escaped(const QString &text)
{
    for (const QChar c : text) {
        if (c == u'<' || c == u'>' || c == u'&' || c == u'"')
            return text.toHtmlEscaped();
    }
    return text;
}

} // namespace

QString FormatNameHTML(qint32 addressIndex, bool firstNameFirst, bool withTitle, bool withNickname,
    bool withCompany, bool companyFirst)
{
    static const QString emptyName = QStringLiteral("&#160;");
    // Index 0, the editor's scratch record, passes.
    if (addressIndex < 0 || addressIndex >= AddressRecords.size())
        return emptyName;
    const AddressRecord &address = AddressRecords.at(addressIndex);
    const QString first = escaped(address.FirstName);
    const QString last = escaped(address.LastName);
    const QString nickname = escaped(address.Nickname);
    const QString company = escaped(address.Company);
    const bool useNickname = withNickname && !address.Nickname.isEmpty();

    // Each form is joined in one piece: names are made for every address at every rebuild
    // of the birthday entries.
    QString name;
    if (firstNameFirst) {
        if (useNickname)
            name = first % QLatin1String(" '") % nickname % QLatin1String("' ") % last;
        else
            name = first % u' ' % last;
    } else {
        // The comma needs both parts: without a first name, "Muster, " would be trimmed to
        // "Muster,".
        const QLatin1String separator
            = !first.isEmpty() && !last.isEmpty() ? QLatin1String(", ") : QLatin1String(" ");
        if (useNickname)
            name = last % separator % first % QLatin1String(" '") % nickname % u'\'';
        else
            name = last % separator % first;
    }
    // Added before the company test, so a title alone counts as a name there.
    if (withTitle)
        name = escaped(address.Title) % u' ' % name;
    if (withCompany && !company.isEmpty()) {
        // Empty name parts still leave a " ", which would put a blank line beside the company.
        if (trimBlanks(name).isEmpty())
            name = company;
        else if (companyFirst)
            name = company + QStringLiteral("<br>") + name;
        else
            name = name + QStringLiteral("<br>") + company;
    }
    name = trimBlanks(name);
    // With no name left the company stands in, even when withCompany is false.
    if (name.isEmpty())
        return company.isEmpty() ? emptyName : company;
    return name;
}

} // namespace records
