// The template menus of the main window, filled from the template store.
#include "templatemenus.h"

#include "commandset.h"
#include "mainwindow.h"
#include "operations/restructure.h"
#include "operations/ui/templateeditorcontext.h"
#include "operations/ui/templatemanagerform.h"
#include "prompter.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace app {

namespace {

using operations::TemplateSection;

// Indexed by TemplateSection, so the order here must match the enum's; templateCommand and
// templateSection both rely on it.
const char* const kCommands[operations::kTemplateSectionCount] = {
    "ActRestructure", "ActRename", "ActGenerateTag", "ActSwap", "ActExtract"};

/// A template name as a menu caption: "&" would otherwise underline the next letter.
QString captionOf(const QString& name) {
    // Example: "Rock & Roll" becomes "Rock && Roll", which the menu shows with a single ampersand.
    return QString(name).replace(QLatin1Char('&'), QLatin1String("&&"));
}

/// Marks the entries that run a template, which are enabled while their command is.
const char* const kRunnable = "runsTemplate";

bool runnable(TemplateSection section, const operations::StoredTemplate& entry) {
    // Separators never run; a Restructure template for which isVolumeRootOnly holds is listed but
    // not runnable.
    return !entry.isSeparator() &&
           !(section == TemplateSection::Restructure && operations::isVolumeRootOnly(entry.text));
}

} // namespace

QString templateCommand(TemplateSection section) {
    return QLatin1String(kCommands[int(section)]);
}

std::optional<TemplateSection> templateSection(const QString& command) {
    // Linear search over the command names; any other name, such as an unrelated action's, gives
    // nullopt.
    for (int i = 0; i < operations::kTemplateSectionCount; ++i)
        if (command == QLatin1String(kCommands[i]))
            return TemplateSection(i);
    return std::nullopt;
}

TTemplateMenus::TTemplateMenus(TFormMain& window) : QObject(&window), m_window(window) {
    // openStore must come first: rebuild reads the store and the selections it adopts.
    openStore();
    rebuild();
    connectToolBarButtons();
    for (int i = 0; i < operations::kTemplateSectionCount; ++i) {
        const auto section = TemplateSection(i);
        // The owner command's enabled state is copied only to runnable entries; separators,
        // non-runnable templates and the manager entry keep their own.
        connect(m_window.commands().action(templateCommand(section)), &QAction::enabledChanged,
                this, [this, section](bool enabled) {
                    for (QAction* entry : std::as_const(m_entries[int(section)]))
                        if (entry->property(kRunnable).toBool())
                            entry->setEnabled(enabled);
                });
    }
}

TTemplateMenus::~TTemplateMenus() = default;

void TTemplateMenus::connectToolBarButtons() {
    // Only buttons whose default action is named after a template command get the right-click
    // manager.
    for (QToolButton* button : m_window.findChildren<QToolButton*>()) {
        const std::optional<TemplateSection> section =
            button->defaultAction() ? templateSection(button->defaultAction()->objectName())
                                    : std::nullopt;
        if (!section)
            continue;
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(button, &QWidget::customContextMenuRequested, this,
                [this, section] { showManager(*section); });
    }
}

operations::TTemplateManagerForm* TTemplateMenus::showManager(TemplateSection section) {
    // Only one manager exists at a time: a second request switches the open one to the section and
    // raises it.
    if (m_manager) {
        m_manager->showSection(section);
        m_manager->raise();
        return m_manager;
    }
    m_editorContext = std::make_unique<operations::TemplateEditorContext>();
    // The editor previews at most kPreviewFiles of the current selection, using the window's
    // current run options.
    m_editorContext->files = m_window.selectedFiles().mid(0, operations::kPreviewFiles);
    m_editorContext->options = runOptions();
    m_editorContext->language = [this](const QString& key) { return m_window.text(key); };
    m_manager = new operations::TTemplateManagerForm(m_store, section, *m_editorContext, &m_window);
    m_manager->setAttribute(Qt::WA_DeleteOnClose);
    // The store is taken back only when the dialog is accepted and reports a change.
    connect(m_manager, &QDialog::accepted, this, [this] {
        if (m_manager->changed())
            takeManagerResult(m_manager->store());
    });
    m_manager->open();
    return m_manager;
}

void TTemplateMenus::takeManagerResult(const operations::TTemplateStore& store) {
    // The menus are rebuilt from the new store before any save, so they show it even when it
    // cannot be written.
    m_store = store;
    rebuild();
    const QString title = m_window.text(QStringLiteral("AppName"));
    if (!m_mayWrite) {
        m_window.prompter().inform(
            title, tr("The templates are kept until the program ends but not saved: the damaged "
                      "template file could not be moved aside."));
        return;
    }
    // A failed save is only reported; the store in memory still holds the edits.
    if (const tags::Status status = m_store.save(operations::TTemplateStore::defaultPath());
        !status)
        m_window.prompter().inform(title, status.message());
}

void TTemplateMenus::openStore() {
    operations::TemplateStoreReport report;
    m_store = operations::TTemplateStore::open(operations::TTemplateStore::defaultPath(), report);
    m_mayWrite = report.mayWrite;
    if (!report.message.isEmpty())
        m_window.prompter().inform(m_window.text(QStringLiteral("AppName")), report.message);
    bool changed = false;
    for (int i = 0; i < operations::kTemplateSectionCount; ++i) {
        const auto section = TemplateSection(i);
        const QString key = QLatin1String(operations::selectedTemplateKey(section));
        const QString stored = m_window.state().value(key).toString();
        // adoptSelection returns the name to keep and may add a template, which this size
        // comparison detects.
        const int before = int(m_store.templates(section).size());
        m_window.state().setValue(key, m_store.adoptSelection(section, stored));
        changed |= m_store.templates(section).size() != before;
    }
    // A template text kept from the old prompt became a template of its own: keep it.
    if (changed && report.mayWrite)
        m_store.save(operations::TTemplateStore::defaultPath());
}

QString TTemplateMenus::selectedName(TemplateSection section) const {
    return m_window.state()
        .value(QLatin1String(operations::selectedTemplateKey(section)))
        .toString();
}

QString TTemplateMenus::selectedText(TemplateSection section) const {
    const QList<operations::StoredTemplate> entries = m_store.templates(section);
    const operations::TemplateLookup lookup = m_store.find(section, selectedName(section));
    // The stored selection wins if it still exists and is runnable; otherwise the first runnable
    // entry, else an empty text.
    if (lookup.kind == operations::TemplateLookup::Found &&
        runnable(section, entries[lookup.index]))
        return entries[lookup.index].text;
    for (const operations::StoredTemplate& entry : entries)
        if (runnable(section, entry))
            return entry.text;
    return {};
}

operations::TemplateRunOptions TTemplateMenus::runOptions() const {
    operations::TemplateRunOptions run =
        operations::TemplateRunOptions::fromSettings(m_window.options());
    run.names.versionValues = m_window.commonMode();
    run.restructure.versionValues = m_window.commonMode();
    // In playlist mode there is no current folder to restructure from, so the root is left empty.
    run.restructure.rootFolder = m_window.playlistMode() ? QString() : m_window.currentFolder();
    return run;
}

void TTemplateMenus::rebuild() {
    for (int i = 0; i < operations::kTemplateSectionCount; ++i)
        fillMenu(TemplateSection(i));
}

void TTemplateMenus::fillMenu(TemplateSection section) {
    QMenu* menu = m_window.commands().templateMenu(templateCommand(section));
    // A section without a menu in the command set is skipped.
    if (!menu)
        return;
    // The entry being triggered may be among them: it goes once its signal has returned.
    for (QAction* entry : std::as_const(m_entries[int(section)])) {
        menu->removeAction(entry);
        entry->deleteLater();
    }
    m_entries[int(section)].clear();
    const QList<operations::StoredTemplate> entries = m_store.templates(section);
    const operations::TemplateLookup selected = m_store.find(section, selectedName(section));
    const QAction* owner = m_window.commands().action(templateCommand(section));
    // Example: if the language's word for the key is "Strg", a shortcut shown as "Ctrl+R" reads
    // "Strg+R".
    QString shortcut = owner->shortcut().toString(QKeySequence::NativeText);
    // The language's own word for the Ctrl key.
    if (const QString ctrl = m_window.text(QStringLiteral("ctrl")); !ctrl.isEmpty())
        shortcut.replace(QLatin1String("Ctrl"), ctrl);
    bool shortcutShown = false;
    // shortcutShown makes sure that at most one entry carries the shortcut.
    for (int index = 0; index < entries.size(); ++index) {
        const operations::StoredTemplate& entry = entries[index];
        QAction* action = new QAction(menu);
        m_entries[int(section)] << action;
        if (entry.isSeparator()) {
            action->setSeparator(true);
            menu->addAction(action);
            continue;
        }
        // With a selection found, only its index is checked and labelled; without one, the first
        // runnable entry gets the shortcut but no check mark. Example: entries separator,
        // non-runnable A, B and no stored selection: B shows the shortcut and nothing is checked.
        const bool checked = selected.kind == operations::TemplateLookup::Found
                                 ? selected.index == index
                                 : !shortcutShown && runnable(section, entry);
        action->setText(captionOf(entry.name));
        action->setCheckable(true);
        action->setChecked(checked && selected.kind == operations::TemplateLookup::Found);
        // Only the operation's command holds the live shortcut; the entry that it runs shows it.
        if (checked && !shortcutShown) {
            action->setText(action->text() + QLatin1Char('\t') + shortcut);
            shortcutShown = true;
        }
        action->setProperty(kRunnable, runnable(section, entry));
        action->setEnabled(runnable(section, entry) && owner->isEnabled());
        // The name is copied for the lambda because entries is a local list that is gone once the
        // menu is filled.
        const QString name = entry.name;
        connect(action, &QAction::triggered, this,
                [this, section, name] { choose(section, name); });
        menu->addAction(action);
    }
    addManagerEntry(menu, section);
}

void TTemplateMenus::addManagerEntry(QMenu* menu, TemplateSection section) {
    // The separator appears only after existing entries; it and the manager entry are recorded so
    // the next fillMenu removes them too.
    if (!menu->isEmpty()) {
        QAction* separator = new QAction(menu);
        separator->setSeparator(true);
        m_entries[int(section)] << separator;
        menu->addAction(separator);
    }
    QAction* define = new QAction(m_window.text(QStringLiteral("DefineTemplates")), menu);
    define->setObjectName(QStringLiteral("DefineTemplates"));
    m_entries[int(section)] << define;
    connect(define, &QAction::triggered, this, [this, section] { showManager(section); });
    menu->addAction(define);
}

void TTemplateMenus::choose(TemplateSection section, const QString& name) {
    // A name no longer in the store does nothing.
    const std::optional<QString> text = m_store.textOf(section, name);
    if (!text)
        return;
    m_window.state().setValue(QLatin1String(operations::selectedTemplateKey(section)), name);
    // Refilled before emitting, so the check mark and the shortcut move to the chosen entry.
    fillMenu(section);
    emit runRequested(templateCommand(section), *text);
}

} // namespace app
