/*
 * Parses a Vorbis comment header packet into its vendor string, its comments in stored order, and
 * the bytes after the last comment, and writes them back with toPacket. A static table maps each
 * named property to the n-th comment of a name, with up to two usual names read when that entry is
 * missing. field and setField go through slotOf, which picks the comment name and position, and
 * occurrences, which finds the indices of each name in m_comments. setField keeps a group's
 * positions by inserting blank placeholders and then drops trailing blanks. parse must succeed
 * first for the vendor and tail to hold the file's bytes.
 */
#include "vorbiscomments.h"

#include <QtEndian>

#include <algorithm>
#include <array>

namespace tags {

/// Where a property lives: the `position`-th comment called `name`. Other programs store some
/// of these fields under a name of their own (COMPOSER rather than the 3rd ARTIST); those
/// `usualNames` are read when the positional entry is missing, and a value read from one is
/// written back under it.
struct VorbisComments::Mapping {
    // The name the rest of the program uses, matched exactly by mappingOf.
    const char* property;
    // Comment name, compared without regard to case.
    const char* name;
    // 1-based index among the comments called `name`.
    int position;
    // Unused slots stay null, and every loop over them skips nulls.
    std::array<const char*, 2> usualNames{};
};

namespace {

using Mapping = VorbisComments::Mapping;

// The positions within TITLE, ARTIST, ALBUM and DATE are what files written by Varlo rely on.
const Mapping kMappings[] = {
    {"Title", "TITLE", 1},
    {"SubTitle", "TITLE", 2},
    {"Content", "TITLE", 3},
    {"Artist", "ARTIST", 1},
    {"Band", "ARTIST", 2, {"ALBUMARTIST", "ALBUM ARTIST"}},
    {"Composer", "ARTIST", 3, {"COMPOSER"}},
    {"RemixedBy", "ARTIST", 4, {"REMIXER", "ARRANGER"}},
    {"OriginalArtist", "ARTIST", 5},
    {"OriginalLyricist", "ARTIST", 6},
    {"Album", "ALBUM", 1},
    {"OriginalAlbum", "ALBUM", 2},
    {"Year", "DATE", 1, {"YEAR"}},
    {"OriginalYear", "DATE", 2},
    {"Performer", "PERFORMER", 1, {"CONDUCTOR"}},
    {"TrackString", "TRACKNUMBER", 1},
    {"Genre", "GENRE", 1},
    {"Comment", "COMMENT", 1, {"DESCRIPTION"}},
    {"Version", "VERSION", 1},
    {"License", "LICENSE", 1},
    {"Organization", "ORGANIZATION", 1, {"PUBLISHER", "LABEL"}},
    {"Contact", "CONTACT", 1},
    {"ISRC", "ISRC", 1},
    {"Copyright", "COPYRIGHT", 1},
    {"Location", "LOCATION", 1},
    {"Encoder", "ENCODER", 1},
    {"Lyrics", "LYRICS", 1},
    {"BPM", "BPM", 1},
    {"PartOfSet", "DISCNUMBER", 1},
    {"Writer", "LYRICIST", 1},
};

// Vendor is read-only: field returns the vendor string for it, and setField ignores it because it
// has no table row.
const QString kVendorProperty = QStringLiteral("Vendor");
// A comment header packet starts with packet type 3 followed by "vorbis".
constexpr QByteArrayView kCommentHeaderStart("\x03vorbis", 7);

bool sameName(const QString& a, const char* b) {
    return a.compare(QLatin1StringView(b), Qt::CaseInsensitive) == 0;
}

/// Highest position any property gives `name` (1 for single fields, 0 when unmapped).
int groupSize(const QString& name) {
    // Example: ARTIST gives 6, GENRE gives 1, and COMPOSER gives 0, since usual names are not
    // counted.
    int size = 0;
    for (const Mapping& mapping : kMappings)
        if (sameName(name, mapping.name))
            size = qMax(size, mapping.position);
    return size;
}

/// Reads a 32-bit little-endian length at `pos` and the bytes it announces; false when
/// either runs past the end.
bool takeLengthPrefixed(QByteArrayView packet, qsizetype& pos, QByteArrayView& out) {
    // The length field is checked before it is read, then the announced length is checked against
    // the bytes left.
    if (packet.size() - pos < 4)
        return false;
    const quint32 length = qFromLittleEndian<quint32>(packet.data() + pos);
    pos += 4;
    // Compared as 64-bit so that a length near 2^32 cannot wrap and pass.
    if (quint64(packet.size() - pos) < length)
        return false;
    out = packet.sliced(pos, length);
    pos += length;
    return true;
}

void appendLengthPrefixed(QByteArray& out, QByteArrayView bytes) {
    char length[4];
    qToLittleEndian<quint32>(quint32(bytes.size()), length);
    out.append(length, 4);
    out.append(bytes);
}

} // namespace

VorbisComment VorbisComment::make(const QString& name, const QString& value) {
    // Neither part is trimmed: the name and value are stored exactly as given.
    return {name.toUtf8() + '=' + value.toUtf8()};
}

VorbisComment VorbisComment::withValue(const QString& value) const {
    const qsizetype equals = raw.indexOf('=');
    // With no "=", left(0) is empty and the result holds just the new value bytes.
    return {raw.left(equals + 1) + value.toUtf8()};
}

QString VorbisComment::name() const {
    const qsizetype equals = raw.indexOf('=');
    return equals < 0 ? QString() : QString::fromUtf8(raw.left(equals)).trimmed();
}

QString VorbisComment::value() const {
    // With no "=", indexOf gives -1, so mid(0) returns the whole text.
    return QString::fromUtf8(raw.mid(raw.indexOf('=') + 1));
}

QString VorbisComment::shownValue() const {
    QString text = value();
    // Text after a NUL is not shown, although it stays in the stored bytes.
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    return text.trimmed();
}

bool VorbisComments::parse(QByteArrayView packet) {
    // Everything is parsed into locals first, so a failure leaves the vendor, comments and tail as
    // they were.
    if (!packet.startsWith(kCommentHeaderStart))
        return false;
    qsizetype pos = kCommentHeaderStart.size();
    QByteArrayView vendor;
    if (!takeLengthPrefixed(packet, pos, vendor) || packet.size() - pos < 4)
        return false;
    const quint32 count = qFromLittleEndian<quint32>(packet.data() + pos);
    pos += 4;
    // Each comment takes at least 4 bytes, so 20 bytes left allow at most 5 comments; a larger
    // count fails here before reserve tries to allocate it.
    if (count > quint64(packet.size() - pos) / 4) // each comment needs its length field
        return false;
    QList<VorbisComment> comments;
    comments.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        QByteArrayView comment;
        if (!takeLengthPrefixed(packet, pos, comment))
            return false;
        comments.append({comment.toByteArray()});
    }
    m_vendor = vendor.toByteArray();
    m_comments = std::move(comments);
    // Whatever follows the last comment, framing bit included, becomes the tail.
    setTail(packet.sliced(pos));
    return true;
}

QByteArray VorbisComments::toPacket(bool keepBlankGroupEntries) const {
    QList<const VorbisComment*> written;
    for (const VorbisComment& comment : m_comments)
        if (keepBlankGroupEntries || groupSize(comment.name()) < 2 ||
            !comment.shownValue().isEmpty())
            written.append(&comment);
    QByteArray packet = kCommentHeaderStart.toByteArray();
    appendLengthPrefixed(packet, m_vendor);
    char count[4];
    qToLittleEndian<quint32>(quint32(written.size()), count);
    packet.append(count, 4);
    for (const VorbisComment* comment : written)
        appendLengthPrefixed(packet, comment->raw);
    // An empty m_tail is written as the framing bit alone.
    packet += m_tail.isEmpty() ? QByteArray(1, '\x01') : m_tail;
    packet += QByteArray(m_tailPadding, '\0');
    return packet;
}

void VorbisComments::setTail(QByteArrayView tail) {
    QByteArrayView kept = tail;
    // Example: "\x01\0\0" keeps "\x01" with 2 bytes of padding, and so m_tail is empty; a tail of
    // only zeros is kept whole with no padding.
    while (kept.endsWith('\0'))
        kept.chop(1);
    if (kept.isEmpty())
        kept = tail; // no framing bit: kept as it was
    m_tailPadding = tail.size() - kept.size();
    m_tail = kept == "\x01" ? QByteArray() : kept.toByteArray();
}

void VorbisComments::takeFramingFrom(const VorbisComments& other) {
    // Only the framing is copied; this object's comments stay as they are.
    m_vendor = other.m_vendor;
    m_tail = other.m_tail;
    m_tailPadding = other.m_tailPadding;
}

const VorbisComments::Mapping* VorbisComments::mappingOf(const QString& property) {
    // Property names must match exactly, letter case included, unlike comment names.
    for (const Mapping& mapping : kMappings)
        if (property == QLatin1StringView(mapping.property))
            return &mapping;
    return nullptr;
}

bool VorbisComments::hasProperty(const QString& property) {
    return mappingOf(property) || property == kVendorProperty;
}

QStringList VorbisComments::properties() {
    QStringList names;
    for (const Mapping& mapping : kMappings)
        names.append(QLatin1StringView(mapping.property));
    return names;
}

bool VorbisComments::isMappedName(const QString& name) {
    // Both positional names and usual names count, so clearFields also removes COMPOSER or
    // DESCRIPTION comments.
    return std::any_of(std::begin(kMappings), std::end(kMappings), [&](const Mapping& mapping) {
        return sameName(name, mapping.name) ||
               std::any_of(mapping.usualNames.begin(), mapping.usualNames.end(),
                           [&](const char* usual) { return usual && sameName(name, usual); });
    });
}

QList<qsizetype> VorbisComments::occurrences(const QString& name) const {
    // Looked up for every field of every row: compare the stored bytes, no decoding.
    const QByteArray wanted = name.toUtf8();
    QList<qsizetype> indices;
    for (qsizetype i = 0; i < m_comments.size(); ++i) {
        const QByteArrayView raw(m_comments[i].raw);
        const qsizetype equals = raw.indexOf('=');
        // Names are trimmed and compared without regard to case; the indices come out in stored
        // order.
        if (equals >= 0 && raw.first(equals).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            indices.append(i);
    }
    return indices;
}

bool VorbisComments::holdsEntry(const QList<qsizetype>& found, int position) const {
    // `position` is 1-based, so asking for the 3rd of two found entries gives false.
    if (position > found.size())
        return false;
    if (!m_comments[found[position - 1]].shownValue().isEmpty())
        return true;
    // A blank that only keeps a later entry's place does not hide the field's usual name.
    return std::none_of(found.begin() + position, found.end(), [this](qsizetype index) {
        return !m_comments[index].shownValue().isEmpty();
    });
}

VorbisComments::Slot VorbisComments::slotOf(const Mapping& mapping) const {
    const QString name = QLatin1StringView(mapping.name);
    if (!holdsEntry(occurrences(name), mapping.position))
        for (const char* usual : mapping.usualNames)
            if (usual && !occurrences(QLatin1StringView(usual)).isEmpty())
                return {QLatin1StringView(usual), 1};
    return {name, mapping.position};
}

bool VorbisComments::hasUsualName(const Mapping& mapping) const {
    return std::any_of(mapping.usualNames.begin(), mapping.usualNames.end(),
                       [this](const char* usual) {
                           return usual && !occurrences(QLatin1StringView(usual)).isEmpty();
                       });
}

QString VorbisComments::field(const QString& property) const {
    const Mapping* mapping = mappingOf(property);
    // Unknown properties read empty.
    if (!mapping)
        return property == kVendorProperty ? vendor() : QString();
    const Slot slot = slotOf(*mapping);
    const QList<qsizetype> found = occurrences(slot.name);
    // A position beyond the stored entries reads empty.
    return slot.position <= found.size() ? m_comments[found[slot.position - 1]].shownValue()
                                         : QString();
}

void VorbisComments::setField(const QString& property, const QString& text) {
    const Mapping* mapping = mappingOf(property);
    const QString value = text.trimmed();
    // Setting the shown value again leaves the stored bytes (and blanks around them) alone.
    if (!mapping || field(property) == value)
        return;
    const Slot slot = slotOf(*mapping);
    const QList<qsizetype> found = occurrences(slot.name);
    // An existing entry is rewritten in place, even when the value is blank; a missing one is
    // added only for a non-empty value.
    if (slot.position <= found.size()) {
        VorbisComment& comment = m_comments[found[slot.position - 1]];
        comment = comment.withValue(value);
    } else if (!value.isEmpty()) {
        insertAtPosition(slot.name, slot.position, value);
    }
    if (value.isEmpty())
        removeTrailingBlanks(*mapping, slot);
}

void VorbisComments::insertAtPosition(const QString& name, int position, const QString& value) {
    const QList<qsizetype> found = occurrences(name);
    // New entries join the last one of their name, so a group stays together.
    qsizetype at = found.isEmpty() ? m_comments.size() : found.back() + 1;
    // Example: setting Composer (ARTIST 3) with one ARTIST stored inserts one blank ARTIST, then
    // the value as the third.
    for (qsizetype stored = found.size() + 1; stored < position; ++stored)
        m_comments.insert(at++, VorbisComment::make(name, QString()));
    m_comments.insert(at, VorbisComment::make(name, value));
}

void VorbisComments::removeTrailingBlanks(const Mapping& mapping, const Slot& slot) {
    QList<qsizetype> found = occurrences(slot.name);
    const bool positional = sameName(slot.name, mapping.name);
    // A cleared positional entry stays while the field's usual name is stored too, or the
    // cleared field would show that other value in its place (COMMENT over DESCRIPTION).
    const int minimum = positional && hasUsualName(mapping) ? mapping.position : 0;
    // A usual-name slot counts as a group of one.
    const int size = positional ? groupSize(slot.name) : 1;
    // Only blanks at the end of the group go, and none while the name has more entries than its
    // group spans, so repeats beyond a group keep every position in place.
    while (found.size() > minimum && found.size() <= size &&
           m_comments[found.back()].shownValue().isEmpty()) {
        m_comments.removeAt(found.back());
        found.removeLast();
    }
}

void VorbisComments::clearFields() {
    // Comments whose names no property maps to are kept.
    m_comments.removeIf([](const VorbisComment& comment) { return isMappedName(comment.name()); });
}

bool VorbisComments::hasMappedComment() const {
    return std::any_of(m_comments.begin(), m_comments.end(),
                       [](const VorbisComment& comment) { return isMappedName(comment.name()); });
}

bool VorbisComments::allFieldsBlank() const {
    // Each property is read through field, so usual names count, and Vendor is not looked at.
    return std::all_of(std::begin(kMappings), std::end(kMappings), [this](const Mapping& mapping) {
        return field(QLatin1StringView(mapping.property)).isEmpty();
    });
}

} // namespace tags
