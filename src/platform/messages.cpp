/*
 * Passes each message and input request of the logic to the one service that is current at that
 * moment. The free functions share a single pointer, which starts at a silent built-in service and
 * is changed only by setDialogService(). The pointer does not own its service, so an installed one
 * must be replaced before it is destroyed; ScopedScriptedDialogs does this by itself.
 */
#include "platform/messages.h"

namespace ui {

namespace {

// Answers like a user who presses Enter on every message and cancels every input, so that
// logic never blocks when no real service was installed.
class SilentDialogs : public DialogService
{
public:
    Answer message(const Message &message) override
    {
        switch (message.buttons) {
        case Buttons::YesNo:
        case Buttons::YesNoCancel:
            return Answer::Yes;
        case Buttons::AbortRetryIgnore:
            return Answer::Abort;
        case Buttons::RetryCancel:
            return Answer::Cancel;
        // Ok and OkCancel, where Enter means Ok.
        default:
            return Answer::Ok;
        }
    }
    std::optional<QString> input(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
};

SilentDialogs silentDialogs;
DialogService *currentService = &silentDialogs;

} // namespace

DialogService *dialogService()
{
    return currentService;
}

void setDialogService(DialogService *service)
{
    // Null brings the silent service back, so callers need not test the pointer.
    currentService = service ? service : &silentDialogs;
}

Answer MsgBox(const QString &text, Buttons buttons, Icon icon, const QString &title)
{
    // The struct takes title and icon before the buttons, unlike this function's parameters.
    return currentService->message(Message { text, title, icon, buttons });
}

std::optional<QString> InputBox(const QString &prompt, const QString &title,
                                const QString &defaultText)
{
    return currentService->input(prompt, title, defaultText);
}

void ErrorMessage(const QString &procedure, int number, const QString &description)
{
    MsgBox(description + QLatin1Char(' ') + QString::number(number), Buttons::Ok,
           Icon::Critical, procedure);
}

Answer ScriptedDialogs::message(const Message &message)
{
    // Recorded before the answer is chosen, so messages that get the default answer are listed
    // too.
    messages.append(message);
    if (answers.empty())
        return defaultAnswer;
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogs::input(const QString &prompt, const QString &,
                                              const QString &)
{
    prompts.append(prompt);
    if (inputs.empty())
        return std::nullopt;
    // An entry may itself be nullopt, which cancels this one box while later ones still get their
    // text.
    return inputs.takeFirst();
}

QStringList ScriptedDialogs::texts() const
{
    QStringList result;
    for (const Message &message : messages)
        result.append(message.text);
    return result;
}

// Leaves defaultAnswer as it was set.
void ScriptedDialogs::clear()
{
    messages.clear();
    prompts.clear();
    answers.clear();
    inputs.clear();
}

// The previous service is remembered before this one replaces it. Nested objects must end in
// reverse order, or an outdated service is put back.
ScopedScriptedDialogs::ScopedScriptedDialogs()
    : m_previous(dialogService())
{
    setDialogService(this);
}

ScopedScriptedDialogs::~ScopedScriptedDialogs()
{
    setDialogService(m_previous);
}

} // namespace ui
