#include "records/addressname.h"

#include "records/addressrecord.h"
#include "records/scanner.h"

namespace records {

QString FormatNameHTML(qint32 addressIndex, bool firstNameFirst, bool withTitle, bool withNickname,
    bool withCompany, bool companyFirst)
{
    static const QString emptyName = QStringLiteral("&#160;");
    if (addressIndex < 0 || addressIndex >= AddressRecords.size())
        return emptyName;
    const AddressRecord &address = AddressRecords.at(addressIndex);
    const QString first = address.FirstName.toHtmlEscaped();
    const QString last = address.LastName.toHtmlEscaped();
    const QString nickname = address.Nickname.toHtmlEscaped();
    const QString company = address.Company.toHtmlEscaped();
    const bool useNickname = withNickname && !address.Nickname.isEmpty();

    QString name;
    if (firstNameFirst) {
        name = useNickname ? first + QStringLiteral(" '") + nickname + QStringLiteral("' ") + last
                           : first + u' ' + last;
    } else {
        const QString separator
            = !first.isEmpty() && !last.isEmpty() ? QStringLiteral(", ") : QStringLiteral(" ");
        name = last + separator + first;
        if (useNickname)
            name += QStringLiteral(" '") + nickname + u'\'';
    }
    if (withTitle)
        name = address.Title.toHtmlEscaped() + u' ' + name;
    if (withCompany && !company.isEmpty()) {
        if (trimBlanks(name).isEmpty())
            name = company;
        else if (companyFirst)
            name = company + QStringLiteral("<br>") + name;
        else
            name = name + QStringLiteral("<br>") + company;
    }
    name = trimBlanks(name);
    if (name.isEmpty())
        return company.isEmpty() ? emptyName : company;
    return name;
}

} // namespace records
