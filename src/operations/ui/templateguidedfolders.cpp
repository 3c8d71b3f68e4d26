// The restructure page of the guided editor: folders built one by one below a base.
#include "templateguidededitor.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStorageInfo>

namespace operations {

namespace {

/// Where a folder template starts, in the order the choices are offered.
enum Base { DeviceRoot, ActiveFolder, FileFolder, SelectedFolder };

// Appends "/" only when it is missing: "/home/u" becomes "/home/u/", while "/home/u/" is left as
// it is.
QString withSlash(QString folder) {
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

// Must run after createFolderPage, since it writes to the combo box and the folder picker. The
// parsed base is mapped onto the combo's index in Base order: "\" gives DeviceRoot, ".\" gives
// ActiveFolder, an empty base gives FileFolder, and any other base is put into the picker as
// SelectedFolder.
void TFormUserFriendlyEditor::loadFolders(const QString& text) {
    // A new folder template starts at the root of the file's volume.
    m_path.Parse(text.isEmpty() ? QStringLiteral("\\") : text);
    const Base base = m_path.BaseIs(QStringLiteral("\\"))    ? DeviceRoot
                      : m_path.BaseIs(QStringLiteral(".\\")) ? ActiveFolder
                      : m_path.Base().isEmpty()              ? FileFolder
                                                             : SelectedFolder;
    if (base == SelectedFolder)
        m_chosenFolder->setText(m_path.Base());
    m_base->setCurrentIndex(base);
    // Selects the last folder: three components give index 2, and none gives 0.
    m_folder = std::max(0, int(m_path.ComponentCount()) - 1);
    // setCurrentIndex emits nothing when the index is unchanged, so chooseBase is called directly
    // to write the base back into m_path and refresh the label and template.
    chooseBase();
}

QWidget* TFormUserFriendlyEditor::createFolderPage() {
    auto* page = new QWidget(this);
    QListWidget* fields =
        newFieldList(offeredVariables(m_section, TemplateEditor::Guided), "lstFields");
    connect(fields, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { addToFolder(item->data(Qt::UserRole).toString()); });

    m_base = new QComboBox(page);
    m_base->setObjectName(QStringLiteral("cmbStartFrom"));
    // This fallback text is kept unless the context has files and QStorageInfo finds a mount point
    // for the first one.
    QString root = tr("the root of the file's drive");
    if (!m_context.files.isEmpty()) {
        const QString mount = QStorageInfo(m_context.files.first()->FilePath()).rootPath();
        if (!mount.isEmpty())
            root = mount;
    }
    // chooseBase and loadFolders treat the combo index as a Base value, so these items must stay
    // in enum order.
    m_base->addItem(tr("Device Root (%1)").arg(root));
    m_base->addItem(tr("Active folder"));
    m_base->addItem(tr("File parent folder"));
    m_base->addItem(tr("Selected folder"));
    // The folder picker starts at home, written as an absolute base of a folder template.
    m_chosenFolder = new QLineEdit(withSlash(QDir::homePath()), page);
    m_chosenFolder->setObjectName(QStringLiteral("edtSelectedFolder"));
    m_browse = new QPushButton(tr("Browse..."), page);
    connect(m_browse, &QPushButton::clicked, this, [this] {
        const QString folder =
            QFileDialog::getExistingDirectory(this, tr("Selected folder"), m_chosenFolder->text());
        // A cancelled dialog returns an empty string, which leaves the picker and base as they
        // were.
        if (!folder.isEmpty()) {
            m_chosenFolder->setText(withSlash(folder));
            chooseBase();
        }
    });
    connect(m_base, &QComboBox::currentIndexChanged, this, &TFormUserFriendlyEditor::chooseBase);
    connect(m_chosenFolder, &QLineEdit::editingFinished, this,
            &TFormUserFriendlyEditor::chooseBase);

    m_folderLabel = new QLabel(page);
    m_folderLabel->setObjectName(QStringLiteral("lblFolder"));
    m_folderLabel->setTextFormat(Qt::PlainText);
    auto* previous = new QPushButton(QStringLiteral("<"), page);
    auto* next = new QPushButton(QStringLiteral(">"), page);
    auto* newFolder = new QPushButton(tr("Add new folder"), page);
    newFolder->setObjectName(QStringLiteral("btnNewFolder"));
    auto* remove = new QPushButton(tr("Remove folder"), page);
    connect(previous, &QPushButton::clicked, this, [this] { stepFolder(-1); });
    connect(next, &QPushButton::clicked, this, [this] { stepFolder(1); });
    connect(newFolder, &QPushButton::clicked, this, &TFormUserFriendlyEditor::addFolder);
    connect(remove, &QPushButton::clicked, this, &TFormUserFriendlyEditor::removeLast);

    m_staticText = new QLineEdit(page);
    m_staticText->setObjectName(QStringLiteral("edtStaticText"));
    // What would split or break a folder name cannot be typed here.
    m_staticText->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[^\\\\/*?\"<>|]*")), m_staticText));
    auto* addText = new QPushButton(tr("Add"), page);
    connect(addText, &QPushButton::clicked, this, [this] {
        if (!m_staticText->text().isEmpty())
            addToFolder(m_staticText->text());
    });

    auto* start = new QHBoxLayout;
    start->addWidget(m_chosenFolder, 1);
    start->addWidget(m_browse);
    auto* steps = new QHBoxLayout;
    steps->addWidget(previous);
    steps->addWidget(m_folderLabel, 1);
    steps->addWidget(next);
    auto* folderButtons = new QHBoxLayout;
    folderButtons->addWidget(newFolder);
    folderButtons->addWidget(remove);
    auto* text = new QHBoxLayout;
    text->addWidget(m_staticText, 1);
    text->addWidget(addText);
    auto* controls = new QFormLayout;
    controls->addRow(tr("Start from:"), m_base);
    controls->addRow(QString(), start);
    controls->addRow(steps);
    controls->addRow(folderButtons);
    controls->addRow(tr("Static text:"), text);
    controls->addRow(new QLabel(tr("Double-click a field to add it to the folder."), page));
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fields, 1);
    layout->addLayout(controls, 2);
    return page;
}

// The combo index is used directly as a Base value. kBases gives the fixed bases for the first
// three choices, while SelectedFolder takes the picker text with a trailing slash; the label and
// template are then refreshed.
void TFormUserFriendlyEditor::chooseBase() {
    const int base = m_base->currentIndex();
    m_chosenFolder->setEnabled(base == SelectedFolder);
    m_browse->setEnabled(base == SelectedFolder);
    static const QString kBases[] = {QStringLiteral("\\"), QStringLiteral(".\\"), QString()};
    m_path.SetBase(base == SelectedFolder ? withSlash(m_chosenFolder->text()) : kBases[base]);
    showFolders();
}

void TFormUserFriendlyEditor::stepFolder(int delta) {
    // Keeps the index on an existing folder: with 3 folders at index 2, a step of +1 stays at 2,
    // and with no folders the index is 0.
    m_folder = std::clamp(m_folder + delta, 0, std::max(0, int(m_path.ComponentCount()) - 1));
    showFolders();
}

void TFormUserFriendlyEditor::addFolder() {
    // Appends an empty folder and makes it current, so the next field or text goes into it.
    m_path.AddComponent(QString());
    m_folder = int(m_path.ComponentCount()) - 1;
    showFolders();
}

void TFormUserFriendlyEditor::addToFolder(const QString& text) {
    // The first field or text creates a folder if there is none yet. Later pieces are joined with
    // " - ", so "A" followed by "B" gives "A - B".
    if (m_path.ComponentCount() == 0)
        addFolder();
    const QString current = m_path.Component(m_folder);
    m_path.SetComponent(m_folder, current.isEmpty() ? text : current + QLatin1String(" - ") + text);
    showFolders();
}

void TFormUserFriendlyEditor::showFolders() {
    const int count = int(m_path.ComponentCount());
    // The label counts folders from 1 and shows field codes by their captions. The template and
    // preview are then rebuilt, so every folder change shows up in both.
    m_folderLabel->setText(
        count == 0 ? tr("No folder yet")
                   : tr("Folder %1 of %2: %3")
                         .arg(m_folder + 1)
                         .arg(count)
                         .arg(TVarScript().ReplaceByCaptions(m_path.Component(m_folder))));
    setTemplate(currentTemplate());
}

} // namespace operations
