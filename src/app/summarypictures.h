#pragma once

#include "tags/audiofile.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <atomic>

namespace app {

/// The pictures the file summary shows, gathered on the GUI thread without reading a file:
/// a worker reads and decodes them.
struct SummaryPictureRequest {
    QList<QByteArray> tagPictures; ///< pictures of an object already read (or changed) in memory
    QString readPath;              ///< an object listed from the cache: the worker reads its tag
    QString folder;                ///< one file shown: searched when its tag holds no picture
    QSize box{127, 130};
    bool keepAspect = true;
};

/// More pixels than this and a picture is not decoded (a header may claim anything).
constexpr qint64 kMaxSummaryPicturePixels = 40'000'000;
/// At most this many pictures are taken from a file's folder.
constexpr int kMaxFolderPictures = 32;

/// The request for the shown files (GUI thread). Copies the in-memory pictures of one file;
/// an aggregate of several files shows no picture.
SummaryPictureRequest summaryPictureRequest(const QList<tags::FileHandle>& files, QSize box,
                                            bool keepAspect);

/// One picture decoded at the box's size (fitted or stretched); null when it does not decode
/// or claims more than kMaxSummaryPicturePixels.
QImage decodeSummaryPicture(const QByteArray& data, QSize box, bool keepAspect);

/// Worker side: the tag's pictures in frame order, else the folder's pictures; stops early
/// when `cancelled` is set.
QList<QImage> loadSummaryPictures(const SummaryPictureRequest& request,
                                  const std::atomic_bool& cancelled);

/// The placeholder shifted towards `panel`: every channel moves by the difference between the
/// panel colour and the placeholder's background (its pixel at 1,1), clamped to 0..255.
QImage tintedPlaceholder(const QImage& base, QColor panel);

} // namespace app
