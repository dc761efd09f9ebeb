#pragma once

// The kind of a data file, told by its DOCTYPE line, and the check of its password.

#include <QString>

namespace records {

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

// Tells the kind of the file and, when its head (before the first record element) holds a
// "<password>" check value, asks for the password and compares. Shows "Falsches Passwort"
// for a wrong or cancelled password. A file that is there but cannot be read is no file of
// another kind: the test says why it cannot be read ("Die Datei … konnte nicht gelesen
// werden: keine Berechtigung zum Lesen.") and answers "unreadable". A path where there is
// no file at all answers "none", without a message (the commands say "Datei existiert
// nicht"). Changes no protection state and no cipher key, so it
// serves file choosers and additional or imported files.
FileKindCheck checkFileKind(const QString &path);

// The check for a file that is about to be opened: checkFileKind, then for a calendar file
// the protection state follows the file (a correct password sets CalendarEncrypted,
// CalendarPassword and the cipher key; a file without a check value clears the state; a
// wrong password changes nothing). For an address file with a correct password only the
// cipher key is set. Returns the kind.
QString Get_XMLFileType(const QString &path);

// The kind the file's head declares by its DOCTYPE line ("calendar", "address", "diary",
// "notes"; "none" for anything else, also a file that cannot be read), from its first bytes
// alone and without asking for a password: whose file it is when two roles name it.
QString declaredFileKind(const QString &path);

} // namespace records
