// A home copied with its files (cp -a) while its program runs: the copy's program works on the
// copy's files and the original's on the original's. Each program runs here as the user starts
// it on a home of its own: its settings and data folders are that home's, and what it shows
// and writes is seen through real clicks and keys. The copy's program runs in a test program
// of its own, as a second program on the same computer does.

#include "programfixture.h"

#include "platform/folders.h"
#include "records/appstate.h"
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

using namespace programtesting;

namespace {

// The home a test program runs the program in, while it lives.
class Home
{
public:
    explicit Home(const QString &path)
        : m_settingsBefore(QFileInfo(
            QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT"))
                .fileName())
                               .absolutePath())
        , m_config("XDG_CONFIG_HOME", path + QStringLiteral("/config"))
        , m_data("XDG_DATA_HOME", path + QStringLiteral("/data"))
        , m_cache("XDG_CACHE_HOME", path + QStringLiteral("/cache"))
    {
        QSettings::setPath(
            QSettings::IniFormat, QSettings::UserScope, path + QStringLiteral("/config"));
    }
    ~Home() { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsBefore); }
    Home(const Home &) = delete;
    Home &operator=(const Home &) = delete;

private:
    QString m_settingsBefore;
    testsupport::ScopedVariable m_config;
    testsupport::ScopedVariable m_data;
    testsupport::ScopedVariable m_cache;
};

// The program started on the settings and files its home has.
class Program
{
public:
    Program()
    {
        mainwindow::ExitRequested = 0;
        mainwindow::resetReminderLoop();
        mainwindow::pageWriters() = mainwindow::PageWriters();
        mainwindow::setPromptService(&m_prompts);
        m_form = std::make_unique<mainwindow::MainForm>();
        m_prompts.setParentWindow(m_form.get());
        program::registerSubsystems(*m_form);
        m_form->Form_Load(QString());
        EXPECT_TRUE(m_form->htmlDisplay()->waitForLoad(TimeoutMs));
    }
    ~Program()
    {
        m_form.reset();
        mainwindow::setPromptService(nullptr);
        mainwindow::pageWriters() = mainwindow::PageWriters();
    }

    // The text of the event list, shown by the toolbar's list button.
    QString eventList()
    {
        platform::HtmlView &view = *m_form->htmlDisplay();
        const quint64 before = view.document().serial();
        QToolButton *lists = m_form->toolbarButton(QStringLiteral("misc_lists"));
        if (!lists)
            return QStringLiteral("(no list button)");
        QTest::mouseClick(lists, Qt::LeftButton);
        QElapsedTimer clock;
        clock.start();
        while (view.document().serial() == before && clock.elapsed() < TimeoutMs)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!view.waitForLoad(TimeoutMs))
            return QStringLiteral("(the list did not load)");
        return testsupport::evaluate(view, QStringLiteral("document.body.innerText"), TimeoutMs)
            .toString();
    }

    // A new note, typed into the note editor that the toolbar's button opens and confirmed
    // with its OK button. False when the editor did not open or did not close.
    bool addNote(const QString &title, const QString &text)
    {
        QToolButton *newNote = m_form->toolbarButton(QStringLiteral("new_note"));
        if (!newNote)
            return false;
        bool typed = false;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget *editor = QApplication::activeModalWidget();
            if (!editor || typed)
                return;
            typed = true;
            watch.stop();
            QLineEdit *titleField = nullptr;
            for (QLabel *label : editor->findChildren<QLabel *>())
                if (label->text() == QLatin1String("Titel:"))
                    titleField = qobject_cast<QLineEdit *>(label->buddy());
            QPushButton *ok = nullptr;
            for (QPushButton *button : editor->findChildren<QPushButton *>())
                if (button->text() == QLatin1String("OK"))
                    ok = button;
            auto *textBox = editor->findChild<QTextEdit *>();
            if (!titleField || !ok || !textBox) {
                static_cast<QDialog *>(editor)->reject();
                return;
            }
            QTest::mouseClick(textBox->viewport(), Qt::LeftButton);
            QTest::keyClicks(textBox, text);
            QTest::mouseClick(titleField, Qt::LeftButton);
            QTest::keyClicks(titleField, title);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        watch.start();
        QTest::mouseClick(newNote, Qt::LeftButton);
        return typed && !QApplication::activeModalWidget();
    }

    // Messages the program showed.
    QStringList messages() const { return m_dialogs.texts(); }

private:
    ui::ScopedScriptedDialogs m_dialogs;
    mainwindow::QtPrompts m_prompts;
    std::unique_ptr<mainwindow::MainForm> m_form;
};

// The bytes of every file below the folder, by their path in it.
QMap<QString, QByteArray> filesBelow(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), testsupport::readBytes(path));
    }
    return files;
}

// The names of the files that are new, gone or changed since.
QStringList changedFiles(
    const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &now)
{
    QStringList changed;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!now.contains(it.key()) || now.value(it.key()) != it.value())
            changed << it.key();
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (!before.contains(it.key()))
            changed << it.key();
    return changed;
}

const char *const HomeVariable = "CORVESSA_HOME_OF_THIS_PROGRAM";

// The copy's program: the record renamed in the copy is shown, and a note goes to the copy's
// notes file.
void runTheCopysProgram(const QString &home)
{
    const Home scope(home);
    Program program;
    const QString list = program.eventList();
    EXPECT_TRUE(list.contains(QLatin1String("Orchesterprobe"))) << list.toStdString();
    EXPECT_FALSE(list.contains(QLatin1String("Chorprobe"))) << list.toStdString();
    for (const QString &file : { records::CurrentCalendarFile, records::CurrentAddressFile,
             records::CurrentDiaryFile, records::CurrentNotesFile })
        EXPECT_TRUE(file.startsWith(home + u'/')) << file.toStdString();
    ASSERT_TRUE(
        program.addNote(QStringLiteral("Aus der Kopie"), QStringLiteral("Notiz der Kopie")));
    EXPECT_TRUE(testsupport::readBytes(records::CurrentNotesFile).contains("Notiz der Kopie"));
    EXPECT_TRUE(program.messages().isEmpty()) << program.messages().join(u'|').toStdString();
}

} // namespace

TEST(CopiedHome, EachHomesProgramWorksOnItsOwnFiles)
{
    if (qEnvironmentVariableIsSet(HomeVariable)) {
        runTheCopysProgram(qEnvironmentVariable(HomeVariable));
        return;
    }
    const QString base = testsupport::freshFolder(QStringLiteral("copiedhomefiles"));
    const QString original = base + QStringLiteral("/original");
    const QString copy = base + QStringLiteral("/kopie");
    const Home scope(original);
    {
        // The user switched the splash window and the start-up sound off.
        QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT"));
        store.setValue("NoSplashScreen", "1");
        store.setValue("PlaySound", "0");
    }
    // The first start in the home: the samples become the user's files.
    platform::copySampleFiles(
        { QStringLiteral("kalender-beispiel.cvk"), QStringLiteral("adressen-beispiel.cva"),
            QStringLiteral("tagebuch-beispiel.cvt"), QStringLiteral("notizen-beispiel.cvn") });
    const QString originalData = platform::userDataFolder();
    ASSERT_TRUE(originalData.startsWith(original + u'/'));
    const QString copyData = copy + originalData.mid(original.size());

    Program program;
    ASSERT_TRUE(testsupport::readBytes(original + QStringLiteral("/config/CorvessaZT.ini"))
                    .contains("DefaultNotesFilename"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), { QStringLiteral("-a"), original, copy }), 0);
    const QString copiedCalendar = copyData + QStringLiteral("/kalender-beispiel.cvk");
    const QByteArray calendar = testsupport::readBytes(copiedCalendar);
    ASSERT_TRUE(calendar.contains("Chorprobe"));
    testsupport::writeBytes(
        copiedCalendar, QByteArray(calendar).replace("Chorprobe", "Orchesterprobe"));
    const QMap<QString, QByteArray> originalFiles = filesBelow(originalData);

    // The copy's program runs in a test program of its own, on the copy.
    runCurrentTestInItsOwnProgram(HomeVariable, copy, 180000);
    const QStringList changed = changedFiles(originalFiles, filesBelow(originalData));
    EXPECT_TRUE(changed.isEmpty())
        << "the copy's program changed the original's files: " << changed.join(u' ').toStdString();
    EXPECT_TRUE(testsupport::readBytes(copyData + QStringLiteral("/notizen-beispiel.cvn"))
                    .contains("Notiz der Kopie"));

    // The original's program goes on with its own files: no renamed record, and a note of
    // its own is saved into its notes file as it is, not beside a file changed by another.
    const QString list = program.eventList();
    EXPECT_TRUE(list.contains(QLatin1String("Chorprobe"))) << list.toStdString();
    EXPECT_FALSE(list.contains(QLatin1String("Orchesterprobe"))) << list.toStdString();
    ASSERT_TRUE(
        program.addNote(QStringLiteral("Im Original"), QStringLiteral("Notiz des Originals")));
    EXPECT_TRUE(program.messages().isEmpty()) << program.messages().join(u'|').toStdString();
    const QByteArray notes
        = testsupport::readBytes(originalData + QStringLiteral("/notizen-beispiel.cvn"));
    EXPECT_TRUE(notes.contains("Notiz des Originals"));
    EXPECT_FALSE(notes.contains("Notiz der Kopie"));
    EXPECT_FALSE(testsupport::readBytes(copyData + QStringLiteral("/notizen-beispiel.cvn"))
                     .contains("Notiz des Originals"));
    for (const QString &name : filesBelow(originalData).keys())
        EXPECT_FALSE(name.contains(QLatin1String("Konflikt"))) << name.toStdString();
}
