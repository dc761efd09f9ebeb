/*
 * Holds one callable for each upward call and runs whichever was set last; an empty std::function
 * counts as not registered.
 */
#include "records/hooks.h"

namespace records {

namespace {

std::function<void()> &addBirthdayEventsHook()
{
    // Built on first use, so a registration made during static initialisation finds it ready.
    static std::function<void()> hook;
    return hook;
}

std::function<void(const QString &)> &readAddressFileHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

} // namespace

void setAddBirthdayEventsHook(std::function<void()> hook)
{
    addBirthdayEventsHook() = std::move(hook);
}

void runAddBirthdayEvents()
{
    if (addBirthdayEventsHook())
        addBirthdayEventsHook()();
}

void setReadAddressFileHook(std::function<void(const QString &path)> hook)
{
    readAddressFileHook() = std::move(hook);
}

void runReadAddressFile(const QString &path)
{
    if (readAddressFileHook())
        readAddressFileHook()(path);
}

} // namespace records
