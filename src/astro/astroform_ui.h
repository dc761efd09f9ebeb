#pragma once

// The sun-and-moon dialog "Astronomische Berechnungen": a place from the list or typed, a
// date and a time, and the sun, twilight and moon values for them.

#include "astro/astroform.h"

#include <QDialog>
#include <QPixmap>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace astro {

class AstroForm : public QDialog
{
    Q_OBJECT
public:
    explicit AstroForm(QWidget *parent = nullptr);

    // The typed state, and the result texts shown (tests read them).
    AstroFormInput input() const;
    QLineEdit *box(const QString &name) const;

    // "Berechnen" and every change that computes: a box that fails is said, and the user is
    // back in the first one, its text chosen whole; the results stay as they were.
    void CalculateAstro();
    void ComboLocation_Click(int index);
    void ButtonSetAsDefault_Click();
    void ButtonCalcList_Click();

private:
    void Form_Load();
    // Computes and shows the results, or leaves them when a box fails, without a word.
    void compute(const AstroFormInput &in);
    void backToRefused(const AstroFormInput &in);
    void show(const AstroFormOutput &output, double moonAge);
    QLineEdit *entry(const QString &name, int width);
    QLineEdit *resultBox(const QString &name);

    QComboBox *m_comboLocation = nullptr;
    QCheckBox *m_checkSommer = nullptr;
    QDateEdit *m_dtPicker1 = nullptr;
    QTimeEdit *m_dtPicker2 = nullptr;
    QLabel *m_moonPicture = nullptr;
    bool m_summerChosen = false;
    compute::AstroResult m_result;
};

// Shows the dialog modally over the main window.
void showAstroForm(QWidget *parent);

// A picture of the moon at an age in days, lit from the right while it waxes; shown when the
// picture set has no file for the phase.
QPixmap drawMoon(double moonAge, int size);

} // namespace astro
