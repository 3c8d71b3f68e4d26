#pragma once

#include "operations/templatestore.h"

#include <QObject>

class QAction;
class QMenu;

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

    const operations::TTemplateStore& store() const { return m_store; }
    /// The text of the operation's selected template, else of its first runnable one; empty
    /// when the section has none.
    QString selectedText(operations::TemplateSection section) const;
    /// The selected template's name as stored in the settings.
    QString selectedName(operations::TemplateSection section) const;
    /// Refills every template menu from the store.
    void rebuild();

signals:
    /// An entry was chosen: run this template text for that operation.
    void runRequested(const QString& command, const QString& templateText);

private:
    void openStore();
    void fillMenu(operations::TemplateSection section);
    void choose(operations::TemplateSection section, const QString& name);

    TFormMain& m_window;
    operations::TTemplateStore m_store;
    QList<QAction*> m_entries[operations::kTemplateSectionCount];
};

/// The main-window command of a template operation ("ActRename" ...).
QString templateCommand(operations::TemplateSection section);

} // namespace app
