// The application object answers the user's input as one seam: the keys typed after an input
// that opens a window reach that window, whichever way it is opened, also those a loop of the
// handler hands out before the window shows and those read with the key that closed the window
// before it; a window that a clock opens takes none of the keys typed elsewhere. The keys here
// come as the window system hands them out (spontaneous, with its time), after the click that
// the test makes; on a real X server with a window manager held back the program's own tests
// try the same with every window that opens so.

#include "platform/application_ui.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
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
        QObject::connect(button, &QPushButton::clicked, [&] { handler(time); });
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
        return time;
    }

    std::unique_ptr<QWidget> owner = std::make_unique<QWidget>();
    TextWindow opener { owner.get() };
    QPushButton *button = new QPushButton(owner.get());
};

} // namespace

// Keys that the handler's loop hands out before its window shows were typed after the click:
// they reach the window it opens, not the text box of the window clicked. (Handed out here by
// the handler itself, as a loop of it hands them out: while the click is being answered.)
TEST_F(ApplicationTest, KeysHandedOutBeforeTheWindowShowsReachThatWindow)
{
    QString inDialog;
    clickRunning([&](quint64 clickTime) {
        typeAt(opener.window, Qt::Key_X, QStringLiteral("x"), clickTime + 1);
        QDialog dialog(opener.window);
        TextWindow text(&dialog);
        QTimer::singleShot(0, &dialog, [&] {
            static_cast<void>(QTest::qWaitFor([&] { return !text.box->text().isEmpty(); }, 5000));
            inDialog = text.box->text();
            dialog.reject();
        });
        dialog.exec();
    });
    EXPECT_EQ(inDialog, QStringLiteral("x"));
    EXPECT_EQ(opener.box->text(), QString());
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
