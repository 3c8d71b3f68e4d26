/*
 * Reads playlist text from raw file bytes and picks out the paths its lines name. The format comes
 * from the file's extension and decides two things: how undecodable bytes are treated, and which
 * lines count as paths. For m3u and m3u8, a path line is any line that is not a comment. For pls
 * and fls, only "FileN=" lines count, and they are split at the first "=". The lines are split
 * elsewhere, by the shared multilanguage helper. Each function here is a small step that the
 * reader composes.
 */
#include "playlistlines.h"

#include "settings/multilanguage.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <array>

namespace playlists {

namespace {

/// What Windows-1252 puts in 0x80 to 0x9F; the rest of the code page is Latin-1. The five
/// unused bytes keep their Latin-1 control character so no byte is lost.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Builds the result one character per byte, so the text has exactly as many characters as the
// input has bytes. Bytes 0x80 to 0x9F are looked up in the table at index byte - 0x80 (0x85 gives
// index 5). Every other byte becomes the code point with the same number, so 0x41 gives "A".
QString fromWindows1252(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes.at(i));
        text[i] = (byte >= 0x80 && byte < 0xA0) ? QChar(kWindows1252High[byte - 0x80])
                                                : QChar(char16_t(byte));
    }
    return text;
}

// Matches only at the start and ignores case, so "FILE3", "file3" and "Filename" all start with
// "file".
bool startsWithWord(const QString& key, QLatin1StringView word) {
    return key.startsWith(word, Qt::CaseInsensitive);
}

} // namespace

// Only the text after the last dot counts, lowercased, so "a.b.M3U8" is M3u8 and "list.m3u.bak" is
// Other.
PlaylistFormat playlistFormatOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("m3u"))
        return PlaylistFormat::M3u;
    if (suffix == QLatin1String("m3u8"))
        return PlaylistFormat::M3u8;
    if (suffix == QLatin1String("pls"))
        return PlaylistFormat::Pls;
    if (suffix == QLatin1String("fls"))
        return PlaylistFormat::Fls;
    return PlaylistFormat::Other;
}

QStringList playlistNameFilters() {
    return {QStringLiteral("*.[mM]3[uU]"), QStringLiteral("*.[mM]3[uU]8"),
            QStringLiteral("*.[pP][lL][sS]"), QStringLiteral("*.[fF][lL][sS]")};
}

// Strict UTF-8 is tried first. If it reports an error, the bytes are read again as Windows-1252,
// except for m3u8, which keeps the UTF-8 result with its replacement characters. The byte order
// mark check runs on the decoded text, so it drops one leading U+FEFF.
QString decodePlaylistText(const QByteArray& bytes, PlaylistFormat format) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError() && format != PlaylistFormat::M3u8)
        text = fromWindows1252(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QStringList playlistLines(const QString& text) {
    return settings::TMultiLanguage::splitLines(text);
}

// Trimming first turns a blank or whitespace-only line into an empty string. It also lets an
// indented "#EXTINF" still count as a comment.
QString m3uPathOf(const QString& line) {
    const QString trimmed = line.trimmed();
    return trimmed.startsWith(QLatin1Char('#')) ? QString() : trimmed;
}

// Only the key is trimmed here; the value keeps its spaces until a caller trims it. For "File1 =
// a=b.mp3" the key is "File1" and the value is " a=b.mp3".
bool splitKeyLine(const QString& line, KeyLine& out) {
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return false;
    out.key = line.left(equals).trimmed();
    out.value = line.mid(equals + 1);
    return true;
}

// The number text is whatever follows the word, trimmed. It is not checked here, so "Filename"
// against "file" gives true with "name".
bool numberedKey(const QString& key, QLatin1StringView word, QString& number) {
    if (!startsWithWord(key, word))
        return false;
    number = key.mid(word.size()).trimmed();
    return true;
}

QString plsPathOf(const QString& line) {
    KeyLine keyLine;
    QString number;
    if (!splitKeyLine(line, keyLine) ||
        !numberedKey(keyLine.key, QLatin1StringView("file"), number))
        return {};
    // This is where "Filename=" and similar keys are turned away: any non-digit rejects the line.
    // A key that is exactly "File" has an empty number and passes this loop.
    for (const QChar c : number)
        if (!c.isDigit())
            return {};
    return keyLine.value.trimmed();
}

} // namespace playlists
