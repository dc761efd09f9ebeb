// The style sheet choosers of the options dialog: a style sheet goes into every page, so one
// of the program's data files picked there is refused; any other file is taken as before.

#include "settingstest.h"

#include "settings/options.h"
#include "settings/optionsform_ui.h"

#include "platform/messages.h"
#include "testsupport.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace settings;

namespace {

// The "..." button and the text box in the row of the label.
struct ChooserRow
{
    QPushButton *button = nullptr;
    QLineEdit *field = nullptr;
};

ChooserRow rowOf(OptionsForm &form, const QString &label)
{
    for (QLabel *candidate : form.findChildren<QLabel *>()) {
        if (candidate->text() != label)
            continue;
        auto *grid = qobject_cast<QGridLayout *>(candidate->parentWidget()->layout());
        int row = 0, column = 0, rows = 0, columns = 0;
        if (!grid || grid->indexOf(candidate) < 0)
            continue;
        grid->getItemPosition(grid->indexOf(candidate), &row, &column, &rows, &columns);
        ChooserRow result;
        result.field = qobject_cast<QLineEdit *>(grid->itemAtPosition(row, 1)->widget());
        result.button = qobject_cast<QPushButton *>(grid->itemAtPosition(row, 2)->widget());
        return result;
    }
    return ChooserRow();
}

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

TEST_F(StyleSheetChoosers, DataFilesOfTheProgramAreRefusedOtherFilesTaken)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("stylesheets"));
    const QString empty = folder + QStringLiteral("/leer.css");
    testsupport::writeBytes(empty, QByteArray());
    const QString own = folder + QStringLiteral("/eigen.css");
    testsupport::writeBytes(own, "body { color: navy; }\r\n");
    const QString dataFiles[] = {
        testsupport::dataPath(QStringLiteral("calendar/every-kind.cvk")),
        testsupport::dataPath(QStringLiteral("calendar/address.cva")),
        testsupport::dataPath(QStringLiteral("diary/plain.cvt")),
        testsupport::dataPath(QStringLiteral("notes/notes.cvn")),
        testsupport::dataPath(QStringLiteral("filekind/calendar-protected.cvk")),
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
        for (int i = 0; i < form.tabs()->count(); ++i) {
            if (form.tabs()->widget(i)->isAncestorOf(row.button))
                form.tabs()->setCurrentIndex(i);
        }
        const QString before = row.field->text();
        for (const QString &data : dataFiles) {
            dialogs.clear();
            picked = data;
            QTest::mouseClick(row.button, Qt::LeftButton);
            ASSERT_EQ(dialogs.messages.size(), 1) << data.toStdString();
            EXPECT_EQ(dialogs.messages[0].text,
                QStringLiteral("Keine CSS-Datei: ") + data
                    + QStringLiteral("\r\nDie Datei ist eine Datendatei von Corvessa ZT. Ihr "
                                     "Inhalt stünde sonst in jeder Seite."));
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
