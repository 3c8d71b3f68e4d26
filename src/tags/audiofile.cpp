/*
 * Reads the unified tag fields of an audio object from the tag that fits its format: Ogg comments,
 * WMA properties, or, for MPEG files, ID3v1 or ID3v2 as chosen by WorkVersion and the common mode.
 * Every public reader first calls ensureSynchronised. For an object restored from the cache, that
 * call reloads the file once, refreshes the cache entry and lets the list row redraw. get branches
 * on the format and on whether the field has a main mapping, then cuts the result at the first
 * NUL. Comments come from COMM frames, whose text form is split into language, description and
 * body lines. A process-wide flag records that some object was marked changed until something
 * clears it.
 */
#include "audiofile.h"

#include "genres.h"

#include <QDir>
#include <QFileInfo>
#include <atomic>

namespace tags {

namespace {

// Set by setChanged(true) on any object and reset only by clearPendingChanges; it is atomic so
// that reads and writes from different threads do not race.
std::atomic_bool g_pendingChanges{false};

// Indexed by the stream's stereo mode masked to two bits, so any stored value picks one of these
// four names.
const char* const kStereoModeNames[] = {"Stereo", "Joint-Stereo", "Dual-Channel", "Mono"};

// Whitespace-only text counts as empty, so a field holding only spaces lets the fallback value be
// used.
bool isBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

/// Lines 3 and later of a comment's text form, joined by spaces and trimmed.
QString commentBody(const QString& textForm) {
    // Only the body survives, with its lines joined by single spaces; e.g. lines eng, ID3v1, "a",
    // "b" give "a b", and a form with two or fewer lines gives empty text.
    return SplitTextForm(textForm).mid(2).join(QLatin1Char(' ')).trimmed();
}

} // namespace

bool pendingChanges() {
    return g_pendingChanges;
}

void clearPendingChanges() {
    g_pendingChanges = false;
}

// With an empty path nothing is read and the object stays blank. Otherwise the folder keeps a
// trailing slash and completeBaseName drops only the last extension, so "song.live.mp3" becomes
// "song.live".
TMP3::TMP3(const QString& path, const TagOptions& options, CacheLink* cache)
    : m_options(options), m_cache(cache), m_filePath(path) {
    if (!path.isEmpty()) {
        const QFileInfo info(path);
        m_newFileDir = info.absolutePath() + QLatin1Char('/');
        m_fileName = info.completeBaseName();
        LoadFromFile();
    }
}

// Outside the two forced modes, version 2 is used when common mode is on, when the file already
// has ID3v2 frames, or when it has no ID3v1 tag; only an ID3v1 tag without ID3v2 frames gives 1.
int TMP3::WorkVersion() const {
    switch (m_options.tagMode) {
    case TagOptions::ID3v1Only:
        return 1;
    case TagOptions::ID3v2Only:
        return 2;
    default:
        return m_options.commonMode || Ver2() || !m_tag ? 2 : 1;
    }
}

void TMP3::ensureSynchronised() {
    // Returns early when the object must not be synchronised, already is, has no cache to refresh,
    // or holds unsaved edits that a reload would drop.
    if (!m_shouldSyn || m_isSyn || !m_cache || m_changed)
        return;
    // Cleared while loading so that accessors called from LoadFromFile, updateEntry or the row
    // callback do not re-enter this method; it is restored afterwards.
    m_shouldSyn = false;
    // The cache entry and the list row are refreshed only when the load succeeded and the object
    // may update the cache.
    if (LoadFromFile().ok() && m_shouldUpdateCache) {
        m_cache->updateEntry(*this);
        if (doUpdateListItem)
            doUpdateListItem(*this);
    }
    m_shouldSyn = true;
}

// --- identity ---

QString TMP3::NewFileDir() {
    ensureSynchronised();
    return m_newFileDir;
}

QString TMP3::FileName() {
    ensureSynchronised();
    return m_fileName;
}

void TMP3::setFileName(const QString& name) {
    // Drops separators, the characters Windows forbids in names, and NULs instead of rejecting the
    // name; e.g. "a/b:c" becomes "abc".
    static const QString kForbidden = QStringLiteral("/\\:*?\"<>|");
    QString clean;
    for (QChar c : name)
        if (!kForbidden.contains(c) && c != QChar(0))
            clean += c;
    m_fileName = clean;
}

QDateTime TMP3::DateTime() {
    ensureSynchronised();
    return m_dateTime;
}

QString TMP3::FolderName() {
    // A trailing slash is dropped first so "/music/rock/" gives "rock"; a path without slashes is
    // returned whole because lastIndexOf gives -1.
    QString dir = NewFileDir();
    if (dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir.mid(dir.lastIndexOf(QLatin1Char('/')) + 1);
}

QString TMP3::Extension() const {
    // Only the part after the last slash is searched, so a dot in a folder name is ignored;
    // "x.tar.gz" gives "gz" and "a.b/c" gives empty text.
    const QString name = m_filePath.mid(m_filePath.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

// --- flags ---

void TMP3::setChanged(bool changed) {
    m_changed = changed;
    // Clearing one object's flag leaves the global flag set; only clearPendingChanges resets it.
    if (changed)
        g_pendingChanges = true;
}

void TMP3::setFormat(bool wma, bool ogg, bool wav) {
    // At most one format flag stays set, with WMA first, then Ogg, then WAV; with all three false
    // the object counts as MP3.
    m_wma = wma;
    m_ogg = ogg && !wma;
    m_wav = wav && !wma && !ogg;
}

bool TMP3::Tag() {
    ensureSynchronised();
    return m_tag;
}

// --- stream values ---

const TMP3::Stream& TMP3::stream() {
    ensureSynchronised();
    return m_stream;
}

QString TMP3::BitRateStr() {
    const Stream& s = stream();
    // A tilde marks variable bit rate and a space marks constant; e.g. VBR at 192 gives "~192".
    return (s.VBR ? QStringLiteral("~") : QStringLiteral(" ")) + QString::number(s.BitRate);
}

QString TMP3::StereoModeStr() {
    if (m_ogg)
        return OggTag().ChannelMode();
    if (m_wma)
        return WmaTag().ChannelMode();
    return QString::fromLatin1(kStereoModeNames[stream().StereoMode & 3]);
}

// --- tag objects ---

TID3v2& TMP3::ID3v2() {
    ensureSynchronised();
    return m_id3v2;
}

TOggVorbis& TMP3::OggTag() {
    ensureSynchronised();
    return m_oggTag.get();
}

TWMA& TMP3::WmaTag() {
    ensureSynchronised();
    return m_wmaTag;
}

TWav& TMP3::WavTag() {
    ensureSynchronised();
    return m_wavTag.get();
}

ID3v1Block& TMP3::id3v1() {
    ensureSynchronised();
    return m_id3v1;
}

// --- reading the unified fields ---

QString TMP3::get(Field field) {
    ensureSynchronised();
    // Genre and Track are numeric for every format, so they are answered before the format
    // branches; GenreStr gives the name instead.
    if (field == Field::Genre)
        return QString::number(Genre());
    if (field == Field::Track)
        return QString::number(Track());
    // Fields with a main mapping, plus the genre name, use the format's main reader; all others go
    // through the extended mapping.
    if (m_ogg)
        return cutAtNul(mainMapping(field) || field == Field::GenreStr ? mainFieldOgg(field)
                                                                       : extendedField(field));
    // WMA also reads Mood through its main reader, as a property of its own.
    if (m_wma)
        return cutAtNul(mainMapping(field) || field == Field::GenreStr || field == Field::Mood
                            ? mainFieldWma(field)
                            : extendedField(field));
    // On MPEG and WAV objects, Mood, Situation and Tempo are kept in MusicMatch comment frames, so
    // they bypass the mappings.
    switch (field) {
    case Field::Mood:
        return musicMatchField("MusicMatch_Mood");
    case Field::Situation:
        return musicMatchField("MusicMatch_Situation");
    case Field::Tempo:
        return musicMatchField("MusicMatch_Tempo");
    default:
        break;
    }
    if (mainMapping(field) || field == Field::GenreStr)
        return cutAtNul(mainFieldMpeg(field));
    return cutAtNul(extendedField(field));
}

QString TMP3::mainFieldOgg(Field field) {
    if (field == Field::GenreStr)
        return m_oggTag.view().field(QStringLiteral("Genre"));
    const QString value = m_oggTag.view().field(QLatin1String(mainMapping(field)->oggProperty));
    // Artist falls back to the Band field when the mapped property is blank.
    if (field == Field::Artist && isBlank(value))
        return m_oggTag.view().field(QStringLiteral("Band"));
    return value;
}

QString TMP3::mainFieldWma(Field field) {
    if (field == Field::Mood)
        return m_wmaTag.property(QStringLiteral("Mood"));
    if (field == Field::GenreStr) {
        const int id = m_wmaTag.GenreId();
        // A known genre id wins over the free-text Genre property; kNone falls back to the text.
        return id == GenreNames::kNone ? m_wmaTag.property(QStringLiteral("Genre"))
                                       : GenreNames::NameOf(id);
    }
    const QString value = m_wmaTag.property(QLatin1String(mainMapping(field)->wmaProperty));
    if (field == Field::Artist && isBlank(value))
        return m_wmaTag.property(QStringLiteral("Author"));
    return value;
}

QString TMP3::mainFieldV1(Field field) {
    // Without an ID3v1 tag no genre name is given, even if the block holds a genre byte.
    if (field == Field::GenreStr)
        return m_tag ? GenreNames::NameOf(m_id3v1.genre()) : QString();
    return m_id3v1.read(ID3v1Block::Field(mainMapping(field)->v1Field));
}

QString TMP3::mainFieldV2(Field field) {
    switch (field) {
    case Field::GenreStr: {
        TID3Frame* tcon = m_id3v2.FindFrame("TCON");
        return tcon ? GenreTextOf(*tcon) : QString();
    }
    case Field::Comment:
        return id3v2Comment();
    case Field::Artist: {
        const QString artist = frameText("TPE1");
        // TPE2 is read only when TPE1 is empty; a TPE1 holding only spaces is returned as it is.
        return artist.isEmpty() ? frameText("TPE2") : artist;
    }
    default:
        return frameText(mainMapping(field)->frameId);
    }
}

QString TMP3::mainFieldMpeg(Field field) {
    // In common mode a blank ID3v2 value is filled from ID3v1, so either tag can supply the field.
    if (m_options.commonMode) {
        const QString v2 = mainFieldV2(field);
        return isBlank(v2) ? mainFieldV1(field) : v2;
    }
    return WorkVersion() == 1 ? mainFieldV1(field) : mainFieldV2(field);
}

QString TMP3::extendedField(Field field) {
    const ExtendedFieldMapping* mapping = extendedMapping(field);
    if (!mapping)
        return {};
    if (m_ogg)
        return *mapping->oggProperty ? m_oggTag.view().field(QLatin1String(mapping->oggProperty))
                                     : QString();
    if (m_wma)
        return *mapping->wmaProperty ? m_wmaTag.property(QLatin1String(mapping->wmaProperty))
                                     : QString();
    // ID3v1 has no extended fields, so version 1 gives empty text.
    if (WorkVersion() != 2)
        return {};
    // Lyrics and Contact are frames carrying a description, here the empty one, so they are found
    // with FindUserFrame.
    if (field == Field::Lyrics || field == Field::Contact) {
        TID3Frame* frame = m_id3v2.FindUserFrame(mapping->frameId, QString());
        return frame ? GetFrameText(*frame) : QString();
    }
    return frameText(mapping->frameId);
}

QString TMP3::frameText(const char* id) {
    TID3Frame* frame = m_id3v2.FindFrame(id);
    return frame ? GetFrameText(*frame) : QString();
}

QString TMP3::musicMatchField(const char* description) {
    // MusicMatch values are read only from MPEG files that work with version 2 and already hold
    // ID3v2 frames; every other case gives empty text.
    if (m_ogg || m_wma || WorkVersion() != 2 || !Ver2())
        return {};
    TID3Frame* frame = m_id3v2.FindComment(QLatin1String(description), QStringLiteral("eng"));
    return frame ? commentBody(GetFrameText(*frame)) : QString();
}

/// The comment Varlo shows and edits: COMM "eng"/"ID3v1", or when the file has none, the
/// comment with an empty description that other programs write.
TID3Frame* TMP3::commentFrame() {
    if (TID3Frame* ours = m_id3v2.FindComment(QStringLiteral("ID3v1"), QStringLiteral("eng")))
        return ours;
    // Frame ids are compared case-insensitively, and the second line of the text form, the
    // description, must be empty; the first match in frame order wins.
    for (int i = 0; i < m_id3v2.frameCount(); ++i) {
        TID3Frame& frame = m_id3v2.frame(i);
        if (frame.id.compare("COMM", Qt::CaseInsensitive) == 0 &&
            SplitTextForm(GetFrameText(frame)).value(1).isEmpty())
            return &frame;
    }
    return nullptr;
}

QString TMP3::id3v2Comment() {
    TID3Frame* frame = commentFrame();
    return frame ? commentBody(GetFrameText(*frame)) : QString();
}

int TMP3::Genre() {
    ensureSynchronised();
    // Ogg stores only a genre name, so its index is looked up; WMA prefers its numeric id and
    // falls back to the name.
    if (m_ogg)
        return GenreNames::IndexOf(m_oggTag.view().field(QStringLiteral("Genre")));
    if (m_wma) {
        const int id = m_wmaTag.GenreId();
        return id != GenreNames::kNone
                   ? id
                   : GenreNames::IndexOf(m_wmaTag.property(QStringLiteral("Genre")));
    }
    if (WorkVersion() == 1)
        return m_id3v1.genre();
    // Under version 2 without any ID3v2 frame the result is kNone, not the ID3v1 genre.
    TID3Frame* tcon = Ver2() ? m_id3v2.FindFrame("TCON") : nullptr;
    return tcon ? GenreIndexOf(*tcon) : GenreNames::kNone;
}

int TMP3::Track() {
    ensureSynchronised();
    if (m_ogg)
        return m_oggTag.view().Track();
    if (m_wma)
        return m_wmaTag.Track();
    if (m_options.commonMode) {
        // A TRCK whose leading number reads as 0, or a missing TRCK, falls back to the ID3v1 track
        // in common mode.
        const int v2 = leadingNumber(frameText("TRCK"));
        return v2 != 0 ? v2 : m_id3v1.track();
    }
    return WorkVersion() == 1 ? m_id3v1.track() : leadingNumber(frameText("TRCK"));
}

QString TMP3::FallbackText(Field field) {
    ensureSynchronised();
    // The preferred version is read first and the other fills in when it gives nothing, whatever
    // the common mode; e.g. version 2 with no TRCK and ID3v1 track 7 gives "7".
    if (field == Field::Track) {
        if (m_ogg || m_wma)
            return QString::number(Track());
        const int v1 = m_id3v1.track();
        const int v2 = leadingNumber(frameText("TRCK"));
        const bool v1First = WorkVersion() == 1;
        const int first = v1First ? v1 : v2;
        return QString::number(first != 0 ? first : (v1First ? v2 : v1));
    }
    // Fields without a main mapping have no ID3v1 counterpart, so get alone answers them.
    if (m_ogg || m_wma || (!mainMapping(field) && field != Field::GenreStr))
        return get(field);
    const bool v1First = WorkVersion() == 1;
    const QString first = v1First ? mainFieldV1(field) : mainFieldV2(field);
    if (!isBlank(first))
        return first;
    return v1First ? mainFieldV2(field) : mainFieldV1(field);
}

QString TMP3::CommentForDisplay() {
    ensureSynchronised();
    if (m_ogg || m_wma)
        return get(Field::Comment);
    if (WorkVersion() == 1)
        return mainFieldV1(Field::Comment);
    // The edited comment frame comes first. Otherwise the first COMM frame whose description does
    // not start with musicmatch_ is shown, so MusicMatch mood or situation frames never appear as
    // the comment.
    const QString comment = id3v2Comment();
    if (!comment.isEmpty())
        return comment;
    for (int i = 0; i < m_id3v2.frameCount(); ++i) {
        TID3Frame& frame = m_id3v2.frame(i);
        if (frame.id.compare("COMM", Qt::CaseInsensitive) != 0)
            continue;
        const QString form = GetFrameText(frame);
        if (!SplitTextForm(form).value(1).startsWith(QStringLiteral("musicmatch_"),
                                                     Qt::CaseInsensitive))
            return commentBody(form);
    }
    return {};
}

QString TMP3::CommentForDisplayWithV1() {
    const QString comment = CommentForDisplay();
    // Only MPEG files under version 2 fill a blank comment from ID3v1.
    if (!m_ogg && !m_wma && WorkVersion() == 2 && isBlank(comment))
        return mainFieldV1(Field::Comment);
    return comment;
}

} // namespace tags
