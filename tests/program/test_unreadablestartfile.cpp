// The calendar's start file is there but cannot be read now: its read rights were taken, or
// those of its folder. The start names it and says why, takes the sample for this run, and the
// settings keep the user's file, so that the next start opens it again once it can be read. A
// missing start file is replaced for good, the settings following, as before. The start took
// the sample without a word and wrote it into the settings, and the user stayed on it after the
// rights were mended.

#include "programfixture.h"

#include "platform/folders.h"
#include "platform/safefile.h"
#include "records/appstate.h"
#include "settings/settings.h"

#include <QDir>
#include <optional>

using namespace programtesting;

namespace {

enum class OutOfReach { FileRights, FolderRights, Missing };

class UnreadableStartFile : public ProgramFixture, public testing::WithParamInterface<OutOfReach>
{
protected:
    testsupport::ScopedVariable dataHome { "XDG_DATA_HOME",
        testsupport::freshFolder(QStringLiteral("unreadablestart-home")) };
};

QString storedSetting(const char *name)
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT"));
    return store.value(QLatin1String(name)).toString();
}

} // namespace

TEST_P(UnreadableStartFile, RunsOnTheSampleAndTheSettingsKeepTheFile)
{
    form.reset();
    const QString data = platform::userDataFolder();
    const QString sample = data + QStringLiteral("/kalender-beispiel.cvk");
    const QString documents = folder + QStringLiteral("/Dokumente");
    const QString calendar = documents + QStringLiteral("/familie.cvk");
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_TRUE(QDir().mkpath(documents));
    const QByteArray bytes
        = testsupport::readBytes(folder + QStringLiteral("/kalender-beispiel.cvk"));
    testsupport::writeBytes(sample, bytes);
    testsupport::writeBytes(calendar, bytes);
    {
        QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT"));
        store.setValue(QStringLiteral("DefaultFilename"), calendar);
        store.sync();
    }

    const bool denied = GetParam() != OutOfReach::Missing;
    {
        std::optional<testsupport::UnreadableFile> file;
        std::optional<testsupport::UnwritableFolder> folderOut;
        switch (GetParam()) {
        case OutOfReach::FileRights:
            file.emplace(calendar);
            if (!file->holds())
                GTEST_SKIP() << "the file cannot be made unreadable for this process";
            break;
        case OutOfReach::FolderRights:
            // Neither listed nor entered.
            folderOut.emplace(documents, 0200);
            if (!platform::readProblem(calendar).contains(QLatin1String("Berechtigung")))
                GTEST_SKIP() << "the folder cannot be closed to this process";
            break;
        case OutOfReach::Missing:
            ASSERT_TRUE(QFile::remove(calendar));
            break;
        }
        dialogs.clear();
        startAgain();

        EXPECT_EQ(records::CurrentCalendarFile, sample);
        EXPECT_EQ(settings::SettingDefaultFilename, sample);
        if (denied) {
            EXPECT_EQ(dialogs.texts(),
                QStringList { QStringLiteral("Die Datei ") + calendar
                    + QStringLiteral(" konnte nicht gelesen werden: keine Berechtigung zum "
                                     "Lesen.\r\nAls Kalenderdatei wird bei diesem Start ")
                    + sample + QStringLiteral(" verwendet. Die Einstellungen behalten ") + calendar
                    + QStringLiteral("; sobald die Datei gelesen werden kann, wird sie beim "
                                     "nächsten Start wieder geöffnet.") });
        }
        // Saved as after every change of a setting and at the end.
        settings::SaveSettings();
    }
    EXPECT_EQ(storedSetting("DefaultFilename"),
        denied ? calendar : QStringLiteral("[DataFolder]/kalender-beispiel.cvk"));

    // The rights mended, or the file put back: the next start opens it where the settings kept
    // it, without a word; a replaced file stays replaced.
    if (!denied)
        testsupport::writeBytes(calendar, bytes);
    dialogs.clear();
    startAgain();
    EXPECT_EQ(records::CurrentCalendarFile, denied ? calendar : sample);
    EXPECT_EQ(dialogs.texts(), QStringList());
    settings::SaveSettings();
    EXPECT_EQ(storedSetting("DefaultFilename"),
        denied ? calendar : QStringLiteral("[DataFolder]/kalender-beispiel.cvk"));
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableStartFile,
    testing::Values(OutOfReach::FileRights, OutOfReach::FolderRights, OutOfReach::Missing),
    [](const testing::TestParamInfo<OutOfReach> &info) {
        switch (info.param) {
        case OutOfReach::FileRights:
            return std::string("FileRights");
        case OutOfReach::FolderRights:
            return std::string("FolderRights");
        case OutOfReach::Missing:
            break;
        }
        return std::string("Missing");
    });
