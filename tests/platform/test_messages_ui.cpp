#include "platform/messages_ui.h"
#include "platform/safefile.h"
#include "platform/screenfit_ui.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Before the box below: it takes the answers of every later box.
// A message that holds a path with a file name of 255 bytes (a word no line can break): the
// box fits the screen with the whole text in sight, and the text copied from it holds the
// path as it is.
TEST(QtDialogs, AMessageWithALongPathFitsTheScreen)
{
    const QString path = QStringLiteral("/home/benutzer/.local/share/CorvessaZT/Termine/")
        + QString(251, u'K') + QStringLiteral(".cvn");
    const QString text = platform::saveFailedText(path, platform::writeFailureReason(ENOSPC));
    bool seen = false;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        watch.stop();
        seen = true;
        const QSize room = platform::availableWindowSize(box);
        EXPECT_LE(box->frameGeometry().width(), room.width());
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (!label) {
            ADD_FAILURE() << "no text in the box";
            box->accept();
            return;
        }
        EXPECT_EQ(label->text().remove(QChar(0x200B)), text);
        // Nothing cut off: the label shows its whole text within the box.
        EXPECT_TRUE(box->rect().contains(QRect(label->mapTo(box, QPoint(0, 0)), label->size())));
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        // The whole text selected with the mouse, and copied.
        QGuiApplication::clipboard()->clear();
        const QPoint end(label->width() - 1, label->height() - 1);
        QTest::mousePress(label, Qt::LeftButton, {}, QPoint(1, 1));
        QTest::mouseMove(label, end);
        QTest::mouseRelease(label, Qt::LeftButton, {}, end);
        QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor([&text] {
            return QGuiApplication::clipboard()->text().contains(text);
        })) << QGuiApplication::clipboard()->text().toStdString();
        box->accept();
    });
    watch.start();
    ui::QtDialogs().message({ text, QString(), ui::Icon::Critical, ui::Buttons::Ok });
    EXPECT_TRUE(seen);
}

// A termination signal that comes while a question is open: the box closes as its escape
// key would close it (never as a yes), later boxes do not open, and the exit runs.
TEST(QtDialogs, TerminationClosesAnOpenBoxWithoutAYes)
{
    ui::QtDialogs dialogs;
    bool ended = false;
    QTimer::singleShot(100, [&ended] { ui::endDialogsForTermination([&ended] { ended = true; }); });
    QElapsedTimer clock;
    clock.start();
    const ui::Answer answer = dialogs.message({ QStringLiteral("Alle markierten Einträge löschen?"),
        QString(), ui::Icon::Question, ui::Buttons::YesNo });
    EXPECT_EQ(answer, ui::Answer::No);
    EXPECT_LT(clock.elapsed(), 5000);
    while (!ended && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(ui::terminationPending());
    // Whatever the exit path asks now is answered at once.
    EXPECT_EQ(dialogs.message({ QStringLiteral("Speichern?"), QString(), ui::Icon::Question,
                  ui::Buttons::YesNoCancel }),
        ui::Answer::Cancel);
    EXPECT_EQ(dialogs.input(QStringLiteral("Passwort"), QString(), QString()), std::nullopt);
    // The tests after this one show their boxes.
    ui::resetTerminationForTest();
}

} // namespace
