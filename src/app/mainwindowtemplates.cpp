// The template commands of the main window: rename, restructure, swap, generate and extract,
// each running its selected stored template (or a template chosen from its menu) over the
// selection.
#include "commandset.h"
#include "mainwindow.h"
#include "operations/filenamecommands.h"
#include "operations/filenameparser.h"
#include "operations/namebuilder.h"
#include "operations/restructure.h"
#include "prompter.h"
#include "tags/audiofile.h"
#include "templatemenus.h"

namespace app {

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
            runOnSelection(name, operations::stepsInSelectionOrder([options, name](int position) {
                               return *operations::fileNameCommandStep(name, options, position);
                           }));
        });
    }
    m_commands->setHandler(QStringLiteral("ActImportFilename"), [this] {
        const QString listPath = m_prompter->chooseTextFile(currentFolder());
        if (listPath.isEmpty())
            return;
        QStringList names;
        if (const tags::Status status = operations::readFileNameList(listPath, names); !status) {
            m_prompter->inform(text(QStringLiteral("Warning")), status.message());
            return;
        }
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
    namespace names = settings::windownames;
    const auto nameOptions = [this] {
        const settings::Settings& settings = this->options();
        operations::NameOptions options;
        options.unknownIfEmpty = settings.unknownIfEmpty();
        options.spaceToUnderscore = settings.spaceToUnderscore();
        options.encodePercent = settings.encodePercent();
        options.lowercase = settings.filenameLowercase();
        options.versionValues = commonMode();
        options.separator = settings.filenameSeparator();
        return options;
    };
    const auto parseSeparators = [this] {
        const QStringList separators = options().separators();
        return separators.isEmpty() ? operations::ParseOptions().separators : separators;
    };
    using Step = std::function<tags::Status(tags::TMP3&, const QString&)>;
    auto steps = std::make_shared<QHash<QString, Step>>();
    steps->insert(QStringLiteral("ActRename"), [=](tags::TMP3& file, const QString& text) {
        operations::RenameByTemplate(file, text, nameOptions());
        return tags::Status::success();
    });
    steps->insert(QStringLiteral("ActRestructure"), [this](tags::TMP3& file, const QString& text) {
        operations::RestructureOptions options;
        options.rootFolder = playlistMode() ? QString() : currentFolder();
        options.versionValues = commonMode();
        QString folder;
        const tags::Status status = operations::BuildRestructurePath(file, text, options, folder);
        if (status)
            file.setNewFileDir(folder);
        return status;
    });
    steps->insert(QStringLiteral("ActSwap"), [this](tags::TMP3& file, const QString& text) {
        operations::SwapByTemplate(file, text, commonMode());
        return tags::Status::success();
    });
    steps->insert(QStringLiteral("ActGenerateTag"), [=](tags::TMP3& file, const QString& text) {
        operations::GenerateFromName(file, operations::TokenizeTemplate(text), parseSeparators());
        return tags::Status::success();
    });
    steps->insert(QStringLiteral("ActExtract"), [=](tags::TMP3& file, const QString& text) {
        operations::ExtractFromName(file, operations::TokenizeTemplate(text), parseSeparators());
        return tags::Status::success();
    });
    const auto run = [this, steps](const QString& command, const QString& stored) {
        const QString text = command == QLatin1String("ActRestructure") ? stored.trimmed() : stored;
        if (text.isEmpty())
            return;
        const Step& step = (*steps)[command];
        runOnSelection(command, [&](tags::TMP3& file) { return step(file, text); });
    };
    m_templateMenus = new TTemplateMenus(*this);
    for (int i = 0; i < operations::kTemplateSectionCount; ++i) {
        const auto section = operations::TemplateSection(i);
        m_commands->setHandler(templateCommand(section), [this, run, section] {
            run(templateCommand(section), m_templateMenus->selectedText(section));
        });
    }
    connect(m_templateMenus, &TTemplateMenus::runRequested, this, run);
}

} // namespace app
