/*
 * Checks the command registry and the service hooks: a filled slot runs its function, an empty
 * command says so, an empty hook stays silent.
 */
#include "mainwindow/commands.h"
#include "mainwindow/pendingservices.h"
#include "platform/messages.h"

#include <gtest/gtest.h>

TEST(Commands, RegisteredCommandRunsAndUnknownOneSaysItIsNotThere)
{
    ui::ScopedScriptedDialogs dialogs;
    int runs = 0;
    mainwindow::registerCommand(QStringLiteral("Test_Command"), [&runs] { ++runs; });
    mainwindow::runCommand(QStringLiteral("Test_Command"));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // Registering an empty function takes the command out again, so no lambda referring to the
    // local runs is left behind.
    mainwindow::registerCommand(QStringLiteral("Test_Command"), nullptr);
    EXPECT_FALSE(mainwindow::hasCommand(QStringLiteral("Test_Command")));
    mainwindow::runCommand(QStringLiteral("Test_Command"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Diese Funktion ist noch nicht verfügbar."));
    EXPECT_EQ(runs, 1);
}

TEST(ServiceHooks, EmptySlotDoesNothingAndFilledSlotRuns)
{
    mainwindow::LoadCities();
    int calls = 0;
    mainwindow::serviceHooks().LoadCities = [&calls] { ++calls; };
    mainwindow::LoadCities();
    // Emptied before the test ends, as the lambda refers to the local calls.
    mainwindow::serviceHooks().LoadCities = nullptr;
    EXPECT_EQ(calls, 1);
}
