/*
 * Runs the print dialog: a template chosen from a recent list kept in QSettings is filled with the
 * files and shown, then printed or saved as a PDF. rebuild() validates the template and creates a
 * Build, buildSlice() appends one row per file in timer-driven slices, and showPage() adds the
 * tail, decodes the bytes and passes the HTML to TPageView for layout. The view's pageShown hides
 * the progress and emits pageBuilt(). stopBuild() drops both the fill and the view's pending
 * layout, and printing always works from a fresh copy of the page shown.
 */
#include "formprinttemplates.h"

#include "export/templatefill.h"
#include "export/ui/pageview.h"
#include "operations/templatevars.h"
#include "settings/multilanguage.h"
#include "tags/audiofile.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStringDecoder>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

// The shipped template sits in a static library, whose resources are not registered by
// themselves.
static void initPrintTemplateResources() {
    // Q_INIT_RESOURCE cannot be used inside a namespace, so this wrapper stays at global scope.
    Q_INIT_RESOURCE(printtemplates);
}

namespace exporting {

namespace {

// Holds the recent template paths, most recent first; the list is capped at kRecentTemplates both
// when it is loaded and in chooseTemplate().
const QString kRecentKey = QStringLiteral("FormPrintTemplates/ComboBoxFilePath");
/// Files filled per event loop turn: small enough that the window answers between slices.
constexpr qsizetype kSliceSize = 250;

} // namespace

// The state of one fill, owned through m_build; its presence means slices are still running.
// `next` indexes the next file, `page` accumulates the raw bytes (head, then one row per file),
// and `folder` resolves the template's relative links.
struct TFormPrintTemplates::Build {
    TTemplateFill fill;
    operations::TVarScript script;
    QByteArray page;
    QString folder;
    qsizetype next = 0;
};

// The copy is made only when no file exists, so an edited template survives. The path is returned
// even if the copy fails; rebuild() then returns false for it.
QString TFormPrintTemplates::installDefaultTemplate(const QString& dataFolder) {
    const QString path = dataFolder + QStringLiteral("/Templates/Template1/Template.htm");
    if (!QFileInfo::exists(path)) {
        initPrintTemplateResources();
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Files copied out of resources keep their read-only flag, so owner write access is
        // restored here.
        if (QFile::copy(QStringLiteral(":/printtemplates/Template.htm"), path))
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    }
    return path;
}

TFormPrintTemplates::TFormPrintTemplates(QSettings& store, const QString& dataFolder,
                                         const settings::TMultiLanguage& language, QWidget* parent)
    : QDialog(parent), m_store(store), m_language(language) {
    setObjectName(QStringLiteral("FormPrintTemplates"));
    setWindowTitle(text("PrintTemplatesCaption", "Print templates"));
    m_path = new QComboBox(this);
    m_path->setObjectName(QStringLiteral("ComboBoxFilePath"));
    m_path->setEditable(true);
    m_path->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // An empty store falls back to the installed default template.
    QStringList recent = m_store.value(kRecentKey).toStringList().mid(0, kRecentTemplates);
    if (recent.isEmpty())
        recent << installDefaultTemplate(dataFolder);
    m_path->addItems(recent);
    auto* open = new QPushButton(text("OpenDots", "Open..."), this);
    open->setObjectName(QStringLiteral("ButtonOpen"));
    auto* print = new QPushButton(text("PrintDots", "Print..."), this);
    print->setObjectName(QStringLiteral("ButtonPrint"));
    m_emptyAsUnknown = new QCheckBox(text("EmptyAsUnknown", "Show empty tag as Unknown tag"), this);
    m_emptyAsUnknown->setObjectName(QStringLiteral("EmptyAsUnknownCheckBox"));
    m_view = new TPageView(this);
    m_view->setObjectName(QStringLiteral("WebBrowser"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar"));
    m_stop = new QPushButton(text("Stop", "Stop"), this);
    m_stop->setObjectName(QStringLiteral("ButtonStop"));

    auto* top = new QHBoxLayout;
    top->addWidget(m_path, 1);
    top->addWidget(open);
    top->addWidget(print);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_emptyAsUnknown);
    layout->addWidget(m_view, 1);
    auto* progress = new QHBoxLayout;
    progress->addWidget(m_progress, 1);
    progress->addWidget(m_stop);
    layout->addLayout(progress);
    m_progress->hide();
    m_stop->hide();

    // Typing rebuilds after a pause, not per keystroke; picking an item or the box at once.
    m_typingPause = new QTimer(this);
    m_typingPause->setSingleShot(true);
    m_typingPause->setInterval(400);
    connect(m_typingPause, &QTimer::timeout, this, &TFormPrintTemplates::rebuild);
    // textEdited fires only on user edits, and each keystroke restarts the timer, so the rebuild
    // runs 400 ms after the last one.
    connect(m_path->lineEdit(), &QLineEdit::textEdited, m_typingPause, qOverload<>(&QTimer::start));
    connect(m_path, &QComboBox::activated, this, &TFormPrintTemplates::rebuild);
    connect(m_emptyAsUnknown, &QCheckBox::toggled, this, &TFormPrintTemplates::rebuild);
    connect(open, &QPushButton::clicked, this, &TFormPrintTemplates::openTemplate);
    connect(print, &QPushButton::clicked, this, &TFormPrintTemplates::printWithPreview);
    connect(m_stop, &QPushButton::clicked, this, &TFormPrintTemplates::stopBuild);
    connect(m_view, &TPageView::pageShown, this, [this] {
        if (m_build)
            return; // the old page laid out anew for another width, while a new one fills
        m_progress->hide();
        m_stop->hide();
        emit pageBuilt();
    });
    // A zero-interval single shot runs after the pending events, so the window repaints between
    // slices.
    m_nextSlice = new QTimer(this);
    m_nextSlice->setSingleShot(true);
    m_nextSlice->setInterval(0);
    connect(m_nextSlice, &QTimer::timeout, this, &TFormPrintTemplates::buildSlice);
    resize(800, 600);
}

TFormPrintTemplates::~TFormPrintTemplates() = default;

QString TFormPrintTemplates::text(const char* key, const char* english) const {
    const QString found = m_language.Lookup(QLatin1String(key));
    return found.isEmpty() ? QString::fromUtf8(english) : found;
}

void TFormPrintTemplates::setFiles(QList<tags::TMP3*> files, bool versionValues) {
    stopBuild();
    m_files = std::move(files);
    m_versionValues = versionValues;
}

void TFormPrintTemplates::chooseTemplate(const QString& path) {
    // Removing an exact match first prevents duplicates: a listed path moves to the top and the
    // count stays the same, while a new eleventh path pushes the last one out.
    const int existing = m_path->findText(path, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (existing >= 0)
        m_path->removeItem(existing);
    m_path->insertItem(0, path);
    while (m_path->count() > kRecentTemplates)
        m_path->removeItem(m_path->count() - 1);
    m_path->setCurrentIndex(0);
    saveRecent();
    rebuild();
}

QStringList TFormPrintTemplates::recentTemplates() const {
    QStringList items;
    for (int i = 0; i < m_path->count(); ++i)
        items << m_path->itemText(i);
    return items;
}

bool TFormPrintTemplates::rebuild() {
    // A pending typing timer would otherwise start a second, identical rebuild.
    m_typingPause->stop();
    const QString path = m_path->currentText();
    auto build = std::make_unique<Build>();
    // Validation happens before stopBuild(), so an unreadable template leaves the running fill and
    // the shown page untouched.
    if (!QFileInfo(path).isFile() || !TTemplateFill::load(path, build->fill))
        return false;
    stopBuild();
    build->script = operations::TVarScript(m_versionValues);
    build->script.UnknownIfEmpty = m_emptyAsUnknown->isChecked();
    // Numbering starts at 1 and the counter advances after each row in buildSlice().
    build->script.Counter = 1;
    build->page = build->fill.head();
    build->folder = QFileInfo(path).absolutePath();
    m_build = std::move(build);
    m_progress->setRange(0, int(m_files.size()));
    m_progress->setValue(0);
    buildSlice();
    return true;
}

void TFormPrintTemplates::buildSlice() {
    if (!m_build)
        return;
    Build& build = *m_build;
    // qMin limits the last slice. For 600 files the slices end at 250, 500 and 600, and the
    // progress shows only after the first two. With no files the loop is skipped and the page is
    // just head plus tail.
    const qsizetype end = qMin(build.next + kSliceSize, m_files.size());
    for (; build.next < end; ++build.next) {
        build.page += build.fill.row(int(build.next), *m_files[build.next], build.script);
        build.script.IncCounter();
    }
    if (build.next < m_files.size()) {
        m_progress->setValue(int(build.next));
        m_progress->show();
        m_stop->show();
        m_nextSlice->start();
        return;
    }
    showPage();
}

void TFormPrintTemplates::showPage() {
    // Moving the build out clears m_build, so isBuilding() now depends on the view's layout and
    // the pageShown handler no longer returns early.
    const std::unique_ptr<Build> build = std::move(m_build);
    build->page += build->fill.tail();
    // The decoder is picked from a byte order mark or a charset declaration in the page; when none
    // gives a valid decoder, the page is read as UTF-8.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(build->page);
    const QString html =
        decoder.isValid() ? decoder.decode(build->page) : QString::fromUtf8(build->page);
    // Pictures and style sheets named relative to the template come from its folder, read
    // in place: nothing is copied and the current folder stays as it is.
    m_progress->setRange(0, 0); // laid out in one go: no steps to show
    m_view->showHtml(html, build->folder);
}

bool TFormPrintTemplates::isBuilding() const {
    // Covers both phases: filling slices here and laying the page out in the view.
    return m_build || m_view->isLayingOut();
}

QString TFormPrintTemplates::pageText() const {
    return m_view->plainText();
}

void TFormPrintTemplates::stopBuild() {
    // Stopping the timer first keeps a queued slice from running; buildSlice() also returns on a
    // null build.
    m_nextSlice->stop();
    m_build.reset();
    m_view->stop();
    m_progress->hide();
    m_stop->hide();
}

QString TFormPrintTemplates::pageHtml() const {
    // copyOfPage() parses the shown HTML again on this thread, so the worker thread's document is
    // never touched here.
    return m_view->copyOfPage()->toHtml();
}

void TFormPrintTemplates::openTemplate() {
    const QString current = m_path->currentText();
    const QString start = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    const QString chosen = QFileDialog::getOpenFileName(this, text("OpenDots", "Open..."), start);
    if (!chosen.isEmpty())
        chooseTemplate(chosen);
}

bool TFormPrintTemplates::printToPdf(const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    m_view->copyOfPage()->print(&printer);
    // Success is judged only by a non-empty output file.
    return QFileInfo(path).size() > 0;
}

void TFormPrintTemplates::printWithPreview() {
    // While a fill runs the page shown is the previous one.
    if (isBuilding() || !QFileInfo(m_path->currentText()).isFile())
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* target) { m_view->copyOfPage()->print(target); });
    preview.exec();
}

void TFormPrintTemplates::saveRecent() {
    m_store.setValue(kRecentKey, recentTemplates());
}

// The recent list is saved, and the borrowed file rows are dropped together with any fill that
// reads them.
void TFormPrintTemplates::closeEvent(QCloseEvent* event) {
    saveRecent();
    stopBuild();
    m_files.clear();
    QDialog::closeEvent(event);
}

} // namespace exporting
