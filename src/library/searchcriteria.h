#pragma once

#include "searchpattern.h"
#include "tags/fields.h"

#include <QList>
#include <QStringList>

namespace tags {
class TMP3;
}

namespace library {

/// The kinds of audio file a search can be limited to.
enum class FileKind { Mp3, Ogg, Wma, Wav };

/// The kind of an audio object: MPEG files of every layer are "mp3", WAV files "wav".
FileKind kindOf(const tags::TMP3& file);
/// "mp3", "ogg", "wma", "wav".
QString kindName(FileKind kind);
std::optional<FileKind> kindFromName(const QString& name);
/// The file extensions (without dot) a walk takes for `kinds`.
QStringList extensionsOf(const QList<FileKind>& kinds);

/// One tag test: the field's text contains `text`, ignoring letter case.
struct FieldTest {
    tags::Field field;
    QString text;
};

/// What one file search looks for.
struct SearchCriteria {
    /// The text of the name box; empty means no name test.
    QString nameText;
    QList<FileKind> kinds{FileKind::Mp3, FileKind::Ogg, FileKind::Wma, FileKind::Wav};
    QList<FieldTest> fields;
    bool matchAny = false;
    bool untaggedOnly = false;
};

/// Tests audio objects against one set of criteria.
///
/// Under Match All a file must pass the name test, be untagged when untagged-only is set,
/// and pass every field test. Under Match Any it must pass one of the tests that were asked
/// for: an empty name or field text is no test there (else every file would pass it), and
/// when nothing was asked every file passes, as under Match All.
class SearchMatcher {
public:
    explicit SearchMatcher(const SearchCriteria& criteria);

    bool isHit(tags::TMP3& file) const;
    bool acceptsKind(const tags::TMP3& file) const;
    /// True when a test reads a field the tag cache does not keep (Composer, Lyrics), so a
    /// file listed from the cache has to be read before it is tested.
    bool needsFullRead() const { return m_needsFullRead; }
    const SearchCriteria& criteria() const { return m_criteria; }

private:
    bool nameMatches(tags::TMP3& file) const;

    SearchCriteria m_criteria;
    NamePattern m_pattern;
    bool m_needsFullRead = false;
};

/// True when the file carries no tag: an MPEG file has neither an ID3v1 tag nor ID3v2
/// frames, an Ogg or WMA file has an empty tag; a WAV file always counts as tagged.
bool isUntagged(tags::TMP3& file);

} // namespace library
