/*
 * Gives import tests a fixture that creates both files on disk and then reads them into the global
 * records state, the way an opened book gets there. Tests write their input with file(), while
 * storeAddresses() sends records through the same write and read. Those globals outlive a test, so
 * set-up assigns them anew, and tear-down takes back the failing writes and the hook.
 */
#pragma once

// An open address book and calendar in a fresh folder, the language tables loaded and
// messages recorded.

#include "platform/messages.h"
#include "platform/safefile.h"
#include "records/addressfile.h"
#include "records/addressrecord.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/hooks.h"
#include "settings/languagetables.h"
#include "settings/settings.h"
#include "testsupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace importtesting {

class ImportFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settings::SettingLanguage = QStringLiteral("german");
        settings::ReadConfigFiles();
        ASSERT_GE(settings::PhoneLabels.size(), 5);
        ASSERT_GE(settings::BirthdayTextCount, 2);
        folder = testsupport::freshFolder(QStringLiteral("exchange"));
        records::CurrentAddressFile = folder + QStringLiteral("/adressen.cva");
        records::CurrentCalendarFile = folder + QStringLiteral("/kalender.cvk");
        records::clearAddressFileBlock();
        records::calendarFileChosen();
        ASSERT_TRUE(records::NewAddressFile(records::CurrentAddressFile));
        ASSERT_TRUE(records::NewCalendarFile(records::CurrentCalendarFile));
        records::ReadAddressFile(records::CurrentAddressFile);
        records::ReadCalendarFile(records::CurrentCalendarFile);
        birthdayRuns = 0;
        // The lambda holds this fixture's address, so TearDown has to replace it; a hook left
        // behind would count into a destroyed object.
        records::setAddBirthdayEventsHook([this] { ++birthdayRuns; });
    }
    void TearDown() override
    {
        platform::setFailingWritesForTest(false);
        records::setAddBirthdayEventsHook({});
    }

    QString file(const QString &name, const QByteArray &bytes) const
    {
        const QString path = folder + QLatin1Char('/') + name;
        testsupport::writeBytes(path, bytes);
        return path;
    }

    // Addresses as the open book, written to its file.
    void storeAddresses(const QList<records::AddressRecord> &list)
    {
        // Records count from 1, so a default record fills index 0: two addresses make a list of
        // three with upper bound 2.
        QList<records::AddressRecord> all(1);
        all.append(list);
        ASSERT_TRUE(records::Write_addressXMLData(
            records::CurrentAddressFile, all, records::upperBound(all)));
        records::ReadAddressFile(records::CurrentAddressFile);
    }

    ui::ScopedScriptedDialogs dialogs;
    QString folder;
    int birthdayRuns = 0;
};

} // namespace importtesting
