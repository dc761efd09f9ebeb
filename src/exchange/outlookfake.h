#pragma once

// An Outlook held in memory: contacts and calendar items as property tables, the contacts
// an export created, and a switch that makes the n-th call fail. Tests drive the Outlook
// import and export with it.

#include "exchange/outlook.h"

#include <QList>
#include <QMap>

namespace exchange {

struct FakeOutlookItem
{
    int itemClass = OutlookContactClass;
    QMap<QString, QVariant> properties;
    bool recurring = false;
    QMap<QString, QVariant> pattern;
};

struct FakeOutlookData
{
    QList<FakeOutlookItem> contacts; // the contacts folder, item 1 first
    QList<FakeOutlookItem> calendar; // the calendar folder
    QList<QMap<QString, QVariant>> saved; // contacts created and saved by an export
    // The call with this number (from 1) fails, and every later one; 0: none fails.
    int failAtCall = 0;
    int calls = 0;
};

class FakeOutlook : public OutlookApplication
{
public:
    explicit FakeOutlook(FakeOutlookData &data)
        : m_data(data)
    {
    }

    std::optional<int> itemCount(int folder) override;
    std::optional<int> itemClass(int folder, int index) override;
    std::optional<QVariant> itemProperty(int folder, int index, const QString &name) override;
    std::optional<bool> isRecurring(int index) override;
    std::optional<QVariant> patternProperty(int index, const QString &name) override;
    std::optional<int> createContact() override;
    bool setContactProperty(int contact, const QString &name, const QVariant &value) override;
    std::optional<QVariant> contactProperty(int contact, const QString &name) override;
    bool saveContact(int contact) override;

private:
    bool call();
    const FakeOutlookItem *item(int folder, int index) const;

    FakeOutlookData &m_data;
    QList<QMap<QString, QVariant>> m_created;
};

} // namespace exchange
