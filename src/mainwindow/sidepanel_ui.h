#pragma once

// The analogue clock of the side column: the face picture with its three hands drawn over it.

#include "mainwindow/sidepanel.h"

#include <QLabel>

namespace mainwindow {

class ClockFace : public QLabel
{
    Q_OBJECT
public:
    explicit ClockFace(QWidget *parent = nullptr);

    // Loads the face picture (the box takes its size); false when it cannot be read, and the
    // face stays.
    bool loadFace(const QString &path);
    // Moves the hands to the time.
    void setTime(int hour, int minute, int second);
    const ClockHands &hands() const { return m_hands; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ClockHands m_hands;
    bool m_handsSet = false;
};

} // namespace mainwindow
