#pragma once

#include "playlists/playlist.h"

#include <QWidget>

class QCheckBox;
class QComboBox;

namespace playlists {

/// A list's limit as the user edits it: a check box, a number (digits only; the first choice
/// is taken when checked while empty) and the unit (files, minutes, megabytes).
class TLimitControls : public QWidget {
    Q_OBJECT
public:
    /// `objectPrefix` names the parts ("FavLimit", "FavLimitValue", "FavLimitUnit").
    TLimitControls(const QString& objectPrefix, QWidget* parent = nullptr);

    /// Shows a list's limit without emitting changed().
    void show(const TPlayList& list);
    bool isOn() const;
    /// A number that is not one counts as 0.
    qint64 limit() const;
    LimitType type() const;

signals:
    void changed();

private:
    QCheckBox* m_on = nullptr;
    QComboBox* m_limit = nullptr;
    QComboBox* m_unit = nullptr;
};

} // namespace playlists
