#include "exchange/addressmerge.h"

#include "exchange/importcommit.h"
#include "records/addressfile.h"
#include "records/calendarrecord.h"
#include "records/filekind.h"
#include "records/freeids.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace exchange {

using records::AddressRecord;

namespace {

QString lowerTrimmed(const QString &text)
{
    return text.trimmed().toLower();
}

QString personKey(const AddressRecord &r)
{
    return lowerTrimmed(r.FirstName) + lowerTrimmed(r.LastName) + lowerTrimmed(r.Nickname)
        + lowerTrimmed(r.Title);
}

bool samePerson(const AddressRecord &a, const AddressRecord &b)
{
    return personKey(a) == personKey(b) && a.Birthday == b.Birthday;
}

// Same person and the same kind of address: the category or the street agrees.
bool sameAddress(const AddressRecord &a, const AddressRecord &b)
{
    if (!samePerson(a, b))
        return false;
    return lowerTrimmed(a.Category) == lowerTrimmed(b.Category)
        || lowerTrimmed(a.Street) == lowerTrimmed(b.Street);
}

} // namespace

MergeResult mergeAddresses(
    const QList<AddressRecord> &present, const QList<AddressRecord> &imported, MergePolicy policy)
{
    MergeResult result;
    result.merged = present;
    if (result.merged.isEmpty())
        result.merged.append(AddressRecord());
    const int n0 = records::upperBound(result.merged);
    result.inFile = std::max(0, records::upperBound(imported));

    QHash<QString, int> byUid;
    QSet<QString> uidsTaken;
    for (int j = 1; j <= n0; ++j) {
        const QString &uid = result.merged.at(j).Uid;
        if (!uid.isEmpty()) {
            byUid.insert(uid, j);
            uidsTaken.insert(uid);
        }
    }
    QSet<int> used; // present addresses that already took an imported one
    records::FreeIds ids = records::idsOf(result.merged);

    auto append = [&](AddressRecord t) {
        t.Id = ids.next();
        if (!t.Uid.isEmpty() && uidsTaken.contains(t.Uid))
            t.Uid.clear();
        if (!t.Uid.isEmpty())
            uidsTaken.insert(t.Uid);
        t.Selected = 0;
        result.merged.append(t);
        ++result.appended;
    };

    for (int i = 1; i <= result.inFile; ++i) {
        const AddressRecord &t = imported.at(i);
        if (policy == MergePolicy::Duplicates) {
            append(t);
            continue;
        }
        int match = 0;
        if (!t.Uid.isEmpty()) {
            const int j = byUid.value(t.Uid, 0);
            if (j > 0 && !used.contains(j))
                match = j;
        }
        if (match == 0) {
            for (int j = 1; j <= n0; ++j) {
                if (!used.contains(j) && sameAddress(result.merged.at(j), t)) {
                    match = j;
                    break;
                }
            }
        }
        if (match == 0) {
            append(t);
            continue;
        }
        used.insert(match);
        AddressRecord &a = result.merged[match];
        if (policy == MergePolicy::UpdateOlder && !(a.LastUpdate < t.LastUpdate))
            continue;
        const qint32 keptId = a.Id;
        const QString keptUid = a.Uid;
        a = t;
        a.Id = keptId;
        if (!keptUid.isEmpty())
            a.Uid = keptUid;
        a.Selected = 0;
        ++result.updated;
    }
    return result;
}

bool readAddressFileApart(const QString &path, QList<AddressRecord> *out)
{
    // The kind check asks the password of a protected file and refuses a wrong one; it says
    // why a file cannot be read.
    const records::FileKindCheck kind = records::checkFileKind(path);
    if (kind.told())
        return false;
    const QString text = records::Get_addressXMLFile(path);
    // The reader has said why a file that is no address file gives no text.
    if (text.isEmpty()) {
        records::AddressFileConverted = false;
        return false;
    }
    QList<AddressRecord> list;
    const bool whole = records::Get_addressXMLRecords(text, list);
    // The reader's conversion of the older format is done here on the list; the file itself
    // is not rewritten.
    records::AddressFileConverted = false;
    if (!whole)
        return false;
    const int n = records::upperBound(list);
    records::Get_addressXMLData(list, 1, n);
    // Addresses that the conversion split off come after n; they are merged too, since
    // they are the business halves of the persons read.
    *out = std::move(list);
    return true;
}

QString mergeResultText(const MergeResult &result)
{
    return QStringLiteral(" %1 Adressen in Import Datei\r\n %2 Adressen aktualisiert\r\n %3 "
                          "Adressen angefügt")
        .arg(result.inFile)
        .arg(result.updated)
        .arg(result.appended);
}

} // namespace exchange
