#include "diary/dialogs_ui.h"
#include "diary/diary.h"
#include "diary/richtext_ui.h"
#include "diarytesting.h"
#include "mainwindow/viewdispatcher.h"
#include "pagescript.h"
#include "platform/htmldocument.h"
#include "platform/messages.h"
#include "platform/safefile.h"
#include "records/appstate.h"
#include "records/diaryfile.h"
#include "records/notesfile.h"
#include "records/passwordprompt.h"
#include "records/protection.h"
#include "settings/categories.h"
#include "settings/settings.h"
#include "testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Runs the step on the modal window once it is shown.
void whenShown(const std::function<void(QDialog *)> &step)
{
    QTimer::singleShot(0, [step] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        step(dialog);
    });
}

QPushButton *button(QDialog *dialog, const QString &text)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

// An empty diary in a fresh folder, and the entry editor set to the day.
void emptyDiaryFor(const QString &folderName, platform::OleDate day)
{
    const QString folder = testsupport::freshFolder(folderName);
    records::DiaryEncrypted = records::False;
    records::CurrentDiaryFile = QDir(folder).filePath(QStringLiteral("t.cvt"));
    ASSERT_TRUE(records::NewDiaryFile(records::CurrentDiaryFile));
    records::DiaryRecords = QList<records::DiaryRecord>(1);
    mainwindow::DiaryDate = day;
    diary::EntryEditMode = QStringLiteral("diary");
}

} // namespace

TEST(DiaryWindows, EditorStoresTheEntry)
{
    ui::ScopedScriptedDialogs dialogs;
    emptyDiaryFor(QStringLiteral("diarywindows"), platform::DateSerial(2024, 8, 9));
    whenShown([](QDialog *dialog) {
        EXPECT_TRUE(dialog->windowTitle().startsWith(QStringLiteral("Tagebucheintrag für den ")));
        auto *box = dialog->findChild<diary::RichTextBox *>();
        auto *title = dialog->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(title, nullptr);
        title->setText(QStringLiteral("Ausflug"));
        box->setPlainText(QStringLiteral("Am See "));
        box->selectAll();
        box->setSelBold(true);
        button(dialog, QStringLiteral("OK"))->click();
    });
    diary::showDiaryNoteInput(nullptr);
    ASSERT_EQ(records::upperBound(records::DiaryRecords), 1);
    EXPECT_EQ(records::DiaryRecords[1].Title, QStringLiteral("Ausflug"));
    EXPECT_TRUE(records::DiaryRecords[1].RTFText.contains(QStringLiteral("\\b Am See ")));

    // "Abbrechen" stores nothing.
    whenShown([](QDialog *dialog) {
        dialog->findChild<diary::RichTextBox *>()->setPlainText(QStringLiteral("weg"));
        button(dialog, QStringLiteral("Abbrechen"))->click();
    });
    diary::showDiaryNoteInput(nullptr);
    EXPECT_FALSE(records::DiaryRecords[1].RTFText.contains(QStringLiteral("weg")));
}

// A diary that cannot be written (here a full disk) keeps the editor open with what was
// typed, and the diary in memory as it was; "OK" once the disk has room stores it.
TEST(DiaryWindows, EditorKeepsTheTextWhenTheDiaryCannotBeWritten)
{
    ui::ScopedScriptedDialogs dialogs;
    emptyDiaryFor(QStringLiteral("diaryfull"), platform::DateSerial(2024, 8, 10));
    const QByteArray empty = testsupport::readBytes(records::CurrentDiaryFile);
    bool openAfterOk = false;
    QString kept;
    whenShown([&](QDialog *dialog) {
        dialog->findChild<diary::RichTextBox *>()->setPlainText(QStringLiteral("Lange Wanderung"));
        platform::setFailingWritesForTest(true);
        button(dialog, QStringLiteral("OK"))->click();
        platform::setFailingWritesForTest(false);
        openAfterOk = dialog->isVisible();
        kept = dialog->findChild<diary::RichTextBox *>()->toPlainText();
        EXPECT_EQ(records::upperBound(records::DiaryRecords), 0);
        button(dialog, QStringLiteral("OK"))->click();
    });
    diary::showDiaryNoteInput(nullptr);
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(kept, QStringLiteral("Lange Wanderung"));
    EXPECT_EQ(dialogs.messages.size(), 1); // the failed write, reported
    ASSERT_EQ(records::upperBound(records::DiaryRecords), 1);
    EXPECT_TRUE(records::DiaryRecords[1].RTFText.contains(QStringLiteral("Lange Wanderung")));
    EXPECT_NE(testsupport::readBytes(records::CurrentDiaryFile), empty);
}

TEST(DiaryWindows, PasswordChangeChecksInOrder)
{
    ui::ScopedScriptedDialogs dialogs;
    records::PasswordCaption = QStringLiteral("Tagebuchpasswort ändern");
    records::EnteredPassword = QStringLiteral("alt");
    whenShown([&](QDialog *dialog) {
        const auto fields = dialog->findChildren<QLineEdit *>();
        ASSERT_EQ(fields.size(), 3);
        QPushButton *ok = button(dialog, QStringLiteral("OK"));
        fields[0]->setText(QStringLiteral("falsch"));
        ok->click();
        fields[0]->setText(QStringLiteral("alt"));
        ok->click();
        fields[1]->setText(QStringLiteral("neu"));
        fields[2]->setText(QStringLiteral("anders"));
        ok->click();
        fields[2]->setText(QStringLiteral("neu"));
        ok->click();
    });
    diary::showPasswordChange(nullptr);
    EXPECT_EQ(dialogs.texts(),
        (QStringList { "Altes Passwort stimmt nicht!", "Neues Passwort darf nicht leer sein!",
            QString::fromUtf8("Neue Passwörter stimmen nicht überein!") }));
    EXPECT_EQ(records::PasswordCancelled, records::False);
    EXPECT_EQ(records::EnteredPassword, QStringLiteral("neu"));
}

TEST(DiaryWindows, DateRangeDialog)
{
    EXPECT_EQ(diary::dateRangeOkCaption(QStringLiteral("Tagebuch nach HTML exportieren")),
        QStringLiteral("Exportieren"));
    EXPECT_EQ(
        diary::dateRangeOkCaption(QStringLiteral("Tage auswählen")), QStringLiteral("Hinzufügen"));
    EXPECT_EQ(diary::dateRangeOkCaption(QStringLiteral("Tagebuch: Bereich anzeigen")),
        QStringLiteral("Anzeigen"));
    EXPECT_EQ(diary::dateRangeOkCaption(QStringLiteral("exportieren")), QStringLiteral("Anzeigen"));

    // First opening: the current month (the test clock stands in it).
    mainwindow::DateRangeFrom = 0;
    mainwindow::DateRangeTo = 0;
    diary::DateRangeCaption = QStringLiteral("Tagebuch: Bereich anzeigen");
    whenShown([](QDialog *dialog) { button(dialog, QStringLiteral("Abbrechen"))->click(); });
    diary::showDiaryDateDialog(nullptr);
    EXPECT_TRUE(diary::DialogCancelled);
    const platform::OleDate now = platform::Now();
    EXPECT_EQ(mainwindow::DateRangeFrom,
        platform::DateSerial(platform::Year(now), platform::Month(now), 1));
    EXPECT_EQ(mainwindow::DateRangeTo,
        platform::DateSerial(platform::Year(now), platform::Month(now) + 1, 0));

    whenShown([](QDialog *dialog) {
        const auto pickers = dialog->findChildren<QDateEdit *>();
        ASSERT_EQ(pickers.size(), 2);
        pickers[0]->setDate(QDate(2024, 12, 31));
        pickers[1]->setDate(QDate(2024, 12, 1));
        button(dialog, QStringLiteral("Anzeigen"))->click();
    });
    diary::showDiaryDateDialog(nullptr);
    EXPECT_FALSE(diary::DialogCancelled);
    EXPECT_EQ(mainwindow::DateRangeFrom, platform::DateSerial(2024, 12, 31));
    EXPECT_EQ(mainwindow::DateRangeTo, platform::DateSerial(2024, 12, 1));
}

TEST(DiaryWindows, EditorWritesANewNote)
{
    ui::ScopedScriptedDialogs dialogs;
    const QString folder = testsupport::freshFolder(QStringLiteral("notewindow"));
    records::CurrentNotesFile = QDir(folder).filePath(QStringLiteral("n.cvn"));
    ASSERT_TRUE(records::NewNotesFile(records::CurrentNotesFile));
    records::clearNotesFileBlock();
    records::NoteRecords = QList<records::NoteRecord>(1);
    settings::NoteCategories
        = { { QStringLiteral("Nicht abgelegt"), 0 }, { QStringLiteral("Rezepte"), 0 } };
    records::CurrentNoteId = 0;
    diary::EntryEditMode = QStringLiteral("note");
    whenShown([](QDialog *dialog) {
        EXPECT_TRUE(dialog->windowTitle().startsWith(QStringLiteral("Notiz am ")));
        dialog->findChild<diary::RichTextBox *>()->setPlainText(QStringLiteral("Mehl, Zucker"));
        QComboBox *category = nullptr;
        for (QComboBox *box : dialog->findChildren<QComboBox *>()) {
            if (box->findText(QStringLiteral("Rezepte")) >= 0)
                category = box;
        }
        ASSERT_NE(category, nullptr);
        category->setCurrentText(QStringLiteral("Rezepte"));
        dialog->findChild<QTimeEdit *>()->setTime(QTime(7, 45));
        button(dialog, QStringLiteral("OK"))->click();
    });
    diary::showDiaryNoteInput(nullptr);
    ASSERT_EQ(records::upperBound(records::NoteRecords), 1);
    const records::NoteRecord &note = records::NoteRecords[1];
    EXPECT_EQ(note.Category, QStringLiteral("Rezepte"));
    EXPECT_EQ(records::CurrentNoteId, note.Id);
    EXPECT_EQ(platform::Hour(note.EntryDate), 7);
    EXPECT_EQ(platform::Minute(note.EntryDate), 45);
    EXPECT_TRUE(note.RTFText.contains(QStringLiteral("Mehl, Zucker")));
}

// A pipe or a folder picked as a picture is there but no file to read: said with the reason,
// and nothing is put into the entry (shown, a pipe would hang the editor reading it).
TEST(DiaryWindows, APipeOrAFolderPickedAsAPictureIsSaidWithTheReason)
{
    ui::ScopedScriptedDialogs dialogs;
    emptyDiaryFor(QStringLiteral("diarynopicture"), platform::DateSerial(2024, 8, 11));
    const QString folder = testsupport::freshFolder(QStringLiteral("diarynopicture-bilder"));
    QStringList chosen;
    QStringList expected;
    for (const testsupport::NoFile kind : testsupport::EveryNoFile) {
        chosen << folder + u'/' + QLatin1String(testsupport::nameOf(kind)) + QStringLiteral(".png");
        ASSERT_TRUE(testsupport::makeNoFile(kind, chosen.last()));
        expected << testsupport::cannotBeReadText(kind, chosen.last());
    }
    const auto previousChooser = diary::pictureChooser();
    QStringList picks = chosen;
    diary::pictureChooser()
        = [&picks](QWidget *) -> std::optional<QString> { return picks.takeFirst(); };
    QString text;
    whenShown([&](QDialog *dialog) {
        QToolButton *pictureButton = nullptr;
        for (QToolButton *b : dialog->findChildren<QToolButton *>()) {
            if (b->text() == QStringLiteral("Bild"))
                pictureButton = b;
        }
        ASSERT_NE(pictureButton, nullptr);
        for (qsizetype i = 0; i < chosen.size(); ++i)
            QTest::mouseClick(pictureButton, Qt::LeftButton);
        for (QTextEdit *box : dialog->findChildren<QTextEdit *>())
            text += box->toHtml();
        button(dialog, QStringLiteral("Abbrechen"))->click();
    });
    diary::showDiaryNoteInput(nullptr);
    diary::pictureChooser() = previousChooser;
    EXPECT_EQ(dialogs.texts(), expected);
    EXPECT_TRUE(dialogs.prompts.isEmpty());
    EXPECT_FALSE(text.contains(QLatin1String("<img"))) << text.toStdString();
}

// A picture's file name is no markup: whatever it holds (quotes, "<", "&", "#", "%", an
// "onerror="), the entry shows that very file under its title, and the name gives the page
// no attribute. The browser reading the diary page is the judge.
TEST(DiaryWindows, PictureNamesStayInsideTheirAttributes)
{
    ui::ScopedScriptedDialogs dialogs;
    platform::OleDate day = platform::DateSerial(2024, 8, 11);
    emptyDiaryFor(QStringLiteral("diarypictures"), day);
    const QString folder = testsupport::freshFolder(QStringLiteral("diarypictures-bilder"));
    const QStringList names { QStringLiteral("Omas 'Bild' groß.png"),
        QStringLiteral("x' onerror='alert(1)' data-x='.png"),
        QStringLiteral("\"Enkel\" <b>&amp; {1} \\ #2 100% ?.png") };
    QStringList paths;
    for (const QString &name : names) {
        paths << folder + u'/' + name;
        QImage picture(3, 2, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(paths.last(), "PNG")) << name.toStdString();
    }
    QStringList chosen = paths;
    const auto previousChooser = diary::pictureChooser();
    diary::pictureChooser()
        = [&chosen](QWidget *) -> std::optional<QString> { return chosen.takeFirst(); };
    for (const QString &name : names)
        dialogs.inputs.append(name); // the title offered: the file's name
    whenShown([&](QDialog *dialog) {
        QToolButton *pictureButton = nullptr;
        for (QToolButton *b : dialog->findChildren<QToolButton *>()) {
            if (b->text() == QStringLiteral("Bild"))
                pictureButton = b;
        }
        ASSERT_NE(pictureButton, nullptr);
        for (qsizetype i = 0; i < names.size(); ++i)
            QTest::mouseClick(pictureButton, Qt::LeftButton);
        button(dialog, QStringLiteral("OK"))->click();
    });
    diary::showDiaryNoteInput(nullptr);
    diary::pictureChooser() = previousChooser;
    EXPECT_EQ(dialogs.prompts.size(), names.size());
    ASSERT_EQ(records::upperBound(records::DiaryRecords), 1);

    records::DiaryLoaded = true;
    diary::Show_Diary(day);
    records::DiaryLoaded = false;
    platform::HtmlView view;
    view.resize(800, 600);
    view.show();
    ASSERT_TRUE(testsupport::showPage(view, platform::mainDocument().text()));
    const QString pictures = QStringLiteral(R"((function () {
        return Array.prototype.filter.call(document.images, function (i) {
            return i.src.indexOf('/graphics/') < 0;
        }).map(function (i) {
            return [i.getAttributeNames().join(','), decodeURIComponent(new URL(i.src).pathname),
                i.alt, i.complete ? String(i.naturalWidth) : 'loading'].join('|');
        });
    })())");
    QStringList shown;
    EXPECT_TRUE(testsupport::waitUntil([&] {
        shown = testsupport::evaluate(view, pictures).toStringList();
        return !shown.isEmpty() && !shown.join(u'\n').contains(QLatin1String("|loading"));
    }));
    QStringList expected;
    for (qsizetype i = 0; i < names.size(); ++i)
        expected << QStringLiteral("src,alt|") + paths.at(i) + u'|' + names.at(i)
                + QStringLiteral("|3");
    EXPECT_EQ(shown, expected);
}

namespace {

// Clicks into the size box, chooses all it holds and types the size, then Return.
void typeSize(QComboBox *size, const QString &typed)
{
    QTest::mouseClick(size->lineEdit(), Qt::LeftButton);
    QTest::keyClick(size->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), typed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

// The base size of the pages for the test, and the one before it back afterwards.
class BaseSize
{
public:
    explicit BaseSize(double points)
        : m_before(settings::SettingHTMLFontSize)
    {
        settings::SettingHTMLFontSize = points;
    }
    ~BaseSize() { settings::SettingHTMLFontSize = m_before; }

private:
    double m_before;
};

using SizeSteps = std::function<void(QDialog *, diary::RichTextBox *, QComboBox *)>;

// Runs the steps in the shown editor (they end with "OK"; an editor that a failed step left
// open is cancelled) and answers the RTF of the one entry stored, empty when there is none.
QString entryAfter(const SizeSteps &steps)
{
    whenShown([&steps](QDialog *dialog) {
        [&] {
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            auto *text = dialog->findChild<diary::RichTextBox *>();
            auto *size = dialog->findChild<QComboBox *>(QStringLiteral("ComboFontSize"));
            ASSERT_TRUE(text && size && size->lineEdit());
            steps(dialog, text, size);
        }();
        if (dialog->isVisible())
            button(dialog, QStringLiteral("Abbrechen"))->click();
    });
    diary::showDiaryNoteInput(nullptr);
    if (records::upperBound(records::DiaryRecords) != 1)
        return QString();
    return records::DiaryRecords[1].RTFText;
}

} // namespace

// The size box takes the sizes its list offers, 6 to 80 points, whole as the font chooser's:
// "2000", Return and "Welt" stored the word at 2000 points, out of sight on the page, and
// "0", "-1", "abc" or eleven digits changed nothing without a word. Each is said now; the box
// shows the size of the text at the caret again, chosen whole to be typed over, and the text
// keeps its size. A size in range typed over it is the size of what is typed next.
TEST(DiaryWindows, TheSizeBoxTakesTheSizesItsListOffers)
{
    ui::ScopedScriptedDialogs dialogs;
    const BaseSize base(10);
    emptyDiaryFor(QStringLiteral("diarysizes"), platform::DateSerial(2024, 8, 12));
    const QStringList refused { QStringLiteral("2000"), QStringLiteral("0"), QStringLiteral("-1"),
        QStringLiteral("abc"), QStringLiteral("99999999999"), QStringLiteral("81"),
        QStringLiteral("5"), QStringLiteral("10,5") };
    const QString rtf = entryAfter([&](QDialog *dialog, diary::RichTextBox *text, QComboBox *size) {
        ASSERT_TRUE(text->hasFocus());
        QTest::keyClicks(text, QStringLiteral("Hallo "));
        EXPECT_EQ(size->currentText(), QStringLiteral("10"));
        for (const QString &typed : refused) {
            SCOPED_TRACE(typed.toStdString());
            typeSize(size, typed);
            EXPECT_EQ(dialogs.texts(),
                QStringList { QStringLiteral("Bitte eine Zahl von 6 bis 80 eingeben.") });
            if (!dialogs.messages.isEmpty()) {
                EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Schriftgröße"));
            }
            dialogs.clear();
            EXPECT_EQ(size->currentText(), QStringLiteral("10"));
            ASSERT_TRUE(
                QTest::qWaitFor([size] { return QApplication::focusWidget() == size; }, 30000));
            ASSERT_TRUE(QTest::qWaitFor(
                [size] { return size->lineEdit()->selectedText() == QLatin1String("10"); }, 30000))
                << size->lineEdit()->selectedText().toStdString();
            EXPECT_EQ(size->count(), 38); // nothing typed joins the list
        }
        typeSize(size, QStringLiteral("13"));
        EXPECT_TRUE(dialogs.messages.isEmpty());
        ASSERT_TRUE(QTest::qWaitFor([text] { return text->hasFocus(); }, 30000));
        QTest::keyClicks(text, QStringLiteral("Welt"));
        EXPECT_EQ(size->currentText(), QStringLiteral("13"));
        // Back in the first word, the box shows that word's size.
        QTest::keyClick(text, Qt::Key_Home);
        EXPECT_EQ(size->currentText(), QStringLiteral("10"));
        button(dialog, QStringLiteral("OK"))->click();
    });
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\fs20 Hallo "))) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\fs26 Welt"))) << rtf.toStdString();
}

// An entry stored with a size beyond what the box takes (here 100 points) still reads at that
// size, the box shows it, and Return on what the box shows keeps it without a word.
TEST(DiaryWindows, TheSizeBoxShowsAStoredSizeBeyondItsList)
{
    ui::ScopedScriptedDialogs dialogs;
    const BaseSize base(10);
    const platform::OleDate day = platform::DateSerial(2024, 8, 13);
    emptyDiaryFor(QStringLiteral("diarylargesize"), day);
    records::DiaryRecord stored;
    stored.EntryDate = day;
    stored.RTFText
        = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs200 Gross\\par\r\n}");
    records::DiaryRecords.append(stored);
    const QString rtf = entryAfter([&](QDialog *dialog, diary::RichTextBox *text, QComboBox *size) {
        QTest::keyClick(text, Qt::Key_End);
        EXPECT_EQ(size->currentText(), QStringLiteral("100"));
        QTest::mouseClick(size->lineEdit(), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
        ASSERT_TRUE(QTest::qWaitFor([text] { return text->hasFocus(); }, 30000));
        QTest::keyClicks(text, QStringLiteral("er"));
        button(dialog, QStringLiteral("OK"))->click();
    });
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\fs200 Grosser"))) << rtf.toStdString();
}

namespace {

// The ways out of the size box that end the typing in it.
enum class Leaving { Tab, BackTab, ClickText, ClickBold, ClickOk };

void leave(Leaving way, QDialog *dialog, diary::RichTextBox *text)
{
    switch (way) {
    case Leaving::Tab:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        break;
    case Leaving::BackTab:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        break;
    case Leaving::ClickText:
        // At the start of the text; the caret stands at its end.
        QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
        break;
    case Leaving::ClickBold:
        for (QToolButton *b : dialog->findChildren<QToolButton *>()) {
            if (b->text() == u"F")
                QTest::mouseClick(b, Qt::LeftButton);
        }
        break;
    case Leaving::ClickOk:
        QTest::mouseClick(button(dialog, QStringLiteral("OK")), Qt::LeftButton);
        break;
    }
}

// Chooses all the size box holds and types over it, without Return.
void typeSizeOnly(QComboBox *size, const QString &typed)
{
    QTest::mouseClick(size->lineEdit(), Qt::LeftButton);
    QTest::keyClick(size->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), typed);
}

} // namespace

// A size typed and left without Return is read as Return reads it, however the box is left:
// Tab, Shift+Tab, a click into the text, on a toolbar button (which takes no focus) or on
// "OK". "81" left so went back to the size in use without a word, and "OK" then stored the
// entry. A size refused is said, the key or click goes no further (no bold text, no caret
// moved, no entry stored), and the user is back in the box with the size in use chosen; a
// size in range is the selection's, and the key or click then does what it does.
TEST(DiaryWindows, TheSizeBoxReadsWhatIsTypedHoweverItIsLeft)
{
    ui::ScopedScriptedDialogs dialogs;
    const BaseSize base(10);
    const std::pair<Leaving, const char *> ways[] = { { Leaving::Tab, "Tab" },
        { Leaving::BackTab, "Shift+Tab" }, { Leaving::ClickText, "a click into the text" },
        { Leaving::ClickBold, "a click on \"F\"" }, { Leaving::ClickOk, "a click on \"OK\"" } };
    int day = 14;
    for (const auto &[way, name] : ways) {
        SCOPED_TRACE(name);
        emptyDiaryFor(QStringLiteral("diarysizeleft"), platform::DateSerial(2024, 8, day++));
        bool boldClicked = true;
        const QString rtf = entryAfter(
            [&, way = way](QDialog *dialog, diary::RichTextBox *text, QComboBox *size) {
                QTest::keyClicks(text, QStringLiteral("Hallo"));
                QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
                for (const QString &typed : { QStringLiteral("81"), QStringLiteral("12x") }) {
                    SCOPED_TRACE(typed.toStdString());
                    typeSizeOnly(size, typed);
                    leave(way, dialog, text);
                    EXPECT_EQ(dialogs.texts(),
                        QStringList { QStringLiteral("Bitte eine Zahl von 6 bis 80 eingeben.") });
                    dialogs.clear();
                    EXPECT_TRUE(dialog->isVisible());
                    EXPECT_EQ(size->currentText(), QStringLiteral("10"));
                    ASSERT_TRUE(QTest::qWaitFor(
                        [size] { return QApplication::focusWidget() == size; }, 30000));
                    ASSERT_TRUE(QTest::qWaitFor(
                        [size] { return size->lineEdit()->selectedText() == u"10"; }, 30000));
                    // Nothing of the click reached the text: still all chosen, not bold.
                    EXPECT_EQ(text->textCursor().selectedText(), QStringLiteral("Hallo"));
                    EXPECT_LT(text->currentCharFormat().fontWeight(), QFont::DemiBold);
                }
                // A box left as it was says nothing.
                QTest::keyClick(size, Qt::Key_Tab);
                EXPECT_TRUE(dialogs.messages.isEmpty());
                typeSizeOnly(size, QStringLiteral("14"));
                leave(way, dialog, text);
                EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
                boldClicked = text->currentCharFormat().fontWeight() >= QFont::DemiBold;
                if (dialog->isVisible())
                    button(dialog, QStringLiteral("OK"))->click();
            });
        EXPECT_TRUE(rtf.contains(QStringLiteral("\\fs28"))) << rtf.toStdString();
        EXPECT_EQ(boldClicked, way == Leaving::ClickBold);
    }
    // "Abbrechen" drops what is typed with the entry, without a word.
    emptyDiaryFor(QStringLiteral("diarysizecancel"), platform::DateSerial(2024, 8, 20));
    bool closed = false;
    entryAfter([&](QDialog *dialog, diary::RichTextBox *text, QComboBox *size) {
        QTest::keyClicks(text, QStringLiteral("Weg"));
        typeSizeOnly(size, QStringLiteral("81"));
        QTest::mouseClick(button(dialog, QStringLiteral("Abbrechen")), Qt::LeftButton);
        closed = !dialog->isVisible();
    });
    EXPECT_TRUE(closed);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(records::upperBound(records::DiaryRecords), 0);
}

// The size box visited and left by Shift+Tab without a key typed leaves the text as it is: the box
// took the size it showed as picked from its list, and gave it to the whole selection, over
// the sizes of its words, and put the caret back into the text.
TEST(DiaryWindows, TheSizeBoxLeftUntypedChangesNoSize)
{
    ui::ScopedScriptedDialogs dialogs;
    const BaseSize base(10);
    emptyDiaryFor(QStringLiteral("diarysizeuntyped"), platform::DateSerial(2024, 8, 21));
    const QString rtf = entryAfter([&](QDialog *dialog, diary::RichTextBox *text, QComboBox *size) {
        QTest::keyClicks(text, QStringLiteral("Hallo "));
        typeSize(size, QStringLiteral("14"));
        ASSERT_TRUE(QTest::qWaitFor([text] { return text->hasFocus(); }, 30000));
        QTest::keyClicks(text, QStringLiteral("Welt"));
        // All chosen, back to the start: the box shows the first word's size.
        QTest::keyClick(text, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(QTest::qWaitFor([size] { return size->currentText() == u"10"; }, 30000));
        QTest::mouseClick(size->lineEdit(), Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), size);
        QTest::keyClick(size, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(
            QApplication::focusWidget() && QApplication::focusWidget()->inherits("QFontComboBox"));
        button(dialog, QStringLiteral("OK"))->click();
    });
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\fs20 Hallo "))) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\fs28 Welt"))) << rtf.toStdString();
}
