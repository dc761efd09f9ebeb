#pragma once

// The one seam through which the logic talks to the user: message boxes and input boxes.
// The program installs a service built on Qt's dialogs; tests install ScriptedDialogs,
// which records every message and answers from a script, so the logic runs without a
// display.

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>

namespace ui {

enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Buttons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class Answer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct Message
{
    QString text;
    QString title;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
};

class DialogService
{
public:
    virtual ~DialogService() = default;
    virtual Answer message(const Message &message) = 0;
    // An input box; nullopt when it was cancelled.
    virtual std::optional<QString> input(const QString &prompt, const QString &title,
                                         const QString &defaultText) = 0;
};

// The service in use; never null (a silent default answers Ok / Cancel until one is set).
DialogService *dialogService();
void setDialogService(DialogService *service);

Answer MsgBox(const QString &text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
              const QString &title = QString());
// The answer text, or nullopt when cancelled.
std::optional<QString> InputBox(const QString &prompt, const QString &title = QString(),
                                const QString &defaultText = QString());

// The report of a procedure's error handler: the description, a blank and the error
// number, titled with the procedure's name, with the error icon.
void ErrorMessage(const QString &procedure, int number, const QString &description);

// Records messages and answers them from a script (first in, first out); when the script
// is empty, a message gets defaultAnswer and an input box is cancelled.
class ScriptedDialogs : public DialogService
{
public:
    Answer message(const Message &message) override;
    std::optional<QString> input(const QString &prompt, const QString &title,
                                 const QString &defaultText) override;

    QList<Message> messages;
    QStringList prompts;
    std::deque<Answer> answers;
    QList<std::optional<QString>> inputs;
    Answer defaultAnswer = Answer::Ok;

    QStringList texts() const;
    void clear();
};

// Installs a ScriptedDialogs for the lifetime of the object (tests).
class ScopedScriptedDialogs : public ScriptedDialogs
{
public:
    ScopedScriptedDialogs();
    ~ScopedScriptedDialogs() override;

private:
    DialogService *m_previous;
};

} // namespace ui
