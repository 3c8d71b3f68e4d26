#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace editors {

/// What the tag editors' dialogs ask of the program: file pickers, notices, texts and the
/// few stored values they use. Behind an interface so tests never block on a modal box; the
/// program implements it over its prompter and settings store.
class TEditorHost {
public:
    virtual ~TEditorHost() = default;
    /// Picture files to add, starting in `folder`; empty when cancelled.
    virtual QStringList pickPictureFiles(QWidget* parent, const QString& folder) = 0;
    /// Where to save a picture ("Save attached picture"), proposing `proposedPath`.
    virtual QString pickPictureSavePath(QWidget* parent, const QString& proposedPath) = 0;
    /// The big-picture hint with a "don't show again" box; true when that box was checked.
    virtual bool showBigPictureHint(QWidget* parent, const QString& text,
                                    const QString& neverAgain) = 0;
    virtual void showMessage(QWidget* parent, const QString& text) = 0;
    /// The user's language's text for `key`, `english` when it has none.
    virtual QString text(const QString& key, const QString& english) const = 0;

    /// "LastUsedFolderPicture".
    virtual QString pictureFolder() const = 0;
    virtual void setPictureFolder(const QString& folder) = 0;
    /// "B:ShowImageSizeHint".
    virtual bool showImageSizeHint() const = 0;
    virtual void setShowImageSizeHint(bool show) = 0;
};

/// Asks with the standard file dialogs and message boxes; texts and stored values are
/// kept in memory unless a subclass stores them.
class TStandardEditorHost : public TEditorHost {
public:
    QStringList pickPictureFiles(QWidget* parent, const QString& folder) override;
    QString pickPictureSavePath(QWidget* parent, const QString& proposedPath) override;
    bool showBigPictureHint(QWidget* parent, const QString& text,
                            const QString& neverAgain) override;
    void showMessage(QWidget* parent, const QString& text) override;
    QString text(const QString&, const QString& english) const override { return english; }
    QString pictureFolder() const override { return m_folder; }
    void setPictureFolder(const QString& folder) override { m_folder = folder; }
    bool showImageSizeHint() const override { return m_showHint; }
    void setShowImageSizeHint(bool show) override { m_showHint = show; }

private:
    QString m_folder;
    bool m_showHint = true;
};

} // namespace editors
