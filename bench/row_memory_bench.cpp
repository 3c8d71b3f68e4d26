// Memory held per listed file (figures, not a test): reads every audio file of FOLDER as the
// folder scanner does and keeps the objects, then builds the same number of objects from
// their cache texts as a cached listing does, and prints the heap growth per object.
#include "library/cachedlisting.h"
#include "library/folderwalk.h"
#include "tags/audiofile.h"

#include <QCoreApplication>
#include <QTextStream>

#include <malloc.h>

#include <memory>
#include <vector>

namespace {

size_t heapInUse() {
    return mallinfo2().uordblks + mallinfo2().hblkhd;
}

void report(QTextStream& out, const char* what, size_t before, size_t count) {
    const double perFile = count ? double(heapInUse() - before) / double(count) : 0.0;
    out << what << ": " << count << " files, " << qRound64(perFile) << " bytes of heap per file\n";
    out.flush();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: row-memory-bench FOLDER\n";
        return 2;
    }
    out << "sizeof(TMP3) " << sizeof(tags::TMP3) << ", sizeof(TID3v2) " << sizeof(tags::TID3v2)
        << ", sizeof(TOggVorbis) " << sizeof(tags::TOggVorbis) << ", sizeof(TWMA) "
        << sizeof(tags::TWMA) << ", sizeof(TAPEtag) " << sizeof(tags::TAPEtag) << "\n";
    const tags::TagOptions options;
    const QStringList paths =
        library::audioFilesIn(args[1], true, library::audioExtensions()).files;
    const library::FileReader read = library::fileReader(options);

    std::vector<std::shared_ptr<tags::TMP3>> read_;
    read_.reserve(size_t(paths.size()));
    QStringList texts;
    size_t before = heapInUse();
    for (const QString& path : paths)
        if (auto file = read(path)) {
            file->compact(); // as the scanners hand objects over
            read_.push_back(std::shared_ptr<tags::TMP3>(std::move(file)));
        }
    report(out, "read from disk", before, read_.size());

    for (const auto& file : read_)
        texts << file->ToCacheString(options.tagMode);
    std::vector<std::shared_ptr<tags::TMP3>> cached;
    cached.reserve(read_.size());
    before = heapInUse();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        auto file = std::make_shared<tags::TMP3>(QString(), options, nullptr);
        if (file->FromCacheString(texts[i])) {
            file->setFilePath(read_[size_t(i)]->FilePath());
            file->compact();
            cached.push_back(std::move(file));
        }
    }
    report(out, "built from cache texts", before, cached.size());
    qsizetype textBytes = 0;
    for (const QString& text : texts)
        textBytes += text.size() * 2;
    out << "cache text: " << (texts.isEmpty() ? 0 : textBytes / texts.size())
        << " bytes per file (UTF-16)\n";
    return 0;
}
