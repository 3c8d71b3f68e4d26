/*
 * Builds a tree with one row per paste field code. Each row shows its caption, the source value
 * and, for a single target, that file's value. Writable codes get a check box, pre-ticked when
 * listed in `ticked`; the others are greyed and not checkable. tickedCodes reads the rows back, so
 * it returns only writable codes, in row order.
 */
#include "pastespecialform.h"

#include "operations/templatevars.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace app {

namespace {

// The code is kept under this role because the visible text of column 0 is a caption and can
// differ from the code.
constexpr int kCodeRole = Qt::UserRole;

} // namespace

TFormPasteSpecial::TFormPasteSpecial(const operations::CopiedTag& source,
                                     const std::optional<operations::CopiedTag>& destination,
                                     const QStringList& ticked, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TFormPasteSpecial"));
    setWindowTitle(QStringLiteral("Paste special"));
    m_fields = new QTreeWidget;
    m_fields->setObjectName(QStringLiteral("Fields"));
    m_fields->setRootIsDecorated(false);
    m_fields->setHeaderLabels(
        {QStringLiteral("Fields"), QStringLiteral("Source"), QStringLiteral("Destination")});
    for (const QString& code : operations::pasteFieldCodes()) {
        const std::optional<operations::TVN> variable = operations::findVariable(code);
        auto* line = new QTreeWidgetItem(m_fields);
        line->setData(0, kCodeRole, code);
        // A code with no known variable shows the code itself.
        line->setText(0, variable ? operations::variableCaption(*variable) : code);
        line->setText(1, source.value(code));
        if (destination)
            line->setText(2, destination->value(code));
        if (operations::isPasteWritable(code))
            line->setCheckState(0, ticked.contains(code) ? Qt::Checked : Qt::Unchecked);
        else // shown greyed, for reference only
            line->setFlags(line->flags() & ~(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled));
    }
    m_fields->setColumnWidth(0, 140);
    // Without a destination column the source column takes its width: 110 + 110 = 220.
    m_fields->setColumnWidth(1, destination ? 110 : 220);
    m_fields->setColumnWidth(2, 110);
    m_fields->setColumnHidden(2, !destination);
    m_fields->setMinimumSize(420, 360);

    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("Paste"), QDialogButtonBox::AcceptRole)
        ->setObjectName(QStringLiteral("Paste"));
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fields);
    layout->addWidget(buttons);
}

QStringList TFormPasteSpecial::tickedCodes() const {
    QStringList codes;
    for (int i = 0; i < m_fields->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* line = m_fields->topLevelItem(i);
        // The flag test keeps greyed rows out of the result whatever their check state.
        if ((line->flags() & Qt::ItemIsUserCheckable) && line->checkState(0) == Qt::Checked)
            codes << line->data(0, kCodeRole).toString();
    }
    return codes;
}

} // namespace app
