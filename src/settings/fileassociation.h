#pragma once

#include <QList>
#include <QSettings>
#include <QString>
#include <QStringList>

namespace settings {

/// Whose default a MIME type's line in the user's "mimeapps.list" names.
enum class MimeOwner { Ours, Other, None };

/// One MIME type of one file type as the user's desktop sees it now.
struct MimeAssociation {
    QString fileType; ///< "MP3"
    QString mime;     ///< "audio/mpeg"
    MimeOwner owner = MimeOwner::None;
    /// The line ours replaced ("none" when there was none); empty when no backup is kept.
    QString backup;

    bool operator==(const MimeAssociation&) const = default;
};

/// Makes this program the desktop's default for the checked file types: a desktop entry
/// "varlo.desktop" in the user's applications folder, lines naming it in the
/// "[Default Applications]" group of the user's "mimeapps.list", and a user MIME package
/// for the extensions the system's MIME database does not know (".mpa", ".mp1", ".fls").
/// The line each association replaced is kept in the settings store, so that releasing the
/// type puts it back exactly.
class TFileAssociation {
public:
    static constexpr char kDesktopFileName[] = "varlo.desktop";

    /// The file types offered, in the options page's order.
    static QStringList fileTypes();
    /// The MIME types a file type goes by ("MP3": "audio/mpeg"); empty for an unknown type.
    static QStringList mimeTypes(const QString& fileType);
    /// The desktop entry starting `execProgram` (an Exec value: quoted, or a bare name).
    static QByteArray desktopEntryText(const QString& execProgram);

    static QString mimeAppsPath();
    static QString desktopEntryPath();
    static QString mimePackagePath();

    /// `backups` is the settings store that keeps the replaced lines; `programPath` the
    /// program the desktop entry starts.
    TFileAssociation(QSettings& backups, QString programPath);

    /// Associates the checked types and releases every other type. A MIME type shared by a
    /// checked and an unchecked type stays ours. Releasing restores the line ours replaced or
    /// removes ours; lines naming another program are left alone. "mimeapps.list" is
    /// written at once or not at all: false with `error` set leaves it and the backups as
    /// they were.
    bool apply(const QStringList& checkedTypes, QString* error = nullptr);

    /// Every file type's MIME types and who owns them, in table order.
    QList<MimeAssociation> state() const;

private:
    bool installSupportFiles(bool wanted, QString* error);
    QString backupKey(const QString& mime) const;

    QSettings& m_backups;
    QString m_programPath;
};

} // namespace settings
