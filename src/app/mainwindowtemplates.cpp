// The template commands of the main window: rename, restructure, swap, generate and extract,
// each running its selected stored template (or a template chosen from its menu) over the
// selection.
#include "commandset.h"
#include "mainwindow.h"
#include "operations/filenamecommands.h"
#include "operations/filenameparser.h"
#include "operations/templatepreview.h"
#include "prompter.h"
#include "tags/audiofile.h"
#include "templatemenus.h"

namespace app {

// Names with no action in the command set get no handler. The options are built inside the
// handler, so settings changed between runs apply to the next run.
void TFormMain::connectFileNameCommands() {
    for (const QString& name : operations::fileNameCommandNames()) {
        if (!m_commands->action(name))
            continue;
        m_commands->setHandler(name, [this, name] {
            const settings::Settings& settings = this->options();
            operations::FileNameCommandOptions options =
                operations::FileNameCommandOptions::fromSettings(settings);
            options.names.versionValues = commonMode();
            options.quickRenameScheme =
                state().value(QLatin1String(settings::windownames::QuickRenameScheme)).toString();
            options.renameTemplate =
                m_templateMenus->selectedText(operations::TemplateSection::Rename);
            // The step factory gets each file's position in selection order and dereferences what
            // fileNameCommandStep returns, so that must hold a step for every name in
            // fileNameCommandNames.
            runOnSelection(name, operations::stepsInSelectionOrder([options, name](int position) {
                               return *operations::fileNameCommandStep(name, options, position);
                           }));
        });
    }
    m_commands->setHandler(QStringLiteral("ActImportFilename"), [this] {
        const QString listPath = m_prompter->chooseTextFile(currentFolder());
        // An empty path means the user cancelled the file chooser.
        if (listPath.isEmpty())
            return;
        QStringList names;
        if (const tags::Status status = operations::readFileNameList(listPath, names); !status) {
            m_prompter->inform(text(QStringLiteral("Warning")), status.message());
            return;
        }
        // The selection is counted before the run, and the note afterwards compares that count
        // with the number of names read.
        const int files = int(selectedFiles().size());
        runOnSelection(QStringLiteral("ActImportFilename"),
                       operations::stepsInSelectionOrder([names](int position) {
                           return operations::importFileNameStep(names, position);
                       }));
        if (const QString note = operations::fileNameListNote(names.size(), files); !note.isEmpty())
            m_prompter->inform(text(QStringLiteral("AppName")), note);
    });
}

void TFormMain::connectTemplateCommands() {
    // Commands with no template section, or text that is blank after trimming, do nothing.
    const auto run = [this](const QString& command, const QString& text) {
        const std::optional<operations::TemplateSection> section = templateSection(command);
        if (!section || text.trimmed().isEmpty())
            return;
        runOnSelection(command,
                       operations::templateStep(*section, text, m_templateMenus->runOptions()));
    };
    // The menus must exist before the handlers below run, because each handler reads the section's
    // selected template from them.
    m_templateMenus = new TTemplateMenus(*this);
    for (int i = 0; i < operations::kTemplateSectionCount; ++i) {
        const auto section = operations::TemplateSection(i);
        m_commands->setHandler(templateCommand(section), [this, run, section] {
            run(templateCommand(section), m_templateMenus->selectedText(section));
        });
    }
    // A template chosen from a menu goes through the same run, with its own text in place of the
    // selected one.
    connect(m_templateMenus, &TTemplateMenus::runRequested, this, run);
}

} // namespace app
