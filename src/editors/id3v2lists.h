#pragma once

#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <span>

namespace tags {
class TMP3;
class TID3v2;
struct TID3Frame;
} // namespace tags

namespace editors {

struct CommonField;

/// A comment frame of the ID3v2 editor's user-comment list.
struct UserComment {
    QString language, description, text;
    bool operator==(const UserComment&) const = default;
};

/// One role and name of the involved-people frame (IPLS).
struct InvolvedPerson {
    QString role, name;
    bool operator==(const InvolvedPerson&) const = default;
};

/// The ten values of the reverb frame (RVRB): two 16-bit delays, then eight bytes.
using Reverb = std::array<int, 10>;
/// The largest value each reverb box takes.
int reverbMaximum(int index);

/// A frame no control of the ID3v2 editor shows, listed read-only.
struct OtherFrame {
    QString id, flags, text;
    bool operator==(const OtherFrame&) const = default;
};

/// The comments the user-comment list shows, in tag order: every comment frame but the one
/// the comment box shows (TMP3::commentFrame) and the "MusicMatch_" ones of the MusicMatch
/// boxes.
QList<UserComment> userComments(tags::TMP3& file);
/// Replaces the comments the list showed with `comments`; the others stay.
void replaceUserComments(tags::TMP3& file, const QList<UserComment>& comments);
/// Adds a comment, replacing one of the same description and language.
void addUserComment(tags::TID3v2& tag, const UserComment& comment);

QList<InvolvedPerson> involvedPeople(tags::TID3v2& tag);
/// Stores the list whole; an empty list removes the frame.
void setInvolvedPeople(tags::TID3v2& tag, const QList<InvolvedPerson>& people);

/// The reverb of a 12-byte RVRB frame; none for a missing frame or one of another size.
std::optional<Reverb> reverbOf(tags::TID3v2& tag);
/// Stores the reverb when any value is not zero, else removes the frame.
void setReverb(tags::TID3v2& tag, const Reverb& reverb);

/// The frames none of `fields` nor the editor's lists show, in tag order. Flags: "C" when
/// the frame is compressed, "E" when encrypted, in the layout of the tag's version.
QList<OtherFrame> otherFrames(tags::TID3v2& tag, std::span<const CommonField> fields);

} // namespace editors
