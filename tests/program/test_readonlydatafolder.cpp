// A data folder its owner made read-only (chmod 500) stays so when the program starts on it, and
// a record saved there is refused as on a read-only medium: the reason is said, the calendar
// file and the folder stay as they were, and the record is still in its editor. The start set
// the folder's mode to 0700, which gave the owner's write right back, and the record was saved
// without a word.

#include "programfixture.h"

#include "platform/folders.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace programtesting;

namespace {

class ReadOnlyDataFolder : public ProgramFixture
{
};

} // namespace

TEST_F(ReadOnlyDataFolder, StaysReadOnlyAndARecordSavedThereIsRefusedAndKept)
{
    // The program ends; its calendar lies in the data folder, where a first start puts it.
    form.reset();
    const QString data = platform::userDataFolder();
    const QString calendar = data + QStringLiteral("/kalender-nurlesen.cvk");
    QFile::remove(calendar);
    ASSERT_TRUE(QFile::copy(folder + QStringLiteral("/kalender-beispiel.cvk"), calendar));
    QFile::setPermissions(calendar, QFile::ReadOwner | QFile::WriteOwner);
    {
        QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT"));
        store.setValue(QStringLiteral("DefaultFilename"), calendar);
        store.sync();
    }
    const QByteArray before = testsupport::readBytes(calendar);
    const auto entries = [&data] {
        return QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const QStringList entriesBefore = entries();

    QString kept;
    bool stayedOpen = false;
    {
        const testsupport::UnwritableFolder unwritable(data);
        if (!unwritable.holds())
            GTEST_SKIP() << "the folder cannot be made unwritable for this process";
        startAgain();
        EXPECT_EQ(testsupport::fileMode(data), 0500u);

        // Ctrl+N, "Nur lesen", "Speichern".
        answers = { { QStringLiteral("editing::Record_Details"), [&](QWidget *editor) {
                         auto *text = qobject_cast<QPlainTextEdit *>(editor->focusWidget());
                         auto *save = editor->findChild<QPushButton *>(QStringLiteral("ButtonOK"));
                         if (!text || !save) {
                             ADD_FAILURE() << "no text box in focus, or no Speichern";
                             static_cast<QDialog *>(editor)->reject();
                             return;
                         }
                         QTest::keyClicks(text, QStringLiteral("Nur lesen"));
                         QTest::mouseClick(save, Qt::LeftButton);
                         stayedOpen = editor->isVisible();
                         kept = text->toPlainText();
                         static_cast<QDialog *>(editor)->reject();
                     } } };
        watchDialogs();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
        QTest::keyClick(focus, Qt::Key_N, Qt::ControlModifier);
        ASSERT_TRUE(opened.join(u'\n').contains(QLatin1String("editing::Record_Details")))
            << opened.join(u',').toStdString();
        EXPECT_EQ(testsupport::fileMode(data), 0500u);
    }

    ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(
        QStringLiteral("Datei konnte nicht gespeichert werden: ") + calendar
        + QStringLiteral(" (Keine Berechtigung zum Schreiben in diesem Ordner)")))
        << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(kept, QStringLiteral("Nur lesen"));
    EXPECT_EQ(testsupport::readBytes(calendar), before);
    EXPECT_EQ(entries(), entriesBefore);
    form.reset();
    QFile::remove(calendar);
}
