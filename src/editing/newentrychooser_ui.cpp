/*
 * Shows the five kinds of entry as radio buttons and turns the way the dialog is closed into an
 * answer. "OK" goes through chooserAccepted, every rejection through chooserCancelled, so the
 * caller reads NewEntryType and needs no result from exec().
 */
#include "editing/newentrychooser_ui.h"

#include "editing/newentry.h"
#include "platform/cancelbutton_ui.h"
#include "platform/returnbutton_ui.h"
#include "platform/screenfit_ui.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace editing {

Select_new_record_type::Select_new_record_type(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Select_new_record_type"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    setModal(true);
    if (QWidget *main = QApplication::activeWindow())
        setWindowIcon(main->windowIcon());
    // The caption is made once, here, so mainwindow::NewEntryDate must be set before the dialog is
    // built.
    setWindowTitle(chooserCaption());

    auto *layout = new QVBoxLayout(this);
    const QStringList captions { QStringLiteral("Geburtstag"), QStringLiteral("Termin"),
        QStringLiteral("Beliebiges Ereignis"), QStringLiteral("Tagebucheintrag"),
        QStringLiteral("Notiz") };
    // The index is the option number that chooserPreselection and chooserAccepted use, so the
    // captions must keep this order: "Tagebucheintrag" at 3 becomes answer 4, the diary entry.
    for (int i = 0; i < 5; ++i) {
        Option1[i] = new QRadioButton(captions.at(i));
        Option1[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        layout->addWidget(Option1[i]);
    }
    Option1[chooserPreselection()]->setChecked(true);

    ButtonOK = new QPushButton(QStringLiteral("OK"));
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonCancel = platform::cancelButton();
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    layout->addLayout(buttons);
    platform::fitToScreen(this, buttons);
    platform::setReturnButton(this, ButtonOK);

    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOK_Click(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { reject(); });
    // Until a button answers, the answer is "cancelled": the close box creates nothing.
    chooserCancelled();
}

void Select_new_record_type::ButtonOK_Click()
{
    int chosen = 0;
    for (int i = 0; i < 5; ++i) {
        if (Option1[i]->isChecked())
            chosen = i;
    }
    chooserAccepted(chosen);
    accept();
}

// Overridden because Esc and the close box also end in QDialog's reject(), not just the button.
// The answer is set before the base class ends the dialog.
void Select_new_record_type::reject()
{
    chooserCancelled();
    QDialog::reject();
}

} // namespace editing
