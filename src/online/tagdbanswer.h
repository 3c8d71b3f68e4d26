#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace online {

/// One track of an answer candidate.
struct TagDBTrack {
    QString artist; ///< the candidate's artist name
    QString title;
    int number = 0; ///< 1-999 when the service sent one, else 0
};

/// One album the service offers for a query.
struct TagDBCandidate {
    QString album;
    int genre = 255; ///< an index of the genre list; 255 for none
    QString year;    ///< up to four digits, or empty
    QString artist;
    QList<TagDBTrack> tracks;
};

/// The service's answer for one file: status 1 means candidates follow, 2 too many results,
/// 3 database not available.
struct TagDBAnswer {
    int status = 0;
    QList<TagDBCandidate> candidates;
};

/// Maps the service's genre number to an index of the genre list (255: none).
int genreFromServiceId(int serviceId);
/// A value from the service as it may enter a tag: control characters removed, trimmed and
/// at most 1,024 characters long.
QString cleanServiceText(const QString& text);
/// The year of a service date ("2003", "2003-05-01"): its leading one to four digits, or empty.
QString yearFromServiceText(const QString& text);

/// Reads an answer document. A document that is not well-formed, declares a document type or
/// has no numeric status is refused with the reason in `error`.
std::optional<TagDBAnswer> readTagDBAnswer(const QByteArray& document, QString& error);

} // namespace online
