#include "listline.h"

#include "library/rawfolder.h"
#include "tags/audiofile.h"

namespace cli {

namespace {

/// Play time as minutes and seconds; minutes may exceed 99.
QString playTime(int seconds) {
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

/// Tabs and line breaks inside a tag would break the one-line-per-file layout.
QString oneLine(QString text) {
    for (QChar& c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return text;
}

} // namespace

QString listLine(tags::TMP3& file) {
    return library::escapedPath(file.FilePath()) + QLatin1Char('\t') +
           oneLine(file.get(tags::Field::Title)) + QLatin1Char('\t') +
           oneLine(file.get(tags::Field::Artist)) + QLatin1Char('\t') +
           oneLine(file.get(tags::Field::Album)) + QLatin1Char('\t') +
           playTime(file.stream().TimeLength) + QLatin1Char('\n');
}

QJsonObject listJson(tags::TMP3& file) {
    return {{"path", file.FilePath()},
            {"title", file.get(tags::Field::Title)},
            {"artist", file.get(tags::Field::Artist)},
            {"album", file.get(tags::Field::Album)},
            {"length", file.stream().TimeLength}};
}

} // namespace cli
