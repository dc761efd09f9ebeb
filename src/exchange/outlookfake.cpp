/*
 * Answers the Outlook operations from tables that the caller owns. Each public operation first
 * passes through call(), which counts it and decides whether it fails. Folder items are found
 * through item(); new contacts are built up in this object and reach the caller's data only
 * through saveContact.
 */
#include "exchange/outlookfake.h"

namespace exchange {

bool FakeOutlook::call()
{
    // With failAtCall 3, calls 1 and 2 succeed and the third and later ones fail. The counter lies
    // in the caller's data, so it runs on when another FakeOutlook uses the same data.
    ++m_data.calls;
    return m_data.failAtCall <= 0 || m_data.calls < m_data.failAtCall;
}

const FakeOutlookItem *FakeOutlook::item(int folder, int index) const
{
    const QList<FakeOutlookItem> &items
        = folder == OutlookCalendarFolder ? m_data.calendar : m_data.contacts;
    // Items count from 1 as in Outlook, the list from 0: index 1 is at(0).
    if (index < 1 || index > items.size())
        return nullptr;
    return &items.at(index - 1);
}

std::optional<int> FakeOutlook::itemCount(int folder)
{
    if (!call())
        return std::nullopt;
    if (folder == OutlookCalendarFolder)
        return int(m_data.calendar.size());
    if (folder == OutlookContactsFolder)
        return int(m_data.contacts.size());
    return std::nullopt;
}

std::optional<int> FakeOutlook::itemClass(int folder, int index)
{
    const FakeOutlookItem *found = item(folder, index);
    // call() stands first so that a request for a missing item is counted too.
    if (!call() || !found)
        return std::nullopt;
    return found->itemClass;
}

std::optional<QVariant> FakeOutlook::itemProperty(int folder, int index, const QString &name)
{
    const FakeOutlookItem *found = item(folder, index);
    if (!call() || !found)
        return std::nullopt;
    // An unset text property reads as the empty text.
    return found->properties.value(name, QVariant(QString()));
}

std::optional<bool> FakeOutlook::isRecurring(int index)
{
    const FakeOutlookItem *found = item(OutlookCalendarFolder, index);
    if (!call() || !found)
        return std::nullopt;
    return found->recurring;
}

std::optional<QVariant> FakeOutlook::patternProperty(int index, const QString &name)
{
    const FakeOutlookItem *found = item(OutlookCalendarFolder, index);
    if (!call() || !found)
        return std::nullopt;
    // An unset pattern property reads as the number 0, not as a failure.
    return found->pattern.value(name, QVariant(0));
}

std::optional<int> FakeOutlook::createContact()
{
    if (!call())
        return std::nullopt;
    m_created.append(QMap<QString, QVariant>());
    // Created contacts are numbered from 0, unlike the items of a folder.
    return int(m_created.size()) - 1;
}

bool FakeOutlook::setContactProperty(int contact, const QString &name, const QVariant &value)
{
    if (!call() || contact < 0 || contact >= m_created.size())
        return false;
    m_created[contact][name] = value;
    return true;
}

std::optional<QVariant> FakeOutlook::contactProperty(int contact, const QString &name)
{
    if (!call() || contact < 0 || contact >= m_created.size())
        return std::nullopt;
    const QMap<QString, QVariant> &c = m_created.at(contact);
    // Composed at each read, so it follows the parts set so far: "Weg 1" and "Berlin" give "Weg 1
    // Berlin", and no parts give an empty text.
    if (name == QLatin1String("HomeAddress")) {
        // Outlook makes the home address of its parts.
        QStringList parts;
        for (const char *part : { "HomeAddressStreet", "HomeAddressPostalCode", "HomeAddressCity",
                 "HomeAddressCountry" }) {
            const QString text = c.value(QString::fromLatin1(part)).toString();
            if (!text.isEmpty())
                parts << text;
        }
        return QVariant(parts.join(QLatin1Char(' ')));
    }
    return c.value(name, QVariant(QString()));
}

bool FakeOutlook::saveContact(int contact)
{
    if (!call() || contact < 0 || contact >= m_created.size())
        return false;
    // Stores a copy; properties set afterwards need another save, which adds a second entry.
    m_data.saved.append(m_created.at(contact));
    return true;
}

} // namespace exchange
