/*
 * Checks the import of one diary into another, the export to RTF, and the import dialog, against
 * real files in a fresh folder. The fixture puts an open diary with one entry into the global
 * record state and on disk, and lays a protected foreign diary beside it as the source. Each
 * import test then calls the import directly or through its dialog, with password answers and
 * message boxes scripted. Afterwards it compares the return value, the messages, the records in
 * memory and the bytes on disk, because a refused or failed import has to leave both memory and
 * file as they were.
 */
#include "compute/dateformats.h"
#include "diary/diary.h"
#include "diary/diaryexport_ui.h"
#include "diary/diaryimport.h"
#include "diary/rtfplaintext.h"
#include "diarytesting.h"
#include "platform/messages.h"
#include "platform/safefile.h"
#include "progresswatch.h"
#include "records/appstate.h"
#include "records/calendarrecord.h"
#include "records/diaryfile.h"
#include "records/passwordprompt.h"
#include "records/protection.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <deque>
#include <gtest/gtest.h>

using platform::DateSerial;
using records::DiaryRecords;

namespace {

// The records, the password and the current file are globals, so SetUp must rebuild them for each
// test. DiaryRecords is used from index 1: a list of size 2 holds one entry, and upperBound then
// gives 1.
class DiaryExchange : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = testsupport::freshFolder(QStringLiteral("exchange"));
        records::clearDiaryFileBlock();
        // Answers are taken from the front of the queue. An empty queue gives nullopt, which
        // counts as a cancelled prompt, so an unexpected second question ends the import instead
        // of blocking the test. The handler holds this fixture's address and must be removed in
        // TearDown.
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
        // This date is also in the foreign diary, so the import meets a day that both diaries have
        // and must merge it.
        DiaryRecords[1].EntryDate = DateSerial(2025, 2, 14);
        DiaryRecords[1].Title = QStringLiteral("Eigener Titel");
        DiaryRecords[1].RTFText = QStringLiteral("{\\rtf1\\ansi \\b Eigenes\\b0\\par }");
        // The file has to exist before the test body runs, since the tests compare its bytes
        // before and after. If it can't be written, the ASSERT in SetUp keeps the body from
        // running.
        ASSERT_TRUE(records::Write_diaryXMLData(records::CurrentDiaryFile, DiaryRecords));
        // A copy of the protected fixture, whose password is "Wintergarten" and so differs from
        // the open diary's "Sommerhaus". Working on a copy leaves the test data untouched.
        foreign = QDir(folder).filePath(QStringLiteral("fremd.cvt"));
        testsupport::writeBytes(
            foreign, testsupport::readBytes(testsupport::dataPath("diary/protected.cvt")));
    }
    void TearDown() override
    {
        // The switch is global: left on, it would make the writes of later tests fail too.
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
    // A wrong password leads to a second prompt instead of ending the import; the cancelled one
    // ends it.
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
    // The merge must not stay in memory when the file could not be written, or the records and the
    // file would differ.
    EXPECT_EQ(records::upperBound(DiaryRecords), 1);
    EXPECT_EQ(testsupport::readBytes(records::CurrentDiaryFile), before);

    answers = { QStringLiteral("Wintergarten") };
    // The callback runs once per record of the source, so it counts the three foreign records and
    // not the size of the merged diary.
    int steps = 0;
    EXPECT_TRUE(diary::ImportDiaryFile(foreign, [&](int, int total) {
        ++steps;
        EXPECT_EQ(total, 3);
    }));
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral(" 3 Datensätze importiert!"));
    // Reading the source needs its password, but the open diary must keep its own, or its next
    // save would be encrypted under the foreign one.
    EXPECT_EQ(records::DiaryPassword, QStringLiteral("Sommerhaus"));
    EXPECT_EQ(records::DiaryEncrypted, records::True);
    // One own entry and three imported ones make three, not four, because the two of 14 February
    // become one. That entry moves from index 1 to 2, since the imported "Schnee" of 3 January is
    // sorted before it.
    ASSERT_EQ(records::upperBound(DiaryRecords), 3);
    // The entry of 14 February keeps its title and gets the imported text below its own.
    EXPECT_EQ(DiaryRecords[2].Title, QStringLiteral("Eigener Titel"));
    EXPECT_EQ(diary::RtfToPlainText(DiaryRecords[2].RTFText),
        QStringLiteral("Eigenes\n\n\nGleicher Text.\n"));

    // The file holds the merge, under the open diary's own password.
    records::DiaryPassword.clear();
    // The password in memory was cleared so that the reader has to ask for it. "Sommerhaus" fits
    // only if the import saved the file under the open diary's password.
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
    // SetUp wrote the file protected; writing it again brings it in line with the cleared
    // password.
    ASSERT_TRUE(records::Write_diaryXMLData(records::CurrentDiaryFile, DiaryRecords));
    answers = { QStringLiteral("Wintergarten") };
    // Protected entries would end up in an unprotected file, so the import asks first. "No" leaves
    // the one entry alone; "Yes" imports, and the diary still stays without a password.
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
    // After \b0 the first space only ends the control word and the second is text, which is why
    // "fett" and "Tag" are one space apart in the result.
    DiaryRecords[1].RTFText = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Erster "
                                             "\\b fett\\b0  Tag\\par }");
    DiaryRecords[2].EntryDate = DateSerial(2025, 3, 2);
    DiaryRecords[2].Title = QString::fromUtf8("Ausflug nach Köln");
    DiaryRecords[2].RTFText = QStringLiteral("{\\rtf1\\ansi Dom \\u8364? 5\\par }");
    DiaryRecords[3].EntryDate = DateSerial(2025, 4, 1);
    DiaryRecords[3].RTFText = QStringLiteral("{\\rtf1\\ansi drau\\'dfen\\par }");

    // The range takes in the entries of 1 and 2 March and leaves out the one of 1 April. The last
    // argument true puts the weekday before the date; the call below passes false and gets the
    // bare "01.04.2025".
    const QString plain = diary::RtfToPlainText(
        diary::diaryExportRtf(DateSerial(2025, 3, 1), DateSerial(2025, 3, 31), true));
    // A heading with a title keeps a line of its own below it (LibreOffice reads the same).
    EXPECT_EQ(plain,
        QString::fromUtf8("Samstag, 01.03.2025\nErster fett Tag\n\nSonntag, "
                          "02.03.2025 - Ausflug nach Köln\n\nDom € 5\n\n"));
    // Both ends of the range count, so a range of a single day still finds that day's entry.
    EXPECT_EQ(diary::RtfToPlainText(
                  diary::diaryExportRtf(DateSerial(2025, 4, 1), DateSerial(2025, 4, 1), false)),
        QString::fromUtf8("01.04.2025\ndraußen\n\n"));
    // A range whose start lies after its end gives a document without text.
    EXPECT_TRUE(diary::RtfToPlainText(
        diary::diaryExportRtf(DateSerial(2025, 5, 1), DateSerial(2025, 4, 1), false))
                    .trimmed()
                    .isEmpty());

    // Written safely; a failed write says so and leaves no file.
    const QString path = QDir(folder).filePath(QStringLiteral("export.rtf"));
    platform::setFailingWritesForTest(true);
    // The bounds are day numbers. 1 March 2025 is 45717, so 0 to 1e6 covers all three entries.
    EXPECT_FALSE(diary::exportDiaryToFile(path, 0, 1e6, true));
    platform::setFailingWritesForTest(false);
    EXPECT_EQ(dialogs.texts().last(),
        platform::saveFailedText(path, QStringLiteral("Der Datenträger ist voll")));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(diary::exportDiaryToFile(path, 0, 1e6, true));
    // The export as another reader reads it (tests/data/rtf/export-*.txt, made once with
    // unrtf from this very export).
    const QByteArray written = testsupport::readBytes(path);
    EXPECT_TRUE(written.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    // Only when the variable names a path is the export also written there, so that the text files
    // of the other reader can be made again from it.
    if (qEnvironmentVariableIsSet("CORVESSA_WRITE_EXPORT"))
        testsupport::writeBytes(qEnvironmentVariable("CORVESSA_WRITE_EXPORT"), written);
}

// The import dialog checks a typed name as the "..." checks a picked one (a file of another
// kind, no name, the open diary itself, a pipe or a folder, which are there but no file to
// read), says why and stays open for another name; an import
// that goes ahead shows its progress window only while it merges, never in front of a message.
TEST_F(DiaryExchange, TypedNameIsCheckedAndNoProgressWindowStaysInFrontOfAMessage)
{
    // Besides recording the messages, this notes those shown while a progress window was up; that
    // list must be empty at the end.
    testsupport::ProgressWatchingDialogs watch;
    const QString calendar = QDir(folder).filePath(QStringLiteral("kalender.cvt"));
    // A calendar's content under a diary's file ending: the name alone looks right, so the refusal
    // has to come from the content.
    testsupport::writeBytes(
        calendar, testsupport::readBytes(testsupport::dataPath("calendar/every-kind.cvk")));
    const QString pipe = QDir(folder).filePath(QStringLiteral("rohr.cvt"));
    const QString subfolder = QDir(folder).filePath(QStringLiteral("ordner.cvt"));
    ASSERT_TRUE(testsupport::makeNoFile(testsupport::NoFile::Pipe, pipe));
    ASSERT_TRUE(testsupport::makeNoFile(testsupport::NoFile::Folder, subfolder));
    const QByteArray before = testsupport::readBytes(records::CurrentDiaryFile);
    answers = { QStringLiteral("Wintergarten") };

    QStringList stillOpen;
    auto *timer = new QTimer;
    timer->setInterval(10);
    // The click handler called below returns only after its modal dialog has closed, so the typing
    // has to come from a timer started beforehand.
    QObject::connect(timer, &QTimer::timeout, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->windowTitle() != QStringLiteral("Corvessa ZT Tagebuch importieren"))
            return;
        // Stopped before any typing, because the clicks can run event loops of their own in which
        // another tick would start the typing again.
        timer->stop();
        auto *name = dialog->findChild<QLineEdit *>();
        QPushButton *import = nullptr;
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->text() == QStringLiteral("Importieren"))
                import = button;
        }
        ASSERT_TRUE(name && import);
        // The foreign diary has to be last: it is accepted, which closes the dialog.
        for (const QString &typed :
            { calendar, QString(), records::CurrentDiaryFile, pipe, subfolder, foreign }) {
            name->setFocus();
            // Selecting and deleting everything keeps the previous name from being joined to the
            // next one. For the empty name nothing is typed afterwards, so the field stays empty.
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(name, Qt::Key_Delete);
            QTest::keyClicks(name, typed);
            QTest::mouseClick(import, Qt::LeftButton);
            if (dialog->isVisible())
                stillOpen.append(typed);
        }
    });
    timer->start();
    diary::File_import_diary_ZT_Click(nullptr);
    delete timer;

    EXPECT_EQ(stillOpen,
        (QStringList { calendar, QString(), records::CurrentDiaryFile, pipe, subfolder }));
    const QStringList texts = watch.texts();
    // Five refusals and one success message, in the order the names were typed.
    ASSERT_EQ(texts.size(), 6) << texts.join(u'|').toStdString();
    EXPECT_EQ(texts.at(0), QStringLiteral("Keine Corvessa Tagebuchdatei"));
    EXPECT_EQ(texts.at(1), QStringLiteral("Datei existiert nicht: "));
    EXPECT_TRUE(texts.at(2).startsWith(QStringLiteral("Die Datei ") + records::CurrentDiaryFile
        + QStringLiteral(" ist die geöffnete Tagebuchdatei.")));
    EXPECT_EQ(texts.at(3), testsupport::cannotBeReadText(testsupport::NoFile::Pipe, pipe));
    EXPECT_EQ(texts.at(4), testsupport::cannotBeReadText(testsupport::NoFile::Folder, subfolder));
    EXPECT_EQ(texts.at(5), QStringLiteral(" 3 Datensätze importiert!"));
    EXPECT_TRUE(watch.withProgress.isEmpty()) << watch.withProgress.join(u'|').toStdString();
    // Only the accepted file got as far as its password prompt; the five others were refused
    // before it.
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(records::upperBound(DiaryRecords), 3);
    EXPECT_NE(testsupport::readBytes(records::CurrentDiaryFile), before);
}

// The open diary itself, under another name too, is no source: its entries would be doubled.
TEST_F(DiaryExchange, OpenDiaryIsNoSourceOfItsImport)
{
    // The link has a different path but leads to the same file, so comparing the names as text
    // would not be enough to refuse it.
    const QString link = QDir(folder).filePath(QStringLiteral("verweis.cvt"));
    ASSERT_TRUE(QFile::link(records::CurrentDiaryFile, link));
    const QByteArray before = testsupport::readBytes(records::CurrentDiaryFile);
    for (const QString &source : { records::CurrentDiaryFile, link }) {
        dialogs.clear();
        EXPECT_FALSE(diary::ImportDiaryFile(source));
        // The message gives the name the caller passed, for the link too, and not the file it
        // leads to.
        EXPECT_EQ(dialogs.texts(),
            QStringList { QStringLiteral("Die Datei ") + source
                + QStringLiteral(" ist die geöffnete Tagebuchdatei.\r\nEine Datei kann nicht in "
                                 "sich selbst importiert werden; es wurde nichts importiert.") });
    }
    EXPECT_EQ(prompts, 0);
    EXPECT_EQ(records::upperBound(DiaryRecords), 1);
    EXPECT_EQ(testsupport::readBytes(records::CurrentDiaryFile), before);
}

// The source of an import is only read: refused, it is not said to be overwritten (as the
// program's own diary is when it is opened).
TEST_F(DiaryExchange, RefusedSourceIsNotSaidToBeOverwritten)
{
    // The diary's entries without the document type that says they are a diary's.
    QByteArray bytes = testsupport::readBytes(testsupport::dataPath("diary/plain.cvt"));
    // Makes sure the replacement below finds something; otherwise the test would import an
    // ordinary diary.
    ASSERT_TRUE(bytes.contains("<!DOCTYPE corvessa SYSTEM \"corvessa-diary.dtd\">"));
    bytes.replace("<!DOCTYPE corvessa SYSTEM \"corvessa-diary.dtd\">", "");
    const QString path = QDir(folder).filePath(QStringLiteral("ohne-kopf.cvt"));
    testsupport::writeBytes(path, bytes);
    const QByteArray before = testsupport::readBytes(records::CurrentDiaryFile);
    EXPECT_FALSE(diary::ImportDiaryFile(path));
    EXPECT_EQ(dialogs.texts(), QStringList { QStringLiteral("Keine Corvessa Tagebuchdatei") });
    EXPECT_EQ(testsupport::readBytes(path), bytes);
    EXPECT_EQ(testsupport::readBytes(records::CurrentDiaryFile), before);
    // A refused source must not mark the open diary as unread.
    EXPECT_TRUE(records::DiaryLoaded);
    // The reader of an import's source says the same of it.
    dialogs.clear();
    // Called directly, because the import above stops with its own shorter message. An empty list
    // is the reader's sign of failure, and all its messages together must not speak of
    // overwriting.
    EXPECT_TRUE(records::Get_diaryXMLFile(path).isEmpty());
    ASSERT_FALSE(dialogs.texts().isEmpty());
    EXPECT_EQ(dialogs.texts().constFirst(),
        QStringLiteral("Keine gültige Corvessa ZT Tagebuch Datei: ") + path);
    EXPECT_FALSE(dialogs.texts().join(u'|').contains(QStringLiteral("überschrieben")));
    EXPECT_EQ(testsupport::readBytes(path), bytes);
}

// A diary without entries adds nothing, and the open diary's file is not written again.
TEST_F(DiaryExchange, EmptySourceWritesNothing)
{
    const QString empty = QDir(folder).filePath(QStringLiteral("leer.cvt"));
    // Protection is switched off while the empty diary is created and restored before the import,
    // so the open diary again matches its protected file.
    records::DiaryEncrypted = records::False;
    records::DiaryPassword.clear();
    ASSERT_TRUE(records::NewDiaryFile(empty));
    records::DiaryEncrypted = records::True;
    records::DiaryPassword = QStringLiteral("Sommerhaus");
    // The marker shows whether a save touched the backup, even if the diary file itself came out
    // the same.
    testsupport::writeBytes(records::CurrentDiaryFile + QStringLiteral(".bak"), "vorher");
    const QByteArray before = testsupport::readBytes(records::CurrentDiaryFile);

    // Importing no records returns false although the message is the usual count and not an error.
    EXPECT_FALSE(diary::ImportDiaryFile(empty));
    EXPECT_EQ(dialogs.texts(), QStringList { QStringLiteral(" 0 Datensätze importiert!") });
    EXPECT_EQ(testsupport::readBytes(records::CurrentDiaryFile), before);
    EXPECT_EQ(testsupport::readBytes(records::CurrentDiaryFile + QStringLiteral(".bak")),
        QByteArray("vorher"));
    EXPECT_EQ(records::upperBound(DiaryRecords), 1);
    EXPECT_TRUE(records::DiaryLoaded);
}
