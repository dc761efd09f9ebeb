/*
 * Takes a password-protected diary through stand-by and back, with the forced password stored as
 * 2. The fixture answers each password prompt itself and notes its caption, so the test can count
 * how often the user would have been asked. Order matters: the setting is stored before
 * LoadSettings, and the diary is read before GoStandby, so that there is a remembered password to
 * drop.
 */
#include "../mainwindow/fakehost.h"

#include "diary/diary.h"
#include "mainwindow/pendingservices.h"
#include "records/appstate.h"
#include "records/diaryfile.h"
#include "records/passwordprompt.h"
#include "records/protection.h"
#include "settings/settings.h"
#include "testsupport.h"

#include <QDir>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

// The password of tests/data/diary/protected.cvt.
const QString FixturePassword = QStringLiteral("Wintergarten");

class StandbyDiaryLock : public testing::Test
{
protected:
    void SetUp() override
    {
        records::DiaryPassword.clear();
        records::clearDiaryFileBlock();
        diary::DiaryLocked = false;
        // The handler captures the fixture, so TearDown has to replace it before the fixture is
        // destroyed.
        records::setPasswordPromptHandler([this](const QString &caption) {
            captions.append(caption);
            return std::optional<QString>(FixturePassword);
        });
        mainwindow::serviceHooks().LockDiaryIfForced = diary::LockDiaryIfForced;
    }
    void TearDown() override
    {
        mainwindow::serviceHooks().LockDiaryIfForced = nullptr;
        records::setPasswordPromptHandler({});
        diary::DiaryLocked = false;
        records::clearDiaryFileBlock();
        records::DiaryPassword.clear();
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT")).clear();
    }

    QStringList captions;
};

// A box that once was left half ticked stored 2 and looked ticked: the diary must be
// locked by the stand-by all the same, and ask for its password before it is shown again.
TEST_F(StandbyDiaryLock, HalfTickedForcedPasswordLocksTheDiaryInStandby)
{
    {
        // The inner block closes this store before LoadSettings runs.
        QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT"));
        store.clear();
        store.setValue(QStringLiteral("ForceDiaryPassword"), QStringLiteral("2"));
        store.sync();
    }
    settings::LoadSettings();

    const QString path
        = testsupport::freshFolder(QStringLiteral("standbylock")) + QStringLiteral("/tagebuch.cvt");
    // The test opens a copy in a fresh folder, so the shared test data stays untouched.
    testsupport::writeBytes(
        path, testsupport::readBytes(testsupport::dataPath(QStringLiteral("diary/protected.cvt"))));
    records::CurrentDiaryFile = path;
    records::ReadDiaryFile(path);
    ASSERT_EQ(records::DiaryPassword, FixturePassword);
    // Reading the file has already prompted once; forgetting that caption lets the final count
    // cover the return from stand-by alone.
    captions.clear();

    testsupport::FakeHost host;
    mainwindow::GoStandby(host);
    ASSERT_TRUE(host.calls.contains(QStringLiteral("enterStandby")));
    EXPECT_TRUE(diary::DiaryLocked);
    EXPECT_TRUE(records::DiaryPassword.isEmpty());

    // Back from stand-by, the diary asks first.
    EXPECT_EQ(diary::passDiaryGate(), diary::DiaryGate::Open);
    EXPECT_EQ(captions.size(), 1);
    EXPECT_FALSE(diary::DiaryLocked);
}

} // namespace
