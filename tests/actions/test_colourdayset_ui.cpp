// The days of a special-day set show in the user's date form (German, or international when
// the setting asks for it); what is stored stays "yyyymmdd".

#include "actions/colourdayset_ui.h"
#include "compute/dateformats.h"
#include "platform/messages.h"
#include "settings/settings.h"

#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using actions::Add_Delete_SpecialDays;

TEST(SpecialDayList, DaysShowInTheUsersFormAndAreStoredAsBefore)
{
    ui::ScopedScriptedDialogs dialogs;
    const struct
    {
        bool international;
        const char *first;
        const char *second;
    } cases[] = { { false, "24.12.2026", "31.12.2026" }, { true, "2026-12-24", "2026-12-31" } };
    for (const auto &c : cases) {
        settings::SettingUseInternationalDate = c.international;
        // Both formats are set again after the setting changes and before the dialog is built, so
        // the list shows the form under test.
        compute::SetDateFormat();
        compute::SetDayMonthFormat();
        // The days are stored out of order on purpose. The dialog sorts them, so row 0 is the
        // 24th, row 1 the 25th and row 2 the 31st; deleting row 1 leaves 24 and 31, which OK
        // writes back in that order.
        settings::SpecialDaysStrings = { QString(), QStringLiteral("20261231|20261224|20261225|") };
        {
            Add_Delete_SpecialDays dialog(1);
            ASSERT_EQ(dialog.ListDays->count(), 3);
            EXPECT_EQ(dialog.ListDays->item(0)->text(), QLatin1String(c.first));
            EXPECT_EQ(dialog.ListDays->item(2)->text(), QLatin1String(c.second));
            dialog.ListDays->item(1)->setSelected(true);
            dialog.ButtonDelete->click();
            ASSERT_EQ(dialog.ListDays->count(), 2);
            EXPECT_EQ(dialog.ListDays->item(1)->text(), QLatin1String(c.second));
            dialog.ButtonOK->click();
        }
        EXPECT_EQ(settings::SpecialDaysStrings.at(1), QStringLiteral("20261224|20261231|"));
    }
    // The setting and the formats are global, so they return to the German form for tests that run
    // later.
    settings::SettingUseInternationalDate = false;
    compute::SetDateFormat();
    compute::SetDayMonthFormat();
}
