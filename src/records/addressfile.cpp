#include "records/addressfile.h"

#include "platform/cp1252.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/safefile.h"
#include "platform/vbnum.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/calendarrecord.h"
#include "records/datafilesupport.h"
#include "records/hooks.h"
#include "records/scanner.h"
#include "records/sorts.h"
#include "settings/languagetables.h"
#include "settings/settings.h"

#include <QFileInfo>
#include <QSet>
#include <cmath>
#include <vector>

namespace records {

namespace {

constexpr int ErrorDeviceIo = 57;
constexpr int ErrorPathFileAccess = 75;

const QString RecordElement = QStringLiteral("address-record");
const QString NotFiled = QStringLiteral("Nicht abgelegt");

WriteBlock &addressBlock()
{
    static WriteBlock block;
    return block;
}

std::function<void()> &calendarReload()
{
    static std::function<void()> reload;
    return reload;
}

// Every element the reader searches for; a "<" that would start one of them inside a
// stored text is neutralised by the writer.
const QStringList &searchedElements()
{
    static const QStringList names {
        QStringLiteral("address-record"),
        QStringLiteral("uid"),
        QStringLiteral("id"),
        QStringLiteral("birthday"),
        QStringLiteral("showbirthday"),
        QStringLiteral("birthdaycolor"),
        QStringLiteral("birthdaydaysbefore"),
        QStringLiteral("birthdaylong"),
        QStringLiteral("birthdayshort"),
        QStringLiteral("imagepath"),
        QStringLiteral("lastupdate"),
        QStringLiteral("category"),
        QStringLiteral("lastname"),
        QStringLiteral("firstname"),
        QStringLiteral("title"),
        QStringLiteral("nickname"),
        QStringLiteral("company"),
        QStringLiteral("label1"),
        QStringLiteral("label2"),
        QStringLiteral("label3"),
        QStringLiteral("label4"),
        QStringLiteral("label5"),
        QStringLiteral("number1"),
        QStringLiteral("number2"),
        QStringLiteral("number3"),
        QStringLiteral("number4"),
        QStringLiteral("number5"),
        QStringLiteral("address"),
        QStringLiteral("zipcode"),
        QStringLiteral("city"),
        QStringLiteral("state"),
        QStringLiteral("country"),
        QStringLiteral("note"),
        QStringLiteral("custom1"),
        QStringLiteral("custom2"),
        QStringLiteral("custom3"),
        QStringLiteral("custom4"),
        QStringLiteral("primaryphoneindex"),
        QStringLiteral("group"),
        QStringLiteral("businesscell"),
        QStringLiteral("businesscountry"),
        QStringLiteral("businessemail"),
        QStringLiteral("businessfax"),
        QStringLiteral("businessstreet"),
        QStringLiteral("businesstelephone"),
        QStringLiteral("businesstown"),
        QStringLiteral("businessurl"),
        QStringLiteral("businesszip"),
        QStringLiteral("privatecell"),
        QStringLiteral("privatecountry"),
        QStringLiteral("privateemail"),
        QStringLiteral("privatefax"),
        QStringLiteral("privatetelephone"),
        QStringLiteral("privatetown"),
        QStringLiteral("privateurl"),
        QStringLiteral("privatezip"),
        QStringLiteral("privatestreet"),
    };
    return names;
}

// The contents of the elements of one record body, as GetTagContent finds them (the first
// "<name>", then the first "</name>" from there), with the body scanned once for its tags
// instead of once per element.
class RecordBody
{
public:
    explicit RecordBody(const QString &body)
        : m_body(body)
    {
        for (qsizetype open = body.indexOf(QLatin1Char('<')); open >= 0;
             open = body.indexOf(QLatin1Char('<'), open + 1)) {
            const qsizetype close = body.indexOf(QLatin1Char('>'), open + 1);
            if (close < 0)
                break;
            const QStringView name = QStringView(body).mid(open + 1, close - open - 1);
            if (!firstOf(name))
                m_tags.push_back({ name, open });
        }
    }

    QString content(QLatin1StringView name) const
    {
        const Tag *tag = firstOf(name);
        if (!tag)
            return QString();
        const qsizetype contentStart = tag->position + name.size() + 2;
        const QString closeTag = QStringLiteral("</") + name + QLatin1Char('>');
        // Each element is written on one line: its end is the last close tag there, so that
        // a close tag inside a text of an older file does not cut the text short.
        qsizetype lineEnd = m_body.indexOf(QLatin1Char('\n'), contentStart);
        if (lineEnd < 0)
            lineEnd = m_body.size();
        qsizetype end = QStringView(m_body).left(lineEnd).lastIndexOf(closeTag);
        if (end < contentStart)
            end = m_body.indexOf(closeTag, tag->position);
        if (end < contentStart)
            return QString();
        return restoreText(trimBlanks(m_body.mid(contentStart, end - contentStart)),
            searchedElements(), QStringLiteral("&lt;"));
    }

private:
    struct Tag
    {
        QStringView name;
        qsizetype position;
    };

    template <typename Name> const Tag *firstOf(Name name) const
    {
        for (const Tag &tag : m_tags) {
            if (tag.name.size() == name.size() && tag.name == name)
                return &tag;
        }
        return nullptr;
    }

    const QString &m_body;
    std::vector<Tag> m_tags;
};

// A 16-bit number from the start of a content, rounded half to even; the field keeps its
// value when the number does not fit.
void readNumber16(const QString &text, qint16 *field)
{
    bool ok = false;
    const qint16 value = platform::CInt(platform::Val(text), &ok);
    if (ok)
        *field = value;
}

// A new uid that no uid of the set has; the set grows by it.
QString newUniqueUid(QSet<QString> *taken)
{
    const QString stamp = platform::Format(platform::Now(), QStringLiteral("yyyymmddhhnnss"));
    QString uid;
    do {
        uid = newDigestUid(stamp);
    } while (taken->contains(uid));
    taken->insert(uid);
    return uid;
}

QSet<QString> uidsOf(const QList<AddressRecord> &records)
{
    QSet<QString> taken;
    for (int i = 1; i <= upperBound(records); ++i)
        taken.insert(records.at(i).Uid);
    return taken;
}

struct PostalAddress
{
    QString telephone, cell, fax, url, email, street, town, zip, country;

    bool isEmpty() const
    {
        return trimBlanks(telephone + cell + fax + url + email + street + town + zip + country)
            .isEmpty();
    }
};

PostalAddress privateAddress(const AddressRecord &r)
{
    return { r.PrivateTelephone, r.PrivateCell, r.PrivateFax, r.PrivateUrl, r.PrivateEmail,
        r.PrivateStreet, r.PrivateTown, r.PrivateZip, r.PrivateCountry };
}

PostalAddress businessAddress(const AddressRecord &r)
{
    return { r.BusinessTelephone, r.BusinessCell, r.BusinessFax, r.BusinessUrl, r.BusinessEmail,
        r.BusinessStreet, r.BusinessTown, r.BusinessZip, r.BusinessCountry };
}

// Puts one address of the older format into the fields of the current one.
void takeAddress(AddressRecord &r, const PostalAddress &a, bool business)
{
    r.Number[1] = a.telephone;
    r.Label[1] = business ? QStringLiteral("Büro") : QStringLiteral("Privat");
    r.Number[2] = a.cell;
    r.Label[2] = QStringLiteral("Handy");
    r.Number[3] = a.fax;
    r.Label[3] = QStringLiteral("Fax");
    r.Number[4] = a.url;
    r.Label[4] = QStringLiteral("URL");
    r.Number[5] = a.email;
    r.Label[5] = QStringLiteral("E-mail");
    r.Street = a.street;
    r.City = a.town;
    r.ZipCode = a.zip;
    r.Country = a.country;
    if (r.Group >= 0 && r.Group <= 20)
        r.Category = settings::AddressGroupNames[size_t(r.Group)];
}

qint16 firstNumberIndex(const AddressRecord &r)
{
    for (int k = 1; k <= 5; ++k) {
        if (!r.Number[size_t(k)].isEmpty())
            return qint16(k);
    }
    return 0;
}

void parseRecord(AddressRecord &r, bool *needsNewId)
{
    const QString raw = r.RawXML;
    const RecordBody body(raw);
    const auto get = [&body](const char *name) { return body.content(QLatin1StringView(name)); };

    const QString uid = get("uid");
    r.Uid = uid.size() == 32 ? uid : QString();

    const QString id = get("id");
    *needsNewId = id.isEmpty();
    if (!id.isEmpty()) {
        bool ok = false;
        const qint32 value = platform::CLng(platform::Val(id), &ok);
        if (ok)
            r.Id = value;
    }

    // A text that is no date means no birthday, as a missing one does.
    const QString birthday = get("birthday");
    platform::OleDate date = 0;
    r.Birthday = !birthday.isEmpty() && readDateText(birthday, &date) ? date : platform::NoDate;

    r.BirthdayColor = get("birthdaycolor");
    readNumber16(get("birthdaydaysbefore"), &r.BirthdayDaysBefore);
    readNumber16(get("birthdaylong"), &r.BirthdayLong);
    readNumber16(get("birthdayshort"), &r.BirthdayShort);
    r.ShowBirthday = get("showbirthday") == QLatin1String("true") ? qint16(-1) : qint16(0);
    r.ImagePath = get("imagepath");
    const QString lastUpdate = get("lastupdate");
    if (!lastUpdate.isEmpty() && readDateText(lastUpdate, &date))
        r.LastUpdate = date;

    r.Category = get("category");
    r.LastName = get("lastname");
    r.FirstName = get("firstname");
    r.Title = get("title");
    r.Nickname = get("nickname");
    r.Company = get("company");
    for (int k = 1; k <= 5; ++k) {
        r.Number[size_t(k)] = body.content(QLatin1StringView(QByteArray("number") + char('0' + k)));
        r.Label[size_t(k)] = body.content(QLatin1StringView(QByteArray("label") + char('0' + k)));
    }
    r.Street = get("address");
    r.ZipCode = get("zipcode");
    r.City = get("city");
    r.State = get("state");
    r.Country = get("country");
    for (int k = 1; k <= 4; ++k)
        r.Custom[size_t(k)] = body.content(QLatin1StringView(QByteArray("custom") + char('0' + k)));
    r.Note = get("note");
    readNumber16(get("primaryphoneindex"), &r.PrimaryPhoneIndex);

    r.BusinessCell = get("businesscell");
    r.BusinessCountry = get("businesscountry");
    r.BusinessEmail = get("businessemail");
    r.BusinessFax = get("businessfax");
    r.BusinessStreet = get("businessstreet");
    r.BusinessTelephone = get("businesstelephone");
    r.BusinessTown = get("businesstown");
    r.BusinessUrl = get("businessurl");
    r.BusinessZip = get("businesszip");
    r.PrivateCell = get("privatecell");
    r.PrivateCountry = get("privatecountry");
    r.PrivateEmail = get("privateemail");
    r.PrivateFax = get("privatefax");
    r.PrivateTelephone = get("privatetelephone");
    r.PrivateTown = get("privatetown");
    r.PrivateUrl = get("privateurl");
    r.PrivateZip = get("privatezip");
    r.PrivateStreet = get("privatestreet");
    // The group is taken to the next lower integer, never to the nearest.
    bool ok = false;
    const qint16 group = platform::CInt(std::floor(platform::Val(get("group"))), &ok);
    if (ok)
        r.Group = group;
}

enum class TextState { Read, Missing, NotAddressFile, Unreadable, OldCopyFailed };

// Reads the file's text; an older-format file is copied to its dated ".old" name first, and
// only a successful copy lets it be converted.
QString readAddressText(const QString &path, TextState *state)
{
    AddressFileConverted = false;
    const QString fullPath = platform::programPath(path);
    // A file that is there but cannot be read (no permission, a pipe, a device) is reported
    // below and never replaced by a new one.
    if (!FileExists(fullPath) && !QFileInfo::exists(fullPath)) {
        ui::MsgBox(QStringLiteral("Adressdatei nicht gefunden: ") + path
                + QStringLiteral("\r\nDatei wird neu angelegt."),
            ui::Buttons::Ok, ui::Icon::Critical);
        NewAddressFile(path);
        *state = TextState::Missing;
        return QString();
    }
    QByteArray bytes;
    QString error;
    if (!platform::readWholeFile(fullPath, &bytes, &error)) {
        ui::ErrorMessage(QStringLiteral("Get_XML_Text"), ErrorDeviceIo, error);
        *state = TextState::Unreadable;
        return QString();
    }
    platform::rememberFileStamp(fullPath, bytes);
    const QString text = decodeDataBytes(bytes);
    const bool older = text.contains(QLatin1String(OldAddressDoctype));
    if (!older && !text.contains(QLatin1String(AddressDoctype))) {
        ui::MsgBox(QStringLiteral("Keine gültige Corvessa ZT Adressen Datei: ") + path
                + QStringLiteral("\r\nDatei wird bei Eingabe von Adressen überschrieben!"),
            ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Datei öffnen"));
        *state = TextState::NotAddressFile;
        return QString();
    }
    *state = TextState::Read;
    if (older) {
        const QString oldPath = fullPath.left(fullPath.size() - 4) + QLatin1Char('-')
            + platform::Format(platform::Now(), QStringLiteral("yyyymmdd-hhnn"))
            + QStringLiteral(".old");
        if (!platform::writeFileSafely(oldPath, bytes, &error)) {
            ui::ErrorMessage(QStringLiteral("Get_XML_Text"), ErrorPathFileAccess,
                QStringLiteral("Die Kopie der Adressdatei im älteren Format konnte "
                               "nicht angelegt werden: ")
                    + oldPath + QStringLiteral(" (") + error
                    + QStringLiteral("). Die Datei wird nicht umgewandelt und nicht "
                                     "überschrieben."));
            *state = TextState::OldCopyFailed;
        } else {
            AddressFileConverted = true;
        }
    }
    return text;
}

void appendElement(QString &out, QLatin1StringView name, const QString &value)
{
    out += QLatin1String("    <");
    out += name;
    out += QLatin1Char('>');
    out += protectText(trimBlanks(value), searchedElements(), QStringLiteral("&lt;"));
    out += QLatin1String("</");
    out += name;
    out += QLatin1String(">\r\n");
}

void appendIndexedElement(QString &out, const char *stem, int k, const QString &value)
{
    const QByteArray name = QByteArray(stem) + char('0' + k);
    appendElement(out, QLatin1StringView(name), value);
}

void appendRecord(QString &out, const AddressRecord &r, const QString &uid)
{
    out += QLatin1String("  <address-record>\r\n");
    appendElement(out, QLatin1StringView("uid"), uid);
    appendElement(out, QLatin1StringView("id"), QString::number(r.Id));
    if (r.Birthday != platform::NoDate)
        appendElement(out, QLatin1StringView("birthday"), dayText(r.Birthday));
    if (r.ShowBirthday != 0)
        appendElement(out, QLatin1StringView("showbirthday"), QStringLiteral("true"));
    if (!r.BirthdayColor.isEmpty() && r.BirthdayColor != QLatin1String("#000000"))
        appendElement(out, QLatin1StringView("birthdaycolor"), r.BirthdayColor);
    if (r.BirthdayDaysBefore > 0)
        appendElement(
            out, QLatin1StringView("birthdaydaysbefore"), QString::number(r.BirthdayDaysBefore));
    if (r.BirthdayLong != 0)
        appendElement(out, QLatin1StringView("birthdaylong"), QString::number(r.BirthdayLong));
    if (r.BirthdayShort != 0)
        appendElement(out, QLatin1StringView("birthdayshort"), QString::number(r.BirthdayShort));
    if (!r.ImagePath.isEmpty())
        appendElement(out, QLatin1StringView("imagepath"), r.ImagePath);
    // A record without a time of change is written with the time of the save; the record
    // itself keeps 0.
    appendElement(out, QLatin1StringView("lastupdate"),
        minuteText(r.LastUpdate == 0 ? platform::Now() : r.LastUpdate));
    appendElement(out, QLatin1StringView("category"), r.Category);
    const std::pair<const char *, const QString *> names[] = {
        { "lastname", &r.LastName },
        { "firstname", &r.FirstName },
        { "title", &r.Title },
        { "nickname", &r.Nickname },
        { "company", &r.Company },
    };
    for (const auto &[name, value] : names) {
        if (!value->isEmpty())
            appendElement(out, QLatin1StringView(name), *value);
    }
    for (int k = 1; k <= 5; ++k) {
        appendIndexedElement(out, "label", k, r.Label[size_t(k)]);
        if (!r.Number[size_t(k)].isEmpty())
            appendIndexedElement(out, "number", k, r.Number[size_t(k)]);
    }
    const std::pair<const char *, const QString *> places[] = {
        { "address", &r.Street },
        { "zipcode", &r.ZipCode },
        { "city", &r.City },
        { "state", &r.State },
        { "country", &r.Country },
        { "note", &r.Note },
    };
    for (const auto &[name, value] : places) {
        if (!value->isEmpty())
            appendElement(out, QLatin1StringView(name), *value);
    }
    for (int k = 1; k <= 4; ++k) {
        if (!r.Custom[size_t(k)].isEmpty())
            appendIndexedElement(out, "custom", k, r.Custom[size_t(k)]);
    }
    if (r.PrimaryPhoneIndex != 0)
        appendElement(
            out, QLatin1StringView("primaryphoneindex"), QString::number(r.PrimaryPhoneIndex));
    out += QLatin1String("  </address-record>\r\n\r\n");
}

} // namespace

qint32 Count_addressXMLRecords(const QString &text)
{
    return countRecordElements(text, QStringLiteral("<address-record>"));
}

bool Get_addressXMLRecords(const QString &text, QList<AddressRecord> &records)
{
    return cutRecordsInto(text, RecordElement, QStringLiteral("Get_addressXMLRecords"), records);
}

QString Get_addressXMLFile(const QString &path)
{
    TextState state = TextState::Read;
    return readAddressText(path, &state);
}

void Get_addressXMLData(QList<AddressRecord> &records, qint32 first, qint32 last)
{
    first = std::max(first, 1);
    last = std::min(last, qint32(upperBound(records)));

    // The first record with an id keeps it; records without an id and every later record
    // with the same id get new ones after the pass, above every id of the file, so that a
    // new id never takes the id a later record brings along.
    QSet<qint32> seenIds;
    for (int k = 1; k < first; ++k)
        seenIds.insert(records.at(k).Id);
    QList<int> withoutId;
    QList<AddressRecord> splitOff;
    QSet<QString> takenUids;
    bool uidsCollected = false;
    // A uid that an earlier record holds is replaced: a merge by uid would otherwise
    // overwrite one of the two.
    QSet<QString> seenUids;
    for (int k = 1; k < first; ++k)
        seenUids.insert(records.at(k).Uid);

    for (int i = first; i <= last; ++i) {
        AddressRecord &r = records[i];
        bool needsNewId = false;
        parseRecord(r, &needsNewId);
        if (!needsNewId && seenIds.contains(r.Id))
            needsNewId = true;
        if (needsNewId)
            withoutId.append(i);
        else
            seenIds.insert(r.Id);

        const PostalAddress privateOne = privateAddress(r);
        const PostalAddress businessOne = businessAddress(r);
        const bool hasPrivate = !privateOne.isEmpty();
        const bool hasBusiness = !businessOne.isEmpty();
        if (hasPrivate)
            takeAddress(r, privateOne, false);
        else if (hasBusiness)
            takeAddress(r, businessOne, true);

        if (r.PrimaryPhoneIndex == 0) {
            r.PrimaryPhoneIndex = 1;
            if (const qint16 k = firstNumberIndex(r))
                r.PrimaryPhoneIndex = k;
        }

        if (hasPrivate && hasBusiness) {
            AddressRecord company;
            company.LastName = r.LastName;
            company.FirstName = r.FirstName;
            company.Title = r.Title;
            company.Company = r.Company;
            company.Note = r.Note;
            company.LastUpdate = r.LastUpdate;
            company.Birthday = r.Birthday;
            company.BirthdayDaysBefore = r.BirthdayDaysBefore;
            company.BirthdayColor = r.BirthdayColor;
            company.BirthdayLong = r.BirthdayLong;
            company.BirthdayShort = r.BirthdayShort;
            company.ShowBirthday = r.ShowBirthday;
            company.Group = r.Group;
            takeAddress(company, businessOne, true);
            company.Group = 0;
            company.Category = QStringLiteral("Firma");
            company.PrimaryPhoneIndex = firstNumberIndex(company);
            splitOff.append(company);
        }

        if (trimBlanks(r.Category).isEmpty())
            r.Category = NotFiled;
        if (!r.Uid.isEmpty() && seenUids.contains(r.Uid))
            r.Uid.clear();
        if (r.Uid.isEmpty()) {
            if (!uidsCollected) {
                takenUids = uidsOf(records);
                uidsCollected = true;
            }
            r.Uid = newUniqueUid(&takenUids);
        }
        seenUids.insert(r.Uid);
    }

    // New ids are also new to AddressRecords, which an import's records join later.
    QSet<qint32> used;
    qint32 largest = 0;
    for (const QList<AddressRecord> *array : { &records, &AddressRecords }) {
        for (int i = 1; i <= upperBound(*array); ++i) {
            used.insert(array->at(i).Id);
            largest = std::max(largest, array->at(i).Id);
        }
    }
    const auto newId = [&]() {
        largest = nextFreeId(largest, used);
        used.insert(largest);
        return largest;
    };
    for (const int i : std::as_const(withoutId))
        records[i].Id = newId();
    // The business addresses split off by the conversion go to the end; the writer gives
    // them their uids.
    for (AddressRecord &company : splitOff) {
        company.Id = newId();
        records.append(company);
    }

    CollectAddressCategories();
}

void ReadAddressFile(const QString &path)
{
    const ReadingFile reading(path);
    // Opening a file ends the block of the one before; what is read now decides anew.
    addressBlock().clear();
    TextState state = TextState::Read;
    const QString text = readAddressText(path, &state);
    bool whole = state != TextState::Unreadable && state != TextState::OldCopyFailed;
    if (!Get_addressXMLRecords(text, AddressRecords))
        whole = false;
    if (!whole)
        addressBlock().block(path);
    AddressRecordCount = upperBound(AddressRecords);
    Get_addressXMLData(AddressRecords, 1, AddressRecordCount);
    if (AddressFileConverted) {
        AddressFileConverted = false;
        // The converted records go back to the file they came from (after its ".old" copy),
        // never to another one.
        if (whole)
            Write_addressXMLData(path, AddressRecords, upperBound(AddressRecords));
    }
}

bool Write_addressXMLData(const QString &path, QList<AddressRecord> &records, qint32 count)
{
    Q_UNUSED(count);
    if (refuseBlockedWrite(addressBlock(), path))
        return false;
    // Uids given now are kept in the records only when the file was written.
    QList<std::pair<int, QString>> newUids;
    QSet<QString> takenUids;
    bool uidsCollected = false;
    QString text = fileHead(AddressDoctype);
    text.reserve(qsizetype(records.size()) * 700 + 200);
    for (int i = 1; i <= upperBound(records); ++i) {
        QString uid = records.at(i).Uid;
        if (uid.isEmpty()) {
            if (!uidsCollected) {
                takenUids = uidsOf(records);
                uidsCollected = true;
            }
            uid = newUniqueUid(&takenUids);
            newUids.append({ i, uid });
        }
        appendRecord(text, records.at(i), uid);
    }
    text += QLatin1String(FileTail);
    QString error;
    switch (saveDataBytes(platform::programPath(path), platform::toCp1252(text), true, &error)) {
    case SaveOutcome::Written:
        break;
    case SaveOutcome::SavedBeside:
        ReadAddressFile(path);
        return false;
    case SaveOutcome::Failed:
        ui::MsgBox(platform::saveFailedText(path, error), ui::Buttons::Ok, ui::Icon::Critical,
            QStringLiteral("Datei speichern"));
        return false;
    }
    for (const auto &[i, uid] : std::as_const(newUids))
        records[i].Uid = uid;
    return true;
}

bool NewAddressFile(const QString &path)
{
    const QString text = fileHead(AddressDoctype) + QLatin1String(FileTail);
    QString error;
    const QByteArray bytes = platform::toCp1252(text);
    if (!platform::writeFileSafely(platform::programPath(path), bytes, &error)) {
        ui::MsgBox(platform::saveFailedText(path, error), ui::Buttons::Ok, ui::Icon::Critical,
            QStringLiteral("Datei speichern"));
        return false;
    }
    platform::rememberFileStamp(platform::programPath(path), bytes);
    if (addressBlock().blocks(path))
        addressBlock().clear();
    if (settings::SettingChangeDefaultFilenameOnOpen == QLatin1String("true")) {
        settings::SettingDefaultAddressFilename = path;
        settings::SaveSettings();
    }
    return true;
}

void DeleteSelectedAddresses()
{
    QList<AddressRecord> kept(1);
    kept.reserve(AddressRecords.size());
    for (int i = 1; i <= upperBound(AddressRecords); ++i) {
        if (AddressRecords.at(i).Selected == 0)
            kept.append(AddressRecords.at(i));
    }
    // A failed write changes nothing: the records stay, and nothing is read again.
    if (!Write_addressXMLData(CurrentAddressFile, kept, upperBound(kept)))
        return;
    AddressRecords = kept;
    ReadAddressFile(CurrentAddressFile);
    if (calendarReload()) {
        calendarReload()();
        return;
    }
    ReadCalendarFile(CurrentCalendarFile);
    runAddBirthdayEvents();
}

void CollectAddressCategories()
{
    QStringList &list = settings::AddressCategories;
    QSet<QString> known;
    for (qsizetype i = 0; i + 1 < list.size(); ++i)
        known.insert(trimBlanks(list.at(i)));
    for (int i = 1; i <= upperBound(AddressRecords); ++i) {
        const QString category = trimBlanks(AddressRecords.at(i).Category);
        if (category.isEmpty() || known.contains(category))
            continue;
        list.insert(std::max<qsizetype>(list.size() - 1, 0), category);
        known.insert(category);
    }
    SortStringList(list, true);
    settings::SaveSettings();
}

void setAddressChainCalendarReload(std::function<void()> reload)
{
    calendarReload() = std::move(reload);
}

bool addressFileBlocked()
{
    return addressBlock().isBlocked();
}

void clearAddressFileBlock()
{
    addressBlock().clear();
}

} // namespace records
