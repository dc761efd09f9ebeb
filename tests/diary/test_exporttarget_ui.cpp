// The diary's RTF export writes a file the user picks in the file dialog: one of the program's
// open data files is refused and stays as it was.

#include "diary/diary.h"
#include "diary/diaryexport_ui.h"
#include "modalanswers.h"
#include "platform/messages.h"
#include "platform/oledate.h"
#include "records/appstate.h"
#include "records/calendarrecord.h"
#include "records/diaryfile.h"
#include "records/protection.h"
#include "testsupport.h"

#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class DiaryExportTarget : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = testsupport::freshFolder(QStringLiteral("diaryexport"));
        saved = { records::CurrentCalendarFile, records::CurrentAddressFile,
            records::CurrentDiaryFile, records::CurrentNotesFile };
        records::CurrentCalendarFile = folder + QStringLiteral("/kalender.cvk");
        records::CurrentAddressFile = folder + QStringLiteral("/adressen.cva");
        records::CurrentDiaryFile = folder + QStringLiteral("/tagebuch.cvt");
        records::CurrentNotesFile = folder + QStringLiteral("/notizen.cvn");
        testsupport::writeBytes(records::CurrentCalendarFile, "Kalender");
        testsupport::writeBytes(records::CurrentAddressFile, "Adressen");
        testsupport::writeBytes(records::CurrentNotesFile, "Notizen");
        records::clearDiaryFileBlock();
        records::DiaryEncrypted = records::False;
        records::DiaryPassword.clear();
        records::DiaryLoaded = true;
        diary::DiaryLocked = false;
        records::DiaryRecords = QList<records::DiaryRecord>(2);
        records::DiaryRecords[1].EntryDate = platform::DateSerial(2025, 2, 14);
        records::DiaryRecords[1].RTFText = QStringLiteral("{\\rtf1\\ansi Eintrag\\par }");
        ASSERT_TRUE(records::Write_diaryXMLData(records::CurrentDiaryFile, records::DiaryRecords));
    }
    void TearDown() override
    {
        records::CurrentCalendarFile = saved.at(0);
        records::CurrentAddressFile = saved.at(1);
        records::CurrentDiaryFile = saved.at(2);
        records::CurrentNotesFile = saved.at(3);
        records::DiaryRecords = QList<records::DiaryRecord>(1);
        records::DiaryLoaded = false;
    }

    // Opens the export window and, for each path in turn, clicks "Exportieren" and enters the
    // path in the file dialog; when the export window is still open after the last one, closes
    // it with "Abbrechen". True when the export window closed by itself after the last path.
    bool exportTo(const QStringList &paths)
    {
        qsizetype picked = 0;
        qsizetype clicked = 0;
        bool closedByItself = true;
        const testsupport::ModalAnswers answers([&](QWidget *window) {
            if (qobject_cast<QFileDialog *>(window)) {
                if (picked < paths.size())
                    testsupport::enterIntoFileDialog(window, paths.at(picked++));
                return;
            }
            auto *dialog = qobject_cast<QDialog *>(window);
            if (!dialog || dialog->windowTitle() != QStringLiteral("Tagebuch exportieren"))
                return;
            if (clicked == paths.size()) {
                closedByItself = false;
                dialog->reject();
                return;
            }
            ++clicked;
            QTest::mouseClick(testsupport::buttonCaptioned(dialog, QStringLiteral("Exportieren")),
                Qt::LeftButton);
        });
        diary::showExportDiary(nullptr);
        return picked == paths.size() && closedByItself;
    }
    bool exportTo(const QString &path) { return exportTo(QStringList { path }); }

    QString folder;
    QStringList saved;
    ui::ScopedScriptedDialogs dialogs;
};

} // namespace

TEST_F(DiaryExportTarget, OpenDataFilesAreRefusedAndAnyOtherFileIsAskedFor)
{
    const struct
    {
        QString path;
        const char *role;
    } cases[] = {
        { records::CurrentCalendarFile, "Kalenderdatei" },
        { records::CurrentAddressFile, "Adressendatei" },
        { records::CurrentDiaryFile, "Tagebuchdatei" },
        { records::CurrentNotesFile, "Notizdatei" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QByteArray before = testsupport::readBytes(c.path);
        dialogs.clear();
        dialogs.defaultAnswer = ui::Answer::Ok;
        EXPECT_FALSE(exportTo(c.path));
        ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.texts().join(u'\n').toStdString();
        EXPECT_EQ(dialogs.messages[0].text,
            QStringLiteral("Die Datei ") + c.path + QStringLiteral(" ist als ")
                + QLatin1String(c.role)
                + QStringLiteral(" geöffnet und kann hier nicht überschrieben werden.\r\n"
                                 "Bitte wählen Sie eine andere Datei."));
        EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Datei speichern"));
        EXPECT_EQ(testsupport::readBytes(c.path), before);
    }

    // Another existing file: the question, and OK writes the export there.
    const QString old = folder + QStringLiteral("/alt.rtf");
    testsupport::writeBytes(old, "alt");
    dialogs.clear();
    dialogs.answers = { ui::Answer::Ok };
    EXPECT_TRUE(exportTo(old));
    EXPECT_EQ(dialogs.texts(),
        QStringList { QStringLiteral("Datei bereits vorhanden, Überschreiben? ") + old });
    EXPECT_TRUE(testsupport::readBytes(old).startsWith("{\\rtf1"));
}

// A file in a folder that takes none (made read-only by its owner): the export says why, in the
// words of every failed write, and its window stays open with its dates, so that another name
// can be given at once; that one is written.
TEST_F(DiaryExportTarget, AFailedExportSaysWhyAndTheWindowStaysOpenForAnotherName)
{
    const QString closed = folder + QStringLiteral("/schreibgeschuetzt");
    ASSERT_TRUE(QDir().mkpath(closed));
    const testsupport::UnwritableFolder unwritable(closed);
    if (!unwritable.holds())
        GTEST_SKIP() << "the folder cannot be made unwritable for this process";
    const QString refused = closed + QStringLiteral("/tagebuch.rtf");
    const QString other = folder + QStringLiteral("/tagebuch.rtf");
    EXPECT_TRUE(exportTo({ refused, other }));
    ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(dialogs.messages[0].text,
        QStringLiteral("Datei konnte nicht gespeichert werden: ") + refused
            + QStringLiteral(" (Keine Berechtigung zum Schreiben in diesem Ordner)"));
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Datei speichern"));
    EXPECT_EQ(dialogs.messages[0].icon, ui::Icon::Critical);
    EXPECT_TRUE(QDir(closed).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_TRUE(testsupport::readBytes(other).startsWith("{\\rtf1"));
}
