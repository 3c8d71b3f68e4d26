#pragma once

#include "tags/status.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace operations {

/// The five operations that keep named templates, numbered as the dialogs and menus count
/// them.
enum class TemplateSection { Restructure = 0, Rename = 1, GenerateTag = 2, Swap = 3, Extract = 4 };
constexpr int kTemplateSectionCount = 5;

/// The section name as written in the store ("Restructure", "Rename", "GenerateTag" ...).
QString sectionName(TemplateSection section);
/// The section of a stored name, any case.
std::optional<TemplateSection> sectionByName(QStringView name);
/// The settings value holding the selected template's name ("DefaultTemplateRename").
const char* selectedTemplateKey(TemplateSection section);

/// One stored template.
struct StoredTemplate {
    QString name;
    QString text;
    /// A name of "-" is a menu separator, never run.
    bool isSeparator() const { return name.trimmed() == QLatin1String("-"); }
    bool operator==(const StoredTemplate&) const = default;
};

/// How a name lookup ended: one template found, none, or several differing only by case.
struct TemplateLookup {
    enum Kind { Found, NotFound, Ambiguous } kind = NotFound;
    int index = -1; ///< within the section
};

/// What opening the store file found, so the window can tell the user once.
struct TemplateStoreReport {
    enum State {
        Loaded,   ///< read as it was
        Seeded,   ///< first start: no file, no backup
        Restored, ///< the file was damaged (or missing) and its backup was loaded
        Empty,    ///< the file was damaged and no backup exists
    } state = Loaded;
    QString message;        ///< what went wrong, for the user; empty when nothing did
    QString damagedCopy;    ///< where the damaged file was kept
    QStringList conversion; ///< notes of an old binary file's conversion
    /// False when a damaged file could not be moved aside: saving would write over it.
    bool mayWrite = true;
};

/// The user's named templates of rename, restructure, generate tag, swap and extract.
///
/// Kept as the file's lines in order: a template line is "<!Section!>name=template"; any
/// other line is kept verbatim, so a newer or hand-edited file loses nothing when saved.
/// The lines of one section stay together and in menu order.
class TTemplateStore {
public:
    static QString defaultPath();
    /// The templates a first start offers, one per operation.
    static TTemplateStore seeded();

    /// Reads a store file without changing anything on disk (the command-line front end):
    /// an old binary file is converted in memory only. A file that cannot be read gives an
    /// error status and an empty store.
    static tags::Status read(const QString& path, TTemplateStore& store,
                             QStringList* conversionNotes = nullptr);
    /// Opens the program's store: converts an old binary file in place (the original kept
    /// as ".lvf"), keeps a damaged file as ".damaged" and loads the ".bak" backup instead,
    /// seeds a first start. Never writes over a damaged file. Without `changeFiles` nothing
    /// on disk changes (a reader such as the command line).
    static TTemplateStore open(const QString& path, TemplateStoreReport& report,
                               bool changeFiles = true);
    /// Writes the store atomically as UTF-8, the previous file kept as ".bak".
    tags::Status save(const QString& path) const;

    QList<StoredTemplate> templates(TemplateSection section) const;
    /// Every template with its section, in file order.
    QList<std::pair<TemplateSection, StoredTemplate>> allTemplates() const;
    /// The lines "name=template" of a section, in order.
    QStringList ReadSection(TemplateSection section) const;
    /// Replaces the whole section by `lines` ("name=template"), appended at the end.
    void WriteSection(TemplateSection section, const QStringList& lines);
    void writeTemplates(TemplateSection section, const QList<StoredTemplate>& templates);
    /// Replaces the template of this whole name (found as find() does), else appends it.
    /// Refuses a name or text that would break the line.
    tags::Status SetTemplate(TemplateSection section, const QString& name,
                             const QString& templateText);
    /// The template at `index` within the section; nothing when out of range.
    std::optional<QString> TemplateAt(TemplateSection section, int index) const;
    /// Finds a template by name: exact case first, else the only one equal in any case.
    TemplateLookup find(TemplateSection section, const QString& name) const;
    /// The text of a found template (not a separator); nothing otherwise.
    std::optional<QString> textOf(TemplateSection section, const QString& name) const;

    /// Why a name cannot be stored ("=" or a line break would split its line); empty when it
    /// can.
    static QString nameProblem(const QString& name);
    /// `base` when no template of `taken` has it (any case), else base + " 1", " 2" ...
    static QString uniqueName(const QString& base, const QStringList& taken);

    /// Makes a selected-template setting hold a template name: a stored template text (from
    /// older versions, holding a variable code) becomes a template of its own; a value naming
    /// a template (any case) becomes its stored name. Returns the name to keep selected.
    QString adoptSelection(TemplateSection section, const QString& storedValue);

    const QStringList& lines() const { return m_lines; }
    bool operator==(const TTemplateStore&) const = default;

private:
    QStringList m_lines;
};

} // namespace operations
