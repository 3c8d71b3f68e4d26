// Export writers, the print page and the import run: times, memory growth and, where a
// window is involved, the longest event-loop stall.
//
//   export-import-bench writers [--files N]      each writer, N in-memory files x 10 fields
//   export-import-bench print [--files N]        print page filled and laid out, offscreen
//   export-import-bench import-dry-run FOLDER    flat dry-run import of a folder's files
//   export-import-bench import-copy SOURCE DEST  complete-structure import of a tree
//
// The print part needs QT_QPA_PLATFORM=offscreen (or a display). make-import-corpus.sh
// makes the folders the import parts read.
#include "export/exportwriter.h"
#include "export/ui/formprinttemplates.h"
#include "import/importrun.h"
#include "settings/multilanguage.h"
#include "tags/audiofile.h"

#include "procstatus.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using exporting::ExportFormat;
using operations::TVN;
using tags::Field;

// Folders repeat every 997 artists and 89 albums. The values contain quotes, &, <, >, commas and a
// tab, characters that formats such as HTML and CSV must escape.
std::vector<std::unique_ptr<tags::TMP3>> makeFiles(int count) {
    std::vector<std::unique_ptr<tags::TMP3>> files;
    files.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        auto file = std::make_unique<tags::TMP3>();
        const QString folder =
            QStringLiteral("/music/Artist %1/Album %2/").arg(i % 997).arg(i % 89);
        file->setFilePath(folder + QStringLiteral("%1 Song number %2.mp3").arg(i % 20).arg(i));
        file->setNewFileDir(folder);
        file->setFileName(QStringLiteral("%1 Song number %2").arg(i % 20).arg(i));
        file->set(Field::Artist, QStringLiteral("Artist %1 & \"friends\"").arg(i % 997));
        file->set(Field::Title, QStringLiteral("Song number %1, <live>").arg(i));
        file->set(Field::Album, QStringLiteral("Album %1").arg(i % 89));
        file->set(Field::Year, QString::number(1960 + i % 60));
        file->set(Field::GenreStr, QStringLiteral("Genre %1").arg(i % 120));
        file->set(Field::Comment, QStringLiteral("Comment\twith a tab %1").arg(i));
        file->set(Field::Composer, QStringLiteral("Composer %1").arg(i % 300));
        files.push_back(std::move(file));
    }
    return files;
}

// Both the writers run and the print page use these fields, one cell or column per field.
const QList<TVN> kTenFields = {TVN::vArt, TVN::vTit, TVN::vAlb, TVN::vTra, TVN::vYea,
                               TVN::vGen, TVN::vCom, TVN::vCmp, TVN::vNam, TVN::vLen};

// Between the Block and File markers is one table row, holding one cell per field with that
// field's variable code. The File section repeats for each file.
QString templateText(const QList<TVN>& fields) {
    QString cells;
    for (TVN field : fields)
        cells += QStringLiteral("<td>") + operations::variableCode(field) + QStringLiteral("</td>");
    return QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><table>\n"
                          "<!--Varlo.Block--><!--Varlo.File--><tr>%1</tr>\n<!--/Varlo.File-->"
                          "<!--/Varlo.Block--></table></body></html>\n")
        .arg(cells);
}

// Returns 1 as soon as the template or an output file cannot be opened, or a writer cannot be
// created. Otherwise it returns 0 after every format has run.
int writers(int count) {
    QTemporaryDir dir;
    QFile templateFile(dir.filePath(QStringLiteral("template.htm")));
    if (!templateFile.open(QIODevice::WriteOnly))
        return 1;
    templateFile.write(templateText(kTenFields).toUtf8());
    templateFile.close();
    const qint64 before = statusKiB("VmRSS");
    auto files = makeFiles(count);
    const qint64 withFiles = statusKiB("VmRSS");
    std::printf("%d in-memory files: %lld MB\n", count, (withFiles - before) / 1024);
    std::printf("%-10s %10s %12s %14s\n", "format", "time (s)", "output (MB)", "RSS growth (MB)");
    for (const exporting::FormatInfo& info : exporting::exportFormats()) {
        exporting::ExportOptions options = exporting::wizardDefaults(info.format);
        options.fields = kTenFields;
        options.templatePath = templateFile.fileName();
        options.outputPath = dir.filePath(QStringLiteral("out") + QLatin1String(info.extension));
        QFile out(options.outputPath);
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        // The peak is reset before each format, so the peak VmHWM minus the VmRSS taken just after
        // the reset is the growth caused by that writer alone.
        resetPeakRss();
        const qint64 start = statusKiB("VmRSS");
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<exporting::TExportWriter> writer;
        if (!exporting::createExportWriter(options, out, writer))
            return 1;
        writer->begin();
        for (const auto& file : files)
            writer->add(*file);
        writer->finish();
        out.close();
        const double seconds = clock.nsecsElapsed() / 1e9;
        // The output size is read after close, so everything the writer produced is counted.
        std::printf("%-10s %10.2f %12.1f %14.1f\n", info.name, seconds,
                    double(out.size()) / (1 << 20), double(statusKiB("VmHWM") - start) / 1024);
        // Each output is removed before the next format runs, so the temporary folder holds only
        // one at a time.
        QFile::remove(out.fileName());
    }
    return 0;
}

/// Ticks every 5 ms and remembers the longest gap between two ticks.
class StallWatch : public QObject {
public:
    // restart() returns the time since the previous tick and starts a new gap, so every tick
    // records the gap it closes.
    StallWatch() {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this,
                [this] { m_longest = qMax(m_longest, m_clock.restart()); });
        m_clock.start();
        m_timer.start();
    }
    // Includes the gap still open since the last tick, so a stall that has not yet let the timer
    // fire is counted too.
    qint64 longest() const { return qMax(m_longest, m_clock.elapsed()); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

int print(int count) {
    QTemporaryDir dir;
    const QString templatePath = dir.filePath(QStringLiteral("Template.htm"));
    QFile templateFile(templatePath);
    if (!templateFile.open(QIODevice::WriteOnly))
        return 1;
    templateFile.write(templateText(kTenFields).toUtf8());
    templateFile.close();
    auto files = makeFiles(count);
    QList<tags::TMP3*> borrowed;
    for (const auto& file : files)
        borrowed << file.get();
    QSettings store(dir.filePath(QStringLiteral("store.ini")), QSettings::IniFormat);
    settings::TMultiLanguage language;
    exporting::TFormPrintTemplates window(store, dir.filePath(QStringLiteral("data")), language);
    window.show();
    window.chooseTemplate(templatePath); // a first, empty build
    // Processing events here lets the first build settle before the files are set, so the timed
    // rebuild covers the files.
    QApplication::processEvents();
    window.setFiles(borrowed, false);

    QElapsedTimer clock;
    bool built = false;
    QObject::connect(&window, &exporting::TFormPrintTemplates::pageBuilt, [&] { built = true; });
    // Created just before the clock starts, so the gaps it records fall inside the timed rebuild.
    std::unique_ptr<StallWatch> watch = std::make_unique<StallWatch>();
    clock.start();
    if (!window.rebuild())
        return 1;
    // Events are processed until pageBuilt fires. There is no timeout, so a page that never
    // finishes building keeps the benchmark waiting.
    while (!built)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double shown = clock.nsecsElapsed() / 1e9;
    // The "drawn" figure is read from the same clock while printf's arguments are evaluated, which
    // is after `shown`.
    std::printf("print page of %d files x 10 fields: filled, laid out and shown %.2f s (drawn "
                "%.2f s), longest event-loop stall %lld ms, %d characters\n",
                count, shown, clock.nsecsElapsed() / 1e9, watch->longest(),
                int(window.pageText().size()));
    return 0;
}

// Peak RSS is reset first, so the VmHWM printed is the peak during this import, in MB. The exit
// code is 0 only when no entry failed.
int importRun(importing::ImportSettings settings, const char* what) {
    resetPeakRss();
    QElapsedTimer clock;
    clock.start();
    importing::TImportRun run(settings, {});
    const importing::ImportReport report = run.run();
    const double seconds = clock.nsecsElapsed() / 1e9;
    using Outcome = importing::ImportEntry::Outcome;
    std::printf("%s: %.2f s, %d entries (%d copied, %d skipped, %d failed, %d created), peak RSS "
                "%lld MB\n",
                what, seconds, int(report.entries.size()), report.count(Outcome::Copied),
                report.count(Outcome::Skipped), report.count(Outcome::Failed),
                report.count(Outcome::Created), statusKiB("VmHWM") / 1024);
    return report.count(Outcome::Failed) == 0 ? 0 : 1;
}

// Returns the number that follows `name`. The fallback is used when the name is missing or is the
// last argument; text that is not a number gives 0 through toInt.
int intArgument(const QStringList& args, const QString& name, int fallback) {
    const int at = int(args.indexOf(name));
    return at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : fallback;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The program name is dropped so that args[0] names the part to run.
    const QStringList args = app.arguments().mid(1);
    const QString part = args.value(0);
    if (part == QLatin1String("writers"))
        return writers(intArgument(args, QStringLiteral("--files"), 100000));
    if (part == QLatin1String("print"))
        return print(intArgument(args, QStringLiteral("--files"), 10000));
    // Needs exactly the part name and two paths. Any other shape reaches the usage text and exits
    // with 2.
    if (part == QLatin1String("import-dry-run") && args.size() == 3) {
        importing::ImportSettings settings;
        settings.sources = {args[1]};
        settings.destination = args[2];
        settings.dryRun = true;
        return importRun(settings, "flat dry-run import");
    }
    if (part == QLatin1String("import-copy") && args.size() == 3) {
        importing::ImportSettings settings;
        settings.sources = {args[1]};
        settings.destination = args[2];
        settings.structure = importing::ImportStructure::KeepStructure;
        return importRun(settings, "complete-structure import");
    }
    std::fprintf(stderr, "usage: export-import-bench writers|print [--files N]\n"
                         "       export-import-bench import-dry-run FOLDER DEST\n"
                         "       export-import-bench import-copy SOURCE DEST\n");
    return 2;
}
