/*
 * Registers a handler that asks for a password in a modal input dialog, built anew for each
 * request and gone once it is answered.
 */
#include "mainwindow/passwordinput_ui.h"

#include "platform/cancelbutton_ui.h"
#include "platform/screenfit_ui.h"
#include "platform/valuebox_ui.h"
#include "records/passwordprompt.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>

namespace mainwindow {

void installPasswordInput()
{
    records::setPasswordPromptHandler([](const QString &caption) -> std::optional<QString> {
        QInputDialog dialog(QApplication::activeWindow());
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
        dialog.setWindowTitle(caption);
        dialog.setLabelText(QStringLiteral("Passwort:"));
        dialog.setTextEchoMode(QLineEdit::Password);
        // The input field is created by QInputDialog itself, so it has to be looked up among the
        // dialog's children.
        if (auto *line = dialog.findChild<QLineEdit *>())
            platform::textBox(line);
        dialog.setOkButtonText(QStringLiteral("OK"));
        platform::setCancelButton(&dialog);
        platform::fitToScreen(&dialog);
        // No value means the prompt was cancelled; OK on an empty field returns an empty string
        // instead, so the caller can tell the two apart.
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.textValue();
    });
}

} // namespace mainwindow
