// The collection file of DJ software (NML).
#include "exportwriter.h"

#include "tags/audiofile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QStorageInfo>
#include <QXmlStreamWriter>

namespace exporting {

using operations::TVN;

namespace {

// Accepts the XML 1.0 character set: tab, line feed and carriage return, plus three ranges that
// leave out the surrogates and U+FFFE and U+FFFF.
bool isXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

/// Characters XML 1.0 cannot hold (control characters, stray surrogates) become U+FFFD, so
/// one odd tag never makes the whole collection unreadable.
QString xmlSafe(const QString& text) {
    QString out;
    out.reserve(text.size());
    // Working on code points tests a surrogate pair as one character above U+FFFF, and that
    // character is kept.
    for (char32_t c : text.toUcs4())
        out += isXmlChar(c) ? QString::fromUcs4(&c, 1) : QString(QChar(0xFFFD));
    return out;
}

/// Attributes of one element; empty optional ones are never written.
struct Attributes {
    // A list rather than a map, so attributes are written in the order they were added.
    QList<std::pair<QString, QString>> list;
    void always(const char* name, const QString& value) {
        list.append({QLatin1String(name), value});
    }
    void ifSet(const char* name, const QString& value) {
        if (!value.isEmpty())
            always(name, value);
    }
};

class TNmlWriter : public TExportWriter {
public:
    TNmlWriter(const ExportOptions& options, QIODevice& out) : TExportWriter(options, out) {
        // Empty values stay empty instead of becoming the unknown text, so ifSet can drop them.
        m_script.UnknownIfEmpty = false;
        // The XML writer fills this in-memory buffer, and flush() moves its content to the device,
        // so only the text since the last flush is held in memory.
        m_buffer.open(QIODevice::ReadWrite);
        m_xml.setDevice(&m_buffer);
        m_xml.setAutoFormatting(true);
        m_xml.setAutoFormattingIndent(2);
    }

    tags::Status begin() override {
        // Opens NML, HEAD and PLAYLIST with fixed version, company and program attributes. HEAD is
        // closed at once, while NML and PLAYLIST stay open until writeEnd().
        m_xml.writeStartDocument(QStringLiteral("1.0"), false);
        m_xml.writeStartElement(QStringLiteral("NML"));
        m_xml.writeAttribute(QStringLiteral("VERSION"), QStringLiteral("5"));
        m_xml.writeStartElement(QStringLiteral("HEAD"));
        m_xml.writeAttribute(QStringLiteral("COMPANY"),
                             QStringLiteral("www.native-instruments.com"));
        m_xml.writeAttribute(QStringLiteral("PROGRAM"), QStringLiteral("Traktor DJ"));
        m_xml.writeEndElement();
        m_xml.writeStartElement(QStringLiteral("PLAYLIST"));
        // An empty playlist name gives the fixed title "New Playlist".
        const QString title = m_options.playlistName.isEmpty() ? QStringLiteral("New Playlist")
                                                               : m_options.playlistName;
        m_xml.writeAttribute(QStringLiteral("TITLE"), xmlSafe(title));
        // Sends the header to the device before any entry is written.
        flush();
        return tags::Status::success();
    }

protected:
    tags::Status writeFile(tags::TMP3& file) override {
        const QFileInfo info(file.FilePath());
        const bool onDisk = info.exists();
        QString title = value(TVN::vTit, file);
        // A missing title falls back to the file name without its last suffix, so "Song.live.mp3"
        // gives "Song.live". A file not on disk keeps an empty title.
        if (title.isEmpty() && onDisk)
            title = info.completeBaseName();
        m_xml.writeStartElement(QStringLiteral("ENTRY"));
        // ARTIST and TITLE go straight onto ENTRY, not through ifSet, so they are written even
        // when empty.
        writeAttributes({{{QStringLiteral("ARTIST"), value(TVN::vArt, file)},
                          {QStringLiteral("TITLE"), title}}});
        element("LOCATION", location(info, onDisk));
        Attributes album;
        album.ifSet("TITLE", value(TVN::vAlb, file));
        // toInt gives 0 for text that is not a plain number, such as "3/12". That value, like 0 or
        // a negative, leaves TRACK out.
        const int track = value(TVN::vTra, file).toInt();
        album.ifSet("TRACK", track > 0 ? QString::number(track) : QString());
        element("ALBUM", album);
        element("INFO", infoAttributes(file));
        Attributes tempo;
        tempo.ifSet("BPM", value(TVN::vBpm, file));
        element("TEMPO", tempo);
        m_xml.writeEndElement();
        flush();
        return tags::Status::success();
    }

    void writeEnd() override {
        // Closes PLAYLIST and NML, which begin() left open.
        m_xml.writeEndDocument();
        flush();
    }

private:
    // Example: "/mnt/usb/songs/a.mp3" on a volume mounted at "/mnt/usb" gives VOLUME "/mnt/usb/",
    // PATH "/mnt/usb/songs/", DIR "/songs/" and FILE "a.mp3".
    Attributes location(const QFileInfo& info, bool onDisk) {
        const QString folder = info.absolutePath();
        const QString volume = withSlash(mountPoint(folder));
        const QString path = withSlash(folder);
        Attributes attributes;
        if (onDisk) {
            attributes.ifSet("DIR", QLatin1Char('/') + path.mid(volume.size()));
            attributes.ifSet("FILE", info.fileName());
        }
        attributes.ifSet("PATH", path);
        // A file missing from disk gets only PATH and VOLUME "/", with no DIR or FILE.
        attributes.ifSet("VOLUME", onDisk ? volume : QStringLiteral("/"));
        return attributes;
    }

    Attributes infoAttributes(tags::TMP3& file) const {
        const QString comment = value(TVN::vCom, file);
        const QString genre = value(TVN::vGen, file);
        Attributes attributes;
        // When both comment and genre are empty, INFO is omitted, because element() skips an empty
        // list. Otherwise the two zero counters are always added.
        if (comment.isEmpty() && genre.isEmpty())
            return attributes;
        attributes.ifSet("COMMENT", comment);
        attributes.ifSet("GENRE", genre);
        attributes.ifSet("KEY", genre);
        attributes.ifSet("KEY_LYRICS", comment);
        attributes.ifSet("LABEL", value(TVN::vPub, file));
        attributes.always("PLAYCOUNT", QStringLiteral("0"));
        attributes.ifSet("PRODUCER", value(TVN::vCmp, file));
        attributes.always("RANKING", QStringLiteral("0"));
        return attributes;
    }

    static QString withSlash(const QString& folder) {
        return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    }

    /// One mount-table look-up per folder, not per file.
    QString mountPoint(const QString& folder) {
        // Keyed by folder, so files of one folder share a single QStorageInfo query.
        auto found = m_mountPoints.constFind(folder);
        if (found == m_mountPoints.constEnd())
            found = m_mountPoints.insert(folder, QStorageInfo(folder).rootPath());
        // An empty root path, which QStorageInfo gives for a path it cannot place on a volume,
        // counts as "/".
        return found->isEmpty() ? QStringLiteral("/") : *found;
    }

    void element(const char* name, const Attributes& attributes) {
        // An element with no attributes is not written at all.
        if (attributes.list.isEmpty())
            return;
        // QXmlStreamWriter attaches the attributes written next to this empty element.
        m_xml.writeEmptyElement(QLatin1String(name));
        writeAttributes(attributes);
    }

    void writeAttributes(const Attributes& attributes) {
        for (const auto& [name, text] : attributes.list)
            m_xml.writeAttribute(name, xmlSafe(text));
    }

    /// Hands what the XML writer produced so far to the device, with CR LF line ends (line
    /// breaks inside values are written as references, never raw).
    void flush() {
        QByteArray bytes = m_buffer.data();
        // Replacing on the encoded bytes works because UTF-8 never uses byte 0x0A inside a
        // multi-byte character.
        bytes.replace("\n", "\r\n");
        writeBytes(bytes);
        // Emptying and rewinding the buffer makes the next flush hand on only the text written
        // after this one.
        m_buffer.buffer().clear();
        m_buffer.seek(0);
    }

    QBuffer m_buffer;
    QXmlStreamWriter m_xml;
    QHash<QString, QString> m_mountPoints;
};

} // namespace

std::unique_ptr<TExportWriter> createNmlWriter(const ExportOptions& options, QIODevice& out) {
    return std::make_unique<TNmlWriter>(options, out);
}

} // namespace exporting
