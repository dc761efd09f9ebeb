#include "records/filekind.h"

#include "calendarfiletesting.h"
#include "platform/messages.h"
#include "records/passwordprompt.h"
#include "records/protection.h"
#include "records/scanner.h"
#include "records/textcipher.h"
#include "testsupport.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <deque>
#include <gtest/gtest.h>
#include <iterator>

#include <sys/stat.h>

using namespace records;

namespace {

// Answers the password prompt from a script; an exhausted script cancels.
class ScriptedPrompt
{
public:
    explicit ScriptedPrompt(std::deque<std::optional<QString>> answers)
        : m_answers(std::move(answers))
    {
        setPasswordPromptHandler([this](const QString &caption) {
            captions.append(caption);
            if (m_answers.empty())
                return std::optional<QString>();
            const bool cancelled = !m_answers.front().has_value();
            const QString typed = m_answers.front().value_or(QString());
            m_answers.pop_front();
            return cancelled ? std::optional<QString>() : std::optional<QString>(typed);
        });
    }
    ~ScriptedPrompt() { setPasswordPromptHandler(nullptr); }

    QStringList captions;

private:
    std::deque<std::optional<QString>> m_answers;
};

QString fixture(const char *name)
{
    return testsupport::dataPath(QStringLiteral("filekind/") + QLatin1String(name));
}

struct KindCase
{
    const char *file;
    std::optional<const char *> password; // nullopt: the prompt is cancelled
    const char *kind;
    int prompts;
    const char *message; // "" for none
};

const KindCase KindCases[] = {
    { "calendar.cvk", "geheim", "calendar", 0, "" },
    { "feiertage.cvh", "geheim", "calendar", 0, "" },
    { "address.cva", "geheim", "address", 0, "" },
    { "address-old.cva", "geheim", "address", 0, "" },
    { "diary.cvt", "geheim", "diary", 0, "" },
    // The quoted calendar DOCTYPE comes earlier in the table; the notes mark wins.
    { "notes-quoting-calendar.cvn", "geheim", "notes", 0, "" },
    { "plain-text.txt", "geheim", "none", 0, "" },
    { "does-not-exist.cvk", "geheim", "none", 0, "" },
    { "calendar-password-in-text.cvk", "geheim", "calendar", 0, "" },
    { "calendar-protected.cvk", "geheim", "calendar", 1, "" },
    { "calendar-protected.cvk", "Geheim", "wrongpassword", 1, "Falsches Passwort" },
    // A cancelled prompt is no wrong password.
    { "calendar-protected.cvk", std::nullopt, "wrongpassword", 1,
        "Die Passworteingabe für %1 wurde abgebrochen; die Datei wurde nicht gelesen." },
    // A file of no kind of the program's is refused whatever its password: none is asked.
    { "password-only.txt", "geheim", "none", 0, "" },
    { "password-only.txt", "falsch", "none", 0, "" },
    { "address-protected.cva", "geheim", "address", 1, "" },
};

class FileKind : public ::testing::Test
{
protected:
    void SetUp() override { clearCalendarProtection(); }
    void TearDown() override { clearCalendarProtection(); }
    ui::ScopedScriptedDialogs dialogs;
};

} // namespace

TEST_F(FileKind, KindsAndPasswordChecks)
{
    for (const KindCase &c : KindCases) {
        SCOPED_TRACE(std::string(c.file) + " / " + c.password.value_or("(abgebrochen)"));
        dialogs.clear();
        std::deque<std::optional<QString>> answers;
        answers.push_back(
            c.password ? std::optional<QString>(QString::fromUtf8(*c.password)) : std::nullopt);
        ScriptedPrompt prompt(answers);
        const FileKindCheck check = checkFileKind(fixture(c.file));
        EXPECT_EQ(check.kind, QLatin1String(c.kind));
        EXPECT_EQ(prompt.captions.size(), c.prompts);
        EXPECT_EQ(dialogs.texts().join(QLatin1Char('|')),
            QString::fromUtf8(c.message).replace(QStringLiteral("%1"), fixture(c.file)));
        // Checking alone never touches the open calendar's protection.
        EXPECT_EQ(CalendarEncrypted, False);
    }
}

// The prompt is the calendar's, as at the start, whatever prompt was shown before.
TEST_F(FileKind, CorrectPasswordProtectsTheOpenedCalendar)
{
    ScriptedPrompt prompt({ QStringLiteral("geheim") });
    PasswordCaption = QStringLiteral("Corvessa Tagebuch Passwort");
    EXPECT_EQ(Get_XMLFileType(fixture("calendar-protected.cvk")), QStringLiteral("calendar"));
    EXPECT_EQ(prompt.captions, QStringList { QStringLiteral("Corvessa Kalender Passwort") });
    EXPECT_EQ(CalendarEncrypted, True);
    EXPECT_EQ(CalendarPassword, QStringLiteral("geheim"));
    // The key is the calendar's: its enciphered record reads back.
    EXPECT_TRUE(DecryptText(QStringLiteral("0n6FneHNtQ57jPbJD5Jx6O4JqyYa7f98x1sQE2h7JSJZkrH6xRbm"
                                           "Gmqf8VsU/9RvvB0h1zy8HBhRzx7tpdJCyg=="))
                    ->contains(QStringLiteral("<text>Zahnarzt</text>")));
}

TEST_F(FileKind, ProtectionFollowsTheFileThatIsOpened)
{
    CalendarEncrypted = True;
    CalendarPassword = QStringLiteral("vorher");
    {
        ScriptedPrompt prompt({ QStringLiteral("falsch") });
        EXPECT_EQ(
            Get_XMLFileType(fixture("calendar-protected.cvk")), QStringLiteral("wrongpassword"));
        // Not opened: the open calendar keeps its state.
        EXPECT_EQ(CalendarPassword, QStringLiteral("vorher"));
    }
    EXPECT_EQ(Get_XMLFileType(fixture("calendar.cvk")), QStringLiteral("calendar"));
    EXPECT_EQ(CalendarEncrypted, False);
    EXPECT_EQ(CalendarPassword, QString());
}

TEST_F(FileKind, ProtectedAddressFileSetsOnlyTheKey)
{
    ScriptedPrompt prompt({ QStringLiteral("geheim") });
    SetCipherKey(QStringLiteral("anders"));
    EXPECT_EQ(Get_XMLFileType(fixture("address-protected.cva")), QStringLiteral("address"));
    EXPECT_EQ(CalendarEncrypted, False);
    EXPECT_EQ(CipherKeyBytes, QByteArray("KX4geheimmirolanth"));
}

TEST_F(FileKind, PromptRefusesEmptyAndUnusablePasswordsAndAsksAgain)
{
    ScriptedPrompt prompt({ QString(), QString(45, QLatin1Char('x')), QStringLiteral("Łukasz"),
        QStringLiteral("geheim") });
    EXPECT_TRUE(showPasswordPrompt());
    EXPECT_EQ(prompt.captions.size(), 4);
    EXPECT_EQ(EnteredPassword, QStringLiteral("geheim"));
    EXPECT_EQ(PasswordCancelled, False);
    const QStringList texts = dialogs.texts();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts.at(0), QStringLiteral("Passwort darf nicht leer sein!"));
    EXPECT_TRUE(texts.at(1).startsWith(QStringLiteral("Das Passwort darf höchstens 44 Zeichen")));
    EXPECT_EQ(texts.at(2), texts.at(1));
}

TEST_F(FileKind, PromptWithoutHandlerIsCancelled)
{
    EnteredPassword = QStringLiteral("alt");
    EXPECT_FALSE(showPasswordPrompt());
    EXPECT_EQ(EnteredPassword, QString());
    EXPECT_EQ(PasswordCancelled, True);
}

// A file that is there but cannot be read is no file of another kind: the test says why it
// cannot be read, answers "unreadable", and asks no password. A pipe is no file to be read
// either. Where there is no file at all, nothing is said.
TEST_F(FileKind, AFileThatCannotBeReadIsSaidSoNotCalledAnotherKind)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("filekind-unreadable"));
    const QString locked = folder + QStringLiteral("/kalender.cvk");
    testsupport::writeBytes(locked, testsupport::readBytes(fixture("calendar-protected.cvk")));
    const QString pipe = folder + QStringLiteral("/pipe.cvk");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ScriptedPrompt prompt({ QStringLiteral("geheim") });
    {
        testsupport::UnreadableFile unreadable(locked);
        ASSERT_TRUE(unreadable.holds());
        const FileKindCheck check = checkFileKind(locked);
        EXPECT_EQ(check.kind, QStringLiteral("unreadable"));
        EXPECT_TRUE(check.told());
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text,
            QStringLiteral("Die Datei ") + locked
                + QStringLiteral(" konnte nicht gelesen werden: keine Berechtigung zum Lesen."));
        EXPECT_EQ(dialogs.messages[0].icon, ui::Icon::Critical);
    }
    dialogs.clear();
    EXPECT_EQ(checkFileKind(pipe).kind, QStringLiteral("unreadable"));
    EXPECT_EQ(dialogs.texts(),
        QStringList { QStringLiteral("Die Datei ") + pipe
            + QStringLiteral(" konnte nicht gelesen werden: sie ist keine gewöhnliche Datei "
                             "(Gerät oder Pipe).") });
    dialogs.clear();
    EXPECT_EQ(checkFileKind(folder + QStringLiteral("/fehlt.cvk")).kind, QStringLiteral("none"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(prompt.captions.isEmpty());
    // Readable again, the same file is the protected calendar it is.
    EXPECT_EQ(checkFileKind(locked).kind, QStringLiteral("calendar"));
}

namespace {

struct DeclaredCase
{
    const char *what;
    QByteArray bytes;
    const char *kind;
};

QByteArray head(const QByteArray &doctype)
{
    return "<?xml version=\"1.0\"?>\r\n" + doctype + "\r\n\r\n<corvessa>\r\n\r\n";
}

const QByteArray AddressRecordNamingNotes
    = "  <address-record>\r\n    <lastname><!DOCTYPE corvessa SYSTEM \"corvessa-notes.dtd\">"
      "</lastname>\r\n  </address-record>\r\n</corvessa>\r\n";

// What XML reads as a file's DOCTYPE, and what it does not.
const DeclaredCase DeclaredCases[] = {
    { "double quotes", head("<!DOCTYPE corvessa SYSTEM \"corvessa.dtd\">"), "calendar" },
    { "single quotes", head("<!DOCTYPE corvessa SYSTEM 'corvessa.dtd'>"), "calendar" },
    { "white space of every kind",
        head("<!DOCTYPE\tcorvessa\r\n  SYSTEM   \"corvessa-diary.dtd\"  >"), "diary" },
    { "a public identifier before the system one",
        head("<!DOCTYPE corvessa PUBLIC \"-//Corvessa//DTD Notizen//DE\" 'corvessa-notes.dtd'>"),
        "notes" },
    { "an internal subset", head("<!DOCTYPE corvessa SYSTEM \"corvessa-address2.dtd\" [ ]>"),
        "address" },
    { "the older address format", head("<!DOCTYPE corvessa SYSTEM \"corvessa-address.dtd\">"),
        "address" },
    { "no XML declaration", "<!DOCTYPE corvessa SYSTEM \"corvessa.dtd\">\r\n<corvessa>\r\n",
        "calendar" },
    { "a byte order mark",
        "\xEF\xBB\xBF" + head("<!DOCTYPE corvessa SYSTEM \"corvessa-notes.dtd\">"), "notes" },
    // A tool that adds a mark to a file that has one, or cuts one short: the marks that lead
    // the file are left out, however many and however broken.
    { "two byte order marks",
        "\xEF\xBB\xBF\xEF\xBB\xBF" + head("<!DOCTYPE corvessa SYSTEM \"corvessa.dtd\">"),
        "calendar" },
    { "a lone first byte of the mark and a line end",
        "\xEF\r\n" + head("<!DOCTYPE corvessa SYSTEM \"corvessa.dtd\">"), "calendar" },
    { "two bytes of the mark", "\xEF\xBB" + head("<!DOCTYPE corvessa SYSTEM \"corvessa.dtd\">"),
        "calendar" },
    { "broken marks around a whole one",
        "\xEF\xEF\xBB\xBF\xEF\xBB" + head("<!DOCTYPE corvessa SYSTEM \"corvessa-diary.dtd\">"),
        "diary" },
    { "the last bytes of a mark alone",
        "\xBB\xBF" + head("<!DOCTYPE corvessa SYSTEM \"corvessa.dtd\">"), "none" },
    { "a mark behind the declaration",
        "<?xml version=\"1.0\"?>\xEF\xBB\xBF\r\n<!DOCTYPE corvessa SYSTEM \"corvessa.dtd\">",
        "none" },
    // The mark read as Windows-1252 and saved as UTF-8 is text, not a mark.
    { "the mark's characters in UTF-8",
        "\xC3\xAF\xC2\xBB\xC2\xBF" + head("<!DOCTYPE corvessa SYSTEM \"corvessa.dtd\">"), "none" },
    { "another kind's DOCTYPE in a comment before it",
        "<?xml version=\"1.0\"?>\r\n<!-- <!DOCTYPE corvessa SYSTEM \"corvessa-notes.dtd\"> "
        "\xc3\xa4 -->\r\n<!DOCTYPE corvessa SYSTEM \"corvessa.dtd\">\r\n<corvessa>\r\n",
        "calendar" },
    { "another kind's DOCTYPE in a processing instruction before it",
        "<?xml version=\"1.0\"?>\r\n<?notiz <!DOCTYPE corvessa SYSTEM \"corvessa-notes.dtd\">?>"
        "\r\n<!DOCTYPE corvessa SYSTEM \"corvessa.dtd\">\r\n<corvessa>\r\n",
        "calendar" },
    { "a comment longer than any head before it",
        "<?xml version=\"1.0\"?>\r\n<!--" + QByteArray(300000, 'x')
            + "-->\r\n<!DOCTYPE corvessa SYSTEM \"corvessa-diary.dtd\">\r\n<corvessa>\r\n",
        "diary" },
    { "an address whose name holds the notes DOCTYPE",
        head("<!DOCTYPE corvessa SYSTEM \"corvessa-address2.dtd\">") + AddressRecordNamingNotes,
        "address" },
    { "the DOCTYPE only inside the root element",
        head("") + "<!DOCTYPE corvessa SYSTEM \"corvessa.dtd\">\r\n</corvessa>\r\n", "none" },
    { "the DOCTYPE only in a comment",
        "<?xml version=\"1.0\"?>\r\n<!-- <!DOCTYPE corvessa SYSTEM \"corvessa.dtd\"> -->\r\n",
        "none" },
    { "text before it", "Termine: <!DOCTYPE corvessa SYSTEM \"corvessa.dtd\">", "none" },
    { "lower case", head("<!doctype corvessa SYSTEM \"corvessa.dtd\">"), "none" },
    { "another root element", head("<!DOCTYPE html SYSTEM \"corvessa.dtd\">"), "none" },
    { "a root element of a longer name", head("<!DOCTYPE corvessa2 SYSTEM \"corvessa.dtd\">"),
        "none" },
    { "an identifier the program does not write",
        head("<!DOCTYPE corvessa SYSTEM \"corvessa-address3.dtd\">"), "none" },
    { "quotes that do not match", head("<!DOCTYPE corvessa SYSTEM \"corvessa.dtd'>"), "none" },
    { "no system identifier", head("<!DOCTYPE corvessa>"), "none" },
    { "nothing", "", "none" },
};

} // namespace

// One rule tells a file's kind, wherever it is asked: the text a reader holds, the first bytes
// the start reads, read at once or a byte at a time, and the check of Öffnen agree, from what
// the head declares as XML reads it.
TEST_F(FileKind, TheHeadDeclaresTheKindAsXmlReadsIt)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("filekind-declared"));
    for (const DeclaredCase &c : DeclaredCases) {
        SCOPED_TRACE(c.what);
        const QString path = folder + QStringLiteral("/datei");
        testsupport::writeBytes(path, c.bytes);
        EXPECT_EQ(kindName(declaredKindOf(decodeDataBytes(c.bytes))), QLatin1String(c.kind));
        EXPECT_EQ(declaredFileKind(path), QLatin1String(c.kind));
        HeadDeclaration byByte;
        for (const char byte : c.bytes) {
            if (!byByte.take(QByteArrayView(&byte, 1)))
                break;
        }
        EXPECT_EQ(kindName(byByte.kind()), QLatin1String(c.kind));
        EXPECT_EQ(checkFileKind(path).kind, QLatin1String(c.kind));
        EXPECT_TRUE(dialogs.messages.isEmpty());
    }
}

namespace {

// Heads made of the pieces a file's head may hold, whole or damaged, in any order: marks and
// their broken parts, blanks, XML declarations, comments, processing instructions, DOCTYPEs of
// every kind and quoting, and bytes of any value.
class HeadMaker
{
public:
    explicit HeadMaker(quint32 seed)
        : m_state(seed)
    {
    }

    // Pieces of a head that begins with no byte of a mark, and the record that follows it.
    QByteArray head()
    {
        QByteArray bytes;
        const int pieces = int(below(7));
        for (int i = 0; i < pieces; ++i)
            bytes += piece();
        return bytes
            + "\r\n<corvessa>\r\n<record>\r\n<id value=\"1\" />\r\n<start><date "
              "year=\"2026\" month=\"3\" day=\"2\" /></start>\r\n<text>Zahnarzt</text>"
              "\r\n</record>\r\n</corvessa>\r\n";
    }

    // A run of whole and broken marks, as a tool may leave before the head.
    QByteArray marks()
    {
        static const char *const kinds[] = { "\xEF\xBB\xBF", "\xEF", "\xEF\xBB" };
        QByteArray bytes;
        const int count = int(below(4));
        for (int i = 0; i < count; ++i)
            bytes += kinds[below(3)];
        return bytes;
    }

    quint32 below(quint32 bound)
    {
        // A generator of its own: the same heads on every machine.
        m_state = m_state * 1664525u + 1013904223u;
        return (m_state >> 8) % bound;
    }

private:
    QByteArray piece()
    {
        static const char *const fixed[] = { " ", "\t", "\r\n", "\n", "\r",
            "<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>",
            "<?xml version='1.0' encoding='UTF-8'?>", "<!-- Termine -->",
            "<!-- M\xFCller \xC3\xA4 -- <!DOCTYPE corvessa SYSTEM \"corvessa-notes.dtd\"> -->",
            CodePageMark, "<?notiz \xEF\xBB\xBF ?>", "<!-", "<!--->", "\xEF\xBB\xBF", "\xEF",
            "\xEF\xBB", "\xBB\xBF", "\xC3\xAF\xC2\xBB\xC2\xBF", "\xC3\xA4",
            "Termine: ", "<corvessa>", "<!doctype corvessa SYSTEM \"corvessa.dtd\">",
            "<!DOCTYPE corvessa2 SYSTEM \"corvessa.dtd\">",
            "<!DOCTYPE corvessa SYSTEM \"corvessa.dtd'>" };
        switch (below(4)) {
        case 0:
            return doctype();
        case 1: {
            QByteArray bytes;
            for (quint32 n = 1 + below(3); n > 0; --n)
                bytes += char(below(256));
            return bytes;
        }
        default:
            return fixed[below(std::size(fixed))];
        }
    }

    QByteArray doctype()
    {
        static const char *const literals[] = { "corvessa.dtd", "corvessa-address2.dtd",
            "corvessa-address.dtd", "corvessa-diary.dtd", "corvessa-notes.dtd",
            "corvessa-address3.dtd", "corv\xC3\xA4ssa.dtd" };
        static const char *const blanks[] = { " ", "\t", "\r\n  " };
        const char quote = below(2) ? '"' : '\'';
        QByteArray bytes = "<!DOCTYPE";
        bytes += blanks[below(3)];
        bytes += "corvessa";
        bytes += blanks[below(3)];
        if (below(4) == 0)
            bytes += "PUBLIC \"-//Corvessa//DTD Kalender//DE\" ";
        else
            bytes += "SYSTEM ";
        bytes += quote;
        bytes += literals[below(std::size(literals))];
        bytes += quote;
        bytes += below(4) == 0 ? " [ ]>" : ">";
        return bytes;
    }

    quint32 m_state;
};

// The kind of the bytes, handed over in pieces of random sizes.
DeclaredKind kindInPieces(const QByteArray &bytes, HeadMaker &random)
{
    HeadDeclaration head;
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype size = std::min<qsizetype>(1 + random.below(5), bytes.size() - at);
        if (!head.take(QByteArrayView(bytes).sliced(at, size)))
            break;
        at += size;
    }
    return head.kind();
}

} // namespace

// Generated heads, marks before them or not: the bytes read at once and piece by piece, the
// text they decode to, the start's look at the file, Öffnen's check and the calendar's reader
// give one answer, and marks before a head change nothing of it. The start never keeps a
// calendar that its reader then refuses.
TEST_F(FileKind, EveryReadingOfGeneratedHeadsGivesOneKind)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("filekind-generated"));
    calendartesting::ScopedClock clock(QDateTime(QDate(2026, 3, 14), QTime(9, 0)));
    calendartesting::CategoriesGuard categories;
    HeadMaker random(20261214);
    int kinds[6] = {};
    int files = 0;
    for (int n = 0; n < 6000; ++n) {
        const QByteArray unmarked = random.head();
        const QByteArray bytes = random.marks() + unmarked;
        SCOPED_TRACE(n);
        SCOPED_TRACE(bytes.left(200).toPercentEncoding(" <>!?=\"'-/.:;[]").toStdString());
        HeadDeclaration whole;
        whole.take(bytes);
        const DeclaredKind kind = whole.kind();
        ++kinds[int(kind)];
        ASSERT_EQ(kindInPieces(bytes, random), kind);
        ASSERT_EQ(declaredKindOf(decodeDataBytes(bytes)), kind);
        // A head that begins with no byte of a mark declares what it declares behind marks.
        if (!unmarked.isEmpty() && !QByteArray("\xEF\xBB\xBF").contains(unmarked.at(0))) {
            HeadDeclaration alone;
            alone.take(unmarked);
            ASSERT_EQ(alone.kind(), kind);
        }
        // Some of the heads as files, more of those that declare a kind; some of those read by
        // the calendar's reader too, whose save of the categories takes its time.
        if (n % (kind == DeclaredKind::None ? 60 : 5) != 0)
            continue;
        // A file of its own each: a file cut short for the next would cost far more.
        const QString path = folder + QStringLiteral("/kalender-%1.cvk").arg(n);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
        ASSERT_EQ(declaredFileKind(path), kindName(kind));
        ASSERT_EQ(checkFileKind(path).kind, kindName(kind));
        ASSERT_EQ(Get_XML_File(path).isEmpty(), kind != DeclaredKind::Calendar);
        if (++files % 16 != 0)
            continue;
        calendartesting::resetCalendarState();
        dialogs.clear();
        ReadCalendarFile(path);
        ASSERT_EQ(upperBound(CalendarRecords), kind == DeclaredKind::Calendar ? 1 : 0)
            << dialogs.texts().join(u'|').toStdString();
        if (kind == DeclaredKind::Calendar) {
            ASSERT_EQ(CalendarRecords.at(1).Text, QStringLiteral("Zahnarzt"));
            ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
        }
    }
    calendartesting::resetCalendarState();
    // The heads reach every kind, and many none.
    for (const int count : kinds)
        EXPECT_GT(count, 50);
}
