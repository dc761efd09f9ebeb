#pragma once

// A damaged or foreign data file for the readers' failure tests: the one message it must
// bring, the records that must remain and whether the file is then kept from being written.

#include "platform/messages.h"

#include <gtest/gtest.h>

struct BrokenCase
{
    const char *name;
    const char *fixture;
    const char *messageTitle;
    const char *messageStart;
    int records;
    bool blocked;
};

// The read brought exactly the case's message (messageStart is a part of it).
inline void expectTheOneReport(const ui::ScriptedDialogs &dialogs, const BrokenCase &c)
{
    ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(dialogs.messages[0].title, QString::fromUtf8(c.messageTitle));
    EXPECT_TRUE(dialogs.messages[0].text.contains(QString::fromUtf8(c.messageStart)))
        << dialogs.messages[0].text.toStdString();
}
