// The diary entry editor's "Link" button in the running program: the link wizard opens in
// front of the editor, and the link it builds goes into the entry where the cursor is.

#include "diary/richtext_ui.h"
#include "programfixture.h"
#include "records/diaryfile.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

// Drives the whole path from the menu command to the stored record. One handler in the answers
// list tells the windows apart by what they contain and plays the user in each: it accepts the day
// prompt, types around the link in the editor and fills in the wizard. The flags it sets and the
// diary records are checked once the command has returned.
class DiaryEditorLink : public programtesting::ProgramFixture
{
};

// Compares the whole text, so a caption with a mnemonic such as "&OK" does not match "OK"; callers
// must handle the null result.
QPushButton *buttonOf(QWidget *window, const QString &text)
{
    for (QPushButton *b : window->findChildren<QPushButton *>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

TEST_F(DiaryEditorLink, TheLinkButtonInsertsTheWizardsLinkAtTheCursor)
{
    bool sawButton = false;
    bool sawWizard = false;
    bool editorDone = false;
    watchDialogs();
    answers.push_back(
        { QString(), [&](QWidget *window) {
             if (window->objectName() == QLatin1String("LinkWizard")) {
                 sawWizard = true;
                 auto *web = window->findChild<QRadioButton *>(QStringLiteral("OptionTypeOfLink4"));
                 auto *site = window->findChild<QLineEdit *>(QStringLiteral("TextWebSite"));
                 ASSERT_TRUE(web && site);
                 // A radio button reacts only on its indicator and label, so the click goes near
                 // the left edge, not to the centre of a possibly wider widget.
                 QTest::mouseClick(web, Qt::LeftButton, {}, QPoint(8, web->height() / 2));
                 site->setFocus();
                 QTest::keyClicks(site, QStringLiteral("https://example.org/wetter"));
                 QTest::keyClick(site, Qt::Key_Return);
                 return;
             }
             if (auto *box = window->findChild<diary::RichTextBox *>()) {
                 if (editorDone)
                     return;
                 // Set before the typing and the click on "Link", so a further call for the editor
                 // types nothing twice.
                 editorDone = true;
                 QToolButton *link = nullptr;
                 for (QToolButton *b : window->findChildren<QToolButton *>()) {
                     if (b->text() == QLatin1String("Link"))
                         link = b;
                 }
                 sawButton = link != nullptr;
                 box->setFocus();
                 QTest::keyClicks(box, QStringLiteral("Siehe "));
                 if (link)
                     QTest::mouseClick(link, Qt::LeftButton);
                 QTest::keyClicks(box, QStringLiteral(" morgen"));
                 if (QPushButton *ok = buttonOf(window, QStringLiteral("OK")))
                     QTest::mouseClick(ok, Qt::LeftButton);
                 return;
             }
             if (window->findChild<QCalendarWidget *>()) {
                 // The day of the new entry: the one the prompt offers.
                 if (QPushButton *ok = buttonOf(window, QStringLiteral("OK")))
                     QTest::mouseClick(ok, Qt::LeftButton);
                 return;
             }
             // Other dialogs are rejected so that none stays open and holds up the command.
             if (auto *dialog = qobject_cast<QDialog *>(window))
                 dialog->reject();
         } });
    const int before = records::upperBound(records::DiaryRecords);
    mainwindow::runCommand(QStringLiteral("Diary_new_entry"));

    EXPECT_TRUE(sawButton) << opened.join(u'\n').toStdString();
    EXPECT_TRUE(sawWizard) << opened.join(u'\n').toStdString();
    ASSERT_EQ(records::upperBound(records::DiaryRecords), before + 1)
        << opened.join(u'\n').toStdString();
    // Stays empty when no entry holds "Siehe", and then both checks below fail.
    QString text;
    for (const records::DiaryRecord &entry : records::DiaryRecords)
        if (entry.RTFText.contains(QLatin1String("Siehe")))
            text = entry.RTFText;
    // The tag is left unclosed here, so further attributes after the href do not matter.
    EXPECT_TRUE(text.contains(QLatin1String("Siehe <a href=\"https://example.org/wetter\"")))
        << text.toStdString();
    // Shows that typing went on behind the link, not inside it.
    EXPECT_TRUE(text.contains(QLatin1String("</a> morgen"))) << text.toStdString();
}

} // namespace
