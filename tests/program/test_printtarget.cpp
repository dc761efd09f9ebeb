// Printing to a file through Qt's own print dialog, as the user does it: "Drucken" and the
// print button of "Druckvorschau", the printer "Print to File (PDF)", the open calendar typed
// as the output file and the dialog's overwrite question answered "Yes". The program refuses
// the file before anything is written, and no data file and not the settings file changes;
// the print dialog comes back, and another file typed there is printed, by both ways alike.

#include "programfixture.h"

#include "records/appstate.h"
#include "settings/settingsstore.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace programtesting;

namespace {

QString withoutMnemonic(QString text)
{
    return text.remove(u'&');
}

class PrintToFile : public ProgramFixture
{
protected:
    // The data files and the settings file as they are on the disk.
    QList<QByteArray> everyFile() const
    {
        QList<QByteArray> bytes;
        for (const QString &path :
            { records::CurrentCalendarFile, records::CurrentAddressFile, records::CurrentDiaryFile,
                records::CurrentNotesFile, settings::userSettingsFileName() })
            bytes.append(testsupport::readBytes(path));
        return bytes;
    }

    // Answers the windows as the user does: the preview's print button, once; each print
    // dialog that opens with the next of targets (the file printer, the file name, "Print"),
    // cancelled when none is left; the overwrite question with "Yes".
    void answerAsTheUser(const QStringList &targets)
    {
        answered.clear();
        answers.clear();
        answers.push_back(
            { QStringLiteral("QPrintPreviewDialog"), [this](QWidget *w) {
                 if (answered.contains(QStringLiteral("preview")))
                     return;
                 answered << QStringLiteral("preview");
                 for (QAction *action : w->findChildren<QAction *>()) {
                     const QString text = withoutMnemonic(action->text());
                     if (text == QLatin1String("Print") || text == QLatin1String("Drucken")) {
                         action->trigger();
                         return;
                     }
                 }
                 ADD_FAILURE() << "no print button in the preview";
             } });
        answers.push_back(
            { QStringLiteral("QPrintDialog"), [this, targets](QWidget *w) {
                 const qsizetype shown = answered.count(QStringLiteral("print dialog"));
                 answered << QStringLiteral("print dialog");
                 if (shown >= targets.size()) {
                     qobject_cast<QDialog *>(w)->reject();
                     return;
                 }
                 auto *printers = w->findChild<QComboBox *>(QStringLiteral("printers"));
                 auto *name = w->findChild<QLineEdit *>(QStringLiteral("filename"));
                 if (!printers || !name) {
                     ADD_FAILURE() << "no printer list or file name in the dialog";
                     return;
                 }
                 for (int i = 0; i < printers->count(); ++i) {
                     if (printers->itemText(i).contains(QLatin1String("PDF")))
                         printers->setCurrentIndex(i);
                 }
                 name->setFocus();
                 QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
                 QTest::keyClicks(name, targets.at(shown));
                 for (QPushButton *button : w->findChildren<QPushButton *>()) {
                     const QString text = withoutMnemonic(button->text());
                     if (text == QLatin1String("Print") || text == QLatin1String("Drucken")) {
                         QTest::mouseClick(button, Qt::LeftButton);
                         return;
                     }
                 }
                 ADD_FAILURE() << "no print button in the print dialog";
             } });
        answers.push_back({ QStringLiteral("QMessageBox"), [this](QWidget *w) {
                               answered << QStringLiteral("overwrite question");
                               auto *box = qobject_cast<QMessageBox *>(w);
                               if (box && box->button(QMessageBox::Yes))
                                   QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
                               else if (box)
                                   box->reject();
                           } });
    }

    QStringList answered;
};

} // namespace

// The pictures of the pages in a PDF the program printed: their widths in dots.
QList<int> pictureWidths(const QByteArray &pdf)
{
    QList<int> widths;
    static const QRegularExpression width(QStringLiteral("/Width (\\d+)"));
    for (auto it = width.globalMatch(QString::fromLatin1(pdf)); it.hasNext();)
        widths << it.next().captured(1).toInt();
    return widths;
}

TEST_F(PrintToFile, TheOpenCalendarIsRefusedAsTheOutputFileOfEveryWayOfPrinting)
{
    if (!platform::HtmlView::printingAvailable())
        GTEST_SKIP() << "built without Qt PDF";
    // The settings file exists, as after every start.
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT")).sync();
    const QString calendar = records::CurrentCalendarFile;
    watchDialogs();
    QList<QByteArray> printed;
    for (const char *command : { "File_Print_display", "File_print_preview" }) {
        SCOPED_TRACE(command);
        const QList<QByteArray> before = everyFile();
        ASSERT_FALSE(before.constFirst().isEmpty());
        const QString other
            = folder + QLatin1Char('/') + QLatin1String(command) + QStringLiteral(".pdf");
        answerAsTheUser({ calendar, other });
        dialogs.clear();
        mainwindow::runCommand(QLatin1String(command));
        EXPECT_EQ(answered.count(QStringLiteral("print dialog")), 2)
            << opened.join(u'|').toStdString();
        EXPECT_TRUE(answered.contains(QStringLiteral("overwrite question")))
            << opened.join(u'|').toStdString();
        ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.texts().join(u'|').toStdString();
        EXPECT_EQ(dialogs.messages[0].text,
            QStringLiteral("Die Datei ") + calendar
                + QStringLiteral(" ist als Kalenderdatei geöffnet und kann hier nicht "
                                 "überschrieben werden.\r\nBitte wählen Sie eine andere Datei."));
        EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Drucken"));
        EXPECT_EQ(everyFile(), before);
        printed << testsupport::readBytes(other);
        EXPECT_TRUE(printed.constLast().startsWith("%PDF-"));
    }
    // The calendar is still the program's: it is read as its calendar again.
    EXPECT_TRUE(testsupport::readBytes(calendar).contains("<!DOCTYPE corvessa"));
    // Printed from the preview, the pages are as fine as printed by "Drucken": not at the
    // screen's 96 dots per inch (an A4 page 794 dots wide).
    ASSERT_EQ(printed.size(), 2);
    const QList<int> widths = pictureWidths(printed.constFirst());
    ASSERT_FALSE(widths.isEmpty());
    EXPECT_GT(widths.constFirst(), 2000);
    EXPECT_EQ(pictureWidths(printed.constLast()), widths);
}
