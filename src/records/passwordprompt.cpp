#include "records/passwordprompt.h"

#include "platform/messages.h"
#include "records/textcipher.h"

namespace records {

QString PasswordCaption;
const QString PasswordCaptionCalendar = QStringLiteral("Corvessa Kalender Passwort");
QString EnteredPassword;
Flag PasswordCancelled = False;

namespace {

PasswordPromptHandler &promptHandler()
{
    static PasswordPromptHandler handler;
    return handler;
}

} // namespace

void setPasswordPromptHandler(PasswordPromptHandler handler)
{
    promptHandler() = std::move(handler);
}

bool showPasswordPrompt()
{
    for (;;) {
        std::optional<QString> typed;
        if (promptHandler())
            typed = promptHandler()(PasswordCaption);
        if (!typed) {
            EnteredPassword.clear();
            PasswordCancelled = True;
            return false;
        }
        if (typed->isEmpty()) {
            ui::MsgBox(QStringLiteral("Passwort darf nicht leer sein!"));
            continue;
        }
        // Refused where it is typed: a longer password or one with characters the files
        // cannot hold would not fit the cipher's key.
        QString message;
        if (!checkPasswordText(*typed, &message)) {
            ui::MsgBox(message, ui::Buttons::Ok, ui::Icon::Exclamation);
            continue;
        }
        EnteredPassword = *typed;
        PasswordCancelled = False;
        return true;
    }
}

} // namespace records
