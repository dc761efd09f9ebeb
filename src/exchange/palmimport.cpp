/*
 * Turns the bytes of an address file into AddressRecords in two steps. readPalmFile wraps the
 * bytes in a PalmReader, reads the header and then as many records as the header yields;
 * convertPalmRecords later checks that result against its own category table and builds the
 * addresses with new ids. The reader only walks forward, so the order of the read calls is the
 * file format. A failed read clears one shared flag, later reads then return empty values, and
 * callers test ok() after a group of reads. Both steps hand over their result only on success.
 */
#include "exchange/palmimport.h"

#include "exchange/csvimport.h"
#include "platform/cp1252.h"
#include "records/calendarrecord.h"
#include "settings/settings.h"

#include <cmath>

namespace exchange {

using records::AddressRecord;

namespace {

// Every record is 30 fields of at least eight bytes each.
constexpr int RecordFields = 30;
constexpr qint64 MinRecordBytes = RecordFields * 8;

// A cursor over little-endian bytes that it does not own: the array given to the constructor must
// outlive the reader. m_ok starts true and is never set back to true; need() and fail() are the
// two places that clear it.
class PalmReader
{
public:
    explicit PalmReader(const QByteArray &bytes)
        : m_bytes(bytes)
    {
    }

    bool ok() const { return m_ok; }
    qint64 left() const { return m_bytes.size() - m_pos; }
    qint64 position() const { return m_pos; }

    // Yields 0 to 2147483647. A top byte of 255, as in FF FF FF FF for -1, counts as 0 and is no
    // error; any other top byte from 128 up fails the reader. Callers therefore get counts and
    // indexes that are not negative.
    qint64 readLong()
    {
        if (!need(4))
            return 0;
        const auto *p = reinterpret_cast<const unsigned char *>(m_bytes.constData() + m_pos);
        m_pos += 4;
        if (p[3] == 255)
            return 0;
        if (p[3] >= 128)
            return fail();
        return qint64(p[0]) | (qint64(p[1]) << 8) | (qint64(p[2]) << 16) | (qint64(p[3]) << 24);
    }

    // Yields 0 to 32767; the bytes 1E 00 give 30. Unlike readLong it has no negative pattern that
    // passes as 0: a high byte of 128 or more fails.
    int readShort()
    {
        if (!need(2))
            return 0;
        const auto *p = reinterpret_cast<const unsigned char *>(m_bytes.constData() + m_pos);
        m_pos += 2;
        if (p[1] >= 128)
            return int(fail());
        return p[0] | (p[1] << 8);
    }

    // One length byte precedes the text; the value 255 announces a two-byte length instead, so FF
    // 2C 01 starts a text of 300 bytes. The length is checked against the bytes left first,
    // because QByteArray::mid would silently give a shorter text.
    QString readCString()
    {
        if (!need(1))
            return QString();
        int length = static_cast<unsigned char>(m_bytes.at(m_pos++));
        if (length == 255)
            length = readShort();
        if (!m_ok || !need(length))
            return QString();
        const QString text = platform::fromCp1252(m_bytes.mid(m_pos, length));
        m_pos += length;
        return text;
    }

    void readTag()
    {
        if (need(4))
            m_pos += 4;
    }

    // The first long is passed over and only the second is the value. The skipped one still goes
    // through readLong, so a top byte from 128 to 254 in it fails the reader too.
    qint64 readIntegerField()
    {
        readLong();
        return readLong();
    }

    // Two longs are passed over before the text, so an empty string field still takes nine bytes:
    // 4 + 4 + 1.
    QString readStringField()
    {
        readLong();
        readLong();
        return readCString();
    }

    void readBooleanField()
    {
        readLong();
        readLong();
    }

    PalmPhoneEntry readPhoneEntry()
    {
        PalmPhoneEntry entry;
        const qint64 id = readIntegerField();
        // Ids that do not fit a qint16 become -1, for which palmPhoneLabel gives an empty label. A
        // plain cast would wrap 65536 to 0, which is a valid label.
        entry.labelId = id > 32767 ? qint16(-1) : qint16(id);
        entry.number = readStringField();
        return entry;
    }

private:
    // The gate before each access to m_bytes. Once m_ok is false it refuses even counts that would
    // fit, so no read goes on from a wrong position after an error.
    bool need(qint64 count)
    {
        if (!m_ok || count < 0 || left() < count) {
            m_ok = false;
            return false;
        }
        return true;
    }
    qint64 fail()
    {
        m_ok = false;
        return 0;
    }

    const QByteArray &m_bytes;
    qint64 m_pos = 0;
    bool m_ok = true;
};

bool readHeader(PalmReader &in, PalmHeader *header)
{
    in.readTag();
    in.readCString();
    header->customFieldText = in.readCString();
    in.readLong();
    // The 14 bytes of an entry are the three longs and the length bytes of the two texts that the
    // loop below reads.
    const qint64 categories = in.readLong();
    // A category entry takes at least 14 bytes.
    if (!in.ok() || categories > in.left() / 14)
        return false;
    // Entry 0 is an empty name put in front, so a record's category number indexes the list
    // directly and 0 gives the empty category.
    header->categories = QStringList { QString() };
    for (qint64 i = 0; i < categories; ++i) {
        in.readLong();
        in.readLong();
        in.readLong();
        header->categories.append(in.readCString());
        in.readCString();
        if (!in.ok())
            return false;
    }
    for (int i = 0; i < 5; ++i)
        in.readLong();
    header->fieldCount = in.readShort();
    // Each record is read as exactly 30 fields; a file that says otherwise is another layout.
    if (!in.ok() || header->fieldCount != RecordFields)
        return false;
    for (int i = 0; i < header->fieldCount; ++i)
        in.readShort();
    const qint64 entries = in.readLong();
    if (!in.ok())
        return false;
    // The file counts field entries, not records: 3000 entries of 30 fields make 100 records. A
    // count that is no multiple is rounded to the nearest, so 3001 also gives 100.
    const qint64 records = qint64(std::nearbyint(double(entries) / header->fieldCount));
    if (records < 0 || records > in.left() / MinRecordBytes)
        return false;
    header->recordCount = int(records);

    // The four custom field names, each ended by a line feed.
    const QStringList parts = header->customFieldText.split(QLatin1Char('\n'));
    // Four names, each with its line feed, split into five parts, the last being whatever follows
    // the fourth line feed. Fewer parts mean that a name is missing.
    if (parts.size() < 5)
        return false;
    header->customFieldNames = QStringList { QString() } + parts.mid(0, 4);
    return true;
}

// The calls add up to the 30 fields that readHeader insists on: 3 + 4 + 5 phones of 2 + 6 + 1 + 1
// + 4 + 1. A call added, dropped or moved shifts everything behind it. A failure shows only in
// in.ok(), which the caller must test before it uses the record.
PalmAddressRecord readRecord(PalmReader &in)
{
    PalmAddressRecord r;
    in.readIntegerField();
    in.readIntegerField();
    in.readIntegerField();
    r.lastName = in.readStringField();
    r.firstName = in.readStringField();
    r.title = in.readStringField();
    r.company = in.readStringField();
    for (int k = 1; k <= 5; ++k)
        r.phones[k] = in.readPhoneEntry();
    r.street = in.readStringField();
    r.city = in.readStringField();
    r.state = in.readStringField();
    r.zipCode = in.readStringField();
    r.country = in.readStringField();
    r.note = in.readStringField();
    in.readBooleanField();
    r.category = qint32(in.readIntegerField());
    for (int k = 1; k <= 4; ++k)
        r.custom[k] = in.readStringField();
    r.primaryIndex = qint32(in.readIntegerField());
    return r;
}

} // namespace

// Works on a local result that is moved to *file at the end, so a damaged or cancelled read leaves
// the caller's object as it was. *cancelled tells the two failures apart, since both return false.
bool readPalmFile(
    const QByteArray &bytes, PalmFile *file, const Progress &progress, bool *cancelled)
{
    if (cancelled)
        *cancelled = false;
    PalmReader in(bytes);
    PalmFile result;
    if (!readHeader(in, &result.header))
        return false;
    result.records.reserve(result.header.recordCount);
    for (int i = 0; i < result.header.recordCount; ++i) {
        result.records.append(readRecord(in));
        if (!in.ok())
            return false;
        // Progress is reported at records 0, 256, 512 and so on; a callback that returns false
        // stops the read.
        if (progress && i % 256 == 0 && !progress(i, result.header.recordCount)) {
            if (cancelled)
                *cancelled = true;
            return false;
        }
    }
    *file = std::move(result);
    return true;
}

QString palmPhoneLabel(int labelId)
{
    static const char *const labels[]
        = { "Büro", "Privat", "Fax", "Andere", "E-Mail", "Firma", "Funkruf", "Handy" };
    if (labelId < 0 || labelId > 7)
        return QString();
    return QString::fromUtf8(labels[labelId]);
}

bool convertPalmRecords(const PalmFile &file, int birthdayField, bool nickNames,
    records::FreeIds &ids, QList<AddressRecord> *out, QString *error)
{
    const int count = int(file.records.size());
    if (qint64(records::upperBound(records::AddressRecords)) + count > MaxAddressCount) {
        if (error)
            *error = QStringLiteral("Das Adressbuch kann höchstens %1 Adressen aufnehmen.")
                         .arg(MaxAddressCount);
        return false;
    }
    QList<AddressRecord> result;
    result.reserve(count);
    for (int i = 0; i < count; ++i) {
        const PalmAddressRecord &p = file.records.at(i);
        // The category and the primary index are taken from the file without a range check until
        // here, and both serve as indexes below.
        if (p.category < 0 || p.category >= file.header.categories.size() || p.primaryIndex < 0
            || p.primaryIndex > 5) {
            if (error)
                *error = QStringLiteral("Eintrag %1 der Datei ist beschädigt.").arg(i + 1);
            return false;
        }
        AddressRecord a;
        a.FirstName = p.firstName;
        a.LastName = p.lastName;
        a.Title = p.title;
        a.Company = p.company;
        a.Street = p.street;
        a.City = p.city;
        a.State = p.state;
        a.ZipCode = p.zipCode;
        a.Country = p.country;
        a.Note = p.note;
        for (int k = 1; k <= 4; ++k)
            a.Custom[k] = p.custom[k];
        a.Category = file.header.categories.at(p.category);
        a.PrimaryPhoneIndex = qint16(p.primaryIndex);
        for (int k = 1; k <= 5; ++k) {
            a.Number[k] = p.phones[k].number;
            a.Label[k] = palmPhoneLabel(p.phones[k].labelId);
        }
        // Without a usable primary number the first filled one takes over: index 3 with numbers
        // only in 2 and 4 becomes 2. With no number at all the index stays as read.
        if (a.PrimaryPhoneIndex <= 0 || a.Number[a.PrimaryPhoneIndex].isEmpty()) {
            for (int k = 1; k <= 5; ++k) {
                if (!a.Number[k].isEmpty()) {
                    a.PrimaryPhoneIndex = qint16(k);
                    break;
                }
            }
        }
        a.Id = ids.next();
        a.Birthday = platform::NoDate;
        a.ShowBirthday = 0;
        a.BirthdayShort = 1;
        a.BirthdayDaysBefore = settings::SettingBirthdayDaysBefore;
        if (birthdayField >= 1 && birthdayField <= 4 && !a.Custom[birthdayField].isEmpty()) {
            // The text moves to the birthday only when it is a date; otherwise it stays.
            const platform::OleDate date = birthdayFromText(a.Custom[birthdayField]);
            if (date != platform::NoDate) {
                a.Birthday = date;
                a.Custom[birthdayField].clear();
                a.ShowBirthday = -1;
            }
        }
        // "Johann 'Hans'" has its quotes at 7 and 12, which gives the nickname "Hans" and leaves
        // "Johann". A name with a single quote, such as "D'Arcy", stays unchanged.
        if (nickNames) {
            const qsizetype p1 = a.FirstName.indexOf(QLatin1Char('\''));
            const qsizetype p2 = p1 < 0 ? -1 : a.FirstName.indexOf(QLatin1Char('\''), p1 + 1);
            if (p2 > p1 && p1 >= 0) {
                a.Nickname = a.FirstName.mid(p1 + 1, p2 - p1 - 1).trimmed();
                a.FirstName = (a.FirstName.left(p1) + a.FirstName.mid(p2 + 1)).trimmed();
            }
        }
        result.append(a);
    }
    *out = std::move(result);
    return true;
}

} // namespace exchange
