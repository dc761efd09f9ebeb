// The date field typed into as a user types: digits with and without separators, then the
// field left with the Tab key or Enter pressed. It ends with the date typed, or says why not,
// wherever the cursor stood when typing began.

#include "datefieldinput.h"
#include "platform/dateedit_ui.h"
#include "platform/messages.h"
#include "platform/monthcalendar_ui.h"
#include "testsupport.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// Readable dates in failure reports.
static void PrintTo(const QDate &date, std::ostream *os)
{
    *os << date.toString(Qt::ISODate).toStdString();
}

namespace {

struct TypedDate
{
    const char *format;
    QDate start;
    const char *keys;
    QDate expected;
    // A piece of the message shown when the field is left; nullptr for none.
    const char *message;
};

void PrintTo(const TypedDate &c, std::ostream *os)
{
    *os << c.format << " from " << c.start.toString(Qt::ISODate).toStdString() << ": " << c.keys;
}

// The field in a dialog between two other fields, the dialog in front, the day section
// chosen as the Tab key into the field chooses it.
platform::DateEdit *dateField(const QString &format, QDate start)
{
    auto *edit = new platform::DateEdit(start);
    edit->setMinimumDate(QDate(100, 1, 1));
    edit->setMaximumDate(QDate(9999, 12, 31));
    edit->setDisplayFormat(format);
    edit->setCalendarPopup(true);
    return edit;
}

class Field : public datefieldinput::FieldDialog<platform::DateEdit>
{
public:
    explicit Field(const QString &format, QDate start, bool withOk = false)
        : FieldDialog(dateField(format, start), withOk)
    {
        edit->setFocus(Qt::TabFocusReason);
        edit->setSelectedSection(edit->sectionAt(0));
    }
};

class DateEditTyping : public testing::TestWithParam<TypedDate>
{
protected:
    ui::ScopedScriptedDialogs dialogs;
};

} // namespace

TEST_P(DateEditTyping, EndsWithTheDateTypedOrSaysWhyNot)
{
    const TypedDate &c = GetParam();
    Field field(QString::fromLatin1(c.format), c.start);
    QTest::keyClicks(field.edit, QString::fromLatin1(c.keys));
    field.leave();
    EXPECT_EQ(field.edit->date(), c.expected) << c.keys;
    if (c.message) {
        ASSERT_EQ(dialogs.messages.size(), 1) << c.keys;
        EXPECT_TRUE(dialogs.messages.first().text.contains(QString::fromUtf8(c.message)))
            << dialogs.messages.first().text.toStdString();
        // A sentence that ends with a date has one full stop.
        EXPECT_FALSE(dialogs.messages.first().text.contains(QStringLiteral("..")))
            << dialogs.messages.first().text.toStdString();
    } else {
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Typed, DateEditTyping,
    testing::Values(
        // Day first while the field shows a common year: the day waits for the year.
        TypedDate { "dd.MM.yyyy", QDate(2025, 6, 15), "29022000", QDate(2000, 2, 29), nullptr },
        TypedDate { "dd.MM.yyyy", QDate(2025, 6, 15), "29.02.2000", QDate(2000, 2, 29), nullptr },
        TypedDate { "dd.MM.yyyy", QDate(2025, 6, 15), "29.2.2000", QDate(2000, 2, 29), nullptr },
        // A "3" first while the field shows February waits for the second digit.
        TypedDate { "dd.MM.yyyy", QDate(2025, 2, 15), "31.03.2025", QDate(2025, 3, 31), nullptr },
        TypedDate { "dd.MM.yyyy", QDate(2025, 2, 15), "30032025", QDate(2025, 3, 30), nullptr },
        TypedDate { "dd.MM.yyyy", QDate(2025, 2, 15), "3.2.2025", QDate(2025, 2, 3), nullptr },
        TypedDate { "dd.MM.yyyy", QDate(2025, 4, 15), "1.3.2000", QDate(2000, 3, 1), nullptr },
        TypedDate { "dd.MM.yyyy", QDate(2024, 1, 10), "05.11.1987", QDate(1987, 11, 5), nullptr },
        // Month first and year first.
        TypedDate { "MM/dd/yyyy", QDate(2025, 6, 15), "02/29/2000", QDate(2000, 2, 29), nullptr },
        TypedDate { "yyyy-MM-dd", QDate(2025, 6, 15), "2000-02-29", QDate(2000, 2, 29), nullptr },
        // Days the month typed does not have are said with the reason, and the date stays, as
        // the date prompt refuses them: 31.04.2000 became 30.04.2000.
        TypedDate { "dd.MM.yyyy", QDate(2024, 1, 10), "29022025", QDate(2024, 1, 10),
            "Der Februar 2025 hat nur 28 Tage" },
        TypedDate { "dd.MM.yyyy", QDate(2025, 6, 15), "31.04.2000", QDate(2025, 6, 15),
            "Den 31.04.2000 gibt es nicht" },
        TypedDate { "dd.MM.yyyy", QDate(2000, 2, 15), "31.04.2000", QDate(2000, 2, 15),
            "Den 31.04.2000 gibt es nicht. Der April 2000 hat nur 30 Tage.\r\n"
            "Das Datum bleibt der 15.02.2000." },
        TypedDate { "yyyy-MM-dd", QDate(2025, 6, 15), "2023-02-29", QDate(2025, 6, 15),
            "Den 29.02.2023 gibt es nicht. Der Februar 2023 hat nur 28 Tage.\r\n"
            "Das Datum bleibt der 15.06.2025." },
        // The year 100 stands for a birthday without a year.
        TypedDate { "dd.MM.yyyy", QDate(2025, 6, 15), "29.02.0100", QDate(2025, 6, 15),
            "Geburtstag ohne Jahr" },
        TypedDate { "dd.MM.", QDate(2000, 6, 15), "31.04.", QDate(2000, 6, 15),
            "Der April hat nur 30 Tage" },
        TypedDate { "dd.MM.", QDate(2000, 6, 15), "31.4.", QDate(2000, 6, 15),
            "Den 31.04. gibt es nicht. Der April hat nur 30 Tage.\r\n"
            "Das Datum bleibt der 15.06." },
        // A year of five digits is outside the field's range, not a year of four.
        TypedDate { "dd.MM.yyyy", QDate(2025, 6, 15), "1.1.10000", QDate(2025, 6, 15),
            "Der 01.01.10000 liegt nach dem 31.12.9999, dem spätesten möglichen Datum.\r\n"
            "Das Datum bleibt der 15.06.2025." },
        TypedDate { "dd.MM.yyyy", QDate(2025, 6, 15), "31.12.99999", QDate(2025, 6, 15),
            "Der 31.12.99999 liegt nach dem 31.12.9999" },
        // A day or month that is none is read as typed and said so; the date stays. The key
        // that made it none was dropped, and the rest ran on into the next part: 15.01.2027,
        // 03.01.2027, and messages about dates never typed ("Der 05.02.0027 liegt vor ...").
        TypedDate { "dd.MM.yyyy", QDate(2025, 6, 15), "15.13.2027", QDate(2025, 6, 15),
            "Den 15.13.2027 gibt es nicht. Die Monate gehen nur von 01 bis 12.\r\n"
            "Das Datum bleibt der 15.06.2025." },
        TypedDate { "dd.MM.yyyy", QDate(2025, 6, 15), "32.01.2027", QDate(2025, 6, 15),
            "Den 32.01.2027 gibt es nicht. Die Tage gehen nur von 01 bis 31.\r\n"
            "Das Datum bleibt der 15.06.2025." },
        TypedDate { "dd.MM.yyyy", QDate(2025, 6, 15), "32012027", QDate(2025, 6, 15),
            "Den 32.01.2027 gibt es nicht." },
        TypedDate { "dd.MM.yyyy", QDate(2025, 6, 15), "00.05.2027", QDate(2025, 6, 15),
            "Den 00.05.2027 gibt es nicht." },
        TypedDate { "dd.MM.yyyy", QDate(2025, 6, 15), "15.0.2027", QDate(2025, 6, 15),
            "Den 15.00.2027 gibt es nicht." },
        TypedDate { "dd.MM.yyyy", QDate(2025, 6, 15), "0.0.0", QDate(2025, 6, 15),
            "Im Datum 00.00.0 hat das Jahr eine Ziffer." },
        TypedDate { "dd.MM.", QDate(2000, 6, 15), "31.13.", QDate(2000, 6, 15),
            "Den 31.13. gibt es nicht. Die Monate gehen nur von 01 bis 12.\r\n"
            "Das Datum bleibt der 15.06." },
        TypedDate { "yyyy-MM-dd", QDate(2025, 6, 15), "2027-13-01", QDate(2025, 6, 15),
            "Den 01.13.2027 gibt es nicht." },
        // Two digits of a year are the year they stand for, as in the date prompt; four are
        // the year typed.
        TypedDate { "dd.MM.yyyy", QDate(2025, 6, 15), "3.6.27", QDate(2027, 6, 3), nullptr },
        TypedDate { "dd.MM.yyyy", QDate(2025, 6, 15), "03.06.95", QDate(1995, 6, 3), nullptr },
        TypedDate { "dd.MM.yyyy", QDate(2025, 6, 15), "3.6.00.", QDate(2000, 6, 3), nullptr },
        TypedDate { "dd.MM.yyyy", QDate(2025, 6, 15), "15.13.27", QDate(2025, 6, 15),
            "Den 15.13.2027 gibt es nicht." },
        TypedDate { "dd.MM.yyyy", QDate(2025, 6, 15), "1.5.0027", QDate(2025, 6, 15),
            "Der 01.05.0027 liegt vor dem 01.01.0100" },
        // One or three digits of a year are a year half typed, said as typed, as the date
        // prompt says them: "15.5.202" was stored as 15.05.0202 without a word, and "1.1.0"
        // said "Der 01.01.0000 liegt vor dem 01.01.0100". Four digits are the year typed.
        TypedDate { "dd.MM.yyyy", QDate(2025, 6, 15), "15.5.202", QDate(2025, 6, 15),
            "Im Datum 15.05.202 hat das Jahr drei Ziffern. Ein Jahr wird mit vier Ziffern "
            "(2027) oder mit zwei (27) eingegeben.\r\nDas Datum bleibt der 15.06.2025." },
        TypedDate { "dd.MM.yyyy", QDate(2025, 6, 15), "15.5.202.", QDate(2025, 6, 15),
            "Im Datum 15.05.202 hat das Jahr drei Ziffern." },
        TypedDate { "dd.MM.yyyy", QDate(2025, 6, 15), "1.1.0", QDate(2025, 6, 15),
            "Im Datum 01.01.0 hat das Jahr eine Ziffer." },
        TypedDate { "dd.MM.yyyy", QDate(2025, 6, 15), "1.1.5", QDate(2025, 6, 15),
            "Im Datum 01.01.5 hat das Jahr eine Ziffer." },
        TypedDate { "yyyy-MM-dd", QDate(2025, 6, 15), "202-05-15", QDate(2025, 6, 15),
            "Im Datum 15.05.202 hat das Jahr drei Ziffern." },
        TypedDate { "dd.MM.yyyy", QDate(2025, 6, 15), "15.13.202", QDate(2025, 6, 15),
            "Im Datum 15.13.202 hat das Jahr drei Ziffern." },
        TypedDate { "dd.MM.yyyy", QDate(2025, 6, 15), "15.5.0202", QDate(202, 5, 15), nullptr }));

TEST(DateEdit, EnterAfterALostDayKeepsTheDialogOpenAndShowsTheDate)
{
    ui::ScopedScriptedDialogs dialogs;
    Field field(QStringLiteral("dd.MM.yyyy"), QDate(2025, 6, 15), true);
    QTest::keyClicks(field.edit, QStringLiteral("31.06.2025"));
    QTest::keyClick(field.edit, Qt::Key_Return);
    EXPECT_TRUE(field.dialog.isVisible());
    EXPECT_EQ(field.edit->date(), QDate(2025, 6, 15));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.first().text.startsWith(QStringLiteral("Den 31.06.2025 gibt")));

    // A date that exists goes on to the dialog's default button as before.
    field.edit->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(field.edit, QStringLiteral("29.02.2024"));
    QTest::keyClick(field.edit, Qt::Key_Return);
    EXPECT_EQ(field.edit->date(), QDate(2024, 2, 29));
    EXPECT_FALSE(field.dialog.isVisible());
    EXPECT_EQ(dialogs.messages.size(), 1);
}

TEST(DateEdit, ADayChosenOtherwiseAfterTypingIsKept)
{
    ui::ScopedScriptedDialogs dialogs;
    Field field(QStringLiteral("dd.MM.yyyy"), QDate(2025, 6, 15));
    QTest::keyClicks(field.edit, QStringLiteral("31.04."));
    // The arrow key steps the date the field kept, in the part typing stood in; the day
    // typed, which April does not have, is no longer spoken of.
    QTest::keyClick(field.edit, Qt::Key_Up);
    field.leave();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(field.edit->date(), QDate(2026, 6, 15));

    // A date set by the dialog after typing is kept as well.
    field.edit->setFocus(Qt::TabFocusReason);
    field.edit->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(field.edit, QStringLiteral("31.04."));
    field.edit->setDate(QDate(2026, 1, 2));
    field.leave();
    EXPECT_EQ(field.edit->date(), QDate(2026, 1, 2));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// The drop-down calendar takes a day by the arrow keys and Enter. Digits typed into it are
// not read as a date: Qt's calendar read them its own way and went to its lowest date. It
// keeps to the field's range, also after the field's range changed.
// Qt's calendar read digits typed into it as a date of its own, often its lowest (01.01.0100):
// a date typed while the drop-down is open goes into the field instead, where it is read and
// reported as any typing; the arrow keys and Enter choose a day within the field's range.
TEST(DateEdit, DropDownCalendarPassesATypedDateToTheFieldAndKeepsToItsRange)
{
    ui::ScopedScriptedDialogs dialogs;
    Field field(QStringLiteral("dd.MM.yyyy"), QDate(2025, 6, 15));
    ASSERT_NE(field.edit->calendarWidget(), nullptr);
    EXPECT_FALSE(field.edit->calendarWidget()->isDateEditEnabled());

    const struct
    {
        const char *keys;
        const char *shown; // in the field while it is typed
        QDate date;
        const char *message;
    } cases[] = {
        { "15.05.2027", "15.05.2027", QDate(2027, 5, 15), "" },
        { "1.3.2026", "01.03.2026", QDate(2026, 3, 1), "" },
        { "29.02.2027", "29.02.2027", QDate(2025, 6, 15),
            "Den 29.02.2027 gibt es nicht. Der Februar 2027 hat nur 28 Tage." },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        dialogs.messages.clear();
        field.edit->setDate(QDate(2025, 6, 15));
        QAbstractItemView *grid = datefieldinput::openCalendar(field.edit);
        ASSERT_NE(grid, nullptr);
        datefieldinput::typeAtFocus(QString::fromLatin1(c.keys));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(field.edit->text(), QLatin1String(c.shown));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(field.edit->date(), c.date);
        EXPECT_EQ(dialogs.texts().join(u'|').section(u'\r', 0, 0).toStdString(), c.message);
    }

    dialogs.messages.clear();
    field.edit->setDate(QDate(2025, 6, 15));
    QAbstractItemView *grid = datefieldinput::openCalendar(field.edit);
    ASSERT_NE(grid, nullptr);
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(field.edit->date(), QDate(2025, 6, 16));

    field.edit->setMinimumDate(QDate(2025, 6, 10));
    field.edit->setMaximumDate(QDate(2025, 6, 20));
    for (const auto &[key, expected] : { std::pair { Qt::Key_PageUp, QDate(2025, 6, 10) },
             { Qt::Key_PageDown, QDate(2025, 6, 20) } }) {
        grid = datefieldinput::openCalendar(field.edit);
        ASSERT_NE(grid, nullptr);
        QTest::keyClick(grid, key);
        QTest::keyClick(grid, Qt::Key_Return);
        EXPECT_EQ(field.edit->date(), expected);
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// The drop-down calendar opens on the field's month. Every weekday's name reads in full in
// every month (the date prompt's calendar, whose width followed the month's name, headed the
// Monday column "…" in seven months of twelve), as Qt's item views cut a text to the width of
// its cell.
TEST(DateEdit, DropDownCalendarShowsEveryWeekdaysNameInEveryMonth)
{
    const testsupport::ScopedGermanLocale german;
    {
        Field field(QStringLiteral("dd.MM.yyyy"), QDate(2026, 1, 5));
        field.edit->calendarWidget()->setFirstDayOfWeek(Qt::Monday);
        for (int month = 1; month <= 12; ++month) {
            field.edit->setDate(QDate(2026, month, 5));
            QAbstractItemView *grid = datefieldinput::openCalendar(field.edit);
            ASSERT_NE(grid, nullptr);
            const int margin
                = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
            for (int column = 0; column < 7; ++column) {
                const QModelIndex header = grid->model()->index(0, column);
                const QString name = header.data().toString();
                const QFontMetrics metrics(header.data(Qt::FontRole).value<QFont>());
                EXPECT_EQ(metrics
                              .elidedText(name, Qt::ElideRight,
                                  grid->visualRect(header).width() - 2 * margin)
                              .toStdString(),
                    name.toStdString())
                    << "month " << month;
            }
            QTest::keyClick(grid, Qt::Key_Escape);
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        }
    }
}

// Return in the year box of a calendar's header takes the year typed there and goes no
// further: Qt's year box handed the key on to the window, whose default button then took the
// old date (a dialog's "OK", the main window's stand-by). The same in a date field's drop-down
// calendar, which stays open.
TEST(MonthCalendar, ReturnInTheYearBoxTakesTheYearAndGoesNoFurther)
{
    ui::ScopedScriptedDialogs dialogs;
    for (const bool dropDown : { false, true }) {
        SCOPED_TRACE(dropDown ? "drop-down calendar" : "calendar in a dialog");
        Field field(QStringLiteral("dd.MM.yyyy"), QDate(2026, 3, 5), true);
        QCalendarWidget *calendar = nullptr;
        if (dropDown) {
            ASSERT_NE(datefieldinput::openCalendar(field.edit), nullptr);
            calendar = field.edit->calendarWidget();
        } else {
            calendar = new QCalendarWidget;
            calendar->setSelectedDate(QDate(2026, 3, 5));
            platform::setUpMonthCalendar(calendar);
            field.dialog.layout()->addWidget(calendar);
            calendar->show();
            // Set up twice, as a font change does: the key is still kept once.
            platform::setUpMonthCalendar(calendar);
        }
        auto *yearButton
            = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_yearbutton"));
        auto *yearBox = calendar->findChild<QSpinBox *>(QStringLiteral("qt_calendar_yearedit"));
        ASSERT_TRUE(yearButton && yearBox);
        QTest::mouseClick(yearButton, Qt::LeftButton);
        ASSERT_TRUE(yearBox->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2030"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(field.dialog.isVisible());
        EXPECT_EQ(field.dialog.result(), QDialog::Rejected);
        EXPECT_EQ(calendar->yearShown(), 2030);
        EXPECT_EQ(calendar->monthShown(), 3);
        EXPECT_FALSE(yearBox->isVisible());
        EXPECT_TRUE(calendar->isVisible());
        EXPECT_EQ(field.edit->date(), QDate(2026, 3, 5));
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

namespace {

using datefieldinput::Keys;
using datefieldinput::WayIn;

// Typing that begins wherever the cursor was put: a whole date, or one part where the cursor
// stands.
struct TypedFrom
{
    const char *format;
    QDate start;
    WayIn way;
    const char *keys;
    Keys how;
    QDate expected;
    const char *message; // a piece of the message shown when the field is left; or nullptr
};

void PrintTo(const TypedFrom &c, std::ostream *os)
{
    *os << c.format << " from " << c.start.toString(Qt::ISODate).toStdString() << ", "
        << datefieldinput::name(c.way) << ": " << c.keys
        << (c.how == Keys::Keypad           ? " (numeric pad)"
                   : c.how == Keys::Shifted ? " (Shift)"
                                            : "");
}

class DateEditTypedFrom : public testing::TestWithParam<TypedFrom>
{
protected:
    ui::ScopedScriptedDialogs dialogs;
};

// Every way into a field of the form against whole dates typed in that form.
std::vector<TypedFrom> wholeDates()
{
    struct Form
    {
        const char *format;
        QDate start;
        std::vector<WayIn> ways;
        std::vector<std::tuple<const char *, Keys, QDate>> typed;
    };
    const std::vector<WayIn> all { WayIn::ClickDay, WayIn::ClickEndOfDay, WayIn::ClickMonth,
        WayIn::ClickYear, WayIn::ClickBehindText, WayIn::SelectAll, WayIn::Tab, WayIn::ShiftTab };
    const Form forms[] = {
        { "dd.MM.yyyy", QDate(2025, 12, 16), all,
            { { "15.05.2027", Keys::Main, QDate(2027, 5, 15) },
                { "15.5.2027", Keys::Main, QDate(2027, 5, 15) },
                { "1.5.2027", Keys::Main, QDate(2027, 5, 1) },
                { "18.12.1951", Keys::Main, QDate(1951, 12, 18) },
                { "15052027", Keys::Main, QDate(2027, 5, 15) },
                { "15,05,2027", Keys::Keypad, QDate(2027, 5, 15) },
                { "1.5.2027", Keys::Keypad, QDate(2027, 5, 1) },
                { "29.02.2028", Keys::Shifted, QDate(2028, 2, 29) } } },
        // A birthday without its year; the field stands in a leap year.
        { "dd.MM.", QDate(2000, 12, 16),
            { WayIn::ClickDay, WayIn::ClickEndOfDay, WayIn::ClickMonth, WayIn::ClickBehindText,
                WayIn::SelectAll, WayIn::Tab, WayIn::ShiftTab },
            { { "15.05.", Keys::Main, QDate(2000, 5, 15) },
                { "15.5.", Keys::Main, QDate(2000, 5, 15) },
                { "1.5.", Keys::Main, QDate(2000, 5, 1) },
                { "29.02.", Keys::Main, QDate(2000, 2, 29) },
                { "1505", Keys::Main, QDate(2000, 5, 15) },
                { "1,5,", Keys::Keypad, QDate(2000, 5, 1) } } },
        { "yyyy-MM-dd", QDate(2025, 12, 16), all,
            { { "2027-05-15", Keys::Main, QDate(2027, 5, 15) },
                { "2027-5-1", Keys::Main, QDate(2027, 5, 1) },
                { "20270515", Keys::Main, QDate(2027, 5, 15) } } },
    };
    std::vector<TypedFrom> cases;
    for (const Form &form : forms) {
        for (const auto &[keys, how, expected] : form.typed) {
            for (const WayIn way : form.ways)
                cases.push_back({ form.format, form.start, way, keys, how, expected, nullptr });
        }
    }
    return cases;
}

} // namespace

TEST_P(DateEditTypedFrom, EndsWithTheDateTyped)
{
    const TypedFrom &c = GetParam();
    Field field(QString::fromLatin1(c.format), c.start);
    datefieldinput::enter(field.edit, c.way);
    datefieldinput::type(QString::fromLatin1(c.keys), c.how);
    datefieldinput::tabAway(field.edit);
    EXPECT_EQ(field.edit->date(), c.expected);
    if (c.message) {
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages.first().text.contains(QString::fromUtf8(c.message)))
            << dialogs.messages.first().text.toStdString();
    } else {
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(WholeDates, DateEditTypedFrom, testing::ValuesIn(wholeDates()));

INSTANTIATE_TEST_SUITE_P(OnePart, DateEditTypedFrom,
    testing::Values(
        // Digits typed where the cursor stands replace that part; the others stay.
        TypedFrom { "dd.MM.yyyy", QDate(2025, 12, 16), WayIn::ClickDay, "20", Keys::Main,
            QDate(2025, 12, 20), nullptr },
        TypedFrom { "dd.MM.yyyy", QDate(2025, 12, 16), WayIn::ClickEndOfDay, "20", Keys::Main,
            QDate(2025, 12, 20), nullptr },
        TypedFrom { "dd.MM.yyyy", QDate(2025, 12, 16), WayIn::ClickDay, "2", Keys::Main,
            QDate(2025, 12, 2), nullptr },
        TypedFrom { "dd.MM.yyyy", QDate(2025, 12, 16), WayIn::Tab, "7", Keys::Keypad,
            QDate(2025, 12, 7), nullptr },
        TypedFrom { "dd.MM.yyyy", QDate(2025, 12, 16), WayIn::ClickMonth, "5", Keys::Main,
            QDate(2025, 5, 16), nullptr },
        TypedFrom { "dd.MM.yyyy", QDate(2025, 12, 16), WayIn::ClickMonth, "05", Keys::Main,
            QDate(2025, 5, 16), nullptr },
        TypedFrom { "dd.MM.yyyy", QDate(2025, 12, 16), WayIn::ClickMonth, "5.2027", Keys::Main,
            QDate(2027, 5, 16), nullptr },
        TypedFrom { "dd.MM.yyyy", QDate(2025, 12, 16), WayIn::ClickYear, "1951", Keys::Main,
            QDate(1951, 12, 16), nullptr },
        TypedFrom { "dd.MM.yyyy", QDate(2025, 12, 16), WayIn::ShiftTab, "1951", Keys::Main,
            QDate(1951, 12, 16), nullptr },
        TypedFrom { "dd.MM.yyyy", QDate(2025, 12, 16), WayIn::ClickBehindText, "2030", Keys::Main,
            QDate(2030, 12, 16), nullptr },
        TypedFrom { "dd.MM.", QDate(2000, 12, 16), WayIn::ClickMonth, "4", Keys::Main,
            QDate(2000, 4, 16), nullptr },
        TypedFrom { "yyyy-MM-dd", QDate(2025, 12, 16), WayIn::ClickDay, "20", Keys::Main,
            QDate(2025, 12, 20), nullptr },
        // A day the month lacks, typed from anywhere, is said, and the date stays.
        TypedFrom { "dd.MM.yyyy", QDate(2025, 12, 16), WayIn::ClickYear, "31.04.2027", Keys::Main,
            QDate(2025, 12, 16), "Den 31.04.2027 gibt es nicht" },
        TypedFrom { "dd.MM.yyyy", QDate(2025, 12, 16), WayIn::SelectAll, "29.2.2027", Keys::Main,
            QDate(2025, 12, 16), "Der Februar 2027 hat nur 28 Tage" },
        TypedFrom { "dd.MM.yyyy", QDate(2025, 4, 16), WayIn::ClickDay, "31", Keys::Main,
            QDate(2025, 4, 16), "Den 31.04.2025 gibt es nicht" },
        TypedFrom { "dd.MM.", QDate(2000, 12, 16), WayIn::ClickMonth, "31.04.", Keys::Main,
            QDate(2000, 12, 16), "Der April hat nur 30 Tage" },
        // What is no date, or none the field can hold, leaves the date as it was, and says so.
        TypedFrom { "dd.MM.yyyy", QDate(2025, 12, 16), WayIn::Tab, "1.5.0027", Keys::Main,
            QDate(2025, 12, 16), "Der 01.05.0027 liegt vor dem 01.01.0100" },
        TypedFrom { "dd.MM.yyyy", QDate(2025, 12, 16), WayIn::ClickDay, "0", Keys::Main,
            QDate(2025, 12, 16), "Das Datum bleibt der 16.12.2025" },
        TypedFrom { "dd.MM.yyyy", QDate(2025, 12, 16), WayIn::SelectAll, "1.1.10000", Keys::Main,
            QDate(2025, 12, 16), "Der 01.01.10000 liegt nach dem 31.12.9999" },
        TypedFrom { "dd.MM.yyyy", QDate(2025, 12, 16), WayIn::ClickYear, "10000", Keys::Main,
            QDate(2025, 12, 16), "Der 16.12.10000 liegt nach dem 31.12.9999" },
        // A month or day that is none, typed from anywhere, is said as typed.
        TypedFrom { "dd.MM.yyyy", QDate(2025, 12, 16), WayIn::ClickMonth, "13", Keys::Main,
            QDate(2025, 12, 16), "Den 16.13.2025 gibt es nicht." },
        TypedFrom { "dd.MM.yyyy", QDate(2025, 12, 16), WayIn::SelectAll, "15.13.2027", Keys::Main,
            QDate(2025, 12, 16), "Den 15.13.2027 gibt es nicht." },
        TypedFrom { "dd.MM.yyyy", QDate(2025, 12, 16), WayIn::ClickYear, "15.13.2027", Keys::Main,
            QDate(2025, 12, 16), "Den 15.13.2027 gibt es nicht." },
        TypedFrom { "dd.MM.yyyy", QDate(2025, 12, 16), WayIn::ClickMonth, "32.01.2027",
            Keys::Keypad, QDate(2025, 12, 16), "Den 32.01.2027 gibt es nicht." },
        // Two digits typed into the year, or a whole date with them, as the prompt reads them.
        TypedFrom { "dd.MM.yyyy", QDate(2025, 12, 16), WayIn::ClickYear, "27", Keys::Main,
            QDate(2027, 12, 16), nullptr },
        TypedFrom { "dd.MM.yyyy", QDate(2025, 12, 16), WayIn::ClickYear, "1.5.27", Keys::Main,
            QDate(2027, 5, 1), nullptr },
        TypedFrom { "dd.MM.yyyy", QDate(2025, 12, 16), WayIn::SelectAll, "3.6.27", Keys::Main,
            QDate(2027, 6, 3), nullptr },
        // Three digits typed into the year, from anywhere, are said as typed.
        TypedFrom { "dd.MM.yyyy", QDate(2025, 12, 16), WayIn::ClickYear, "202", Keys::Main,
            QDate(2025, 12, 16), "Im Datum 16.12.202 hat das Jahr drei Ziffern." },
        TypedFrom { "dd.MM.yyyy", QDate(2025, 12, 16), WayIn::Tab, "15.5.202", Keys::Keypad,
            QDate(2025, 12, 16), "Im Datum 15.05.202 hat das Jahr drei Ziffern." }));

// While typing the field shows what is typed; a key that no date can go on with is not taken,
// and Backspace takes back the last key.
TEST(DateEdit, ShowsWhatIsTypedAndTakesBackspace)
{
    ui::ScopedScriptedDialogs dialogs;
    Field field(QStringLiteral("dd.MM.yyyy"), QDate(2025, 12, 16));
    QLineEdit *line = datefieldinput::lineOf(field.edit);
    datefieldinput::enter(field.edit, WayIn::ClickYear);
    datefieldinput::type(QStringLiteral("18.1"), Keys::Main);
    EXPECT_EQ(line->text(), QStringLiteral("18.1.2025"));
    datefieldinput::type(QStringLiteral("2.19"), Keys::Main);
    EXPECT_EQ(line->text(), QStringLiteral("18.12.19"));
    // A thirteenth month is no month.
    datefieldinput::type(QStringLiteral("5"), Keys::Main);
    datefieldinput::type(QStringLiteral("2"), Keys::Main);
    EXPECT_EQ(line->text(), QStringLiteral("18.12.1952"));
    QTest::keyClick(field.edit, Qt::Key_Backspace);
    EXPECT_EQ(line->text(), QStringLiteral("18.12.195"));
    datefieldinput::type(QStringLiteral("1"), Keys::Main);
    datefieldinput::tabAway(field.edit);
    EXPECT_EQ(field.edit->date(), QDate(1951, 12, 18));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
}

// A key that makes a month none is taken and shown, so Backspace takes back what the field
// shows: "15.13", Backspace, "2.2027" is 15.12.2027 (the "3" was dropped unseen, Backspace took
// the "1", and the field ended on 15.02.2027). A separator after a part that filled itself
// shows nothing of its own, and Backspace takes the digit before it with it.
TEST(DateEdit, BackspaceTakesBackWhatTheFieldShows)
{
    ui::ScopedScriptedDialogs dialogs;
    Field field(QStringLiteral("dd.MM.yyyy"), QDate(2025, 6, 15));
    QLineEdit *line = datefieldinput::lineOf(field.edit);
    QTest::keyClicks(field.edit, QStringLiteral("15.13"));
    EXPECT_EQ(line->text(), QStringLiteral("15.13.2025"));
    EXPECT_EQ(field.edit->date(), QDate(2025, 6, 15));
    QTest::keyClick(field.edit, Qt::Key_Backspace);
    EXPECT_EQ(line->text(), QStringLiteral("15.1.2025"));
    QTest::keyClicks(field.edit, QStringLiteral("2.2027"));
    field.leave();
    EXPECT_EQ(field.edit->date(), QDate(2027, 12, 15));

    datefieldinput::enter(field.edit, WayIn::Tab);
    QTest::keyClicks(field.edit, QStringLiteral("15."));
    EXPECT_EQ(line->text(), QStringLiteral("15.12.2027"));
    QTest::keyClick(field.edit, Qt::Key_Backspace);
    EXPECT_EQ(line->text(), QStringLiteral("1.12.2027"));
    QTest::keyClicks(field.edit, QStringLiteral("6.07.2027"));
    field.leave();
    EXPECT_EQ(field.edit->date(), QDate(2027, 7, 16));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
}

// While a date is typed the field keeps the date it holds: no part typed so far is a date
// ("31" of "31.04." with the month shown made 31.05., which a window acting then read), and
// the first digits of a year are no year ("202" of "2027" is not the year 202). Only when the
// typing ends is the date typed taken, or a year of three digits said, also one that
// Backspace left, and the date the field held stays.
TEST(DateEdit, ADateHalfTypedIsNoDate)
{
    ui::ScopedScriptedDialogs dialogs;
    Field field(QStringLiteral("dd.MM.yyyy"), QDate(2025, 6, 15));
    QLineEdit *line = datefieldinput::lineOf(field.edit);
    int changes = 0;
    QObject::connect(field.edit, &QDateEdit::dateChanged, [&] { ++changes; });
    for (const char *keys : { "1", "5", ".", "5", ".", "2", "0", "2" }) {
        QTest::keyClicks(field.edit, QLatin1String(keys));
        EXPECT_EQ(field.edit->date(), QDate(2025, 6, 15)) << line->text().toStdString();
    }
    EXPECT_EQ(line->text(), QStringLiteral("15.05.202"));
    QTest::keyClicks(field.edit, QStringLiteral("7"));
    EXPECT_EQ(line->text(), QStringLiteral("15.05.2027"));
    EXPECT_EQ(field.edit->date(), QDate(2025, 6, 15));
    QTest::keyClick(field.edit, Qt::Key_Backspace);
    EXPECT_EQ(line->text(), QStringLiteral("15.05.202"));
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    field.leave();
    EXPECT_EQ(field.edit->date(), QDate(2025, 6, 15));
    EXPECT_EQ(dialogs.texts(),
        QStringList(QStringLiteral("Im Datum 15.05.202 hat das Jahr drei Ziffern. Ein Jahr wird "
                                   "mit vier Ziffern (2027) oder mit zwei (27) eingegeben.\r\n"
                                   "Das Datum bleibt der 15.06.2025.")));

    // Typed whole, the date is taken once, when the typing ends.
    dialogs.clear();
    datefieldinput::enter(field.edit, WayIn::Tab);
    QTest::keyClicks(field.edit, QStringLiteral("31.04.2026"));
    EXPECT_EQ(field.edit->date(), QDate(2025, 6, 15));
    QTest::keyClick(field.edit, Qt::Key_Backspace);
    QTest::keyClicks(field.edit, QStringLiteral("7"));
    field.leave();
    EXPECT_TRUE(dialogs.messages.size() == 1
        && dialogs.messages.first().text.startsWith(QStringLiteral("Den 31.04.2027 gibt es nicht")))
        << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(field.edit->date(), QDate(2025, 6, 15));
    EXPECT_EQ(changes, 0);
}

// The arrow keys step the part the typing stood in, from the date typed.
TEST(DateEdit, ArrowKeysStepFromTheDateTyped)
{
    ui::ScopedScriptedDialogs dialogs;
    Field field(QStringLiteral("dd.MM.yyyy"), QDate(2025, 12, 16));
    // The month is done with its one digit; typing stands in the year.
    datefieldinput::enter(field.edit, WayIn::ClickMonth);
    datefieldinput::type(QStringLiteral("3"), Keys::Main);
    QTest::keyClick(field.edit, Qt::Key_Up);
    EXPECT_EQ(field.edit->date(), QDate(2026, 3, 16));
    // A day half typed is taken, and stepped.
    datefieldinput::enter(field.edit, WayIn::ClickDay);
    datefieldinput::type(QStringLiteral("2"), Keys::Main);
    QTest::keyClick(field.edit, Qt::Key_Down);
    EXPECT_EQ(field.edit->date(), QDate(2026, 3, 1));
    field.leave();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
}

// Digits taken away with Backspace or Delete before typing: typing goes on after the digits
// left in the part, or types a whole date.
TEST(DateEdit, TypingAfterBackspaceGoesOnInThePart)
{
    ui::ScopedScriptedDialogs dialogs;
    const struct
    {
        WayIn way;
        Qt::Key key;
        int times;
        const char *keys;
        QDate expected;
    } cases[] = {
        { WayIn::ClickBehindText, Qt::Key_Backspace, 2, "27", QDate(2027, 12, 16) },
        { WayIn::ClickBehindText, Qt::Key_Backspace, 4, "1951", QDate(1951, 12, 16) },
        { WayIn::ClickBehindText, Qt::Key_Backspace, 4, "15.05.2027", QDate(2027, 5, 15) },
        { WayIn::ClickBehindText, Qt::Key_Backspace, 2, "1.5.2027", QDate(2027, 5, 1) },
        { WayIn::Tab, Qt::Key_Delete, 1, "5", QDate(2025, 12, 5) },
        { WayIn::SelectAll, Qt::Key_Backspace, 1, "15.05.2027", QDate(2027, 5, 15) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(datefieldinput::name(c.way)) + ", " + c.keys);
        Field field(QStringLiteral("dd.MM.yyyy"), QDate(2025, 12, 16));
        datefieldinput::enter(field.edit, c.way);
        for (int i = 0; i < c.times; ++i)
            QTest::keyClick(field.edit, c.key);
        datefieldinput::type(QString::fromLatin1(c.keys), Keys::Main);
        datefieldinput::tabAway(field.edit);
        EXPECT_EQ(field.edit->date(), c.expected);
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    }
}

namespace {

// How a field holding what it cannot take is left.
enum class Leaving { Return, Tab, ClickOnOk };

struct Slip
{
    bool time; // a time field "HH:mm", else a date field "dd.MM.yyyy"
    const char *keys; // typed over the whole text, refused
    const char *kept; // what the field shows afterwards
    const char *taken; // then typed and taken by Return
    Leaving leaving;
};

void PrintTo(const Slip &s, std::ostream *os)
{
    static const char *ways[] = { "Return", "Tab", "a click on OK" };
    *os << '"' << s.keys << "\", then " << ways[int(s.leaving)];
}

template <class Edit> void slipTwiceThenTake(Edit *edit, const Slip &s)
{
    ui::ScopedScriptedDialogs dialogs;
    datefieldinput::FieldDialog<Edit> field(edit, true);
    auto *ok = field.dialog.template findChild<QPushButton *>();
    ASSERT_NE(ok, nullptr);
    datefieldinput::enter(edit, WayIn::SelectAll);
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        // The second time the keys go straight on, as a user types after the message.
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(s.keys));
        switch (s.leaving) {
        case Leaving::Return:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            break;
        case Leaving::Tab:
            datefieldinput::tabAway(edit);
            break;
        case Leaving::ClickOnOk:
            // The press takes the focus to the button, and the message comes with it.
            QTest::mousePress(ok, Qt::LeftButton);
            EXPECT_FALSE(ok->isDown());
            QTest::mouseRelease(ok, Qt::LeftButton);
            break;
        }
        EXPECT_EQ(dialogs.messages.size(), 1);
        dialogs.clear();
        EXPECT_TRUE(field.dialog.isVisible());
        QLineEdit *line = datefieldinput::lineOf(edit);
        EXPECT_EQ(line->text().toStdString(), s.kept);
        ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }, 30000));
        ASSERT_TRUE(QTest::qWaitFor([line] { return line->selectedText() == line->text(); }, 30000))
            << line->selectedText().toStdString();
    }
    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(s.taken));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(field.dialog.isVisible());
    EXPECT_EQ(datefieldinput::lineOf(edit)->text().toStdString(), s.taken);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
}

class FieldAfterItsMessage : public testing::TestWithParam<Slip>
{
};

} // namespace

// A date or time the field cannot take ("15.13.2027", "10:75", "15.5.202"), or a day the month
// lacks: after the message, the Return, Tab or click on "OK" that led to it goes no further.
// The click went on to "OK", which closed the dialog on the date kept, and Tab to the next
// field. The user is back in the field, which shows the value it kept chosen whole, and a
// second slip is met alike.
TEST_P(FieldAfterItsMessage, KeepsTheDialogOpenWithTheFocusBackInTheField)
{
    const Slip &s = GetParam();
    if (s.time) {
        auto *edit = new platform::TimeEdit;
        edit->setTime(QTime(10, 0));
        slipTwiceThenTake(edit, s);
    } else {
        slipTwiceThenTake(dateField(QStringLiteral("dd.MM.yyyy"), QDate(2026, 3, 16)), s);
    }
}

INSTANTIATE_TEST_SUITE_P(Slips, FieldAfterItsMessage,
    testing::Values(Slip { false, "15.13.2027", "16.03.2026", "17.03.2026", Leaving::Return },
        Slip { false, "15.13.2027", "16.03.2026", "17.03.2026", Leaving::Tab },
        Slip { false, "15.13.2027", "16.03.2026", "17.03.2026", Leaving::ClickOnOk },
        Slip { false, "31.04.2026", "16.03.2026", "17.03.2026", Leaving::ClickOnOk },
        Slip { false, "15.5.202", "16.03.2026", "17.03.2026", Leaving::ClickOnOk },
        Slip { false, "1.1.5", "16.03.2026", "17.03.2026", Leaving::Return },
        Slip { true, "10:75", "10:00", "11:30", Leaving::Tab },
        Slip { true, "25:00", "10:00", "11:30", Leaving::ClickOnOk }));
