#pragma once

#include "commonfields.h"

#include <QStringList>

namespace editors {

/// The editors of one tag format each, beside the common editor.
enum class TagEditor { Id3v1, Id3v2, Ogg, Wma };

/// The editor's fields in dialog order. A row's key is the control name scripts use; its
/// format columns say where the value lives (ID3v1: v1Field; ID3v2: frameId; Ogg: vorbis;
/// WMA: wma).
std::span<const CommonField> editorFields(TagEditor editor);
/// The row of `key` in the editor's table (compared without regard to case); -1 none.
int editorFieldIndex(TagEditor editor, const QString& key);
/// True when the editor edits this file: MPEG files for the ID3 editors, Ogg and WMA files
/// for theirs. WAV files have no editor of their own.
bool editorTakes(TagEditor editor, const tags::TMP3& file);
/// The fixed choices of a list box that allows free text as well (MusicMatch boxes, the WMA
/// mood); empty for other fields.
QStringList fieldChoices(const CommonField& field);

/// The field's value in the file as the editor shows it (line breaks as "\n").
QString readEditorField(TagEditor editor, tags::TMP3& file, const CommonField& field);
/// Writes one field as the editor stores it; an empty value removes it where it can.
void writeEditorField(TagEditor editor, tags::TMP3& file, const CommonField& field,
                      const QString& value);

} // namespace editors
