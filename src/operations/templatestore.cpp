// The template store: sections of named templates in one text file.
#include "templatestore.h"

#include "templatelvf.h"
#include "templatevars.h"

#include "settings/mainwindowstate.h"
#include "settings/multilanguage.h"

#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace operations {

namespace {

struct SectionInfo {
    TemplateSection section;
    const char* name;
    const char* selectedKey;
    const char* seedText; ///< the template a first start offers
};

// The table is indexed by int(section), so its rows must stay in enum order; sectionName and
// selectedTemplateKey read a row by index, and sectionByName scans every row.
const SectionInfo kSections[kTemplateSectionCount] = {
    {TemplateSection::Restructure, "Restructure", settings::windownames::DefaultTemplateRestructure,
     "#Art\\#Alb"},
    {TemplateSection::Rename, "Rename", settings::windownames::DefaultTemplateRename,
     "#Tra - #Art - #Tit"},
    {TemplateSection::GenerateTag, "GenerateTag", settings::windownames::DefaultTemplateGenerate,
     "#Art - #Tit"},
    {TemplateSection::Swap, "Swap", settings::windownames::DefaultTemplateSwap, "#Art & #Tit;"},
    {TemplateSection::Extract, "Extract", settings::windownames::DefaultTemplateExtract,
     "#Tra - #Tit"},
};

QString sectionTag(TemplateSection section) {
    // Rename gives "<!Rename!>", the prefix writeTemplates puts before each "name=template".
    return QStringLiteral("<!%1!>").arg(sectionName(section));
}

/// The section and "name=template" rest of a template line; nothing for other lines.
std::optional<std::pair<TemplateSection, QString>> splitLine(const QString& line) {
    // A template line starts with "<!", has a "!>" and an "=", and names a known section in any
    // case. "<!rename!>Song=#Tit" gives (Rename, "Song=#Tit"), while "<!Other!>x=y" gives nothing
    // and is kept only as a verbatim line.
    if (!line.startsWith(QLatin1String("<!")))
        return std::nullopt;
    const qsizetype close = line.indexOf(QLatin1String("!>"));
    if (close < 0 || !line.contains(QLatin1Char('=')))
        return std::nullopt;
    const std::optional<TemplateSection> section =
        sectionByName(QStringView(line).sliced(2, close - 2));
    if (!section)
        return std::nullopt;
    return std::pair{*section, line.mid(close + 2)};
}

StoredTemplate parseEntry(const QString& entry) {
    const qsizetype equals = entry.indexOf(QLatin1Char('='));
    // The split is at the first "=", so a text may hold "=" but a name cannot; callers pass only
    // entries that contain "=".
    return {entry.left(equals), entry.mid(equals + 1)};
}

bool hasVariableCode(const QString& text) {
    // Each "#" is tried in turn; the result is true only when findVariable recognises a variable
    // starting there, so a lone "#" that starts no variable does not count.
    for (qsizetype i = text.indexOf(QLatin1Char('#')); i >= 0;
         i = text.indexOf(QLatin1Char('#'), i + 1))
        if (findVariable(QStringView(text).sliced(i)))
            return true;
    return false;
}

QStringList decodeLines(QByteArrayView bytes) {
    QString text = settings::TMultiLanguage::decodeText(bytes);
    // A leading byte-order mark is dropped so that the first line still starts with "<!" and is
    // recognised.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return settings::TMultiLanguage::splitLines(text);
}

bool startsAsLvf(const QString& path) {
    QFile file(path);
    // Only three bytes are read, enough to tell whether the file on disk is still in the old
    // binary format; the result is false when the file cannot be opened.
    return file.open(QIODevice::ReadOnly) && isLvf(file.read(3));
}

/// Moves a damaged store aside under a free ".damaged" name; the name used, or empty.
QString keepDamaged(const QString& path) {
    QString target = path + QLatin1String(".damaged");
    // The first free name wins: "x.damaged", then "x.damaged.1", "x.damaged.2" and so on. A failed
    // rename returns an empty string, which open turns into mayWrite false.
    for (int n = 1; QFile::exists(target); ++n)
        target = path + QStringLiteral(".damaged.%1").arg(n);
    return QFile::rename(path, target) ? target : QString();
}

} // namespace

QString sectionName(TemplateSection section) {
    return QLatin1String(kSections[int(section)].name);
}

std::optional<TemplateSection> sectionByName(QStringView name) {
    // The lookup is a linear, case-insensitive scan of the table's five names.
    for (const SectionInfo& info : kSections)
        if (name.compare(QLatin1String(info.name), Qt::CaseInsensitive) == 0)
            return info.section;
    return std::nullopt;
}

const char* selectedTemplateKey(TemplateSection section) {
    return kSections[int(section)].selectedKey;
}

QString TTemplateStore::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QLatin1String("/Templates.dat");
}

TTemplateStore TTemplateStore::seeded() {
    TTemplateStore store;
    const TVarScript captions;
    for (const SectionInfo& info : kSections) {
        // Each seed's name is its text with variable codes replaced by captions. SetTemplate adds
        // one template to each section, in table order.
        const QString text = QLatin1String(info.seedText);
        store.SetTemplate(info.section, captions.ReplaceByCaptions(text), text);
    }
    return store;
}

tags::Status TTemplateStore::read(const QString& path, TTemplateStore& store,
                                  QStringList* conversionNotes) {
    // The store is cleared first, so every error return leaves it empty.
    store = {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tags::Status::error(
            file.exists() ? tags::ErrorCode::OpenFailed : tags::ErrorCode::NotFound,
            QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    // A read that returns fewer bytes than the file's size is also refused, so a short read is
    // never taken for a smaller store.
    if (file.error() != QFile::NoError || bytes.size() != file.size())
        return tags::Status::error(tags::ErrorCode::ReadFailed,
                                   QStringLiteral("cannot read %1 to its end").arg(path));
    if (!isLvf(bytes)) {
        // The lines are kept as decoded and are parsed again on each query, so lines that are not
        // templates survive a save.
        store.m_lines = decodeLines(bytes);
        return tags::Status::success();
    }
    QStringList notes;
    const std::optional<QList<StoredTemplate>> converted = convertLvf(bytes, notes);
    // The notes are passed out whether or not the conversion succeeded.
    if (conversionNotes)
        *conversionNotes = notes;
    if (!converted)
        return tags::Status::error(
            tags::ErrorCode::InvalidData,
            QStringLiteral("%1 is an old template file too short to convert").arg(path));
    // Every converted template goes to Restructure.
    store.writeTemplates(TemplateSection::Restructure, *converted);
    return tags::Status::success();
}

TTemplateStore TTemplateStore::open(const QString& path, TemplateStoreReport& report,
                                    bool changeFiles) {
    report = {};
    const QString backup = path + QLatin1String(".bak");
    // Only when both the file and its backup are absent is this a first start. When only the
    // backup exists, the NotFound status below skips moving anything aside and goes straight to
    // restoring.
    if (!QFile::exists(path) && !QFile::exists(backup)) {
        report.state = TemplateStoreReport::Seeded;
        return seeded();
    }
    TTemplateStore store;
    tags::Status status = QFile::exists(path)
                              ? read(path, store, &report.conversion)
                              : tags::Status::error(tags::ErrorCode::NotFound,
                                                    QStringLiteral("%1 is missing").arg(path));
    // Conversion in place happens only after a successful read, when files may change, and while
    // the file on disk is still binary. save then writes text over it, and its ".bak" step copies
    // the binary first.
    if (status && changeFiles && startsAsLvf(path)) {
        // Converted once: the original stays beside the text file that replaces it (and
        // in the backup the save keeps).
        const QString original = path + QLatin1String(".lvf");
        // An existing ".lvf" is never overwritten, so the first original is the one kept.
        if (!QFile::exists(original))
            QFile::copy(path, original);
        // A failed save is only reported; the converted store is still returned with the state
        // Loaded.
        if (status = store.save(path); !status)
            report.message = status.message();
        return store;
    }
    if (status)
        return store;
    report.message = status.message();
    // A missing file is not moved aside. A damaged one is moved only when files may change, and
    // mayWrite becomes false only when that move fails; without changeFiles it stays true.
    if (status.code() != tags::ErrorCode::NotFound && changeFiles) {
        report.damagedCopy = keepDamaged(path);
        report.mayWrite = !report.damagedCopy.isEmpty();
    }
    // The backup is read without notes and, if it is binary, converted in memory only. When it
    // also fails, the state is Empty and the store is empty.
    if (read(backup, store)) {
        report.state = TemplateStoreReport::Restored;
        return store;
    }
    report.state = TemplateStoreReport::Empty;
    return {};
}

tags::Status TTemplateStore::save(const QString& path) const {
    // QSaveFile writes to a temporary file and replaces `path` only on commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return tags::Status::error(
            tags::ErrorCode::WriteFailed,
            QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    QByteArray bytes;
    for (const QString& line : m_lines)
        bytes += line.toUtf8() + '\n';
    file.write(bytes);
    // The current file is copied to ".bak" before commit replaces it. If the copy fails, this
    // returns without committing, and QSaveFile discards the temporary, so the old file stays.
    const QString backup = path + QLatin1String(".bak");
    if (QFile::exists(path)) {
        // The old backup is removed first because QFile::copy does not overwrite an existing
        // target.
        QFile::remove(backup);
        if (!QFile::copy(path, backup))
            return tags::Status::error(tags::ErrorCode::WriteFailed,
                                       QStringLiteral("cannot keep the backup %1").arg(backup));
    }
    if (!file.commit())
        return tags::Status::error(
            tags::ErrorCode::WriteFailed,
            QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    return tags::Status::success();
}

QList<StoredTemplate> TTemplateStore::templates(TemplateSection section) const {
    QList<StoredTemplate> result;
    // Every line is parsed on each call; the section's order is its order in the file.
    for (const QString& line : m_lines)
        if (const auto split = splitLine(line); split && split->first == section)
            result << parseEntry(split->second);
    return result;
}

QList<std::pair<TemplateSection, StoredTemplate>> TTemplateStore::allTemplates() const {
    QList<std::pair<TemplateSection, StoredTemplate>> result;
    for (const QString& line : m_lines)
        if (const auto split = splitLine(line))
            result.append({split->first, parseEntry(split->second)});
    return result;
}

QStringList TTemplateStore::ReadSection(TemplateSection section) const {
    QStringList entries;
    for (const StoredTemplate& entry : templates(section))
        entries << entry.name + QLatin1Char('=') + entry.text;
    return entries;
}

// Lines without "=" are dropped; the rest are placed wherever writeTemplates puts the section.
void TTemplateStore::WriteSection(TemplateSection section, const QStringList& lines) {
    QList<StoredTemplate> entries;
    for (const QString& line : lines)
        if (line.contains(QLatin1Char('=')))
            entries << parseEntry(line);
    writeTemplates(section, entries);
}

void TTemplateStore::writeTemplates(TemplateSection section, const QList<StoredTemplate>& entries) {
    const auto inSection = [section](const QString& line) {
        const auto split = splitLine(line);
        return split && split->first == section;
    };
    // The section keeps its place in the file; a new one goes to the end.
    qsizetype position =
        std::find_if(m_lines.cbegin(), m_lines.cend(), inSection) - m_lines.cbegin();
    // Take the lines [A, R1, B, R2], where R1 and R2 belong to the section: the position is 1,
    // removal leaves [A, B], and new entries N1 and N2 are inserted at 1, giving [A, N1, N2, B].
    // Scattered lines of a section end up together in this way.
    m_lines.removeIf(inSection);
    position = std::min(position, m_lines.size());
    for (const StoredTemplate& entry : entries)
        m_lines.insert(position++,
                       sectionTag(section) + entry.name + QLatin1Char('=') + entry.text);
}

tags::Status TTemplateStore::SetTemplate(TemplateSection section, const QString& name,
                                         const QString& templateText) {
    // Both checks come before any line is touched, so a refused call leaves the store unchanged.
    if (const QString problem = nameProblem(name); !problem.isEmpty())
        return tags::Status::error(tags::ErrorCode::InvalidData, problem);
    if (templateText.contains(QLatin1Char('\n')) || templateText.contains(QLatin1Char('\r')))
        return tags::Status::error(tags::ErrorCode::InvalidData,
                                   QStringLiteral("A template cannot hold a line break."));
    QList<StoredTemplate> entries = templates(section);
    // Because find also matches in any case, SetTemplate with "rock" replaces the text of a stored
    // "Rock" and keeps the name "Rock"; when the lookup is Ambiguous, a new entry is appended
    // under the typed name.
    const TemplateLookup lookup = find(section, name);
    if (lookup.kind == TemplateLookup::Found)
        entries[lookup.index].text = templateText;
    else
        entries << StoredTemplate{name, templateText};
    // Rewriting the whole section also gathers its lines together.
    writeTemplates(section, entries);
    return tags::Status::success();
}

std::optional<QString> TTemplateStore::TemplateAt(TemplateSection section, int index) const {
    const QList<StoredTemplate> entries = templates(section);
    if (index < 0 || index >= entries.size())
        return std::nullopt;
    return entries[index].text;
}

TemplateLookup TTemplateStore::find(TemplateSection section, const QString& name) const {
    const QList<StoredTemplate> entries = templates(section);
    // An exact match wins even when other names differ only by case. With "Rock" and "ROCK"
    // stored, "Rock" is found at 0, while "rock" is Ambiguous.
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].name == name)
            return {TemplateLookup::Found, i};
    TemplateLookup lookup;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (lookup.kind == TemplateLookup::Found)
            return {TemplateLookup::Ambiguous, -1};
        lookup = {TemplateLookup::Found, i};
    }
    return lookup;
}

std::optional<QString> TTemplateStore::textOf(TemplateSection section, const QString& name) const {
    const TemplateLookup lookup = find(section, name);
    if (lookup.kind != TemplateLookup::Found)
        return std::nullopt;
    // The index from find refers to the same parsed list, since nothing changes between the two
    // calls.
    const StoredTemplate entry = templates(section)[lookup.index];
    if (entry.isSeparator())
        return std::nullopt;
    return entry.text;
}

QString TTemplateStore::nameProblem(const QString& name) {
    if (name.contains(QLatin1Char('=')))
        return QStringLiteral("A template name cannot hold \"=\".");
    if (name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r')))
        return QStringLiteral("A template name cannot hold a line break.");
    return {};
}

QString TTemplateStore::uniqueName(const QString& base, const QStringList& taken) {
    // Separators keep their name so "-" may repeat; other names are compared in any case, so
    // "Rock" with "rock" and "Rock 1" taken gives "Rock 2".
    if (base.trimmed() == QLatin1String("-"))
        return base;
    QString candidate = base;
    for (int n = 1; taken.contains(candidate, Qt::CaseInsensitive); ++n)
        candidate = base + QLatin1Char(' ') + QString::number(n);
    return candidate;
}

QString TTemplateStore::adoptSelection(TemplateSection section, const QString& storedValue) {
    if (storedValue.isEmpty())
        return {};
    const TemplateLookup lookup = find(section, storedValue);
    // A value that names a template in any case returns that template's stored spelling.
    if (lookup.kind == TemplateLookup::Found)
        return templates(section)[lookup.index].name;
    // A value that names no template is adopted only if it holds a variable code and can itself be
    // stored as a name; otherwise the selection is cleared.
    if (!hasVariableCode(storedValue) || !nameProblem(storedValue).isEmpty())
        return {};
    QStringList taken;
    for (const StoredTemplate& entry : templates(section))
        taken << entry.name;
    // The new template is named after the value's captions, made unique within the section, and
    // holds the old value as its text.
    const QString name = uniqueName(TVarScript().ReplaceByCaptions(storedValue), taken);
    SetTemplate(section, name, storedValue);
    return name;
}

} // namespace operations
