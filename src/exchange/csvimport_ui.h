#pragma once

// The CSV address import dialog (choose the file, optionally a template, map the fields to
// the file's columns, import) and the small field chooser.

#include "exchange/csvimport.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace exchange {

class FieldSelect : public QDialog
{
    Q_OBJECT
public:
    // Preselects FieldSelectIndex; OK stores the chosen entry in it.
    explicit FieldSelect(QWidget *parent = nullptr);
    QComboBox *combo() const { return m_combo; }
    void ButtonOK_Click();

private:
    QComboBox *m_combo;
};

class CSV_Import : public QDialog
{
    Q_OBJECT
public:
    explicit CSV_Import(QWidget *parent = nullptr);

    void ButtonOpen_Click();
    void ButtonTemplateOpen_Click();
    void ButtonTemplateSave_Click();
    void FieldNameGrid_DblClick();
    // True when the addresses were imported (the dialog then closes); before a file was read
    // it says so and the dialog stays open.
    bool ButtonImport_Click();

    // Reads the file at the path as the open button does after its file dialog.
    bool readFile(const QString &path);
    // The grid row's field chosen as the field chooser would return it.
    void chooseField(int row, int field);
    // Column 1 from CsvFieldMap.
    void redrawMapping();

    QTableWidget *grid() const { return m_grid; }
    QString fileInfoText() const;
    // The order of day and month found in the file's dates.
    QString dateOrderText() const;
    const CsvAddressFile &file() const { return m_file; }

protected:
    // Return in the grid chooses the row's field, as a double-click does; it never reaches
    // the default button, which would import before the mapping is done.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CsvAddressFile m_file;
    QLineEdit *m_textFilename;
    QLabel *m_labelNumber;
    QLabel *m_labelFormat;
    QLabel *m_labelDates;
    QLineEdit *m_textTemplate;
    QPushButton *m_buttonTemplateOpen;
    QTableWidget *m_grid;
};

} // namespace exchange
