#include "platform/messages_ui.h"

#include "platform/cancelbutton_ui.h"
#include "platform/screenfit_ui.h"
#include "platform/valuebox_ui.h"

#include <QApplication>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace ui {

namespace {

bool ending = false;

// The answer of a box closed by its escape key.
Answer escapeAnswer(Buttons buttons)
{
    switch (buttons) {
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
    case Buttons::RetryCancel:
        return Answer::Cancel;
    case Buttons::YesNo:
        return Answer::No;
    case Buttons::AbortRetryIgnore:
        return Answer::Abort;
    case Buttons::Ok:
        break;
    }
    return Answer::Ok;
}

void closeModalWindows(std::function<void()> done)
{
    if (QWidget *modal = QApplication::activeModalWidget()) {
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
        // The dialog's loop returns first; then the next one, or the exit.
        QTimer::singleShot(
            0, [done = std::move(done)]() mutable { closeModalWindows(std::move(done)); });
        return;
    }
    done();
}

QMessageBox::StandardButtons standardButtons(Buttons buttons)
{
    switch (buttons) {
    case Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Buttons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case Buttons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon messageIcon(Icon icon)
{
    switch (icon) {
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

Answer toAnswer(int button)
{
    switch (button) {
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Abort:
        return Answer::Abort;
    case QMessageBox::Retry:
        return Answer::Retry;
    case QMessageBox::Ignore:
        return Answer::Ignore;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Ok;
    }
}

// A message box takes the width of its text when it is shown, which leaves a short message
// too narrow for its title beside the title bar's buttons ("Corv…a ZT"). A row as wide as
// the title needs (within the screen) keeps it from getting narrower than that.
void widenForTitle(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    const int width
        = std::min(platform::titleBarWidth(&box), platform::availableWindowSize(&box).width());
    const QMargins margins = grid->contentsMargins();
    grid->addItem(new QSpacerItem(std::max(0, width - margins.left() - margins.right()), 0,
                      QSizePolicy::Fixed, QSizePolicy::Minimum),
        grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
}

// A box over a window that stays on top of every other (the alarm window) stays on top as
// well: it opened behind that window, out of sight, and the window took no click.
void keepAboveParent(QWidget *box, const QWidget *parent)
{
    if (parent && parent->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        box->setWindowFlag(Qt::WindowStaysOnTopHint);
}

} // namespace

QWidget *QtDialogs::parentWindow() const
{
    // A message while a modal window waits belongs over that window, not over the main
    // window or another that happens to be active.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return m_parent ? m_parent : QApplication::activeWindow();
}

void endDialogsForTermination(std::function<void()> done)
{
    ending = true;
    closeModalWindows(std::move(done));
}

bool terminationPending()
{
    return ending;
}

Answer QtDialogs::message(const Message &message)
{
    if (ending)
        return escapeAnswer(message.buttons);
    const QString title = message.title.isEmpty() ? QStringLiteral("Corvessa ZT") : message.title;
    QMessageBox box(messageIcon(message.icon), title, message.text,
        standardButtons(message.buttons), parentWindow());
    keepAboveParent(&box, parentWindow());
    // Messages quote file contents such as "<holiday>": never read them as markup.
    box.setTextFormat(Qt::PlainText);
    // Escape answers like the platform's boxes: Cancel, No, or the only button.
    if (message.buttons == Buttons::YesNo)
        box.setEscapeButton(QMessageBox::No);
    widenForTitle(box);
    const int button = box.exec();
    // Closed for the exit: never taken for a yes.
    if (ending)
        return escapeAnswer(message.buttons);
    return toAnswer(button);
}

std::optional<QString> QtDialogs::input(
    const QString &prompt, const QString &title, const QString &defaultText)
{
    if (ending)
        return std::nullopt;
    // On the heap: the owner may close while the box is open, and takes the box with it.
    QPointer<QInputDialog> dialog = new QInputDialog(parentWindow());
    keepAboveParent(dialog, parentWindow());
    dialog->setWindowTitle(title.isEmpty() ? QStringLiteral("Corvessa ZT") : title);
    dialog->setLabelText(prompt);
    dialog->setTextValue(defaultText);
    if (auto *line = dialog->findChild<QLineEdit *>())
        platform::textBox(line);
    platform::setCancelButton(dialog);
    platform::fitToScreen(dialog);
    const bool ok = dialog->exec() == QDialog::Accepted;
    if (!dialog)
        return std::nullopt;
    const QString text = dialog->textValue();
    delete dialog;
    if (!ok || ending)
        return std::nullopt;
    return text;
}

} // namespace ui
