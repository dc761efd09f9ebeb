#pragma once

// The splash window shown during start-up: the logo, the platform and the version. It closes
// itself after two seconds, at any key, or at a click on its frame.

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

    QLabel *lblPlatform() const { return m_lblPlatform; }
    QLabel *lblVersion() const { return m_lblVersion; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QFrame *m_frame;
    QLabel *m_imgLogo;
    QLabel *m_lblPlatform;
    QLabel *m_lblVersion;
    QTimer *m_timer;
};

// The logo: drawn by the program, so that it comes from no other source.
QPixmap drawLogo(const QSize &size);

} // namespace mainwindow
