// The pages' font is stored and used as its family alone. Qt names a family that fonts of
// several foundries share with the foundry in brackets ("P052 [urw]"); no page knows a font
// of that name, so every page fell back to another font.

#include "modalanswers.h"
#include "optionsformtesting.h"
#include "settingstest.h"

#include "settings/options.h"
#include "settings/optionsform_ui.h"
#include "settings/settingsfile.h"

#include "platform/messages.h"
#include "testsupport.h"
#include "views/stylesheets.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QTest>

using namespace settings;

namespace {

TEST(FontFamilyName, IsTheFamilyWithoutTheFoundry)
{
    const struct
    {
        const char *name;
        const char *family;
    } cases[] = {
        { "P052 [urw]", "P052" },
        { "Nimbus Sans [URW ]", "Nimbus Sans" },
        { "  Nimbus Sans Narrow [UKWN]  ", "Nimbus Sans Narrow" },
        { "DejaVu Sans", "DejaVu Sans" },
        { "Arial", "Arial" },
        // Nothing but a foundry, or brackets inside the name: no family to take apart.
        { "[urw]", "[urw]" },
        { "Schrift [alt] neu", "Schrift [alt] neu" },
        { "", "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fontFamilyName(QString::fromUtf8(c.name)), QString::fromUtf8(c.family));
    }
}

// Qt names the families of two foundries only with the foundry, in its lists and in the font
// it finds; the family alone finds a font of that family, not another one in its place.
TEST(FontFamilyName, FindsAFontOfThatFamily)
{
    int bracketed = 0;
    const QStringList families = QFontDatabase::families();
    for (const QString &listed : families) {
        if (!listed.endsWith(u']'))
            continue;
        SCOPED_TRACE(listed.toStdString());
        ++bracketed;
        const QString family = fontFamilyName(listed);
        EXPECT_FALSE(families.contains(family));
        EXPECT_EQ(fontFamilyName(QFontInfo(QFont(family)).family()), family);
    }
    if (bracketed == 0)
        GTEST_SKIP() << "no font family of two foundries installed";
}

class StoredFontFamily : public settingstest::SettingsTest
{
protected:
    void TearDown() override
    {
        SettingHTMLFontName = QStringLiteral("Arial");
        views::BuildStyleSheets();
        settingstest::SettingsTest::TearDown();
    }
};

// A settings file that holds the name with its foundry, as the options stored it before.
TEST_F(StoredFontFamily, NameWithAFoundryIsReadAsTheFamilyForEveryPage)
{
    const QString file = testsupport::freshFolder(QStringLiteral("fontfamily"))
        + QStringLiteral("/einstellungen.ini");
    testsupport::writeBytes(file, "[CorvessaZT]\r\nHTMLFontName=P052 [urw]\r\n");
    ASSERT_TRUE(ImportSettingsFile(file));
    EXPECT_EQ(SettingHTMLFontName, QStringLiteral("P052"));
    views::BuildStyleSheets();
    for (const QString *sheet : { &views::WeekStyleSheet, &views::ClassicStyleSheet }) {
        EXPECT_TRUE(sheet->contains(QStringLiteral("font-family: 'P052',")))
            << sheet->toStdString();
        EXPECT_FALSE(sheet->contains(QStringLiteral("[urw]")));
    }

    testsupport::writeBytes(file, "[CorvessaZT]\r\nHTMLFontName=Nimbus Sans\r\n");
    ASSERT_TRUE(ImportSettingsFile(file));
    EXPECT_EQ(SettingHTMLFontName, QStringLiteral("Nimbus Sans"));
}

class FontChooser : public settingstest::SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        LoadSettings();
        optionsEffects() = OptionsEffects();
    }
    void TearDown() override
    {
        optionsEffects() = OptionsEffects();
        settingstest::SettingsTest::TearDown();
    }
};

// "..." beside "Schriftart:", a family that two foundries make picked, OK in the chooser
// and in the options: the box shows the family, the settings hold it, and the next start
// reads it.
TEST_F(FontChooser, StoresTheFamilyOfAFontOfTwoFoundries)
{
    QString listed;
    for (const QString &family : QFontDatabase::families()) {
        if (listed.isEmpty() && family.endsWith(u']'))
            listed = family;
    }
    if (listed.isEmpty())
        GTEST_SKIP() << "no font family of two foundries installed";
    const QString family = listed.left(listed.indexOf(QLatin1String(" [")));

    ui::ScopedScriptedDialogs messages;
    OptionsForm form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    auto *box = form.findChild<QLineEdit *>(QStringLiteral("TextFontSize"));
    ASSERT_NE(box, nullptr);
    // The font's box stands first in the row of the size box.
    QLineEdit *fontBox = nullptr;
    for (QLayout *layout : box->parentWidget()->findChildren<QLayout *>()) {
        if (layout->indexOf(box) >= 0)
            fontBox = qobject_cast<QLineEdit *>(layout->itemAt(0)->widget());
    }
    ASSERT_NE(fontBox, nullptr);
    QPushButton *chooser = settingstest::buttonBeside(box);
    ASSERT_NE(chooser, nullptr);
    settingstest::showTabOf(form, chooser);

    QString chosen;
    testsupport::ModalAnswers answers([&](QWidget *window) {
        auto *fonts = qobject_cast<QFontDialog *>(window);
        ASSERT_NE(fonts, nullptr);
        fonts->setCurrentFont(QFont(listed, 14));
        chosen = fonts->currentFont().family();
        QPushButton *ok = fonts->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    QTest::mouseClick(chooser, Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitForKeys(&form));
    // The chooser gave the name with its foundry.
    EXPECT_EQ(chosen, listed);
    EXPECT_EQ(fontBox->text(), family);

    QTest::mouseClick(testsupport::buttonCaptioned(&form, QStringLiteral("OK")), Qt::LeftButton);
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(SettingHTMLFontName, family);
    EXPECT_EQ(settingstest::userStore().value(QStringLiteral("HTMLFontName")).toString(), family);
}

// A name with its foundry that reaches the options' values is stored as the family too.
TEST_F(FontChooser, OkStoresTheFamilyOfANameWithItsFoundry)
{
    OptionsValues v = loadOptionsValues();
    v.TextFont = QStringLiteral("P052 [urw]");
    ASSERT_FALSE(checkOptionsValues(v));
    storeOptionsValues(v);
    EXPECT_EQ(SettingHTMLFontName, QStringLiteral("P052"));
}

} // namespace
