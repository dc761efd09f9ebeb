/*
 * Builds the sun-and-moon dialog, moves texts between its controls and the computing functions,
 * and draws the moon when no picture file can be loaded. The edit boxes are found by object name,
 * so a name given in the constructor must match the one used for reading or writing. Handlers work
 * on a snapshot of the controls; when it is computed, a valid one fills m_result and is shown, an
 * invalid one empties the results. Commands and leaving a box speak of refused boxes, while
 * changes of date, time and summer time stay silent.
 */
#include "astro/astroform_ui.h"
#include "settings/numberbox_ui.h"

#include "astro/locations.h"
#include "compute/dateformats.h"
#include "mainwindow/reminderloop.h"
#include "platform/cancelbutton_ui.h"
#include "platform/comboboxes_ui.h"
#include "platform/dateedit_ui.h"
#include "platform/refusedfield_ui.h"
#include "platform/returnbutton_ui.h"
#include "platform/screenfit_ui.h"
#include "settings/settings.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace astro {

namespace {

constexpr int MoonPictureSize = 64;

// Red sits in the lowest byte, the reverse of Qt's own QRgb order: 0xFF8000 becomes red 0, green
// 128, blue 255.
QColor colorOf(qint32 rgb)
{
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// The time of day to the nearest second: 45000.75 gives 64800 seconds, 18:00. A value less than
// half a second before midnight rounds to 86400, which the remainder turns into 0.
QTime timeOf(platform::OleDate value)
{
    const double fraction = value - std::floor(value);
    return QTime(0, 0).addSecs(int(std::lround(fraction * 86400.0)) % 86400);
}

} // namespace

AstroForm::AstroForm(QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
            | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AstroForm"));
    setWindowTitle(QStringLiteral("Astronomische Berechnungen"));
    if (parent)
        setWindowIcon(parent->windowIcon());

    auto *grid = new QGridLayout;
    int row = 0;
    auto label = [this](const QString &text) { return new QLabel(text, this); };

    m_comboLocation = platform::textBox(new QComboBox(this));
    m_comboLocation->setObjectName(QStringLiteral("ComboLocation"));
    platform::setEditableAsTyped(m_comboLocation);
    // Entries of the list have the same index as in settings::Locations. Without NoInsert, Enter
    // on a typed name could add an entry and break that match.
    m_comboLocation->setInsertPolicy(QComboBox::NoInsert);
    grid->addWidget(label(QStringLiteral("Ort:")), row, 0);
    grid->addWidget(m_comboLocation, row++, 1);

    // Adds one row for a coordinate. names holds degrees, minutes, seconds and direction in that
    // order; the first name decides which range and message apply.
    auto coordinates = [&](const QString &caption, const QStringList &names) {
        auto *line = new QHBoxLayout;
        const QStringList marks { QStringLiteral("°"), QStringLiteral("'"), QStringLiteral("''") };
        const bool latitude = names[0] == QLatin1String("BGrad");
        for (int i = 0; i < 3; ++i) {
            line->addWidget(settings::numberBox(entry(names[i], 40),
                i > 0 ? settings::ArcMinutes
                      : (latitude ? settings::LatitudeDegrees : settings::LongitudeDegrees),
                {}, settings::Fractions::No, settings::coordinateMessage(latitude)));
            line->addWidget(label(marks[i]));
        }
        line->addWidget(platform::textBox(entry(names[3], 24)));
        line->addStretch();
        grid->addWidget(label(caption), row, 0);
        grid->addLayout(line, row++, 1);
    };
    coordinates(QStringLiteral("Längengrad:"),
        { QStringLiteral("LGrad"), QStringLiteral("LMin"), QStringLiteral("LSecunde"),
            QStringLiteral("LRicht") });
    coordinates(QStringLiteral("Breitengrad:"),
        { QStringLiteral("BGrad"), QStringLiteral("BMin"), QStringLiteral("BSecunde"),
            QStringLiteral("BRicht") });

    grid->addWidget(label(QStringLiteral("Unterschied zur GMT (Zeitzone)")), row, 0);
    auto *zoneLine = new QHBoxLayout;
    zoneLine->addWidget(
        settings::numberBox(entry(QStringLiteral("TextLocation"), 48), settings::GMTDifferenceHours,
            QStringLiteral("Unterschied zur GMT"), settings::Fractions::Yes));
    m_checkSommer = new QCheckBox(QStringLiteral("Sommerzeit"), this);
    m_checkSommer->setObjectName(QStringLiteral("CheckSommer"));
    zoneLine->addWidget(m_checkSommer);
    zoneLine->addStretch();
    grid->addLayout(zoneLine, row++, 1);

    m_dtPicker1 = new platform::DateEdit(this);
    m_dtPicker1->setObjectName(QStringLiteral("DTPicker1"));
    m_dtPicker1->setCalendarPopup(true);
    m_dtPicker2 = new platform::TimeEdit(this);
    m_dtPicker2->setObjectName(QStringLiteral("DTPicker2"));
    m_dtPicker2->setDisplayFormat(QStringLiteral("HH:mm"));
    grid->addWidget(label(QStringLiteral("Datum:")), row, 0);
    grid->addWidget(m_dtPicker1, row++, 1);
    grid->addWidget(label(QStringLiteral("Zeit:")), row, 0);
    grid->addWidget(m_dtPicker2, row++, 1);

    // Rows in the order shown. The names are those that show() fills and compute() empties; a box
    // added here needs its name in both.
    const QList<std::pair<QString, QString>> results {
        { QStringLiteral("Beginn der Dämmerung:"), QStringLiteral("Text6") },
        { QStringLiteral("Sonnenaufgang:"), QStringLiteral("Text4") },
        { QStringLiteral("Sonnenuntergang:"), QStringLiteral("Text5") },
        { QStringLiteral("Ende der Dämmerung:"), QStringLiteral("Text7") },
        { QStringLiteral("Tageslänge:"), QStringLiteral("Text1") },
        { QStringLiteral("Mondalter:"), QStringLiteral("Text2") },
        { QStringLiteral("Mondphase:"), QStringLiteral("Text12") },
        { QStringLiteral("Mondaufgang:"), QStringLiteral("Text10") },
        { QStringLiteral("Monduntergang:"), QStringLiteral("Text9") },
    };
    for (const auto &[caption, name] : results) {
        grid->addWidget(label(caption), row, 0);
        if (name == QLatin1String("Text2")) {
            auto *ageLine = new QHBoxLayout;
            ageLine->addWidget(resultBox(name));
            ageLine->addWidget(label(QStringLiteral("Tage")));
            ageLine->addStretch();
            grid->addLayout(ageLine, row++, 1);
        } else {
            grid->addWidget(resultBox(name), row++, 1);
        }
    }

    m_moonPicture = new QLabel(this);
    m_moonPicture->setObjectName(QStringLiteral("AstroMoonPicture"));
    m_moonPicture->setFixedSize(MoonPictureSize, MoonPictureSize);
    m_moonPicture->setAlignment(Qt::AlignCenter);
    // row now stands behind the last result, so the picture spans the four moon rows, age to
    // moonset, in the third column.
    grid->addWidget(m_moonPicture, row - 4, 2, 4, 1);

    auto *buttons = new QHBoxLayout;
    auto add = [&](const QString &name, QPushButton *b) {
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    auto button = [&](const QString &name, const QString &text) {
        return add(name, new QPushButton(text, this));
    };
    QPushButton *calcList
        = button(QStringLiteral("ButtonCalcList"), QStringLiteral("Liste Ausgeben"));
    QPushButton *setDefault
        = button(QStringLiteral("ButtonSetAsDefault"), QStringLiteral("Ort als Standard"));
    QPushButton *calculate = button(QStringLiteral("ButtonCalculate"), QStringLiteral("Berechnen"));
    QPushButton *cancel = add(QStringLiteral("ButtonOK"), platform::cancelButton(this));
    // Enter computes; Escape closes ("Abbrechen").
    platform::setReturnButton(this, calculate);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    platform::fitToScreen(this, buttons);

    // Has to run before the connections below: setting the date and time would otherwise start a
    // computation while other boxes are still empty.
    Form_Load();

    // A box is read as it is left; "Abbrechen" drops what is typed with the window.
    for (const char *name : { "LGrad", "LMin", "LSecunde", "LRicht", "BGrad", "BMin", "BSecunde",
             "BRicht", "TextLocation" }) {
        // The pointer kept in the lambda stays valid after the loop because it refers to a string
        // literal. The result of boxLeft tells whether the box was accepted.
        platform::readWhenLeft(box(QString::fromLatin1(name)),
            [this, name] { return boxLeft(QString::fromLatin1(name)); });
    }
    connect(calculate, &QPushButton::clicked, this, &AstroForm::CalculateAstro);
    // What is being typed into the date or time is not cut short by a message about another
    // box: these follow silently.
    connect(m_checkSommer, &QCheckBox::clicked, this, [this] {
        // clicked comes with a click, not with setChecked, so an update of the box by show() does
        // not count as the user's choice.
        m_summerChosen = true;
        compute(input());
    });
    connect(m_dtPicker1, &QDateEdit::dateChanged, this, [this] { compute(input()); });
    connect(m_dtPicker2, &QTimeEdit::timeChanged, this, [this] { compute(input()); });
    connect(m_comboLocation, &QComboBox::activated, this, &AstroForm::ComboLocation_Click);
    connect(setDefault, &QPushButton::clicked, this, &AstroForm::ButtonSetAsDefault_Click);
    connect(calcList, &QPushButton::clicked, this, &AstroForm::ButtonCalcList_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QLineEdit *AstroForm::entry(const QString &name, int width)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setFixedWidth(width);
    return edit;
}

QLineEdit *AstroForm::resultBox(const QString &name)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    // Wide enough for the longest moon phase name in the window's font.
    const int text = edit->fontMetrics().horizontalAdvance(QStringLiteral("Abnehmende Sichel"));
    edit->setFixedWidth(std::max(110, text + 16));
    return edit;
}

// Gives null for an unknown name, and the callers use the result unchecked, so names must match
// those passed to entry and resultBox.
QLineEdit *AstroForm::box(const QString &name) const
{
    return findChild<QLineEdit *>(name);
}

void AstroForm::Form_Load()
{
    const QString pattern
        = compute::DateFormat.isEmpty() ? QStringLiteral("dd.MM.yyyy") : compute::DateFormat;
    m_dtPicker1->setDisplayFormat(pattern);
    const platform::OleDate now = platform::Now();
    m_dtPicker1->setDate(platform::toQDate(now));
    m_dtPicker2->setTime(timeOf(now));
    if (QCalendarWidget *calendar = m_dtPicker1->calendarWidget()) {
        QPalette palette = calendar->palette();
        palette.setColor(QPalette::Window, colorOf(settings::SettingNavigationColor));
        calendar->setPalette(palette);
    }

    // takeOver compares with entry 0, so it must exist before the first computation. The blank
    // entry is not saved here.
    if (settings::Locations.isEmpty())
        settings::Locations.append(settings::LocationRecord {});
    const settings::LocationRecord &home = settings::Locations.at(0);
    m_comboLocation->addItem(home.LocationName);
    AstroFormInput fields;
    fillFromLocation(home, fields);
    box(QStringLiteral("LGrad"))->setText(fields.LGrad);
    box(QStringLiteral("LMin"))->setText(fields.LMin);
    box(QStringLiteral("LSecunde"))->setText(fields.LSecunde);
    box(QStringLiteral("LRicht"))->setText(fields.LRicht);
    box(QStringLiteral("BGrad"))->setText(fields.BGrad);
    box(QStringLiteral("BMin"))->setText(fields.BMin);
    box(QStringLiteral("BSecunde"))->setText(fields.BSecunde);
    box(QStringLiteral("BRicht"))->setText(fields.BRicht);
    box(QStringLiteral("TextLocation"))->setText(fields.TextLocation);
    // Home is already in the list; the cities follow up to CityCount or the end of a shorter list,
    // each at its index in settings::Locations.
    for (int i = 1; i <= settings::CityCount && i < settings::Locations.size(); ++i)
        m_comboLocation->addItem(settings::Locations.at(i).LocationName);
    // A first value only: while the home location follows the calendar, the computation below
    // replaces it through show().
    m_checkSommer->setChecked(home.SummerTime != 0);
    m_comboLocation->setCurrentIndex(0);
    m_comboLocation->setEditText(m_comboLocation->itemText(0));
    // A home location that fails the check (a hand-edited setting) is said at the first
    // command, not before the window is there.
    compute(input());
}

// A snapshot of the controls as typed, nothing checked. Handlers take it once and pass it on, so
// that check, messages and computation see the same values.
AstroFormInput AstroForm::input() const
{
    AstroFormInput in;
    in.LGrad = box(QStringLiteral("LGrad"))->text();
    in.LMin = box(QStringLiteral("LMin"))->text();
    in.LSecunde = box(QStringLiteral("LSecunde"))->text();
    in.LRicht = box(QStringLiteral("LRicht"))->text();
    in.BGrad = box(QStringLiteral("BGrad"))->text();
    in.BMin = box(QStringLiteral("BMin"))->text();
    in.BSecunde = box(QStringLiteral("BSecunde"))->text();
    in.BRicht = box(QStringLiteral("BRicht"))->text();
    in.TextLocation = box(QStringLiteral("TextLocation"))->text();
    in.CheckSommer = m_checkSommer->isChecked();
    in.summerChosen = m_summerChosen;
    in.ComboText = m_comboLocation->currentText();
    in.date = platform::fromQDate(m_dtPicker1->date());
    in.time = platform::fromQTime(m_dtPicker2->time());
    return in;
}

void AstroForm::CalculateAstro()
{
    const AstroFormInput in = input();
    if (!sayRefusedBoxes(in).isEmpty()) {
        backToRefused(in);
        return;
    }
    compute(in);
}

// Computes without a message. When a box fails, the results are emptied, so that no times of an
// earlier place stand beside the new input.
void AstroForm::compute(const AstroFormInput &in)
{
    const std::optional<AstroFormOutput> output = astro::CalculateAstro(in, m_result);
    if (output) {
        show(*output, m_result.MoonAge);
        return;
    }
    for (const char *name :
        { "Text1", "Text2", "Text4", "Text5", "Text6", "Text7", "Text9", "Text10", "Text12" })
        box(QString::fromLatin1(name))->clear();
    m_moonPicture->clear();
}

// Speaks only about the box being left. If BGrad is empty while a valid LMin is left, no message
// comes: compute() empties the results and the answer is true.
bool AstroForm::boxLeft(const QString &name)
{
    const AstroFormInput in = input();
    for (const RefusedBox &refused : refusedBoxes(in)) {
        if (refused.box == name) {
            sayRefusedBox(refused);
            return false;
        }
    }
    compute(in);
    return true;
}

// Expects that the refusals of this same snapshot have already been said; checking it again gives
// the same list without a message.
void AstroForm::backToRefused(const AstroFormInput &in)
{
    // The first box said: the command's key or click goes no further, and what is typed
    // next replaces what the box holds.
    const QList<RefusedBox> refused = refusedBoxes(in);
    if (refused.isEmpty())
        return;
    // Each has been said: left as it is, none says it again.
    for (const RefusedBox &said : refused)
        box(said.box)->setModified(false);
    platform::backToField(box(refused.first().box));
}

void AstroForm::show(const AstroFormOutput &output, double moonAge)
{
    box(QStringLiteral("Text1"))->setText(output.Text1);
    box(QStringLiteral("Text2"))->setText(output.Text2);
    box(QStringLiteral("Text4"))->setText(output.Text4);
    box(QStringLiteral("Text5"))->setText(output.Text5);
    box(QStringLiteral("Text6"))->setText(output.Text6);
    box(QStringLiteral("Text7"))->setText(output.Text7);
    box(QStringLiteral("Text9"))->setText(output.Text9);
    box(QStringLiteral("Text10"))->setText(output.Text10);
    box(QStringLiteral("Text12"))->setText(output.Text12);
    // For a place that does not follow the calendar, or after a choice by the user, the check box
    // is input and must not be overwritten.
    if (!m_summerChosen && CurrentLocationFollowsZone) {
        // The box shows the summer time that the calendar gives the picked moment.
        const QSignalBlocker blocker(m_checkSommer);
        m_checkSommer->setChecked(output.summerTime);
    }
    // A missing or unreadable file leads to the drawn moon, so the label gets a picture either
    // way.
    const QString path = moonPicturePath(moonAge, settings::SettingMoonGraphics);
    QPixmap picture;
    if (!QFile::exists(path) || !picture.load(path))
        picture = drawMoon(moonAge, MoonPictureSize);
    m_moonPicture->setPixmap(picture);
}

void AstroForm::ComboLocation_Click(int index)
{
    if (index < 0 || index >= settings::Locations.size())
        return;
    const settings::LocationRecord &place = settings::Locations.at(index);
    m_comboLocation->setEditText(place.LocationName);
    AstroFormInput fields;
    fillFromLocation(place, fields);
    box(QStringLiteral("LGrad"))->setText(fields.LGrad);
    box(QStringLiteral("LMin"))->setText(fields.LMin);
    box(QStringLiteral("LSecunde"))->setText(fields.LSecunde);
    box(QStringLiteral("LRicht"))->setText(fields.LRicht);
    box(QStringLiteral("BGrad"))->setText(fields.BGrad);
    box(QStringLiteral("BMin"))->setText(fields.BMin);
    box(QStringLiteral("BSecunde"))->setText(fields.BSecunde);
    box(QStringLiteral("BRicht"))->setText(fields.BRicht);
    box(QStringLiteral("TextLocation"))->setText(fields.TextLocation);
    // A newly chosen place starts with the calendar's summer time again when it is home.
    m_summerChosen = false;
    // Runs after the reset above, because input() hands m_summerChosen on. This is the speaking
    // variant, so a stored place that fails the check is said at once.
    CalculateAstro();
}

void AstroForm::ButtonSetAsDefault_Click()
{
    const AstroFormInput in = input();
    if (!astro::ButtonSetAsDefault_Click(in))
        backToRefused(in);
}

void AstroForm::ButtonCalcList_Click()
{
    const AstroFormInput in = input();
    // The dialog closes only after the list was written; with a refused box it stays open for the
    // correction.
    if (astro::ButtonCalcList_Click(in))
        accept();
    else
        backToRefused(in);
}

void showAstroForm(QWidget *parent)
{
    // Created before the form and so destroyed after it: the guard covers the dialog's whole life.
    const mainwindow::ModalDialogGuard guard;
    AstroForm form(parent);
    form.exec();
}

// Draws the dark disc and over it the lit part, whose outline is one half of the rim and one half
// of the terminator, the ellipse between light and dark. Only waxing shapes are constructed;
// waning ones are their mirror images.
QPixmap drawMoon(double moonAge, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const double r = size / 2.0 - 2.0;
    painter.translate(size / 2.0, size / 2.0);
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    painter.setBrush(QColor(40, 40, 48));
    painter.drawEllipse(QPointF(0, 0), r, r);

    // Share of the synodic month passed: 0 is new, 0.25 first quarter, 0.5 full. An age of 36.91
    // days is 1.25 months and gives 0.25; fmod keeps the sign, so a negative share is lifted by 1.
    double p = std::fmod(moonAge / 29.530589, 1.0);
    if (p < 0)
        p += 1.0;
    if (p >= 0.5) {
        // Waning: the waxing picture of the mirrored age, lit from the left.
        painter.scale(-1, 1);
        // A share of 0.75, the last quarter, becomes 0.25 and is drawn as the first quarter,
        // flipped.
        p = 1.0 - p;
    }
    // k is 1 at new moon, 0 at the quarters and -1 at full moon. Its size scales the half width of
    // the terminator, its sign tells to which side of the middle the terminator bulges.
    const double k = std::cos(2.0 * M_PI * p);
    const QRectF disc(-r, -r, 2 * r, 2 * r);
    const QRectF terminator(-r * std::fabs(k), -r, 2 * r * std::fabs(k), 2 * r);
    QPainterPath lit;
    lit.moveTo(0, -r);
    lit.arcTo(disc, 90, -180); // the right half of the rim, top to bottom
    // Angles run counter-clockwise from the right, so 270 is the bottom. With r = 30 and a share
    // of 0.125, k is 0.71: the way back bulges 21 to the right and leaves a crescent 9 wide. At
    // 0.375 k is -0.71: it bulges to the left and the lit part is 51 wide.
    lit.arcTo(terminator, 270, k > 0 ? 180 : -180); // back to the top along the terminator
    lit.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(245, 240, 210));
    painter.drawPath(lit);
    return pixmap;
}

} // namespace astro
