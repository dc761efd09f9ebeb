// The export windows: their controls, the path they ask for, and what they do with it.

#include "exchange/exportdialogs_ui.h"
#include "platform/messages.h"
#include "records/addressrecord.h"
#include "records/calendarrecord.h"
#include "settings/languagetables.h"
#include "settings/settings.h"
#include "testsupport.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Puts scripted replacements in place of the file chooser and the message windows, so that the
// export windows run unattended. The address records, field names and categories are globals,
// filled before each test.
class ExportDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = testsupport::freshFolder(QStringLiteral("exportdialogs"));
        // The answer is read when the chooser is called, so a test sets it before the click. The
        // request is kept as "title|file name|filter".
        exchange::setSaveFileChooser([this](QWidget *, const QString &title, const QString &,
                                         const QString &fileName, const QString &filter) {
            asked << title + QLatin1Char('|') + fileName + QLatin1Char('|') + filter;
            return answer;
        });
        for (int i = 1; i <= 27; ++i)
            settings::AddressFieldNames[i] = QStringLiteral("Feld %1").arg(i);
        settings::AddressCategories = { QStringLiteral("Nicht abgelegt"), QStringLiteral("Familie"),
            QStringLiteral("Kategorien bearbeiten...") };
        records::AddressRecord a;
        a.LastName = QStringLiteral("Muster");
        a.Category = QStringLiteral("Familie");
        // The record at index 0 is an empty placeholder that is not exported: the window later
        // reports 1 of 1.
        records::AddressRecords = { records::AddressRecord {}, a };
    }
    void TearDown() override
    {
        // The chooser holds this fixture's address, and the fixture is gone after the test.
        exchange::setSaveFileChooser({});
        records::AddressRecords = { records::AddressRecord {} };
    }

    QString folder;
    QString answer;
    QStringList asked;
    // Collects the message texts. They add up until clear() is called, so the steps of a test
    // clear them in between.
    ui::ScopedScriptedDialogs dialogs;
};

} // namespace

TEST_F(ExportDialogTest, AddressExportWindow)
{
    exchange::CsvExportDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Adressen Export"));
    EXPECT_EQ(dialog.ComboCategory->count(), 3); // "Alle" and two categories
    EXPECT_EQ(dialog.ComboCategory->currentText(), QStringLiteral("Alle"));
    EXPECT_EQ(dialog.ListExportFields->count(), 27);
    EXPECT_TRUE(dialog.OptionSeparator[0]->isChecked());

    dialog.ButtonExport_Click();
    EXPECT_EQ(dialogs.texts(), QStringList { QStringLiteral("Bitte Export-Format wählen") });

    dialogs.clear();
    // A format is chosen now but no field is ticked, so the export stops at the next check, still
    // before the chooser is called.
    dialog.OptionExport[0]->setChecked(true);
    dialog.ButtonExport_Click();
    EXPECT_EQ(dialogs.texts(), QStringList { QStringLiteral("Keine Felder ausgewählt") });
    EXPECT_TRUE(asked.isEmpty());

    dialogs.clear();
    dialog.findChild<QPushButton *>(QStringLiteral("ButtonAll"))->click();
    dialog.OptionSeparator[1]->setChecked(true);
    answer = folder + QStringLiteral("/a.tab");
    dialog.ButtonExport_Click();
    ASSERT_EQ(asked.size(), 1);
    // The second separator is the tab, and it decides the suggested name and the filter as well.
    EXPECT_EQ(
        asked[0], QStringLiteral("Adressen exportieren nach:|adressen.tab|tab Dateien (*.tab)"));
    EXPECT_EQ(dialogs.texts(), QStringList { QStringLiteral(" 1 von  1 Datensätze exportiert") });
    EXPECT_TRUE(testsupport::readBytes(answer).contains("\"Muster\"\t"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // No field is ticked here, and the file is written all the same: this format doesn't need the
    // choice.
    exchange::CsvExportDialog gmx;
    gmx.OptionExport[1]->setChecked(true);
    answer = folder + QStringLiteral("/a.gmxa");
    dialogs.clear();
    gmx.ButtonExport_Click();
    EXPECT_TRUE(testsupport::readBytes(answer).startsWith("AB_ADDRESSES:\r\n"));
}

TEST_F(ExportDialogTest, CalendarExportWindow)
{
    // A single default record is enough for the export to report success and end the file with its
    // closing line.
    records::CalendarRecords = { records::CalendarRecord {} };
    exchange::IcalExportDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Kalender ins Ical Format (*.vcs) exportieren"));
    answer = folder + QStringLiteral("/k.ics");
    dialog.ButtonOK_Click();
    EXPECT_EQ(asked,
        QStringList {
            QStringLiteral("Kalender exportieren nach:|kalender.ics|Ical Dateien (*.ics)") });
    EXPECT_EQ(dialogs.texts(), QStringList { QStringLiteral("Export erfolgreich nach ") + answer });
    EXPECT_TRUE(testsupport::readBytes(answer).endsWith("END:VCALENDAR\r\n"));
}
