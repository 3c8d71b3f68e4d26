/*
 * Runs a modal tap-along dialog that turns the user's presses of "Beat" into beats per minute
 * through a TBeatCounter. CountBPM resets the counter and labels, tries to start the player on the
 * file, then blocks in exec(). The first tap starts a 200 ms timer that refreshes the elapsed
 * time, and every tap redraws the labels. stopCounting freezes the count and moves focus to Ok.
 * done stops the timer, the counter and the player however the dialog closes, and only an accepted
 * dialog whose counter's bpm() tests true hands back the rounded text.
 */
#include "formbpmcounter.h"

#include "editorhost.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace editors {

TFormBPMCounter::TFormBPMCounter(TEditorHost& host, TBeatCounter::Clock clock, QWidget* parent)
    : QDialog(parent), m_host(host), m_counter(std::move(clock)) {
    setObjectName(QStringLiteral("FormBPMCounter"));
    setWindowTitle(host.text("BPMCounter", "BPM Counter"));
    m_exact = new QLabel;
    m_exact->setObjectName(QStringLiteral("ExactBpm"));
    m_rounded = new QLabel(QStringLiteral("-"));
    m_rounded->setObjectName(QStringLiteral("RoundedBpm"));
    QFont big = m_rounded->font();
    // The rounded value is the headline figure, drawn bold at three times the default point size
    // so it can be read at a glance while tapping.
    big.setPointSize(big.pointSize() * 3);
    big.setBold(true);
    m_rounded->setFont(big);
    m_elapsed = new QLabel;
    m_count = new QLabel;
    m_beat = new QPushButton(host.text("Beat", "&Beat"));
    m_beat->setObjectName(QStringLiteral("ButtonBeat"));
    m_stop = new QPushButton(host.text("Stop", "&Stop"));
    m_stop->setObjectName(QStringLiteral("ButtonStop"));
    m_playing = new QLabel;
    m_playing->setWordWrap(true);
    m_playing->setObjectName(QStringLiteral("PlaybackNote"));

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(host.text("BeatsPerMinute", "Beats per minute:"), m_exact);
    auto* roundedRow = new QHBoxLayout;
    roundedRow->addWidget(m_rounded);
    roundedRow->addWidget(new QLabel(QStringLiteral("bpm")), 0, Qt::AlignBottom);
    roundedRow->addStretch(1);
    form->addRow(roundedRow);
    form->addRow(host.text("ElapsedTime", "Elapsed time:"), m_elapsed);
    form->addRow(host.text("BeatCount", "Beat count:"), m_count);
    layout->addLayout(form);
    auto* group = new QGroupBox(host.text("CalculateBeatRate", "Calculate beat rate:"));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(new QLabel(host.text(
        "PressBeatHint", "Press 'Beat' button each time you hear the beat during the playback.")));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_beat);
    buttons->addWidget(m_stop);
    buttons->addStretch(1);
    groupLayout->addLayout(buttons);
    groupLayout->addWidget(m_playing);
    layout->addWidget(group);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_ok = box->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("ButtonOk"));
    layout->addWidget(box);
    // "Beat" takes Enter and Space; "Ok" is pressed with the mouse or after "Stop".
    m_beat->setDefault(true);
    // With autoDefault off, Ok does not take over the default role when it gains focus, so Beat
    // stays the button Enter presses.
    m_ok->setAutoDefault(false);

    m_timer = new QTimer(this);
    // The elapsed time refreshes five times a second while counting; the count and the bpm values
    // change only on taps, through showCount.
    m_timer->setInterval(200);
    connect(m_timer, &QTimer::timeout, this,
            [this] { m_elapsed->setText(m_counter.elapsedText()); });
    connect(m_beat, &QPushButton::clicked, this, &TFormBPMCounter::beat);
    connect(m_stop, &QPushButton::clicked, this, &TFormBPMCounter::stopCounting);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TFormBPMCounter::~TFormBPMCounter() = default;

std::optional<QString> TFormBPMCounter::CountBPM(const QString& path) {
    // Each call starts from zero, so a dialog shown again drops the previous run's counter,
    // running timer and enabled Stop button before the labels are redrawn.
    m_counter.reset();
    m_timer->stop();
    m_stop->setEnabled(false);
    showCount();
    // Playback is tried only with a plugged-in player and a non-empty path; if play() fails, the
    // note asking the user to play the file elsewhere is shown instead.
    const bool playing = m_player && !path.isEmpty() && m_player->play(path);
    m_playing->setText(playing ? QString()
                               : m_host.text("BpmNotPlayed",
                                             "The file is not played here: play it elsewhere "
                                             "and tap along."));
    m_playing->setVisible(!playing);
    m_beat->setFocus();
    // Cancel, Escape, closing the window, or Ok while the counter's bpm() tests false all yield
    // none, so the caller's BPM box is left untouched.
    if (exec() != Accepted || !m_counter.bpm())
        return std::nullopt;
    return m_counter.roundedText();
}

// Accept and reject both end here, so the timer, the counter and the player stop whichever way the
// dialog is left.
void TFormBPMCounter::done(int result) {
    m_timer->stop();
    m_counter.stop();
    if (m_player)
        m_player->stop();
    QDialog::done(result);
}

void TFormBPMCounter::beat() {
    // Only the first tap of a run starts the elapsed-time timer and enables Stop; later taps just
    // add to the count.
    if (!m_counter.counting()) {
        m_timer->start();
        m_stop->setEnabled(true);
    }
    m_counter.beat();
    showCount();
    // Focus returns to Beat, so Space keeps tapping it even after a mouse click landed elsewhere.
    m_beat->setFocus();
}

void TFormBPMCounter::stopCounting() {
    m_counter.stop();
    m_timer->stop();
    m_stop->setEnabled(false);
    // Focus moves to Ok, so after Stop a Space press confirms the counted value instead of adding
    // another beat.
    m_ok->setFocus();
}

// Redraws every label from the counter; it runs at reset and on each tap, while between taps the
// timer refreshes only the elapsed time.
void TFormBPMCounter::showCount() {
    m_count->setText(QString::number(m_counter.count()));
    m_exact->setText(m_counter.exactText());
    m_rounded->setText(m_counter.roundedText());
    m_elapsed->setText(m_counter.elapsedText());
}

} // namespace editors
