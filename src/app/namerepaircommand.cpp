/*
 * Asks for the encoding the old names were written in, rejects an unknown encoding, runs the
 * repair below a folder and shows one report. The attached command does nothing while the session
 * scans, is busy or has no folder. In playlist mode it uses the playlist's directory, and it
 * refreshes the session only when some name was renamed.
 */
#include "namerepaircommand.h"

#include "commandset.h"
#include "library/namerepair.h"
#include "operations/listsession.h"
#include "prompter.h"

#include <QFileInfo>

namespace app {

bool repairNameEncoding(const QString& folder, operations::TPrompter& prompter,
                        const std::function<QString(const QString& key)>& text) {
    const QString title = text(QStringLiteral("RepairNamesTitle"));
    library::NameRepairOptions options;
    const std::optional<QString> encoding =
        prompter.askText(title, text(QStringLiteral("RepairNamesEncoding")), options.encoding);
    // No value means the question was cancelled.
    if (!encoding)
        return false;
    options.encoding = encoding->trimmed();
    if (!library::isKnownEncoding(options.encoding)) {
        prompter.inform(title, text(QStringLiteral("RepairNamesUnknown")).arg(options.encoding));
        return false;
    }
    const library::NameRepairReport report = library::repairNames(folder, options);
    // With nothing renamed and nothing failed, an information box replaces the report and nothing
    // is refreshed.
    if (report.renamed.isEmpty() && report.failed.isEmpty()) {
        prompter.inform(title, text(QStringLiteral("RepairNamesNone")).arg(folder));
        return false;
    }
    prompter.showProblems(title,
                          text(QStringLiteral("RepairNamesReport"))
                              .arg(report.renamed.size())
                              .arg(report.failed.size()),
                          report.renamed + report.failed + report.notes);
    // Failures alone still return false, so the list is read again only after a real rename.
    return !report.renamed.isEmpty();
}

void connectNameRepairCommand(TCommandSet& commands, operations::TListSession& session,
                              operations::TPrompter& prompter,
                              std::function<QString(const QString& key)> text) {
    commands.setHandler(
        QStringLiteral("ActRepairNameEncoding"), [&session, &prompter, text = std::move(text)] {
            if (session.isScanning() || session.isBusy() || session.currentFolder().isEmpty())
                return;
            // absolutePath gives the directory that holds the playlist: "/m/list.m3u" gives "/m".
            const QString folder = session.playlistMode()
                                       ? QFileInfo(session.currentFolder()).absolutePath()
                                       : session.currentFolder();
            if (repairNameEncoding(folder, prompter, text))
                session.refresh();
        });
}

} // namespace app
