// The backup dialog: a backup with the values shown, OK storing them, Esc as OK,
// "Abbrechen" storing nothing.

#include "settings/backup.h"
#include "settings/backup_ui.h"
#include "settings/settings.h"

#include "platform/messages.h"
#include "testsupport.h"

#include <QApplication>
#include <QCheckBox>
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
        dialog.textBackupDays()->setText(QStringLiteral("0"));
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

    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("32767"));
    QTest::mouseClick(dialog.buttonOK(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(SettingBackupDays, 32767);
    EXPECT_EQ(dialogs.messages.size(), 2);
}

} // namespace
