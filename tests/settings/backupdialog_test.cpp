// The backup dialog: a backup with the values shown, OK storing them, Esc as OK,
// "Abbrechen" storing nothing.

#include "settings/backup.h"
#include "settings/backup_ui.h"
#include "settings/settings.h"

#include "platform/folders.h"
#include "platform/messages.h"
#include "testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace settings;

namespace {

TEST(BackupDialog, BackupWithTheShownValuesAndOkStoresThem)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("backupdialog"));
    const QString data = folder + "/kalender.cvk";
    testsupport::writeBytes(data, "Kalender\r\n");
    SettingBackupPath = folder + "/nirgends";
    SettingBackupFile = QStringLiteral("alt");
    SettingBackupDays = 7;
    SettingDoAutoBackup = 0;
    SettingBackupLast = QStringLiteral("2026-01-01");

    ui::ScopedScriptedDialogs dialogs;
    {
        Directory_Select dialog(nullptr, [data] { return QStringList { data }; });
        EXPECT_EQ(dialog.textBackupDays()->text(), QStringLiteral("7"));
        EXPECT_TRUE(dialog.buttonBackup()->isDefault());
        dialog.dir1()->setText(folder);
        dialog.textFilename()->setText(QStringLiteral(" neu "));
        dialog.textBackupDays()->setText(QStringLiteral("1"));
        dialog.checkBackup()->setChecked(true);
        dialog.buttonBackup()->click();
        const QString archive = backupArchiveName(folder, QStringLiteral("neu"), platform::Date());
        EXPECT_TRUE(QFileInfo::exists(archive));
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages.at(0).text,
            QStringLiteral("Dateien in ") + archive + QStringLiteral(" gesichert"));
        EXPECT_EQ(SettingBackupLast, platform::isoDate(platform::Date()));
        // Not stored before OK.
        EXPECT_EQ(SettingBackupFile, QStringLiteral("alt"));
        dialog.reject(); // Esc is OK
    }
    EXPECT_EQ(SettingBackupFile, QStringLiteral(" neu "));
    EXPECT_EQ(SettingBackupDays, 1);
    EXPECT_EQ(SettingDoAutoBackup, 1);

    // A folder that does not exist: the reason, never an empty box; Abbrechen stores nothing.
    {
        Directory_Select dialog(nullptr, [data] { return QStringList { data }; });
        dialog.dir1()->setText(folder + "/nirgends");
        dialog.buttonBackup()->click();
        ASSERT_EQ(dialogs.messages.size(), 2);
        EXPECT_TRUE(dialogs.messages.at(1).text.contains(QLatin1String("existiert nicht")));
        dialog.buttonCancel()->click();
    }
    EXPECT_EQ(SettingBackupPath, folder);
}

// Days typed beyond the range (about ninety years) are said and nothing is stored, by OK and
// by Escape, which is OK here; "99999999999" was stored as 2147483647 days without a word.
TEST(BackupDialog, DaysBeyondTheRangeAreSaidAndNothingStored)
{
    SettingBackupPath = testsupport::freshFolder(QStringLiteral("backupdays"));
    SettingBackupFile = QStringLiteral("alt");
    SettingBackupDays = 7;
    ui::ScopedScriptedDialogs dialogs;
    Directory_Select dialog(nullptr, [] { return QStringList(); });
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QLineEdit *days = dialog.textBackupDays();
    QTest::mouseClick(days, Qt::LeftButton);
    QTest::keyClick(days, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(days, QStringLiteral("99999999999"));
    QTest::mouseClick(dialog.buttonOK(), Qt::LeftButton);
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(SettingBackupDays, 7);
    EXPECT_EQ(dialogs.texts(), QStringList { "Bitte eine Zahl von 1 bis 32767 eingeben." });
    ASSERT_EQ(QApplication::focusWidget(), days);
    QTest::keyClick(days, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialogs.messages.size(), 2);

    // The click that brought the message is done with before the next one.
    QCoreApplication::sendPostedEvents();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("32767"));
    QTest::mouseClick(dialog.buttonOK(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(SettingBackupDays, 32767);
    EXPECT_EQ(dialogs.messages.size(), 2);
}

// The folder box cleared, or holding a name that is no full path: "Backup ausführen" backs up
// into the data folder and names it, and OK stores the data folder, never a folder that the
// program's current folder would decide.
TEST(BackupDialog, AnEmptyOrRelativeFolderIsTheDataFolder)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("backupdialogempty"));
    const QString data = folder + "/kalender.cvk";
    testsupport::writeBytes(data, "Kalender\r\n");
    const QString dataFolder = platform::userDataFolder();
    SettingBackupFile = QStringLiteral("leer");
    ui::ScopedScriptedDialogs dialogs;
    for (const QString &typed : { QString(), QStringLiteral("."), QStringLiteral("Sicherungen") }) {
        SCOPED_TRACE("typed \"" + typed.toStdString() + '"');
        SettingBackupPath = folder;
        dialogs.clear();
        Directory_Select dialog(nullptr, [data] { return QStringList { data }; });
        dialog.show();
        QLineEdit *box = dialog.dir1();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, typed);
        ASSERT_EQ(box->text(), typed);
        QTest::mouseClick(dialog.buttonBackup(), Qt::LeftButton);
        const QString archive
            = backupArchiveName(dataFolder, QStringLiteral("leer"), platform::Date());
        EXPECT_TRUE(QFileInfo::exists(archive));
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages.at(0).text,
            QStringLiteral("Dateien in ") + archive + QStringLiteral(" gesichert"));
        QFile::remove(archive);
        QTest::mouseClick(dialog.buttonOK(), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(SettingBackupPath, dataFolder);
    }
}

// A name that would lead into another folder is said at OK, and nothing is stored until it
// is mended or the dialog is cancelled.
TEST(BackupDialog, OkRefusesANameThatLeadsIntoAnotherFolder)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("backupdialogname"));
    SettingBackupPath = folder;
    SettingBackupFile = QStringLiteral("alt");
    ui::ScopedScriptedDialogs dialogs;
    Directory_Select dialog(nullptr, [] { return QStringList(); });
    dialog.show();
    QLineEdit *name = dialog.textFilename();
    name->setFocus();
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, QStringLiteral("../neu"));
    QTest::keyClick(name, Qt::Key_Escape); // Esc is OK
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.at(0).text.contains(QLatin1String("../neu")));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(SettingBackupFile, QStringLiteral("alt"));
    QTest::mouseClick(dialog.buttonCancel(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(SettingBackupFile, QStringLiteral("alt"));
}

// A file typed as the backup folder is said to be a file, not a folder that does not exist;
// nothing is written, and the day of the last backup stays.
TEST(BackupDialog, AFileAsTheFolderIsSaidToBeAFile)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("backupdialogfile"));
    const QString data = folder + "/kalender.cvk";
    testsupport::writeBytes(data, "Kalender\r\n");
    const QString file = folder + "/leer.txt";
    testsupport::writeBytes(file, QByteArray());
    SettingBackupPath = folder;
    SettingBackupFile = QStringLiteral("sicherung");
    SettingBackupLast = QStringLiteral("2026-01-01");
    ui::ScopedScriptedDialogs dialogs;
    Directory_Select dialog(nullptr, [data] { return QStringList { data }; });
    dialog.show();
    for (const QString &typed : { file, file + QStringLiteral("/unter") }) {
        SCOPED_TRACE(typed.toStdString());
        dialogs.clear();
        QLineEdit *box = dialog.dir1();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, typed);
        ASSERT_EQ(box->text(), typed);
        QTest::mouseClick(dialog.buttonBackup(), Qt::LeftButton);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages.at(0).text,
            typed == file ? QStringLiteral("Der Sicherungsordner ") + file
                    + QStringLiteral(" ist eine Datei, kein Ordner.")
                          : QStringLiteral("Der Sicherungsordner existiert nicht: ") + typed
                    + QStringLiteral("\n") + file
                    + QStringLiteral(" ist eine Datei, kein Ordner."));
    }
    EXPECT_EQ(testsupport::readBytes(file), QByteArray());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
        (QStringList { QStringLiteral("kalender.cvk"), QStringLiteral("leer.txt") }));
    EXPECT_EQ(SettingBackupLast, QStringLiteral("2026-01-01"));
    QTest::mouseClick(dialog.buttonCancel(), Qt::LeftButton);
}

// OK (and Esc, which is OK here) with a file in the folder box says it is a file, in the words
// of the backup, and stores nothing: the dialog stays open with the user in the box. A folder
// typed then is stored.
TEST(BackupDialog, OkSaysThatAFileAsTheFolderIsAFileAndStoresNothing)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("backupdialogokfile"));
    const QString file = folder + "/leer.txt";
    testsupport::writeBytes(file, QByteArray());
    SettingBackupPath = folder;
    SettingBackupFile = QStringLiteral("sicherung");
    SettingBackupDays = 7;
    ui::ScopedScriptedDialogs dialogs;
    Directory_Select dialog(nullptr, [] { return QStringList(); });
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QLineEdit *box = dialog.dir1();
    const struct
    {
        QString typed;
        Qt::Key key; // Qt::Key_unknown: a click on OK
        QString said;
    } cases[] = {
        { file, Qt::Key_unknown,
            QStringLiteral("Der Sicherungsordner ") + file
                + QStringLiteral(" ist eine Datei, kein Ordner.") },
        { file + QStringLiteral("/unter"), Qt::Key_Escape,
            QStringLiteral("Der Sicherungsordner existiert nicht: ") + file
                + QStringLiteral("/unter\n") + file
                + QStringLiteral(" ist eine Datei, kein Ordner.") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        dialogs.clear();
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, c.typed);
        dialog.textBackupDays()->setText(QStringLiteral("3"));
        if (c.key == Qt::Key_unknown)
            QTest::mouseClick(dialog.buttonOK(), Qt::LeftButton);
        else
            QTest::keyClick(box, c.key);
        EXPECT_EQ(dialogs.texts(), QStringList { c.said });
        ASSERT_TRUE(dialog.isVisible());
        EXPECT_TRUE(QTest::qWaitFor([box, &c] {
            return QApplication::focusWidget() == box && box->selectedText() == c.typed;
        })) << box->selectedText().toStdString();
        EXPECT_EQ(SettingBackupPath, folder);
        EXPECT_EQ(SettingBackupDays, 7);
        // The click that brought the message is done with before the next one.
        QCoreApplication::sendPostedEvents();
    }
    QTest::keyClicks(QApplication::focusWidget(), folder + QStringLiteral("/neu"));
    QTest::mouseClick(dialog.buttonOK(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(SettingBackupPath, folder + QStringLiteral("/neu"));
    EXPECT_EQ(SettingBackupDays, 3);
}

} // namespace
