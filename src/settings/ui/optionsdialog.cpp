/*
 * Builds the options dialog: a tree of page captions beside a stack of pages, each page a form
 * with one editor per option spec, named after that setting. Editors are found again by object
 * name with findChild, so every spec name must be unique within the dialog. showValues fills the
 * editors with their signals blocked and disables Apply; any user edit calls markChanged, which
 * enables it. Apply reads the editors back through shownValues, hands the values to Settings,
 * applies language, shell entry, file association and auto-correct, then saves and syncs the
 * store. Cache commands are only emitted as signals; the caller reports back through setCacheBusy
 * and showCacheProgress.
 */
#include "optionsdialog.h"

#include "autocorrectpage.h"

#include "settings/browsewith.h"
#include "settings/fileassociation.h"
#include "settings/multilanguage.h"
#include "settings/registrysave.h"
#include "settings/settings.h"
#include "settings/ui/translatewidgets.h"
#include "tags/genres.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>

namespace settings {

namespace {

// Form labels drop the '&' mnemonic marker, while check boxes keep it because buildEditor passes
// their caption unchanged.
QString withoutShortcut(const char* caption) {
    return QString::fromUtf8(caption).remove(QLatin1Char('&'));
}

/// A short list is as high as its items, so that its page does not look stretched.
void fitToContents(QListWidget* list) {
    // AdjustToContents with a Maximum vertical policy keeps the list no taller than its rows need.
    list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
}

/// The label beside the player's start position: the value with "%".
QString percentText(int value) {
    return QStringLiteral("%1%").arg(value);
}

// All rows start unchecked; showValues later sets the checks by row index from a list of booleans,
// so the row order must follow spec.items.
QListWidget* checkListEditor(const OptionSpec& spec) {
    auto* list = new QListWidget;
    fitToContents(list);
    for (const QString& item : spec.items) {
        auto* row = new QListWidgetItem(item, list);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(Qt::Unchecked);
    }
    return list;
}

// Used by the separator editor to compare the current rows with the rows a change would produce.
QStringList listItems(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

} // namespace

// Order matters: the pages and m_buttons must exist before showValues, which finds editors by name
// and disables Apply, and translateWidget runs last so it reaches every widget.
TSettings::TSettings(Settings& settings, TRegistrySave& store, TMultiLanguage& languages,
                     QWidget* parent, const QStringList& languageFolders)
    : QDialog(parent), m_settings(settings), m_store(store), m_languages(languages),
      m_languageChoices(findLanguages(languageFolders)) {
    setObjectName(QLatin1String(kOptionsWindow));
    setWindowTitle(tr("Options"));
    m_pages = new QTreeWidget;
    m_pages->setHeaderHidden(true);
    // The root item carries the window title; each page is a child whose index equals its Page
    // value and its position in m_stack.
    auto* root = new QTreeWidgetItem(m_pages, {windowTitle()});
    m_stack = new QStackedWidget;
    const QStringList captions = pageCaptions();
    for (int page = 0; page < captions.size(); ++page) {
        new QTreeWidgetItem(root, {captions[page]});
        // Page(page) relies on pageCaptions() listing the captions in the order of the Page
        // values.
        m_stack->addWidget(buildPage(Page(page)));
    }
    m_pages->expandAll();
    // Selecting the root item itself fails the parent test and leaves the shown page unchanged.
    connect(m_pages, &QTreeWidget::currentItemChanged, this, [this, root](QTreeWidgetItem* item) {
        if (item && item->parent() == root)
            m_stack->setCurrentIndex(root->indexOfChild(item));
    });
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                     QDialogButtonBox::Apply);
    // Apply keeps the dialog open; OK applies and then closes; Cancel puts the settings in force
    // back into the editors before closing, so reopening shows no stale edits.
    connect(m_buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            &TSettings::Apply);
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] {
        Apply();
        accept();
    });
    connect(m_buttons, &QDialogButtonBox::rejected, this, [this] {
        Cancel();
        reject();
    });
    auto* body = new QHBoxLayout;
    body->addWidget(m_pages, 1);
    body->addWidget(m_stack, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(m_buttons);
    showValues(m_settings.values());
    // Making the first page current fires currentItemChanged, so the stack shows page 0 from the
    // start.
    m_pages->setCurrentItem(root->child(0));
    translateWidget(this, m_languages);
}

QWidget* TSettings::buildPage(Page page) {
    auto* widget = new QWidget;
    auto* form = new QFormLayout(widget);
    // Numbers and choices keep their natural width; texts and lists take the page's width.
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    for (const OptionSpec& spec : optionSpecs()) {
        if (spec.page != page)
            continue;
        QWidget* editor = buildEditor(spec);
        // Slider and separator editors already hold an inner widget named after the setting, and
        // that inner widget is what shownValues and showValues read, so the outer container stays
        // unnamed.
        if (!editor->findChild<QWidget*>(QLatin1String(spec.name)))
            editor->setObjectName(QLatin1String(spec.name));
        // A check box carries its own caption, so it takes a full-width row without a label.
        if (spec.kind == Kind::Check)
            form->addRow(editor);
        else
            form->addRow(withoutShortcut(spec.caption), editor);
    }
    addPageExtras(page, widget);
    // Toggling zero padding enables or disables the padding values at once, not only when values
    // are shown.
    if (page == Page::Save)
        connect(widget->findChild<QCheckBox*>(QLatin1String(names::ZeroPadding)),
                &QCheckBox::toggled, this, &TSettings::enablePaddingValues);
    return widget;
}

void TSettings::addPageExtras(Page page, QWidget* pageWidget) {
    // The cast holds because buildPage gave every page a QFormLayout.
    auto* form = static_cast<QFormLayout*>(pageWidget->layout());
    auto addText = [form](const QString& text) {
        auto* label = new QLabel(text);
        label->setWordWrap(true);
        // Inserted at row 0, the explanation appears above the page's settings.
        form->insertRow(0, label);
    };
    switch (page) {
    case Page::Genre:
        addText(tr("Select genre types that you want displayed on Short genre list button."));
        form->addRow(buildGenreList());
        break;
    case Page::Shell:
        addText(tr("Select to integrate Varlo into shell context menu."));
        // Filled by applyBrowseWith with the error text, and emptied when applying succeeds.
        m_shellStatus = new QLabel;
        m_shellStatus->setWordWrap(true);
        form->addRow(m_shellStatus);
        break;
    case Page::Cache:
        form->addRow(buildCacheCommands());
        break;
    case Page::FileAssociation:
        form->addRow(buildAllNoneButtons(names::FileTypeAssociations));
        m_associationStatus = new QLabel;
        m_associationStatus->setWordWrap(true);
        form->addRow(m_associationStatus);
        break;
    case Page::Online:
        addText(tr("Tag database lookups send only the artist, title, album, genre, year, track "
                   "and length of the selected files. Without a server the lookup commands are "
                   "hidden. An empty proxy server uses the system's proxy settings."));
        break;
    case Page::AutoCorrect:
        // m_autoCorrect exists only once this page is built; Apply, Cancel and attachAutoCorrect
        // use it without a check.
        form->addRow(m_autoCorrect = new TAutoCorrectPage(m_languages));
        connect(m_autoCorrect, &TAutoCorrectPage::changed, this, &TSettings::markChanged);
        break;
    default:
        break;
    }
}

// Genres are listed by name in locale order, and each row keeps its genre number in Qt::UserRole,
// so reading and writing the checks never depends on row position.
QListWidget* TSettings::buildGenreList() {
    m_genres = new QListWidget;
    m_genres->setObjectName(QStringLiteral("GenreList"));
    QList<int> genres;
    for (int genre = 0; genre < tags::GenreNames::kCount; ++genre)
        genres << genre;
    std::sort(genres.begin(), genres.end(), [](int a, int b) {
        return tags::GenreNames::NameOf(a).localeAwareCompare(tags::GenreNames::NameOf(b)) < 0;
    });
    for (int genre : genres) {
        auto* item = new QListWidgetItem(tags::GenreNames::NameOf(genre), m_genres);
        item->setData(Qt::UserRole, genre);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Check changes enable Apply; showShortGenreList blocks these signals so filling the list does
    // not.
    connect(m_genres, &QListWidget::itemChanged, this, &TSettings::markChanged);
    return m_genres;
}

QWidget* TSettings::buildCacheCommands() {
    // Each command pairs its button with a pointer to one of the dialog's signals, so a click
    // emits that signal directly.
    struct Command {
        QString caption;
        QString description;
        void (TSettings::*signal)();
    };
    const Command commands[] = {{tr("Build cache"),
                                 tr("Clear complete cache and build new one from HD content."),
                                 &TSettings::buildCacheRequested},
                                {tr("Synchronize"), tr("Synchronize cache with HD content."),
                                 &TSettings::synchronizeCacheRequested},
                                {tr("Clean cache"), tr("Clear all obsolete items from cache."),
                                 &TSettings::cleanCacheRequested}};
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    for (const Command& command : commands) {
        auto* button = new QPushButton(command.caption);
        connect(button, &QPushButton::clicked, this, command.signal);
        auto* description = new QLabel(command.description);
        description->setWordWrap(true);
        grid->addWidget(button, row, 0);
        // Three commands fill rows 0 to 2, leaving row 3 for the status text and row 4 for the
        // progress bar, both spanning two columns.
        grid->addWidget(description, row++, 1);
    }
    grid->setColumnStretch(1, 1);
    m_cacheStatus = new QLabel;
    m_cacheProgress = new QProgressBar;
    // A range of 0 to 1 at value 0 shows an empty bar; a range of 0 to 0 would make Qt show a busy
    // indicator.
    m_cacheProgress->setRange(0, 1);
    m_cacheProgress->setValue(0);
    m_cacheProgress->setTextVisible(false);
    grid->addWidget(m_cacheStatus, row++, 0, 1, 2);
    grid->addWidget(m_cacheProgress, row, 0, 1, 2);
    return box;
}

QWidget* TSettings::buildAllNoneButtons(const char* listName) {
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    // Two buttons: "All" checks every row of the named list, "None" clears every row.
    for (const auto& [caption, state] :
         {std::pair{tr("All"), Qt::Checked}, std::pair{tr("None"), Qt::Unchecked}}) {
        auto* button = new QPushButton(caption);
        // The list is looked up by name when the button is clicked; the init-capture copies the
        // check state into the lambda.
        connect(button, &QPushButton::clicked, this, [this, listName, state = state] {
            auto* list = findChild<QListWidget*>(QLatin1String(listName));
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setCheckState(state);
        });
        layout->addWidget(button);
    }
    layout->addStretch();
    return box;
}

// Every editor connects its user-change signal to markChanged, which enables Apply.
QWidget* TSettings::buildEditor(const OptionSpec& spec) {
    switch (spec.kind) {
    case Kind::Check: {
        auto* box = new QCheckBox(QString::fromUtf8(spec.caption));
        connect(box, &QCheckBox::toggled, this, &TSettings::markChanged);
        return box;
    }
    case Kind::Edit: {
        auto* edit = new QLineEdit;
        // textEdited fires only for the user's typing, not for setText in showValues.
        connect(edit, &QLineEdit::textEdited, this, &TSettings::markChanged);
        return edit;
    }
    case Kind::Spin: {
        auto* spin = new QSpinBox;
        spin->setRange(spec.minimum, spec.maximum);
        spin->setSingleStep(spec.step);
        connect(spin, &QSpinBox::valueChanged, this, &TSettings::markChanged);
        return spin;
    }
    case Kind::Track: {
        auto* container = new QWidget;
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setObjectName(QLatin1String(spec.name));
        slider->setRange(spec.minimum, spec.maximum);
        // The label is first sized for the maximum's text, e.g. "100%", so its width does not jump
        // as the slider moves.
        auto* value = new QLabel(percentText(spec.maximum));
        value->setMinimumWidth(value->sizeHint().width());
        connect(slider, &QSlider::valueChanged, value,
                [value](int position) { value->setText(percentText(position)); });
        connect(slider, &QSlider::valueChanged, this, &TSettings::markChanged);
        auto* layout = new QHBoxLayout(container);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(slider, 1);
        layout->addWidget(value);
        return container;
    }
    case Kind::Choice:
    // Choice combos list the spec's items and store an index; Key combos list the language names
    // and store the chosen name.
    case Kind::Key: {
        auto* combo = new QComboBox;
        if (spec.kind == Kind::Choice)
            combo->addItems(spec.items);
        for (const LanguageChoice& language :
             spec.kind == Kind::Key ? m_languageChoices : QList<LanguageChoice>())
            combo->addItem(language.name);
        // With English alone there is nothing to choose.
        combo->setEnabled(combo->count() > 1);
        connect(combo, &QComboBox::currentIndexChanged, this, &TSettings::markChanged);
        return combo;
    }
    case Kind::ItemList:
        return buildSeparatorEditor(spec);
    case Kind::CheckList: {
        QListWidget* list = checkListEditor(spec);
        connect(list, &QListWidget::itemChanged, this, &TSettings::markChanged);
        return list;
    }
    }
    // Reached only for a kind that no case handles: an empty placeholder widget.
    return new QWidget;
}

QWidget* TSettings::buildSeparatorEditor(const OptionSpec& spec) {
    auto* container = new QWidget;
    auto* list = new QListWidget;
    list->setObjectName(QLatin1String(spec.name));
    fitToContents(list);
    auto* edit = new QLineEdit;
    edit->setPlaceholderText(tr("Edit separator:"));
    auto* add = new QPushButton(tr("Add to list"));
    auto* remove = new QPushButton(tr("Remove from list"));
    // The list is replaced, and Apply enabled, only when the helper returns different items; the
    // edit box is cleared either way.
    auto change = [this, list, edit](const QStringList& items) {
        if (items != listItems(list)) {
            list->clear();
            list->addItems(items);
            markChanged();
        }
        edit->clear();
    };
    connect(add, &QPushButton::clicked, this,
            [list, edit, change] { change(withSeparatorAdded(listItems(list), edit->text())); });
    connect(remove, &QPushButton::clicked, this,
            [list, edit, change] { change(withSeparatorRemoved(listItems(list), edit->text())); });
    // Enter in the edit box adds the separator instead of pressing "Ok".
    m_enterTargets.insert(edit, add);
    edit->installEventFilter(this);
    // Selecting a row copies its text into the edit box, selected, ready for "Remove from list" or
    // to be typed over.
    connect(list, &QListWidget::currentTextChanged, edit, [edit](const QString& text) {
        edit->setText(text);
        edit->selectAll();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(edit);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list);
    layout->addLayout(buttons);
    return container;
}

bool TSettings::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses count, and only for edit boxes registered in m_enterTargets; any other
    // object yields a null target.
    const auto* key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
    QPushButton* target = m_enterTargets.value(watched);
    if (key && target && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        target->click();
        // Consuming the event stops Enter from reaching the dialog, where it would press the
        // default button.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Starts from the settings in force, so settings without an editor keep their value; each read
// value is clamped into its spec's range.
OptionValues TSettings::shownValues() const {
    OptionValues values = m_settings.values();
    for (const OptionSpec& spec : optionSpecs()) {
        QWidget* editor = findChild<QWidget*>(QLatin1String(spec.name));
        if (!editor) // settings without a page keep the value in force
            continue;
        QVariant value;
        if (auto* box = qobject_cast<QCheckBox*>(editor))
            value = box->isChecked();
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            value = edit->text();
        else if (auto* spin = qobject_cast<QSpinBox*>(editor))
            value = spin->value();
        else if (auto* slider = qobject_cast<QSlider*>(editor))
            value = slider->value();
        else if (auto* combo = qobject_cast<QComboBox*>(editor))
            value = spec.kind == Kind::Key ? QVariant(combo->currentText())
                                           : QVariant(combo->currentIndex());
        else if (auto* list = qobject_cast<QListWidget*>(editor)) {
            QStringList items;
            QList<bool> checked;
            for (int i = 0; i < list->count(); ++i) {
                items << list->item(i)->text();
                checked << (list->item(i)->checkState() == Qt::Checked);
            }
            // A check list yields one boolean per row; a separator list yields its row texts.
            value = spec.kind == Kind::CheckList ? QVariant::fromValue(checked) : QVariant(items);
        }
        values.insert(QLatin1String(spec.name), clampValue(spec, value));
    }
    return values;
}

// Each editor's signals are blocked while it is filled, so showing values never enables Apply;
// Apply is disabled again at the end.
void TSettings::showValues(const OptionValues& values) {
    for (const OptionSpec& spec : optionSpecs()) {
        const QVariant value = clampValue(spec, values.value(QLatin1String(spec.name)));
        QWidget* editor = findChild<QWidget*>(QLatin1String(spec.name));
        const QSignalBlocker editorBlocker(editor);
        if (auto* box = qobject_cast<QCheckBox*>(editor))
            box->setChecked(value.toBool());
        else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            edit->setText(value.toString());
            edit->setCursorPosition(0); // long word lists show their start
        } else if (auto* spin = qobject_cast<QSpinBox*>(editor))
            spin->setValue(value.toInt());
        else if (auto* slider = qobject_cast<QSlider*>(editor)) {
            slider->setValue(value.toInt());
            // With the slider's signals blocked its valueChanged lambda does not run, so the
            // percentage label is set here.
            slider->parentWidget()->findChild<QLabel*>()->setText(percentText(value.toInt()));
        } else if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setCurrentIndex(spec.kind != Kind::Key ? value.toInt()
                                   : combo->findText(value.toString()) >= 0
                                       ? combo->findText(value.toString())
                                       : combo->findText(languageInForce()));
        else if (auto* list = qobject_cast<QListWidget*>(editor);
                 list && spec.kind == Kind::CheckList) {
            // Rows beyond the stored list's length come out unchecked, since value(i) gives false
            // there.
            const QList<bool> checked = value.value<QList<bool>>();
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setCheckState(checked.value(i) ? Qt::Checked : Qt::Unchecked);
        } else if (list) {
            list->clear();
            list->addItems(value.toStringList());
        }
    }
    // The genre checks come from the settings in force, not from the values passed in.
    showShortGenreList(m_settings.shortGenreList());
    enablePaddingValues();
    m_buttons->button(QDialogButtonBox::Apply)->setEnabled(false);
}

// A field's label is found through its page's form layout, so the label dims along with the field.
void TSettings::enablePaddingValues() {
    const bool padding = findChild<QCheckBox*>(QLatin1String(names::ZeroPadding))->isChecked();
    for (const char* name : {names::PaddingPerc, names::MinPadding}) {
        auto* field = findChild<QWidget*>(QLatin1String(name));
        field->setEnabled(padding);
        auto* form = qobject_cast<QFormLayout*>(field->parentWidget()->layout());
        if (QWidget* label = form ? form->labelForField(field) : nullptr)
            label->setEnabled(padding);
    }
}

// The file types in force are captured before setValues so a failed association can restore them;
// saving and syncing come before applied() so listeners see stored settings.
void TSettings::Apply() {
    m_buttons->button(QDialogButtonBox::Apply)->setEnabled(false);
    const QVariant typesBefore = m_settings.value(QLatin1String(names::FileTypeAssociations));
    m_settings.setValues(shownValues());
    m_settings.setShortGenreList(checkedGenres());
    applyLanguage();
    applyBrowseWith();
    applyAssociation(typesBefore);
    m_autoCorrect->apply();
    m_settings.save(m_store);
    m_store.sync();
    emit applied();
}

// Reverts both the editors and the auto-correct page to what is in force.
void TSettings::Cancel() {
    showValues(m_settings.values());
    m_autoCorrect->revert();
}

void TSettings::attachAutoCorrect(operations::TAutoCorrectList* list, const QString& path) {
    m_autoCorrect->attach(list, path);
}

void TSettings::setCacheBusy(bool busy) {
    // Returns when the dialog is already in the requested state: a second setCacheBusy(true) would
    // otherwise push a second override cursor that a single restore leaves in place.
    if (busy == !m_buttons->isEnabled()) // the wait cursor is set and restored once
        return;
    m_buttons->setEnabled(!busy);
    m_pages->setEnabled(!busy);
    for (int page = 0; page < m_stack->count(); ++page)
        m_stack->widget(page)->setEnabled(!busy || page == int(Page::Cache));
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TSettings::showCacheProgress(const QString& status, int done, int total) {
    m_cacheStatus->setText(status);
    m_cacheProgress->setTextVisible(total > 0);
    // With total 0 the range becomes 0 to 1 at value 0 and no text; with total 10 and done 12 the
    // value is clamped to 10.
    m_cacheProgress->setRange(0, std::max(total, 1));
    m_cacheProgress->setValue(total > 0 ? std::clamp(done, 0, total) : 0);
}

void TSettings::showShortGenreList(const QSet<int>& genres) {
    const QSignalBlocker blocker(m_genres);
    for (int i = 0; i < m_genres->count(); ++i) {
        QListWidgetItem* item = m_genres->item(i);
        item->setCheckState(genres.contains(item->data(Qt::UserRole).toInt()) ? Qt::Checked
                                                                              : Qt::Unchecked);
    }
}

// Reads genre numbers from Qt::UserRole, so the sorted display order has no effect.
QSet<int> TSettings::checkedGenres() const {
    QSet<int> genres;
    for (int i = 0; i < m_genres->count(); ++i)
        if (m_genres->item(i)->checkState() == Qt::Checked)
            genres.insert(m_genres->item(i)->data(Qt::UserRole).toInt());
    return genres;
}

// The translator is switched first; windows are retranslated and languageChanged emitted only when
// the shown language's name actually differs.
void TSettings::applyLanguage() {
    const QString before = languageInForce();
    selectLanguage(m_languages, m_settings.language(), m_languageChoices);
    if (languageInForce() == before)
        return;
    translateWidget(this, m_languages);
    emit languageChanged();
}

QString TSettings::languageInForce() const {
    const QStringList names = m_languages.LanguageNames();
    // A negative Language() index falls back to the name of the first language choice.
    return m_languages.Language() >= 0 ? names.value(m_languages.Language())
                                       : m_languageChoices.front().name;
}

void TSettings::applyBrowseWith() {
    QString error;
    const bool ok =
        TBrowseWithEntry::apply(m_settings.browseWith(), QCoreApplication::applicationFilePath(),
                                lookupText(QStringLiteral("ShellDesc")), &error);
    // An empty status on success clears any error left from an earlier Apply.
    m_shellStatus->setText(ok ? QString() : error);
}

void TSettings::applyAssociation(const QVariant& typesBefore) {
    QString error;
    // The association is written through the store's backend, for this program's own executable
    // path.
    TFileAssociation association(m_store.backend(), QCoreApplication::applicationFilePath());
    const bool ok = association.apply(m_settings.associatedFileTypes(), &error);
    m_associationStatus->setText(ok ? QString() : error);
    if (ok)
        return;
    // On failure the previous file types go back into force, and reshowing resets the checks and
    // disables Apply.
    m_settings.setValue(QLatin1String(names::FileTypeAssociations), typesBefore);
    showValues(m_settings.values());
}

// Only showValues and Apply disable the button again.
void TSettings::markChanged() {
    m_buttons->button(QDialogButtonBox::Apply)->setEnabled(true);
}

} // namespace settings
