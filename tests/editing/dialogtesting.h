#pragma once

// Driving the editors' dialogs under the offscreen platform: controls found by their names,
// modal dialogs answered once they are shown.

#include "modalanswers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace dialogtesting {

template <typename T> T *child(QObject *parent, const char *name)
{
    T *object = parent->findChild<T *>(QLatin1String(name));
    EXPECT_NE(object, nullptr) << name;
    return object;
}

// Runs the action on the next modal dialog of that name once it is shown and has taken the
// keyboard; not on the dialog below, which one of the same name opens over.
inline void whenShown(
    const char *name, std::function<void(QWidget *)> action, QWidget *below = nullptr)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, name, action, below] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == below || modal->objectName() != QLatin1String(name)
            || !testsupport::readyForKeys(modal))
            return;
        timer->stop();
        timer->deleteLater();
        action(modal);
    });
    timer->start();
}

// The field of that name as the user types into it: the line of a box with a list, or the
// field itself.
inline QLineEdit *lineOf(QWidget *dialog, const char *name)
{
    QWidget *widget = dialog->findChild<QWidget *>(QLatin1String(name));
    if (auto *box = qobject_cast<QComboBox *>(widget))
        return box->lineEdit();
    return qobject_cast<QLineEdit *>(widget);
}

inline void click(QWidget *dialog, const char *name)
{
    if (QAbstractButton *button = child<QAbstractButton>(dialog, name))
        button->click();
}

// A click on the tab with that caption, where it stands on the screen.
inline void clickTab(QTabWidget *tabs, const QString &caption)
{
    QTabBar *bar = tabs->findChild<QTabBar *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(bar, nullptr);
    for (int i = 0; i < bar->count(); ++i) {
        if (bar->tabText(i) == caption) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            return;
        }
    }
    ADD_FAILURE() << "no tab " << caption.toStdString();
}

} // namespace dialogtesting
