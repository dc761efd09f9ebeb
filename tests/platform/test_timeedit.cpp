// The time field typed into as a user types: a whole time typed from whichever part the
// cursor was put in is that time, a part typed alone replaces that part, and what is no time
// leaves the time as it was and says why when the field is left or Enter is pressed.

#include "datefieldinput.h"
#include "platform/dateedit_ui.h"
#include "platform/messages.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

// Readable times in failure reports.
static void PrintTo(const QTime &time, std::ostream *os)
{
    *os << time.toString(QStringLiteral("HH:mm:ss")).toStdString();
}

namespace {

using datefieldinput::Keys;
using datefieldinput::WayIn;

// The field in a dialog between two other fields, the dialog in front.
class Field : public datefieldinput::FieldDialog<platform::TimeEdit>
{
public:
    Field(const QString &format, QTime start, bool withOk = false)
        : FieldDialog(timeField(format, start), withOk)
    {
    }

private:
    static platform::TimeEdit *timeField(const QString &format, QTime start)
    {
        auto *edit = new platform::TimeEdit;
        edit->setDisplayFormat(format);
        edit->setTime(start);
        return edit;
    }
};

struct TypedTime
{
    const char *format;
    QTime start;
    WayIn way;
    const char *keys;
    QTime expected;
    // A piece of the message shown when the field is left; nullptr for none.
    const char *message = nullptr;
    Keys how = Keys::Main;
};

void PrintTo(const TypedTime &c, std::ostream *os)
{
    *os << c.format << " from " << c.start.toString(QStringLiteral("HH:mm:ss")).toStdString()
        << ", " << datefieldinput::name(c.way) << ": " << c.keys
        << (c.how == Keys::Keypad ? " (numeric pad)" : "");
}

class TimeEditTyping : public testing::TestWithParam<TypedTime>
{
protected:
    ui::ScopedScriptedDialogs dialogs;
};

// Every way into a field against whole times typed in its form.
std::vector<TypedTime> wholeTimes()
{
    struct Form
    {
        const char *format;
        QTime start;
        std::vector<WayIn> ways;
        std::vector<std::tuple<const char *, Keys, QTime>> typed;
    };
    const Form forms[] = {
        // The countdown at five minutes.
        { "HH:mm:ss", QTime(0, 5),
            { WayIn::ClickHours, WayIn::ClickMinutes, WayIn::ClickSeconds, WayIn::ClickBehindText,
                WayIn::SelectAll, WayIn::Tab, WayIn::ShiftTab },
            { { "00:10:00", Keys::Main, QTime(0, 10) }, { "001000", Keys::Main, QTime(0, 10) },
                { "1:30:5", Keys::Main, QTime(1, 30, 5) },
                { "23:59:59", Keys::Main, QTime(23, 59, 59) },
                { "00,10,00", Keys::Keypad, QTime(0, 10) } } },
        { "HH:mm", QTime(10, 0),
            { WayIn::ClickHours, WayIn::ClickMinutes, WayIn::ClickBehindText, WayIn::SelectAll,
                WayIn::Tab, WayIn::ShiftTab },
            { { "11:30", Keys::Main, QTime(11, 30) }, { "1130", Keys::Main, QTime(11, 30) },
                { "11.30", Keys::Main, QTime(11, 30) }, { "8:05", Keys::Main, QTime(8, 5) },
                { "00:00", Keys::Main, QTime(0, 0) }, { "11,30", Keys::Keypad, QTime(11, 30) } } },
    };
    std::vector<TypedTime> cases;
    for (const Form &form : forms) {
        for (const auto &[keys, how, expected] : form.typed) {
            for (const WayIn way : form.ways)
                cases.push_back({ form.format, form.start, way, keys, expected, nullptr, how });
        }
    }
    return cases;
}

} // namespace

TEST_P(TimeEditTyping, EndsWithTheTimeTypedOrSaysWhyNot)
{
    const TypedTime &c = GetParam();
    Field field(QString::fromLatin1(c.format), c.start);
    datefieldinput::enter(field.edit, c.way);
    datefieldinput::type(QString::fromLatin1(c.keys), c.how);
    datefieldinput::tabAway(field.edit);
    EXPECT_EQ(field.edit->time(), c.expected);
    if (c.message) {
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages.first().text.contains(QString::fromUtf8(c.message)))
            << dialogs.messages.first().text.toStdString();
        EXPECT_EQ(dialogs.messages.first().title, QStringLiteral("Uhrzeit"));
    } else {
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(WholeTimes, TimeEditTyping, testing::ValuesIn(wholeTimes()));

INSTANTIATE_TEST_SUITE_P(OnePart, TimeEditTyping,
    testing::Values(
        // Digits typed where the cursor stands replace that part; the others stay.
        TypedTime { "HH:mm", QTime(10, 0), WayIn::ClickMinutes, "7", QTime(10, 7) },
        TypedTime { "HH:mm", QTime(10, 0), WayIn::ClickMinutes, "45", QTime(10, 45) },
        TypedTime { "HH:mm", QTime(10, 0), WayIn::ClickHours, "8", QTime(8, 0) },
        TypedTime { "HH:mm", QTime(10, 0), WayIn::ClickHours, "23", QTime(23, 0) },
        TypedTime { "HH:mm", QTime(10, 0), WayIn::Tab, "9", QTime(9, 0) },
        TypedTime { "HH:mm", QTime(10, 0), WayIn::Tab, "9:6", QTime(9, 6) },
        TypedTime { "HH:mm:ss", QTime(0, 5), WayIn::ClickSeconds, "10", QTime(0, 5, 10) },
        TypedTime { "HH:mm:ss", QTime(0, 5), WayIn::ClickMinutes, "7", QTime(0, 7) },
        TypedTime { "HH:mm:ss", QTime(0, 5), WayIn::ClickMinutes, "12:30", QTime(0, 12, 30) },
        TypedTime { "HH:mm:ss", QTime(0, 5), WayIn::ShiftTab, "45", QTime(0, 5, 45) },
        // What is no time leaves the time as it was, and says why.
        TypedTime { "HH:mm", QTime(10, 0), WayIn::ClickHours, "25:00", QTime(10, 0),
            "Die Uhrzeit 25:00 gibt es nicht. Die Stunden gehen nur von 00 bis 23.\r\n"
            "Die Uhrzeit bleibt 10:00." },
        TypedTime { "HH:mm", QTime(10, 0), WayIn::SelectAll, "24:00", QTime(10, 0),
            "Die Uhrzeit 24:00 gibt es nicht" },
        TypedTime { "HH:mm", QTime(10, 0), WayIn::ClickMinutes, "10:75", QTime(10, 0),
            "Die Uhrzeit 10:75 gibt es nicht. Die Minuten gehen nur von 00 bis 59.\r\n"
            "Die Uhrzeit bleibt 10:00." },
        TypedTime { "HH:mm", QTime(10, 0), WayIn::ClickMinutes, "75", QTime(10, 0),
            "Die Uhrzeit 10:75 gibt es nicht" },
        TypedTime { "HH:mm:ss", QTime(0, 5), WayIn::ClickHours, "10:75", QTime(0, 5),
            "Die Minuten gehen nur von 00 bis 59" },
        TypedTime { "HH:mm:ss", QTime(0, 5), WayIn::ClickSeconds, "00:00:99", QTime(0, 5),
            "Die Sekunden gehen nur von 00 bis 59.\r\nDie Uhrzeit bleibt 00:05:00." }));

// A time typed whole, from the first part or more than the parts from the cursor on take, is
// read as every time box reads a typed text: "930" is 09:30 (it was "93:00", no time), the
// parts not typed are 00, and a sign is said (it was passed over: "-5" gave 21:05).
INSTANTIATE_TEST_SUITE_P(AsEveryTimeBoxReadsIt, TimeEditTyping,
    testing::Values(TypedTime { "HH:mm", QTime(21, 19), WayIn::Tab, "930", QTime(9, 30) },
        TypedTime { "HH:mm", QTime(21, 19), WayIn::ClickBehindText, "930", QTime(9, 30) },
        TypedTime { "HH:mm", QTime(21, 19), WayIn::ClickMinutes, "730", QTime(7, 30) },
        TypedTime { "HH:mm", QTime(21, 19), WayIn::Tab, "7", QTime(7, 0) },
        TypedTime { "HH:mm", QTime(21, 19), WayIn::SelectAll, "7.30", QTime(7, 30) },
        TypedTime { "HH:mm:ss", QTime(21, 19), WayIn::Tab, "7:30", QTime(7, 30) },
        TypedTime { "HH:mm", QTime(21, 19), WayIn::ClickMinutes, "5", QTime(21, 5) },
        TypedTime { "HH:mm", QTime(21, 19), WayIn::Tab, "-5", QTime(21, 19),
            "„-5“ ist keine Uhrzeit. Bitte eine Uhrzeit wie 07:30 eingeben.\r\n"
            "Die Uhrzeit bleibt 21:19." },
        TypedTime { "HH:mm", QTime(21, 19), WayIn::Tab, "-1:00", QTime(21, 19),
            "„-1:00“ ist keine Uhrzeit." },
        TypedTime { "HH:mm", QTime(21, 19), WayIn::ClickMinutes, "-5", QTime(21, 19),
            "„-5“ ist keine Uhrzeit." },
        TypedTime { "HH:mm", QTime(21, 19), WayIn::Tab, "07:30:15", QTime(21, 19),
            "Die Uhrzeit 07:30:15 hat Sekunden." },
        TypedTime { "HH:mm", QTime(21, 19), WayIn::Tab, "12345", QTime(21, 19),
            "Die Uhrzeit 01:23:45 hat Sekunden." }));

// While a whole time is typed the field shows it as it will take it, and what is no time
// as typed.
TEST(TimeEdit, ShowsAWholeTimeAsItIsRead)
{
    ui::ScopedScriptedDialogs dialogs;
    Field field(QStringLiteral("HH:mm"), QTime(21, 19));
    QLineEdit *line = datefieldinput::lineOf(field.edit);
    datefieldinput::enter(field.edit, WayIn::Tab);
    datefieldinput::type(QStringLiteral("9"), Keys::Main);
    EXPECT_EQ(line->text(), QStringLiteral("9:00"));
    datefieldinput::type(QStringLiteral("30"), Keys::Main);
    EXPECT_EQ(line->text(), QStringLiteral("09:30"));
    // Taken when the typing ends, not while it goes on.
    EXPECT_EQ(field.edit->time(), QTime(21, 19));
    QTest::keyClick(field.edit, Qt::Key_Backspace);
    QTest::keyClick(field.edit, Qt::Key_Backspace);
    datefieldinput::type(QStringLiteral("-"), Keys::Main);
    EXPECT_EQ(line->text(), QStringLiteral("9-"));
    datefieldinput::tabAway(field.edit);
    EXPECT_EQ(field.edit->time(), QTime(21, 19));
    EXPECT_EQ(line->text(), QStringLiteral("21:19"));
    EXPECT_EQ(dialogs.texts(),
        QStringList(QStringLiteral("„9-“ ist keine Uhrzeit. Bitte eine Uhrzeit wie 07:30 "
                                   "eingeben.\r\nDie Uhrzeit bleibt 21:19.")));
}

// Enter after a time that is none shows why and goes no further; a time typed whole goes on
// to the dialog's default button.
TEST(TimeEdit, EnterAfterATimeThatIsNoneKeepsTheDialogOpen)
{
    ui::ScopedScriptedDialogs dialogs;
    Field field(QStringLiteral("HH:mm"), QTime(10, 0), true);
    datefieldinput::enter(field.edit, WayIn::ClickMinutes);
    datefieldinput::type(QStringLiteral("10:75"), Keys::Main);
    QTest::keyClick(field.edit, Qt::Key_Return);
    EXPECT_TRUE(field.dialog.isVisible());
    EXPECT_EQ(field.edit->time(), QTime(10, 0));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.first().text.startsWith(QStringLiteral("Die Uhrzeit 10:75")));

    datefieldinput::enter(field.edit, WayIn::ClickMinutes);
    datefieldinput::type(QStringLiteral("11:30"), Keys::Main);
    QTest::keyClick(field.edit, Qt::Key_Return);
    EXPECT_EQ(field.edit->time(), QTime(11, 30));
    EXPECT_FALSE(field.dialog.isVisible());
    EXPECT_EQ(dialogs.messages.size(), 1);
}

// While typing the field shows what is typed, and takes the time when the typing ends;
// Backspace takes back the last key.
TEST(TimeEdit, ShowsWhatIsTypedAndTakesBackspace)
{
    ui::ScopedScriptedDialogs dialogs;
    Field field(QStringLiteral("HH:mm:ss"), QTime(0, 5));
    QLineEdit *line = datefieldinput::lineOf(field.edit);
    datefieldinput::enter(field.edit, WayIn::ClickMinutes);
    datefieldinput::type(QStringLiteral("00:1"), Keys::Main);
    EXPECT_EQ(line->text(), QStringLiteral("00:00:1"));
    datefieldinput::type(QStringLiteral("0:0"), Keys::Main);
    EXPECT_EQ(line->text(), QStringLiteral("00:10:0"));
    QTest::keyClick(field.edit, Qt::Key_Backspace);
    datefieldinput::type(QStringLiteral("30"), Keys::Main);
    EXPECT_EQ(line->text(), QStringLiteral("00:10:30"));
    EXPECT_EQ(field.edit->time(), QTime(0, 5));
    datefieldinput::tabAway(field.edit);
    EXPECT_EQ(field.edit->time(), QTime(0, 10, 30));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
}

// A time that is none is said at the Tab that ends its typing, and the user stays in the
// field with its whole text chosen, to type the time again: the Tab went on to the minutes
// of a time no longer the one typed, and said nothing until the field was left.
TEST(TimeEdit, TabAfterATimeThatIsNoneSaysSoAndStaysInTheField)
{
    for (const char *keys : { "-5", "-1:00", "7:30 Uhr" }) {
        ui::ScopedScriptedDialogs dialogs;
        Field field(QStringLiteral("HH:mm"), QTime(21, 19));
        QLineEdit *line = datefieldinput::lineOf(field.edit);
        datefieldinput::enter(field.edit, WayIn::SelectAll);
        datefieldinput::type(QLatin1String(keys), Keys::Main);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(dialogs.messages.size(), 1) << keys;
        EXPECT_TRUE(dialogs.messages.first().text.contains(QStringLiteral("ist keine Uhrzeit")))
            << keys;
        EXPECT_EQ(field.edit->time(), QTime(21, 19)) << keys;
        EXPECT_TRUE(QTest::qWaitFor([&] { return field.edit->hasFocus(); }, 5000)) << keys;
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return line->selectedText() == QStringLiteral("21:19"); }, 5000))
            << keys;
    }
}
