#pragma once

// The window `OldEvents`: the page of the records missed since the last start, for reading
// only, closed with "OK".

#include <QDialog>

class QPushButton;

namespace platform {
class HtmlView;
}

namespace mainwindow {

class OldEvents : public QDialog
{
    Q_OBJECT
public:
    // Shows oldEventsDocument(); takes the caption and icon of the owner window.
    explicit OldEvents(QWidget *owner = nullptr);

    platform::HtmlView *webBrowser() const { return m_webBrowser; }
    QPushButton *buttonOK() const { return m_buttonOK; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    platform::HtmlView *m_webBrowser;
    QPushButton *m_buttonOK;
};

} // namespace mainwindow
