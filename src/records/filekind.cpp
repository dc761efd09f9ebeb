#include "records/filekind.h"

#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/safefile.h"
#include "records/md5.h"
#include "records/passwordprompt.h"
#include "records/protection.h"
#include "records/scanner.h"
#include "records/textcipher.h"

#include <QFileInfo>

namespace records {

namespace {

enum State {
    Prolog, // white space, comments and processing instructions before the DOCTYPE
    MarkupStart, // after "<"
    Instruction, // inside "<?...?>"; m_matched: the last unit was "?"
    Declaration, // after "<!"
    CommentStart, // after "<!-"
    Comment, // inside "<!--...-->"; m_matched: the dashes just read
    Keyword, // "DOCTYPE", m_matched units of it read
    SpaceBeforeName, // m_matched: white space read
    Name, // "corvessa", m_matched units of it read
    SpaceBeforeExternal,
    External, // "SYSTEM" or "PUBLIC", m_matched units read
    SpaceBeforeLiteral, // m_matched: white space read
    Literal, // inside the quotes of the public or the system identifier
    AfterLiteral,
};

bool isSpace(char16_t unit)
{
    return unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n';
}

// The longest system identifier of the program's.
constexpr qsizetype LongestLiteral = 32;

DeclaredKind kindOfSystemLiteral(const QByteArray &literal)
{
    static const struct
    {
        const char *literal;
        DeclaredKind kind;
    } literals[] = {
        { "corvessa.dtd", DeclaredKind::Calendar },
        { "corvessa-address2.dtd", DeclaredKind::Address },
        { "corvessa-address.dtd", DeclaredKind::OlderAddress },
        { "corvessa-diary.dtd", DeclaredKind::Diary },
        { "corvessa-notes.dtd", DeclaredKind::Notes },
    };
    for (const auto &known : literals) {
        if (literal == known.literal)
            return known.kind;
    }
    return DeclaredKind::None;
}

} // namespace

bool HeadDeclaration::decide(DeclaredKind kind)
{
    m_decided = true;
    m_kind = kind;
    return false;
}

bool HeadDeclaration::step(char16_t unit)
{
    static const char16_t keyword[] = u"DOCTYPE";
    static const char16_t name[] = u"corvessa";
    static const char16_t system[] = u"SYSTEM";
    static const char16_t publicId[] = u"PUBLIC";
    switch (State(m_state)) {
    case Prolog:
        if (unit == u'<')
            m_state = MarkupStart;
        else if (!isSpace(unit))
            return decide(DeclaredKind::None);
        return true;
    case MarkupStart:
        m_matched = 0;
        if (unit == u'?')
            m_state = Instruction;
        else if (unit == u'!')
            m_state = Declaration;
        else // the root element, or what is no markup: no DOCTYPE before it
            return decide(DeclaredKind::None);
        return true;
    case Instruction:
        if (unit == u'>' && m_matched)
            m_state = Prolog;
        m_matched = unit == u'?';
        return true;
    case Declaration:
        if (unit == u'-') {
            m_state = CommentStart;
            return true;
        }
        m_state = Keyword;
        m_matched = 0;
        return step(unit);
    case CommentStart:
        if (unit != u'-')
            return decide(DeclaredKind::None);
        m_state = Comment;
        m_matched = 0;
        return true;
    case Comment:
        if (unit == u'>' && m_matched >= 2)
            m_state = Prolog;
        m_matched = unit == u'-' ? m_matched + 1 : 0;
        return true;
    case Keyword:
        if (unit != keyword[m_matched])
            return decide(DeclaredKind::None);
        if (++m_matched == 7) {
            m_state = SpaceBeforeName;
            m_matched = 0;
        }
        return true;
    case SpaceBeforeName:
        if (isSpace(unit)) {
            m_matched = 1;
            return true;
        }
        if (!m_matched)
            return decide(DeclaredKind::None);
        m_state = Name;
        m_matched = 0;
        return step(unit);
    case Name:
        if (m_matched == 8) {
            if (!isSpace(unit))
                return decide(DeclaredKind::None);
            m_state = SpaceBeforeExternal;
            return true;
        }
        if (unit != name[m_matched])
            return decide(DeclaredKind::None);
        ++m_matched;
        return true;
    case SpaceBeforeExternal:
        if (isSpace(unit))
            return true;
        if (unit != u'S' && unit != u'P')
            return decide(DeclaredKind::None);
        m_public = unit == u'P';
        m_state = External;
        m_matched = 1;
        return true;
    case External:
        if (unit != (m_public ? publicId : system)[m_matched])
            return decide(DeclaredKind::None);
        if (++m_matched == 6) {
            m_state = SpaceBeforeLiteral;
            m_matched = 0;
        }
        return true;
    case SpaceBeforeLiteral:
        if (isSpace(unit)) {
            m_matched = 1;
            return true;
        }
        if (!m_matched || (unit != u'"' && unit != u'\''))
            return decide(DeclaredKind::None);
        m_quote = unit;
        m_literal.clear();
        m_state = Literal;
        return true;
    case Literal:
        if (unit == m_quote) {
            if (m_public) {
                // The system identifier follows the public one.
                m_public = false;
                m_state = SpaceBeforeLiteral;
                m_matched = 0;
            } else {
                m_state = AfterLiteral;
            }
            return true;
        }
        if (m_public)
            return true;
        if (unit >= 0x80 || m_literal.size() >= LongestLiteral)
            return decide(DeclaredKind::None);
        m_literal.append(char(unit));
        return true;
    case AfterLiteral:
        if (isSpace(unit))
            return true;
        // The declaration ends, or its internal subset begins.
        if (unit == u'>' || unit == u'[')
            return decide(kindOfSystemLiteral(m_literal));
        return decide(DeclaredKind::None);
    }
    return decide(DeclaredKind::None);
}

bool HeadDeclaration::take(QByteArrayView bytes)
{
    if (m_decided)
        return false;
    for (const char byte : bytes) {
        // The marks that lead the file are no part of its text.
        if (m_marks.take(uchar(byte)))
            continue;
        // Any byte beyond ASCII stands for a character beyond it.
        if (!step(char16_t(uchar(byte))))
            return false;
    }
    return true;
}

bool HeadDeclaration::take(QStringView text)
{
    if (m_decided)
        return false;
    // The text of a file's bytes holds none of their leading marks (decodeDataBytes); a text
    // read otherwise may still begin with the mark as its character.
    if (m_taken == 0) {
        while (text.startsWith(u'\xFEFF'))
            text = text.sliced(1);
    }
    m_taken += text.size();
    for (const QChar c : text) {
        if (!step(c.unicode()))
            return false;
    }
    return true;
}

DeclaredKind declaredKindOf(QStringView text)
{
    HeadDeclaration head;
    head.take(text);
    return head.kind();
}

QString kindName(DeclaredKind kind)
{
    switch (kind) {
    case DeclaredKind::Calendar:
        return QStringLiteral("calendar");
    case DeclaredKind::Address:
    case DeclaredKind::OlderAddress:
        return QStringLiteral("address");
    case DeclaredKind::Diary:
        return QStringLiteral("diary");
    case DeclaredKind::Notes:
        return QStringLiteral("notes");
    case DeclaredKind::None:
        break;
    }
    return QStringLiteral("none");
}

namespace {

// The check value belongs to the file's head; a "<password>" inside a record's text is the
// user's text and must not lock the file.
QString headOf(const QString &text)
{
    static const QLatin1String recordElements[]
        = { QLatin1String("<record>"), QLatin1String("<address-record>"),
              QLatin1String("<diary-record>"), QLatin1String("<notes-record>") };
    qsizetype end = text.size();
    for (const QLatin1String &element : recordElements) {
        const qsizetype position = text.indexOf(element);
        if (position >= 0 && position < end)
            end = position;
    }
    return text.left(end);
}

} // namespace

FileKindCheck checkFileKind(const QString &path)
{
    FileKindCheck result;
    result.kind = QStringLiteral("none");
    const QString fullPath = path.isEmpty() ? path : platform::programPath(path);
    if (fullPath.isEmpty() || !QFileInfo::exists(fullPath))
        return result;
    QString text;
    QString error;
    if (!readDataFile(fullPath, &text, &error)) {
        ui::MsgBox(error, ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Datei öffnen"));
        result.kind = QStringLiteral("unreadable");
        return result;
    }

    result.kind = kindName(declaredKindOf(text));
    // A file of no kind of the program's is refused whatever its password.
    if (result.kind == QLatin1String("none"))
        return result;

    const QString head = headOf(text);
    if (!head.contains(QLatin1String("<password>")))
        return result;
    // A calendar's password is asked as at the start; any other kind's prompt keeps the
    // caption its caller set.
    if (result.kind == QLatin1String("calendar"))
        PasswordCaption = PasswordCaptionCalendar;
    const bool entered = showPasswordPrompt();
    const QString stored = trimBlanks(
        GetTagContent(head, QStringLiteral("<password>"), QStringLiteral("</password>")));
    // A cancelled prompt never matches, not even a check value of the empty text.
    if (entered && stored == MD5Hex(EnteredPassword)) {
        result.passwordChecked = true;
        result.password = EnteredPassword;
        return result;
    }
    // A cancelled prompt is no wrong password: said as it happened.
    if (entered)
        ui::MsgBox(QStringLiteral("Falsches Passwort"));
    else
        ui::MsgBox(passwordCancelledText(path), ui::Buttons::Ok, ui::Icon::Exclamation);
    result.kind = QStringLiteral("wrongpassword");
    return result;
}

QString passwordCancelledText(const QString &path)
{
    return QStringLiteral("Die Passworteingabe für ") + path
        + QStringLiteral(" wurde abgebrochen; die Datei wurde nicht gelesen.");
}

QString Get_XMLFileType(const QString &path)
{
    const FileKindCheck check = checkFileKind(path);
    if (check.kind == QLatin1String("calendar")) {
        // The protection state describes the calendar that is opened now, never an earlier one.
        if (check.passwordChecked) {
            CalendarEncrypted = True;
            CalendarPassword = check.password;
            SetCipherKey(check.password);
        } else {
            clearCalendarProtection();
        }
    } else if (check.kind == QLatin1String("address") && check.passwordChecked) {
        SetCipherKey(check.password);
    }
    return check.kind;
}

QString declaredFileKind(const QString &path)
{
    HeadDeclaration head;
    if (!path.trimmed().isEmpty())
        platform::readFileInPieces(
            platform::programPath(path), [&head](const char *data, qsizetype size) {
                return head.take(QByteArrayView(data, size));
            });
    return kindName(head.kind());
}

} // namespace records
