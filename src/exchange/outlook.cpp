/*
 * Moves addresses between the address book and Outlook, and walks Outlook's calendar without
 * storing it. Each run gets its application from the installed factory and ends with a message at
 * the first operation that fails. On import, contactRecords splits one contact into up to three
 * address records, reading through ContactReader and filling through Filling; the records join the
 * address book only after all contacts were read. The export goes the other way and saves one new
 * contact per address.
 */
#include "exchange/outlook.h"

#include "compute/dateformats.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/vbnum.h"
#include "records/addressfile.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/hooks.h"
#include "settings/languagetables.h"

#include <QDateTime>

namespace exchange {

using records::AddressRecord;

namespace {

// Holds the one factory of the process. It starts empty, which createOutlook answers with null.
OutlookFactory &factory()
{
    static OutlookFactory f;
    return f;
}

// Reads the properties of one contact; remembers the first failure.
class ContactReader
{
public:
    ContactReader(OutlookApplication &outlook, int index)
        : m_outlook(outlook)
        , m_index(index)
    {
    }

    // A failed read gives an empty text and sets the flag, which is not cleared again. So the
    // caller can read on without checking each property and ask failed() once at the end.
    QString text(const char *name)
    {
        const std::optional<QVariant> value
            = m_outlook.itemProperty(OutlookContactsFolder, m_index, QString::fromLatin1(name));
        if (!value) {
            m_failed = true;
            return QString();
        }
        return value->toString();
    }
    QVariant value(const char *name)
    {
        const std::optional<QVariant> value
            = m_outlook.itemProperty(OutlookContactsFolder, m_index, QString::fromLatin1(name));
        if (!value)
            m_failed = true;
        return value.value_or(QVariant());
    }
    bool failed() const { return m_failed; }

private:
    OutlookApplication &m_outlook;
    int m_index;
    bool m_failed = false;
};

// The records being filled, and the ids they take.
struct Filling
{
    records::FreeIds &ids;
    QList<AddressRecord> records;
    // The next free place in Number and Label of the current record, counted from 1; places 1 to 5
    // are used.
    int slot = 1;

    // The reference is good only until startNew appends, since the list may then move its records.
    AddressRecord &current() { return records.last(); }

    // Does not check the slot, so the caller must know that one is free. The private numbers do:
    // the primary number takes slot 1 and at most four others follow, ending at slot 5.
    void take(const QString &value, const char *label)
    {
        current().Number[slot] = value;
        current().Label[slot] = QString::fromLatin1(label);
        ++slot;
    }
    // A number that finds no free slot goes to the note.
    void takeBounded(const QString &value, const char *label, const char *overflow)
    {
        if (value.isEmpty())
            return;
        // With all five slots taken, slot is 6 and an e-mail address is added to the note as
        // "<br>E-mail: " and the address.
        if (slot <= 5)
            take(value, label);
        else
            current().Note += QString::fromLatin1(overflow) + value;
    }
    // Begins another record for the same person. Name, birthday, custom fields, company and note
    // carry over; postal address, numbers and category do not, because they differ between the
    // private, business and other part.
    void startNew()
    {
        // This refers into the list, so everything is copied from it before the append, which can
        // make it invalid.
        const AddressRecord &before = records.last();
        AddressRecord next;
        next.Id = ids.next();
        next.FirstName = before.FirstName;
        next.LastName = before.LastName;
        next.Title = before.Title;
        next.Nickname = before.Nickname;
        next.Birthday = before.Birthday;
        next.Custom = before.Custom;
        next.Company = before.Company;
        next.Note = before.Note;
        next.ShowBirthday = -1;
        records.append(next);
        slot = 1;
    }
};

// Builds the property names from the prefix: "HomeAddress" and "Street" give "HomeAddressStreet".
// The same code thus serves the home, business and other address.
void takePostal(ContactReader &read, AddressRecord &record, const char *prefix)
{
    const QString p = QString::fromLatin1(prefix);
    auto part = [&](const char *suffix) {
        return read.text((p + QString::fromLatin1(suffix)).toLatin1().constData());
    };
    record.Street = part("Street");
    record.ZipCode = part("PostalCode");
    record.City = part("City");
    record.State = part("State");
    record.Country = part("Country");
}

bool anyFilled(ContactReader &read, std::initializer_list<const char *> names)
{
    bool any = false;
    // The read stands before the "||", so every name is read even after a filled one was found,
    // and a failure in a later property is still noticed.
    for (const char *name : names)
        any = !read.text(name).isEmpty() || any;
    return any;
}

} // namespace

std::unique_ptr<OutlookApplication> createOutlook()
{
    if (factory())
        return factory()();
    return nullptr;
}

void setOutlookFactory(OutlookFactory f)
{
    factory() = std::move(f);
}

bool checkOutlookAvailable()
{
    // The application is created only for this check and released at once; each run creates its
    // own.
    if (createOutlook())
        return true;
    ui::MsgBox(QStringLiteral("Kein Outlook gefunden!"), ui::Buttons::Ok, ui::Icon::Critical);
    return false;
}

// The first record always exists, even for a contact with nothing but a name; the business and
// other parts reuse it while no earlier part has claimed it. Every id taken here stays used in
// ids, also when the result is nullopt.
std::optional<QList<AddressRecord>> contactRecords(
    OutlookApplication &outlook, int index, records::FreeIds &ids)
{
    ContactReader read(outlook, index);
    Filling fill { ids, {} };
    AddressRecord first;
    first.Id = ids.next();
    // Trimming removes the joining blank when one part is missing: "Anna" without a middle name
    // stays "Anna".
    first.FirstName
        = (read.text("FirstName") + QLatin1Char(' ') + read.text("MiddleName")).trimmed();
    first.LastName = read.text("LastName");
    first.Title = read.text("Title");
    first.Nickname = read.text("NickName");
    const QVariant birthday = read.value("Birthday");
    const QDateTime born = birthday.toDateTime();
    // A date that is not in the past counts as no birthday. This also catches the year 4501, which
    // Outlook uses for a date that is not set.
    first.Birthday = born.isValid() && born < platform::Clock::now() ? platform::fromQDateTime(born)
                                                                     : platform::NoDate;
    first.ShowBirthday = -1;
    for (int k = 1; k <= 4; ++k)
        first.Custom[k] = read.text(QStringLiteral("User%1").arg(k).toLatin1().constData());
    fill.records.append(first);

    bool privatePart = false;
    if (!read.text("HomeAddress").trimmed().isEmpty()) {
        takePostal(read, fill.current(), "HomeAddress");
        privatePart = true;
    }
    const QString primary = read.text("PrimaryTelephoneNumber");
    // The primary number is the first one entered, so slot 1 is free here and the next number goes
    // to slot 2.
    if (!primary.isEmpty()) {
        fill.current().Number[1] = primary;
        fill.current().Label[1] = QStringLiteral("Telefon");
        fill.slot = 2;
        privatePart = true;
    }
    const std::pair<const char *, const char *> privateNumbers[]
        = { { "HomeTelephoneNumber", "Privat" }, { "Home2TelephoneNumber", "Privat" },
              { "HomeFaxNumber", "Fax" }, { "MobileTelephoneNumber", "Handy" } };
    // Each number found marks the contact as private, which later makes a business part start its
    // own record.
    for (const auto &[name, label] : privateNumbers) {
        const QString value = read.text(name);
        if (!value.isEmpty()) {
            fill.take(value, label);
            privatePart = true;
        }
    }
    // E-mail and web addresses do not set privatePart. A contact with only an e-mail address and a
    // company therefore stays one record, in the category "Firma", with the e-mail in slot 1 and
    // the business numbers after it.
    for (const char *name : { "Email1Address", "Email2Address", "Email3Address" })
        fill.takeBounded(read.text(name), "E-mail", "<br>E-mail: ");
    fill.takeBounded(read.text("WebPage"), "URL", "<br>URL: ");
    if (privatePart)
        fill.current().Category = QStringLiteral("Privat");

    bool businessPart = false;
    if (anyFilled(read,
            { "CompanyName", "BusinessAddress", "BusinessTelephoneNumber",
                "Business2TelephoneNumber", "BusinessFaxNumber", "CompanyMainTelephoneNumber" })) {
        businessPart = true;
        // Only a private part needs a record of its own. Otherwise the first record becomes the
        // business one, and its slots go on where the e-mail and web addresses ended.
        if (privatePart)
            fill.startNew();
        fill.current().Category = QStringLiteral("Firma");
        fill.current().Company = read.text("CompanyName");
        if (!read.text("BusinessAddress").isEmpty())
            takePostal(read, fill.current(), "BusinessAddress");
        fill.takeBounded(read.text("BusinessTelephoneNumber"), "Firma", "<br>Firma: ");
        fill.takeBounded(read.text("Business2TelephoneNumber"), "Firma", "<br>Firma: ");
        fill.takeBounded(read.text("BusinessFaxNumber"), "Fax", "<br>Fax: ");
        fill.takeBounded(read.text("CompanyMainTelephoneNumber"), "Firma", "<br>Firma: ");
    }

    if (anyFilled(read, { "OtherAddress", "OtherTelephoneNumber", "OtherFaxNumber" })) {
        // The new record copies from the last one, so after a business part it also carries that
        // company name.
        if (privatePart || businessPart)
            fill.startNew();
        fill.current().Category = QStringLiteral("Sonstiges");
        if (!read.text("OtherAddress").isEmpty())
            takePostal(read, fill.current(), "OtherAddress");
        fill.takeBounded(read.text("OtherTelephoneNumber"), "Andere", "<br>Telefon: ");
        fill.takeBounded(read.text("OtherFaxNumber"), "Andere", "<br>Telefon: ");
    }
    // One check covers all the reads above, as they all went through the same reader. The records
    // built so far are dropped.
    if (read.failed())
        return std::nullopt;
    return fill.records;
}

bool ImportAddressesFromOutlook(const OutlookProgress &progress)
{
    auto fail = [] {
        ui::MsgBox(
            QStringLiteral("Fehler beim Outlook Import"), ui::Buttons::Ok, ui::Icon::Critical);
        return false;
    };
    const std::unique_ptr<OutlookApplication> outlook = createOutlook();
    if (!outlook)
        return fail();
    const std::optional<int> count = outlook->itemCount(OutlookContactsFolder);
    if (!count)
        return fail();

    // The records are built apart and added only when every contact was read.
    QList<AddressRecord> imported;
    // One source of ids serves the whole run, because the new records are not yet in the address
    // book when the next contact asks for an id.
    records::FreeIds ids = records::idsOf(records::AddressRecords);
    int contacts = 0;
    for (int i = 1; i <= *count; ++i) {
        if (progress)
            progress(i, *count);
        const std::optional<int> itemClass = outlook->itemClass(OutlookContactsFolder, i);
        if (!itemClass)
            return fail();
        // The contacts folder can hold other items, such as distribution lists. They are passed
        // over but still count in the progress.
        if (*itemClass != OutlookContactClass)
            continue;
        const std::optional<QList<AddressRecord>> records = contactRecords(*outlook, i, ids);
        if (!records)
            return fail();
        // Counts contacts, not records: a contact with a private and a business address adds two
        // records and one to the number shown.
        ++contacts;
        imported << *records;
    }

    // Kept so that the address book in memory can be put back when the file cannot be written.
    const QList<AddressRecord> before = records::AddressRecords;
    records::AddressRecords << imported;
    if (!records::Write_addressXMLData(records::CurrentAddressFile, records::AddressRecords,
            records::upperBound(records::AddressRecords))) {
        records::AddressRecords = before;
        ui::MsgBox(QStringLiteral("Fehler beim Import"), ui::Buttons::Ok, ui::Icon::Critical);
        return false;
    }
    // Reached only after a successful save, since the address file is read back here. The birthday
    // events come last, after the calendar has been read from its file.
    records::ReadAddressFile(records::CurrentAddressFile);
    records::ReadCalendarFile(records::CurrentCalendarFile);
    records::runAddBirthdayEvents();
    ui::MsgBox(platform::Str(contacts) + QStringLiteral(" Datensätze aus Outlook importiert"),
        ui::Buttons::Ok, ui::Icon::Information);
    return true;
}

bool ExportAddressesToOutlook(const OutlookProgress &progress)
{
    auto fail = [] {
        ui::MsgBox(QStringLiteral("Fehler im OutlookExport"));
        return false;
    };
    const std::unique_ptr<OutlookApplication> outlook = createOutlook();
    // The number of contacts is not needed; the call only finds out whether the contacts folder
    // can be reached before anything is created.
    if (!outlook || !outlook->itemCount(OutlookContactsFolder))
        return fail();
    // The export runs from index 1 to this bound; entry 0 is not exported. A bound below 1 ends
    // the run as a success without a message.
    const int upper = records::upperBound(records::AddressRecords);
    if (upper < 1)
        return true;
    // Goes into the contact's "User1", which contactRecords reads into Custom[1] when such a
    // contact is imported again.
    const QString exported = QStringLiteral("Von Corvessa ZT am ")
        + platform::Clock::now().date().toString(QStringLiteral("yyyy-MM-dd"))
        + QStringLiteral(" exportiert");
    for (int i = 1; i <= upper; ++i) {
        if (progress)
            progress(i, upper);
        const AddressRecord &r = records::AddressRecords.at(i);
        const std::optional<int> contact = outlook->createContact();
        if (!contact)
            return fail();
        bool ok = true;
        // After the first failure ok stays false and the remaining properties are no longer sent,
        // so one check before saving is enough.
        auto set = [&](const char *name, const QVariant &value) {
            ok = ok && outlook->setContactProperty(*contact, QString::fromLatin1(name), value);
        };
        if (r.Birthday != platform::NoDate)
            set("Birthday", compute::FormatDateUser(r.Birthday));
        // An old group number beyond the group names names no category.
        if (r.Group > 0 && r.Group < int(settings::AddressGroupNames.size()))
            set("Categories", settings::AddressGroupNames[r.Group]);
        set("Business2TelephoneNumber", r.BusinessCell);
        set("BusinessAddressCountry", r.BusinessCountry);
        set("Email2Address", r.BusinessEmail);
        set("BusinessFaxNumber", r.BusinessFax);
        set("BusinessAddressStreet", r.BusinessStreet);
        set("BusinessTelephoneNumber", r.BusinessTelephone);
        set("BusinessAddressCity", r.BusinessTown);
        set("BusinessAddressPostalCode", r.BusinessZip);
        set("CompanyName", r.Company);
        set("FirstName", r.FirstName);
        set("MobileTelephoneNumber", r.PrivateCell);
        set("HomeAddressCountry", r.PrivateCountry);
        set("Email1Address", r.PrivateEmail);
        set("HomeFaxNumber", r.PrivateFax);
        set("HomeTelephoneNumber", r.PrivateTelephone);
        set("HomeAddressCity", r.PrivateTown);
        set("WebPage", r.PrivateUrl);
        set("HomeAddressPostalCode", r.PrivateZip);
        set("HomeAddressStreet", r.PrivateStreet);
        set("LastName", r.LastName);
        set("FullName", r.FirstName + QLatin1Char(' ') + r.LastName);
        set("FileAs", r.FirstName + QLatin1Char(' ') + r.LastName);
        // Must come after the home street, postal code, city and country were set, because Outlook
        // composes "HomeAddress" from them. An empty result makes the business address the mailing
        // address.
        const std::optional<QVariant> home
            = ok ? outlook->contactProperty(*contact, QStringLiteral("HomeAddress")) : std::nullopt;
        if (!home)
            return fail();
        set("SelectedMailingAddress", home->toString().isEmpty() ? 2 : 1);
        set("User1", exported);
        set("body", r.Note);
        // Each contact is saved before the next is created, so a later failure leaves the earlier
        // ones in Outlook.
        if (!ok || !outlook->saveContact(*contact))
            return fail();
    }
    ui::MsgBox(platform::Str(upper) + QStringLiteral(" Datensätze nach Outlook exportiert"),
        ui::Buttons::Ok, ui::Icon::Information);
    return true;
}

bool ImportFromOutlook(const OutlookProgress &progress)
{
    auto fail = [] {
        ui::MsgBox(
            QStringLiteral("Fehler beim Outlook Import"), ui::Buttons::Ok, ui::Icon::Critical);
        return false;
    };
    const std::unique_ptr<OutlookApplication> outlook = createOutlook();
    if (!outlook)
        return fail();
    const std::optional<int> count = outlook->itemCount(OutlookCalendarFolder);
    if (!count)
        return fail();
    // Every read must succeed for the run to go on, even though the values are not used.
    for (int i = 1; i <= *count; ++i) {
        if (progress)
            progress(i, *count);
        // Read and dropped: the walk takes nothing into the calendar.
        if (!outlook->itemClass(OutlookCalendarFolder, i))
            return fail();
        for (const char *name : { "start", "End", "Subject" }) {
            if (!outlook->itemProperty(OutlookCalendarFolder, i, QString::fromLatin1(name)))
                return fail();
        }
        const std::optional<bool> recurring = outlook->isRecurring(i);
        if (!recurring)
            return fail();
        // The recurrence pattern is read only for recurring items; single appointments skip it.
        if (*recurring) {
            for (const char *name : { "PatternStartDate", "PatternEndDate", "RecurrenceType",
                     "DayOfMonth", "MonthOfYear" }) {
                if (!outlook->patternProperty(i, QString::fromLatin1(name)))
                    return fail();
            }
        }
    }
    // The number is fixed at 0, as no appointment is taken over.
    ui::MsgBox(platform::Str(0) + QStringLiteral(" Datensätze aus Outlook importiert"),
        ui::Buttons::Ok, ui::Icon::Information);
    return true;
}

} // namespace exchange
