#include "platform/comboboxes_ui.h"

#include <QComboBox>

namespace platform {

void setEditableAsTyped(QComboBox *box)
{
    box->setEditable(true);
    // The box makes its completer when it becomes editable.
    box->setCompleter(nullptr);
}

} // namespace platform
