#pragma once

// The modal password prompt. The record store only asks for a password; the dialog itself
// belongs to the diary windows, which install it as the handler at start. Tests install a
// scripted one. Without a handler the prompt behaves as cancelled.

#include "records/calendarrecord.h"

#include <QString>
#include <functional>
#include <optional>

namespace records {

// The prompt's caption, set by the caller before it shows the prompt.
extern QString PasswordCaption;
// The caption of every prompt for a calendar's password: "Corvessa Kalender Passwort".
extern const QString PasswordCaptionCalendar;
// The text typed into the prompt; "" after "Abbrechen".
extern QString EnteredPassword;
// True (-1) when the prompt was left with "Abbrechen".
extern Flag PasswordCancelled;

// Shows the dialog with the caption and returns the typed text, or nullopt for
// "Abbrechen".
using PasswordPromptHandler = std::function<std::optional<QString>(const QString &caption)>;
void setPasswordPromptHandler(PasswordPromptHandler handler);

// Shows the prompt modally and sets EnteredPassword and PasswordCancelled. An empty text or
// one that checkPasswordText refuses is answered with its message and the prompt is shown
// again. Returns true when a password was entered.
bool showPasswordPrompt();

} // namespace records
