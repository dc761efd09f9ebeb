// The page document without a browser: what the writers write is what the view is given,
// with the script policy placed where the parser takes it.

#include "platform/htmldocument.h"

#include <gtest/gtest.h>

using platform::FormElementState;
using platform::HtmlDocument;
using platform::PageEvent;

namespace {

struct RecordingObserver : HtmlDocument::Observer
{
    void documentClosed(const HtmlDocument &document) override
    {
        closed.append(document.text());
        serials.append(document.serial());
    }
    void scrollIntoView(const QString &id) override { scrolls.append(id); }

    QStringList closed;
    QList<quint64> serials;
    QStringList scrolls;
};

TEST(HtmlDocument, WritesOpenClearWriteCloseLikeTheBrowserDocument)
{
    HtmlDocument document;
    RecordingObserver observer;
    document.setObserver(&observer);

    document.open();
    document.write(u"verworfen");
    document.clear();
    document.write(u"<html>");
    document.writeln(u"<body>Grüße €");
    document.write(u"</body></html>");
    // Nothing is shown before the close.
    EXPECT_TRUE(document.isOpen());
    EXPECT_TRUE(document.text().isEmpty());
    EXPECT_TRUE(observer.closed.isEmpty());
    document.close();

    const QString page = QStringLiteral("<html><body>Grüße €\n</body></html>");
    EXPECT_FALSE(document.isOpen());
    EXPECT_EQ(document.text(), page);
    ASSERT_EQ(observer.closed, QStringList { page });
    // The browser gets UTF-8 with the policy in front of the content.
    EXPECT_EQ(QString::fromUtf8(document.servedText()), HtmlDocument::withSecurityPolicy(page));

    // A second close without an open shows nothing new.
    document.close();
    EXPECT_EQ(observer.closed.size(), 1);

    // The next page replaces the first wholly; a write without an open starts a page.
    document.write(u"<p>zwei</p>");
    document.close();
    EXPECT_EQ(document.text(), QStringLiteral("<p>zwei</p>"));
    EXPECT_EQ(observer.serials, (QList<quint64> { 1, 2 }));

    document.scrollIntoView(QStringLiteral("day_2026-03-14"));
    EXPECT_EQ(observer.scrolls, QStringList { QStringLiteral("day_2026-03-14") });
}

TEST(HtmlDocument, LargePageIsKeptWhole)
{
    HtmlDocument document;
    document.open();
    const QString line = QStringLiteral("<tr><td id='edit_123_0_2026-03-14'>Eintrag äöü</td></tr>");
    const int lines = 200000; // about 11 million characters
    for (int i = 0; i < lines; ++i)
        document.writeln(line);
    document.close();
    EXPECT_EQ(document.text().size(), qsizetype(lines) * (line.size() + 1));
    EXPECT_TRUE(document.text().endsWith(line + QLatin1Char('\n')));
    EXPECT_GT(document.servedText().size(), document.text().size());
}

TEST(HtmlDocument, SecurityPolicyComesFirstInTheHead)
{
    const QString meta = HtmlDocument::securityMetaElements();
    ASSERT_TRUE(meta.contains(QStringLiteral("script-src 'none'")));
    struct Case
    {
        const char *page;
        const char *before; // the part of the page that stays in front of the policy
    };
    const Case cases[] = {
        { "<html><head><title>x</title></head><body></body></html>", "<html><head>" },
        { "<HTML>\r\n<HEAD lang=de>\r\n<style></style>", "<HTML>\r\n<HEAD lang=de>" },
        { "<!DOCTYPE html>\n<html lang='de'>\n<head>",
            "<!DOCTYPE html>\n<html lang='de'>\n<head>" },
        { "<html><body>Text mit <head> darin</body></html>", "<html>" },
        { "<html><header>x</header>", "<html>" },
        { "<!doctype html><body>x</body>", "<!doctype html>" },
        { "<body>Nur ein Rumpf</body>", "" },
        { "Text <head>", "" },
        { "", "" },
        { "  <head>", "  <head>" },
        { "<!DOCTYPE html> \r\n <html>\t<head>  <title>", "<!DOCTYPE html> \r\n <html>\t<head>" },
        { "<html data-x=\"a>b\"><head>", "<html data-x=\"a>" },
        { "<!doctype html>\n<html>\n", "<!doctype html>\n<html>\n" },
        { "<!doctype html>\n<html lang=de", "<!doctype html>\n" },
    };
    for (const Case &c : cases) {
        const QString page = QString::fromUtf8(c.page);
        const QString before = QString::fromUtf8(c.before);
        EXPECT_EQ(HtmlDocument::withSecurityPolicy(page), before + meta + page.mid(before.size()))
            << c.page;
    }
}

TEST(PageEvent, ReadsFormElementsByIdAndByPosition)
{
    PageEvent event;
    auto element
        = [](const char *id, bool checked, int selected, const char *value, int form, int index) {
              FormElementState state;
              state.id = QString::fromUtf8(id);
              state.checked = checked;
              state.selectedIndex = selected;
              state.value = QString::fromUtf8(value);
              state.form = form;
              state.index = index;
              return state;
          };
    event.formElements = {
        element("check_1", true, -1, "on", 0, 0),
        element("", false, -1, "0", 0, 1),
        element("select_action", false, 2, "c", 1, 0),
        element("check_1", false, -1, "on", -1, -1),
    };
    EXPECT_TRUE(event.elementChecked(QStringLiteral("check_1"))); // the first with the id
    EXPECT_EQ(event.selectedIndex(QStringLiteral("select_action")), 2);
    EXPECT_EQ(event.value(QStringLiteral("select_action")), QStringLiteral("c"));
    ASSERT_NE(event.formElement(0, 1), nullptr);
    EXPECT_EQ(event.formElement(0, 1)->value, QStringLiteral("0"));
    EXPECT_EQ(event.formElement(1, 0)->id, QStringLiteral("select_action"));
    // What is not on the page reads as unticked, unselected and empty.
    EXPECT_EQ(event.formElement(0, 2), nullptr);
    EXPECT_EQ(event.element(QString()), nullptr);
    EXPECT_FALSE(event.elementChecked(QStringLiteral("fehlt")));
    EXPECT_EQ(event.selectedIndex(QStringLiteral("fehlt")), -1);
    EXPECT_TRUE(event.value(QStringLiteral("fehlt")).isEmpty());
}

} // namespace

// The served bytes are the page with its policy in UTF-8, whatever the page holds: letters
// beyond ASCII, characters outside the basic plane, and lone surrogates that a record text
// may carry (they become replacement characters as in any UTF-8 conversion of the text).
TEST(HtmlDocument, ServesThePageWithItsPolicyAsUtf8)
{
    const QChar loneHigh(char16_t(0xD83D));
    const QChar loneLow(char16_t(0xDE00));
    const QString pages[] = {
        QStringLiteral(
            "<!DOCTYPE html><html><head><title>Grüße</title></head><body>ß</body></html>"),
        QStringLiteral("<html><body>\U0001F600 und ") + loneHigh + QStringLiteral(" dann ")
            + loneLow + QStringLiteral("</body></html>"),
        QString(loneHigh) + QStringLiteral("<head>"),
        QString(),
        QStringLiteral("nur Text ohne Kopf €"),
    };
    for (const QString &page : pages) {
        HtmlDocument document;
        document.open();
        document.write(page);
        document.close();
        EXPECT_EQ(document.servedText(), HtmlDocument::withSecurityPolicy(page).toUtf8())
            << page.toStdString();
    }
}
