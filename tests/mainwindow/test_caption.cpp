/*
 * Checks that the caption carries the version and the bare file names, with the folders of the
 * paths dropped.
 */
#include "mainwindow/caption.h"

#include <gtest/gtest.h>

TEST(Caption, NamesVersionAndTheFourFiles)
{
    EXPECT_EQ(mainwindow::captionText(QStringLiteral("/d/kalender.cvk"), QStringLiteral("/d/a.cva"),
                  QStringLiteral("t.cvt"), QStringLiteral("/x/n.cvn")),
        QStringLiteral(
            "Corvessa ZT " CORVESSA_VERSION "  -  kalender.cvk - a.cva - t.cvt - n.cvn"));
}
