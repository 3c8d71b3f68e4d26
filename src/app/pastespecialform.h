#pragma once

#include "operations/tagclipboard.h"

#include <QDialog>

#include <optional>

class QTreeWidget;

namespace app {

/// "Paste special": one line per field of the copied tag with its value and, for a single
/// target, the target's value; the user ticks the fields to paste. Fields that cannot be
/// written (bit rate, length, tempo of the stream) are shown without a tick box.
class TFormPasteSpecial : public QDialog {
    Q_OBJECT
public:
    /// `destination`: the values of the one selected file; nothing when several are selected.
    TFormPasteSpecial(const operations::CopiedTag& source,
                      const std::optional<operations::CopiedTag>& destination,
                      const QStringList& ticked, QWidget* parent = nullptr);

    /// The codes of the ticked lines, in list order.
    QStringList tickedCodes() const;
    QTreeWidget& fieldList() const { return *m_fields; }

private:
    QTreeWidget* m_fields = nullptr;
};

} // namespace app
