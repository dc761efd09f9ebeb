// The editors show dates in the program's own form whatever the desktop's language: the
// titles, the exception list and the date fields under an American, a British and a plain
// C desktop. The international setting still asks for its own form.

#include "compute/dateformats.h"
#include "dialogtesting.h"
#include "editing/exceptionlist.h"
#include "editing/exceptions_ui.h"
#include "editing/newentry.h"
#include "editing/pickers_ui.h"
#include "editing/recorddetails_ui.h"
#include "editingtesting.h"
#include "platform/dateedit_ui.h"
#include "settings/settings.h"

#include <QDateEdit>
#include <QListWidget>
#include <QLocale>

using namespace editing;
using namespace editingtesting;
using namespace dialogtesting;

namespace {

// A desktop in another language while it lives, with the formats chosen as at start.
class Desktop
{
public:
    Desktop(const char *locale, const char *shortDate, bool international)
        : m_locale(QLocale())
        , m_dateFormat(compute::DateFormat)
        , m_dayMonthFormat(compute::DayMonthFormat)
    {
        QLocale::setDefault(QLocale(QLatin1String(locale)));
        compute::setSystemShortDatePattern(QLatin1String(shortDate));
        settings::SettingUseInternationalDate = international;
        compute::SetDateFormat();
        compute::SetDayMonthFormat();
    }
    ~Desktop()
    {
        QLocale::setDefault(m_locale);
        compute::setSystemShortDatePattern(std::nullopt);
        settings::SettingUseInternationalDate = false;
        compute::DateFormat = m_dateFormat;
        compute::DayMonthFormat = m_dayMonthFormat;
    }

private:
    QLocale m_locale;
    QString m_dateFormat;
    QString m_dayMonthFormat;
};

class GermanDates : public CalendarFixture
{
};

} // namespace

TEST_F(GermanDates, TitlesListsAndFieldsWhateverTheDesktop)
{
    store({ record(QStringLiteral("daily"), "2026-03-20", QStringLiteral("none")) });
    const struct
    {
        const char *locale;
        const char *shortDate;
        bool international;
        const char *chooser;
        const char *editor;
        const char *exception;
        const char *field;
    } cases[] = {
        { "en_US", "M/d/yy", false, "16.12.2026", "25.12.2026", "24.12.2026", "20.03.2026" },
        { "en_GB", "dd/MM/yyyy", false, "16.12.2026", "25.12.2026", "24.12.2026", "20.03.2026" },
        { "C", "d MMM yyyy", false, "16.12.2026", "25.12.2026", "24.12.2026", "20.03.2026" },
        { "de_DE", "dd.MM.yy", false, "16.12.2026", "25.12.2026", "24.12.2026", "20.03.2026" },
        // The international setting is the user's choice; the date fields keep theirs.
        { "en_US", "M/d/yy", true, "2026-12-16", "2026-12-25", "2026-12-24", "20.03.2026" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + (c.international ? " international" : ""));
        const Desktop desktop(c.locale, c.shortDate, c.international);

        mainwindow::NewEntryDate = day("2026-12-16") + platform::TimeSerial(14, 0, 0);
        EXPECT_EQ(chooserCaption(), QStringLiteral("Neuer Eintrag für den ") + c.chooser);

        mainwindow::CurrentEventIndex = 1;
        mainwindow::CurrentEventDay = day("2026-12-25");
        {
            Record_Details editor;
            EXPECT_EQ(editor.windowTitle(), QStringLiteral("Details für Ereignis am ") + c.editor);
            EXPECT_EQ(child<QDateEdit>(&editor, "DTPicker1")->text(), QLatin1String(c.field));
            editor.reject();
        }

        EditedExceptionDates = QStringLiteral("2026-12-24|");
        {
            Exceptions dialog;
            QListWidget *list = child<QListWidget>(&dialog, "List1");
            ASSERT_EQ(list->count(), 1);
            EXPECT_EQ(list->item(0)->text(), QLatin1String(c.exception));
        }

        // Every date field, also one that no dialog has given a form.
        const std::unique_ptr<QDateEdit> picker(datePicker("DTPicker1"));
        picker->setDate(QDate(2026, 3, 20));
        EXPECT_EQ(picker->text(), QLatin1String(c.field));
        platform::DateEdit plain(QDate(2026, 3, 20));
        EXPECT_EQ(plain.displayFormat(), QStringLiteral("dd.MM.yyyy"));
        EXPECT_EQ(plain.text(), QLatin1String(c.field));
    }
}
