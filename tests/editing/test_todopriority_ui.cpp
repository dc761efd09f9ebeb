// The priority typed into "Aufgabe eingeben": "1000" and OK stored the to-do with priority
// 1000, "abc" or "2,5" as 0 or 2, without a word.

#include "editingtesting.h"

#include "editing/quickentry_ui.h"
#include "settings/categories.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace editing;
using namespace editingtesting;

namespace {

enum class Leaving { Return, ClickOnOk, ClickOnNext };

struct RefusedPriority
{
    const char *typed;
    Leaving leaving;
};

void PrintTo(const RefusedPriority &r, std::ostream *os)
{
    static const char *ways[] = { "Return", "a click on OK", "a click on Nächste" };
    *os << '"' << r.typed << "\", then " << ways[int(r.leaving)];
}

class TodoPriority : public CalendarFixture, public testing::WithParamInterface<RefusedPriority>
{
protected:
    void SetUp() override
    {
        CalendarFixture::SetUp();
        settings::EventCategories = { { QStringLiteral("Nicht abgelegt"), 0, 1, 0, QString(), 0 } };
    }
};

void leave(ToDo_Input &dialog, Leaving leaving)
{
    if (leaving == Leaving::Return)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    else
        QTest::mouseClick(
            leaving == Leaving::ClickOnOk ? dialog.ButtonOK : dialog.CommandNext, Qt::LeftButton);
}

} // namespace

// As a user types it: the text, a click into the priority, all of it chosen, the priority,
// then Return or a click. The entry says the record editor's range and stays open with the
// focus back in the box, the priority chosen whole to be typed over; nothing is stored, also
// at a second try. A priority in range typed over it is stored with the to-do.
TEST_P(TodoPriority, OutsideZeroTo999IsSaidAndNothingStored)
{
    const RefusedPriority r = GetParam();
    ToDo_Input dialog;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Steuer"));
    QLineEdit *box = dialog.ComboPriority->lineEdit();
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    const QString typed = QString::fromUtf8(r.typed);
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        QTest::keyClicks(QApplication::focusWidget(), typed);
        ASSERT_EQ(box->text(), typed);
        leave(dialog, r.leaving);
        ASSERT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialogs.texts(),
            QStringList { "Prioritität ausserhalb des gültigen Bereichs! (0-999)" });
        dialogs.clear();
        EXPECT_EQ(records::upperBound(CalendarRecords), 0);
        // An editable list box keeps the focus itself and hands the keys to its line.
        ASSERT_TRUE(QTest::qWaitFor(
            [&dialog] { return QApplication::focusWidget() == dialog.ComboPriority; }, 30000));
        ASSERT_TRUE(QTest::qWaitFor([box, &typed] { return box->selectedText() == typed; }, 30000))
            << box->selectedText().toStdString();
        EXPECT_EQ(dialog.TextEvent->text(), QStringLiteral("Steuer"));
    }
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("999"));
    leave(dialog, r.leaving);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(dialog.isVisible(), r.leaving == Leaving::ClickOnNext);
    ASSERT_EQ(records::upperBound(CalendarRecords), 1);
    EXPECT_EQ(CalendarRecords.at(1).Priority, 999);
    EXPECT_EQ(CalendarRecords.at(1).Text, QStringLiteral("Steuer"));
}

INSTANTIATE_TEST_SUITE_P(Slips, TodoPriority,
    testing::Values(RefusedPriority { "1000", Leaving::ClickOnOk },
        RefusedPriority { "99999999999", Leaving::Return },
        RefusedPriority { "-1", Leaving::ClickOnNext }, RefusedPriority { "abc", Leaving::Return },
        RefusedPriority { "2,5", Leaving::ClickOnOk }));
