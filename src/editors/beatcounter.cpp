/*
 * Turns taps into beats per minute against an injected millisecond clock. The first beat() of a
 * run marks its start at zero beats; each later beat() adds one and moves the last-tap time, and
 * bpm() divides the beats by the span from first to last tap. stop() ends the run but keeps its
 * values for reading, so the next tap starts a new run. reset() also clears the values, so
 * elapsed() and bpm() report nothing until the next tap.
 */
#include "beatcounter.h"

#include <QElapsedTimer>
#include <QTime>
#include <cmath>
#include <memory>

namespace editors {

namespace {

// The timer is held in a shared_ptr captured by the lambda, so every copy of the returned Clock
// reads the same started timer.
TBeatCounter::Clock steadyClock() {
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return timer->elapsed(); };
}

} // namespace

TBeatCounter::TBeatCounter(Clock clock) : m_clock(clock ? std::move(clock) : steadyClock()) {}

void TBeatCounter::beat() {
    const qint64 now = m_clock();
    if (!m_counting) {
        m_counting = true;
        m_started = true;
        m_start = now;
        m_count = 0;
    } else {
        ++m_count;
    }
    m_last = now;
}

void TBeatCounter::stop() {
    m_counting = false;
}

void TBeatCounter::reset() {
    m_counting = false;
    m_started = false;
    m_count = 0;
    m_start = m_last = 0;
}

qint64 TBeatCounter::elapsed() const {
    if (!m_started)
        return 0;
    return (m_counting ? m_clock() : m_last) - m_start;
}

// Example: taps at 0, 500, 1000 and 1500 ms give 3 beats over 1500 ms, so 3 * 60000 / 1500 = 120.
// A single tap leaves the span at 0, which gives no value.
std::optional<double> TBeatCounter::bpm() const {
    const qint64 span = m_last - m_start;
    if (!m_started || span <= 0)
        return std::nullopt;
    return m_count * 60000.0 / double(span);
}

QString TBeatCounter::roundedText() const {
    const std::optional<double> value = bpm();
    return value ? QString::number(std::llround(*value)) : QStringLiteral("-");
}

QString TBeatCounter::exactText() const {
    const std::optional<double> value = bpm();
    return value ? QString::number(*value, 'f', 6) : QString();
}

QString TBeatCounter::elapsedText() const {
    // elapsed() is cut to int milliseconds here, and QTime wraps past midnight, so a count longer
    // than 24 hours starts again from 00:00:00.
    return QTime(0, 0).addMSecs(int(elapsed())).toString(QStringLiteral("HH:mm:ss"));
}

} // namespace editors
