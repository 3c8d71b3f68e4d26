/*
 * Holds a working copy of a template store's sections that the template dialog edits, leaving the
 * store it was built from untouched. Each row operation checks its row first; an invalid row
 * changes nothing and returns -1, the row as it was, or an empty Rename. Names are kept unique
 * within a section through uniqueName, measured against every other row. result() starts from the
 * original store and writes back only the sections whose list differs.
 */
#include "templatedraft.h"

#include "templatevars.h"

namespace operations {

TTemplateDraft::TTemplateDraft(const TTemplateStore& store, const QString& newTemplateName)
    : m_original(store), m_newTemplateName(newTemplateName) {
    for (int i = 0; i < kTemplateSectionCount; ++i)
        m_sections[size_t(i)] = store.templates(TemplateSection(i));
}

bool TTemplateDraft::validRow(TemplateSection section, int row) const {
    return row >= 0 && row < templates(section).size();
}

// A row of -1 matches no entry, so every name is returned.
QStringList TTemplateDraft::namesExcept(TemplateSection section, int row) const {
    QStringList names;
    const QList<StoredTemplate>& entries = templates(section);
    for (int i = 0; i < entries.size(); ++i)
        if (i != row)
            names << entries[i].name;
    return names;
}

QString TTemplateDraft::resolveName(TemplateSection section, const StoredTemplate& entry,
                                    int ownRow, const QString& fallback) const {
    // The name is chosen in steps: the trimmed typed name; failing that, the text with its
    // variables shown as captions; failing that or on a name problem, `fallback`. It is then made
    // unique against the section's other rows.
    QString name = entry.name.trimmed();
    if (name.isEmpty())
        name = TVarScript().ReplaceByCaptions(entry.text).trimmed();
    if (name.isEmpty() || !TTemplateStore::nameProblem(name).isEmpty())
        name = fallback;
    return TTemplateStore::uniqueName(name, namesExcept(section, ownRow));
}

int TTemplateDraft::add(TemplateSection section, StoredTemplate entry) {
    // Row -1 makes the new name unique against every existing entry.
    entry.name = resolveName(section, entry, -1, m_newTemplateName);
    m_sections[size_t(section)] << entry;
    return int(templates(section).size()) - 1;
}

void TTemplateDraft::edit(TemplateSection section, int row, StoredTemplate entry) {
    if (!validRow(section, row))
        return;
    StoredTemplate& stored = m_sections[size_t(section)][row];
    // A kept name stays as it was, even beside a twin an older store brought.
    if (entry.name.trimmed() != stored.name)
        entry.name = resolveName(section, entry, row, stored.name);
    stored = entry;
}

int TTemplateDraft::duplicate(TemplateSection section, int row) {
    if (!validRow(section, row))
        return -1;
    StoredTemplate copy = templates(section)[row];
    // The original row's name is counted as well, so the copy always gets a different name, and it
    // lands just below its source.
    copy.name = TTemplateStore::uniqueName(copy.name, namesExcept(section, -1));
    m_sections[size_t(section)].insert(row + 1, copy);
    return row + 1;
}

TTemplateDraft::Rename TTemplateDraft::rename(TemplateSection section, int row,
                                              const QString& typed) {
    if (!validRow(section, row))
        return {};
    StoredTemplate& stored = m_sections[size_t(section)][row];
    const QString name = typed.trimmed();
    // An empty or unchanged name keeps the stored one and reports no problem.
    if (name.isEmpty() || name == stored.name)
        return {stored.name, {}};
    if (const QString problem = TTemplateStore::nameProblem(name); !problem.isEmpty())
        return {stored.name, problem};
    // A valid name may still come back numbered when another row already holds it.
    stored.name = TTemplateStore::uniqueName(name, namesExcept(section, row));
    return {stored.name, {}};
}

int TTemplateDraft::remove(TemplateSection section, int row) {
    if (!validRow(section, row))
        return -1;
    QList<StoredTemplate>& entries = m_sections[size_t(section)];
    entries.removeAt(row);
    // Returns the row to select next: the same index, or the new last row. Removing row 3 of 4
    // gives 2, and removing the only row gives -1.
    return std::min(row, int(entries.size()) - 1);
}

int TTemplateDraft::move(TemplateSection section, int row, int delta) {
    const int target = row + delta;
    // A move past either end leaves the list as it is and returns the same row.
    if (!validRow(section, row) || !validRow(section, target))
        return row;
    m_sections[size_t(section)].swapItemsAt(row, target);
    return target;
}

TTemplateStore TTemplateDraft::result() const {
    TTemplateStore store = m_original;
    // Sections equal to the original are not written, so the store keeps them exactly as it had
    // them.
    for (int i = 0; i < kTemplateSectionCount; ++i)
        if (m_sections[size_t(i)] != m_original.templates(TemplateSection(i)))
            store.writeTemplates(TemplateSection(i), m_sections[size_t(i)]);
    return store;
}

} // namespace operations
