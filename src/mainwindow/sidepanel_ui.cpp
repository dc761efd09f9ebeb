/*
 * Shows an analogue clock as a label whose size follows the loaded picture, with three hands
 * painted over it. Setting the time stores the end points of the hands and asks for a repaint; the
 * drawing itself happens in the paint event.
 */
#include "mainwindow/sidepanel_ui.h"

#include "mainwindow/pictures_ui.h"
#include "platform/folders.h"

#include <QPainter>

namespace mainwindow {

ClockFace::ClockFace(QWidget *parent)
    : QLabel(parent)
{
}

bool ClockFace::loadFace(const QString &path)
{
    const QPixmap face = loadPicture(platform::programPath(path), devicePixelRatioF());
    if (face.isNull())
        return false;
    setPixmap(face);
    // The logical size: a face 200 pixels wide at a device ratio of 2 gives a box of 100.
    resize(face.deviceIndependentSize().toSize());
    return true;
}

void ClockFace::setTime(int hour, int minute, int second)
{
    const ClockHands hands = clockHands(hour, minute, second);
    // The first time set is drawn in any case; later an unchanged position costs no repaint.
    if (m_handsSet && hands.hour == m_hands.hour && hands.minute == m_hands.minute
        && hands.second == m_hands.second)
        return;
    m_hands = hands;
    m_handsSet = true;
    update();
}

void ClockFace::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!m_handsSet)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor text = palette().color(QPalette::WindowText);
    painter.setPen(QPen(text, 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(m_hands.centre, m_hands.hour);
    painter.setPen(QPen(text, 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(m_hands.centre, m_hands.minute);
    painter.setPen(QPen(QColor(192, 0, 0), 1, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(m_hands.centre, m_hands.second);
}

} // namespace mainwindow
