/*
 * Shows a modal progress window while a TTagDB looks up the given queries, and hands back their
 * outcomes only when the lookup ends uncancelled. The lookup starts shortly after the window first
 * appears; TTagDB's progress signal drives the bar and count, and its finished signal accepts the
 * dialog or, when cancelled, rejects it. The Cancel button, Escape and closing all lead to
 * TTagDB::cancel, after which run returns no value.
 */
#include "tagdbform.h"

#include "settings/multilanguage.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace online {

namespace {

QString text(const char* key) {
    return settings::lookupText(QLatin1String(key));
}

QLabel* plainLabel(const QString& caption) {
    auto* label = new QLabel(caption);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

TGetTagDBInfoForm::TGetTagDBInfoForm(const QList<LookupQuery>& queries,
                                     const TagDBSettings& settings, QWidget* parent)
    : QDialog(parent), m_tagdb(settings), m_queries(queries) {
    setObjectName(QStringLiteral("TGetTagDBInfoForm"));
    setWindowTitle(QStringLiteral("TagDB"));
    setModal(true);
    m_count = plainLabel({});
    m_progress = new QProgressBar;
    m_progress->setRange(0, int(queries.size()));
    m_progress->setValue(0);
    m_cancel = new QPushButton(text("TagDBCancel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(plainLabel(text("TagDBProgress")));
    layout->addWidget(plainLabel(text("TagDBPatience")));
    layout->addWidget(m_progress);
    layout->addWidget(m_count);
    layout->addWidget(m_cancel, 0, Qt::AlignRight);
    setMinimumWidth(380);
    showProgress(0, int(queries.size()));
    connect(&m_tagdb, &TTagDB::progress, this, &TGetTagDBInfoForm::showProgress);
    connect(&m_tagdb, &TTagDB::finished, this, [this](bool cancelled) {
        if (!cancelled)
            accept();
        else if (isVisible()) // not when the window is closing already
            reject();
    });
    // Cancel, Escape and the close button all end every request.
    connect(m_cancel, &QPushButton::clicked, &m_tagdb, &TTagDB::cancel);
    connect(this, &QDialog::rejected, &m_tagdb, &TTagDB::cancel);
}

std::optional<QList<LookupOutcome>> TGetTagDBInfoForm::run(const QList<LookupQuery>& queries,
                                                           const TagDBSettings& settings,
                                                           QWidget* parent) {
    TGetTagDBInfoForm form(queries, settings, parent);
    // Any end other than acceptance, such as cancelling or closing, gives nullopt; the outcomes
    // are taken from the form before it goes out of scope.
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return form.outcomes();
}

void TGetTagDBInfoForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showEvent comes again each time the window is shown; m_started keeps the lookup from
    // starting twice.
    if (m_started)
        return;
    m_started = true;
    // Started once the window is up, so even an instant answer shows the window first.
    QTimer::singleShot(20, this, [this] { m_tagdb.start(m_queries); });
}

void TGetTagDBInfoForm::showProgress(int done, int total) {
    // A total of 0 would set the range to 0 to 0, which Qt shows as a busy indicator; qMax keeps
    // an empty bar instead when there are no queries.
    m_progress->setMaximum(qMax(total, 1));
    m_progress->setValue(done);
    m_count->setText(text("TagDBFilesDone").arg(done).arg(total));
}

} // namespace online
