#include "platform/comboboxes_ui.h"

#include <QComboBox>
#include <QCompleter>

namespace platform {

void setEditableAsTyped(QComboBox *box)
{
    box->setEditable(true);
    // In place of the completer the box makes: one with nothing to complete. What is typed
    // stays as typed, and Return still picks a listed entry typed in other letter case
    // ("berlin" picks "Berlin"), which the box decides by its completer.
    auto *nothing = new QCompleter(QStringList(), box);
    nothing->setCaseSensitivity(Qt::CaseInsensitive);
    box->setCompleter(nothing);
}

} // namespace platform
