#pragma once

// The start picture shown during start-up: a frameless window as large as its picture, with
// the program's name, the platform and the version on it. It closes itself after two seconds,
// at any key, or at a click on it.

#include <QDialog>

class QFrame;
class QLabel;
class QTimer;

namespace mainwindow {

class Intro : public QDialog
{
    Q_OBJECT
public:
    explicit Intro(QWidget *parent = nullptr);

    QLabel *imgLogo() const { return m_imgLogo; }
    QLabel *lblName() const { return m_lblName; }
    QLabel *lblPlatform() const { return m_lblPlatform; }
    QLabel *lblVersion() const { return m_lblVersion; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QFrame *m_frame;
    QLabel *m_imgLogo;
    QLabel *m_lblName;
    QLabel *m_lblPlatform;
    QLabel *m_lblVersion;
    QTimer *m_timer;
};

// The picture: a calendar leaf in the rectangle leaf on a blue ground, drawn by the program so
// that it comes from no other source. The texts stand on it as labels.
QPixmap drawLogo(const QSize &size, const QRect &leaf, qreal devicePixelRatio);

} // namespace mainwindow
