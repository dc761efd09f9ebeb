#include "platform/messages_ui.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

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
}

} // namespace
