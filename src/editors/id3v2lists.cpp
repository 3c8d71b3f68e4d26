/*
 * Backs the ID3v2 editor's list views: the user-comment list, the involved-people list, the reverb
 * boxes and the read-only list of frames no control shows. Each reader takes the frames of a
 * TID3v2 tag and turns them into plain value structs, and each writer turns those values back into
 * frame text or bytes and sets `tag.modified`. Comment and IPLS frames pass through the tag's text
 * form, CRLF-separated lines, via GetFrameText, SplitTextForm and SetFrameText. otherFrames
 * rebuilds the set of shown frames from the field table on each call, so its result follows
 * whatever the tag holds right then.
 */
#include "id3v2lists.h"

#include "commonfields.h"

#include "tags/audiofile.h"

namespace editors {

namespace {

// Separates the lines of a frame's text form; setComment and setInvolvedPeople join with it and
// SplitTextForm splits on it.
const QString kBreak = QStringLiteral("\r\n");
// Two 16-bit delays plus eight single bytes; reverbOf rejects any RVRB body of another length.
constexpr int kReverbBytes = 12;

// Opaque COMM frames are left out so that they show up among the other frames instead of in the
// comment list.
bool isComment(const tags::TID3Frame& frame) {
    return frame.id == "COMM" && !frame.opaque;
}

/// The user-comment list's frames: `shownComment` is the file's comment frame, read first.
QList<tags::TID3Frame*> userCommentFrames(tags::TID3v2& tag, const tags::TID3Frame* shownComment) {
    QList<tags::TID3Frame*> frames;
    for (int i = 0; i < tag.frameCount(); ++i) {
        tags::TID3Frame& frame = tag.frame(i);
        if (isComment(frame) && &frame != shownComment &&
            !tags::SplitTextForm(tags::GetFrameText(frame))
                 .value(1)
                 .startsWith(QLatin1String("musicmatch_"), Qt::CaseInsensitive))
            frames << &frame;
    }
    return frames;
}

UserComment commentOf(tags::TID3Frame& frame) {
    const QStringList lines = tags::SplitTextForm(tags::GetFrameText(frame));
    return {lines.value(0), lines.value(1), lines.mid(2).join(QLatin1Char('\n'))};
}

void setComment(tags::TID3Frame& frame, const UserComment& comment) {
    // An empty language is stored as "eng", so a comment added without a language still gets a
    // three-letter code.
    const QString language = comment.language.isEmpty() ? QStringLiteral("eng") : comment.language;
    tags::SetFrameText(frame, language + kBreak + comment.description + kBreak + comment.text);
}

/// The frames the editor's controls show, so that the rest can be listed.
QList<const tags::TID3Frame*> shownFrames(tags::TID3v2& tag, std::span<const CommonField> fields) {
    QList<const tags::TID3Frame*> shown;
    for (const CommonField& field : fields) {
        const QByteArrayView id(field.frameId);
        // Only text (T...), URL (W...) and play-counter fields map to frames; other field ids are
        // skipped. WXXX is looked up as the user URL frame with an empty description.
        if (id.size() == 4 && (id.startsWith('T') || id.startsWith('W') || id == "PCNT"))
            shown << (id == "WXXX" ? tag.FindUserFrame("WXXX", QString()) : tag.FindFrame(id));
    }
    for (const char* id : {"TCON", "USLT", "IPLS"})
        shown << tag.FindFrame(id);
    // A RVRB frame counts as shown only when the reverb boxes can read it, so a frame of the wrong
    // size stays in the other-frames list.
    if (reverbOf(tag))
        shown << tag.FindFrame("RVRB");
    for (int i = 0; i < tag.frameCount(); ++i)
        if (isComment(tag.frame(i)) || tag.frame(i).id == "APIC")
            shown << &tag.frame(i);
    return shown;
}

QString flagsOf(const tags::TID3Frame& frame, int version) {
    // The compression and encryption bits sit at different positions in ID3v2.3 and 2.4; for any
    // other version both masks are 0, so the result is three blanks. Example: version 4 with flags
    // 0x000C gives "CE ".
    const quint16 compressed = version == 4 ? 0x0008 : version == 3 ? 0x0080 : 0;
    const quint16 encrypted = version == 4 ? 0x0004 : version == 3 ? 0x0040 : 0;
    QString flags = QStringLiteral("   ");
    if (frame.flags & compressed)
        flags[0] = QLatin1Char('C');
    if (frame.flags & encrypted)
        flags[1] = QLatin1Char('E');
    return flags;
}

OtherFrame otherFrameOf(tags::TID3Frame& frame, int version) {
    const QString id = QString::fromLatin1(frame.id);
    const QStringList lines = tags::SplitTextForm(tags::GetFrameText(frame));
    // A PRIV frame's flags stay empty and only the first line of its text is listed.
    if (frame.id == "PRIV")
        return {id, QString(), lines.value(0)};
    return {id, flagsOf(frame, version), lines.join(QStringLiteral("; "))};
}

} // namespace

int reverbMaximum(int index) {
    // Indexes 0 and 1 are the 16-bit delays (0 to 65535); the eight others are single bytes (0 to
    // 255).
    return index < 2 ? 65535 : 255;
}

QList<UserComment> userComments(tags::TMP3& file) {
    QList<UserComment> comments;
    for (tags::TID3Frame* frame : userCommentFrames(file.ID3v2(), file.commentFrame()))
        comments << commentOf(*frame);
    return comments;
}

void replaceUserComments(tags::TMP3& file, const QList<UserComment>& comments) {
    tags::TID3v2& tag = file.ID3v2();
    // The frames are collected before any is deleted; the comment box's frame and the MusicMatch
    // comments are not among them, so they are kept.
    for (tags::TID3Frame* frame : userCommentFrames(tag, file.commentFrame()))
        tag.deleteFrame(frame);
    for (const UserComment& comment : comments)
        setComment(tag.AddFrame("COMM"), comment);
    tag.modified = true;
}

void addUserComment(tags::TID3v2& tag, const UserComment& comment) {
    // Defaults the language the same way setComment does, so that the lookup matches the language
    // that will be written.
    const QString language = comment.language.isEmpty() ? QStringLiteral("eng") : comment.language;
    setComment(tag.FindOrAddComment(comment.description, language), comment);
    tag.modified = true;
}

QList<InvolvedPerson> involvedPeople(tags::TID3v2& tag) {
    QList<InvolvedPerson> people;
    tags::TID3Frame* frame = tag.FindFrame("IPLS");
    if (!frame)
        return people;
    const QStringList values = tags::FrameValues(*frame);
    // Values alternate role, name. With an odd count the last role gets an empty name; for example
    // ["Producer", "x", "Mixer"] gives two entries, the second with no name.
    for (qsizetype i = 0; i + 1 < values.size(); i += 2)
        people << InvolvedPerson{values[i], values[i + 1]};
    if (values.size() % 2)
        people << InvolvedPerson{values.last(), QString()};
    return people;
}

void setInvolvedPeople(tags::TID3v2& tag, const QList<InvolvedPerson>& people) {
    tag.modified = true;
    if (people.isEmpty()) {
        tag.DeleteFrames("IPLS");
        return;
    }
    QString text;
    for (const InvolvedPerson& person : people)
        text += person.role + kBreak + person.name + kBreak;
    tags::SetFrameText(tag.FindOrAddFrame("IPLS"), text);
}

std::optional<Reverb> reverbOf(tags::TID3v2& tag) {
    const tags::TID3Frame* frame = tag.FindFrame("RVRB");
    if (!frame || frame->opaque || frame->body().size() != kReverbBytes)
        return std::nullopt;
    const auto byte = [&](int i) { return int(quint8(frame->body()[i])); };
    Reverb reverb{};
    // ID3v2 numbers are big-endian.
    reverb[0] = byte(0) << 8 | byte(1);
    reverb[1] = byte(2) << 8 | byte(3);
    for (int i = 2; i < 10; ++i)
        reverb[size_t(i)] = byte(i + 2);
    return reverb;
}

void setReverb(tags::TID3v2& tag, const Reverb& reverb) {
    tag.modified = true;
    // All ten values zero means no reverb, so the frame goes away instead of being stored as
    // zeros.
    if (std::all_of(reverb.begin(), reverb.end(), [](int value) { return value == 0; })) {
        tag.DeleteFrames("RVRB");
        return;
    }
    QByteArray body;
    for (int i = 0; i < 2; ++i) {
        // Values are clamped to their box's range before writing; 70000 in a delay becomes 65535,
        // and 300 in a byte box becomes 255.
        const int value = qBound(0, reverb[size_t(i)], reverbMaximum(i));
        body.append(char(value >> 8)).append(char(value & 0xFF));
    }
    for (int i = 2; i < 10; ++i)
        body.append(char(qBound(0, reverb[size_t(i)], reverbMaximum(i))));
    tags::TID3Frame& frame = tag.FindOrAddFrame("RVRB");
    // The found frame is overwritten with a fresh one that carries only the id and the new body,
    // so none of the old frame's other fields are kept.
    tags::TID3Frame reverbFrame;
    reverbFrame.id = frame.id;
    reverbFrame.setBody(body);
    frame = reverbFrame;
}

QList<OtherFrame> otherFrames(tags::TID3v2& tag, std::span<const CommonField> fields) {
    const QList<const tags::TID3Frame*> shown = shownFrames(tag, fields);
    QList<OtherFrame> other;
    for (int i = 0; i < tag.frameCount(); ++i) {
        tags::TID3Frame& frame = tag.frame(i);
        // Opaque frames are listed even when a control would match their id, because no control
        // can show their contents.
        if (frame.opaque || !shown.contains(&frame))
            other << otherFrameOf(frame, tag.version);
    }
    return other;
}

} // namespace editors
