#pragma once

#include "editors/beatcounter.h"

#include <QDialog>
#include <optional>

class QLabel;
class QPushButton;
class QTimer;

namespace editors {

class TEditorHost;

/// What plays the file while the user taps along. The counter works without one: the user
/// then listens elsewhere.
class TBpmPlayer {
public:
    virtual ~TBpmPlayer() = default;
    /// Starts playing the file as it is, read-only; false when it cannot.
    virtual bool play(const QString& path) = 0;
    virtual void stop() = 0;
};

/// "BPM Counter": counts the taps on "Beat" and shows the beats per minute.
class TFormBPMCounter : public QDialog {
    Q_OBJECT
public:
    TFormBPMCounter(TEditorHost& host, TBeatCounter::Clock clock = {}, QWidget* parent = nullptr);
    ~TFormBPMCounter() override;

    /// Plugs in a player (not owned); none leaves the counter counting taps alone.
    void setPlayer(TBpmPlayer* player) { m_player = player; }
    /// Shows the counter for the file; the rounded value when the user pressed "Ok" after
    /// counting, none otherwise (the caller's box then stays as it was).
    std::optional<QString> CountBPM(const QString& path);

    /// The buttons, for the keyboard and for tests.
    QPushButton* beatButton() const { return m_beat; }
    QPushButton* stopButton() const { return m_stop; }
    QLabel* roundedLabel() const { return m_rounded; }

protected:
    void done(int result) override;

private:
    void beat();
    void stopCounting();
    void showCount();

    TEditorHost& m_host;
    TBeatCounter m_counter;
    TBpmPlayer* m_player = nullptr;
    QTimer* m_timer = nullptr;
    QLabel* m_exact = nullptr;
    QLabel* m_rounded = nullptr;
    QLabel* m_elapsed = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_playing = nullptr;
    QPushButton* m_beat = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace editors
