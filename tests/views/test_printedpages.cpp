// The calendar pages printed, as "Datei > Drucken" makes them on paper: no sheet stays blank,
// and a page longer than a sheet goes on over as many sheets as it needs, nothing cut. Room
// kept free for a scroll bar, which paper does not have, makes the browser add a blank sheet
// to a page that fits on one.

#include "platform/htmlview_ui.h"
#include "records/calendarrecord.h"
#include "views/dayview.h"
#include "views/monthcalendar.h"
#include "views/monthlist.h"
#include "views/weekview.h"
#include "views/yearview.h"
#include "viewsupport.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>
#include <QWebEnginePage>
#include <QtPdf/QPdfDocument>
#include <functional>
#include <gtest/gtest.h>

using platform::HtmlView;
using platform::OleDate;
using textsupport::day;

namespace {

constexpr int TimeoutMs = 30000;

struct CalendarPage
{
    const char *name;
    qint16 displayMode;
    std::function<void(OleDate &)> write;
};

const CalendarPage Pages[] = {
    { "Tag", 6, views::Show_Day },
    { "Woche", 2, views::Show_Week },
    { "Monatsliste", 3,
        [](OleDate &date) {
            bool printForm = false;
            views::show_Month(date, printForm);
        } },
    { "Monatskalender", 24, views::Show_Month_Calendar },
    { "Jahr", 5, views::Show_Year },
};

class PrintedPages : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_view = new HtmlView(nullptr, &platform::mainDocument());
        s_view->show();
    }
    static void TearDownTestSuite()
    {
        delete s_view;
        s_view = nullptr;
    }
    void SetUp() override { textsupport::defaultCategories(); }
    void TearDown() override { records::CalendarRecords = QList<records::CalendarRecord>(1); }

    // Each sheet of the page as the printer's PDF file holds it: its text without blanks, or
    // "" for a sheet without any ink. Nothing when the page could not be printed.
    static QStringList printedSheets(const CalendarPage &page, OleDate date, QPageSize size)
    {
        s_view->resize(viewsupport::pageViewSize(page.displayMode));
        page.write(date);
        if (!s_view->waitForLoad(TimeoutMs))
            return {};
        // As the print dialog's "In PDF-Datei drucken" hands over the printer.
        const QString file = testsupport::freshFolder(QStringLiteral("printedpages"))
            + QStringLiteral("/seite.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPageSize(size);
        if (!s_view->printTo(&printer, TimeoutMs))
            return {};
        QPdfDocument pictures;
        pictures.load(file);
        // The printer's file holds pictures of the sheets; the browser's own PDF of the same
        // layout holds their texts.
        QByteArray made;
        s_view->page()->printToPdf(
            [&made](const QByteArray &pdf) { made = pdf.isEmpty() ? QByteArray("-") : pdf; },
            printer.pageLayout());
        if (!QTest::qWaitFor([&made] { return !made.isEmpty(); }, TimeoutMs))
            return {};
        QBuffer buffer(&made);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument texts;
        texts.load(&buffer);
        EXPECT_EQ(pictures.pageCount(), texts.pageCount());
        QStringList sheets;
        for (int i = 0; i < pictures.pageCount(); ++i) {
            const QImage sheet
                = pictures.render(i, QSize(298, 421)).convertToFormat(QImage::Format_RGB32);
            bool ink = false;
            for (int y = 0; y < sheet.height() && !ink; ++y) {
                for (int x = 0; x < sheet.width() && !ink; ++x)
                    ink = qGray(sheet.pixel(x, y)) < 250;
            }
            // The PDF's text comes with blanks between some letters.
            static const QRegularExpression blanks(QStringLiteral("\\s+"));
            sheets << (ink ? texts.getAllText(i).text().remove(blanks) : QString());
        }
        return sheets;
    }

    viewsupport::ScopedFirstStartLook m_look;
    viewsupport::ScopedRecordingWindow m_window;
    static HtmlView *s_view;
};

HtmlView *PrintedPages::s_view = nullptr;

TEST_F(PrintedPages, PagesOfOneSheetPrintOneSheet)
{
    for (const QPageSize::PageSizeId size : { QPageSize::A4, QPageSize::Letter }) {
        for (const CalendarPage &page : Pages) {
            for (const OleDate date : { day(2027, 2, 10), day(2026, 12, 23) }) {
                SCOPED_TRACE(std::string(page.name) + " " + platform::isoDate(date).toStdString()
                    + " " + QPageSize::name(size).toStdString());
                const QStringList sheets = printedSheets(page, date, QPageSize(size));
                ASSERT_FALSE(sheets.isEmpty());
                for (const QString &sheet : sheets)
                    EXPECT_FALSE(sheet.isEmpty()) << "a blank sheet of " << sheets.size();
                EXPECT_EQ(sheets.size(), 1);
            }
        }
    }
}

// A month of many entries goes on over several sheets, every entry printed.
TEST_F(PrintedPages, LongPagesGoOnOverTheSheetsTheyNeed)
{
    QList<records::CalendarRecord> list;
    for (int d = 1; d <= 31; ++d) {
        for (int k = 1; k <= 3; ++k) {
            records::CalendarRecord r = textsupport::record(QStringLiteral("none"),
                textsupport::at(2027, 3, d, 8 + k, 0), QStringLiteral("Termin%1x%2").arg(d).arg(k));
            r.Id = d * 10 + k;
            list << r;
        }
    }
    records::CalendarRecords = textsupport::calendar(list);
    const QStringList sheets = printedSheets(Pages[2], day(2027, 3, 15), QPageSize(QPageSize::A4));
    EXPECT_GE(sheets.size(), 2);
    for (const QString &sheet : sheets)
        EXPECT_FALSE(sheet.isEmpty()) << "a blank sheet of " << sheets.size();
    const QString all = sheets.join(u' ');
    for (int d = 1; d <= 31; ++d) {
        for (int k = 1; k <= 3; ++k)
            EXPECT_TRUE(all.contains(QStringLiteral("Termin%1x%2").arg(d).arg(k))) << d << " " << k;
    }
}

} // namespace
