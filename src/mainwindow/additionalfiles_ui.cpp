/*
 * Edits a list of calendar file paths in a dialog whose list widget is the only store while it is
 * open. The constructor fills it from the given lines, the add and remove buttons change its rows,
 * and lines() reads them back in the order shown. A chosen file becomes a row only after
 * addAdditionalFile has accepted it. OK and cancel merely end the dialog, so nothing here touches
 * the calendar or its stored list.
 */
#include "mainwindow/additionalfiles_ui.h"

#include "mainwindow/additionalfiles.h"
#include "platform/cancelbutton_ui.h"

#include "platform/returnbutton_ui.h"
#include "platform/screenfit_ui.h"
#include "records/appstate.h"
#include "settings/settingsfile_ui.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

namespace mainwindow {

namespace {

// The header names the calendar by its whole path, which in a deep folder is wider than the
// screen: the path gives way in its middle (the file name stays), the whole one is the tip.
class HeaderLabel : public QLabel
{
public:
    explicit HeaderLabel(const QString &calendarFile)
        : m_calendarFile(calendarFile)
    {
        // A path is shown letter for letter, even if part of it looks like markup.
        setTextFormat(Qt::PlainText);
        setToolTip(calendarFile);
        setText(additionalFilesHeader(calendarFile));
    }

    // Both hints start from the stored path or a lone ellipsis, not from the text shown.
    // Shortening the text therefore doesn't narrow the wish for the whole path, while the small
    // minimum lets a layout squeeze the label.
    QSize sizeHint() const override { return hintFor(m_calendarFile); }
    QSize minimumSizeHint() const override { return hintFor(QStringLiteral("…")); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // The room for the path is what the fixed words and the label's margin leave. With no
        // margins, fixed words of 200 pixels and a path of 300 give a hint of 501, so 301 remain
        // and the path stays whole. In a label narrower than the fixed words the room is held at
        // 0.
        const QFontMetrics metrics = fontMetrics();
        const int room = contentsRect().width()
            - metrics.horizontalAdvance(additionalFilesHeader(QString())) - 2 * margin();
        setText(additionalFilesHeader(
            metrics.elidedText(m_calendarFile, Qt::ElideMiddle, std::max(room, 0))));
    }

private:
    QSize hintFor(const QString &path) const
    {
        const QMargins margins = contentsMargins();
        return QSize(fontMetrics().horizontalAdvance(additionalFilesHeader(path)) + 2 * margin()
                + margins.left() + margins.right() + 1,
            QLabel::sizeHint().height());
    }

    QString m_calendarFile;
};

// One slot shared by all forms, empty until setOpenFileDialog fills it. While it is empty,
// ButtonAdd_Click uses Qt's own file dialog.
platform::OpenFileDialog &openFileDialog()
{
    static platform::OpenFileDialog dialog;
    return dialog;
}

} // namespace

void AdditionalFilesForm::setOpenFileDialog(platform::OpenFileDialog dialog)
{
    openFileDialog() = std::move(dialog);
}

AdditionalFilesForm::AdditionalFilesForm(const QStringList &lines, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Zusätzliche Dateien verwalten"));
    setWindowFlags(
        Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *header = new HeaderLabel(records::CurrentCalendarFile.trimmed());
    m_list = new QListWidget;
    m_list->addItems(lines);
    // No row is current at the start, so "Entfernen" does nothing until the user picks one.
    m_list->setCurrentRow(-1);
    auto *add = new QPushButton(QStringLiteral("Hinzufügen"));
    auto *remove = new QPushButton(QStringLiteral("Entfernen"));
    auto *ok = new QPushButton(QStringLiteral("OK"));
    auto *cancel = platform::cancelButton();
    connect(add, &QPushButton::clicked, this, &AdditionalFilesForm::ButtonAdd_Click);
    connect(remove, &QPushButton::clicked, this, &AdditionalFilesForm::ButtonRemove_Click);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *grid = new QGridLayout(this);
    grid->addWidget(header, 0, 0, 1, 2);
    // The list spans rows 1 to 5 beside the buttons. Row 3 holds no button and takes the spare
    // height, which keeps OK and cancel at the bottom.
    grid->addWidget(m_list, 1, 0, 5, 1);
    grid->addWidget(add, 1, 1);
    grid->addWidget(remove, 2, 1);
    grid->setRowStretch(3, 1);
    grid->addWidget(ok, 4, 1);
    grid->addWidget(cancel, 5, 1);
    resize(530, 210);
    platform::fitToScreen(this);
    platform::setReturnButton(this, ok);
}

QStringList AdditionalFilesForm::lines() const
{
    QStringList result;
    for (int i = 0; i < m_list->count(); ++i)
        result.append(m_list->item(i)->text());
    return result;
}

void AdditionalFilesForm::ButtonAdd_Click()
{
    platform::OpenFileDialog dialog = openFileDialog();
    if (!dialog) {
        // Cancelling gives an empty path, which is passed on as nullopt. The lambda uses this only
        // during the call below.
        dialog = [this](const platform::FileDialogRequest &request) -> std::optional<QString> {
            const QString path = QFileDialog::getOpenFileName(
                this, request.title, request.initialFolder, settings::qtFileFilter(request.filter));
            return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
        };
    }
    // The check runs against the rows as they are now, including ones added since the dialog
    // opened. Only on success has the path been appended, so last() is the new file; otherwise the
    // copy is dropped and the list stays as it was.
    QStringList current = lines();
    if (addAdditionalFile(current, dialog))
        m_list->addItem(current.last());
}

void AdditionalFilesForm::ButtonRemove_Click()
{
    const int row = m_list->currentRow();
    // Qt keeps the current row apart from the selection, so a row can be current without being
    // marked. Only a marked one is removed.
    if (row < 0 || !m_list->currentItem() || !m_list->currentItem()->isSelected())
        return;
    // takeItem hands the item over to the caller, so it must be deleted here.
    delete m_list->takeItem(row);
}

} // namespace mainwindow
