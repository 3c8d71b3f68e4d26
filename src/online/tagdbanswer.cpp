/*
 * Turns an answer document into a TagDBAnswer. The XML tree must carry a numeric status, and only
 * under status 1 are its "cd" children read into candidates. Before they are stored, text values
 * go through cleanServiceText, the year through yearFromServiceText and the genre number through
 * genreFromServiceId.
 */
#include "tagdbanswer.h"

#include "xmltree.h"

#include <QRegularExpression>

namespace online {

namespace {

constexpr int kMaxValueLength = 1024;

TagDBCandidate readCandidate(const XmlNode& cd) {
    TagDBCandidate candidate;
    candidate.album = cleanServiceText(cd.childText(u"title"));
    candidate.year = yearFromServiceText(cd.childText(u"extd"));
    if (const XmlNode* artist = cd.child(u"artist"))
        candidate.artist = cleanServiceText(artist->childText(u"name"));
    if (const XmlNode* genres = cd.child(u"genres"))
        candidate.genre = genreFromServiceId(genres->childText(u"id").trimmed().toInt());
    if (const XmlNode* tracks = cd.child(u"tracks")) {
        for (const XmlNode& node : tracks->children) {
            TagDBTrack track;
            track.artist = candidate.artist;
            track.title = cleanServiceText(node.childText(u"title"));
            // toInt gives 0 for text that is not a number, so "07" gives 7, while "abc" and "1000"
            // both end as 0, the no-number value.
            const int number = node.childText(u"number").trimmed().toInt();
            track.number = number >= 1 && number <= 999 ? number : 0;
            candidate.tracks << track;
        }
    }
    return candidate;
}

} // namespace

int genreFromServiceId(int serviceId) {
    static const std::pair<int, int> kGenres[] = {{1, 0},  {2, 32}, {3, 2},   {5, 80}, {6, 8},
                                                  {8, 10}, {9, 16}, {10, 17}, {11, 24}};
    for (const auto& [service, genre] : kGenres)
        if (service == serviceId)
            return genre;
    return 255;
}

QString cleanServiceText(const QString& text) {
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text)
        if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            clean += c;
    return clean.trimmed().left(kMaxValueLength);
}

QString yearFromServiceText(const QString& text) {
    // The lookahead refuses a fifth digit: "2003-05-01" gives "2003" and " 99" gives "99", while
    // "12345" and "May 2003" give empty.
    static const QRegularExpression kYear(QStringLiteral("^\\s*(\\d{1,4})(?!\\d)"));
    const QRegularExpressionMatch match = kYear.match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

std::optional<TagDBAnswer> readTagDBAnswer(const QByteArray& document, QString& error) {
    const std::optional<XmlNode> root = readXmlTree(document, error);
    if (!root)
        return std::nullopt;
    bool ok = false;
    TagDBAnswer answer;
    answer.status = root->childText(u"status").trimmed().toInt(&ok);
    if (!ok) {
        error = QStringLiteral("the answer has no status");
        return std::nullopt;
    }
    // Any other status returns without candidates, even when the document holds cd elements.
    if (answer.status != 1)
        return answer;
    for (const XmlNode& node : root->children)
        if (node.name == QLatin1String("cd"))
            answer.candidates << readCandidate(node);
    return answer;
}

} // namespace online
