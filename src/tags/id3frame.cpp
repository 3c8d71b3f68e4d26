/*
 * Converts ID3v2 frame bodies to and from a text form of CR LF separated lines, chosen by frame
 * id, and compares bodies that may lie partly in a file. GetFrameText splits the body with
 * EncodedFrame and joins its fields with CR LF. SetFrameText goes back through bodyForText, which
 * chooses one encoding for all strings and rebuilds the bytes. TID3Frame holds the body in memory
 * plus an optional shared TFrameFileBytes: setBody drops the file part, setHeldPart keeps it. The
 * genre helpers read TCON's first value and accept "(n)Name", a bare number or a name.
 */
#include "id3frame.h"

#include "bytecursor.h"
#include "genres.h"
#include "id3framelayout.h"

#include <QRegularExpression>
#include <QUrl>
#include <optional>

namespace tags {

namespace {

// Written between every field of a text form; SplitTextForm also accepts a lone CR or LF.
const QString kLineBreak = QStringLiteral("\r\n");

QString cutAtNul(const QString& text) {
    // A field ends at its first NUL; text without a NUL is kept whole.
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

QString latin1Field(QByteArrayView bytes) {
    return cutAtNul(QString::fromLatin1(bytes));
}

/// URLs are Latin-1 by the standard; characters beyond it are percent-encoded (UTF-8) so that
/// nothing is lost.
QByteArray urlBytes(const QString& text) {
    QByteArray out;
    for (QChar c : text) {
        // For example "é" (U+00E9) stays one byte, while "€" becomes "%E2%82%AC".
        if (c.unicode() <= 0xFF)
            out += char(c.unicode());
        else
            out += QUrl::toPercentEncoding(QString(c));
    }
    return out;
}

/// The language field: exactly three characters, NUL-padded or cut.
QByteArray languageBytes(const QString& language) {
    // "english" becomes "eng", and "de" becomes "de" followed by one NUL.
    return language.left(3).toLatin1().leftJustified(3, '\0');
}

/// URL frames other than WXXX: Latin-1 without an encoding byte. Older Varlo versions wrote an
/// encoding byte, so a leading NUL is skipped.
QString urlFrameText(const QByteArray& body) {
    return latin1Field(body.startsWith('\0') ? QByteArrayView(body).sliced(1) : body);
}

QString commentText(const EncodedFrame& parts, bool trailingBreak) {
    // head holds the language, strings[0] the description and strings[1] the text. Only COMM gets
    // the trailing break, which matches the header's text forms.
    const QString text = latin1Field(parts.head) + kLineBreak + parts.strings.value(0) +
                         kLineBreak + cutAtNul(parts.strings.value(1));
    return trailingBreak ? text + kLineBreak : text;
}

QString pictureText(TID3Frame& frame, const EncodedFrame& parts) {
    // Side effect: records where the picture bytes start, which is why GetFrameText takes a
    // non-const frame.
    frame.pictureStart = parts.tailStart();
    const QString mime = latin1Field(parts.head);
    // The picture type is the last head byte, but only when the head is longer than the MIME type
    // and its NUL. A 10-byte head holding "image/png" and its NUL has no type byte and gives 0.
    const int type = parts.head.size() > mime.size() + 1 ? quint8(parts.head.back()) : 0;
    return mime + kLineBreak + QString::number(type) + kLineBreak + parts.strings.value(0) +
           kLineBreak;
}

QString involvedPeopleText(const EncodedFrame& parts) {
    QString text;
    for (const QString& name : parts.strings) {
        // The first empty name ends the list, so names after it are not shown.
        if (name.isEmpty())
            break;
        text += name + kLineBreak;
    }
    return text;
}

QByteArray encodedStrings(const QStringList& strings, bool terminateLast) {
    // The encoding is picked once from all strings joined, so every string shares it. A terminator
    // follows each string except the last unless terminateLast is set: {description, text} with
    // false gives encoding, description, terminator, text.
    const quint8 encoding = Id3EncodingFor(strings.join(QString()));
    QByteArray body(1, char(encoding));
    for (qsizetype i = 0; i < strings.size(); ++i) {
        body += EncodeId3Text(encoding, strings[i]);
        if (terminateLast || i + 1 < strings.size())
            body += Id3Terminator(encoding);
    }
    return body;
}

QString withoutTrailingBreaks(QString text) {
    while (text.endsWith('\r') || text.endsWith('\n'))
        text.chop(1);
    return text;
}

QByteArray counterBody(const QString& text) {
    bool ok = false;
    // Text that is not an unsigned number, "-1" for instance, stores 0. "12" takes 4 bytes and
    // "4294967296" takes 8.
    const quint64 value = text.trimmed().toULongLong(&ok);
    QByteArray body;
    AppendBE(body, value > 0xFFFFFFFFu ? 8 : 4, ok ? value : 0);
    return body;
}

/// The new body for a text form, or nothing for ids whose body SetFrameText leaves alone.
std::optional<QByteArray> bodyForText(const TID3Frame& frame, const QByteArray& id,
                                      const QString& text) {
    const QStringList lines = SplitTextForm(text);
    if (id == "WXXX") {
        const QString description = UserFrameDescription(frame);
        // The description is terminated and the URL follows unterminated as Latin-1, unaffected by
        // the chosen encoding.
        return encodedStrings({description}, true) + urlBytes(text);
    }
    if (IsUrlFrameId(id))
        return urlBytes(text);
    if (id == "TXXX")
        return encodedStrings({UserFrameDescription(frame), text}, false);
    if (id.startsWith('T'))
        return encodedStrings({text}, false);
    if (id == "PCNT")
        return counterBody(text);
    if (id == "COMM") {
        const QString rest = withoutTrailingBreaks(lines.mid(2).join(kLineBreak));
        const QByteArray strings = encodedStrings({lines.value(1), rest}, false);
        // The encoding byte comes first, then three language bytes, then the strings.
        return strings.left(1) + languageBytes(lines.value(0)) + strings.mid(1);
    }
    if (id == "USLT") {
        QString lyrics;
        // Each lyric line ends with LF, so "eng", "", "A", "B" give the lyrics "A\nB\n".
        for (const QString& line : lines.mid(2))
            lyrics += line + '\n';
        const QByteArray strings = encodedStrings({lines.value(1), lyrics}, true);
        return strings.left(1) + languageBytes(lines.value(0)) + strings.mid(1);
    }
    if (id == "PRIV")
        return (frame.opaque ? QByteArray() : frame.body()) + text.toLatin1();
    if (id == "IPLS")
        return encodedStrings(lines, true);
    if (id == "RVRB")
        return text.toLatin1();
    return std::nullopt;
}

bool isDecimal(const QString& text) {
    // Only one to three digits match, so "1234", "-1" and "" fail.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
    return digits.match(text).hasMatch();
}

} // namespace

void TID3Frame::setBody(QByteArray body) {
    m_body = std::move(body);
    // Only this frame forgets the file bytes; other frames sharing the same object keep them.
    m_inFile.reset();
}

void TID3Frame::leaveInFile(QByteArray held, std::shared_ptr<TFrameFileBytes> rest) {
    m_body = std::move(held);
    m_inFile = std::move(rest);
}

qint64 TID3Frame::bodySize() const {
    // Counts the bytes in the file without reading them.
    return m_body.size() + (m_inFile ? m_inFile->length() : 0);
}

Status TID3Frame::wholeBody(QByteArray& out) const {
    if (!m_inFile) {
        out = m_body;
        return Status::success();
    }
    QByteArray rest;
    // On failure `out` is left untouched and the status is returned.
    Status status = m_inFile->read(rest);
    if (status)
        out = m_body + rest;
    return status;
}

bool TID3Frame::operator==(const TID3Frame& other) const {
    return id == other.id && flags == other.flags && groupId == other.groupId &&
           pictureStart == other.pictureStart && opaque == other.opaque &&
           encryptionMethod == other.encryptionMethod && dataLength == other.dataLength &&
           SameBody(*this, other);
}

bool SameBody(const TID3Frame& a, const TID3Frame& b) {
    const auto& inA = a.bytesInFile();
    const auto& inB = b.bytesInFile();
    // A snapshot shares its bytes with the object it was taken from.
    const bool sameHeld =
        (a.body().constData() == b.body().constData() && a.body().size() == b.body().size()) ||
        a.body() == b.body();
    if (!inA && !inB)
        return sameHeld;
    // Both halves match and the file parts are the same place of the same file state, so nothing
    // is read.
    if (inA && inB && sameHeld && inA->sameAs(*inB))
        return true;
    // Sizes include the file parts, so a mismatch is found without reading.
    if (a.bodySize() != b.bodySize())
        return false;
    QByteArray wholeA, wholeB;
    // A failed read makes the two bodies differ.
    return a.wholeBody(wholeA) && b.wholeBody(wholeB) && wholeA == wholeB;
}

QStringList SplitTextForm(const QString& text) {
    // Cut at the NUL, then one trailing break is removed: "a\r\nb\r\n" gives ["a","b"], and
    // "a\r\n\r\n" gives ["a",""]. Empty text gives an empty list.
    QString whole = cutAtNul(text);
    if (whole.endsWith('\n') || whole.endsWith('\r'))
        whole = whole.chopped(whole.endsWith(kLineBreak) ? 2 : 1);
    QStringList lines;
    if (whole.isEmpty())
        return lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (whole[i] != '\r' && whole[i] != '\n')
            continue;
        lines << whole.mid(start, i - start);
        // CR LF counts as one break.
        if (whole[i] == '\r' && i + 1 < whole.size() && whole[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    lines << whole.mid(start);
    return lines;
}

QString GetFrameText(TID3Frame& frame) {
    if (frame.opaque)
        return {};
    // Upper-cased so that lowercase ids match the comparisons below.
    const QByteArray id = frame.id.toUpper();
    const QByteArray& body = frame.body();
    if (IsUrlFrameId(id))
        return urlFrameText(body);
    const EncodedFrame parts = EncodedFrame::split(id, body);
    if (id == "WXXX")
        return latin1Field(parts.tail);
    if (id.startsWith('T'))
        return cutAtNul(FrameValues(frame).value(0));
    if (id == "COMM" || id == "USLT")
        return commentText(parts, id == "COMM");
    if (id == "APIC")
        return pictureText(frame, parts);
    if (id == "GEOB")
        return latin1Field(parts.head) + kLineBreak + parts.strings.value(0) + kLineBreak +
               parts.strings.value(1) + kLineBreak;
    if (id == "IPLS")
        return involvedPeopleText(parts);
    if (id == "UFID")
        return TBuf(body).ReadLatin1ZString();
    if (id == "PCNT")
        return QString::number(TBuf(body).ReadBE(8));
    if (id == "PRIV" || id == "RVRB")
        return QString::fromLatin1(body);
    // SetFrameText does not turn this placeholder back into a body; such ids stay unchanged.
    return QStringLiteral("<Not supported>");
}

void SetFrameText(TID3Frame& frame, const QString& text) {
    const std::optional<QByteArray> body = bodyForText(frame, frame.id.toUpper(), text);
    // Ids with no text form leave the frame untouched.
    if (!body)
        return;
    frame.setBody(*body);
    if (frame.opaque) { // the new body is plain data: the old frame's coding no longer applies
        frame.opaque = false;
        frame.flags = 0;
        frame.encryptionMethod = 0;
        frame.dataLength = 0;
    }
}

QStringList FrameValues(const TID3Frame& frame) {
    if (frame.opaque)
        return {};
    const QByteArray id = frame.id.toUpper();
    if (!id.startsWith('T') && id != "IPLS")
        return {};
    const QStringList strings = EncodedFrame::split(id, frame.body()).strings;
    // For user frames the first string is the description and is skipped.
    return IsUserFrameId(id) ? strings.mid(1) : strings;
}

QString UserFrameDescription(const TID3Frame& frame) {
    if (frame.opaque)
        return {};
    return EncodedFrame::split(frame.id.toUpper(), frame.body()).strings.value(0);
}

void SetUserFrameDescription(TID3Frame& frame, const QString& description) {
    // The value is read first because setBody replaces the whole body with just the description.
    // SetFrameText then rebuilds the body, reading the new description back from it. An empty
    // value leaves only the terminated description.
    const QString value = GetFrameText(frame);
    frame.setBody(encodedStrings({description}, true));
    if (!value.isEmpty())
        SetFrameText(frame, value);
}

void ConvertToV23Encoding(TID3Frame& frame) {
    if (frame.opaque)
        return;
    // Only UTF-16BE and UTF-8 are rewritten; Latin-1 and UTF-16 bodies stay as they are.
    EncodedFrame parts = EncodedFrame::split(frame.id.toUpper(), frame.body());
    if (!parts.known || (parts.encoding != kUtf16BE && parts.encoding != kUtf8))
        return;
    parts.encoding = kUtf16;
    // setHeldPart keeps any picture bytes in the file behind the re-encoded head. The head's
    // length can change, so pictureStart is recomputed.
    frame.setHeldPart(parts.join());
    if (frame.pictureStart > 0)
        frame.pictureStart = parts.tailStart();
}

int GenreIndexOf(const TID3Frame& frame) {
    const QString text = FrameValues(frame).value(0);
    if (text.isEmpty())
        return GenreNames::kNone;
    if (isDecimal(text)) // ID3v2.4 writes the bare index
        return text.toInt() <= 255 ? text.toInt() : GenreNames::kNone;
    return GenreNames::IndexOf(text);
}

QString GenreTextOf(const TID3Frame& frame) {
    const QString whole = FrameValues(frame).value(0);
    QString text = whole;
    // Strips a leading "(n)" reference: "(17)Rock" leaves "Rock".
    if (text.startsWith('(')) {
        const qsizetype close = text.indexOf(')');
        if (close >= 0)
            text = text.mid(close + 1);
    }
    const int index = GenreIndexOf(frame);
    // A bare number names its index only when the index is below kCount; otherwise the digits are
    // returned as typed.
    const bool bareIndex = isDecimal(whole) && index < GenreNames::kCount;
    if (!text.isEmpty() && !bareIndex)
        return text;
    // "(RX)", "(CR)" and other references without a name stay as they are.
    return index == GenreNames::kNone ? whole : GenreNames::NameOf(index);
}

void SetGenreIndex(TID3Frame& frame, int index) {
    if (index == GenreNames::kNone)
        frame.setBody(QByteArray(1, '\0'));
    else
        SetGenreText(frame, QStringLiteral("(%1)%2").arg(index).arg(GenreNames::NameOf(index)));
}

void SetGenreText(TID3Frame& frame, const QString& text) {
    frame.setBody(encodedStrings({text}, false));
    // setBody has already dropped any file bytes; clearing opaque makes the new body count as
    // plain text.
    frame.opaque = false;
}

} // namespace tags
