// The calendar imports that offer a new file, run from the menu as the user runs them, with
// the program's own file dialogs: the new calendar is made only for a source that was read.

#include "exchange/birthdaycsv_ui.h"
#include "modalanswers.h"
#include "programfixture.h"
#include "records/appstate.h"

#include <QFileDialog>
#include <QPushButton>
#include <QTest>

namespace {

class ImportNewFile : public programtesting::ProgramFixture
{
protected:
    // Answers the new calendar's dialog with newFile and the source's with source (empty:
    // "Abbrechen").
    void answerFileDialogs(const QString &newFile, const QString &source)
    {
        answers.clear();
        answers.push_back({ QStringLiteral("Neue Kalenderatei"),
            [newFile](QWidget *w) { testsupport::enterIntoFileDialog(w, newFile); } });
        answers.push_back({ QStringLiteral("Datei importieren"), [source](QWidget *w) {
                               if (source.isEmpty())
                                   static_cast<QDialog *>(w)->reject();
                               else
                                   testsupport::enterIntoFileDialog(w, source);
                           } });
        // The birthday list window: the file as its "..." sets it, "Import", then "Abbrechen"
        // while it is still open.
        answers.push_back({ QStringLiteral("Import_Birthday_csv"), [source](QWidget *w) {
                               auto *dialog = static_cast<exchange::Import_Birthday_csv *>(w);
                               const auto click = [dialog](const QString &text) {
                                   for (QPushButton *b : dialog->findChildren<QPushButton *>())
                                       if (b->text() == text)
                                           QTest::mouseClick(b, Qt::LeftButton);
                               };
                               if (!source.isEmpty() && dialog->setFile(source))
                                   click(QStringLiteral("Import"));
                               if (dialog->isVisible())
                                   click(QStringLiteral("Abbrechen"));
                           } });
    }

    QString startFile() const
    {
        return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT"))
            .value(QStringLiteral("DefaultFilename"))
            .toString();
    }
};

} // namespace

// "Neue Datei anlegen?" answered "Ja", a new file named, then a picture picked as the source, or
// the source's dialog cancelled: the program stays with the user's calendar, and the new file
// is not there.
TEST_F(ImportNewFile, ARefusedOrCancelledSourceLeavesTheUsersCalendar)
{
    const QString picture = folder + QStringLiteral("/bild.png");
    testsupport::writeBytes(picture, QByteArrayLiteral("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10"));
    const QString newFile = folder + QStringLiteral("/neu-import.cvk");
    const QString calendar = records::CurrentCalendarFile;
    const QString caption = form->windowTitle();
    const int records = records::upperBound(records::CalendarRecords);
    const QString started = startFile();
    ASSERT_TRUE(caption.contains(QStringLiteral("kalender-beispiel.cvk")));
    watchDialogs();

    const struct
    {
        const char *command;
        QString source;
    } cases[] = {
        { "File_Import_Rmd", picture },
        { "File_Import_Rmd", QString() },
        { "File_Import_Birhtday_Csv", picture },
        { "File_Import_Birhtday_Csv", QString() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.source.toStdString());
        answerFileDialogs(newFile, c.source);
        opened.clear();
        dialogs.clear();
        dialogs.answers = { ui::Answer::Yes };
        mainwindow::runCommand(QLatin1String(c.command));
        ASSERT_FALSE(opened.isEmpty());
        EXPECT_TRUE(opened.constFirst().contains(QStringLiteral("Neue Kalenderatei")))
            << opened.join(u'|').toStdString();
        if (!c.source.isEmpty()) {
            EXPECT_TRUE(dialogs.texts().constLast().startsWith(
                QStringLiteral("Die Datei kann nicht importiert werden: ") + picture))
                << dialogs.texts().join(u'|').toStdString();
        }
        EXPECT_EQ(form->windowTitle().toStdString(), caption.toStdString());
        EXPECT_EQ(records::CurrentCalendarFile.toStdString(), calendar.toStdString());
        EXPECT_EQ(records::upperBound(records::CalendarRecords), records);
        EXPECT_EQ(startFile().toStdString(), started.toStdString());
        EXPECT_FALSE(QFile::exists(newFile));
    }

    // A source read whole goes into the new calendar, which the program then shows.
    const QString older = folder + QStringLiteral("/alt.rmd");
    testsupport::writeBytes(older, "<record>\r\nJahrestag\r\n</record>\r\n");
    answerFileDialogs(newFile, older);
    dialogs.clear();
    dialogs.answers = { ui::Answer::Yes };
    mainwindow::runCommand(QStringLiteral("File_Import_Rmd"));
    EXPECT_EQ(dialogs.texts().constLast(), QStringLiteral(" 1 Datensätze importiert"));
    EXPECT_TRUE(form->windowTitle().contains(QStringLiteral("neu-import.cvk")));
    EXPECT_EQ(records::CurrentCalendarFile, newFile);
    EXPECT_EQ(startFile(), newFile);
    EXPECT_TRUE(testsupport::readBytes(newFile).contains("Jahrestag"));
}
