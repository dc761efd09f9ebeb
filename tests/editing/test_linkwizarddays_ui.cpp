// The link wizard's diary day and note date, typed into the wizard reached from the record
// editor's toolbar: a day is read as the date prompt reads it, a note's time as every time
// box reads one. What cannot be is said in the prompt's words, nothing is inserted, and the
// wizard stays open with the focus back in the box; "15.13.2027" wrote a link to 15 January
// 2028 under the label "15.13.2027", and "3.6.27 25:00" one to the year 2725.

#include "compute/dateformats.h"
#include "dialogtesting.h"
#include "editing/linkwizard.h"
#include "editing/linkwizard_ui.h"
#include "editing/recorddetails_ui.h"
#include "editing/registerediting_ui.h"
#include "editingtesting.h"
#include "mainwindow/viewdispatcher.h"
#include "settings/settings.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>

using namespace editing;
using namespace editingtesting;
using namespace dialogtesting;

namespace {

// Types days into the wizard with mouse and key events and compares what then stands in the record
// editor. One editor stays open for the whole table; for each row its toolbar button opens the
// wizard, and a callback set up beforehand fills it in and sees that it closes. Accepted rows add
// their link to the expected text and refused rows leave it alone, so the comparison after each
// row also covers all rows before it.
struct TypedDay
{
    int kind; // LinkDiary or LinkNote
    // Plain ASCII only, as it is read as Latin-1 and compared again with the text chosen in the
    // box.
    const char *typed;
    const char *link; // inserted; nullptr when the text is refused
    // The complete message, in UTF-8. It stays nullptr for an accepted row, where no message may
    // appear.
    const char *said = nullptr;
};

// The label keeps the text as typed, while the target is normalised: "3.6.27 930" points to
// 2027-06-03 09:30, and a note without a time gets 00:00. Refusals quote the day with two digits,
// so "15.5.202" comes back as "15.05.202". 29 February is refused for 2027 and accepted for the
// leap year 2028. A wrong time is reported without the line "Kein Datum!", which belongs to wrong
// days.
const TypedDay typedDays[] = {
    { LinkDiary, "15.13.2027", nullptr,
        "Kein Datum!\r\nDen 15.13.2027 gibt es nicht. Die Monate gehen nur von 01 bis 12." },
    { LinkDiary, "31.04.2027", nullptr,
        "Kein Datum!\r\nDen 31.04.2027 gibt es nicht. Der April 2027 hat nur 30 Tage." },
    { LinkDiary, "29.02.2027", nullptr,
        "Kein Datum!\r\nDen 29.02.2027 gibt es nicht. Der Februar 2027 hat nur 28 Tage." },
    { LinkDiary, "00.05.2027", nullptr,
        "Kein Datum!\r\nDen 00.05.2027 gibt es nicht. Die Tage gehen nur von 01 bis 31." },
    { LinkDiary, "32.01.2027", nullptr,
        "Kein Datum!\r\nDen 32.01.2027 gibt es nicht. Die Tage gehen nur von 01 bis 31." },
    { LinkDiary, "15.5.202", nullptr,
        "Kein Datum!\r\nIm Datum 15.05.202 hat das Jahr drei Ziffern. Ein Jahr wird mit vier "
        "Ziffern (2027) oder mit zwei (27) eingegeben." },
    { LinkDiary, "1.1.0", nullptr,
        "Kein Datum!\r\nIm Datum 01.01.0 hat das Jahr eine Ziffer. Ein Jahr wird mit vier "
        "Ziffern (2027) oder mit zwei (27) eingegeben." },
    { LinkDiary, "01.01.0099", nullptr,
        "Kein Datum!\r\nDer 01.01.0099 liegt vor dem 02.01.1753, dem frühesten möglichen "
        "Datum." },
    { LinkDiary, "01.01.10000", nullptr,
        "Kein Datum!\r\nDer 01.01.10000 liegt nach dem 30.12.9999, dem spätesten möglichen "
        "Datum." },
    { LinkDiary, "abc", nullptr,
        "Kein Datum!\r\n„abc“ ist kein Datum. Bitte ein Datum wie 24.12.2027 eingeben." },
    { LinkDiary, "15.5.2027", "[[tagebuch:2027-05-15|15.5.2027]]" },
    { LinkDiary, "29.02.2028", "[[tagebuch:2028-02-29|29.02.2028]]" },
    { LinkDiary, "2027-05-15", "[[tagebuch:2027-05-15|2027-05-15]]" },
    { LinkNote, "29.02.2027", nullptr,
        "Kein Datum!\r\nDen 29.02.2027 gibt es nicht. Der Februar 2027 hat nur 28 Tage." },
    { LinkNote, "3.6.27 25:00", nullptr,
        "Die Uhrzeit 25:00 gibt es nicht. Die Stunden gehen nur von 00 bis 23." },
    { LinkNote, "3.6.27 -5", nullptr,
        "„-5“ ist keine Uhrzeit. Bitte eine Uhrzeit wie 07:30 eingeben." },
    { LinkNote, "31.04.2027 10:00", nullptr,
        "Kein Datum!\r\nDen 31.04.2027 gibt es nicht. Der April 2027 hat nur 30 Tage." },
    { LinkNote, "3.6.27 7.30", "[[notiz:2027-06-03 07:30|3.6.27 7.30]]" },
    { LinkNote, "3.6.27 930", "[[notiz:2027-06-03 09:30|3.6.27 930]]" },
    { LinkNote, "29.02.2028", "[[notiz:2028-02-29 00:00|29.02.2028]]" },
};

class LinkWizardDays : public CalendarFixture
{
protected:
    // These three are initialised when the fixture is constructed, so they take the values from
    // before SetUp changes them.
    Kept<bool> m_international { settings::SettingUseInternationalDate };
    Kept<qint16> m_displayMode { mainwindow::DisplayMode };
    Kept<qint16> m_linkKind { settings::SettingLinkWizardSelection };

    void TearDown() override
    {
        CalendarFixture::TearDown();
        // The date format follows the setting put back.
        compute::SetDateFormat();
    }

    void SetUp() override
    {
        CalendarFixture::SetUp();
        // A fixed day in place of the real one keeps the run independent of the date it happens
        // on.
        registerEditing([] { return day("2026-04-02"); });
        // The setting comes before SetDateFormat, which reads it.
        settings::SettingUseInternationalDate = false;
        compute::SetDateFormat();
        // The standard view: the record's text takes the link.
        mainwindow::DisplayMode = 1;
        store({ record(QStringLiteral("none"), "2026-03-20", QStringLiteral("none"),
            QStringLiteral("Probe")) });
        // The editor finds its record through these globals, so they are set before it is
        // constructed. 1 is the record just stored.
        mainwindow::CurrentEventIndex = 1;
        mainwindow::CurrentEventDay = platform::NoDate;
    }
};

} // namespace

TEST_F(LinkWizardDays, ADayThatCannotBeIsSaidAndNothingIsInserted)
{
    Record_Details editor;
    editor.show();
    // Focus and typed keys depend on the active window, so the test goes no further without it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    QPlainTextEdit *text = child<QPlainTextEdit>(&editor, "TextRecord");
    QToolBar *toolbar = child<QToolBar>(&editor, "Toolbar");
    // An action is no widget; the button that the toolbar made for it is what the mouse can hit.
    QWidget *linkButton = toolbar->widgetForAction(child<QAction>(toolbar, "link"));
    ASSERT_NE(linkButton, nullptr);
    // The links go in behind the text.
    QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
    QString expected = text->toPlainText();
    for (const TypedDay &d : typedDays) {
        SCOPED_TRACE(d.typed);
        // Shows that the callback ran. Without this check a wizard that never opened would pass
        // every refused row, since the text stays unchanged there.
        bool shown = false;
        whenShown("LinkWizard", [&](QWidget *window) {
            shown = true;
            auto *wizard = static_cast<LinkWizard *>(window);
            // A failed ASSERT returns from the function it stands in. Inside this inner lambda it
            // skips only the remaining steps, and the code below still closes the wizard.
            [&] {
                ASSERT_TRUE(QTest::qWaitForWindowActive(wizard));
                QRadioButton *kind = wizard->OptionTypeOfLink[d.kind];
                // Near the left edge, on the round mark: a radio button reacts only on its mark
                // and label, and the middle of a wide one may lie beyond both.
                QTest::mouseClick(kind, Qt::LeftButton, {}, QPoint(8, kind->height() / 2));
                ASSERT_TRUE(kind->isChecked());
                QLineEdit *box
                    = (d.kind == LinkNote ? wizard->ComboNoteDate : wizard->ComboDiaryDate)
                          ->lineEdit();
                QTest::mouseClick(box, Qt::LeftButton);
                QTest::keyClicks(box, QString::fromLatin1(d.typed));
                QTest::keyClick(box, Qt::Key_Return);
                if (d.link) {
                    EXPECT_FALSE(wizard->isVisible());
                    EXPECT_TRUE(dialogs.messages.isEmpty())
                        << dialogs.texts().join(u'|').toStdString();
                    return;
                }
                EXPECT_TRUE(wizard->isVisible());
                // Still set after a refusal, so leaving the wizard now inserts nothing.
                EXPECT_TRUE(LinkWizardCancelled);
                EXPECT_EQ(dialogs.texts(), QStringList(QString::fromUtf8(d.said)));
                // The next row must find its own message alone, or none at all.
                dialogs.clear();
                // Back in the box, its text chosen whole, so that what is typed next
                // replaces it.
                EXPECT_TRUE(QTest::qWaitFor([box] { return box->hasFocus(); }, 30000));
                // Focus and selection may arrive only with later events. The wait ends as soon as
                // the condition holds; 30 seconds is just the limit.
                EXPECT_TRUE(QTest::qWaitFor(
                    [box, &d] { return box->selectedText() == QLatin1String(d.typed); }, 30000))
                    << box->selectedText().toStdString();
            }();
            // A wizard left open would keep the click on the toolbar button from returning.
            if (wizard->isVisible())
                QTest::mouseClick(wizard->ButtonCancel, Qt::LeftButton);
        });
        QTest::mouseClick(linkButton, Qt::LeftButton);
        EXPECT_TRUE(shown);
        // Links are added without a blank at the cursor, which stays behind the last one: "Probe"
        // becomes "Probe[[tagebuch:2027-05-15|15.5.2027]]" after the first accepted row.
        if (d.link)
            expected += QString::fromLatin1(d.link);
        EXPECT_EQ(text->toPlainText().toStdString(), expected.toStdString());
        // The wizard had the activation; the editor needs it back before the next row.
        QApplication::setActiveWindow(&editor);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    }
    editor.reject();
}
