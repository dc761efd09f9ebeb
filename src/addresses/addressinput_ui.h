#pragma once

// The address editor window "Geburtstag/Adresse eingeben": the person's names, birthday and
// picture above a tab strip with one tab per address, the toolbar and the letter index.
// All the work is done by AddressEditor; the window shows its form and passes on clicks.

#include "addresses/addresseditor.h"

#include <QDialog>
#include <QUrl>
#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabBar;
class QToolBar;
class QAction;

namespace addresses {

class AdressInput : public QDialog
{
public:
    explicit AdressInput(QWidget *parent = nullptr);
    ~AdressInput() override;

    AddressEditor editor;

    // Replaceable for tests: the picture file dialog (nullopt when cancelled) and the
    // opener of links and pictures.
    static std::function<std::optional<QString>(QWidget *, const QString &startFolder)> &
    pictureDialog();
    static std::function<void(const QUrl &)> &urlOpener();

    // The toolbar by key ("back", "forward", "new_address", ...).
    void toolbarClick(const QString &key);
    void letterClick(int letter);
    void tabClicked(int tab);
    void saveClicked(bool closeAfter);
    void cancelClicked();
    void optionsClicked();
    void changePictureClicked();
    void deletePictureClicked();
    void pictureDoubleClicked();
    void numberDoubleClicked(int i);
    void CheckForWebEntry(int i);

    QLineEdit *TextLastName = nullptr;
    QLineEdit *TextFirstName = nullptr;
    QLineEdit *TextTitle = nullptr;
    QLineEdit *TextNickName = nullptr;
    QCheckBox *CheckBirthday = nullptr;
    QDateEdit *DTPicker1 = nullptr;
    QCheckBox *CheckYear = nullptr;
    QCheckBox *CheckShowBirthday = nullptr;
    QPushButton *ButtonOptions = nullptr;
    QLabel *Picture2 = nullptr;
    QTabBar *TabStrip1 = nullptr;
    QLineEdit *TextCompany = nullptr;
    QLineEdit *TextAddress = nullptr;
    QLineEdit *TextZIPCode = nullptr;
    QLineEdit *TextCity = nullptr;
    QLineEdit *TextState = nullptr;
    QLineEdit *TextCountry = nullptr;
    std::array<QLineEdit *, 4> TextUser {};
    std::array<QLabel *, 4> CustomLabel {};
    QComboBox *ComboCategory = nullptr;
    std::array<QComboBox *, 5> ComboNumber {};
    std::array<QLineEdit *, 5> TextNumber {};
    std::array<QRadioButton *, 5> OptionPrimaryPhoneIndex {};
    QPlainTextEdit *RTBoxNote = nullptr;
    std::array<QPushButton *, 27> Navigation {};
    QToolBar *Toolbar1 = nullptr;
    QPushButton *ButtonSave = nullptr;
    QPushButton *ButtonApply = nullptr;
    QPushButton *ButtonCancel = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void readForm();
    void loadForm();
    void fillCategories();
    void showPicture();
    void birthdayVisibility();
    QAction *action(const QString &key) const;

    bool m_filling = false;
    bool m_closing = false;
};

// Shows the editor modally for CurrentAddressIndex and the presets.
void showAddressInput(QWidget *parent);
// The id of the address the editor shown last saved; 0 when it saved nothing.
qint32 savedAddressId();

} // namespace addresses
