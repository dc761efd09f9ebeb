#pragma once

// The kind of a data file, told by its DOCTYPE line, and the check of its password.

#include "records/leadingmarks.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace records {

// What a file declares itself to be: the DOCTYPE of its head, read as XML reads it. Before it
// may come byte order marks (records/leadingmarks.h), the XML declaration, comments,
// processing instructions and white space, nothing else; the root element is to be named
// "corvessa", and its system identifier ("corvessa.dtd", "corvessa-address2.dtd", ...) may
// stand in double or single quotes, after a public one or not. A DOCTYPE anywhere else (in a
// comment, after the root element, in the text of a record) declares nothing, so no text a
// user typed into a record can change the kind of the file that holds it. This is the one rule
// of every way a file is taken: the start files, the options' file boxes, Öffnen, the
// additional files, the imports and the readers.
enum class DeclaredKind { None, Calendar, Address, OlderAddress, Diary, Notes };

// Reads a head piece by piece until its kind is decided; the bytes of a file and the text they
// decode to (decodeDataBytes, which leaves their leading marks out as the bytes' reading
// skips them) give the same kind, since everything the rule reads is ASCII.
class HeadDeclaration
{
public:
    // False once the kind is decided: what follows no longer counts.
    bool take(QByteArrayView bytes);
    bool take(QStringView text);
    // The kind declared; None until a DOCTYPE of the program's was read whole.
    DeclaredKind kind() const { return m_decided ? m_kind : DeclaredKind::None; }

private:
    bool step(char16_t unit);
    bool decide(DeclaredKind kind);

    int m_state = 0;
    LeadingMarks m_marks;
    qsizetype m_taken = 0; // units of text taken
    int m_matched = 0;
    char16_t m_quote = 0;
    QByteArray m_literal;
    bool m_public = false;
    bool m_decided = false;
    DeclaredKind m_kind = DeclaredKind::None;
};

DeclaredKind declaredKindOf(QStringView text);
// "calendar", "address" (both address formats), "diary", "notes"; "none" for None.
QString kindName(DeclaredKind kind);

struct FileKindCheck
{
    // "calendar", "address", "diary", "notes", "none", "wrongpassword" or "unreadable".
    QString kind;
    // The file's head holds a password check value and the entered password matched it.
    bool passwordChecked = false;
    // The accepted password (only when passwordChecked).
    QString password;

    // The test has said itself why the file is not taken: its password was refused, or it
    // could not be read. A command then says nothing more of it.
    bool told() const
    {
        return kind == QLatin1String("wrongpassword") || kind == QLatin1String("unreadable");
    }
};

// Tells the kind of the file (declaredKindOf) and, for a file of the program's whose head
// (before the first record element) holds a "<password>" check value, asks for the password
// (a calendar's in the prompt "Corvessa Kalender Passwort", as at the start) and compares.
// Shows "Falsches Passwort" for a wrong password, passwordCancelledText for a cancelled
// prompt. A file that is there but cannot be read is no file of another kind: the test says
// why it cannot be read ("Die Datei … konnte nicht gelesen werden: keine Berechtigung zum
// Lesen.") and answers "unreadable". A path where there is no file at all answers "none",
// without a message (the commands say "Datei existiert nicht"). Changes no protection state
// and no cipher key, so it serves file choosers and additional or imported files.
FileKindCheck checkFileKind(const QString &path);

// "Die Passworteingabe für … wurde abgebrochen; die Datei wurde nicht gelesen."
QString passwordCancelledText(const QString &path);

// The check for a file that is about to be opened: checkFileKind, then for a calendar file
// the protection state follows the file (a correct password sets CalendarEncrypted,
// CalendarPassword and the cipher key; a file without a check value clears the state; a
// wrong password changes nothing). For an address file with a correct password only the
// cipher key is set. Returns the kind.
QString Get_XMLFileType(const QString &path);

// The kind the file's head declares (declaredKindOf: "calendar", "address", "diary", "notes";
// "none" for anything else, also a file that cannot be read), read only as far as the head
// decides it and without asking for a password.
QString declaredFileKind(const QString &path);

} // namespace records
