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
#include "records/filekind.h"
#include "records/freeids.h"
#include "records/hooks.h"
#include "records/openfiles.h"
#include "records/piecereading.h"
#include "records/scanner.h"
#include "records/sorts.h"
#include "settings/languagetables.h"
#include "settings/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cmath>
#include <cstring>
#include <vector>

#include <sys/stat.h>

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

// The elements of a record, in the order of Field.
constexpr const char *FieldNames[] = { "uid", "id", "birthday", "showbirthday", "birthdaycolor",
    "birthdaydaysbefore", "birthdaylong", "birthdayshort", "imagepath", "lastupdate", "category",
    "lastname", "firstname", "title", "nickname", "company", "label1", "label2", "label3", "label4",
    "label5", "number1", "number2", "number3", "number4", "number5", "address", "zipcode", "city",
    "state", "country", "note", "custom1", "custom2", "custom3", "custom4", "primaryphoneindex",
    "group", "businesscell", "businesscountry", "businessemail", "businessfax", "businessstreet",
    "businesstelephone", "businesstown", "businessurl", "businesszip", "privatecell",
    "privatecountry", "privateemail", "privatefax", "privatetelephone", "privatetown", "privateurl",
    "privatezip", "privatestreet" };

enum Field : int {
    Uid,
    Id,
    Birthday,
    ShowBirthday,
    BirthdayColor,
    BirthdayDaysBefore,
    BirthdayLong,
    BirthdayShort,
    ImagePath,
    LastUpdate,
    Category,
    LastName,
    FirstName,
    Title,
    Nickname,
    Company,
    Label1,
    Number1 = Label1 + 5,
    Street = Number1 + 5,
    ZipCode,
    City,
    State,
    Country,
    Note,
    Custom1,
    PrimaryPhoneIndex = Custom1 + 4,
    Group,
    BusinessCell,
    BusinessCountry,
    BusinessEmail,
    BusinessFax,
    BusinessStreet,
    BusinessTelephone,
    BusinessTown,
    BusinessUrl,
    BusinessZip,
    PrivateCell,
    PrivateCountry,
    PrivateEmail,
    PrivateFax,
    PrivateTelephone,
    PrivateTown,
    PrivateUrl,
    PrivateZip,
    PrivateStreet,
    FieldCount
};
static_assert(std::size(FieldNames) == FieldCount);

// Every element the reader searches for; a "<" that would start one of them inside a
// stored text is neutralised by the writer.
const QStringList &searchedElements()
{
    static const QStringList names = [] {
        QStringList list { QStringLiteral("address-record") };
        for (const char *name : FieldNames)
            list.append(QLatin1String(name));
        return list;
    }();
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

    QString content(Field field) const { return content(QLatin1StringView(FieldNames[field])); }
    // Sharing is for the bodies held as bytes; here every text is its own.
    QString content(Field field, SharedTexts &) const { return content(field); }
    // The date of a non-empty content; false when there is none.
    bool date(Field field, platform::OleDate *date) const
    {
        const QString text = content(field);
        return !text.isEmpty() && readDateText(text, date);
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

// RecordBody on the Windows-1252 bytes of a body, which every file read in pieces gives:
// each byte is one character, and every character the search looks at ("<", ">", "/",
// line ends, blanks, "&", the element names) is ASCII, so the positions and the contents
// are those of the text. The body is scanned once; each element name is known by a table.
class ByteRecordBody
{
public:
    explicit ByteRecordBody(QByteArrayView body)
        : m_body(body)
    {
        m_first.fill(-1);
        const char *data = body.data();
        const qsizetype size = body.size();
        qsizetype close = -1;
        for (const char *lt = static_cast<const char *>(std::memchr(data, '<', size_t(size))); lt;
             lt = static_cast<const char *>(
                 std::memchr(lt + 1, '<', size_t(size - (lt + 1 - data))))) {
            const qsizetype open = lt - data;
            // The next ">" after an earlier "<" is also the next after this one while it lies
            // beyond it, so that a body of many "<" is not searched to its end for each.
            if (close <= open) {
                const void *found = std::memchr(lt + 1, '>', size_t(size - open - 1));
                if (!found)
                    break;
                close = static_cast<const char *>(found) - data;
            }
            const int field = fieldOf(data + open + 1, close - open - 1);
            if (field >= 0 && m_first[size_t(field)] < 0)
                m_first[size_t(field)] = open;
        }
    }

    QString content(Field field) const
    {
        QByteArrayView value;
        if (!find(field, &value))
            return QString();
        return decoded(value);
    }

    // The date of a content as readDateText reads it; false when the element is missing,
    // empty or no date. The two forms the writer writes ("yyyy-mm-dd" and "yyyy-mm-dd
    // hh:nn") are read from the bytes.
    bool date(Field field, platform::OleDate *date) const
    {
        QByteArrayView value;
        if (!find(field, &value) || value.isEmpty())
            return false;
        const char *c = value.data();
        const auto digits = [c](int at, int count) {
            int number = 0;
            for (int k = at; k < at + count; ++k) {
                if (c[k] < '0' || c[k] > '9')
                    return -1;
                number = number * 10 + (c[k] - '0');
            }
            return number;
        };
        const bool withTime = value.size() == 16 && c[10] == ' ' && c[13] == ':';
        if ((value.size() == 10 || withTime) && c[4] == '-' && c[7] == '-') {
            const int year = digits(0, 4);
            const int month = digits(5, 2);
            const int day = digits(8, 2);
            const int hour = withTime ? digits(11, 2) : 0;
            const int minute = withTime ? digits(14, 2) : 0;
            if (year >= 0 && month >= 0 && day >= 0 && hour >= 0 && minute >= 0) {
                if (year < platform::MinYear || month < 1 || month > 12 || day < 1
                    || day > QDate(year, month, 1).daysInMonth() || hour > 23 || minute > 59)
                    return false;
                bool ok = false;
                const platform::OleDate result = platform::DateSerial(year, month, day, &ok);
                if (!ok)
                    return false;
                *date = result + platform::TimeSerial(hour, minute, 0);
                return true;
            }
        }
        return readDateText(content(field), date);
    }

    // The content, as an equal text that the records just read hold where there is one.
    QString content(Field field, SharedTexts &shared) const
    {
        QByteArrayView value;
        if (!find(field, &value))
            return QString();
        if (value.contains('&'))
            return decoded(value);
        thread_local QString scratch;
        scratch.resize(0);
        platform::appendFromCp1252(scratch, value.data(), value.size());
        return shared.get(scratch);
    }

    // The text of a content; references and neutralised tags turned back as restoreText
    // does.
    static QString decoded(QByteArrayView value)
    {
        if (value.isEmpty())
            return QString();
        // Windows-1252 is Latin-1 but for the bytes 0x80 to 0x9F, which few texts hold.
        bool latin1 = true;
        bool ampersand = false;
        for (const char c : value) {
            latin1 &= uchar(c) < 0x80 || uchar(c) > 0x9F;
            ampersand |= c == '&';
        }
        QString text;
        if (latin1)
            text = QString::fromLatin1(value.data(), value.size());
        else
            platform::appendFromCp1252(text, value.data(), value.size());
        return ampersand ? restoreText(text, searchedElements(), QStringLiteral("&lt;")) : text;
    }

private:
    static constexpr qsizetype LongestName = [] {
        qsizetype longest = 0;
        for (const char *name : FieldNames)
            longest = std::max(longest, qsizetype(std::char_traits<char>::length(name)));
        return longest;
    }();

    // The field whose name the text is, -1 for none.
    static int fieldOf(const char *name, qsizetype length)
    {
        static const auto byLength = [] {
            std::array<std::vector<int>, LongestName + 1> table;
            for (int f = 0; f < FieldCount; ++f)
                table[std::strlen(FieldNames[f])].push_back(f);
            return table;
        }();
        if (length < 2 || length > LongestName || name[0] < 'a' || name[0] > 'z')
            return -1;
        for (const int f : byLength[size_t(length)]) {
            if (FieldNames[f][0] == name[0]
                && std::memcmp(FieldNames[f], name, size_t(length)) == 0)
                return f;
        }
        return -1;
    }

    // The trimmed bytes between the element's first "<name>" and its end, as RecordBody
    // cuts them; false when the element is missing or has no end.
    bool find(Field field, QByteArrayView *value) const
    {
        const qsizetype open = m_first[size_t(field)];
        if (open < 0)
            return false;
        const char *data = m_body.data();
        const qsizetype size = m_body.size();
        static const auto closeTags = [] {
            std::array<QByteArray, FieldCount> tags;
            for (int f = 0; f < FieldCount; ++f)
                tags[size_t(f)] = QByteArray("</") + FieldNames[f] + '>';
            return tags;
        }();
        const QByteArray &closeTag = closeTags[size_t(field)];
        const QByteArrayView close(closeTag);
        const qsizetype contentStart = open + close.size() - 1;
        const void *newline = std::memchr(data + contentStart, '\n', size_t(size - contentStart));
        const qsizetype lineEnd = newline ? static_cast<const char *>(newline) - data : size;
        // The last close tag on the element's line, else the first one after it.
        qsizetype end = -1;
        for (qsizetype at = lineEnd - close.size(); at >= contentStart; --at) {
            if (data[at] == '<' && data[at + 1] == '/'
                && std::memcmp(data + at, closeTag.constData(), size_t(close.size())) == 0) {
                end = at;
                break;
            }
        }
        if (end < 0) {
            const qsizetype after = m_body.sliced(contentStart).indexOf(close);
            if (after < 0)
                return false;
            end = contentStart + after;
        }
        qsizetype first = contentStart;
        while (first < end && data[first] == ' ')
            ++first;
        while (end > first && data[end - 1] == ' ')
            --end;
        *value = m_body.sliced(first, end - first);
        return true;
    }

    QByteArrayView m_body;
    std::array<qsizetype, FieldCount> m_first;
};

// Val of a content; a plain whole number, as the writer writes it, is read directly.
double valueOf(const QString &text)
{
    const qsizetype first = text.startsWith(u'-') ? 1 : 0;
    if (text.size() > first && text.size() - first <= 9) {
        qint32 number = 0;
        qsizetype i = first;
        for (; i < text.size(); ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9')
                break;
            number = number * 10 + (c - u'0');
        }
        if (i == text.size())
            return first ? -double(number) : double(number);
    }
    return platform::Val(text);
}

// A 16-bit number from the start of a content, rounded half to even; the field keeps its
// value when the number does not fit.
void readNumber16(const QString &text, qint16 *field)
{
    bool ok = false;
    const qint16 value = platform::CInt(valueOf(text), &ok);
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
};

bool blankOnly(const QString &text)
{
    for (const QChar c : text) {
        if (c != u' ')
            return false;
    }
    return true;
}

// Whether the private or business address of the older format holds anything but blanks.
bool hasPrivateAddress(const AddressRecord &r)
{
    return !(blankOnly(r.PrivateTelephone) && blankOnly(r.PrivateCell) && blankOnly(r.PrivateFax)
        && blankOnly(r.PrivateUrl) && blankOnly(r.PrivateEmail) && blankOnly(r.PrivateStreet)
        && blankOnly(r.PrivateTown) && blankOnly(r.PrivateZip) && blankOnly(r.PrivateCountry));
}

bool hasBusinessAddress(const AddressRecord &r)
{
    return !(blankOnly(r.BusinessTelephone) && blankOnly(r.BusinessCell) && blankOnly(r.BusinessFax)
        && blankOnly(r.BusinessUrl) && blankOnly(r.BusinessEmail) && blankOnly(r.BusinessStreet)
        && blankOnly(r.BusinessTown) && blankOnly(r.BusinessZip) && blankOnly(r.BusinessCountry));
}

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

// The texts that many addresses hold alike, kept once while a file is read.
struct SharedAddressTexts
{
    SharedTexts categories;
    SharedTexts labels;
    SharedTexts places;

    void clear()
    {
        categories.clear();
        labels.clear();
        places.clear();
    }
};

// The fields of a record from its body (a RecordBody or a ByteRecordBody).
template <typename Body>
void parseRecord(AddressRecord &r, const Body &body, SharedAddressTexts &shared, bool *needsNewId)
{
    const auto get = [&body](Field field) { return body.content(field); };

    const QString uid = get(Uid);
    r.Uid = uid.size() == 32 ? uid : QString();

    // An id that is no 32-bit number counts as 0: a new one is given.
    const QString id = get(Id);
    *needsNewId = id.isEmpty();
    if (!id.isEmpty())
        r.Id = storedId(id);

    // A text that is no date means no birthday, as a missing one does.
    platform::OleDate date = 0;
    r.Birthday = body.date(Birthday, &date) ? date : platform::NoDate;

    r.BirthdayColor = body.content(BirthdayColor, shared.categories);
    readNumber16(get(BirthdayDaysBefore), &r.BirthdayDaysBefore);
    readNumber16(get(BirthdayLong), &r.BirthdayLong);
    readNumber16(get(BirthdayShort), &r.BirthdayShort);
    r.ShowBirthday = get(ShowBirthday) == QLatin1String("true") ? qint16(-1) : qint16(0);
    r.ImagePath = get(ImagePath);
    if (body.date(LastUpdate, &date))
        r.LastUpdate = date;

    r.Category = body.content(Category, shared.categories);
    r.LastName = get(LastName);
    r.FirstName = get(FirstName);
    r.Title = body.content(Title, shared.labels);
    r.Nickname = get(Nickname);
    r.Company = get(Company);
    for (int k = 1; k <= 5; ++k) {
        r.Number[size_t(k)] = get(Field(Number1 + k - 1));
        r.Label[size_t(k)] = body.content(Field(Label1 + k - 1), shared.labels);
    }
    r.Street = get(Street);
    r.ZipCode = body.content(ZipCode, shared.places);
    r.City = body.content(City, shared.places);
    r.State = body.content(State, shared.places);
    r.Country = body.content(Country, shared.places);
    for (int k = 1; k <= 4; ++k)
        r.Custom[size_t(k)] = get(Field(Custom1 + k - 1));
    r.Note = get(Note);
    readNumber16(get(PrimaryPhoneIndex), &r.PrimaryPhoneIndex);

    r.BusinessCell = get(BusinessCell);
    r.BusinessCountry = get(BusinessCountry);
    r.BusinessEmail = get(BusinessEmail);
    r.BusinessFax = get(BusinessFax);
    r.BusinessStreet = get(BusinessStreet);
    r.BusinessTelephone = get(BusinessTelephone);
    r.BusinessTown = get(BusinessTown);
    r.BusinessUrl = get(BusinessUrl);
    r.BusinessZip = get(BusinessZip);
    r.PrivateCell = get(PrivateCell);
    r.PrivateCountry = get(PrivateCountry);
    r.PrivateEmail = get(PrivateEmail);
    r.PrivateFax = get(PrivateFax);
    r.PrivateTelephone = get(PrivateTelephone);
    r.PrivateTown = get(PrivateTown);
    r.PrivateUrl = get(PrivateUrl);
    r.PrivateZip = get(PrivateZip);
    r.PrivateStreet = get(PrivateStreet);
    // The group is taken to the next lower integer, never to the nearest.
    const QString group = get(Group);
    bool ok = false;
    const qint16 value = platform::CInt(std::floor(valueOf(group)), &ok);
    if (ok)
        r.Group = value;
}

enum class TextState { Read, Missing, Empty, NotAddressFile, Unreadable };

// Reads the file's text; an older-format file is marked for the conversion that
// ReadAddressFile makes (AddressFileConverted). The source of an import is only read: it is never
// created, never copied (its conversion lives in memory alone), and nothing is said of converting
// or overwriting it.
QString readAddressText(const QString &path, TextState *state, bool importSource = false)
{
    AddressFileConverted = false;
    const QString fullPath = platform::programPath(path);
    // A file that is there but cannot be read (no permission, a pipe, a device) is reported
    // below and never replaced by a new one.
    if (!FileExists(fullPath) && !QFileInfo::exists(fullPath)) {
        *state = TextState::Missing;
        if (importSource) {
            ui::MsgBox(QStringLiteral("Datei existiert nicht: ") + path, ui::Buttons::Ok,
                ui::Icon::Critical, QStringLiteral("Datei importieren"));
            return QString();
        }
        ui::MsgBox(QStringLiteral("Adressdatei nicht gefunden: ") + path
                + QStringLiteral("\r\nDatei wird neu angelegt."),
            ui::Buttons::Ok, ui::Icon::Critical);
        NewAddressFile(path);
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
    const DeclaredKind kind = declaredKindOf(text);
    const bool older = kind == DeclaredKind::OlderAddress;
    if (!older && kind != DeclaredKind::Address) {
        // Only an empty file becomes the address file; one that holds anything else is the
        // user's and stays as it is.
        *state = text.isEmpty() ? TextState::Empty : TextState::NotAddressFile;
        QString message = QStringLiteral("Keine gültige Corvessa ZT Adressen Datei: ") + path;
        if (!importSource)
            message = *state == TextState::Empty
                ? message + QStringLiteral("\r\nDatei wird bei Eingabe von Adressen überschrieben!")
                : otherKindReadText(QStringLiteral("Adressen"), path);
        ui::MsgBox(message, ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Datei öffnen"));
        return QString();
    }
    *state = TextState::Read;
    AddressFileConverted = older;
    return text;
}

// The file's dated ".old" name: the path without its extension, "-", the date and time as
// "yyyymmdd-hhnn" and ".old".
QString olderCopyPath(const QString &fullPath)
{
    return fullPath.left(fullPath.size() - 4) + QLatin1Char('-')
        + platform::Format(platform::Now(), QStringLiteral("yyyymmdd-hhnn"))
        + QStringLiteral(".old");
}

// Anything at all under the name, a link that leads nowhere included.
bool nameTaken(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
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
    return readAddressText(path, &state, true);
}

namespace {

// The records first..last after their parse (withoutId[i - first] tells that record i had
// no id): ids and uids made unique, the older format's addresses taken over, new ids given,
// the categories collected.
void completeRecords(QList<AddressRecord> &records, qint32 first, qint32 last,
    const std::vector<bool> &withoutIdRead)
{
    // The first record with an id of at least 1 keeps it; records without one and every
    // later record with the same id get new ones after the pass, so that a new id never
    // takes the id a later record brings along.
    FreeIds ids;
    for (int k = 1; k < first; ++k)
        ids.take(records.at(k).Id);
    QList<int> withoutId;
    QList<AddressRecord> splitOff;
    QSet<QString> takenUids;
    bool uidsCollected = false;
    // A uid that an earlier record holds is replaced: a merge by uid would otherwise
    // overwrite one of the two.
    QSet<QString> seenUids;
    seenUids.reserve(last - first + 1);
    for (int k = 1; k < first; ++k)
        seenUids.insert(records.at(k).Uid);

    for (int i = first; i <= last; ++i) {
        AddressRecord &r = records[i];
        if (withoutIdRead[size_t(i - first)] || !ids.keepStored(r.Id))
            withoutId.append(i);

        // Only files of the older format hold these elements.
        const bool hasPrivate = hasPrivateAddress(r);
        const bool hasBusiness = hasBusinessAddress(r);
        if (hasPrivate)
            takeAddress(r, privateAddress(r), false);
        else if (hasBusiness)
            takeAddress(r, businessAddress(r), true);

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
            takeAddress(company, businessAddress(r), true);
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

    // The business addresses split off by the conversion go to the end, with new ids; the
    // writer gives them their uids.
    for (const AddressRecord &company : std::as_const(splitOff)) {
        records.append(company);
        withoutId.append(upperBound(records));
    }
    // New ids are also new to AddressRecords, which an import's records join later.
    giveNewIds(ids, records, withoutId, AddressRecords);
    CollectAddressCategories();
}

} // namespace

void Get_addressXMLData(QList<AddressRecord> &records, qint32 first, qint32 last)
{
    first = std::max(first, 1);
    last = std::min(last, qint32(upperBound(records)));
    SharedAddressTexts shared;
    std::vector<bool> withoutId;
    for (int i = first; i <= last; ++i) {
        AddressRecord &r = records[i];
        // A body is needed by nothing once its record is parsed.
        const QString raw = std::move(r.RawXML);
        r.RawXML = QString();
        bool needsNewId = false;
        parseRecord(r, RecordBody(raw), shared, &needsNewId);
        withoutId.push_back(needsNewId);
    }
    completeRecords(records, first, last, withoutId);
}

namespace {

// An address file as the program writes it: its head declares the current format (a file of
// the older one is converted, which the whole reading does).
const PieceFormat AddressPieces { QLatin1String("<address-record>"),
    QLatin1String("</address-record>"),
    [](QStringView head) { return declaredKindOf(head) == DeclaredKind::Address; }, false };

bool pieceReading = true;
bool readInPieces = false;

// ReadAddressFile for a file that is read in pieces, each body parsed from its bytes as soon as
// it is cut; false (nothing reported) when it must be read whole, which then replaces
// whatever was parsed.
bool readAddressPieces(const QString &path)
{
    if (!pieceReading)
        return false;
    // Sized anew to fresh records. The storage of the records read before is used again
    // when no one else holds it: reading a large file again (after every save) then takes
    // no fresh memory for it.
    QList<AddressRecord> &records = AddressRecords;
    if (records.isDetached() && !records.isEmpty()) {
        records.resize(1);
        records[0] = AddressRecord();
    } else {
        resizeFresh(records, 0);
    }
    SharedAddressTexts shared;
    std::vector<bool> withoutId;
    StreamedFile streamed;
    streamed.takeBody = [&](QByteArrayView body) {
        bool needsNewId = false;
        parseRecord(records.emplaceBack(), ByteRecordBody(body), shared, &needsNewId);
        withoutId.push_back(needsNewId);
    };
    if (!readRecordsInPieces(path, AddressPieces, true, &streamed))
        return false;
    const CutBodies &cut = streamed.cut;
    if (!reportDamagedCut(
            cut.skipped, cut.tail, RecordElement, QStringLiteral("Get_addressXMLRecords")))
        addressBlock().block(path);
    if (records.capacity() > 2 * records.size() + 1024)
        records.squeeze();
    AddressRecordCount = upperBound(records);
    completeRecords(records, 1, AddressRecordCount, withoutId);
    return true;
}

} // namespace

void setAddressPieceReadingForTest(bool enabled)
{
    pieceReading = enabled;
}

bool addressFileReadInPieces()
{
    return readInPieces;
}

namespace {

// Writes the records 1 to the upper bound as the address file, after its ".bak" copy; uids
// given now are kept in the records only when the file was written.
SaveOutcome writeAddressRecords(const QString &path, QList<AddressRecord> &records, QString *error)
{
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
    const SaveOutcome outcome = saveDataBytes(platform::programPath(path), OpenDataFile::Addresses,
        platform::toCp1252(text), true, error);
    if (outcome == SaveOutcome::Written) {
        for (const auto &[i, uid] : std::as_const(newUids))
            records[i].Uid = uid;
    }
    return outcome;
}

// The conversion of a file of the older format: the file is kept under its dated ".old" name,
// then the records replace it in the current format. Both or neither: a copy whose file was
// not replaced after all is removed again, so that a file that cannot be converted gets no
// copy at any reading.
SaveOutcome convertOlderFile(const QString &path, QList<AddressRecord> &records, QString *error)
{
    const QString fullPath = platform::programPath(path);
    QByteArray bytes;
    if (!platform::readWholeFile(fullPath, &bytes, error))
        return SaveOutcome::Failed;
    // Converted meanwhile: nothing of the older format left to keep.
    if (declaredKindOf(decodeDataBytes(bytes)) != DeclaredKind::OlderAddress)
        return writeAddressRecords(path, records, error);
    const QString oldPath = olderCopyPath(fullPath);
    const bool copyThere = nameTaken(oldPath);
    if (!platform::writeFileSafely(oldPath, bytes, platform::WriteFor::Copy, error))
        return SaveOutcome::Failed;
    const SaveOutcome outcome = writeAddressRecords(path, records, error);
    if (outcome != SaveOutcome::Written && !copyThere)
        QFile::remove(oldPath);
    return outcome;
}

// The older file that the user was told cannot be converted, so that it is said once and not
// at every opening and every start: its name with its number and change time on the disk,
// which a new file under that name does not share.
const QString UnconvertedSetting = QStringLiteral("AddressFileNotConverted");

QString fileIdentity(const QString &fullPath)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(fullPath).constData(), &info) != 0)
        return QString();
    return QDir::cleanPath(fullPath)
        + QStringLiteral("|%1|%2.%3")
              .arg(quint64(info.st_ino))
              .arg(qint64(info.st_ctim.tv_sec))
              .arg(qint64(info.st_ctim.tv_nsec));
}

void tellNotConverted(const QString &path, const QString &reason)
{
    const QString file = fileIdentity(platform::programPath(path));
    if (!file.isEmpty()
        && settings::ReadSetting(UnconvertedSetting, QString(), false).toString() == file)
        return;
    settings::WriteSetting(UnconvertedSetting, file);
    ui::ErrorMessage(QStringLiteral("Get_XML_Text"), ErrorPathFileAccess,
        QStringLiteral("Die Adressdatei ") + path
            + QStringLiteral(" hat das ältere Format und konnte nicht umgewandelt werden (")
            + reason
            + QStringLiteral("). Sie wird gelesen, wie sie ist, und nicht überschrieben; eine "
                             "Kopie wurde nicht angelegt."));
}

} // namespace

void ReadAddressFile(const QString &path)
{
    const ReadingFile reading(path);
    // Opening a file ends the block of the one before; what is read now decides anew.
    addressBlock().clear();
    AddressFileConverted = false;
    readInPieces = readAddressPieces(path);
    if (readInPieces)
        return;
    TextState state = TextState::Read;
    const QString text = readAddressText(path, &state);
    bool whole = state != TextState::Unreadable;
    if (!Get_addressXMLRecords(text, AddressRecords))
        whole = false;
    if (state == TextState::NotAddressFile)
        addressBlock().block(
            path, otherKindSaveRefusal(path, openDataFileName(OpenDataFile::Addresses)));
    else if (!whole)
        addressBlock().block(path);
    AddressRecordCount = upperBound(AddressRecords);
    Get_addressXMLData(AddressRecords, 1, AddressRecordCount);
    if (AddressFileConverted) {
        AddressFileConverted = false;
        // The converted records go back to the file they came from (after its ".old" copy),
        // never to another one.
        if (!whole)
            return;
        QString error;
        switch (convertOlderFile(path, AddressRecords, &error)) {
        case SaveOutcome::Written:
            return;
        case SaveOutcome::SavedBeside:
            ReadAddressFile(path);
            return;
        case SaveOutcome::Failed:
            break;
        }
        // Read as it is; a save would replace it without its copy.
        addressBlock().block(path,
            QStringLiteral("Die Adressdatei ") + path
                + QStringLiteral(" hat das ältere Format und konnte beim Öffnen nicht "
                                 "umgewandelt werden (")
                + error
                + QStringLiteral("). Sie wurde vollständig gelesen, wird aber nicht "
                                 "überschrieben, weil sie dabei ohne ihre Kopie im älteren "
                                 "Format ersetzt würde.\r\nBitte speichern Sie die Adressen "
                                 "unter einem anderen Namen (Datei > Speichern unter) oder "
                                 "öffnen Sie die Datei erneut, sobald sie umgewandelt werden "
                                 "kann."));
        tellNotConverted(path, error);
    }
}

bool Write_addressXMLData(const QString &path, QList<AddressRecord> &records, qint32 count)
{
    Q_UNUSED(count);
    if (refuseBlockedWrite(addressBlock(), path))
        return false;
    QString error;
    switch (writeAddressRecords(path, records, &error)) {
    case SaveOutcome::Written:
        return true;
    case SaveOutcome::SavedBeside:
        ReadAddressFile(path);
        return false;
    case SaveOutcome::Failed:
        break;
    }
    ui::MsgBox(platform::saveFailedText(path, error), ui::Buttons::Ok, ui::Icon::Critical,
        QStringLiteral("Datei speichern"));
    return false;
}

bool NewAddressFile(const QString &path)
{
    const QString text = fileHead(AddressDoctype) + QLatin1String(FileTail);
    QString error;
    if (!writeNewDataFile(platform::programPath(path), OpenDataFile::Addresses,
            platform::toCp1252(text), &error)) {
        ui::MsgBox(platform::saveFailedText(path, error), ui::Buttons::Ok, ui::Icon::Critical,
            QStringLiteral("Datei speichern"));
        return false;
    }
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
