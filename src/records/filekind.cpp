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

#include <algorithm>

namespace records {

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

// The kind by the DOCTYPE marks of the text; later marks win when several are present.
QString kindOfText(const QString &text)
{
    QString kind = QStringLiteral("none");
    if (text.contains(QLatin1String(CalendarDoctype)))
        kind = QStringLiteral("calendar");
    if (text.contains(QLatin1String(AddressDoctypeStart)))
        kind = QStringLiteral("address");
    if (text.contains(QLatin1String(DiaryDoctype)))
        kind = QStringLiteral("diary");
    if (text.contains(QLatin1String(NotesDoctype)))
        kind = QStringLiteral("notes");
    return kind;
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

    result.kind = kindOfText(text);

    const QString head = headOf(text);
    if (!head.contains(QLatin1String("<password>")))
        return result;
    const bool entered = showPasswordPrompt();
    const QString stored = trimBlanks(
        GetTagContent(head, QStringLiteral("<password>"), QStringLiteral("</password>")));
    // A cancelled prompt never matches, not even a check value of the empty text.
    if (entered && stored == MD5Hex(EnteredPassword)) {
        result.passwordChecked = true;
        result.password = EnteredPassword;
    } else {
        ui::MsgBox(QStringLiteral("Falsches Passwort"));
        result.kind = QStringLiteral("wrongpassword");
    }
    return result;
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
    // The DOCTYPE line stands right below the declaration; a head this long holds it.
    constexpr qsizetype HeadSize = 65536;
    QByteArray bytes;
    if (!path.trimmed().isEmpty())
        platform::readFileInPieces(
            platform::programPath(path), [&bytes](const char *data, qsizetype size) {
                bytes.append(data, std::min(size, HeadSize - bytes.size()));
                return bytes.size() < HeadSize;
            });
    return kindOfText(headOf(decodeDataBytes(bytes)));
}

} // namespace records
