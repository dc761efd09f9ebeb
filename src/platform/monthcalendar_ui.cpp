#include "platform/monthcalendar_ui.h"

#include <QAbstractItemModel>
#include <QCalendarWidget>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLayout>
#include <QStyle>
#include <QTableView>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Qt's year box in the calendar's header takes the year typed on Return, and then leaves the
// key to the widgets around it, up to the window: a dialog pressed its default button on the
// old date, the main window went to stand-by. Here the header keeps it.
class HeaderReturn : public QObject
{
public:
    explicit HeaderReturn(QObject *parent)
        : QObject(parent)
    {
        setObjectName(name());
    }
    static QString name() { return QStringLiteral("corvessazt_headerreturn"); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        event->accept();
        return true;
    }
};

// The width the calendar's grid needs so that no cell's text is cut: the widest text of the
// page shown (weekday names, day and week numbers) with the margins the calendar's cells keep
// on both sides, in every column alike, as the grid shares its width out evenly.
int gridWidth(const QCalendarWidget *calendar)
{
    const auto *view
        = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    if (!view || !view->model())
        return 0;
    const QAbstractItemModel *model = view->model();
    // The margin Qt's item delegate leaves on each side of a cell's text.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    qreal widest = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            const QVariant font = index.data(Qt::FontRole);
            const QFontMetricsF metrics(
                font.canConvert<QFont>() ? font.value<QFont>() : view->font());
            widest = std::max(widest, metrics.horizontalAdvance(index.data().toString()));
        }
    }
    const int column = int(std::ceil(widest)) + 2 * margin;
    return model->columnCount() * column + 2 * view->frameWidth();
}

} // namespace

void setUpMonthCalendar(QCalendarWidget *calendar)
{
    calendar->setDateEditEnabled(false);
    QWidget *header = calendar->findChild<QWidget *>(QStringLiteral("qt_calendar_navigationbar"));
    if (header && !header->findChild<QObject *>(HeaderReturn::name(), Qt::FindDirectChildrenOnly))
        header->installEventFilter(new HeaderReturn(header));
    int width = gridWidth(calendar);
    if (const QLayout *layout = calendar->layout()) {
        const QMargins margins = layout->contentsMargins();
        width += margins.left() + margins.right();
    }
    calendar->setMinimumWidth(width);
}

} // namespace platform
