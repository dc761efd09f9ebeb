// The prompt windows: their rules apart from the windows, and the real windows under the
// offscreen platform, ended by OK, by the cancel button and by the close box.

#include "actions/clickdispatcher.h"
#include "actions/navigationactions.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/prompts.h"
#include "mainwindow/prompts_ui.h"
#include "mainwindow/viewdispatcher.h"
#include "modalanswers.h"
#include "platform/dateedit_ui.h"
#include "platform/htmldocument.h"
#include "platform/messages.h"
#include "platform/returnbutton_ui.h"
#include "settings/settings.h"
#include "testsupport.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace mainwindow;
using platform::DateSerial;

static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

void processEvents()
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

void sendMouse(QWidget *target, QEvent::Type type, QPoint point)
{
    const Qt::MouseButtons held
        = type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton) : Qt::MouseButtons();
    QMouseEvent event(
        type, point, target->mapToGlobal(point), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void clickAt(QWidget *target, QPoint point)
{
    sendMouse(target, QEvent::MouseButtonPress, point);
    sendMouse(target, QEvent::MouseButtonRelease, point);
    processEvents();
}

void pressEscape(QWidget *dialog)
{
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dialog, &event);
}

// Shows the window in front, where the keys go, as the user sees it after opening it.
bool showInFront(QWidget &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Clicks the first cell of the calendar's table that shows this day number.
bool clickDay(QCalendarWidget *calendar, int day)
{
    auto *view = calendar->findChild<QTableView *>();
    if (!view)
        return false;
    QAbstractItemModel *model = view->model();
    for (int row = 1; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            if (index.data().toInt() == day) {
                clickAt(view->viewport(), view->visualRect(index).center());
                return true;
            }
        }
    }
    return false;
}

TEST(YearInputRule, AcceptsOnlyYearsInItsRange)
{
    struct Case
    {
        bool wide;
        const char *text;
        int year; // 0: refused
    };
    const Case cases[] = {
        { false, "2098", 2098 },
        { false, "2099", 0 },
        { false, "1900", 0 },
        { false, "1901", 1901 },
        { true, "101", 101 },
        { true, "9998", 9998 },
        { true, "100", 0 },
        { true, "9999", 0 },
        { false, "1999.9", 1999 },
        { false, "19x99", 0 },
        { false, "", 0 },
        { false, "2 0 2 6", 2026 },
        { false, "99999999999", 0 },
        { false, "-2000", 0 },
        { false, "2026,5", 2026 },
    };
    for (const Case &c : cases) {
        YearInputWideRange = c.wide;
        YearInputValue = 1234;
        QString message;
        const bool accepted = acceptYearInput(QString::fromUtf8(c.text), &message);
        EXPECT_EQ(accepted, c.year != 0) << c.text;
        EXPECT_EQ(YearInputValue, c.year ? c.year : 1234) << c.text;
        if (!accepted) {
            EXPECT_EQ(message,
                c.wide ? QStringLiteral("Jahr ausserhalb des gültigen Bereichs (101-9998)")
                       : QStringLiteral("Jahr ausserhalb des gültigen Bereichs (1901-2098)"));
        }
    }
    YearInputWideRange = false;
}

// A count beyond what the pages can show is refused (nullopt), not cut to another number:
// the list page runs over ten years each way at most, the lead days of the standard view
// over as many as a 16-bit setting holds.
TEST(DayCountRule, StoresTheWholeNumberOrZeroWithinTheRange)
{
    struct Case
    {
        const char *text;
        std::optional<int> daysBefore;
        std::optional<int> listDays;
    };
    const Case cases[] = {
        { "-1", -1, 0 },
        { "-2", 0, 0 },
        { "3.7", 3, 3 },
        { "kein", 0, 0 },
        { "-3", 0, 0 },
        { " 12 ", 12, 12 },
        { "3660", 3660, 3660 },
        { "3660.9", 3660, 3660 },
        { "3661", 3661, std::nullopt },
        { "32767", 32767, std::nullopt },
        { "32768", std::nullopt, std::nullopt },
        { "40000", std::nullopt, std::nullopt },
        { "3000000000", std::nullopt, std::nullopt },
        { "99999999999", std::nullopt, std::nullopt },
    };
    for (const Case &c : cases) {
        const std::optional<qint16> daysBefore = daysBeforeValue(QString::fromUtf8(c.text));
        const std::optional<qint32> listDays = listDaysValue(QString::fromUtf8(c.text));
        EXPECT_EQ(daysBefore ? std::optional<int>(*daysBefore) : std::nullopt, c.daysBefore)
            << c.text;
        EXPECT_EQ(listDays ? std::optional<int>(*listDays) : std::nullopt, c.listDays) << c.text;
    }
    EXPECT_EQ(
        daysBeforeRangeMessage(), QStringLiteral("Bitte eine Zahl von -1 bis 32767 eingeben."));
    EXPECT_EQ(listDaysRangeMessage(), QStringLiteral("Bitte eine Zahl von 0 bis 3660 eingeben."));
}

TEST(DateInputRule, TakesTypedDatesStrictlyInsideTheCalendarRange)
{
    struct Case
    {
        const char *text;
        QDate date; // invalid: not a date (the text turns red)
    };
    const Case cases[] = {
        { "5.3.2026", QDate(2026, 3, 5) },
        { "05.03.26", QDate(2026, 3, 5) },
        { "5.3.75", QDate(1975, 3, 5) },
        { "2026-03-05", QDate(2026, 3, 5) },
        { "29.2.2024", QDate(2024, 2, 29) },
        { "29.2.2026", QDate() },
        { "5.3.", QDate() },
        { "5.3.202", QDate() },
        { "1.1.1753", QDate() },
        { "2.1.1753", QDate(1753, 1, 2) },
        { "31.12.9999", QDate() },
        { "", QDate() },
    };
    for (const Case &c : cases) {
        const std::optional<QDate> date = dateInputTextDate(QString::fromUtf8(c.text));
        EXPECT_EQ(date.value_or(QDate()), c.date) << c.text;
    }
    EXPECT_EQ(dateInputText(DateSerial(2026, 3, 5)), QStringLiteral("05.03.2026"));
}

// What the prompt says when "OK" is pressed with a text that is no date.
TEST(DateInputRule, SaysWhyATextIsNoDate)
{
    const struct
    {
        const char *text;
        const char *error; // empty: a date to go to
    } cases[] = {
        { "29.02.2027", "Den 29.02.2027 gibt es nicht. Der Februar 2027 hat nur 28 Tage." },
        { "31.4.27", "Den 31.04.2027 gibt es nicht. Der April 2027 hat nur 30 Tage." },
        { "29.02.2028", "" },
        { "2027-02-29", "Den 29.02.2027 gibt es nicht. Der Februar 2027 hat nur 28 Tage." },
        { "32.1.2027", "Den 32.01.2027 gibt es nicht. Die Tage gehen nur von 01 bis 31." },
        { "1.13.2027", "Den 01.13.2027 gibt es nicht. Die Monate gehen nur von 01 bis 12." },
        { "0.5.27", "Den 00.05.2027 gibt es nicht. Die Tage gehen nur von 01 bis 31." },
        { "1.1.10000",
            "Der 01.01.10000 liegt nach dem 30.12.9999, dem spätesten möglichen Datum." },
        { "1.1.1753", "Der 01.01.1753 liegt vor dem 02.01.1753, dem frühesten möglichen Datum." },
        { "1.1.0000", "Der 01.01.0000 liegt vor dem 02.01.1753, dem frühesten möglichen Datum." },
        { "29.02.20", "" },
        // A year of one or three digits is a year half typed, said as the date fields say it.
        { "29.02.202",
            "Im Datum 29.02.202 hat das Jahr drei Ziffern. Ein Jahr wird mit vier Ziffern "
            "(2027) oder mit zwei (27) eingegeben." },
        { "1.1.5",
            "Im Datum 01.01.5 hat das Jahr eine Ziffer. Ein Jahr wird mit vier Ziffern (2027) "
            "oder mit zwei (27) eingegeben." },
        { "202-5-15",
            "Im Datum 15.05.202 hat das Jahr drei Ziffern. Ein Jahr wird mit vier "
            "Ziffern (2027) oder mit zwei (27) eingegeben." },
        { "morgen", "„morgen“ ist kein Datum. Bitte ein Datum wie 24.12.2027 eingeben." },
        { "Termin beim Zahnarzt am Montag, den 3. Mai",
            "„Termin beim Zahnarzt am Montag…“ ist kein Datum. Bitte ein Datum wie 24.12.2027 "
            "eingeben." },
        { " ", "Bitte ein Datum eingeben, zum Beispiel 24.12.2027." },
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(dateInputError(text), QString::fromUtf8(c.error)) << c.text;
        // The text turns red exactly when "OK" has something to say.
        EXPECT_EQ(dateInputTextDate(text).has_value(), dateInputError(text).isEmpty()) << c.text;
    }
}

TEST(ScriptedPrompts, UnscriptedPromptsActAsTheirCloseBox)
{
    ScopedScriptedPrompts prompts;
    DateInputCancelled = false;
    YearInputCancelled = false;
    SearchString = QStringLiteral("Vorgabe");
    showDate_input();
    showSearchForm();
    showYear_Input();
    EXPECT_TRUE(DateInputCancelled);
    EXPECT_TRUE(YearInputCancelled);
    EXPECT_EQ(SearchString, QStringLiteral("Vorgabe"));

    prompts.onSearchForm = [] { SearchString = QStringLiteral("Treffer"); };
    showSearchForm();
    EXPECT_EQ(SearchString, QStringLiteral("Treffer"));
    EXPECT_EQ(prompts.opened,
        (QStringList { QStringLiteral("Date_input"), QStringLiteral("SearchForm"),
            QStringLiteral("Year_Input"), QStringLiteral("SearchForm") }));
}

class PromptWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_globalDaysBefore = settings::SettingGlobalDaysBefore;
        m_listViewBefore = settings::SettingListViewBefore;
        m_listViewAfter = settings::SettingListViewAfter;
    }
    void TearDown() override
    {
        settings::SettingGlobalDaysBefore = m_globalDaysBefore;
        settings::SettingListViewBefore = m_listViewBefore;
        settings::SettingListViewAfter = m_listViewAfter;
    }

    ui::ScopedScriptedDialogs messages;

private:
    qint16 m_globalDaysBefore = 0;
    qint32 m_listViewBefore = 0;
    qint32 m_listViewAfter = 0;
};

TEST_F(PromptWindows, DateInputKeepsTheClickedDayWhenCancelled)
{
    enum class Ending { Cancel, CloseBox, Escape };
    for (Ending ending : { Ending::Cancel, Ending::CloseBox, Ending::Escape }) {
        DateInputValue = DateSerial(2026, 3, 5);
        DateInputCancelled = false;
        Date_input dialog;
        dialog.show();
        EXPECT_TRUE(DateInputCancelled);
        EXPECT_EQ(dialog.Text1->text(), QStringLiteral("05.03.2026"));
        EXPECT_FALSE(dialog.textIsRed());

        ASSERT_TRUE(clickDay(dialog.MonthView1, 9));
        EXPECT_EQ(DateInputValue, DateSerial(2026, 3, 9));
        EXPECT_EQ(dialog.Text1->text(), QStringLiteral("09.03.2026"));
        if (ending == Ending::Cancel)
            dialog.buttonCancel->click();
        else if (ending == Ending::CloseBox)
            dialog.close();
        else
            pressEscape(&dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_TRUE(DateInputCancelled);
        EXPECT_EQ(DateInputValue, DateSerial(2026, 3, 9));
    }
}

TEST_F(PromptWindows, DateInputTypedDateBecomesTheResultOnlyByOk)
{
    DateInputValue = DateSerial(2026, 3, 5);
    Date_input dialog;
    dialog.show();

    dialog.Text1->setText(QStringLiteral("31.2."));
    EXPECT_TRUE(dialog.textIsRed());
    EXPECT_EQ(dialog.MonthView1->selectedDate(), QDate(2026, 3, 5));

    dialog.Text1->setText(QStringLiteral("12.4.2026"));
    EXPECT_FALSE(dialog.textIsRed());
    EXPECT_EQ(dialog.MonthView1->selectedDate(), QDate(2026, 4, 12));
    EXPECT_EQ(DateInputValue, DateSerial(2026, 3, 5));

    // A click on the month arrow shows DateInputValue again, in the text and the calendar.
    auto *arrow
        = dialog.MonthView1->findChild<QToolButton *>(QStringLiteral("qt_calendar_nextmonth"));
    ASSERT_NE(arrow, nullptr);
    clickAt(arrow, arrow->rect().center());
    EXPECT_EQ(dialog.Text1->text(), QStringLiteral("05.03.2026"));
    EXPECT_EQ(dialog.MonthView1->selectedDate(), QDate(2026, 3, 5));

    dialog.Text1->setText(QStringLiteral("12.4.2026"));
    dialog.buttonOk->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(DateInputCancelled);
    EXPECT_EQ(DateInputValue, DateSerial(2026, 4, 12));
}

// As a user types: a click into the middle of the text, Ctrl+A, the date, Return. While the
// date is typed its start ("29.02.20") is a date the calendar goes to, and once the text is
// no date the calendar shows the day it showed before the typing, never the date of a part
// typed (it stayed on 29.02.2020); Return with a text that is no date says why and leaves the
// prompt open with the text as typed.
TEST_F(PromptWindows, DateInputSaysWhyATypedTextIsNoDateAndStaysOpen)
{
    DateInputValue = DateSerial(2026, 3, 5);
    Date_input dialog;
    ASSERT_TRUE(showInFront(dialog));
    const QPoint middle = dialog.Text1->rect().center();
    QTest::mouseClick(dialog.Text1, Qt::LeftButton, Qt::NoModifier, middle);
    QTest::keyClick(dialog.Text1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(dialog.Text1, QStringLiteral("29.02.20"));
    EXPECT_EQ(dialog.MonthView1->selectedDate(), QDate(2020, 2, 29));
    QTest::keyClicks(dialog.Text1, QStringLiteral("2"));
    EXPECT_EQ(dialog.MonthView1->selectedDate(), QDate(2026, 3, 5));
    QTest::keyClicks(dialog.Text1, QStringLiteral("7"));
    EXPECT_TRUE(dialog.textIsRed());
    EXPECT_EQ(dialog.MonthView1->selectedDate(), QDate(2026, 3, 5));
    QTest::keyClick(dialog.Text1, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(DateInputCancelled);
    EXPECT_EQ(DateInputValue, DateSerial(2026, 3, 5));
    EXPECT_EQ(dialog.Text1->text(), QStringLiteral("29.02.2027"));
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].text,
        QStringLiteral("Den 29.02.2027 gibt es nicht. Der Februar 2027 hat nur 28 Tage."));
    EXPECT_EQ(messages.messages[0].title, QStringLiteral("Datum"));

    // "OK" says the same.
    dialog.buttonOk->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(messages.messages.size(), 2);

    // Corrected, it goes there.
    QTest::mouseClick(dialog.Text1, Qt::LeftButton, Qt::NoModifier, middle);
    QTest::keyClick(dialog.Text1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(dialog.Text1, QStringLiteral("28.02.2027"));
    QTest::keyClick(dialog.Text1, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(DateInputCancelled);
    EXPECT_EQ(DateInputValue, DateSerial(2027, 2, 28));
    EXPECT_EQ(messages.messages.size(), 2);
}

// A click that hits a day (the days of the next month below the month's own) gives "OK" the
// focus; a date typed then goes into the text line, and Return takes it, not the day clicked:
// "15.05.2027" typed after a click meant for the line showed the first week of 2027.
TEST_F(PromptWindows, DateInputTypedAfterAClickOnADayIsTheDateTaken)
{
    DateInputValue = DateSerial(2026, 12, 17);
    Date_input dialog;
    ASSERT_TRUE(showInFront(dialog));
    ASSERT_TRUE(clickDay(dialog.MonthView1, 17));
    ASSERT_TRUE(dialog.buttonOk->hasFocus());
    // Each key where the focus is as it is typed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : QStringLiteral("15.05.2027"))
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    EXPECT_EQ(dialog.Text1->text(), QStringLiteral("15.05.2027"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(DateInputCancelled);
    EXPECT_EQ(DateInputValue, DateSerial(2027, 5, 15));
}

// The arrow keys and Page Down choose a day in the calendar, and the text line shows it at
// once: it kept the old date, or a text that was no date, until Return.
TEST_F(PromptWindows, DateInputTextFollowsTheDayChosenInTheCalendar)
{
    DateInputValue = DateSerial(2026, 3, 5);
    Date_input dialog;
    ASSERT_TRUE(showInFront(dialog));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("31.4."));
    ASSERT_TRUE(dialog.textIsRed());
    auto *grid = dialog.MonthView1->findChild<QTableView *>();
    ASSERT_NE(grid, nullptr);
    grid->setFocus(Qt::MouseFocusReason);
    const struct
    {
        Qt::Key key;
        const char *text;
    } steps[] = {
        { Qt::Key_Right, "06.03.2026" },
        { Qt::Key_Down, "13.03.2026" },
        { Qt::Key_PageDown, "13.04.2026" },
        { Qt::Key_Left, "12.04.2026" },
    };
    for (const auto &step : steps) {
        QTest::keyClick(grid, step.key);
        EXPECT_EQ(dialog.Text1->text(), QLatin1String(step.text));
        EXPECT_FALSE(dialog.textIsRed());
    }
    EXPECT_EQ(DateInputValue, DateSerial(2026, 3, 5));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(DateInputValue, DateSerial(2026, 4, 12));
    EXPECT_TRUE(messages.messages.isEmpty());
}

// A click on the year in the calendar's header, a year typed and Return: the calendar shows
// that year and the prompt stays open. Return went on to "OK", which closed the prompt on the
// old date.
TEST_F(PromptWindows, DateInputReturnInTheCalendarsYearBoxKeepsThePromptOpen)
{
    DateInputValue = DateSerial(2026, 3, 5);
    Date_input dialog;
    ASSERT_TRUE(showInFront(dialog));
    auto *yearButton
        = dialog.MonthView1->findChild<QToolButton *>(QStringLiteral("qt_calendar_yearbutton"));
    ASSERT_NE(yearButton, nullptr);
    QTest::mouseClick(yearButton, Qt::LeftButton);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2030"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(DateInputCancelled);
    EXPECT_EQ(dialog.MonthView1->yearShown(), 2030);
    EXPECT_TRUE(messages.messages.isEmpty());

    // A day of that year, chosen with the keys, is then the date taken.
    auto *grid = dialog.MonthView1->findChild<QTableView *>();
    ASSERT_NE(grid, nullptr);
    grid->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(dialog.Text1->text(), QStringLiteral("06.03.2030"));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(DateInputValue, DateSerial(2030, 3, 6));
}

// A text typed into a date field and the same text typed into the date prompt are the same
// date, or the same first words about why there is none: the field read "3.6.27" as the year
// 27 and "15.13.2027" as 15 January, where the prompt took 2027 and said "Den 15.13.2027 gibt
// es nicht.", and a year of three digits ("15.5.202") was stored by the field as the year 202.
// The field then says which date it keeps; the prompt stays open.
TEST_F(PromptWindows, DateFieldsAndThePromptReadATypedDateAlike)
{
    const struct
    {
        const char *typed;
        QDate date; // invalid: none, and said so
    } cases[] = {
        { "15.5.27", QDate(2027, 5, 15) },
        { "3.6.95", QDate(1995, 6, 3) },
        { "29.02.28", QDate(2028, 2, 29) },
        { "15.13.2027", QDate() },
        { "15.13.27", QDate() },
        { "32.01.2027", QDate() },
        { "00.05.2027", QDate() },
        { "15.0.2027", QDate() },
        { "31.04.2027", QDate() },
        { "29.02.2027", QDate() },
        { "15.5.202", QDate() },
        { "1.1.5", QDate() },
        { "1.1.0", QDate() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        messages.messages.clear();
        // The date prompt.
        DateInputValue = DateSerial(2026, 3, 5);
        Date_input prompt;
        ASSERT_TRUE(showInFront(prompt));
        QTest::keyClicks(QApplication::focusWidget(), QLatin1String(c.typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(prompt.isVisible(), !c.date.isValid());
        EXPECT_EQ(platform::toQDate(DateInputValue), c.date.isValid() ? c.date : QDate(2026, 3, 5));
        const QString promptSaid = messages.texts().join(u'|');
        messages.messages.clear();
        prompt.close();
        // A date field, in a dialog whose default button Return presses.
        QDialog dialog;
        auto *field = new platform::DateEdit(QDate(2026, 3, 5));
        auto *ok = new QPushButton(QStringLiteral("OK"));
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(field);
        layout->addWidget(ok);
        platform::setReturnButton(&dialog, ok);
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        ASSERT_TRUE(showInFront(dialog));
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(QApplication::focusWidget(), QLatin1String(c.typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(dialog.isVisible(), !c.date.isValid());
        EXPECT_EQ(field->date(), c.date.isValid() ? c.date : QDate(2026, 3, 5));
        const QString fieldSaid = messages.texts().join(u'|');
        if (c.date.isValid()) {
            EXPECT_TRUE(promptSaid.isEmpty()) << promptSaid.toStdString();
            EXPECT_TRUE(fieldSaid.isEmpty()) << fieldSaid.toStdString();
        } else {
            EXPECT_FALSE(promptSaid.isEmpty());
            EXPECT_EQ(fieldSaid.toStdString(),
                (promptSaid + QStringLiteral("\r\nDas Datum bleibt der 05.03.2026."))
                    .toStdString());
        }
    }
}

// A date typed wrong, then a click on the calendar's month arrows, its month or its year: the
// slip is said first, the user is back in the text, and the calendar stays on its month (the
// click put the date held before back in the text without a word). A click on a day replaces
// what is typed.
TEST_F(PromptWindows, DateInputCalendarsArrowsTakeWhatIsTypedFirst)
{
    // The prompt on 17 December 2026, "31.04.2026" typed into its text.
    const auto typedWrong = [this] {
        messages.clear();
        DateInputValue = DateSerial(2026, 12, 17);
        auto dialog = std::make_unique<Date_input>();
        EXPECT_TRUE(showInFront(*dialog));
        QTest::keyClick(dialog->Text1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dialog->Text1, QStringLiteral("31.04.2026"));
        return dialog;
    };
    for (const char *name : { "qt_calendar_prevmonth", "qt_calendar_nextmonth",
             "qt_calendar_monthbutton", "qt_calendar_yearbutton" }) {
        SCOPED_TRACE(name);
        const std::unique_ptr<Date_input> dialog = typedWrong();
        auto *button = dialog->MonthView1->findChild<QToolButton *>(QLatin1String(name));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return dialog->Text1->hasFocus()
                && dialog->Text1->selectedText() == QStringLiteral("31.04.2026");
        }));
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_EQ(messages.messages[0].text,
            QStringLiteral("Den 31.04.2026 gibt es nicht. Der April 2026 hat nur 30 Tage."));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(dialog->MonthView1->monthShown(), 12);
        EXPECT_EQ(dialog->MonthView1->yearShown(), 2026);
        EXPECT_EQ(DateInputValue, DateSerial(2026, 12, 17));
        EXPECT_TRUE(dialog->isVisible());
    }

    const std::unique_ptr<Date_input> dialog = typedWrong();
    auto *view = dialog->MonthView1->findChild<QTableView *>();
    ASSERT_NE(view, nullptr);
    QAbstractItemModel *model = view->model();
    QModelIndex nine;
    for (int row = 1; row < model->rowCount() && !nine.isValid(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            if (model->index(row, column).data().toInt() == 9) {
                nine = model->index(row, column);
                break;
            }
        }
    }
    ASSERT_TRUE(nine.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(nine).center());
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(DateInputValue, DateSerial(2026, 12, 9));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return dialog->Text1->text() == QStringLiteral("09.12.2026"); }));
}

// A text that is no date, then a day chosen in the calendar with the keyboard: "OK" goes to
// the day chosen last.
TEST_F(PromptWindows, DateInputTakesADayChosenInTheCalendarAfterTyping)
{
    DateInputValue = DateSerial(2026, 3, 5);
    Date_input dialog;
    ASSERT_TRUE(showInFront(dialog));
    QTest::keyClick(dialog.Text1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(dialog.Text1, QStringLiteral("31.4."));
    ASSERT_TRUE(dialog.textIsRed());
    auto *view = dialog.MonthView1->findChild<QTableView *>();
    ASSERT_NE(view, nullptr);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(dialog.MonthView1->selectedDate(), QDate(2026, 3, 6));
    dialog.buttonOk->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_EQ(DateInputValue, DateSerial(2026, 3, 6));
}

TEST_F(PromptWindows, SelectDateSortEndings)
{
    struct Case
    {
        const char *what;
        std::function<void(Select_Date_Sort &)> act;
        int kind;
        bool ascending;
    };
    const Case cases[] = {
        { "OK unchanged", [](Select_Date_Sort &d) { d.buttonOk->click(); }, 0, true },
        { "OK chosen",
            [](Select_Date_Sort &d) {
                d.SortBy[3]->setChecked(true);
                d.SortDown->setChecked(true);
                d.buttonOk->click();
            },
            3, false },
        { "Abbrechen", [](Select_Date_Sort &d) { d.buttonCancel->click(); }, -1, false },
        { "Escape", [](Select_Date_Sort &d) { pressEscape(&d); }, -1, false },
        { "close box",
            [](Select_Date_Sort &d) {
                d.SortBy[5]->setChecked(true);
                d.close();
            },
            4, false },
    };
    for (const Case &c : cases) {
        DateSortKind = 4;
        DateSortAscending = false;
        Select_Date_Sort dialog;
        dialog.show();
        c.act(dialog);
        EXPECT_FALSE(dialog.isVisible()) << c.what;
        EXPECT_EQ(DateSortKind, c.kind) << c.what;
        EXPECT_EQ(DateSortAscending, c.ascending) << c.what;
    }
}

TEST_F(PromptWindows, SearchFormEndings)
{
    struct Case
    {
        const char *what;
        const char *typed; // null: the preset stays
        std::function<void(SearchForm &)> end;
        const char *result;
    };
    const Case cases[] = {
        { "Suchen unchanged", nullptr, [](SearchForm &d) { d.buttonSearch->click(); }, "Müller" },
        { "Suchen typed", "  Meier ", [](SearchForm &d) { d.buttonSearch->click(); }, "  Meier " },
        { "Abbrechen", "Meier", [](SearchForm &d) { d.buttonCancel->click(); }, "" },
        { "Escape", "Meier", [](SearchForm &d) { pressEscape(&d); }, "" },
        { "close box", "Meier", [](SearchForm &d) { d.close(); }, "Müller" },
    };
    for (const Case &c : cases) {
        SearchFormCaption = QStringLiteral("Suchen in Adressen");
        SearchString = QStringLiteral("Müller");
        SearchForm dialog;
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Suchen in Adressen"));
        EXPECT_EQ(dialog.TextSearch->selectedText(), QStringLiteral("Müller"));
        if (c.typed)
            dialog.TextSearch->setText(QString::fromUtf8(c.typed));
        c.end(dialog);
        EXPECT_FALSE(dialog.isVisible()) << c.what;
        EXPECT_EQ(SearchString, QString::fromUtf8(c.result)) << c.what;
    }
}

TEST_F(PromptWindows, YearInputRefusesOutOfRangeAndStaysOpen)
{
    YearInputWideRange = false;
    YearInputValue = 1999;
    Year_Input dialog;
    dialog.show();
    EXPECT_EQ(dialog.TextYear->text(), QStringLiteral("2026")); // the test clock's year
    EXPECT_EQ(dialog.TextYear->cursorPosition(), 4);

    dialog.TextYear->setText(QStringLiteral("2099"));
    dialog.buttonOk->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(YearInputValue, 1999);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].text,
        QStringLiteral("Jahr ausserhalb des gültigen Bereichs (1901-2098)"));
    EXPECT_EQ(messages.messages[0].title, QStringLiteral("Jahr"));
    EXPECT_EQ(messages.messages[0].buttons, ui::Buttons::Ok);

    // No cancel button: the close box, and Escape as the close box, change nothing, and the
    // prompt counts as cancelled.
    for (const bool escape : { false, true }) {
        Year_Input closed;
        ASSERT_TRUE(showInFront(closed));
        EXPECT_TRUE(YearInputCancelled);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0"));
        if (escape)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            closed.close();
        EXPECT_FALSE(closed.isVisible()) << escape;
        EXPECT_EQ(YearInputValue, 1999) << escape;
        EXPECT_TRUE(YearInputCancelled) << escape;
    }
    dialog.close();
    EXPECT_EQ(YearInputValue, 1999);
    EXPECT_TRUE(YearInputCancelled);

    Year_Input again;
    again.show();
    again.TextYear->setText(QStringLiteral("2098"));
    again.buttonOk->click();
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(YearInputValue, 2098);
    EXPECT_FALSE(YearInputCancelled);
}

TEST_F(PromptWindows, DayCountFormsChangeTheirSettingOnlyByOk)
{
    using Setting = DayCountForm::Setting;
    struct Case
    {
        Setting setting;
        const char *title;
        const char *typed;
        bool ok;
        int stored;
        // What "OK" says of a count the setting cannot take; the window then stays open.
        const char *said = nullptr;
    };
    const Case cases[] = {
        { Setting::GlobalDaysBefore, "Ereignisse x Tage vorher anzeigen", "-1", true, -1 },
        { Setting::GlobalDaysBefore, "Ereignisse x Tage vorher anzeigen", "-2", true, 5,
            "Bitte eine Zahl von -1 bis 32767 eingeben." },
        { Setting::GlobalDaysBefore, "Ereignisse x Tage vorher anzeigen", "3.7", false, 5 },
        { Setting::ListViewBefore, "x Tage vorher", "-3", true, 5,
            "Bitte eine Zahl von 0 bis 3660 eingeben." },
        { Setting::ListViewAfter, "x Tage danach", "14", true, 14 },
        { Setting::ListViewAfter, "x Tage danach", "14", false, 5 },
    };
    auto value = [](Setting setting) -> qint32 {
        switch (setting) {
        case Setting::GlobalDaysBefore:
            return settings::SettingGlobalDaysBefore;
        case Setting::ListViewBefore:
            return settings::SettingListViewBefore;
        case Setting::ListViewAfter:
            return settings::SettingListViewAfter;
        }
        return 0;
    };
    for (const Case &c : cases) {
        settings::SettingGlobalDaysBefore = 5;
        settings::SettingListViewBefore = 5;
        settings::SettingListViewAfter = 5;
        messages.messages.clear();
        DayCountForm dialog(c.setting);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(dialog.TextDaysBefore->selectedText(), QStringLiteral("5"));
        dialog.TextDaysBefore->setText(QString::fromUtf8(c.typed));
        if (c.ok)
            dialog.buttonOk->click();
        else
            dialog.buttonCancel->click();
        EXPECT_EQ(dialog.isVisible(), c.said != nullptr) << c.title << " " << c.typed;
        EXPECT_EQ(
            messages.texts(), c.said ? QStringList { QString::fromUtf8(c.said) } : QStringList())
            << c.title << " " << c.typed;
        EXPECT_EQ(value(c.setting), c.stored) << c.title << " " << c.typed;
    }
}

// "99999999999" and Return in "x Tage danach" stored ListViewAfter=2147483647, and the list
// page then stopped this start and every start after it. As the user types it: the count
// typed over the selected one, Return; the window names the range and stays open with the
// setting as it was, the typed text chosen to be typed over; a count in range then goes in.
TEST_F(PromptWindows, DayCountBeyondTheRangeIsRefusedWithTheRange)
{
    using Setting = DayCountForm::Setting;
    struct Case
    {
        Setting setting;
        const char *typed;
        const char *message;
        const char *accepted;
        int stored;
    };
    const Case cases[] = {
        { Setting::ListViewAfter, "99999999999", "Bitte eine Zahl von 0 bis 3660 eingeben.", "3660",
            3660 },
        { Setting::ListViewBefore, "3661", "Bitte eine Zahl von 0 bis 3660 eingeben.", "30", 30 },
        { Setting::GlobalDaysBefore, "40000", "Bitte eine Zahl von -1 bis 32767 eingeben.", "32767",
            32767 },
    };
    auto value = [](Setting setting) -> qint32 {
        switch (setting) {
        case Setting::GlobalDaysBefore:
            return settings::SettingGlobalDaysBefore;
        case Setting::ListViewBefore:
            return settings::SettingListViewBefore;
        case Setting::ListViewAfter:
            return settings::SettingListViewAfter;
        }
        return 0;
    };
    for (const Case &c : cases) {
        settings::SettingGlobalDaysBefore = 5;
        settings::SettingListViewBefore = 5;
        settings::SettingListViewAfter = 5;
        messages.messages.clear();
        DayCountForm dialog(c.setting);
        ASSERT_TRUE(showInFront(dialog));
        ASSERT_EQ(QApplication::focusWidget(), dialog.TextDaysBefore);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible()) << c.typed;
        EXPECT_EQ(value(c.setting), 5) << c.typed;
        ASSERT_EQ(messages.messages.size(), 1) << c.typed;
        EXPECT_EQ(messages.messages[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(messages.messages[0].title, dialog.windowTitle());
        EXPECT_EQ(QApplication::focusWidget(), dialog.TextDaysBefore);
        EXPECT_EQ(dialog.TextDaysBefore->selectedText(), QString::fromLatin1(c.typed));

        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.accepted));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible()) << c.accepted;
        EXPECT_EQ(value(c.setting), c.stored) << c.accepted;
        EXPECT_EQ(messages.messages.size(), 1) << c.accepted;
    }
}

// The real prompt windows, with the period pages that the page buttons' actions draw recorded
// as "day 2026-03-05", "week ...", "month ..." (the month calendar) and "year ..."; all as
// before when it ends.
class RecordedPeriodPages
{
public:
    RecordedPeriodPages()
    {
        setPromptService(&m_prompts);
        const auto record = [this](const char *kind) {
            return [this, kind](platform::OleDate &d) {
                drawn << QLatin1String(kind) + u' ' + platform::isoDate(d);
            };
        };
        pageWriters().Show_Day = record("day");
        pageWriters().Show_Week = record("week");
        pageWriters().Show_Month_Calendar = record("month");
        pageWriters().Show_Year = record("year");
        actions::registerNavigationActions();
    }
    ~RecordedPeriodPages()
    {
        pageWriters() = m_writers;
        actions::clickActions() = m_actions;
        YearInputValue = m_year;
        DisplayDate = m_date;
        DisplayMode = 0;
        setPromptService(nullptr);
    }

    QStringList drawn;

private:
    QtPrompts m_prompts;
    const PageWriters m_writers = pageWriters();
    const actions::ClickActions m_actions = actions::clickActions();
    const qint32 m_year = YearInputValue;
    const platform::OleDate m_date = DisplayDate;
};

// The date prompt as it opens: the text line has the focus with its date selected, so a date
// typed at once replaces it, and Enter confirms it as "OK" does. Before, the calendar had the
// focus and read the digits its own way: "15.05.2027" went to 01.01.1753, "15.5.2027" to
// 15.12.2027, without a word. A text that is no date says why and leaves the prompt open.
// Opened by "Gehe zu Datum" and by the week page's "Woche wählen".
TEST_F(PromptWindows, DateInputTakesADateTypedAsItOpens)
{
    RecordedPeriodPages pages;
    QStringList &drawn = pages.drawn;

    struct Opener
    {
        const char *name;
        std::function<void()> open;
        const char *drawnFor; // the page drawn for 15 May 2027
        const char *drawnAfterCancel; // the page drawn after Escape
    };
    const Opener openers[] = {
        { "Gehe zu Datum",
            [] {
                DisplayMode = 6;
                SearchDate();
            },
            "day 2027-05-15", nullptr },
        { "Woche wählen",
            [] {
                DisplayMode = 2;
                platform::PageEvent event;
                event.id = QStringLiteral("selweek");
                actions::mWbrDoc_onmouseup(event);
            },
            "week 2027-05-15", "week 2026-03-05" },
    };
    struct Typing
    {
        const char *keys;
        bool isDate;
    };
    const Typing typings[]
        = { { "15.05.2027", true }, { "15.5.2027", true }, { "29.02.2027", false } };
    for (const Opener &opener : openers) {
        for (const Typing &typing : typings) {
            SCOPED_TRACE(std::string(opener.name) + ": " + typing.keys);
            DateInputValue = DisplayDate = DateSerial(2026, 3, 5);
            drawn.clear();
            messages.messages.clear();
            bool stayedOpen = false;
            QTimer::singleShot(0, [&] {
                auto *dialog = qobject_cast<Date_input *>(QApplication::activeModalWidget());
                if (!dialog) {
                    ADD_FAILURE() << "no date prompt";
                    return;
                }
                EXPECT_TRUE(testsupport::waitForKeys(dialog));
                EXPECT_EQ(QApplication::focusWidget(), dialog->Text1);
                EXPECT_EQ(dialog->Text1->selectedText(), QStringLiteral("05.03.2026"));
                QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(typing.keys));
                EXPECT_EQ(dialog->Text1->text(), QString::fromLatin1(typing.keys));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                stayedOpen = dialog->isVisible();
                if (stayedOpen)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            });
            opener.open();
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            EXPECT_EQ(stayedOpen, !typing.isDate);
            if (typing.isDate) {
                EXPECT_EQ(drawn, QStringList { QString::fromLatin1(opener.drawnFor) });
                EXPECT_TRUE(messages.messages.isEmpty());
            } else {
                EXPECT_EQ(drawn,
                    opener.drawnAfterCancel
                        ? QStringList { QString::fromLatin1(opener.drawnAfterCancel) }
                        : QStringList());
                ASSERT_EQ(messages.messages.size(), 1);
                EXPECT_EQ(messages.messages[0].text,
                    QStringLiteral(
                        "Den 29.02.2027 gibt es nicht. Der Februar 2027 hat nur 28 Tage."));
            }
        }
    }
}

// Keys in the prompt's calendar: the arrow keys choose a day and Enter takes it as "OK" does;
// a date typed there goes into the text line, where Enter confirms it. Enter is "OK" also on
// "Abbrechen", as in every window of the program; Space there cancels.
TEST_F(PromptWindows, DateInputCalendarKeysAndEnter)
{
    enum class Keys {
        ArrowAndEnter,
        TypedIntoTheCalendar,
        TabToCancelAndEnter,
        TabToCancel,
        ClickedDayAndEnter
    };
    for (Keys keys : { Keys::ArrowAndEnter, Keys::TypedIntoTheCalendar, Keys::TabToCancelAndEnter,
             Keys::TabToCancel, Keys::ClickedDayAndEnter }) {
        SCOPED_TRACE(int(keys));
        DateInputValue = DateSerial(2026, 3, 5);
        Date_input dialog;
        ASSERT_TRUE(showInFront(dialog));
        auto *grid = dialog.MonthView1->findChild<QTableView *>();
        ASSERT_NE(grid, nullptr);
        switch (keys) {
        case Keys::ArrowAndEnter:
            grid->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(grid, Qt::Key_Right);
            QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Return);
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(DateInputValue, DateSerial(2026, 3, 13));
            break;
        case Keys::TypedIntoTheCalendar:
            grid->setFocus(Qt::MouseFocusReason);
            QTest::keyClicks(grid, QStringLiteral("1"));
            EXPECT_EQ(QApplication::focusWidget(), dialog.Text1);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5.05.2027"));
            EXPECT_EQ(dialog.Text1->text(), QStringLiteral("15.05.2027"));
            EXPECT_EQ(dialog.MonthView1->selectedDate(), QDate(2027, 5, 15));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(DateInputValue, DateSerial(2027, 5, 15));
            break;
        case Keys::TabToCancelAndEnter:
        case Keys::TabToCancel:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), dialog.buttonOk);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), dialog.buttonCancel);
            QTest::keyClick(QApplication::focusWidget(),
                keys == Keys::TabToCancel ? Qt::Key_Space : Qt::Key_Return);
            EXPECT_EQ(
                dialog.result(), keys == Keys::TabToCancel ? QDialog::Rejected : QDialog::Accepted);
            EXPECT_EQ(DateInputValue, DateSerial(2026, 3, 5));
            break;
        case Keys::ClickedDayAndEnter:
            ASSERT_TRUE(clickDay(dialog.MonthView1, 9));
            EXPECT_EQ(QApplication::focusWidget(), dialog.buttonOk);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(DateInputValue, DateSerial(2026, 3, 9));
            break;
        }
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(DateInputCancelled, keys == Keys::TabToCancel);
        EXPECT_TRUE(messages.messages.isEmpty());
    }
}

// The prompt opens on the month of its date, and its width followed the month's name: in
// seven months of twelve the Monday column was headed "…" instead of "Mo.". Every weekday's
// name reads in full in every month, as Qt's item views cut a text to the width of its cell.
TEST_F(PromptWindows, DateInputCalendarShowsEveryWeekdaysNameInEveryMonth)
{
    const testsupport::ScopedGermanLocale german;
    for (int month = 1; month <= 12; ++month) {
        DateInputValue = DateSerial(2026, month, 5);
        Date_input dialog;
        ASSERT_TRUE(showInFront(dialog));
        auto *grid = dialog.MonthView1->findChild<QTableView *>();
        ASSERT_NE(grid, nullptr);
        const int margin
            = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
        QStringList names;
        for (int column = 0; column < 7; ++column) {
            const QModelIndex header = grid->model()->index(0, column);
            const QString name = header.data().toString();
            const QFontMetrics metrics(header.data(Qt::FontRole).value<QFont>());
            EXPECT_EQ(
                metrics.elidedText(name, Qt::ElideRight, grid->columnWidth(column) - 2 * margin),
                name)
                << "month " << month;
            names << name;
        }
        EXPECT_EQ(names.first(), QStringLiteral("Mo.")) << "month " << month;
        EXPECT_EQ(names.last(), QStringLiteral("So.")) << "month " << month;
    }
}

// The seven prompts are fixed-size tool windows with a close box and without minimise and
// maximise buttons; a prompt minimised took its owner with it.
TEST_F(PromptWindows, PromptsAreFixedSizeToolWindows)
{
    SearchFormCaption = QStringLiteral("Suchen");
    std::vector<std::unique_ptr<PromptDialog>> windows;
    windows.push_back(std::make_unique<Date_input>());
    windows.push_back(std::make_unique<Select_Date_Sort>());
    windows.push_back(std::make_unique<SearchForm>());
    windows.push_back(std::make_unique<Year_Input>());
    windows.push_back(std::make_unique<DayCountForm>(DayCountForm::Setting::GlobalDaysBefore));
    windows.push_back(std::make_unique<DayCountForm>(DayCountForm::Setting::ListViewBefore));
    windows.push_back(std::make_unique<DayCountForm>(DayCountForm::Setting::ListViewAfter));
    for (const auto &window : windows) {
        SCOPED_TRACE(window->metaObject()->className());
        window->show();
        const Qt::WindowFlags flags = window->windowFlags();
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
        EXPECT_EQ(window->minimumSize(), window->maximumSize());
        window->close();
    }
}

// Window managers that give a prompt a minimise button all the same minimise its owner with
// it, and the screen was left empty with the program waiting for the prompt: both come back.
TEST_F(PromptWindows, AMinimisedPromptComesBackWithItsOwner)
{
    QWidget owner;
    owner.show();
    DateInputValue = DateSerial(2026, 3, 5);
    Date_input dialog(&owner);
    ASSERT_TRUE(showInFront(dialog));
    owner.setWindowState(owner.windowState() | Qt::WindowMinimized);
    dialog.setWindowState(dialog.windowState() | Qt::WindowMinimized);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !dialog.isMinimized() && !owner.isMinimized(); }, 30000));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(owner.isVisible());
    dialog.close();
}

// The service opens each window modally and returns when it has closed.
TEST_F(PromptWindows, QtPromptsShowTheWindowsModally)
{
    QtPrompts prompts;
    setPromptService(&prompts);

    SearchString = QStringLiteral("Vorgabe");
    QTimer::singleShot(0, [] {
        QWidget *shown = QApplication::activeModalWidget();
        auto *dialog = qobject_cast<SearchForm *>(shown);
        if (!dialog) {
            ADD_FAILURE() << "no search window";
            if (shown)
                shown->close();
            return;
        }
        dialog->TextSearch->setText(QStringLiteral("Treffer"));
        dialog->buttonSearch->click();
    });
    showSearchForm();
    EXPECT_EQ(SearchString, QStringLiteral("Treffer"));

    DateInputValue = DateSerial(2026, 3, 5);
    DateInputCancelled = false;
    QTimer::singleShot(0, [] {
        QWidget *dialog = QApplication::activeModalWidget();
        EXPECT_NE(qobject_cast<Date_input *>(dialog), nullptr);
        if (dialog)
            dialog->close();
    });
    showDate_input();
    EXPECT_TRUE(DateInputCancelled);
    EXPECT_EQ(DateInputValue, DateSerial(2026, 3, 5));

    setPromptService(nullptr);
}

// The period pages' "Tag wählen", "Woche wählen", "Monat wählen" and "Jahr wählen": a prompt
// closed by its close box (as the window manager closes it) or by Escape leaves the period
// shown, also after a day was clicked in the date prompt or a year typed into the year
// prompt; only "OK" goes to the day or year chosen.
TEST_F(PromptWindows, PeriodChoiceClosedWithoutOkStaysOnThePeriodShown)
{
    RecordedPeriodPages pages;
    QStringList &drawn = pages.drawn;
    enum class End { CloseBox, Escape, Ok };
    struct Chooser
    {
        const char *id;
        qint16 mode;
        const char *shown; // the period shown, drawn again after a cancel; null: nothing drawn
        const char *chosen; // the page drawn after "OK"
    };
    const Chooser choosers[] = {
        { "selday", 6, "day 2026-03-05", "day 2026-03-09" },
        { "selweek", 2, "week 2026-03-05", "week 2026-03-09" },
        { "selmonth", 24, "month 2026-03-05", "month 2026-03-09" },
        { "selyear", 5, nullptr, "year 2031-01-01" },
    };
    for (const Chooser &chooser : choosers) {
        for (const End end : { End::CloseBox, End::Escape, End::Ok }) {
            SCOPED_TRACE(std::string(chooser.id) + " " + std::to_string(int(end)));
            DisplayMode = chooser.mode;
            DisplayDate = DateSerial(2026, 3, 5);
            YearInputValue = 1999; // a year entered before, for another page
            drawn.clear();
            QTimer::singleShot(0, [&] {
                auto *dialog = qobject_cast<PromptDialog *>(QApplication::activeModalWidget());
                if (!dialog) {
                    ADD_FAILURE() << "no prompt";
                    return;
                }
                EXPECT_TRUE(testsupport::waitForKeys(dialog));
                if (auto *date = qobject_cast<Date_input *>(dialog)) {
                    EXPECT_TRUE(clickDay(date->MonthView1, 9));
                } else if (auto *year = qobject_cast<Year_Input *>(dialog)) {
                    year->TextYear->selectAll();
                    QTest::keyClicks(year->TextYear, QStringLiteral("2031"));
                }
                if (end == End::CloseBox)
                    dialog->close();
                else
                    QTest::keyClick(QApplication::focusWidget(),
                        end == End::Escape ? Qt::Key_Escape : Qt::Key_Return);
                if (dialog->isVisible()) {
                    ADD_FAILURE() << "the prompt stayed open";
                    dialog->close();
                }
            });
            platform::PageEvent event;
            event.id = QString::fromLatin1(chooser.id);
            actions::mWbrDoc_onmouseup(event);
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            const char *expected = end == End::Ok ? chooser.chosen : chooser.shown;
            EXPECT_EQ(drawn.join(u'|').toStdString(), expected ? expected : "");
        }
    }
}

} // namespace
