// Every box where a value is typed keeps what was typed: a number typed into a box that lists
// numbers (minutes, times, hours, sizes, dates) is not completed to a listed one, and neither
// is a text typed into a box that lists texts.

#include "platform/messages.h"
#include "valueboxes.h"
#include "windowtesting.h"

#include <QApplication>
#include <QComboBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <functional>

#include <gtest/gtest.h>

namespace {

using valueboxes::BoxWindow;

// The boxes of the window that take a value, as the one list of them names them.
QStringList valueBoxesOf(const BoxWindow &w)
{
    QStringList names;
    for (const valueboxes::ValueBox &row : valueboxes::valueBoxTable()) {
        if (QLatin1String(row.window) == QLatin1String(w.name))
            names << QLatin1String(row.box);
    }
    return names;
}

// Brings the box into view: the pages of tab widgets that hold it are turned to.
void showBox(QComboBox *box)
{
    for (QWidget *w = box; w && !w->isWindow(); w = w->parentWidget()) {
        if (auto *pages = qobject_cast<QStackedWidget *>(w->parentWidget()))
            pages->setCurrentWidget(w);
    }
}

// The text in the box after it was emptied and the text typed, key by key.
QString typedInto(QComboBox *box, const QString &typed)
{
    showBox(box);
    QApplication::setActiveWindow(box->window());
    QLineEdit *edit = box->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, typed);
    return box->currentText();
}

// What a completion would turn into a listed entry: the first letter of an entry, and all
// of the entry but its last letter (as far as it is ASCII, which the test's keys can type).
// For a box that lists numbers, only entries that begin with a digit.
QStringList prefixesOfEntries(const QComboBox *box, bool numbers)
{
    QStringList typed;
    for (int i = 0; i < box->count() && typed.size() < 4; ++i) {
        const QString entry = box->itemText(i);
        qsizetype ascii = 0;
        while (ascii < entry.size() && entry.at(ascii).unicode() < 128)
            ++ascii;
        const qsizetype longest = std::min(ascii, entry.size() - 1);
        if (longest < 1 || (numbers && !entry.at(0).isDigit()))
            continue;
        for (const QString &prefix : { entry.left(1), entry.left(longest) }) {
            if (!typed.contains(prefix))
                typed << prefix;
        }
    }
    return typed;
}

class TypedBoxes : public ::testing::TestWithParam<BoxWindow>
{
protected:
    testsupport::WindowData data;
    ui::ScopedScriptedDialogs dialogs;
};

TEST_P(TypedBoxes, KeepWhatWasTyped)
{
    const BoxWindow &w = GetParam();
    const QStringList valueBoxes = valueBoxesOf(w);
    w.open([&](QWidget *window) {
        // The lists among the boxes that take a value: their entries are numbers, times and
        // dates.
        for (const QString &name : valueBoxes) {
            auto *box = window->findChild<QComboBox *>(name);
            if (!box)
                continue;
            ASSERT_TRUE(box->isEditable()) << name.toStdString();
            QStringList typed = prefixesOfEntries(box, true);
            // Digits that no entry begins with stay as well.
            typed << QStringLiteral("7") << QStringLiteral("1234");
            for (const QString &digits : typed)
                EXPECT_EQ(typedInto(box, digits).toStdString(), digits.toStdString())
                    << name.toStdString();
        }
        // Every other box that is typed into keeps its text too.
        for (QComboBox *box : window->findChildren<QComboBox *>()) {
            if (!box->isEditable() || box->inherits("QFontComboBox")
                || valueBoxes.contains(box->objectName()))
                continue;
            for (const QString &text : prefixesOfEntries(box, false))
                EXPECT_EQ(typedInto(box, text).toStdString(), text.toStdString())
                    << box->objectName().toStdString();
        }
    });
}

INSTANTIATE_TEST_SUITE_P(EveryBoxWindow, TypedBoxes, ::testing::ValuesIn(valueboxes::everyWindow()),
    [](const ::testing::TestParamInfo<BoxWindow> &info) { return info.param.name; });

} // namespace
