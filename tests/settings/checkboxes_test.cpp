#include "settingstest.h"

#include "settings/options.h"
#include "settings/optionsform_ui.h"
#include "settings/settingsfile.h"

#include "platform/inifile.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QPushButton>

#include <algorithm>

using namespace settings;

namespace {

// The settings of the options dialog's boxes that hold 0 (off) or 1 (on).
struct CheckSetting
{
    const char *name;
    qint16 *variable;
};

const CheckSetting CheckSettings[] = {
    { "StandByOnSystemClose", &SettingStandByOnSystemClose },
    { "StandByOnMinimize", &SettingStandByOnMinimize },
    { "ForceDiaryPassword", &SettingForceDiaryPassword },
    { "ShowCalendarAfterDiaryEdit", &SettingShowCalendarAfterDiaryEdit },
    { "HTMLYearShowDaystrings", &SettingHTMLYearShowDaystrings },
    { "HTMLYearShowWeeks", &SettingHTMLYearShowWeeks },
    { "ShowEventsInTaskbar", &SettingShowEventsInTaskbar },
    { "ShowWholeDayInTaskbar", &SettingShowWholeDayInTaskbar },
    { "GroupByCompany", &SettingGroupByCompany },
    { "ShowTimer", &SettingShowTimer },
    { "ShowWeekNumbers", &SettingShowWeekNumbers },
    { "ShowOldEvents", &SettingShowOldEvents },
    { "ShowDayInTaskbar", &SettingShowDayInTaskbar },
    { "BirthdayAsAddress", &SettingBirthdayAsAddress },
    { "NoSplashScreen", &SettingNoSplashScreen },
    { "PlaySound", &SettingPlaySound },
    { "DisplayHolidays", &SettingDisplayHolidays },
};

QString iconFlag(int i)
{
    return QStringLiteral("ShowIconNew") + QString::number(i);
}

class CheckBoxSettings : public settingstest::SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        optionsEffects() = OptionsEffects();
        // The alarm sound counts only with a file that can be read.
        sound = testsupport::freshFolder(QStringLiteral("checkboxes")) + QStringLiteral("/ton.wav");
        testsupport::writeBytes(sound, "RIFF");
    }
    void TearDown() override
    {
        optionsEffects() = OptionsEffects();
        SettingsTest::TearDown();
    }

    // Every box of the dialog as the user sees it: unticked, or fully ticked.
    static void expectAllBoxes(const OptionsForm &form, Qt::CheckState state)
    {
        const QList<QCheckBox *> boxes = form.findChildren<QCheckBox *>();
        ASSERT_FALSE(boxes.isEmpty());
        for (const QCheckBox *box : boxes)
            EXPECT_EQ(box->checkState(), state) << box->text().toStdString();
    }

    // A fresh start: the variables forget what they held and are read from the store.
    static void restart()
    {
        for (const CheckSetting &s : CheckSettings)
            *s.variable = 7;
        ToolbarIconFlags.fill(7);
        LoadSettings();
    }

    QString sound;
};

TEST_F(CheckBoxSettings, EveryBoxClickedOnceIsTheSameAfterOkAndARestart)
{
    // Everything off, as the user's settings may well be.
    QList<std::pair<QString, QString>> off;
    for (const CheckSetting &s : CheckSettings)
        off.append({ QString::fromLatin1(s.name), QStringLiteral("0") });
    for (int i = 0; i < 21; ++i)
        off.append({ iconFlag(i), QStringLiteral("0") });
    off.append({ QStringLiteral("EndCorvessa"), QStringLiteral("1") }); // the box is inverted
    off.append({ QStringLiteral("DisableTooltips"), QStringLiteral("0") });
    off.append({ QStringLiteral("UsePrimaryNumber"), QStringLiteral("0") });
    off.append({ QStringLiteral("UseInternationalDate"), QStringLiteral("0") });
    off.append({ QStringLiteral("AlarmBehaviour"), QStringLiteral("standard") });
    for (const char *text :
        { "ChangeDefaultFilenameOnOpen", "StartAtStartUp", "StartMinimize", "EventMinimize" })
        off.append({ QString::fromLatin1(text), QStringLiteral("false") });
    off.append({ QStringLiteral("SoundFile"), sound });
    settingstest::storeValues(off);
    LoadSettings();

    // Each box clicked once, then each clicked once more: on, then off again. The autostart
    // box enables the two below it, so it is ticked before them and unticked after them.
    for (const Qt::CheckState after : { Qt::Checked, Qt::Unchecked }) {
        SCOPED_TRACE(after == Qt::Checked ? "on" : "off");
        {
            OptionsForm form;
            expectAllBoxes(form, after == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            QList<QCheckBox *> boxes = form.findChildren<QCheckBox *>();
            if (after == Qt::Unchecked)
                std::reverse(boxes.begin(), boxes.end());
            for (QCheckBox *box : boxes)
                box->click();
            expectAllBoxes(form, after);
            QPushButton *ok = nullptr;
            for (QPushButton *button : form.findChildren<QPushButton *>())
                if (button->text() == QLatin1String("OK"))
                    ok = button;
            ASSERT_NE(ok, nullptr);
            ok->click();
        }
        restart();
        const qint16 on = after == Qt::Checked ? 1 : 0;
        for (const CheckSetting &s : CheckSettings) {
            EXPECT_EQ(*s.variable, on) << s.name;
            EXPECT_EQ(settingstest::userStore().value(QLatin1String(s.name)).toString(),
                QString::number(on))
                << s.name;
        }
        for (int i = 0; i < 21; ++i)
            EXPECT_EQ(ToolbarIconFlags[size_t(i)], on) << i;
        const QString text = on ? QStringLiteral("true") : QStringLiteral("false");
        EXPECT_EQ(SettingChangeDefaultFilenameOnOpen, text);
        EXPECT_EQ(SettingStartAtStartUp, text);
        EXPECT_EQ(SettingStartMinimize, text);
        EXPECT_EQ(SettingEventMinimize, text);
        EXPECT_EQ(SettingEndCorvessa, !on);
        EXPECT_EQ(SettingDisableTooltips, bool(on));
        EXPECT_EQ(SettingUsePrimaryNumber, bool(on));
        EXPECT_EQ(SettingUseInternationalDate, bool(on));
        EXPECT_EQ(
            SettingAlarmBehaviour, on ? QStringLiteral("window") : QStringLiteral("standard"));

        // The dialog opened after the restart shows what the user left.
        OptionsForm again;
        expectAllBoxes(again, after);
    }
}

// Settings written while a box could be left half ticked hold 2 (or the -1 of a true
// value): the box looked ticked, so it reads as ticked, from the user's store and from an
// imported settings file alike; 0 stays off.
TEST_F(CheckBoxSettings, StoredNonZeroValuesReadAsTicked)
{
    struct Case
    {
        const char *stored;
        qint16 read;
    };
    const Case cases[] = { { "2", 1 }, { "-1", 1 }, { "1", 1 }, { "0", 0 }, { "2.0", 1 } };
    const QString file
        = testsupport::freshFolder(QStringLiteral("checkimport")) + QStringLiteral("/alt.ini");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        QList<std::pair<QString, QString>> values;
        platform::IniFile ini;
        for (const CheckSetting &s : CheckSettings) {
            values.append({ QString::fromLatin1(s.name), QString::fromLatin1(c.stored) });
            ini.setValue(QStringLiteral("CorvessaZT"), QString::fromLatin1(s.name),
                QString::fromLatin1(c.stored));
        }
        for (int i = 0; i < 21; ++i) {
            values.append({ iconFlag(i), QString::fromLatin1(c.stored) });
            ini.setValue(QStringLiteral("CorvessaZT"), iconFlag(i), QString::fromLatin1(c.stored));
        }
        ASSERT_TRUE(ini.save(file, platform::WriteFor::Program));

        settingstest::clearUserStore();
        settingstest::storeValues(values);
        restart();
        for (const CheckSetting &s : CheckSettings)
            EXPECT_EQ(*s.variable, c.read) << s.name;
        for (int i = 0; i < 21; ++i)
            EXPECT_EQ(ToolbarIconFlags[size_t(i)], c.read) << i;

        settingstest::clearUserStore();
        for (const CheckSetting &s : CheckSettings)
            *s.variable = 7;
        ToolbarIconFlags.fill(7);
        ASSERT_TRUE(ImportSettingsFile(file));
        for (const CheckSetting &s : CheckSettings)
            EXPECT_EQ(*s.variable, c.read) << s.name << " (Import)";
        for (int i = 0; i < 21; ++i)
            EXPECT_EQ(ToolbarIconFlags[size_t(i)], c.read) << i << " (Import)";
    }

    // The toolbar flags stored before "Suchen" existed still show every button.
    settingstest::clearUserStore();
    settingstest::storeValues({ { iconFlag(0), QStringLiteral("0") },
        { iconFlag(20), QStringLiteral("0") }, { iconFlag(19), QStringLiteral("99") } });
    restart();
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(ToolbarIconFlags[size_t(i)], 1) << i;
}

} // namespace
