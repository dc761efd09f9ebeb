#include "addresses/registration_ui.h"

#include "addresses/addressbook.h"
#include "mainwindow/mainform_ui.h"
#include "records/addressfile.h"
#include "records/hooks.h"

namespace addresses {

void registerAddresses(mainwindow::MainForm &window)
{
    Q_UNUSED(window);
    records::setAddBirthdayEventsHook([] { AddBirthdayEvents(); });
    records::setReadAddressFileHook([](const QString &path) { records::ReadAddressFile(path); });
}

} // namespace addresses
