#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace editors {

/// Counts taps along with the music and turns them into beats per minute. Time comes from
/// an injected monotonic clock (milliseconds), so a changed wall clock cannot bend a count.
class TBeatCounter {
public:
    using Clock = std::function<qint64()>;
    /// Without a clock a QElapsedTimer is used.
    explicit TBeatCounter(Clock clock = {});

    /// The first tap starts counting at 0 beats; every later one adds a beat.
    void beat();
    /// Ends the count; the next tap starts a new one.
    void stop();
    /// Forgets the count (the counter is opened anew).
    void reset();

    bool counting() const { return m_counting; }
    int count() const { return m_count; }
    /// Milliseconds from the first tap to now while counting, else to the last tap.
    qint64 elapsed() const;
    /// Beats per minute at the last tap; none before the second moment in time.
    std::optional<double> bpm() const;
    /// The rounded value ("-" when there is none): what the counter hands back.
    QString roundedText() const;
    /// The exact value with six decimals, empty when there is none.
    QString exactText() const;
    /// The elapsed time as "HH:mm:ss".
    QString elapsedText() const;

private:
    Clock m_clock;
    bool m_counting = false;
    bool m_started = false;
    int m_count = 0;
    qint64 m_start = 0;
    qint64 m_last = 0;
};

} // namespace editors
