#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace tags {
class TMP3;
}

namespace operations {

/// The clipboard type a copied tag travels under (JSON: code -> value).
inline constexpr char kTagMimeType[] = "application/x-varlo-tag";
/// The largest tag text taken from the clipboard; anything bigger is not a tag of ours.
constexpr qsizetype kMaxTagJsonBytes = 4 * 1024 * 1024;

/// A copied tag: variable code ("#Art") -> value.
using CopiedTag = QMap<QString, QString>;

/// The codes Copy and Paste carry, in their order.
const QStringList& pasteFieldCodes();
/// Whether pasting can write the field (the bit rate, length and tempo of a stream cannot).
bool isPasteWritable(const QString& code);

/// Every pasted field of a file.
CopiedTag copyTag(tags::TMP3& file);
/// The tag as the clipboard's JSON.
QByteArray tagJson(const CopiedTag& tag);
/// The tag as "Caption: value" lines, for pasting into other programs.
QString tagText(const CopiedTag& tag);
/// Reads clipboard JSON, which any program may have put there: only an object of string
/// values is taken, unknown codes are dropped; nothing when it is no tag or too big.
std::optional<CopiedTag> parseTagJson(const QByteArray& json);

/// Pastes every field (Paste Tag); with `onlyEmpty` a field that holds text is kept.
void pasteTag(tags::TMP3& target, const CopiedTag& tag, bool onlyEmpty);
/// Pastes the chosen fields (Paste special).
void pasteFields(tags::TMP3& target, const CopiedTag& tag, const QStringList& codes);
/// The fields Paste special ticks at first: with `onlyEmpty` those empty in the file and set
/// in the tag, otherwise those set in the tag and different in the file. Unwritable fields
/// are never ticked.
QStringList proposedPasteFields(tags::TMP3& focused, const CopiedTag& tag, bool onlyEmpty);

} // namespace operations
