#pragma once

#include "tags/id3frame.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace editors {

class TCoverImage;
class TEditorHost;

/// "Edit artwork": one picture with its format, size, name and type, a larger preview and
/// "Save" to write the picture to a file. OK hands back the edited name and type.
class TFormEditArtwork : public QDialog {
    Q_OBJECT
public:
    explicit TFormEditArtwork(TEditorHost& host, QWidget* parent = nullptr);

    void showPicture(const tags::TID3Frame& frame);
    QString description() const;
    int pictureType() const;
    /// "Save": asks where, proposing the description with the extension the content calls
    /// for in the picture folder, and writes the bytes there.
    void savePicture();

private:
    TEditorHost& m_host;
    QByteArray m_data;
    QLabel* m_format = nullptr;
    QLabel* m_size = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_type = nullptr;
    QCheckBox* m_aspect = nullptr;
    TCoverImage* m_cover = nullptr;
};

/// Fills a box with the picture types' captions, in type order.
void fillPictureTypes(QComboBox* box, const TEditorHost& host);

} // namespace editors
