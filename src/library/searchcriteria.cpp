/*
 * Maps audio objects to four file kinds and maps kinds to file extensions, then tests objects
 * against search criteria. A SearchMatcher is built once per search: it wraps the name text in
 * stars and notes whether any field test needs a full read. isHit applies the tests under Match
 * All or Match Any, while acceptsKind is a separate check against the kind list.
 */
#include "searchcriteria.h"

#include "folderwalk.h"
#include "tags/audiofile.h"

#include <QFileInfo>

namespace library {

namespace {

// Indexed by the value of FileKind, so this order must follow the enum: Mp3, Ogg, Wma, Wav.
constexpr const char* kKindNames[] = {"mp3", "ogg", "wma", "wav"};

bool containsText(tags::TMP3& file, const FieldTest& test) {
    return file.get(test.field).contains(test.text, Qt::CaseInsensitive);
}

} // namespace

FileKind kindOf(const tags::TMP3& file) {
    // Objects that are none of Ogg, WMA or WAV count as Mp3.
    if (file.OGG())
        return FileKind::Ogg;
    if (file.WMA())
        return FileKind::Wma;
    if (file.WAV())
        return FileKind::Wav;
    return FileKind::Mp3;
}

QString kindName(FileKind kind) {
    return QLatin1String(kKindNames[int(kind)]);
}

std::optional<FileKind> kindFromName(const QString& name) {
    // 4 is the number of names in kKindNames.
    for (int i = 0; i < 4; ++i)
        if (name.compare(QLatin1String(kKindNames[i]), Qt::CaseInsensitive) == 0)
            return FileKind(i);
    return std::nullopt;
}

QStringList extensionsOf(const QList<FileKind>& kinds) {
    QStringList extensions;
    for (const QString& extension : audioExtensions()) {
        // Every MPEG layer counts as "mp3", as list rows do.
        if (kinds.contains(kindFromName(extension).value_or(FileKind::Mp3)))
            extensions << extension;
    }
    return extensions;
}

bool isUntagged(tags::TMP3& file) {
    return file.IsTagless();
}

SearchMatcher::SearchMatcher(const SearchCriteria& criteria)
    : m_criteria(criteria), m_pattern(NamePattern::wrapped(criteria.nameText)) {
    // A single Composer or Lyrics test is enough to require a full read.
    for (const FieldTest& test : criteria.fields)
        if (test.field == tags::Field::Composer || test.field == tags::Field::Lyrics)
            m_needsFullRead = true;
}

bool SearchMatcher::acceptsKind(const tags::TMP3& file) const {
    return m_criteria.kinds.contains(kindOf(file));
}

bool SearchMatcher::nameMatches(tags::TMP3& file) const {
    // The name is tested with a blank after it, so "*x " can ask for a name ending in "x".
    QString name = QFileInfo(file.FilePath()).completeBaseName();
    if (!name.endsWith(QLatin1Char(' ')))
        name += QLatin1Char(' ');
    // Example: the text "x " becomes "*x *", so "Rex" (tested as "Rex ") matches, but "Rexy " does
    // not.
    return m_pattern.matches(name);
}

bool SearchMatcher::isHit(tags::TMP3& file) const {
    if (!m_criteria.matchAny) {
        // Under Match All the name test always runs; an empty name text passes because its pattern
        // is "*".
        if (!nameMatches(file) || (m_criteria.untaggedOnly && !isUntagged(file)))
            return false;
        // A field test with empty text passes here, since every text contains the empty string.
        for (const FieldTest& test : m_criteria.fields)
            if (!containsText(file, test))
                return false;
        return true;
    }
    bool anyTest = false;
    if (!m_criteria.nameText.isEmpty()) {
        anyTest = true;
        if (nameMatches(file))
            return true;
    }
    if (m_criteria.untaggedOnly) {
        anyTest = true;
        if (isUntagged(file))
            return true;
    }
    for (const FieldTest& test : m_criteria.fields) {
        if (test.text.isEmpty())
            continue;
        anyTest = true;
        if (containsText(file, test))
            return true;
    }
    // When no test was asked for, every file passes.
    return !anyTest;
}

} // namespace library
