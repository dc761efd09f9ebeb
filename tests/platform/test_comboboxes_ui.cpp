// An editable box keeps what is typed; Return picks the listed entry that was typed whole.

#include "datefieldinput.h"
#include "platform/comboboxes_ui.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(TypedComboBox, KeepsWhatIsTypedAndReturnPicksAWholeEntry)
{
    const struct
    {
        const char *typed;
        const char *afterReturn;
        bool picked;
    } cases[] = {
        { "1", "1", false }, // not the listed "10"
        { "Ber", "Ber", false }, // not the listed "Bernau"
        { "Bern", "Bern", true }, // the entry typed whole
        { "berlin", "Berlin", true }, // in other letter case
        { "14:3", "14:3", false },
    };
    for (const auto &c : cases) {
        QComboBox box;
        box.addItems({ "Bernau", "Bern", "Berlin", "10", "14:30" });
        platform::setEditableAsTyped(&box);
        box.setInsertPolicy(QComboBox::NoInsert);
        box.show();
        QApplication::setActiveWindow(&box);
        QSignalSpy picked(&box, &QComboBox::activated);
        QLineEdit *edit = box.lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QLatin1String(c.typed));
        EXPECT_EQ(box.currentText().toStdString(), c.typed);
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(box.currentText().toStdString(), c.afterReturn) << c.typed;
        EXPECT_EQ(picked.count(), c.picked ? 1 : 0) << c.typed;
    }
}

// A box of times reads a time typed into it as the time fields do: from where the cursor
// stands, a whole time is that time and a part typed alone replaces the part. Whoever listens
// to the box hears the time typed.
TEST(TypedTimeBox, AWholeTimeTypedIsThatTime)
{
    const struct
    {
        int position; // where the click puts the cursor in "10:00"; -1 for all selected
        const char *typed;
        const char *shown; // once the box is left
    } cases[] = {
        { 3, "11:30", "11:30" }, // a click into the middle, behind the colon
        { 2, "11:30", "11:30" }, // in front of the colon
        { 1, "11:30", "11:30" },
        { 4, "11:30", "11:30" },
        { 5, "11:30", "11:30" }, // behind the text
        { -1, "11:30", "11:30" }, // the whole text chosen is typed over as it stands
        { 3, "1130", "11:30" },
        { 3, "11.30", "11:30" },
        { -1, "8:30", "8:30" },
        { 4, "7", "10:07" }, // the minutes alone
        { 4, "45", "10:45" },
        { 1, "8", "08:00" }, // the hours alone
        { 3, "25:00", "25:00" }, // no time: left as typed, for the box's owner to refuse
        { 3, "10:75", "10:75" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.position) + ": " + c.typed);
        QWidget window;
        auto *box = new QComboBox(&window);
        box->addItems({ "09:45", "10:00", "10:15", "11:30" });
        platform::setEditableAsTyped(box);
        box->setInsertPolicy(QComboBox::NoInsert);
        platform::readTypedTimes(box);
        box->setEditText(QStringLiteral("10:00"));
        auto *other = new QLineEdit(&window);
        other->move(0, 40);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QLineEdit *edit = box->lineEdit();
        QStringList heard;
        QObject::connect(
            edit, &QLineEdit::textEdited, [&heard](const QString &text) { heard << text; });
        if (c.position < 0) {
            datefieldinput::clickAt(edit, 3);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        } else {
            datefieldinput::clickAt(edit, c.position);
        }
        // The box has the focus and hands the keys to its line.
        ASSERT_EQ(QApplication::focusWidget(), box);
        QTest::keyClicks(box, QLatin1String(c.typed));
        other->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(box->currentText().toStdString(), c.shown);
        ASSERT_FALSE(heard.isEmpty());
        EXPECT_EQ(heard.last().toStdString(), c.shown);
    }
}

// What is not a time in the box is edited as any text: an emptied box takes the keys as typed.
TEST(TypedTimeBox, OtherTextIsTypedAsText)
{
    QComboBox box;
    platform::setEditableAsTyped(&box);
    platform::readTypedTimes(&box);
    box.setEditText(QStringLiteral("10:00"));
    box.show();
    QApplication::setActiveWindow(&box);
    QLineEdit *edit = box.lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(&box, Qt::Key_Delete);
    QTest::keyClicks(&box, QStringLiteral("1234"));
    EXPECT_EQ(box.currentText(), QStringLiteral("1234"));
    edit->selectAll();
    QTest::keyClicks(&box, QStringLiteral("ganztags 9"));
    EXPECT_EQ(box.currentText(), QStringLiteral("ganztags 9"));
    // Typed by hand, not in the box's form: edited as text ("8:3" and a "0" make "8:30").
    edit->selectAll();
    QTest::keyClicks(&box, QStringLiteral("8:30"));
    EXPECT_EQ(box.currentText(), QStringLiteral("8:30"));
}
