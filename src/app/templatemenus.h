#pragma once

#include "operations/templatepreview.h"
#include "operations/templatestore.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QAction;
class QMenu;

namespace operations {
class TTemplateManagerForm;
struct TemplateEditorContext;
} // namespace operations

namespace app {

class TFormMain;

/// The template store of the main window and the template menus it fills: the stored
/// templates of each operation after the entries already in its menu ("&Automatic" heads the
/// generate list), "-" as a separator, the selected entry checked. The operation's own
/// command (and its shortcut) runs the selected entry; an entry runs itself and becomes the
/// selected one.
class TTemplateMenus : public QObject {
    Q_OBJECT
public:
    explicit TTemplateMenus(TFormMain& window);
    ~TTemplateMenus() override;

    const operations::TTemplateStore& store() const { return m_store; }
    /// The text of the operation's selected template, else of its first runnable one; empty
    /// when the section has none.
    QString selectedText(operations::TemplateSection section) const;
    /// The selected template's name as stored in the settings.
    QString selectedName(operations::TemplateSection section) const;
    /// Refills every template menu from the store.
    void rebuild();
    /// Opens the template manager on the operation's tab (the entry "DefineTemplates" and a
    /// right click on the operation's toolbar button). After OK the store is written and the
    /// menus are filled again.
    operations::TTemplateManagerForm* showManager(operations::TemplateSection section);
    /// What running a template reads now: the options, the common mode and the open folder.
    operations::TemplateRunOptions runOptions() const;

signals:
    /// An entry was chosen: run this template text for that operation.
    void runRequested(const QString& command, const QString& templateText);

private:
    void openStore();
    void fillMenu(operations::TemplateSection section);
    void choose(operations::TemplateSection section, const QString& name);
    void addManagerEntry(QMenu* menu, operations::TemplateSection section);
    void connectToolBarButtons();
    void takeManagerResult(const operations::TTemplateStore& store);

    TFormMain& m_window;
    operations::TTemplateStore m_store;
    QList<QAction*> m_entries[operations::kTemplateSectionCount];
    /// False when a damaged store file could not be moved aside: saving would replace it.
    bool m_mayWrite = true;
    std::unique_ptr<operations::TemplateEditorContext> m_editorContext;
    QPointer<operations::TTemplateManagerForm> m_manager;
};

/// The main-window command of a template operation ("ActRename" ...).
QString templateCommand(operations::TemplateSection section);
/// The operation of a template command; nothing for other commands.
std::optional<operations::TemplateSection> templateSection(const QString& command);

} // namespace app
