#pragma once

// The kind of a data file, told by its DOCTYPE line, and the check of its password.

#include <QString>

namespace records {

struct FileKindCheck
{
    // "calendar", "address", "diary", "notes", "none" or "wrongpassword".
    QString kind;
    // The file's head holds a password check value and the entered password matched it.
    bool passwordChecked = false;
    // The accepted password (only when passwordChecked).
    QString password;
};

// Tells the kind of the file and, when its head (before the first record element) holds a
// "<password>" check value, asks for the password and compares. Shows "Falsches Passwort"
// for a wrong or cancelled password. Changes no protection state and no cipher key, so it
// serves file choosers and additional or imported files.
FileKindCheck checkFileKind(const QString &path);

// The check for a file that is about to be opened: checkFileKind, then for a calendar file
// the protection state follows the file (a correct password sets CalendarEncrypted,
// CalendarPassword and the cipher key; a file without a check value clears the state; a
// wrong password changes nothing). For an address file with a correct password only the
// cipher key is set. Returns the kind.
QString Get_XMLFileType(const QString &path);

} // namespace records
