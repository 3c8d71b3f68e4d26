/*
 * A non-modal dialog that stays on top, offering a theme box, a list-colour chooser with a preview
 * panel and, when pictures are given, numbered layout choices. Choosing only records pending
 * state: a flag for the theme, the colour plus a flag, or a layout number. Apply(), also run by
 * OK, carries out each pending change once, stores the theme and colour in the window state, calls
 * the colour and layout callbacks, and clears what it applied. Cancel only closes the dialog.
 */
#include "lookandfeelform.h"

#include "settings/mainwindowstate.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace settings {

TLookAndFeelForm::TLookAndFeelForm(TMainWindowState& state, TLookAndFeel& look,
                                   std::function<void(Rgb)> applyListColour, QWidget* parent,
                                   LayoutChoices layouts)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), m_state(state), m_look(look),
      m_applyListColour(std::move(applyListColour)), m_layouts(std::move(layouts)) {
    setObjectName(QStringLiteral("TLookAndFeelForm"));
    setWindowTitle(QStringLiteral("Look & Feel"));
    setModal(false);
    m_themes = new QComboBox(this);
    m_themes->setObjectName(QStringLiteral("cbChooseTheme"));
    for (const Theme& theme : themes())
        m_themes->addItem(QString::fromLatin1(theme.caption), QString::fromLatin1(theme.name));
    // activated fires only on a user's choice, so the setCurrentIndex() below does not count as a
    // change.
    connect(m_themes, &QComboBox::activated, this, [this] { m_themeChanged = true; });

    auto* chooser = new QPushButton(QStringLiteral("Choose List View Color"), this);
    chooser->setObjectName(QStringLiteral("btnChooseListViewColor"));
    connect(chooser, &QPushButton::clicked, this, &TLookAndFeelForm::chooseColour);
    m_colourPanel = new QFrame(this);
    m_colourPanel->setObjectName(QStringLiteral("pnlListViewColor"));
    m_colourPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_colourPanel->setAutoFillBackground(true);
    m_colourPanel->setMinimumSize(60, 22);
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(chooser);
    colourRow->addWidget(m_colourPanel, 1);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Theme:"), m_themes);
    form->addRow(colourRow);
    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            &TLookAndFeelForm::Apply);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        Apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // The layout group exists only when pictures are supplied; otherwise m_layoutButtons stays
    // null.
    if (!m_layouts.pictures.isEmpty())
        layout->addWidget(buildLayoutChoices());
    layout->addWidget(buttons);
    // The pending colour starts from the stored one, so the panel shows the colour in use.
    m_pendingColour =
        fromStoredColour(m_state.value(QLatin1String(windownames::ListViewCustomColor)).toInt());
    // A current theme not found in the box gives index -1, which leaves the box with no selection.
    m_themes->setCurrentIndex(m_themes->findData(m_look.currentTheme()));
    showColour();
}

QWidget* TLookAndFeelForm::buildLayoutChoices() {
    auto* box = new QGroupBox(QStringLiteral("Interface layout"), this);
    auto* grid = new QGridLayout(box);
    m_layoutButtons = new QButtonGroup(this);
    // Layouts are numbered from 1 and that number is the button's group id, leaving 0 for "none
    // chosen". Each layout sits in grid column number − 1.
    for (int number = 1; number <= m_layouts.pictures.size(); ++number) {
        auto* picture = new QToolButton(box);
        picture->setObjectName(QStringLiteral("imgLayout%1").arg(number));
        picture->setIcon(m_layouts.pictures.at(number - 1));
        picture->setIconSize(QSize(120, 80));
        picture->setAutoRaise(true);
        auto* radio = new QRadioButton(QStringLiteral("Layout %1").arg(number), box);
        radio->setObjectName(QStringLiteral("rbLayout%1").arg(number));
        m_layoutButtons->addButton(radio, number);
        // Clicking the picture or the radio button has the same effect.
        connect(picture, &QToolButton::clicked, this, [this, number] { chooseLayout(number); });
        connect(radio, &QRadioButton::clicked, this, [this, number] { chooseLayout(number); });
        grid->addWidget(picture, 0, number - 1, Qt::AlignHCenter);
        grid->addWidget(radio, 1, number - 1, Qt::AlignHCenter);
    }
    return box;
}

void TLookAndFeelForm::checkLayout(int number) {
    if (!m_layoutButtons)
        return;
    // An exclusive group keeps one button checked; showing "none" needs it lifted.
    m_layoutButtons->setExclusive(false);
    for (QAbstractButton* button : m_layoutButtons->buttons())
        button->setChecked(m_layoutButtons->id(button) == number);
    m_layoutButtons->setExclusive(true);
}

void TLookAndFeelForm::chooseLayout(int number) {
    m_chosenLayout = number;
    checkLayout(number);
}

void TLookAndFeelForm::showCentred() {
    // Shows the layout in use only while the user has no pending choice, so an unapplied choice
    // survives reopening.
    if (m_layouts.current && m_chosenLayout == 0)
        checkLayout(m_layouts.current());
    // Centres the dialog on its parent only when opening it, so a visible dialog the user moved
    // stays where it is.
    if (!isVisible() && parentWidget()) {
        adjustSize();
        move(parentWidget()->geometry().center() - rect().center());
    }
    show();
    raise();
    activateWindow();
}

void TLookAndFeelForm::chooseColour() {
    const QColor chosen = QColorDialog::getColor(QColor::fromRgb(QRgb(m_pendingColour)), this);
    // An invalid colour means the dialog was cancelled, and then nothing changes. The alpha byte
    // is masked off.
    if (chosen.isValid())
        choosePendingColour(chosen.rgb() & 0xFFFFFF);
}

void TLookAndFeelForm::choosePendingColour(Rgb colour) {
    m_pendingColour = colour;
    m_colourChanged = true;
    showColour();
}

void TLookAndFeelForm::showColour() {
    QPalette palette = m_colourPanel->palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(QRgb(0xFF000000 | m_pendingColour)));
    m_colourPanel->setPalette(palette);
}

void TLookAndFeelForm::Apply() {
    if (m_colourChanged) {
        m_colourChanged = false;
        // The colour is stored with red and blue swapped, the stored form that fromStoredColour()
        // reads back.
        m_state.setValue(QLatin1String(windownames::ListViewCustomColor),
                         toStoredColour(m_pendingColour));
        m_applyListColour(m_pendingColour);
    }
    if (m_themeChanged) {
        m_themeChanged = false;
        const QString name = m_themes->currentData().toString();
        m_look.applyTheme(name);
        m_state.setValue(QLatin1String(windownames::LastUsedTheme), name);
    }
    if (m_chosenLayout > 0 && m_layouts.apply) {
        m_layouts.apply(m_chosenLayout);
        // Reset to 0, so the next showCentred() shows the layout then in use.
        m_chosenLayout = 0;
    }
}

} // namespace settings
