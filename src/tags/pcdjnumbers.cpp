/*
 * Converts gain and number text to and from 32-bit stored values, and reads and writes such a
 * value as four little-endian bytes in a private ID3v2 frame found by its owner string.
 */
#include "pcdjnumbers.h"

#include "id3v2.h"

#include <QtEndian>
#include <cmath>

namespace tags::PcdjNumbers {

quint32 GainToStored(const QString& entered) {
    bool ok = false;
    const double gain = entered.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(gain))
        return 0;
    // Example: "2.5" gives 32000 - 2500 = 29500, and GainFromStored(29500) gives back 2.5; "-1.5"
    // gives 33500, which is out of range and so stored as 0, as is unparsable or non-finite text.
    const double stored = 32000.0 - std::round(gain * 1000.0);
    return stored < 0 || stored > 32000 ? 0 : quint32(stored);
}

double GainFromStored(quint32 stored) {
    return (32000.0 - double(stored)) / 1000.0;
}

quint32 NumberFromText(const QString& entered) {
    bool ok = false;
    const quint32 value = entered.trimmed().toUInt(&ok);
    return ok ? value : 0;
}

std::optional<quint32> Read(TID3v2& tag, const QString& owner) {
    const TID3Frame* frame = tag.FindPrivate(owner);
    if (!frame)
        return std::nullopt;
    // The value starts after the first NUL of the body; with no NUL, start is 0 and the read
    // fails, as it does when fewer than four bytes follow.
    const qsizetype start = frame->body().indexOf('\0') + 1;
    if (start <= 0 || frame->body().size() - start < 4)
        return std::nullopt;
    return qFromLittleEndian<quint32>(frame->body().constData() + start);
}

void Write(TID3v2& tag, const QString& owner, quint32 value) {
    // Deleting first means the four bytes are appended to a fresh frame rather than after an
    // earlier stored value.
    tag.DeletePrivate(owner);
    TID3Frame& frame = tag.FindOrAddPrivate(owner);
    char bytes[4];
    qToLittleEndian(value, bytes);
    frame.setBody(frame.body() + QByteArray(bytes, 4));
    tag.modified = true;
}

} // namespace tags::PcdjNumbers
