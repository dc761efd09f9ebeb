// Printing to a file through Qt's own print dialog, as the user does it: "Drucken" and the
// print button of "Druckvorschau", the printer "Print to File (PDF)", the open calendar typed
// as the output file and the dialog's overwrite question answered "Yes". The program refuses
// the file before anything is written, and no data file and not the settings file changes.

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

    // Answers the windows as the user does, each once: the preview's print button, the print
    // dialog (the file printer, the file name, "Print"), its overwrite question ("Yes").
    void answerAsTheUser(const QString &target)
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
            { QStringLiteral("QPrintDialog"), [this, target](QWidget *w) {
                 if (answered.contains(QStringLiteral("print dialog")))
                     return;
                 answered << QStringLiteral("print dialog");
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
                 QTest::keyClicks(name, target);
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

TEST_F(PrintToFile, TheOpenCalendarIsRefusedAsTheOutputFileOfEveryWayOfPrinting)
{
    if (!platform::HtmlView::printingAvailable())
        GTEST_SKIP() << "built without Qt PDF";
    // The settings file exists, as after every start.
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT")).sync();
    const QString calendar = records::CurrentCalendarFile;
    watchDialogs();
    for (const char *command : { "File_Print_display", "File_print_preview" }) {
        SCOPED_TRACE(command);
        const QList<QByteArray> before = everyFile();
        ASSERT_FALSE(before.constFirst().isEmpty());
        answerAsTheUser(calendar);
        dialogs.clear();
        mainwindow::runCommand(QLatin1String(command));
        EXPECT_TRUE(answered.contains(QStringLiteral("print dialog")))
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
    }
    // The calendar is still the program's: it is read as its calendar again.
    EXPECT_TRUE(testsupport::readBytes(calendar).contains("<!DOCTYPE corvessa"));
}
