#pragma once

// "Link Wizard": builds the markup of one link and leaves it in LinkWizardText, with
// LinkWizardCancelled false, for the window that opened it. A new dialog for every use.

#include <QDialog>
#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace editing {

class LinkWizard : public QDialog
{
    Q_OBJECT

public:
    explicit LinkWizard(QWidget *parent = nullptr);

    // The file dialog of "..." (tests replace it): the chosen path, nullopt when cancelled.
    std::function<std::optional<QString>()> chooseFile;

    std::array<QRadioButton *, 6> OptionTypeOfLink {};
    std::array<QGroupBox *, 6> FrameLink {};
    QComboBox *ComboAddress = nullptr;
    QComboBox *ComboDiaryDate = nullptr;
    QPushButton *ButtonDiaryDate = nullptr;
    QComboBox *ComboNoteDate = nullptr;
    QPushButton *ButtonNoteDate = nullptr;
    QDateEdit *DTPicker1 = nullptr;
    QLineEdit *TextWebSite = nullptr;
    QLineEdit *TextFile = nullptr;
    QPushButton *ButtonOpenFile = nullptr;
    QLineEdit *TextDescription = nullptr;
    QPushButton *ButtonOK = nullptr;
    QPushButton *ButtonCancel = nullptr;

private:
    void OptionTypeOfLink_Click(int kind);
    void dateButtonClicked(QComboBox *box);
    void ComboNoteDate_Click(int position);
    void ButtonOpenFile_Click();
    void ButtonOK_Click();
    // The day typed into the box, read before a click elsewhere acts: false when it is none,
    // which was said, the user back in the box.
    bool dayTaken(QComboBox *box, bool withTime);
};

// Shows the wizard modally; the markup when a link was built.
std::optional<QString> showLinkWizard(QWidget *parent);

} // namespace editing
