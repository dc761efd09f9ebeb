// The application object answers the user's input as one seam: the keys typed after an input
// that opens a window reach that window, whichever way it is opened, also those a loop of the
// handler hands out before the window shows and those read with the key that closed the window
// before it; a window that a clock opens takes none of the keys typed elsewhere. The keys here
// come as the window system hands them out (spontaneous, with its time), after the click that
// the test makes; on a real X server with a window manager held back the program's own tests
// try the same with every window that opens so.

#include "platform/application_ui.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A window with a text box that has the focus.
struct TextWindow
{
    explicit TextWindow(QWidget *window)
        : window(window)
        , box(new QLineEdit(window))
    {
        auto *layout = new QVBoxLayout(window);
        layout->addWidget(box);
        box->setFocus();
    }
    QWidget *window;
    QLineEdit *box;
};

// A key typed at the time given, as the window system hands it out: to the window, which hands
// it to its control with the focus.
void typeAt(QWidget *window, Qt::Key key, const QString &text, quint64 time)
{
    for (const QEvent::Type type : { QEvent::KeyPress, QEvent::KeyRelease }) {
        QKeyEvent event(type, key, Qt::NoModifier, text);
        event.setTimestamp(time);
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(window->window()->windowHandle(), &event);
    }
}

class ApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dynamic_cast<platform::Application *>(qApp));
        opener.window->resize(300, 120);
        button->setText(QStringLiteral("Öffnen"));
        opener.window->layout()->addWidget(button);
        opener.window->show();
        opener.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(opener.window));
        opener.box->setFocus();
    }

    // A click on the button, which runs the handler given; the time of the click.
    quint64 clickRunning(std::function<void(quint64 clickTime)> handler)
    {
        quint64 time = 0;
        const QMetaObject::Connection answer
            = QObject::connect(button, &QPushButton::clicked, [&] { handler(time); });
        // The click's time: QTest hands out its clicks with times of their own.
        struct TimeOfRelease : QObject
        {
            quint64 *time;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::MouseButtonRelease)
                    *time = static_cast<QInputEvent *>(event)->timestamp();
                return false;
            }
        } watch;
        watch.time = &time;
        button->installEventFilter(&watch);
        QTest::mouseClick(button, Qt::LeftButton);
        button->removeEventFilter(&watch);
        QObject::disconnect(answer);
        return time;
    }

    std::unique_ptr<QWidget> owner = std::make_unique<QWidget>();
    TextWindow opener { owner.get() };
    QPushButton *button = new QPushButton(owner.get());
};

} // namespace

// Keys that the handler's loop hands out before its window shows were typed after the click:
// they reach the window it opens, not the text box of the window clicked. (Handed out here by
// the handler itself, as a loop of it hands them out: while the click is being answered.) Also
// a key of the click's own moment, as a busy window system stamps the keys typed at once after
// a click: it went to the window clicked, or to the menu a click on its item had closed.
TEST_F(ApplicationTest, KeysHandedOutBeforeTheWindowShowsReachThatWindow)
{
    for (const quint64 later : { 1, 0 }) {
        SCOPED_TRACE(later);
        QString inDialog;
        clickRunning([&](quint64 clickTime) {
            typeAt(opener.window, Qt::Key_X, QStringLiteral("x"), clickTime + later);
            QDialog dialog(opener.window);
            TextWindow text(&dialog);
            QTimer::singleShot(0, &dialog, [&] {
                static_cast<void>(
                    QTest::qWaitFor([&] { return !text.box->text().isEmpty(); }, 5000));
                inDialog = text.box->text();
                dialog.reject();
            });
            dialog.exec();
        });
        EXPECT_EQ(inDialog, QStringLiteral("x"));
        EXPECT_EQ(opener.box->text(), QString());
    }
}

// The key read with the Return that closed a window (a chooser) is typed after that Return:
// it reaches the window that opens next, not the closed one, where it would be lost.
TEST_F(ApplicationTest, AKeyReadWithTheReturnThatClosedItsWindowReachesTheNextWindow)
{
    QString inNext;
    QString inChooser;
    clickRunning([&](quint64 clickTime) {
        {
            QDialog chooser(opener.window);
            TextWindow choice(&chooser);
            QObject::connect(choice.box, &QLineEdit::returnPressed, &chooser, &QDialog::accept);
            chooser.show();
            chooser.activateWindow();
            static_cast<void>(QTest::qWaitForWindowActive(&chooser));
            // Read together: the chooser is closed by the first before the second is handed
            // out.
            typeAt(&chooser, Qt::Key_Return, QStringLiteral("\r"), clickTime + 1);
            typeAt(&chooser, Qt::Key_Y, QStringLiteral("y"), clickTime + 2);
            inChooser = choice.box->text();
        }
        QDialog next(opener.window);
        TextWindow text(&next);
        QTimer::singleShot(0, &next, [&] {
            static_cast<void>(QTest::qWaitFor([&] { return !text.box->text().isEmpty(); }, 5000));
            inNext = text.box->text();
            next.reject();
        });
        next.exec();
    });
    EXPECT_EQ(inNext, QStringLiteral("y"));
    EXPECT_EQ(inChooser, QString());
    EXPECT_EQ(opener.box->text(), QString());
}

// A window that the program's clock opens (an alarm) answers no input: a key typed into the
// window that has the keyboard stays there.
TEST_F(ApplicationTest, AWindowAClockOpensTakesNoKeyTypedElsewhere)
{
    QWidget alarm;
    TextWindow text(&alarm);
    bool shown = false;
    QTimer::singleShot(0, [&] {
        alarm.show();
        shown = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, 5000));
    typeAt(opener.box, Qt::Key_Z, QStringLiteral("z"), 1000);
    QCoreApplication::processEvents();
    EXPECT_EQ(opener.box->text(), QStringLiteral("z"));
    EXPECT_EQ(text.box->text(), QString());
    EXPECT_EQ(platform::inputWindow(), nullptr);
}

// A shortcut belongs to no widget: its window is the one with the keyboard as it is typed, not
// the one that has it later. Read later, it was the editor that Ctrl+N opened, and every key
// typed into the editor was held for a window that never opened.
TEST_F(ApplicationTest, AShortcutsWindowIsTheOneItWasTypedIn)
{
    QAction action(opener.window);
    QString inDialog;
    QObject::connect(&action, &QAction::triggered, [&] {
        QDialog dialog(opener.window);
        TextWindow text(&dialog);
        QTimer::singleShot(0, &dialog, [&] {
            static_cast<void>(QTest::qWaitForWindowActive(&dialog));
            typeAt(&dialog, Qt::Key_H, QStringLiteral("h"), 5000);
            typeAt(&dialog, Qt::Key_I, QStringLiteral("i"), 5001);
            inDialog = text.box->text();
            dialog.reject();
        });
        dialog.exec();
    });
    QShortcutEvent shortcut(QKeySequence(QStringLiteral("Ctrl+N")), 0);
    QSpontaneKeyEvent::setSpontaneous(&shortcut);
    qApp->notify(&action, &shortcut);
    EXPECT_EQ(inDialog, QStringLiteral("hi"));
}

// A list of the window that the input opened, opened and closed by its keys, is that window's:
// the keys typed after it reach the window. Taken for a window that had closed, they were held
// for one that never opened, and the window took no key and no click.
TEST_F(ApplicationTest, AListClosedByItsKeysLeavesItsWindowTakingKeys)
{
    QString inDialog;
    clickRunning([&](quint64 clickTime) {
        QDialog dialog(opener.window);
        TextWindow text(&dialog);
        auto *list = new QComboBox(&dialog);
        list->addItems({ QStringLiteral("eins"), QStringLiteral("zwei") });
        dialog.layout()->addWidget(list);
        QTimer::singleShot(0, &dialog, [&] {
            static_cast<void>(QTest::qWaitForWindowActive(&dialog));
            list->showPopup();
            QWidget *popup = QApplication::activePopupWidget();
            if (popup)
                typeAt(popup, Qt::Key_Escape, QString(), clickTime + 1);
            text.box->setFocus();
            typeAt(&dialog, Qt::Key_D, QStringLiteral("d"), clickTime + 2);
            inDialog = text.box->text();
            dialog.reject();
        });
        dialog.exec();
    });
    EXPECT_EQ(inDialog, QStringLiteral("d"));
}

// A question about the user's data takes none of the keys typed before it was shown: "Neu",
// then the next text typed at once, answered "Nein" with the "n" of the text, and the entry
// was not stored. They go to the window behind it once it is answered.
TEST_F(ApplicationTest, AQuestionTakesNoKeyTypedBeforeItWasShown)
{
    bool answeredByKeys = false;
    clickRunning([&](quint64 clickTime) {
        typeAt(opener.window, Qt::Key_N, QStringLiteral("n"), clickTime + 1);
        QMessageBox question(QMessageBox::Question, QStringLiteral("Corvessa ZT"),
            QStringLiteral("Veränderungen am aktuellen Datensatz zuerst speichern?"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, opener.window);
        platform::markQuestion(&question);
        QTimer::singleShot(0, &question, [&] {
            QCoreApplication::processEvents();
            answeredByKeys = !question.isVisible();
            question.done(QMessageBox::Cancel);
        });
        question.exec();
        // The record editor's "Neu" puts the caret into the new text.
        opener.box->setFocus();
    });
    EXPECT_FALSE(answeredByKeys);
    EXPECT_EQ(opener.box->text(), QStringLiteral("n"));
}
