#pragma once

// Outlook's contacts and calendar, as the import and export reach them: an interface with
// the operations they use. Outlook does not exist on Linux, so the program's factory gives
// no application and the commands take their "Kein Outlook gefunden!" path; tests install
// a factory that gives an in-memory Outlook (outlookfake.h).
//
// Every operation can fail (as the automation calls can); a failure is nullopt or false.

#include "records/addressrecord.h"
#include "records/freeids.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace exchange {

// The default folders of the "MAPI" namespace.
inline constexpr int OutlookCalendarFolder = 9;
inline constexpr int OutlookContactsFolder = 10;
// The class of a contact item.
inline constexpr int OutlookContactClass = 40;

class OutlookApplication
{
public:
    virtual ~OutlookApplication() = default;

    // The number of items of a default folder (items are numbered from 1).
    virtual std::optional<int> itemCount(int folder) = 0;
    virtual std::optional<int> itemClass(int folder, int index) = 0;
    // A property of an item by its name: a text, empty when not set; Birthday a date.
    virtual std::optional<QVariant> itemProperty(int folder, int index, const QString &name) = 0;
    // Recurrence of a calendar item, and a property of its recurrence pattern.
    virtual std::optional<bool> isRecurring(int index) = 0;
    virtual std::optional<QVariant> patternProperty(int index, const QString &name) = 0;

    // A new contact item; its properties set and read by name; stored with save.
    virtual std::optional<int> createContact() = 0;
    virtual bool setContactProperty(int contact, const QString &name, const QVariant &value) = 0;
    virtual std::optional<QVariant> contactProperty(int contact, const QString &name) = 0;
    virtual bool saveContact(int contact) = 0;
};

// Creates the application; null when Outlook is not available.
using OutlookFactory = std::function<std::unique_ptr<OutlookApplication>()>;
std::unique_ptr<OutlookApplication> createOutlook();
// Tests install their own factory; an empty one restores the program's (no Outlook).
void setOutlookFactory(OutlookFactory factory);

// Each walk reports its progress (the item and their number) through this, when set.
using OutlookProgress = std::function<void(int value, int maximum)>;

// The dialogs' "Start": the contacts of Outlook appended to the address book and saved, all or
// nothing. Shows the count, or "Fehler beim Outlook Import" when Outlook fails (nothing is
// added) or the save chain's message when the address file cannot be written. True when the
// records were added.
bool ImportAddressesFromOutlook(const OutlookProgress &progress = {});
// Every address as a new Outlook contact. Shows the count, or "Fehler im OutlookExport".
// True when the run ended normally (also for an empty address book, which does nothing).
bool ExportAddressesToOutlook(const OutlookProgress &progress = {});
// Walks Outlook's calendar and stores nothing; shows " 0 Datensätze aus Outlook importiert"
// or "Fehler beim Outlook Import".
bool ImportFromOutlook(const OutlookProgress &progress = {});
// The check when an Outlook dialog opens: "Kein Outlook gefunden!" when there is none.
bool checkOutlookAvailable();

// The records one contact gives (a private, a business and an other address, as far as the
// contact has them), with ids from ids; nullopt when a property cannot be read.
std::optional<QList<records::AddressRecord>> contactRecords(
    OutlookApplication &outlook, int index, records::FreeIds &ids);

} // namespace exchange
