#pragma once

#include "library/filehandle.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QHeaderView;

namespace exporting {
class TFormPrintTemplates;
}
namespace importing {
struct ImportReport;
}

namespace app {

class TFormMain;

/// The main window's export, print and import commands: "ActExport" opens the export wizard
/// on the selected rows, "ActPrintTemplates" the print window (made on first use and kept),
/// "ActionImportData" the import wizard. The windows borrow the rows' objects and read them
/// on the GUI thread; the rows are held until the window closes.
class TExportImportCommands : public QObject {
    Q_OBJECT
public:
    explicit TExportImportCommands(TFormMain& window);

    void exportSelection();
    /// Opens the export wizard on `files`, which it holds until it closes.
    void exportFiles(const QList<library::FileHandle>& files);
    void printSelection();
    void importData();

    /// The print window, once it was opened.
    exporting::TFormPrintTemplates* printWindow() const;

    /// Where an import goes by default: the last import's folder when the user chose one,
    /// else the Music folder when it exists, else `lastUsed`. `genericDefault` is what the
    /// store gives a folder value the user never set.
    static QString importDestination(const QString& lastUsed, const QString& genericDefault,
                                     const QString& musicFolder);
    /// The captions of the export fields the list's visible columns show, in display order.
    static QStringList shownFieldCaptions(const QHeaderView& header);
    /// Whether an import put a file into `folder` (or below it).
    static bool importedInto(const importing::ImportReport& report, const QString& folder);

private:
    /// The selected rows; a notice and nothing when none is selected or a run is busy.
    QList<library::FileHandle> selectionToUse();
    void refreshAfterImport(const importing::ImportReport& report);

    TFormMain& m_window;
    QPointer<exporting::TFormPrintTemplates> m_print;
    QList<library::FileHandle> m_printed; ///< the print window's rows while it is open
};

} // namespace app
