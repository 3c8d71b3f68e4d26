#pragma once

#include "templatestore.h"

#include <array>

namespace operations {

/// The template manager's working copy of the store: templates are added, edited, renamed,
/// removed and moved here, and the store is replaced only when the user confirms.
///
/// New and renamed names are made unique within their operation without regard to case,
/// as the menus match names that way; "-" (a separator) may repeat.
class TTemplateDraft {
public:
    /// `newTemplateName` names a template whose name and text give none ("New Template").
    TTemplateDraft(const TTemplateStore& store, const QString& newTemplateName);

    const QList<StoredTemplate>& templates(TemplateSection section) const {
        return m_sections[size_t(section)];
    }
    /// Appends a template; returns its row.
    int add(TemplateSection section, StoredTemplate entry);
    /// Replaces a row's name and text as the editor returned them.
    void edit(TemplateSection section, int row, StoredTemplate entry);
    /// A copy of the row right below it; returns the copy's row.
    int duplicate(TemplateSection section, int row);

    /// What became of a name typed in place.
    struct Rename {
        QString name;    ///< the name the row now has
        QString problem; ///< why the typed name was refused (the row kept its name)
    };
    /// Renames in place: an empty name keeps the old one, "=" and line breaks are refused,
    /// a name another row has is made unique.
    Rename rename(TemplateSection section, int row, const QString& typed);
    /// Removes a row; returns the row to select next (-1 when none is left).
    int remove(TemplateSection section, int row);
    /// Exchanges a row with its neighbour (`delta` -1 up, +1 down); returns the row it now
    /// has.
    int move(TemplateSection section, int row, int delta);

    /// The store with every section as edited; lines the store did not understand stay.
    TTemplateStore result() const;
    bool changed() const { return result() != m_original; }

private:
    /// The name a row gets: empty gives the template in words, else `fallback`; a name
    /// other rows have is made unique.
    QString resolveName(TemplateSection section, const StoredTemplate& entry, int ownRow,
                        const QString& fallback) const;
    QStringList namesExcept(TemplateSection section, int row) const;
    bool validRow(TemplateSection section, int row) const;

    TTemplateStore m_original;
    QString m_newTemplateName;
    std::array<QList<StoredTemplate>, kTemplateSectionCount> m_sections;
};

} // namespace operations
