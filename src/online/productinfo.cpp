/*
 * Reads an XML version file into the newest version of one product, and compares, parses and
 * formats version numbers. readVersionFile walks the products with the wanted id and hands each
 * version to readVersion. readVersion reads the four numbers through NumberReader and keeps the
 * version only when isNewer than the best so far, then fills its file slots with readFileSlot in
 * document order. The first bad number or missing number element ends the whole read, leaving the
 * error and whatever newest version was taken before it in the result.
 */
#include "productinfo.h"

#include "online/programversion.h"
#include "xmltree.h"

#include <QUrl>
#include <limits>
#include <tuple>

namespace online {

namespace {

constexpr int kDescriptionLines = 3;

/// A decimal integer the file must hold; reading stops at the first that is missing or bad.
class NumberReader {
public:
    explicit NumberReader(QString& error) : m_error(error) {}
    // Used with int fields, so a value must fit 0..INT_MAX: "-1", "12a" and "3000000000" all fail
    // and set the error.
    template <typename T> bool read(const XmlNode& parent, const char* name, T& out) {
        bool ok = false;
        const qint64 value = parent.childText(QString::fromLatin1(name)).trimmed().toLongLong(&ok);
        if (!ok || value < 0 || value > std::numeric_limits<T>::max()) {
            m_error = QStringLiteral("\"%1\" in \"%2\" is not a number")
                          .arg(QLatin1String(name), parent.name);
            return false;
        }
        out = T(value);
        return true;
    }

private:
    QString& m_error;
};

/// The file's slot from the "language" entry in the user's language; false when none.
bool readFileSlot(const XmlNode& file, const QString& languageCode, TProductFile& slot) {
    const XmlNode* description = file.child(u"description");
    if (!description)
        return false;
    // Only the first language entry whose id equals languageCode, ignoring case, is used; size,
    // url and digest come from the file element, text and name from that entry.
    for (const XmlNode& language : description->children) {
        if (language.name != QLatin1String("language") ||
            language.childText(u"id").trimmed().compare(languageCode, Qt::CaseInsensitive) != 0)
            continue;
        bool sizeOk = false;
        slot.size = file.childText(u"size").trimmed().toLongLong(&sizeOk);
        // A missing or negative size is stored as 0 and does not fail the version.
        if (!sizeOk || slot.size < 0)
            slot.size = 0;
        slot.url = file.childText(u"url").trimmed();
        // Lowered so it compares equal to a lowercase hex digest.
        slot.sha256 = file.childText(u"sha256").trimmed().toLower();
        slot.description =
            language.childText(u"text").replace(QLatin1String("\\n"), QLatin1String("\n"));
        slot.name = language.childText(u"name").trimmed();
        return true;
    }
    return false;
}

/// Reads one "version"; takes it into `result` when it is newer than what was found so far.
bool readVersion(const XmlNode& version, const XmlNode& product, const QString& languageCode,
                 VersionFileResult& result) {
    NumberReader numbers(result.error);
    const XmlNode* number = version.child(u"number");
    TProductInfo found;
    if (!number) {
        result.error = QStringLiteral("a version without \"number\"");
        return false;
    }
    // All numbers are checked before the newer test, so a bad number in an older version still
    // stops the read.
    if (!numbers.read(*number, "major", found.major) ||
        !numbers.read(*number, "minor", found.minor) ||
        !numbers.read(*number, "release", found.release) ||
        !numbers.read(*number, "build", found.build) ||
        !numbers.read(product, "id", found.productId))
        return false;
    // Only a strictly newer version replaces the result; on a tie the one seen first is kept.
    if (!isNewer(found, result.newest))
        return true;
    found.productName = product.childText(u"name").trimmed();
    int slot = 0;
    for (const XmlNode& file : version.children) {
        if (file.name != QLatin1String("file"))
            continue;
        // At most kFileSlots (5) files per version are read; later ones are skipped.
        if (slot == TProductInfo::kFileSlots)
            break;
        // The slot index advances even when no language matches, so slots follow the files' order
        // and an unmatched slot stays empty, which isOffered reports as not offered.
        readFileSlot(file, languageCode, found.files[size_t(slot++)]);
    }
    result.newest = found;
    result.foundVersion = true;
    return true;
}

} // namespace

bool TProductFile::isOffered() const {
    return !description.isEmpty() && QUrl(url).scheme().toLower() == QLatin1String("https");
}

QStringList TProductFile::descriptionLines() const {
    return description.split(QLatin1String("/n")).mid(0, kDescriptionLines);
}

QString TProductInfo::versionText() const {
    return QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build);
}

QList<int> TProductInfo::offeredSlots() const {
    QList<int> offered;
    for (int i = 0; i < kFileSlots; ++i)
        if (files[size_t(i)].isOffered())
            offered << i;
    return offered;
}

bool isNewer(const TProductInfo& candidate, const TProductInfo& current) {
    return std::tie(candidate.major, candidate.minor, candidate.release, candidate.build) >
           std::tie(current.major, current.minor, current.release, current.build);
}

bool parseVersionText(const QString& text, TProductInfo& info) {
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    // "2.1" fills 2, 1, 0, 0 and five parts are refused; an empty part, as in "1..2" or an empty
    // text, fails toInt.
    if (parts.size() > 4)
        return false;
    int numbers[4] = {0, 0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        numbers[i] = parts[i].toInt(&ok);
        if (!ok || numbers[i] < 0)
            return false;
    }
    // info changes only once every part has proved valid.
    std::tie(info.major, info.minor, info.release, info.build) =
        std::tuple(numbers[0], numbers[1], numbers[2], numbers[3]);
    return true;
}

TProductInfo runningProduct() {
    TProductInfo info;
    info.productId = 1;
    info.productName = QStringLiteral("Varlo");
    std::tie(info.major, info.minor, info.release, info.build) =
        std::tuple(kProgramVersion[0], kProgramVersion[1], kProgramVersion[2], kProgramVersion[3]);
    return info;
}

VersionFileResult readVersionFile(const QByteArray& document, int productId,
                                  const QString& languageCode) {
    VersionFileResult result;
    const std::optional<XmlNode> root = readXmlTree(document, result.error);
    if (!root)
        return result;
    for (const XmlNode& product : root->children) {
        bool ok = false;
        // Every product element with the matching id is searched, not only the first.
        if (product.childText(u"id").trimmed().toInt(&ok) != productId || !ok)
            continue;
        for (const XmlNode& version : product.children)
            if (version.name == QLatin1String("version") &&
                !readVersion(version, product, languageCode, result))
                return result;
    }
    return result;
}

} // namespace online
