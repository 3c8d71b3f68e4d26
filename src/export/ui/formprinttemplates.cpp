#include "formprinttemplates.h"

#include "export/templatefill.h"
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
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

// The shipped template sits in a static library, whose resources are not registered by
// themselves.
static void initPrintTemplateResources() {
    Q_INIT_RESOURCE(printtemplates);
}

namespace exporting {

namespace {

const QString kRecentKey = QStringLiteral("FormPrintTemplates/ComboBoxFilePath");

} // namespace

QString TFormPrintTemplates::installDefaultTemplate(const QString& dataFolder) {
    const QString path = dataFolder + QStringLiteral("/Templates/Template1/Template.htm");
    if (!QFileInfo::exists(path)) {
        initPrintTemplateResources();
        QDir().mkpath(QFileInfo(path).absolutePath());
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
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("WebBrowser"));
    m_browser->setOpenLinks(false);
    m_progress = new QProgressBar(this);
    m_progress->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(m_path, 1);
    top->addWidget(open);
    top->addWidget(print);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_emptyAsUnknown);
    layout->addWidget(m_browser, 1);
    layout->addWidget(m_progress);

    // Typing rebuilds after a pause, not per keystroke; picking an item or the box at once.
    m_typingPause = new QTimer(this);
    m_typingPause->setSingleShot(true);
    m_typingPause->setInterval(400);
    connect(m_typingPause, &QTimer::timeout, this, &TFormPrintTemplates::rebuild);
    connect(m_path->lineEdit(), &QLineEdit::textEdited, m_typingPause, qOverload<>(&QTimer::start));
    connect(m_path, &QComboBox::activated, this, &TFormPrintTemplates::rebuild);
    connect(m_emptyAsUnknown, &QCheckBox::toggled, this, &TFormPrintTemplates::rebuild);
    connect(open, &QPushButton::clicked, this, &TFormPrintTemplates::openTemplate);
    connect(print, &QPushButton::clicked, this, &TFormPrintTemplates::printWithPreview);
    inform = [this](const QString& message) {
        QMessageBox::information(this, text("AppName", "Varlo"), message);
    };
    resize(800, 600);
}

TFormPrintTemplates::~TFormPrintTemplates() = default;

QString TFormPrintTemplates::text(const char* key, const char* english) const {
    const QString found = m_language.Lookup(QLatin1String(key));
    return found.isEmpty() ? QString::fromUtf8(english) : found;
}

void TFormPrintTemplates::setFiles(QList<tags::TMP3*> files, bool versionValues) {
    m_files = std::move(files);
    m_versionValues = versionValues;
}

void TFormPrintTemplates::chooseTemplate(const QString& path) {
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
    m_typingPause->stop();
    const QString path = m_path->currentText();
    TTemplateFill fill;
    if (!QFileInfo(path).isFile() || !TTemplateFill::load(path, fill))
        return false;
    operations::TVarScript script(m_versionValues);
    script.UnknownIfEmpty = m_emptyAsUnknown->isChecked();
    script.Counter = 1;
    QByteArray page = fill.head();
    m_progress->setMaximum(int(m_files.size()));
    m_progress->setVisible(m_files.size() > 1000);
    for (qsizetype i = 0; i < m_files.size(); ++i) {
        page += fill.row(int(i), *m_files[i], script);
        script.IncCounter();
        if (i % 1000 == 999)
            m_progress->setValue(int(i));
    }
    page += fill.tail();
    m_progress->hide();
    QStringDecoder decoder = QStringDecoder::decoderForHtml(page);
    const QString html = decoder.isValid() ? decoder.decode(page) : QString::fromUtf8(page);
    // Pictures and style sheets named relative to the template come from its folder, read
    // in place: nothing is copied and the current folder stays as it is.
    m_browser->setSearchPaths({QFileInfo(path).absolutePath()});
    m_browser->setHtml(html);
    return true;
}

QString TFormPrintTemplates::pageHtml() const {
    return m_browser->toHtml();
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
    m_browser->document()->print(&printer);
    return QFileInfo(path).size() > 0;
}

void TFormPrintTemplates::printWithPreview() {
    if (!QFileInfo(m_path->currentText()).isFile())
        return;
    if (QPrinterInfo::availablePrinters().isEmpty())
        inform(
            text("NoPrinters", "No printers are installed. You can still print into a PDF file."));
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* target) { m_browser->document()->print(target); });
    preview.exec();
}

void TFormPrintTemplates::saveRecent() {
    m_store.setValue(kRecentKey, recentTemplates());
}

void TFormPrintTemplates::closeEvent(QCloseEvent* event) {
    saveRecent();
    m_files.clear();
    QDialog::closeEvent(event);
}

} // namespace exporting
