#include "exchange/csvimport.h"
#include "exchange/csvimport_ui.h"
#include "exchange/importcommit.h"
#include "importtesting.h"
#include "platform/oledate.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace exchange;
using records::AddressRecord;
using records::AddressRecords;

namespace {

class CsvImport : public importtesting::ImportFixture
{
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        CsvFieldMap.fill(0);
    }
    void map(std::initializer_list<std::pair<int, int>> fieldToColumn)
    {
        for (const auto &[field, column] : fieldToColumn)
            CsvFieldMap[field] = qint16(column);
    }
};

// A German mail program's export: Windows-1252, comma, every value quoted.
const QByteArray outlookGerman
    = "\"Anrede\",\"Vorname\",\"Nachname\",\"Firma\",\"Stra\xDF"
      "e gesch\xE4"
      "ftlich\","
      "\"Postleitzahl gesch\xE4"
      "ftlich\",\"Ort gesch\xE4"
      "ftlich\",\"Telefon gesch\xE4"
      "ftlich\","
      "\"Mobiltelefon\",\"E-Mail-Adresse\",\"Geburtstag\",\"Kategorien\"\r\n"
      "\"Frau\",\"Hannelore\",\"Kr\xE4mer\",\"Kr\xE4mer & Co. KG\",\"Lindenallee 7\",\"50667\","
      "\"K\xF6ln\",\"0221 987654\",\"0170 "
      "1112223\",\"h.kraemer@example.de\",\"21.07.1968\",\"Gesch\xE4"
      "ftlich\"\r\n"
      "\"Herr\",\"Bruno\",\"\xD6zdemir\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";

} // namespace

TEST_F(CsvImport, MailProgramExportInWindows1252BecomesTheMappedAddresses)
{
    const QString path = file(QStringLiteral("outlook.csv"), outlookGerman);
    CSV_Import dialog;
    ASSERT_TRUE(dialog.readFile(path));
    EXPECT_EQ(
        dialog.fileInfoText(), QStringLiteral("Zeichensatz: Windows-1252, Trennzeichen: Komma"));
    EXPECT_EQ(dialog.grid()->rowCount(), 12);
    EXPECT_EQ(dialog.grid()->item(4, 0)->text(), QStringLiteral("Straße geschäftlich"));

    // Mapped through the grid as the field chooser would: row 2 is "Vorname" etc.
    const std::pair<int, int> rowsToFields[] = { { 3, 1 }, { 2, 2 }, { 1, 3 }, { 4, 6 }, { 5, 7 },
        { 6, 8 }, { 7, 9 }, { 11, 5 }, { 8, 18 }, { 9, 20 }, { 10, 22 }, { 12, 16 } };
    for (const auto &[row, field] : rowsToFields)
        dialog.chooseField(row, field);
    EXPECT_EQ(dialog.grid()->item(2, 1)->text(), QStringLiteral("Nachname"));

    ASSERT_TRUE(dialog.ButtonImport_Click());
    EXPECT_EQ(dialogs.texts().constLast(), QStringLiteral(" 2 Datensätze importiert"));
    ASSERT_EQ(records::upperBound(AddressRecords), 2);

    const AddressRecord &a = AddressRecords.at(1);
    EXPECT_EQ(a.LastName, QStringLiteral("Krämer"));
    EXPECT_EQ(a.FirstName, QStringLiteral("Hannelore"));
    EXPECT_EQ(a.Title, QStringLiteral("Frau"));
    EXPECT_EQ(a.Company, QStringLiteral("Krämer & Co. KG"));
    EXPECT_EQ(a.Street, QStringLiteral("Lindenallee 7"));
    EXPECT_EQ(a.ZipCode, QStringLiteral("50667"));
    EXPECT_EQ(a.City, QStringLiteral("Köln"));
    EXPECT_EQ(a.Category, QStringLiteral("Geschäftlich"));
    EXPECT_EQ(a.Number[1], QStringLiteral("0221 987654"));
    EXPECT_EQ(a.Number[2], QStringLiteral("0170 1112223"));
    EXPECT_EQ(a.Number[3], QStringLiteral("h.kraemer@example.de"));
    EXPECT_EQ(platform::toQDate(a.Birthday), QDate(1968, 7, 21));
    EXPECT_NE(a.ShowBirthday, 0);
    EXPECT_EQ(a.BirthdayShort, 1);
    EXPECT_EQ(a.Label[1], settings::PhoneLabels.at(0));
    EXPECT_EQ(a.Label[5], settings::PhoneLabels.at(4));
    EXPECT_EQ(a.Uid.size(), 32);

    const AddressRecord &b = AddressRecords.at(2);
    EXPECT_EQ(b.LastName, QStringLiteral("Özdemir"));
    EXPECT_EQ(b.Category, QStringLiteral("Importiert"));
    EXPECT_EQ(b.Birthday, platform::NoDate);
    EXPECT_EQ(b.ShowBirthday, 0);
    EXPECT_EQ(b.Id, a.Id + 1);
    EXPECT_EQ(birthdayRuns, 1);
}

TEST_F(CsvImport, AddressServiceExportInUtf8WithQuotedLineBreaks)
{
    // An English address service's export: UTF-8 with byte order mark, a note over two lines.
    const QString path = file(QStringLiteral("contacts.csv"),
        "\xEF\xBB\xBFName,Given Name,Family Name,Birthday,E-mail 1 - Value,Notes\r\n"
        "Zo\xC3\xAB Fairbanks,Zo\xC3\xAB,Fairbanks,1985-04-12,zoe@example.com,\"met at "
        "\"\"Kiel\"\" fair\r\nsecond line\"\r\n");
    CSV_Import dialog;
    ASSERT_TRUE(dialog.readFile(path));
    EXPECT_EQ(
        dialog.fileInfoText(), QStringLiteral("Zeichensatz: UTF-8 (mit BOM), Trennzeichen: Komma"));
    map({ { 1, 3 }, { 2, 2 }, { 5, 4 }, { 18, 5 }, { 27, 6 } });
    ASSERT_TRUE(dialog.ButtonImport_Click());
    ASSERT_EQ(records::upperBound(AddressRecords), 1);
    const AddressRecord &a = AddressRecords.at(1);
    EXPECT_EQ(a.FirstName, QStringLiteral("Zoë"));
    EXPECT_EQ(a.LastName, QStringLiteral("Fairbanks"));
    EXPECT_EQ(platform::toQDate(a.Birthday), QDate(1985, 4, 12));
    EXPECT_EQ(a.Number[1], QStringLiteral("zoe@example.com"));
    EXPECT_EQ(a.Note, QStringLiteral("met at \"Kiel\" fair<br/>second line"));
}

TEST_F(CsvImport, SpreadsheetWithRaggedRowsAndBirthdaysWithoutYear)
{
    const QString path = file(QStringLiteral("tabelle.csv"),
        "Nachname;Vorname;Geburtstag;Ort\n"
        "Lindqvist;Maja;03.05.;Ulm;überzählig\n"
        "Brandt;Ole\n"
        "\n");
    CSV_Import dialog;
    ASSERT_TRUE(dialog.readFile(path));
    EXPECT_EQ(dialog.fileInfoText(), QStringLiteral("Zeichensatz: UTF-8, Trennzeichen: Semikolon"));
    map({ { 1, 1 }, { 2, 2 }, { 5, 3 }, { 9, 4 } });
    ASSERT_TRUE(dialog.ButtonImport_Click());
    // The blank line gives no address; the message counts it.
    ASSERT_EQ(records::upperBound(AddressRecords), 2);
    EXPECT_EQ(dialogs.texts().constLast(),
        QStringLiteral(" 2 Datensätze importiert\r\n\r\n1 Zeile ohne Daten in den zugeordneten "
                       "Spalten wurde übersprungen."));
    const AddressRecord &maja = AddressRecords.at(1);
    EXPECT_EQ(maja.City, QStringLiteral("Ulm"));
    EXPECT_EQ(platform::Year(maja.Birthday), 100);
    EXPECT_EQ(platform::Month(maja.Birthday), 5);
    EXPECT_EQ(platform::Day(maja.Birthday), 3);
    EXPECT_NE(maja.ShowBirthday, 0);
    EXPECT_EQ(AddressRecords.at(2).LastName, QStringLiteral("Brandt"));
    EXPECT_TRUE(AddressRecords.at(2).City.isEmpty());
    EXPECT_EQ(AddressRecords.at(2).Category, QStringLiteral("Importiert"));
}

// A line whose mapped cells hold nothing of an address is no address: not a company-only line
// when only the first name is mapped, not a category or the name of a number alone.
TEST_F(CsvImport, LinesWithNothingMappedAreLeftOutAndCounted)
{
    const QString path = file(QStringLiteral("firmen.csv"),
        "Firma,Vorname,Kategorie,Telefonart,Geburtstag\r\n"
        "Sommer & Co.,,,,\r\n" // the company is not mapped
        ",Anna,Freunde,privat,\r\n"
        ",,Freunde,,\r\n" // a category alone
        ",  ,,Mobil,\r\n" // blanks and the name of a number
        ",,,,0.0.00\r\n" // an empty date is no birthday
        ",,,,12.04.1990\r\n" // a birthday alone is one
        "\r\n"
        ",,,,\r\n");
    CSV_Import dialog;
    ASSERT_TRUE(dialog.readFile(path));
    map({ { 2, 2 }, { 16, 3 }, { 17, 4 }, { 5, 5 } });
    const qint32 firstId = records::idsOf(AddressRecords).next();
    ASSERT_TRUE(dialog.ButtonImport_Click());
    EXPECT_EQ(dialogs.texts().constLast(),
        QStringLiteral(" 2 Datensätze importiert\r\n\r\n6 Zeilen ohne Daten in den zugeordneten "
                       "Spalten wurden übersprungen."));
    ASSERT_EQ(records::upperBound(AddressRecords), 2);
    const AddressRecord &anna = AddressRecords.at(1);
    EXPECT_EQ(anna.FirstName, QStringLiteral("Anna"));
    EXPECT_EQ(anna.Category, QStringLiteral("Freunde"));
    EXPECT_EQ(anna.Label[1], QStringLiteral("privat"));
    const AddressRecord &born = AddressRecords.at(2);
    EXPECT_TRUE(born.FirstName.isEmpty());
    EXPECT_EQ(platform::toQDate(born.Birthday), QDate(1990, 4, 12));
    // The ids follow each other over the lines left out.
    EXPECT_EQ(QList<qint32>({ anna.Id, born.Id }), QList<qint32>({ firstId, firstId + 1 }));

    // Nothing mapped at all: every line is left out, and the message says so.
    CsvFieldMap.fill(0);
    ASSERT_TRUE(dialog.ButtonImport_Click());
    EXPECT_EQ(dialogs.texts().constLast(),
        QStringLiteral(" 0 Datensätze importiert\r\n\r\n8 Zeilen ohne Daten in den zugeordneten "
                       "Spalten wurden übersprungen."));
    EXPECT_EQ(records::upperBound(AddressRecords), 2);
}

// Return in the mapping grid chooses the row's field, as a double-click does; it does not
// press the default button "Import" before the mapping is done.
TEST_F(CsvImport, ReturnInTheGridChoosesAFieldAndDoesNotImport)
{
    const QString path = file(QStringLiteral("zwei.csv"), "Name,Ort\r\nAhrens,Ulm\r\n");
    CSV_Import dialog;
    ASSERT_TRUE(dialog.readFile(path));
    dialog.show();
    QTableWidget *grid = dialog.grid();
    grid->setFocus();
    grid->setCurrentCell(1, 0);
    dialogs.clear();
    const std::pair<Qt::Key, int> keys[] = { { Qt::Key_Return, 9 }, { Qt::Key_Enter, 8 } };
    for (const auto &[key, field] : keys) {
        int chooserShown = 0;
        // The chooser is modal: it is answered from the event loop it runs.
        QTimer::singleShot(0, &dialog, [&chooserShown, chosen = field] {
            auto *chooser = qobject_cast<FieldSelect *>(QApplication::activeModalWidget());
            if (!chooser)
                return;
            ++chooserShown;
            chooser->combo()->setCurrentIndex(chosen);
            chooser->ButtonOK_Click();
        });
        QTest::keyClick(grid, key);
        EXPECT_EQ(chooserShown, 1) << key;
        EXPECT_EQ(CsvFieldMap[field], 2) << key;
        EXPECT_EQ(grid->item(1, 1)->text(), settings::AddressFieldNames[field]) << key;
    }
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    EXPECT_EQ(records::upperBound(AddressRecords), 0);
    EXPECT_FALSE(dialogs.texts().join(u'|').contains(QStringLiteral("importiert")));
}

// Return (which reaches the default button "Import") and a click on "Import" before a file
// is read import nothing: the dialog says so and stays open for the file.
TEST_F(CsvImport, ImportBeforeAFileIsReadSaysSoAndStaysOpen)
{
    const QByteArray book = testsupport::readBytes(records::CurrentAddressFile);
    CSV_Import dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QPushButton *import = nullptr;
    for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
        if (button->text() == QLatin1String("Import"))
            import = button;
    }
    ASSERT_NE(import, nullptr);
    ASSERT_TRUE(import->isDefault());
    QWidget *focus = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
    const QString notRead = QStringLiteral("Es wurde noch keine Datei eingelesen.");

    QTest::keyClick(focus, Qt::Key_Return);
    QTest::mouseClick(import, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), QStringList({ notRead, notRead }));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    EXPECT_EQ(records::upperBound(AddressRecords), 0);
    EXPECT_EQ(testsupport::readBytes(records::CurrentAddressFile), book);

    // Once a file is read, the same key imports it and closes the dialog.
    ASSERT_TRUE(dialog.readFile(file(QStringLiteral("eins.csv"), "Name\r\nAhrens\r\n")));
    map({ { 1, 1 } });
    dialogs.clear();
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_EQ(dialogs.texts(), QStringList({ QStringLiteral(" 1 Datensätze importiert") }));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    ASSERT_EQ(records::upperBound(AddressRecords), 1);
    EXPECT_EQ(AddressRecords.at(1).LastName, QStringLiteral("Ahrens"));
}

TEST_F(CsvImport, ColumnBeyondTheFileReadsEmpty)
{
    const QString path = file(QStringLiteral("schmal.csv"), "Nachname\nAhrens\n");
    CSV_Import dialog;
    ASSERT_TRUE(dialog.readFile(path));
    map({ { 1, 1 }, { 9, 7 } }); // a template of a wider file
    EXPECT_EQ(dialog.grid()->rowCount(), 1);
    ASSERT_TRUE(dialog.ButtonImport_Click());
    ASSERT_EQ(records::upperBound(AddressRecords), 1);
    EXPECT_EQ(AddressRecords.at(1).LastName, QStringLiteral("Ahrens"));
    EXPECT_TRUE(AddressRecords.at(1).City.isEmpty());
}

TEST_F(CsvImport, FailedWriteLeavesFileAndBookAsTheyWere)
{
    AddressRecord present;
    present.LastName = QStringLiteral("Vorhanden");
    present.Id = 7;
    storeAddresses({ present });
    const QByteArray before = testsupport::readBytes(records::CurrentAddressFile);
    const QList<AddressRecord> inMemory = AddressRecords;

    const QString path = file(QStringLiteral("neu.csv"), "Nachname\nNeu\n");
    CSV_Import dialog;
    ASSERT_TRUE(dialog.readFile(path));
    map({ { 1, 1 } });
    dialogs.clear();
    platform::setFailingWritesForTest(true);
    EXPECT_FALSE(dialog.ButtonImport_Click());
    platform::setFailingWritesForTest(false);

    EXPECT_EQ(testsupport::readBytes(records::CurrentAddressFile), before);
    ASSERT_EQ(AddressRecords.size(), inMemory.size());
    EXPECT_EQ(AddressRecords.at(1).LastName, QStringLiteral("Vorhanden"));
    EXPECT_EQ(dialogs.texts().constLast(), QStringLiteral("Fehler beim Import"));
    EXPECT_FALSE(dialogs.texts().join(u'|').contains(QStringLiteral("importiert")));
    EXPECT_EQ(birthdayRuns, 0);
}

TEST_F(CsvImport, BadFilesAreRefusedNamingThem)
{
    CSV_Import dialog;
    const QString open = file(QStringLiteral("offen.csv"), "Name\n\"Anna\n");
    EXPECT_FALSE(dialog.readFile(open));
    EXPECT_TRUE(dialogs.texts().constLast().contains(open));
    EXPECT_FALSE(dialog.grid()->isEnabled());

    const QString missing = folder + QStringLiteral("/fehlt.csv");
    EXPECT_FALSE(dialog.readFile(missing));
    EXPECT_EQ(dialogs.texts().constLast(), QStringLiteral("Datei existiert nicht: ") + missing);
}

TEST_F(CsvImport, FieldChoiceMovesReplacesAndRemoves)
{
    // Row 3 shows "Ort"; choosing "Ort" for row 1 moves it there.
    CsvFieldMap[9] = 3;
    applyFieldChoice(1, 0, 9);
    EXPECT_EQ(CsvFieldMap[9], 1);
    // Choosing "PLZ" for row 1 replaces "Ort".
    applyFieldChoice(1, 9, 8);
    EXPECT_EQ(CsvFieldMap[8], 1);
    EXPECT_EQ(CsvFieldMap[9], 0);
    // "- kein Import" removes it.
    applyFieldChoice(1, 8, 0);
    EXPECT_EQ(CsvFieldMap[8], 0);
    // A later field wins a shared row; mappings beyond the columns are not shown.
    CsvFieldMap[1] = 2;
    CsvFieldMap[2] = 2;
    CsvFieldMap[27] = 5;
    const QStringList shown = mappedFieldNames(3);
    EXPECT_EQ(shown, QStringList({ "", "", "Vorname", "" }));
    EXPECT_EQ(fieldIndexOfName(QStringLiteral("Notiz")), 27);
}

TEST_F(CsvImport, TemplatesHoldTwentyThreeFields)
{
    for (int i = 1; i <= 27; ++i)
        CsvFieldMap[i] = qint16(i % 5);
    const QString path = folder + QStringLiteral("/vorlage.ct2");
    ASSERT_TRUE(saveCsvTemplate(path));
    const QByteArray bytes = testsupport::readBytes(path);
    EXPECT_EQ(bytes.count("\r\n"), 23);
    EXPECT_TRUE(bytes.startsWith("1\r\n2\r\n3\r\n4\r\n0\r\n"));

    CsvFieldMap.fill(9);
    ASSERT_TRUE(loadCsvTemplate(path));
    for (int i = 1; i <= 23; ++i)
        EXPECT_EQ(CsvFieldMap[i], i % 5) << i;
    // Fields 24 to 27 are no part of a template.
    for (int i = 24; i <= 27; ++i)
        EXPECT_EQ(CsvFieldMap[i], 9) << i;

    // Blanks around the numbers are fine; a line that is no number stops the load, and the
    // numbers before it stay.
    const QString spaced = file(QStringLiteral("blank.ct2"), QByteArray(" 3 \r\n").repeated(23));
    ASSERT_TRUE(loadCsvTemplate(spaced));
    EXPECT_EQ(CsvFieldMap[23], 3);
    const QString broken = file(QStringLiteral("kaputt.ct2"), "4\r\n5\r\nx\r\n");
    EXPECT_FALSE(loadCsvTemplate(broken));
    EXPECT_EQ(CsvFieldMap[1], 4);
    EXPECT_EQ(CsvFieldMap[2], 5);
    EXPECT_EQ(CsvFieldMap[3], 3);
}
