// varlo-cli templates: the stored templates, read without changing the store.
#include "cliescape.h"
#include "templaterun.h"

#include "operations/templatestore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace cli {

namespace {

// Text mode prints one tab-separated line per template with name and text passed through
// escapeValue; JSON mode collects objects and prints one indented array after the loop.
void printTemplates(const operations::TTemplateStore& store, bool json, QTextStream& out) {
    QJsonArray array;
    for (const auto& [section, entry] : store.allTemplates()) {
        if (json)
            array.append(QJsonObject{{"section", operations::sectionName(section)},
                                     {"name", entry.name},
                                     {"template", entry.text}});
        else
            out << operations::sectionName(section) << '\t' << escapeValue(entry.name) << '\t'
                << escapeValue(entry.text) << '\n';
    }
    if (json)
        out << QJsonDocument(array).toJson(QJsonDocument::Indented);
}

} // namespace

operations::TTemplateStore openStoreForReading(const QString& path, QTextStream& err,
                                               bool& damaged) {
    operations::TemplateStoreReport report;
    operations::TTemplateStore store =
        operations::TTemplateStore::open(path, report, /*changeFiles=*/false);
    // Conversion notes are printed even when the store opened normally.
    for (const QString& note : report.conversion)
        err << escapedPath(path) << ": " << note << "\n";
    // Restored means the backup was loaded, Empty that nothing could be; both count as damaged.
    damaged = report.state == operations::TemplateStoreReport::Restored ||
              report.state == operations::TemplateStoreReport::Empty;
    if (damaged)
        err << escapedPath(path) << ": " << report.message
            << (report.state == operations::TemplateStoreReport::Restored
                    ? QStringLiteral("; showing the backup")
                    : QStringLiteral("; no backup"))
            << "\n";
    return store;
}

int runTemplates(const QStringList& args, Io io) {
    bool json = false;
    QString path = operations::TTemplateStore::defaultPath();
    // Only --json and --store FILE are accepted; anything else, or --store without a value, is a
    // usage error.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--json")) {
            json = true;
        } else if (args[i] == QLatin1String("--store") && i + 1 < args.size()) {
            path = args[++i];
        } else {
            io.err << "usage: varlo-cli templates [--json] [--store FILE]\n";
            return UsageError;
        }
    }
    bool damaged = false;
    const operations::TTemplateStore store = openStoreForReading(path, io.err, damaged);
    printTemplates(store, json, io.out);
    // Templates are listed even from a backup, but the run still returns SomeFailed.
    return damaged ? SomeFailed : Ok;
}

} // namespace cli
