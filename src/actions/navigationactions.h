#pragma once

// The actions that move between dates and pages or leave the program: the period buttons,
// the back link of the lists, the year view's cells, the links of record texts, diary
// entries and notes, and the birthday e-mail. None of them changes data.

#include <QString>
#include <QUrl>
#include <functional>

namespace actions {

// Hands a web address, mail link or file to the desktop's program for it. The program
// installs the desktop's handler; tests install a recorder. Without one nothing is opened.
using LinkOpener = std::function<void(const QUrl &url)>;
void setLinkOpener(LinkOpener opener);

// Fills the navigation and link slots of clickActions().
void registerNavigationActions();

// The link target of a web or mail link id as it is handed on; invalid for anything that is
// not an http, https or mailto address.
QUrl webOrMailUrl(const QString &target);
// The local file a "file:" link names, when it may be opened: an existing file that is no
// program and no desktop entry; empty otherwise.
QString openableFile(const QString &path);
// The birthday e-mail to the address with the stored subject and text ("<vorname>" and
// "<nachname>" replaced by the person's names); every value percent-encoded.
QUrl birthdayMailUrl(const QString &mailAddress, const QString &firstName, const QString &lastName);

} // namespace actions
