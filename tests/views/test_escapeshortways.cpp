// Texts without "&", "<", ">", '"' and "'" are written as they are; every text escapes as the
// general way escapes it, whatever it holds.

#include "views/pageframe.h"

#include <QRandomGenerator>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

TEST(EscapeShortWays, EveryTextEscapesAsTheGeneralWayEscapesIt)
{
    const QStringList pieces { "a", "Ä", " ", "&", "<", ">", "\"", "'", "&amp;", "&#39;", "ß",
        QString(QChar(0xD83D)), QString::fromUtf16(u"\U0001F600"), "\n", QString(QChar(0)) };
    QRandomGenerator random(20260320);
    for (int n = 0; n < 5000; ++n) {
        QString text;
        const int length = random.bounded(0, 8);
        for (int i = 0; i < length; ++i)
            text += pieces.at(random.bounded(pieces.size()));
        views::EscapeShortWays = false;
        const QString general = views::escapeHtml(text);
        views::EscapeShortWays = true;
        ASSERT_EQ(views::escapeHtml(text).toStdString(), general.toStdString())
            << text.toStdString();
    }
}

} // namespace
