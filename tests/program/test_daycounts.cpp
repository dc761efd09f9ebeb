// The day counts of the list page, as a user meets them: a settings file that holds a count
// no page can serve, and a count typed into the list button's prompt. A count of
// 2147483647 days stopped the program while it drew its first page, at every start.

#include "mainwindow/prompts_ui.h"
#include "programfixture.h"
#include "settings/settings.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace {

using namespace programtesting;

// Each case runs in a program of its own: a start that is stopped fails the case, not every
// test after it.
bool inOwnProgram()
{
    return qEnvironmentVariableIsSet("CORVESSA_DAYCOUNT_CASE");
}

class StoredDayCounts : public ProgramFixture
{
protected:
    void SetUp() override
    {
        if (inOwnProgram())
            ProgramFixture::SetUp();
    }
    void TearDown() override
    {
        if (inOwnProgram())
            ProgramFixture::TearDown();
    }

    // The settings the user's file holds before the start: the list page first, with
    // counts far beyond the ten years each way that it shows.
    void prepareFiles() override
    {
        QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT"));
        store.setValue("SelectedDisplay", "4");
        store.setValue("ListViewAfter", "2147483647");
        store.setValue("ListViewBefore", "2000000");
        store.sync();
    }

    // The days the list page shows, by the ids of its day cells.
    QStringList listedDays() const
    {
        return evaluate(
            QStringLiteral(
                "Array.from(document.querySelectorAll('td span[id^=\"new_\"]')).map(e => e.id)"))
            .toStringList();
    }
};

TEST_F(StoredDayCounts, StartWithTheNearestCountAndRefuseACountTypedBeyondIt)
{
    if (!inOwnProgram()) {
        runCurrentTestInItsOwnProgram("CORVESSA_DAYCOUNT_CASE", QStringLiteral("1"), 180000);
        return;
    }
    // The program started and drew the list page: ten years before and after today.
    const QString today = QStringLiteral("new_") + platform::isoDate(platform::Date());
    QStringList days = listedDays();
    ASSERT_EQ(days.size(), 3660 + 3660 + 1);
    EXPECT_EQ(days.at(3660), today);
    EXPECT_EQ(days.first(), QStringLiteral("new_") + platform::isoDate(platform::Date() - 3660));
    // What the start stored again is what it drew: the next start begins the same way.
    {
        QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT"));
        EXPECT_EQ(store.value("ListViewAfter").toString(), QStringLiteral("3660"));
        EXPECT_EQ(store.value("ListViewBefore").toString(), QStringLiteral("3660"));
    }

    // "Anzahl Tage nach aktuellem Tag einstellen": the count typed, Return; then one in range.
    QString shownTitle;
    bool stayedOpen = false;
    answers.push_back({ QStringLiteral("mainwindow::DayCountForm"), [&](QWidget *w) {
                           auto *dialog = static_cast<mainwindow::DayCountForm *>(w);
                           shownTitle = dialog->windowTitle();
                           dialog->activateWindow();
                           EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
                           QWidget *box = QApplication::focusWidget();
                           QTest::keyClicks(box, QStringLiteral("99999999999"));
                           QTest::keyClick(box, Qt::Key_Return);
                           stayedOpen = dialog->isVisible();
                           QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
                           QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                       } });
    watchDialogs();
    QToolButton *listButton = form->toolbarButton(QStringLiteral("disp_list"));
    ASSERT_NE(listButton, nullptr);
    QAction *after = listButton->menu()->findChild<QAction *>(QStringLiteral("change_days_after"));
    ASSERT_NE(after, nullptr);
    const quint64 serial = view().document().serial();
    dialogs.clear();
    after->trigger();
    EXPECT_EQ(shownTitle, QStringLiteral("x Tage danach"));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(dialogs.texts(), QStringList { "Bitte eine Zahl von 0 bis 3660 eingeben." });
    EXPECT_EQ(settings::SettingListViewAfter, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view().document().serial() > serial; }, TimeoutMs));
    ASSERT_TRUE(view().waitForLoad(TimeoutMs));
    days = listedDays();
    ASSERT_EQ(days.size(), 3660 + 2 + 1);
    EXPECT_EQ(days.at(3660), today);
}

} // namespace
