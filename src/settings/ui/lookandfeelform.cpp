#include "lookandfeelform.h"

#include "settings/mainwindowstate.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

namespace settings {

TLookAndFeelForm::TLookAndFeelForm(TMainWindowState& state, TLookAndFeel& look,
                                   std::function<void(Rgb)> applyListColour, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), m_state(state), m_look(look),
      m_applyListColour(std::move(applyListColour)) {
    setObjectName(QStringLiteral("TLookAndFeelForm"));
    setWindowTitle(QStringLiteral("Look & Feel"));
    setModal(false);
    m_themes = new QComboBox(this);
    m_themes->setObjectName(QStringLiteral("cbChooseTheme"));
    for (const Theme& theme : themes())
        m_themes->addItem(QString::fromLatin1(theme.caption), QString::fromLatin1(theme.name));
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
    layout->addWidget(buttons);
    m_pendingColour =
        fromStoredColour(m_state.value(QLatin1String(windownames::ListViewCustomColor)).toInt());
    m_themes->setCurrentIndex(m_themes->findData(m_look.currentTheme()));
    showColour();
}

void TLookAndFeelForm::showCentred() {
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
}

} // namespace settings
