// The date field typed into as a user types: digits with and without separators, then the
// field left with the Tab key or Enter pressed. It ends with the date typed, or says why not.

#include "platform/dateedit_ui.h"
#include "platform/messages.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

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

// The field in a dialog beside another field, the dialog in front, the day section chosen as
// the Tab key into the field chooses it.
class Field
{
public:
    explicit Field(const QString &format, QDate start, bool withOk = false)
    {
        edit = new platform::DateEdit(start);
        edit->setMinimumDate(QDate(100, 1, 1));
        edit->setMaximumDate(QDate(9999, 12, 31));
        edit->setDisplayFormat(format);
        edit->setCalendarPopup(true);
        other = new QLineEdit;
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(edit);
        layout->addWidget(other);
        if (withOk) {
            // The dialog's default button, which Enter presses.
            auto *ok = new QPushButton(QStringLiteral("OK"));
            ok->setDefault(true);
            QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
            layout->addWidget(ok);
        }
        dialog.show();
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        other->setFocus(Qt::OtherFocusReason);
        edit->setFocus(Qt::TabFocusReason);
        edit->setSelectedSection(edit->sectionAt(0));
    }

    void leave() { other->setFocus(Qt::TabFocusReason); }

    QDialog dialog;
    platform::DateEdit *edit;
    QLineEdit *other;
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
        // Days the month typed does not have: the last day, and a message naming the reason.
        TypedDate { "dd.MM.yyyy", QDate(2024, 1, 10), "29022025", QDate(2025, 2, 28),
            "Der Februar 2025 hat nur 28 Tage" },
        TypedDate { "dd.MM.yyyy", QDate(2025, 6, 15), "31.04.2000", QDate(2000, 4, 30),
            "Den 31.04.2000 gibt es nicht" },
        TypedDate { "dd.MM.yyyy", QDate(2000, 2, 15), "31.04.2000", QDate(2000, 4, 30),
            "Das Datum ist jetzt der 30.04.2000" },
        TypedDate { "yyyy-MM-dd", QDate(2025, 6, 15), "2023-02-29", QDate(2023, 2, 28),
            "Das Datum ist jetzt der 28.02.2023" },
        // The year 100 stands for a birthday without a year.
        TypedDate { "dd.MM.yyyy", QDate(2025, 6, 15), "29.02.0100", QDate(100, 2, 28),
            "Geburtstag ohne Jahr" },
        TypedDate { "dd.MM.", QDate(2000, 6, 15), "31.04.", QDate(2000, 4, 30),
            "Der April hat nur 30 Tage" }));

TEST(DateEdit, EnterAfterALostDayKeepsTheDialogOpenAndShowsTheDate)
{
    ui::ScopedScriptedDialogs dialogs;
    Field field(QStringLiteral("dd.MM.yyyy"), QDate(2025, 6, 15), true);
    QTest::keyClicks(field.edit, QStringLiteral("31.06.2025"));
    QTest::keyClick(field.edit, Qt::Key_Return);
    EXPECT_TRUE(field.dialog.isVisible());
    EXPECT_EQ(field.edit->date(), QDate(2025, 6, 30));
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
    // The arrow key steps from the day shown; the day typed no longer counts.
    QTest::keyClick(field.edit, Qt::Key_Up);
    field.leave();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(field.edit->date().month(), 4);

    // A date set by the dialog after typing is kept as well.
    field.edit->setFocus(Qt::TabFocusReason);
    field.edit->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(field.edit, QStringLiteral("31.04."));
    field.edit->setDate(QDate(2026, 1, 2));
    field.leave();
    EXPECT_EQ(field.edit->date(), QDate(2026, 1, 2));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}
