#pragma once

#include <QJsonObject>
#include <QString>

namespace tags {
class TMP3;
}

namespace cli {

/// One file as list and search print it: path, title, artist, album and length "mm:ss",
/// tab-separated, ending in a line break.
QString listLine(tags::TMP3& file);
/// The same values for --json: path, title, artist, album and length in seconds.
QJsonObject listJson(tags::TMP3& file);

} // namespace cli
