// A calendar whose entry holds the greatest id a file can hold (2147483647, written by hand or
// by another program): a new entry made beside it, as the user makes one (Ctrl+N, its text
// typed, "Speichern"), gets an id of its own that is at least 1, and is reachable as every
// entry: the file holds it so, the event list shows it with its tick box, and a click on it in
// the week view opens its editor.

#include "programfixture.h"

#include "editing/recorddetails_ui.h"
#include "pageclicks.h"
#include "records/calendarrecord.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace programtesting;

namespace {

constexpr qint32 Greatest = 2147483647;
const QString NewText = QStringLiteral("Neu nach Hoechst-ID");

class LargestId : public ProgramFixture
{
protected:
    // The record with the greatest id, on the day the tests' clock shows (Saturday 14 March
    // 2026), so that the week view shows it beside the new one.
    void prepareFiles() override
    {
        const QString calendar = folder + QStringLiteral("/kalender-beispiel.cvk");
        QByteArray text = testsupport::readBytes(calendar);
        text.insert(text.lastIndexOf("</corvessa>"),
            "  <record>\r\n    <id value=\"2147483647\" />\r\n    <category>Termin</category>\r\n"
            "    <start><date year=\"2026\" month=\"3\" day=\"14\" /><time hour=\"15\" "
            "minute=\"0\" second=\"0\" /></start>\r\n    <end><date year=\"2026\" month=\"3\" "
            "day=\"14\" /><time hour=\"16\" minute=\"0\" second=\"0\" /><none /></end>\r\n"
            "    <recurrence><none /></recurrence>\r\n    <text>Hoechste ID</text>\r\n"
            "  </record>\r\n\r\n");
        testsupport::writeBytes(calendar, text);
    }

    QString calendarPath() const { return folder + QStringLiteral("/kalender-beispiel.cvk"); }

    // The ids that the file holds for records whose text is the text.
    QList<qint64> storedIdsOf(const QString &text) const
    {
        const QString file = QString::fromLatin1(testsupport::readBytes(calendarPath()));
        static const QRegularExpression record(QStringLiteral("<record>(.*?)</record>"),
            QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression id(QStringLiteral("<id value=\"(-?\\d+)\""));
        QList<qint64> ids;
        for (auto match = record.globalMatch(file); match.hasNext();) {
            const QString body = match.next().captured(1);
            if (body.contains(text))
                ids << id.match(body).captured(1).toLongLong();
        }
        return ids;
    }

    // The id of the record of CalendarRecords whose text is the text; 0 when none has it.
    static qint32 idOf(const QString &text)
    {
        for (int i = 1; i <= records::upperBound(records::CalendarRecords); ++i) {
            if (records::CalendarRecords.at(i).Text == text)
                return records::CalendarRecords.at(i).Id;
        }
        return 0;
    }
};

} // namespace

TEST_F(LargestId, ANewEntryBesideTheGreatestIdIsSavedWithAnIdOfItsOwnAndReachable)
{
    ASSERT_EQ(idOf(QStringLiteral("Hoechste ID")), Greatest);

    // The editor that Ctrl+N opens: the text typed into its text box, then "Speichern".
    answers = { { QStringLiteral("editing::Record_Details"), [](QWidget *window) {
                     auto *editor = static_cast<editing::Record_Details *>(window);
                     QTest::keyClicks(editor->TextRecord, NewText);
                     QTest::mouseClick(editor->ButtonOK, Qt::LeftButton);
                 } } };
    watchDialogs();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
    QTest::keyClick(focus, Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(opened.join(u'\n').contains(QLatin1String("editing::Record_Details")))
        << opened.join(u',').toStdString();
    ASSERT_TRUE(QTest::qWaitFor([] { return idOf(NewText) != 0; }, TimeoutMs));

    // In the file: the new entry has an id that is at least 1 and that no other entry holds;
    // the entry with the greatest id keeps it.
    const QList<qint64> stored = storedIdsOf(NewText);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_GE(stored.first(), 1);
    EXPECT_LT(stored.first(), Greatest);
    EXPECT_EQ(storedIdsOf(QStringLiteral("Hoechste ID")), QList<qint64> { Greatest });
    // As read again from the file.
    const qint32 id = idOf(NewText);
    EXPECT_EQ(id, stored.first());
    int holding = 0;
    for (int i = 1; i <= records::upperBound(records::CalendarRecords); ++i)
        holding += records::CalendarRecords.at(i).Id == id ? 1 : 0;
    EXPECT_EQ(holding, 1);

    // The event list shows it as an entry of the calendar ("E"), with its tick box.
    mainwindow::runCommand(QStringLiteral("Edit_List"));
    ASSERT_TRUE(view().waitForLoad(TimeoutMs));
    const QVariantList row = evaluate(
        QStringLiteral("(function (id) { var box = document.getElementById('check_' + id);"
                       " var row = box ? box.closest('tr') : null;"
                       " return row ? [box.type, row.cells[1].innerText.trim()] : []; })(%1)")
            .arg(id))
                                 .toList();
    ASSERT_EQ(row.size(), 2);
    EXPECT_EQ(row[0].toString(), QStringLiteral("checkbox"));
    EXPECT_EQ(row[1].toString(), QStringLiteral("E"));

    // A click on it in the week view opens its editor, with its text.
    QString shownText;
    answers = { { QStringLiteral("editing::Record_Details"), [&shownText](QWidget *window) {
                     auto *editor = static_cast<editing::Record_Details *>(window);
                     shownText = editor->TextRecord->toPlainText();
                     editor->reject();
                 } } };
    opened.clear();
    mainwindow::runCommand(QStringLiteral("Display_Week"));
    ASSERT_TRUE(view().waitForLoad(TimeoutMs));
    const QString element = evaluate(
        QStringLiteral("(function (prefix) { var e = document.querySelector("
                       "'[id^=\"' + prefix + '\"]'); return e ? e.id : ''; })('edit_%1_')")
            .arg(id))
                                .toString();
    ASSERT_FALSE(element.isEmpty()) << "the week view does not show the new entry";
    const std::optional<platform::PageEvent> clicked = testsupport::clickOn(view(), element);
    ASSERT_TRUE(clicked.has_value());
    EXPECT_EQ(clicked->id, element);
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return opened.join(u'\n').contains(QLatin1String("editing::Record_Details")); },
        TimeoutMs))
        << opened.join(u',').toStdString();
    EXPECT_EQ(shownText, NewText);
}
