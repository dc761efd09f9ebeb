#include "platform/cancelbutton_ui.h"

#include "platform/typedfirst_ui.h"

#include <QDialogButtonBox>
#include <QInputDialog>
#include <QProgressDialog>
#include <QPushButton>

namespace platform {

namespace {

QString caption()
{
    return QStringLiteral("Abbrechen");
}

QAbstractButton *discarding(QAbstractButton *button)
{
    setDropsTyping(button);
    // A click leaves the box it came from: leaving would read it.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

QPushButton *cancelButton(QWidget *parent)
{
    auto *button = new QPushButton(caption(), parent);
    discarding(button);
    return button;
}

QPushButton *addCancelButton(QDialogButtonBox *buttons)
{
    QPushButton *button = cancelButton();
    buttons->addButton(button, QDialogButtonBox::RejectRole);
    return button;
}

void setCancelButton(QInputDialog *dialog)
{
    // Sets up the dialog's buttons, which it otherwise makes when it is first shown.
    dialog->setCancelButtonText(caption());
    for (QDialogButtonBox *buttons : dialog->findChildren<QDialogButtonBox *>()) {
        if (QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel))
            discarding(cancel);
    }
}

void setCancelButton(QProgressDialog *dialog)
{
    dialog->setCancelButton(cancelButton());
}

} // namespace platform
