#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace online {

/// One installer file offered for a version.
struct TProductFile {
    qint64 size = 0;
    QString url;
    QString description; ///< in the user's language; "/n" divides display lines
    QString name;        ///< the file's title in the user's language
    QString sha256;      ///< hex digest the download must match; empty when none was given

    /// Shown to the user: described in the user's language and downloadable over https.
    bool isOffered() const;
    /// The description's display lines, at most three.
    QStringList descriptionLines() const;
};

/// A product version: the running program, or the newest one a version file names.
struct TProductInfo {
    static constexpr int kFileSlots = 5;

    int productId = 0;
    QString productName;
    int major = 0, minor = 0, release = 0, build = 0;
    std::array<TProductFile, kFileSlots> files;

    /// "A.B.C.D".
    QString versionText() const;
    /// The slots (0-based) of the files offered, in slot order.
    QList<int> offeredSlots() const;
};

/// True when `candidate`'s version is above `current`'s: major, minor, release and build
/// compared as numbers, in that order.
bool isNewer(const TProductInfo& candidate, const TProductInfo& current);
/// Reads "A.B.C.D" (missing parts 0) into the version numbers of `info`; false when a part
/// is not a number.
bool parseVersionText(const QString& text, TProductInfo& info);

/// The running program: product 1 at the project's version.
TProductInfo runningProduct();

/// What reading a version file gave: the newest version of the product, and why the reading
/// stopped early (empty when it did not).
struct VersionFileResult {
    TProductInfo newest;
    QString error;
    bool foundVersion = false;
};

/// Reads a version file: the newest version of `productId` with the files described in
/// `languageCode`. A sixth file of a version is ignored.
VersionFileResult readVersionFile(const QByteArray& document, int productId,
                                  const QString& languageCode);

} // namespace online
