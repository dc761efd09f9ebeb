// The diary's tree in the real main window on the offscreen platform: the diary fills the
// window's tree, and when the window goes the diary is left with no tree, not a deleted one.

#include "diary/diary.h"
#include "diary/registration_ui.h"
#include "mainwindow/mainform_ui.h"
#include "platform/messages.h"
#include "savedtables.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

TEST(DiaryTreeInTheWindow, FillsTheWindowsTreeAndLetsGoWithTheWindow)
{
    const SavedDiaryTables tables;
    ui::ScopedScriptedDialogs dialogs;

    diary::TreeControl *windowTree = nullptr;
    {
        mainwindow::MainForm window;
        diary::registerDiary(window);
        windowTree = &diary::treeControl();
        auto *tree = qobject_cast<QTreeWidget *>(window.control(mainwindow::Control::TreeView));
        ASSERT_NE(tree, nullptr);
        windowTree->fill({ { QStringLiteral("root"), QString(), QStringLiteral("Tagebuch") },
            { QStringLiteral("Year2024"), QStringLiteral("root"), QStringLiteral("2024") },
            { QStringLiteral("YearMonth2024-03"), QStringLiteral("Year2024"),
                QStringLiteral("März"), true } });
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Tagebuch"));
        EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());
        EXPECT_TRUE(tree->topLevelItem(0)->child(0)->isExpanded());
        // The window, its tree and the tree's viewport go here, with the filter still on.
    }
    EXPECT_NE(&diary::treeControl(), windowTree);
    // The diary may still fill and select: nothing happens.
    diary::treeControl().fill({ { QStringLiteral("root"), QString(), QStringLiteral("x") } });
    diary::treeControl().selectNode(QStringLiteral("root"));
}

} // namespace
