#pragma once

#include <QMainWindow>

class QWebEngineView;

namespace mainwindow {

// The main window: the page area that every view writes into.
class MainForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainForm(QWidget *parent = nullptr);

    void SetCaption();
    QWebEngineView *htmlDisplay() const { return m_htmlDisplay; }

private:
    QWebEngineView *m_htmlDisplay;
};

} // namespace mainwindow
