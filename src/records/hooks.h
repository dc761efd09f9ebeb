#pragma once

// Calls from the record store up into subsystems built above it. The address book
// registers its operations at start; until then (and in tests that register nothing) the
// calls do nothing.

#include <QString>
#include <functional>

namespace records {

// Appends the birthday entries of the address book to CalendarRecords.
void setAddBirthdayEventsHook(std::function<void()> hook);
void runAddBirthdayEvents();

// Loads the address file at the path into AddressRecords.
void setReadAddressFileHook(std::function<void(const QString &path)> hook);
void runReadAddressFile(const QString &path);

} // namespace records
