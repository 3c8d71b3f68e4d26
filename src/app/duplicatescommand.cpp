#include "duplicatescommand.h"

#include "commandset.h"
#include "duplicates/ui/formfd.h"
#include "operations/listsession.h"

#include <QPointer>
#include <QSet>

namespace app {

namespace {

/// Owns the finder and its prompter for the life of the main window.
class FinderHost : public QObject {
public:
    explicit FinderHost(QWidget* window) : QObject(window), m_window(window), m_prompter(window) {}

    duplicates::TFormFD& finder(operations::TListSession& session) {
        if (!m_finder) {
            m_finder = new duplicates::TFormFD(m_prompter, nullptr, m_window);
            m_finder->setWindowModality(Qt::ApplicationModal);
            QObject::connect(
                m_finder, &duplicates::TFormFD::filesTrashed, this,
                [&session](const QStringList& paths) { dropTrashedRows(session, paths); });
        }
        return *m_finder;
    }

private:
    static void dropTrashedRows(operations::TListSession& session, const QStringList& paths) {
        const QSet<QString> gone(paths.begin(), paths.end());
        QList<library::FileHandle> rows;
        for (const library::FileHandle& file : session.files())
            if (gone.contains(file->FilePath()) && !file->Changed())
                rows << file;
        if (!rows.isEmpty())
            session.removeFiles(rows);
    }

    QWidget* m_window;
    duplicates::TMessageBoxFinderPrompter m_prompter;
    QPointer<duplicates::TFormFD> m_finder;
};

} // namespace

void connectFindDuplicatesCommand(TCommandSet& commands, operations::TListSession& session,
                                  QWidget* window) {
    auto* host = new FinderHost(window);
    commands.setHandler(QStringLiteral("ActFindDuplicates"), [host, &session] {
        duplicates::TFormFD& finder = host->finder(session);
        if (finder.phase() == duplicates::TFormFD::Phase::Idle &&
            !session.currentFolder().isEmpty())
            finder.setFolder(session.currentFolder());
        finder.show();
        finder.raise();
    });
}

} // namespace app
