// Reading and writing the m3u, m3u8, pls and fls formats.
#include "playlistfiles.h"

#include "playlistreader.h"
#include "playlistwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <functional>
#include <map>

namespace playlists {

namespace {

// The text form of kPlaylistLineEnd, used to end every fls line.
QString lineEnd() {
    return QString::fromLatin1(kPlaylistLineEnd);
}

// The absolute folder of the playlist file, from which relative entry paths are completed.
QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

// Lines for which m3uPathOf gives nothing (blank lines, comments) are skipped. AddFile follows the
// list's ReadTags, so with ReadTags set an unreadable file adds no entry and is not reported.
void readM3u(const QString& text, const QString& path, TPlayList& list) {
    const QString folder = folderOf(path);
    for (const QString& line : playlistLines(text))
        if (const QString entry = m3uPathOf(line); !entry.isEmpty())
            list.AddFile(completePlaylistPath(entry, folder));
}

// Only key=value lines count; PlayListName in any case sets the name and every other line is
// offered to plsPathOf, relative paths completed from the playlist's folder.
void readPls(const QString& text, const QString& path, TPlayList& list) {
    const QString folder = folderOf(path);
    for (const QString& line : playlistLines(text)) {
        KeyLine keyLine;
        if (!splitKeyLine(line, keyLine))
            continue;
        if (keyLine.key.compare(QLatin1String("PlayListName"), Qt::CaseInsensitive) == 0)
            list.Name = keyLine.value;
        else if (const QString entry = plsPathOf(line); !entry.isEmpty())
            list.AddFile(completePlaylistPath(entry, folder));
    }
}

/// Reads the favourites format. Numbered keys fill slots ordered by their number; a number or
/// value that does not convert skips its line (reported) instead of ending the read.
class FlsReader {
public:
    // Gathers an fls file line by line into numbered slots and list fields; finish must be called
    // once after the last readLine to build the entries.
    FlsReader(const QString& path, TPlayList& list, PlaylistReadResult& result)
        : m_folder(folderOf(path)), m_baseName(QFileInfo(path).completeBaseName()), m_list(list),
          m_result(result) {}

    // A line that is not key=value is ignored without a report, as is one whose key matches no
    // known word (NumberOfEntries, Version).
    void readLine(const QString& line, int lineNumber) {
        KeyLine keyLine;
        if (!splitKeyLine(line, keyLine))
            return;
        // The line's first characters are compared with each word in case-insensitive order; the
        // first match handles the line and ends the search.
        for (const Key& key : keys()) {
            if (QStringView(line)
                    .left(key.word.size())
                    .trimmed()
                    .compare(key.word, Qt::CaseInsensitive) != 0)
                continue;
            // An empty value takes the key's fallback, e.g. "PlayListLimit=" reads as 0 and
            // "Type=" as "Fav".
            const QString value = keyLine.value.isEmpty() ? key.fallback : keyLine.value;
            // The rest of the key after the word is the entry number, e.g. "File12=a.mp3" gives
            // "12". A problem is reported as "LINE: reason" with lines counted from 1.
            if (const QString problem = (this->*key.apply)(keyLine.key.mid(key.word.size()), value);
                !problem.isEmpty())
                m_result.skippedLines << QStringLiteral("%1: %2").arg(lineNumber).arg(problem);
            return;
        }
    }

    // The list's entries are cleared only here, so the name and type preset by readPlaylistText
    // stay unless the file sets them.
    void finish() {
        m_list.Clear();
        // std::map visits the slots by ascending number, so File10 follows File3 whatever order
        // the lines had, and gaps in the numbering vanish.
        for (auto& [number, item] : m_slots) {
            // A slot with no file name (e.g. only Title5 was given, or File5 was blank) makes no
            // entry.
            if (item->FileName.trimmed().isEmpty())
                continue;
            const bool complete =
                item->Length != 0 && !item->Artist.isEmpty() && !item->Title.isEmpty();
            // The file is read only when a length, artist or title is missing, the file existed
            // and the list reads tags.
            if (!complete && item->Exists && m_list.ReadTags)
                fillMissingTags(*item);
            m_list.AddItem(item);
        }
        // Without date keys the created time is 1-1-1 00:00:00 from the m_date defaults.
        m_list.Created = QDateTime(QDate(m_date[0], m_date[1], m_date[2]),
                                   QTime(m_date[3], m_date[4], m_date[5]));
    }

private:
    using Apply = QString (FlsReader::*)(const QString& number, const QString& value);
    struct Key {
        QLatin1StringView word;
        QString fallback;
        Apply apply;
    };

    const std::vector<Key>& keys() const {
        // Tested in this order with a prefix rule, so "PlayListLimitType" comes before
        // "PlayListLimit".
        static const std::vector<Key> kKeys = {
            {QLatin1StringView("Type"), QStringLiteral("Fav"), &FlsReader::setType},
            {QLatin1StringView("PlayListLimitType"), QStringLiteral("0"), &FlsReader::setLimitType},
            {QLatin1StringView("CalcLimitsEnabled"), QStringLiteral("0"), &FlsReader::setEnabled},
            {QLatin1StringView("PlayListLimit"), QStringLiteral("0"), &FlsReader::setLimit},
            {QLatin1StringView("PlayListName"), QString(), &FlsReader::setName},
            {QLatin1StringView("PlayListYear"), QStringLiteral("1"), &FlsReader::setDatePart<0>},
            {QLatin1StringView("PlayListMonth"), QStringLiteral("1"), &FlsReader::setDatePart<1>},
            {QLatin1StringView("PlayListDay"), QStringLiteral("1"), &FlsReader::setDatePart<2>},
            {QLatin1StringView("PlayListHour"), QStringLiteral("0"), &FlsReader::setDatePart<3>},
            {QLatin1StringView("PlayListMinute"), QStringLiteral("0"), &FlsReader::setDatePart<4>},
            {QLatin1StringView("PlayListSecond"), QStringLiteral("0"), &FlsReader::setDatePart<5>},
            {QLatin1StringView("File"), QString(), &FlsReader::setFile},
            {QLatin1StringView("Title"), QString(), &FlsReader::setTitle},
            {QLatin1StringView("Artist"), QString(), &FlsReader::setArtist},
            {QLatin1StringView("Length"), QStringLiteral("0"), &FlsReader::setLength},
        };
        return kKeys;
    }

    static QString notANumber(const QString& text) {
        return QStringLiteral("\"%1\" is not a number").arg(text);
    }

    QString setType(const QString&, const QString& value) {
        m_list.ListType = value;
        return {};
    }
    // Only 0, 1 and 2 are taken (files, minutes, megabytes); any other value is reported and the
    // limit type stays as it was.
    QString setLimitType(const QString&, const QString& value) {
        bool ok = false;
        const int type = value.trimmed().toInt(&ok);
        if (!ok || type < 0 || type > 2)
            return notANumber(value);
        m_list.limitType = LimitType(type);
        return {};
    }
    // Accepts 0 and false for off, -1, 1 and true for on, trimmed and in any case; -1 is what
    // flsText writes.
    QString setEnabled(const QString&, const QString& value) {
        const QString text = value.trimmed().toLower();
        if (text == QLatin1String("0") || text == QLatin1String("false"))
            m_list.CalcLimitsEnabled = false;
        else if (text == QLatin1String("-1") || text == QLatin1String("1") ||
                 text == QLatin1String("true"))
            m_list.CalcLimitsEnabled = true;
        else
            return QStringLiteral("\"%1\" is not a switch value").arg(value);
        return {};
    }
    QString setLimit(const QString&, const QString& value) {
        bool ok = false;
        const qint64 limit = value.trimmed().toLongLong(&ok);
        if (!ok)
            return notANumber(value);
        m_list.Limit = limit;
        return {};
    }
    QString setName(const QString&, const QString& value) {
        // An empty value falls back to an empty string here, so "PlayListName=" gives the file's
        // base name.
        m_list.Name = value.isEmpty() ? m_baseName : value;
        return {};
    }
    // Part is the index into m_date: 0 year, 1 month, 2 day, 3 hour, 4 minute, 5 second.
    template <int Part> QString setDatePart(const QString&, const QString& value) {
        bool ok = false;
        const int part = value.trimmed().toInt(&ok);
        if (!ok)
            return notANumber(value);
        m_date[Part] = part;
        return {};
    }
    // Lines with the same number share one slot, created on first use: File2, Title2 and Artist2
    // fill one entry, and a second File2 replaces the first path. Any 64-bit number, zero or
    // negative included, is a slot.
    QString withSlot(const QString& number, const std::function<void(TPlayListItem&)>& set) {
        bool ok = false;
        const qint64 slot = number.trimmed().toLongLong(&ok);
        if (!ok)
            return QStringLiteral("\"%1\" is not an entry number").arg(number);
        PlayListItemPtr& item = m_slots[slot];
        if (!item)
            item = std::make_shared<TPlayListItem>();
        set(*item);
        return {};
    }
    QString setFile(const QString& number, const QString& value) {
        return withSlot(number, [this, &value](TPlayListItem& item) {
            // A blank value clears the path so finish drops the slot. Exists and Size come from
            // the file now; tags are read only in finish.
            item.FileName =
                value.trimmed().isEmpty() ? QString() : completePlaylistPath(value, m_folder);
            const QFileInfo info(item.FileName);
            item.Exists = !item.FileName.isEmpty() && info.isFile();
            item.Size = item.Exists ? info.size() : 0;
        });
    }
    QString setTitle(const QString& number, const QString& value) {
        return withSlot(number, [&value](TPlayListItem& item) { item.Title = value; });
    }
    QString setArtist(const QString& number, const QString& value) {
        return withSlot(number, [&value](TPlayListItem& item) { item.Artist = value; });
    }
    QString setLength(const QString& number, const QString& value) {
        // A length that does not convert becomes 0 and is not reported, unlike the other numbered
        // keys.
        return withSlot(number,
                        [&value](TPlayListItem& item) { item.Length = value.trimmed().toInt(); });
    }

    QString m_folder;
    QString m_baseName;
    TPlayList& m_list;
    PlaylistReadResult& m_result;
    std::map<qint64, PlayListItemPtr> m_slots;
    // Year, month, day, hour, minute, second, in the order of the setDatePart indexes.
    int m_date[6] = {1, 1, 1, 0, 0, 0};
};

// A default-constructed writer, unlike the folder-bound one used when appending. Entries it
// refuses are named in refused when that is given, otherwise simply left out.
QString m3uText(const TPlayList& list, QStringList* refused) {
    const TM3uWriter writer;
    QString text = writer.header();
    for (const PlayListItemPtr& item : list.items()) {
        QString lines;
        if (writer.entry({item->FileName, item->Title, item->Length}, lines))
            text += lines;
        else if (refused)
            *refused << item->FileName;
    }
    return text;
}

// The list's name goes into the header and the writer's footer follows the last entry; refused
// entries are handled as in m3uText.
QString plsText(const TPlayList& list, QStringList* refused) {
    TPlsWriter writer;
    QString text = writer.header(list.Name);
    for (const PlayListItemPtr& item : list.items()) {
        QString lines;
        if (writer.entry({item->FileName, item->Title, item->Length}, lines))
            text += lines;
        else if (refused)
            *refused << item->FileName;
    }
    return text + writer.footer();
}

QString keyLine(const QString& key, const QString& value) {
    return key + QLatin1Char('=') + singleLine(value) + lineEnd();
}

// Entries are numbered from 1 over written entries only, so a refused one leaves no gap: with the
// second of three refused the file holds File1 and File2 and NumberOfEntries=2.
QString flsText(const TPlayList& list, QStringList* refused) {
    const QDate date = list.Created.date();
    const QTime time = list.Created.time();
    QString text = QStringLiteral("[playlist]") + lineEnd();
    text += keyLine(QStringLiteral("Type"), list.ListType);
    text += keyLine(QStringLiteral("PlayListName"), list.Name);
    text += keyLine(QStringLiteral("PlayListLimitType"), QString::number(int(list.limitType)));
    text += keyLine(QStringLiteral("PlayListLimit"), QString::number(list.Limit));
    // On is written as -1, which setEnabled reads back as true.
    text += keyLine(QStringLiteral("CalcLimitsEnabled"),
                    list.CalcLimitsEnabled ? QStringLiteral("-1") : QStringLiteral("0"));
    // parts and partKeys pair up by index, in the order the reader's m_date uses.
    const int parts[] = {date.year(), date.month(),  date.day(),
                         time.hour(), time.minute(), time.second()};
    const char* const partKeys[] = {"PlayListYear", "PlayListMonth",  "PlayListDay",
                                    "PlayListHour", "PlayListMinute", "PlayListSecond"};
    for (int i = 0; i < 6; ++i)
        text += keyLine(QLatin1String(partKeys[i]), QString::number(parts[i]));
    int number = 0;
    for (const PlayListItemPtr& item : list.items()) {
        if (!checkPlaylistPath(item->FileName)) {
            if (refused)
                *refused << item->FileName;
            continue;
        }
        const QString n = QString::number(++number);
        text += keyLine(QStringLiteral("File") + n, item->FileName);
        text += keyLine(QStringLiteral("Title") + n, item->Title);
        text += keyLine(QStringLiteral("Artist") + n, item->Artist);
        text += keyLine(QStringLiteral("Length") + n, QString::number(item->Length));
    }
    // With no entry written the count line has an empty value.
    text +=
        keyLine(QStringLiteral("NumberOfEntries"), number ? QString::number(number) : QString());
    return text + keyLine(QStringLiteral("Version"), QStringLiteral("2"));
}

// The message names only the file name, not its folder.
tags::Status unknownFormat(const QString& path) {
    return tags::Status::error(tags::ErrorCode::Unsupported,
                               QStringLiteral("\"%1\" is not a playlist (.m3u, .m3u8, .pls, .fls)")
                                   .arg(QFileInfo(path).fileName()));
}

} // namespace

// FileName is set for every format, Other included, before anything is read.
PlaylistReadResult readPlaylistText(const QString& text, PlaylistFormat format, const QString& path,
                                    TPlayList& list) {
    PlaylistReadResult result;
    list.FileName = path;
    switch (format) {
    case PlaylistFormat::M3u:
    case PlaylistFormat::M3u8:
        list.Clear();
        readM3u(text, path, list);
        break;
    case PlaylistFormat::Pls:
        list.Clear();
        readPls(text, path, list);
        break;
    // The base name and "Fav" are preset so an fls without PlayListName or Type keeps them. The
    // limit fields are not reset: a file without those keys leaves the list's earlier values.
    case PlaylistFormat::Fls: {
        list.Name = QFileInfo(path).completeBaseName();
        list.ListType = QStringLiteral("Fav");
        FlsReader reader(path, list, result);
        const QStringList lines = playlistLines(text);
        for (int i = 0; i < lines.size(); ++i)
            reader.readLine(lines.at(i), i + 1);
        reader.finish();
        break;
    }
    // An unknown format leaves the entries and the other fields untouched.
    case PlaylistFormat::Other:
        result.status = unknownFormat(path);
        break;
    }
    return result;
}

PlaylistReadResult readPlaylistFile(const QString& path, TPlayList& list) {
    // The extension is checked first, so an unknown one never touches the disk.
    const PlaylistFormat format = playlistFormatOf(path);
    if (format == PlaylistFormat::Other)
        return {unknownFormat(path), {}};
    const QFileInfo info(path);
    if (!info.exists())
        return {tags::Status::error(tags::ErrorCode::NotFound, QStringLiteral("no such file")), {}};
    // A FIFO or device would block the read or never end.
    if (!info.isFile())
        return {
            tags::Status::error(tags::ErrorCode::Unsupported, QStringLiteral("not a regular file")),
            {}};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {tags::Status::error(tags::ErrorCode::OpenFailed, file.errorString()), {}};
    const QByteArray bytes = file.readAll();
    // readAll gives what it got before an error, so the error state is checked before the partial
    // data is parsed.
    if (file.error() != QFileDevice::NoError)
        return {tags::Status::error(tags::ErrorCode::ReadFailed, file.errorString()), {}};
    // The bytes are decoded according to the format before the lines are split.
    return readPlaylistText(decodePlaylistText(bytes, format), format, path, list);
}

QString playlistText(const TPlayList& list, PlaylistFormat format, QStringList* refused) {
    switch (format) {
    case PlaylistFormat::M3u:
    case PlaylistFormat::M3u8:
        return m3uText(list, refused);
    case PlaylistFormat::Pls:
        return plsText(list, refused);
    case PlaylistFormat::Fls:
        return flsText(list, refused);
    case PlaylistFormat::Other:
        // Other produces an empty text.
        break;
    }
    return {};
}

PlaylistWriteResult writePlaylistFile(const QString& path, const TPlayList& list) {
    PlaylistWriteResult result;
    const PlaylistFormat format = playlistFormatOf(path);
    // An unknown extension is reported before any folder is made or file opened.
    if (format == PlaylistFormat::Other) {
        result.status = unknownFormat(path);
        return result;
    }
    const QString text = playlistText(list, format, &result.refusedPaths);
    // Missing folders on the path are created; its result is not checked, and a failure shows at
    // open.
    QDir().mkpath(folderOf(path));
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file; refused paths do not make the status an error.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        result.status = tags::Status::error(tags::ErrorCode::WriteFailed, file.errorString());
    return result;
}

} // namespace playlists
