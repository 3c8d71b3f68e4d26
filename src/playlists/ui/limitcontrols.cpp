/*
 * Builds the limit editor from a check box, an editable number box and a unit box, and merges
 * their edits into one changed() signal. show() loads a list's values with all three widgets
 * blocked, so loading emits nothing. The owner reads the values back through isOn(), limit() and
 * type() when changed() fires.
 */
#include "limitcontrols.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QRegularExpressionValidator>

namespace playlists {

namespace {

// The numbers offered in the list; the user can also type any other number of up to nine digits.
const char* const kLimitChoices[] = {"10", "20", "50", "74", "80", "100", "200", "700"};

} // namespace

TLimitControls::TLimitControls(const QString& objectPrefix, QWidget* parent) : QWidget(parent) {
    m_on = new QCheckBox(tr("Limit"), this);
    m_on->setObjectName(objectPrefix);
    m_limit = new QComboBox(this);
    m_limit->setObjectName(objectPrefix + QStringLiteral("Value"));
    m_limit->setEditable(true);
    for (const char* choice : kLimitChoices)
        m_limit->addItem(QLatin1String(choice));
    // No choice is selected at first, so the number stays empty until a list is shown or the box
    // is checked.
    m_limit->setCurrentIndex(-1);
    m_limit->setCompleter(nullptr); // typing "2" must give 2, not the choice "20"
    // At most nine digits, so the value always fits a qint64; an empty text is accepted and reads
    // as 0.
    m_limit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), m_limit));
    m_unit = new QComboBox(this);
    m_unit->setObjectName(objectPrefix + QStringLiteral("Unit"));
    m_unit->addItems({tr("Files"), tr("Minutes"), tr("MB")});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_on);
    layout->addWidget(m_limit, 1);
    layout->addWidget(m_unit);

    connect(m_on, &QCheckBox::toggled, this, [this](bool on) {
        // Checking the box while the number is empty picks the first choice, 10, so turning the
        // limit on does not leave an empty 0.
        if (on && m_limit->currentText().isEmpty())
            m_limit->setCurrentIndex(0);
        emit changed();
    });
    connect(m_limit, &QComboBox::currentTextChanged, this, &TLimitControls::changed);
    connect(m_unit, &QComboBox::currentIndexChanged, this, &TLimitControls::changed);
}

void TLimitControls::show(const TPlayList& list) {
    const QSignalBlocker b1(m_on), b2(m_limit), b3(m_unit);
    m_on->setChecked(list.CalcLimitsEnabled);
    // A list with Limit 0 and limits off shows a blank number; with limits on, the same list shows
    // "0".
    m_limit->setEditText(list.Limit > 0 || list.CalcLimitsEnabled ? QString::number(list.Limit)
                                                                  : QString());
    m_unit->setCurrentIndex(int(list.limitType));
}

bool TLimitControls::isOn() const {
    return m_on->isChecked();
}

qint64 TLimitControls::limit() const {
    return m_limit->currentText().toLongLong();
}

LimitType TLimitControls::type() const {
    // Clamped to the three units, so the -1 of a unit box with no selection reads as the first
    // unit.
    return LimitType(std::clamp(m_unit->currentIndex(), 0, 2));
}

} // namespace playlists
