#include "exchange/importcommands_ui.h"
#include "exchange/importwidgets_ui.h"
#include "importtesting.h"
#include "platform/htmldocument.h"
#include "platform/htmlview_ui.h"
#include "platform/oledate.h"
#include "records/passwordprompt.h"

#include <QPrinter>

using namespace exchange;
using records::CalendarRecord;
using records::CalendarRecords;

namespace {

class ImportCommands : public importtesting::ImportFixture
{
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        setFileChooser([this](const FileRequest &request) -> std::optional<QString> {
            requests.append(request.title);
            if (chosen.isEmpty())
                return std::nullopt;
            return chosen;
        });
    }
    void TearDown() override
    {
        setFileChooser({});
        records::setPasswordPromptHandler(nullptr);
        ImportFixture::TearDown();
    }

    // A calendar file of the own format with records of these ids.
    QString calendarWithIds(const QString &name, std::initializer_list<qint32> ids)
    {
        QList<CalendarRecord> list(1);
        for (const qint32 id : ids) {
            CalendarRecord r;
            r.Id = id;
            r.StartDate = platform::DateSerial(2026, 5, 1);
            r.RecurrenceKind = QStringLiteral("none");
            r.EndKind = QStringLiteral("none");
            r.Text = QStringLiteral("Eintrag %1").arg(id);
            r.Category = QStringLiteral("Termin");
            r.Color = QStringLiteral("#000000");
            list.append(r);
        }
        const QString path = folder + QLatin1Char('/') + name;
        EXPECT_TRUE(records::Write_XMLData(path, list, records::upperBound(list)));
        return path;
    }

    void storeCalendarWithLargestId(qint32 largest)
    {
        const QString path = calendarWithIds(QStringLiteral("kalender.cvk"), { largest });
        ASSERT_EQ(path, records::CurrentCalendarFile);
        records::ReadCalendarFile(records::CurrentCalendarFile);
    }

    QString chosen;
    QStringList requests;
};

QList<qint32> idsOf(const QList<CalendarRecord> &list)
{
    QList<qint32> ids;
    for (int i = 1; i < int(list.size()); ++i)
        ids.append(list.at(i).Id);
    return ids;
}

} // namespace

TEST_F(ImportCommands, OwnFormatImportGivesNewIdsAboveEveryId)
{
    storeCalendarWithLargestId(10);
    chosen = calendarWithIds(QStringLiteral("drei.cvk"), { 1, 2, 3 });
    dialogs.clear();
    ASSERT_TRUE(File_import_ZT_Click(nullptr));
    EXPECT_EQ(dialogs.texts(), QStringList({ "3 Datensätze importiert" }));
    EXPECT_EQ(idsOf(CalendarRecords), QList<qint32>({ 10, 11, 12, 13 }));
    EXPECT_EQ(CalendarRecords.at(2).Text, QStringLiteral("Eintrag 1"));
    EXPECT_EQ(birthdayRuns, 1);

    storeCalendarWithLargestId(10);
    chosen = calendarWithIds(QStringLiteral("zwei.cvk"), { 100, 101 });
    ASSERT_TRUE(File_import_ZT_Click(nullptr));
    EXPECT_EQ(idsOf(CalendarRecords), QList<qint32>({ 10, 101, 102 }));
    // The same file again: its records are there twice, with other ids and uids.
    ASSERT_TRUE(File_import_ZT_Click(nullptr));
    EXPECT_EQ(idsOf(CalendarRecords), QList<qint32>({ 10, 101, 102, 103, 104 }));
    EXPECT_NE(CalendarRecords.at(1).Uid, CalendarRecords.at(3).Uid);
}

TEST_F(ImportCommands, ProtectedFileIsAskedItsOwnPassword)
{
    chosen = folder + QStringLiteral("/geschuetzt.cvk");
    ASSERT_TRUE(
        QFile::copy(testsupport::dataPath(QStringLiteral("calendar/protected.cvk")), chosen));
    std::deque<std::optional<QString>> answers { QStringLiteral("falsch"),
        QStringLiteral("geheim") };
    records::setPasswordPromptHandler([&answers](const QString &) {
        std::optional<QString> a = answers.front();
        answers.pop_front();
        return a;
    });
    const QByteArray before = testsupport::readBytes(records::CurrentCalendarFile);
    dialogs.clear();
    EXPECT_FALSE(File_import_ZT_Click(nullptr));
    EXPECT_FALSE(dialogs.texts().join(u'|').contains(QStringLiteral("importiert")));
    EXPECT_EQ(testsupport::readBytes(records::CurrentCalendarFile), before);
    EXPECT_EQ(records::upperBound(CalendarRecords), 0);

    ASSERT_TRUE(File_import_ZT_Click(nullptr));
    EXPECT_EQ(dialogs.texts().constLast(), QStringLiteral("12 Datensätze importiert"));
    EXPECT_EQ(records::upperBound(CalendarRecords), 12);
    // The open calendar stays unprotected.
    EXPECT_FALSE(testsupport::readBytes(records::CurrentCalendarFile).contains("<password>"));
}

TEST_F(ImportCommands, RefusedFileGivesNoCountAndWritesNothing)
{
    chosen = folder + QStringLiteral("/adressen.cva");
    const QByteArray before = testsupport::readBytes(records::CurrentCalendarFile);
    dialogs.clear();
    EXPECT_FALSE(File_import_ZT_Click(nullptr));
    EXPECT_FALSE(dialogs.texts().isEmpty());
    EXPECT_FALSE(dialogs.texts().join(u'|').contains(QStringLiteral("importiert")));
    EXPECT_EQ(testsupport::readBytes(records::CurrentCalendarFile), before);
    EXPECT_EQ(birthdayRuns, 0);

    chosen = folder + QStringLiteral("/fehlt.cvk");
    EXPECT_FALSE(File_import_ZT_Click(nullptr));
    EXPECT_EQ(
        dialogs.messages.constLast().text, QStringLiteral("Datei existiert nicht: ") + chosen);
    EXPECT_EQ(dialogs.messages.constLast().title, QStringLiteral("Datei importieren"));
}

TEST_F(ImportCommands, OlderFormatImportIsAllOrNothing)
{
    chosen = file(QStringLiteral("alt.rmd"),
        "<record>\r\nJahrestag\r\n</record>\r\n<record>\r\nzwei\r\n</record>\r\n");
    const QByteArray before = testsupport::readBytes(records::CurrentCalendarFile);

    // "Abbrechen" at the question ends the command before its file dialog.
    dialogs.answers = { ui::Answer::Cancel };
    EXPECT_FALSE(File_Import_Rmd_Click(nullptr));
    EXPECT_TRUE(requests.isEmpty());

    // A failed write changes neither the file nor the records.
    dialogs.clear();
    dialogs.answers = { ui::Answer::No };
    platform::setFailingWritesForTest(true);
    EXPECT_FALSE(File_Import_Rmd_Click(nullptr));
    platform::setFailingWritesForTest(false);
    EXPECT_EQ(testsupport::readBytes(records::CurrentCalendarFile), before);
    EXPECT_EQ(records::upperBound(CalendarRecords), 0);
    EXPECT_EQ(dialogs.texts().constLast(), QStringLiteral("Fehler beim Import"));

    // A bad date in the second record: nothing of the first is imported either.
    const QString badDate = file(QStringLiteral("falsch.rmd"),
        "<record>\r\na\r\n</record>\r\n<record>\r\n<date=99.99.1999>\r\n</record>\r\n");
    chosen = badDate;
    dialogs.clear();
    dialogs.answers = { ui::Answer::No };
    EXPECT_FALSE(File_Import_Rmd_Click(nullptr));
    EXPECT_TRUE(dialogs.texts().constLast().contains(badDate));
    EXPECT_EQ(records::upperBound(CalendarRecords), 0);

    chosen = folder + QStringLiteral("/alt.rmd");
    dialogs.clear();
    dialogs.answers = { ui::Answer::No };
    ASSERT_TRUE(File_Import_Rmd_Click(nullptr));
    EXPECT_EQ(dialogs.texts().constLast(), QStringLiteral(" 2 Datensätze importiert"));
    ASSERT_EQ(records::upperBound(CalendarRecords), 2);
    EXPECT_EQ(CalendarRecords.at(1).Text, QStringLiteral("Jahrestag"));
    EXPECT_EQ(birthdayRuns, 1);
}

TEST_F(ImportCommands, ShownPageExportedAsHtml)
{
    platform::HtmlDocument document;
    document.open();
    document.writeln(u"<!DOCTYPE html>");
    document.writeln(u"<html><head><title>Woche</title></head>");
    document.writeln(u"<body><p>Grüße &amp; \u0142</p></body></html>");
    document.close();
    chosen = folder + QStringLiteral("/seite.html");
    testsupport::writeBytes(chosen, "alt");

    dialogs.answers = { ui::Answer::Cancel };
    EXPECT_FALSE(File_Export_HTML_Click(nullptr, document));
    EXPECT_EQ(testsupport::readBytes(chosen), QByteArray("alt"));
    EXPECT_EQ(dialogs.messages.constLast().text,
        QStringLiteral("Datei bereits vorhanden, Überschreiben? ") + chosen);

    dialogs.answers = { ui::Answer::Ok };
    ASSERT_TRUE(File_Export_HTML_Click(nullptr, document));
    const QByteArray written = testsupport::readBytes(chosen);
    EXPECT_TRUE(written.startsWith("<head><meta charset=\"windows-1252\">")) << written.constData();
    EXPECT_TRUE(written.contains("script-src 'none'"));
    EXPECT_TRUE(written.contains("Gr\xFC\xDF"
                                 "e &amp; &#322;</p></body>"));
    EXPECT_FALSE(written.contains("<html"));
    EXPECT_FALSE(written.contains("</html>"));
    EXPECT_FALSE(written.contains("DOCTYPE"));
    EXPECT_FALSE(QFile::exists(chosen + QStringLiteral(".bak")));
}

TEST(PrintCommand, PrintsTheShownPageThroughAPdfFile)
{
    if (!platform::HtmlView::printingAvailable())
        GTEST_SKIP() << "built without Qt PDF";
    const QString folder = testsupport::freshFolder(QStringLiteral("print"));
    const QString pdf = folder + QStringLiteral("/seite.pdf");
    platform::HtmlView view;
    view.resize(800, 600);
    view.document().open();
    view.document().writeln(u"<html><body><h1>Druckprobe</h1></body></html>");
    view.document().close();
    ASSERT_TRUE(view.waitForLoad(30000));

    setPrintDialog([](QPrinter *) { return false; });
    EXPECT_FALSE(File_Print_display_Click(&view));
    setPrintDialog([&pdf](QPrinter *printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return true;
    });
    const bool printed = File_Print_display_Click(&view);
    setPrintDialog({});
    ASSERT_TRUE(printed);
    const QByteArray bytes = testsupport::readBytes(pdf);
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_GT(bytes.size(), 500);
}
