// varlo-cli update-check: asks a version file for a newer version and fetches its files.
#include "command.h"

#include "online/safedownload.h"
#include "online/updatecheck.h"

#include <QEventLoop>

namespace cli {

namespace {

// By default the running program's version is compared, with language EN; --version replaces
// running.
struct UpdateArgs {
    QString server;
    online::TProductInfo running = online::runningProduct();
    QString language = QStringLiteral("EN");
    int download = 0; ///< the slot number (1-5) to download; 0: none
    QString folder;
    online::NetworkSettings network;
};

// Copies the argument after i and moves i past it; false when i is the last index.
bool takeValue(const QStringList& args, int& i, QString& value) {
    if (i + 1 >= args.size())
        return false;
    value = args[++i];
    return true;
}

bool parseUpdateArgs(const QStringList& args, UpdateArgs& parsed, QTextStream& err) {
    bool ok = true;
    // ok is checked before each argument, so parsing stops at the first bad one.
    for (int i = 0; ok && i < args.size(); ++i) {
        const QString& arg = args[i];
        QString value;
        if (arg == QLatin1String("--server")) {
            ok = takeValue(args, i, parsed.server);
        } else if (arg == QLatin1String("--version")) {
            ok = takeValue(args, i, value) && online::parseVersionText(value, parsed.running);
        } else if (arg == QLatin1String("--lang")) {
            ok = takeValue(args, i, parsed.language);
        } else if (arg == QLatin1String("--download")) {
            ok = takeValue(args, i, value);
            // A missing or non-numeric value gives 0, which fails the range check below like any
            // number outside 1 to kFileSlots.
            parsed.download = value.toInt();
            ok &= parsed.download >= 1 && parsed.download <= online::TProductInfo::kFileSlots;
        } else if (arg == QLatin1String("--to")) {
            ok = takeValue(args, i, parsed.folder);
        } else if (arg == QLatin1String("--timeout")) {
            ok = takeValue(args, i, value);
            // toInt sets ok itself, so a non-numeric timeout fails parsing.
            parsed.network.timeoutSeconds = value.toInt(&ok);
        } else {
            ok = false;
        }
    }
    // --server is required, and --download and --to must come together: --download 2 without --to
    // leaves download non-zero but folder empty, the two sides differ, and the usage line is
    // printed.
    ok &= !parsed.server.isEmpty() && (parsed.download == 0) == parsed.folder.isEmpty();
    if (!ok)
        err << "usage: varlo-cli update-check --server VERSION-FILE-URL [--version A.B.C.D] "
               "[--lang CODE] [--download N --to DIR] [--timeout S]\n";
    return ok;
}

// Runs the asynchronous check in a local event loop and blocks until finished delivers the result,
// which the lambda copies before quitting the loop.
online::UpdateCheckResult check(const UpdateArgs& args) {
    online::TUpdateChecker checker(args.network);
    online::UpdateCheckResult result;
    QEventLoop loop;
    QObject::connect(&checker, &online::TUpdateChecker::finished, &loop,
                     [&](const online::UpdateCheckResult& r) {
                         result = r;
                         loop.quit();
                     });
    checker.start(args.server, args.running, args.language);
    loop.exec();
    return result;
}

// Same blocking pattern for one download; the downloader is given the expected size and SHA-256 of
// the file.
online::DownloadResult download(const UpdateArgs& args, const online::TProductFile& file) {
    online::TSafeDownload downloader(args.network);
    online::DownloadResult result;
    QEventLoop loop;
    QObject::connect(&downloader, &online::TSafeDownload::finished, &loop,
                     [&](const online::DownloadResult& r) {
                         result = r;
                         loop.quit();
                     });
    downloader.start(QUrl(file.url), args.folder, file.size, file.sha256);
    loop.exec();
    return result;
}

} // namespace

int runUpdateCheck(const QStringList& args, Io io) {
    UpdateArgs parsed;
    if (!parseUpdateArgs(args, parsed, io.err))
        return UsageError;
    const online::UpdateCheckResult result = check(parsed);
    if (result.kind == online::UpdateCheckResult::Failed) {
        io.err << "check failed: " << result.error << "\n";
        return SomeFailed;
    }
    if (result.kind == online::UpdateCheckResult::UpToDate) {
        io.out << "up to date (" << parsed.running.versionText() << ")\n";
        return Ok;
    }
    const online::TProductInfo& newest = result.newest;
    io.out << "new version " << newest.versionText() << "\n";
    const QList<int> offered = newest.offeredSlots();
    // Slots are 0-based in files but shown 1-based, so slot 0 prints as "file 1".
    for (const int slot : offered) {
        const online::TProductFile& file = newest.files[size_t(slot)];
        io.out << "file " << slot + 1 << ": " << online::downloadFileName(QUrl(file.url)) << "\t"
               << file.size << "\t" << file.url << "\n";
    }
    if (parsed.download == 0)
        return Ok;
    // The user's number is 1-based: --download 1 needs slot 0 to be offered and fetches files[0].
    if (!offered.contains(parsed.download - 1)) {
        io.err << "download failed: no file " << parsed.download << " is offered\n";
        return SomeFailed;
    }
    // Flushes the listing so it appears before the download blocks.
    io.out.flush();
    const online::DownloadResult saved =
        download(parsed, newest.files[size_t(parsed.download - 1)]);
    if (!saved.ok) {
        io.err << "download failed: " << saved.error << "\n";
        return SomeFailed;
    }
    io.out << "saved: " << saved.path << "\n";
    return Ok;
}

} // namespace cli
