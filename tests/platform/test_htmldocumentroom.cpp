// The document keeps the room of its last pages for the next ones; every page is still
// served exactly as withSecurityPolicy and toUtf8 make it, whatever came before it (larger,
// smaller, with lone surrogates that the plain conversion writes its own way), and a copy of
// an earlier page's text or served bytes stays as it was. The room of a very large page is
// not held once a small page follows it.

#include "platform/htmldocument.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using platform::HtmlDocument;

TEST(HtmlDocumentRoom, EveryPageIsServedAsIfItWereTheFirst)
{
    const QChar loneHigh(char16_t(0xD83D));
    QString large = QStringLiteral("<html><head><title>Groß</title></head><body>");
    for (int i = 0; i < 20000; ++i)
        large += QStringLiteral("<p>Zeile %1 mit Umlauten äöü und € \U0001F600</p>\n").arg(i);
    large += QStringLiteral("</body></html>");
    const QStringList pages { large, QStringLiteral("<html><body>klein</body></html>"),
        large + loneHigh, QString(), QStringLiteral("nur Text €"), large,
        QString(loneHigh) + QStringLiteral("<head>"), large.left(5000) };
    HtmlDocument document;
    QString keptText;
    QByteArray keptServed;
    QString keptWas;
    for (const QString &page : pages) {
        document.open();
        document.clear();
        // In pieces, as the writers write.
        for (qsizetype at = 0; at < page.size(); at += 777)
            document.write(QStringView(page).mid(at, 777));
        document.close();
        EXPECT_EQ(document.text(), page);
        EXPECT_EQ(document.servedText(), HtmlDocument::withSecurityPolicy(page).toUtf8());
        EXPECT_TRUE(document.pendingText().isEmpty());
        if (!keptWas.isNull()) {
            EXPECT_EQ(keptText, keptWas);
            EXPECT_EQ(keptServed, HtmlDocument::withSecurityPolicy(keptWas).toUtf8());
        }
        keptText = document.text();
        keptServed = document.servedText();
        keptWas = page;
    }
}

TEST(HtmlDocumentRoom, VeryLargePageLeavesNoRoomBehind)
{
    HtmlDocument document;
    const QString line = QStringLiteral("<p>Suchtreffer mit einer Zeile Text</p>\n");
    const auto show = [&](int lines) {
        document.open();
        document.clear();
        for (int i = 0; i < lines; ++i)
            document.write(line);
        document.close();
    };
    // About 20 MB of text as the program holds it, as a search for a common letter writes.
    show(280000);
    ASSERT_EQ(document.text().size(), 280000 * line.size());
    show(10);
    show(10);
    EXPECT_EQ(document.text().size(), 10 * line.size());
    EXPECT_LT(document.pendingText().capacity(), 1 << 20);
    EXPECT_LT(document.servedText().capacity(), 1 << 20);
    EXPECT_EQ(document.servedText(), HtmlDocument::withSecurityPolicy(document.text()).toUtf8());
}

} // namespace
