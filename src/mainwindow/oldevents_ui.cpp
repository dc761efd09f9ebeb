#include "mainwindow/oldevents_ui.h"

#include "mainwindow/missedrecords.h"
#include "mainwindow/twips.h"
#include "platform/htmlview_ui.h"
#include "platform/returnbutton_ui.h"
#include "platform/screenfit_ui.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>

namespace mainwindow {

OldEvents::OldEvents(QWidget *owner)
    : QDialog(owner,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
    , m_webBrowser(new platform::HtmlView(this, &oldEventsDocument()))
    , m_buttonOK(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("OldEvents"));
    setModal(true);
    setWindowTitle(owner ? owner->windowTitle() : QStringLiteral("Abgelaufene Ereignisse"));
    if (owner)
        setWindowIcon(owner->windowIcon());
    resize(twipsToPixels(8190), twipsToPixels(5265));
    m_webBrowser->setObjectName(QStringLiteral("WebBrowser1"));
    m_webBrowser->setGeometry(
        twipsToPixels(120), twipsToPixels(120), twipsToPixels(7935), twipsToPixels(4695));
    m_buttonOK->setObjectName(QStringLiteral("ButtonOK"));
    platform::setReturnButton(this, m_buttonOK);
    // The page is there to be read: the window opens with the focus on OK, which Enter
    // presses.
    m_buttonOK->setFocus();
    m_buttonOK->resize(twipsToPixels(1095), twipsToPixels(315));
    connect(m_buttonOK, &QPushButton::clicked, this, &QDialog::accept);

    // The owner is still hidden during the start-up: centred on the screen then.
    const QWidget *centre = owner && owner->isVisible() ? owner : nullptr;
    const QRect area = centre           ? centre->frameGeometry()
        : QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                        : QRect();
    if (area.isValid())
        move(area.center() - rect().center());
    platform::fitToScreen(this);
}

void OldEvents::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The page takes the window's size less its margins and the button row; the button stays
    // in the lower right corner.
    m_webBrowser->resize(
        width() - twipsToPixels(8190 - 7935), height() - twipsToPixels(5265 - 4695));
    m_buttonOK->move(width() - twipsToPixels(8190 - 7080), height() - twipsToPixels(5265 - 4920));
}

} // namespace mainwindow
