// The style sheet choosers of the options dialog: a style sheet goes into every page, so one
// of the program's data files or its settings file picked there is refused; any other file
// is taken as before.

#include "optionsformtesting.h"
#include "settingstest.h"

#include "settings/options.h"
#include "settings/optionsform_ui.h"
#include "settings/settingsstore.h"

#include "platform/messages.h"
#include "testsupport.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace settings;
using settingstest::storeValues;

namespace {

using settingstest::ChooserRow;
using settingstest::rowOf;

class StyleSheetChoosers : public settingstest::SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        LoadSettings();
        OptionsForm::setOpenFileDialog(
            [this](const platform::FileDialogRequest &) { return std::optional<QString>(picked); });
    }
    void TearDown() override
    {
        OptionsForm::setOpenFileDialog(nullptr);
        SettingsTest::TearDown();
    }
    QString picked;
};

} // namespace

// The program's own settings file holds the file names, the home location and the mail texts:
// picked under its name or another, it would stand in every page and every page exported as
// much as a data file would.
TEST_F(StyleSheetChoosers, DataFilesAndTheSettingsFileAreRefusedOtherFilesTaken)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("stylesheets"));
    const QString empty = folder + QStringLiteral("/leer.css");
    testsupport::writeBytes(empty, QByteArray());
    const QString own = folder + QStringLiteral("/eigen.css");
    testsupport::writeBytes(own, "body { color: navy; }\r\n");
    storeValues({ { QStringLiteral("EmailText"), QStringLiteral("Alles Gute!") } });
    const QString settingsFile = userSettingsFileName();
    ASSERT_TRUE(QFile::exists(settingsFile));
    const QString settingsLink = folder + QStringLiteral("/einstellungen.css");
    ASSERT_TRUE(QFile::link(settingsFile, settingsLink));
    const QString dataFile = QStringLiteral("eine Datendatei");
    const QString settingsText = QStringLiteral("die Einstellungsdatei");
    const std::pair<QString, QString> refused[] = {
        { testsupport::dataPath(QStringLiteral("calendar/every-kind.cvk")), dataFile },
        { testsupport::dataPath(QStringLiteral("calendar/address.cva")), dataFile },
        { testsupport::dataPath(QStringLiteral("diary/plain.cvt")), dataFile },
        { testsupport::dataPath(QStringLiteral("notes/notes.cvn")), dataFile },
        { testsupport::dataPath(QStringLiteral("filekind/calendar-protected.cvk")), dataFile },
        { settingsFile, settingsText },
        { settingsLink, settingsText },
    };

    ui::ScopedScriptedDialogs dialogs;
    OptionsForm form;
    form.show();
    for (const char *label :
        { "Standardanzeige:", "Listenanzeige:", "Tagesansicht:", "Wochenanzeige:", "Monatsanzeige:",
            "Jahresanzeige:", "CSS Datei für Adresslisten:", "Tagebuch CSS:" }) {
        SCOPED_TRACE(label);
        const ChooserRow row = rowOf(form, QString::fromUtf8(label));
        ASSERT_NE(row.button, nullptr);
        ASSERT_NE(row.field, nullptr);
        const QString before = row.field->text();
        for (const auto &[path, what] : refused) {
            dialogs.clear();
            picked = path;
            QTest::mouseClick(row.button, Qt::LeftButton);
            ASSERT_EQ(dialogs.messages.size(), 1) << path.toStdString();
            EXPECT_EQ(dialogs.messages[0].text,
                QStringLiteral("Keine CSS-Datei: ") + path + QStringLiteral("\r\nDie Datei ist ")
                    + what
                    + QStringLiteral(" von Corvessa ZT. Ihr Inhalt stünde sonst in jeder Seite."));
            EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("CSS-Datei auswählen"));
            EXPECT_EQ(dialogs.messages[0].icon, ui::Icon::Critical);
            EXPECT_EQ(row.field->text(), before);
        }
        dialogs.clear();
        for (const QString &css : { empty, own }) {
            picked = css;
            QTest::mouseClick(row.button, Qt::LeftButton);
            EXPECT_EQ(row.field->text(), css);
        }
        EXPECT_TRUE(dialogs.messages.isEmpty());
    }
    form.reject();
}

// A path typed into a style sheet box is checked at OK as one picked is: the dialog stays, the
// box is shown with its text chosen, and nothing is stored.
TEST_F(StyleSheetChoosers, AProgramFileTypedIntoAStyleSheetBoxIsRefusedAtOk)
{
    const QString settingsFile = userSettingsFileName();
    SaveSettings();
    ASSERT_TRUE(QFile::exists(settingsFile));
    const QString calendar = testsupport::dataPath(QStringLiteral("calendar/every-kind.cvk"));
    const QString storedBefore = SettingCSSClassicFile;

    ui::ScopedScriptedDialogs dialogs;
    OptionsForm form;
    form.show();
    QApplication::setActiveWindow(&form);
    QPushButton *ok = nullptr;
    for (QPushButton *button : form.findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("OK"))
            ok = button;
    }
    ASSERT_NE(ok, nullptr);
    for (const QString &typed : { settingsFile, calendar }) {
        SCOPED_TRACE(typed.toStdString());
        const ChooserRow row = rowOf(form, QStringLiteral("Standardanzeige:"));
        ASSERT_NE(row.field, nullptr);
        row.field->setFocus();
        QTest::keyClick(row.field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(row.field, typed);
        dialogs.clear();
        QTest::mouseClick(ok, Qt::LeftButton);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(
            dialogs.messages[0].text.startsWith(QStringLiteral("Keine CSS-Datei: ") + typed))
            << dialogs.messages[0].text.toStdString();
        EXPECT_EQ(form.result(), 0);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(SettingCSSClassicFile, storedBefore);
        EXPECT_TRUE(row.field->hasFocus() || QApplication::focusWidget() == row.field);
    }
    form.reject();
}
