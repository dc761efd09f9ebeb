// An editable box keeps what is typed; Return picks the listed entry that was typed whole.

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
