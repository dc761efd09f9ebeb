#pragma once

// Helpers of the tests that use the options dialog as a user does.

#include "settings/optionsform_ui.h"

#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>

namespace settingstest {

// The "..." button and the text box in the row of the label, whose tab is brought to the
// front.
struct ChooserRow
{
    QPushButton *button = nullptr;
    QLineEdit *field = nullptr;
};

inline ChooserRow rowOf(settings::OptionsForm &form, const QString &label)
{
    for (QLabel *candidate : form.findChildren<QLabel *>()) {
        if (candidate->text() != label)
            continue;
        auto *grid = qobject_cast<QGridLayout *>(candidate->parentWidget()->layout());
        int row = 0, column = 0, rows = 0, columns = 0;
        if (!grid || grid->indexOf(candidate) < 0)
            continue;
        grid->getItemPosition(grid->indexOf(candidate), &row, &column, &rows, &columns);
        ChooserRow result;
        result.field = qobject_cast<QLineEdit *>(grid->itemAtPosition(row, 1)->widget());
        result.button = qobject_cast<QPushButton *>(grid->itemAtPosition(row, 2)->widget());
        for (int i = 0; i < form.tabs()->count(); ++i) {
            if (form.tabs()->widget(i)->isAncestorOf(candidate))
                form.tabs()->setCurrentIndex(i);
        }
        return result;
    }
    return ChooserRow();
}

// Brings the tab that holds the widget to the front.
inline void showTabOf(settings::OptionsForm &form, const QWidget *widget)
{
    for (int i = 0; i < form.tabs()->count(); ++i) {
        if (form.tabs()->widget(i)->isAncestorOf(widget))
            form.tabs()->setCurrentIndex(i);
    }
}

// A click on the widget as a user makes it: on its tab first, where it stands on another one.
// The click on the tab may go no further (a slip said): the widget is then not clicked. at: the
// place in the widget, once it is shown; none for its middle.
inline void clickAsUser(
    settings::OptionsForm &form, QWidget *widget, const std::function<QPoint()> &at = {})
{
    for (int i = 0; i < form.tabs()->count(); ++i) {
        if (!form.tabs()->widget(i)->isAncestorOf(widget) || i == form.tabs()->currentIndex())
            continue;
        QTabBar *bar = form.tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        if (form.tabs()->currentIndex() != i)
            return;
    }
    QTest::mouseClick(widget, Qt::LeftButton, {}, at ? at() : QPoint());
}

// The push button that stands in one row with the box ("..." beside a colour or a font).
inline QPushButton *buttonBeside(const QWidget *box)
{
    for (QLayout *layout : box->parentWidget()->findChildren<QLayout *>()) {
        if (layout->indexOf(box) < 0)
            continue;
        for (int i = 0; i < layout->count(); ++i) {
            if (auto *button = qobject_cast<QPushButton *>(layout->itemAt(i)->widget()))
                return button;
        }
    }
    return nullptr;
}

} // namespace settingstest
