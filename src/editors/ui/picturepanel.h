#pragma once

#include "editors/commonedit.h"

#include <QWidget>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace editors {

class TCoverImage;
class TEditorHost;

/// The picture list shared by the tag editors (`MediaList`): one row per APIC frame with its
/// description, type, format and size, the type box, "Add", "Edit", "Delete" and the preview.
/// A common list is edited as a whole; rows added to a mixed list go to each file's own list.
/// Picture files dropped on the dialog it serves are added as "Add" does.
class TPicturePanel : public QWidget {
    Q_OBJECT
public:
    explicit TPicturePanel(TEditorHost& host, QWidget* parent = nullptr);

    /// Empties the list and forgets the edits; the panel holds nothing until shown.
    void reset();
    /// Shows gathered pictures: the list when common, an empty marked list when mixed, a
    /// disabled panel with `unheldTip` when no edited file can hold pictures.
    void show(ValueState state, const QList<tags::TID3Frame>& frames, const QString& unheldTip);
    /// Puts the picture edits, if any, into an edit set.
    void putEdits(CommonEditSet& edits) const;
    /// Adds picture files as "Add" does.
    void addPictureFiles(const QStringList& paths);
    /// Lets files dropped anywhere on `window` reach the list.
    void takeDropsOn(QWidget* window);

    QTreeWidget* list() const { return m_list; }
    TCoverImage* cover() const { return m_cover; }

signals:
    /// The user changed the pictures.
    void edited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill();
    int current() const;
    void selected();
    void addPictureFile(const QString& path);
    void editPicture();
    void deletePicture();
    void typeChosen(int type);
    void renamed(QTreeWidgetItem* item, int column);
    void picturesEdited();
    void selectRow(int index);

    TEditorHost& m_host;
    ValueState m_state = ValueState::Unheld;
    QList<tags::TID3Frame> m_frames; ///< the shown list (a mixed list: the added ones)
    bool m_touched = false;
    bool m_filling = false;
    QTreeWidget* m_list = nullptr;
    QComboBox* m_type = nullptr;
    TCoverImage* m_cover = nullptr;
};

} // namespace editors
