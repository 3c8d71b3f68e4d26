#include "multilanguage.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

#include <algorithm>

namespace settings {

namespace {

// Both constants fix the keystream, so changing either makes every existing language file
// unreadable.
constexpr quint32 kScrambleSeed = 318265041u;
constexpr quint32 kScrambleMultiplier = 134775813u;

const QString kStringsSection = QStringLiteral("Strings");
const QString kTranslationsSection = QStringLiteral("Translations");
const QString kBuiltInEnglish = QStringLiteral(":/settings/english.lng.txt");

/// Windows-1252 code points of bytes 0x80 to 0x9F; the five unassigned bytes keep their
/// Latin-1 meaning, as Windows does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The output has one QChar per byte. Only bytes 0x80 to 0x9F go through the table; every other
// byte keeps its Latin-1 code point, e.g. 0x41 gives 'A' and 0xE9 gives U+00E9.
QString decodeCp1252(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = quint8(bytes[i]);
        text[i] = byte >= 0x80 && byte < 0xA0 ? QChar(kCp1252High[byte - 0x80]) : QChar(byte);
    }
    return text;
}

/// A header line's names: the columns after the first, trimmed, up to the first empty one.
QStringList headerNames(const QString& line) {
    // Column 0 is skipped. For "x\tEnglish\tDeutsch\t\tjunk" this gives ["English", "Deutsch"],
    // and stopping at the first empty column keeps trailing TABs from adding names.
    QStringList names;
    const QStringList columns = line.split(QLatin1Char('\t'));
    for (qsizetype i = 1; i < columns.size(); ++i) {
        const QString name = columns[i].trimmed();
        if (name.isEmpty())
            break;
        names << name;
    }
    return names;
}

/// The section a "[Name]" line starts (trailing TABs ignored); empty for any other line.
QString sectionName(QString line) {
    // "[Strings]\t\t" loses its TABs and then its first and last characters, giving "Strings"; a
    // lone "[" gives an empty name.
    if (!line.startsWith(QLatin1Char('[')))
        return {};
    while (line.endsWith(QLatin1Char('\t')))
        line.chop(1);
    return line.size() >= 2 ? line.mid(1, line.size() - 2) : QString();
}

// Not owned; while it is null, lookupText uses an empty translator that answers in built-in
// English.
const TMultiLanguage* g_translator = nullptr;

} // namespace

QString TMultiLanguage::defaultLangFile() {
    // completeBaseName drops only the last suffix, so "/opt/app/tagger.bin" gives
    // "/opt/app/tagger.lng".
    const QFileInfo program(QCoreApplication::applicationFilePath());
    return program.absolutePath() + QLatin1Char('/') + program.completeBaseName() +
           QStringLiteral(".lng");
}

QByteArray TMultiLanguage::scramble(QByteArrayView data) {
    QByteArray result(data.size(), Qt::Uninitialized);
    // The state restarts at the seed on each call, so applying the function twice gives back the
    // input. state >> 27 lies in 0..31, so only the low five bits of each byte change.
    quint32 state = kScrambleSeed;
    for (qsizetype i = 0; i < data.size(); ++i) {
        state = state * kScrambleMultiplier + 1u;
        result[i] = char(quint8(data[i]) ^ quint8(state >> 27));
    }
    return result;
}

QStringList TMultiLanguage::splitLines(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // "a\r\nb\r\n" splits into ["a\r", "b\r", ""], which becomes ["a", "b"]. Empty text gives an
    // empty list, and "a\n\n" keeps one empty line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString TMultiLanguage::decodeText(QByteArrayView bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // One invalid UTF-8 sequence anywhere makes the whole text decode as Windows-1252, never a mix
    // of the two.
    return utf8.hasError() ? decodeCp1252(bytes) : text;
}

QString TMultiLanguage::unescape(const QString& value) {
    QString text;
    text.reserve(value.size());
    // Pairs are consumed left to right, so "~~`" gives CR LF followed by '`'. A '~' at the end
    // sees a null next character and stays as it is.
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar next = i + 1 < value.size() ? value[i + 1] : QChar();
        if (value[i] == QLatin1Char('~') && next == QLatin1Char('~')) {
            text += QLatin1String("\r\n");
            ++i;
        } else if (value[i] == QLatin1Char('~') && next == QLatin1Char('`')) {
            text += QLatin1Char('\t');
            ++i;
        } else {
            text += value[i];
        }
    }
    return text;
}

QString TMultiLanguage::systemLanguageName() {
    const QLocale locale = QLocale::system();
    return QLocale::languageToString(locale.language()) + QStringLiteral(" (") +
           QLocale::territoryToString(locale.territory()) + QLatin1Char(')');
}

TMultiLanguage::TMultiLanguage(const QString& langFile) : m_langFile(langFile) {
    QFile file(langFile);
    // An unreadable file leaves every list empty and the column at −1, so each lookup is answered
    // in English.
    if (file.open(QIODevice::ReadOnly))
        loadData(file.readAll());
}

void TMultiLanguage::loadData(QByteArrayView scrambled) {
    // The two header lines also pass through the loop below, but lines outside a section are
    // ignored. A blank line closes the section, so lines after it are dropped until the next
    // "[...]" line.
    const QStringList lines = splitLines(decodeText(scramble(scrambled)));
    m_languageNames = lines.size() > 0 ? headerNames(lines[0]) : QStringList();
    m_systemNames = lines.size() > 1 ? headerNames(lines[1]) : QStringList();
    m_sections.clear();
    Section* current = nullptr;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1Char('['))) {
            m_sections.append({sectionName(line), {}});
            current = &m_sections.last();
        } else if (line.isEmpty()) {
            current = nullptr;
        } else if (current) {
            current->lines.append(line.split(QLatin1Char('\t')));
        }
    }
    // Re-applies the current column to the new data; it becomes −1 when the new file has fewer
    // languages.
    setLanguage(m_language);
}

void TMultiLanguage::setLanguage(int language) {
    // A column of −1 makes section() return nothing, so both tables end up empty.
    m_language = language >= 0 && language < m_languageNames.size() ? language : -1;
    m_strings = keyTable(section(kStringsSection));
    m_translations = keyTable(section(kTranslationsSection));
}

int TMultiLanguage::languageForSystemName(const QString& systemName) const {
    // Matching is by prefix in file order, e.g. "English (United States)" matches a line-2 name
    // "English".
    for (qsizetype i = 0; i < m_systemNames.size(); ++i)
        if (systemName.startsWith(m_systemNames[i], Qt::CaseInsensitive))
            return int(i);
    return -1;
}

int TMultiLanguage::chooseLanguage(const QString& storedName, const QString& systemName) const {
    const qsizetype stored = m_languageNames.indexOf(storedName);
    if (!storedName.isEmpty() && stored >= 0)
        return int(stored);
    if (m_languageNames.isEmpty())
        return -1;
    // When no system name matches, the first column (0) is used.
    return std::max(languageForSystemName(systemName), 0);
}

QString TMultiLanguage::Lookup(const QString& key) const {
    // An empty translation counts as missing. The English instance returns its own result, so the
    // fallback cannot recurse.
    const QString text = m_strings.value(key.toCaseFolded());
    if (!text.isEmpty() || this == &builtInEnglish())
        return text;
    return builtInEnglish().Lookup(key);
}

QString TMultiLanguage::translation(const QString& caption) const {
    return m_translations.value(caption.toCaseFolded());
}

QStringList TMultiLanguage::sectionNames() const {
    QStringList names;
    for (const Section& section : m_sections)
        names << section.name;
    return names;
}

QList<LanguageEntry> TMultiLanguage::section(const QString& name) const {
    QList<LanguageEntry> entries;
    const Section* found = findSection(name);
    if (!found || m_language < 0)
        return entries;
    for (const QStringList& line : found->lines)
        entries.append({line[0], unescape(valueForLanguage(line, m_language))});
    return entries;
}

QString TMultiLanguage::valueForLanguage(const QStringList& line, int language) {
    // For ["Key", "Hello", "", "Hallo"], column 1 hits the empty value and gives "Hello", and
    // column 5 is capped at the last value, "Hallo". A line holding only a key gives empty.
    const qsizetype valueCount = line.size() - 1;
    if (valueCount <= 0)
        return {};
    const QString value = line[1 + std::min<qsizetype>(language, valueCount - 1)];
    return value.isEmpty() ? line[1] : value;
}

QHash<QString, QString> TMultiLanguage::keyTable(const QList<LanguageEntry>& entries) {
    // Keys are case-folded, so "OK" and "ok" collide.
    QHash<QString, QString> table;
    for (const auto& [key, value] : entries)
        if (!table.contains(key.toCaseFolded())) // the first of two equal keys counts
            table.insert(key.toCaseFolded(), value);
    return table;
}

const TMultiLanguage& TMultiLanguage::builtInEnglish() {
    static const TMultiLanguage english = [] {
        TMultiLanguage translator;
        // The resource holds the plain text, which loadData expects scrambled.
        QFile file(kBuiltInEnglish);
        if (file.open(QIODevice::ReadOnly))
            translator.loadData(scramble(file.readAll()));
        // Needed because loadData re-applies m_language, which is −1 for a default-constructed
        // translator.
        translator.setLanguage(0);
        return translator;
    }();
    return english;
}

const TMultiLanguage::Section* TMultiLanguage::findSection(const QString& name) const {
    // Names are compared without case, and the first of several same-named sections wins.
    for (const Section& section : m_sections)
        if (section.name.compare(name, Qt::CaseInsensitive) == 0)
            return &section;
    return nullptr;
}

QString lookupText(const QString& key) {
    // It has no sections, so its Lookup always defers to the built-in English texts.
    static const TMultiLanguage none;
    return (g_translator ? g_translator : &none)->Lookup(key);
}

void setApplicationTranslator(const TMultiLanguage* translator) {
    g_translator = translator;
}

} // namespace settings
