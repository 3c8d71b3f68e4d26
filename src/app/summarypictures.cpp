/*
 * Turns the shown files into a picture request on the GUI thread, then, on a worker, into images
 * decoded at the box size. summaryPictureRequest picks the source: pictures copied from a
 * synchronised or changed object, a path whose tag the worker reads otherwise, and the file's
 * folder as a fallback. loadSummaryPictures gathers the bytes and decodes each through
 * decodeSummaryPicture.
 */
#include "summarypictures.h"

#include "editors/ui/coverimage.h"
#include "operations/filesummary.h"
#include "tags/id3picture.h"
#include "tags/noreadscope.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace app {

namespace {

QList<QByteArray> tagPictures(tags::TMP3& file) {
    QList<QByteArray> pictures;
    tags::TID3v2& tag = file.ID3v2();
    for (int i = 0; i < tag.frameCount(); ++i) {
        if (tag.frame(i).id == "APIC")
            pictures.append(tags::PictureData(tag.frame(i)));
    }
    return pictures;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    // A picture larger than this is no cover; reading it would only waste memory.
    constexpr qint64 kMaxPictureFileBytes = 64 * 1024 * 1024;
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxPictureFileBytes)
        return {};
    return file.readAll();
}

} // namespace

SummaryPictureRequest summaryPictureRequest(const QList<tags::FileHandle>& files, QSize box,
                                            bool keepAspect) {
    SummaryPictureRequest request;
    request.box = box;
    request.keepAspect = keepAspect;
    // Several files or a null handle give a request with no source, so the worker returns no
    // pictures.
    if (files.size() != 1 || !files.first())
        return request;
    tags::TMP3& file = *files.first();
    // These pictures are copied now, so the worker never touches the object; otherwise only its
    // path is passed on.
    if (file.IsSyn() || file.Changed()) {
        tags::NoReadScope noRead(file);
        request.tagPictures = tagPictures(file);
    } else {
        request.readPath = file.FilePath();
    }
    request.folder = QFileInfo(file.FilePath()).absolutePath();
    return request;
}

QImage decodeSummaryPicture(const QByteArray& data, QSize box, bool keepAspect) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // The product is taken in 64 bits, since for example 50000 x 50000 = 2.5 billion would
    // overflow int.
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxSummaryPicturePixels)
        return {};
    reader.setScaledSize(keepAspect ? editors::TCoverImage::fitted(size, box) : box);
    return reader.read();
}

QList<QImage> loadSummaryPictures(const SummaryPictureRequest& request,
                                  const std::atomic_bool& cancelled) {
    QList<QByteArray> sources = request.tagPictures;
    if (!request.readPath.isEmpty()) {
        tags::TMP3 file(request.readPath);
        sources = tagPictures(file);
    }
    // The folder is searched only when the tag gave nothing; an unreadable or oversized file gives
    // empty bytes, which then fail to decode.
    if (sources.isEmpty() && !request.folder.isEmpty()) {
        for (const QString& path :
             operations::folderPictureFiles(request.folder, kMaxFolderPictures))
            sources.append(fileBytes(path));
    }
    QList<QImage> images;
    for (const QByteArray& data : sources) {
        // A cancelled load returns nothing rather than a partial set.
        if (cancelled)
            return {};
        QImage image = decodeSummaryPicture(data, request.box, request.keepAspect);
        if (!image.isNull())
            images.append(std::move(image));
    }
    return images;
}

QImage tintedPlaceholder(const QImage& base, QColor panel) {
    QImage tinted = base.convertToFormat(QImage::Format_RGB32);
    if (tinted.width() < 2 || tinted.height() < 2)
        return tinted;
    // Example: a panel red of 200 and a background red of 240 give dr = -40, so a pixel red of 250
    // becomes 210 and one of 20 clamps to 0. Images smaller than 2x2 have no pixel at 1,1 and are
    // only converted.
    const QColor reference = tinted.pixelColor(1, 1);
    const int dr = panel.red() - reference.red();
    const int dg = panel.green() - reference.green();
    const int db = panel.blue() - reference.blue();
    for (int y = 0; y < tinted.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(tinted.scanLine(y));
        for (int x = 0; x < tinted.width(); ++x) {
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + dr, 0, 255), std::clamp(qGreen(p) + dg, 0, 255),
                           std::clamp(qBlue(p) + db, 0, 255));
        }
    }
    return tinted;
}

} // namespace app
