#include "mainwindow/mainform_ui.h"

#include "mainwindow/caption.h"
#include "records/appstate.h"

#include <QWebEngineView>

namespace mainwindow {

MainForm::MainForm(QWidget *parent)
    : QMainWindow(parent)
    , m_htmlDisplay(new QWebEngineView(this))
{
    setCentralWidget(m_htmlDisplay);
    resize(1000, 700);
    m_htmlDisplay->setHtml(QStringLiteral("<html><body></body></html>"));
    SetCaption();
}

void MainForm::SetCaption()
{
    setWindowTitle(captionText(records::CurrentCalendarFile, records::CurrentAddressFile,
                               records::CurrentDiaryFile, records::CurrentNotesFile));
}

} // namespace mainwindow
