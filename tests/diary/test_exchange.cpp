#include "compute/dateformats.h"
#include "diary/diary.h"
#include "diary/diaryexport_ui.h"
#include "diary/diaryimport.h"
#include "diary/rtfplaintext.h"
#include "diarytesting.h"
#include "platform/messages.h"
#include "platform/safefile.h"
#include "records/appstate.h"
#include "records/calendarrecord.h"
#include "records/diaryfile.h"
#include "records/passwordprompt.h"
#include "records/protection.h"
#include "testsupport.h"

#include <QDir>
#include <deque>
#include <gtest/gtest.h>

using platform::DateSerial;
using records::DiaryRecords;

namespace {

class DiaryExchange : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = testsupport::freshFolder(QStringLiteral("exchange"));
        records::clearDiaryFileBlock();
        records::setPasswordPromptHandler([this](const QString &) {
            ++prompts;
            std::optional<QString> answer;
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            }
            return answer;
        });
        // The open diary: protected with its own password, one entry on 14 February 2025.
        records::DiaryEncrypted = records::True;
        records::DiaryPassword = QStringLiteral("Sommerhaus");
        records::DiaryLoaded = true;
        records::CurrentDiaryFile = QDir(folder).filePath(QStringLiteral("offen.cvt"));
        DiaryRecords = QList<records::DiaryRecord>(2);
        DiaryRecords[1].EntryDate = DateSerial(2025, 2, 14);
        DiaryRecords[1].Title = QStringLiteral("Eigener Titel");
        DiaryRecords[1].RTFText = QStringLiteral("{\\rtf1\\ansi \\b Eigenes\\b0\\par }");
        ASSERT_TRUE(records::Write_diaryXMLData(records::CurrentDiaryFile, DiaryRecords));
        foreign = QDir(folder).filePath(QStringLiteral("fremd.cvt"));
        testsupport::writeBytes(
            foreign, testsupport::readBytes(testsupport::dataPath("diary/protected.cvt")));
    }
    void TearDown() override
    {
        platform::setFailingWritesForTest(false);
        records::setPasswordPromptHandler({});
        records::DiaryEncrypted = records::False;
        records::DiaryPassword.clear();
    }

    ui::ScopedScriptedDialogs dialogs;
    QString folder;
    QString foreign;
    std::deque<std::optional<QString>> answers;
    int prompts = 0;
};

} // namespace

TEST_F(DiaryExchange, ImportFromADiaryWithAnotherPassword)
{
    const QByteArray before = testsupport::readBytes(records::CurrentDiaryFile);
    // Wrong, then cancelled: nothing imported, nothing written, the diary as it was.
    answers = { QStringLiteral("falsch"), std::nullopt };
    EXPECT_FALSE(diary::ImportDiaryFile(foreign));
    EXPECT_EQ(prompts, 2);
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Fehler beim Import!"));
    EXPECT_EQ(testsupport::readBytes(records::CurrentDiaryFile), before);
    EXPECT_EQ(records::upperBound(DiaryRecords), 1);
    EXPECT_EQ(records::DiaryPassword, QStringLiteral("Sommerhaus"));
    EXPECT_TRUE(records::DiaryLoaded);

    // A failed write changes nothing either.
    answers = { QStringLiteral("Wintergarten") };
    platform::setFailingWritesForTest(true);
    EXPECT_FALSE(diary::ImportDiaryFile(foreign));
    platform::setFailingWritesForTest(false);
    EXPECT_EQ(records::upperBound(DiaryRecords), 1);
    EXPECT_EQ(testsupport::readBytes(records::CurrentDiaryFile), before);

    answers = { QStringLiteral("Wintergarten") };
    int steps = 0;
    EXPECT_TRUE(diary::ImportDiaryFile(foreign, [&](int, int total) {
        ++steps;
        EXPECT_EQ(total, 3);
    }));
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral(" 3 Datensätze importiert!"));
    EXPECT_EQ(records::DiaryPassword, QStringLiteral("Sommerhaus"));
    EXPECT_EQ(records::DiaryEncrypted, records::True);
    ASSERT_EQ(records::upperBound(DiaryRecords), 3);
    // The entry of 14 February keeps its title and gets the imported text below its own.
    EXPECT_EQ(DiaryRecords[2].Title, QStringLiteral("Eigener Titel"));
    EXPECT_EQ(diary::RtfToPlainText(DiaryRecords[2].RTFText),
        QStringLiteral("Eigenes\n\n\nGleicher Text.\n"));

    // The file holds the merge, under the open diary's own password.
    records::DiaryPassword.clear();
    answers = { QStringLiteral("Sommerhaus") };
    records::ReadDiaryFile(records::CurrentDiaryFile);
    ASSERT_EQ(records::upperBound(DiaryRecords), 3);
    EXPECT_EQ(DiaryRecords[1].Title, QStringLiteral("Schnee"));
    EXPECT_EQ(DiaryRecords[3].Title, QString::fromUtf8("Grüße aus Köln"));
}

TEST_F(DiaryExchange, ProtectedEntriesIntoAnOpenDiaryWithoutPassword)
{
    records::DiaryEncrypted = records::False;
    records::DiaryPassword.clear();
    ASSERT_TRUE(records::Write_diaryXMLData(records::CurrentDiaryFile, DiaryRecords));
    answers = { QStringLiteral("Wintergarten") };
    dialogs.answers = { ui::Answer::No };
    EXPECT_FALSE(diary::ImportDiaryFile(foreign));
    EXPECT_EQ(records::upperBound(DiaryRecords), 1);
    EXPECT_EQ(records::DiaryEncrypted, records::False);
    answers = { QStringLiteral("Wintergarten") };
    dialogs.answers = { ui::Answer::Yes };
    EXPECT_TRUE(diary::ImportDiaryFile(foreign));
    EXPECT_EQ(records::upperBound(DiaryRecords), 3);
    EXPECT_EQ(records::DiaryEncrypted, records::False);
}

TEST_F(DiaryExchange, ExportHeadingsAndEntries)
{
    compute::DateFormat = QStringLiteral("dd.mm.yyyy");
    DiaryRecords = QList<records::DiaryRecord>(4);
    DiaryRecords[1].EntryDate = DateSerial(2025, 3, 1);
    DiaryRecords[1].RTFText = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Erster "
                                             "\\b fett\\b0  Tag\\par }");
    DiaryRecords[2].EntryDate = DateSerial(2025, 3, 2);
    DiaryRecords[2].Title = QString::fromUtf8("Ausflug nach Köln");
    DiaryRecords[2].RTFText = QStringLiteral("{\\rtf1\\ansi Dom \\u8364? 5\\par }");
    DiaryRecords[3].EntryDate = DateSerial(2025, 4, 1);
    DiaryRecords[3].RTFText = QStringLiteral("{\\rtf1\\ansi drau\\'dfen\\par }");

    const QString plain = diary::RtfToPlainText(
        diary::diaryExportRtf(DateSerial(2025, 3, 1), DateSerial(2025, 3, 31), true));
    // A heading with a title keeps a line of its own below it (LibreOffice reads the same).
    EXPECT_EQ(plain,
        QString::fromUtf8("Samstag, 01.03.2025\nErster fett Tag\n\nSonntag, "
                          "02.03.2025 - Ausflug nach Köln\n\nDom € 5\n\n"));
    EXPECT_EQ(diary::RtfToPlainText(
                  diary::diaryExportRtf(DateSerial(2025, 4, 1), DateSerial(2025, 4, 1), false)),
        QString::fromUtf8("01.04.2025\ndraußen\n\n"));
    EXPECT_TRUE(diary::RtfToPlainText(
        diary::diaryExportRtf(DateSerial(2025, 5, 1), DateSerial(2025, 4, 1), false))
                    .trimmed()
                    .isEmpty());

    // Written safely; a failed write says so and leaves no file.
    const QString path = QDir(folder).filePath(QStringLiteral("export.rtf"));
    platform::setFailingWritesForTest(true);
    EXPECT_FALSE(diary::exportDiaryToFile(path, 0, 1e6, true));
    platform::setFailingWritesForTest(false);
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Fehler beim Export"));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(diary::exportDiaryToFile(path, 0, 1e6, true));
    // The export as another reader reads it (tests/data/rtf/export-*.txt, made once with
    // unrtf from this very export).
    const QByteArray written = testsupport::readBytes(path);
    EXPECT_TRUE(written.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    if (qEnvironmentVariableIsSet("CORVESSA_WRITE_EXPORT"))
        testsupport::writeBytes(qEnvironmentVariable("CORVESSA_WRITE_EXPORT"), written);
}
