// Copying a tag to the system clipboard and pasting it into files.
#include "tagclipboard.h"

#include "templatevars.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace operations {

namespace {

// Unknown codes give an empty value; a fresh default script is used for each read.
QString valueOf(const QString& code, tags::TMP3& file) {
    const std::optional<TVN> variable = findVariable(code);
    return variable ? TVarScript().GetValue(*variable, file) : QString();
}

// Codes that cannot be written are dropped without notice, so both paste functions may pass any
// code.
void setValue(const QString& code, const QString& value, tags::TMP3& file) {
    if (isPasteWritable(code))
        TVarScript().SetValue(code, value, file);
}

} // namespace

const QStringList& pasteFieldCodes() {
    // Built once on first use; this order sets the order of copying, of the text form, and of
    // pasting.
    static const QStringList codes =
        QStringLiteral("#Art,#Tit,#Alb,#Tra,#Gen,#Com,#Bps,#Yea,#Len,#Lan,#Bpm,"
                       "#Ban,#Con,#Moo,#Sit,#Tem,#Sub,#Rem,#Cnt,#Cmp,#Oar,#Oly,"
                       "#Oal,#Oye,#Cor,#Pub,#Cot,#Isr,#Lyr,#Cur,#Fur,#Sur,#Aur,"
                       "#Enb,#Ens,#Ent,#Ike,#Ofn,#Pos,#Pld,#Rsn,#Rso,#Wri")
            .split(QLatin1Char(','));
    return codes;
}

bool isPasteWritable(const QString& code) {
    const std::optional<TVN> variable = findVariable(code);
    return variable && isAssignable(*variable);
}

CopiedTag copyTag(tags::TMP3& file) {
    CopiedTag tag;
    // Every code is stored, even empty ones, so a full Paste Tag of a copied tag also clears the
    // fields that were empty in the source.
    for (const QString& code : pasteFieldCodes())
        tag.insert(code, valueOf(code, file));
    return tag;
}

QByteArray tagJson(const CopiedTag& tag) {
    QJsonObject object;
    // QMap iterates in key order, so the JSON lists the codes sorted, not in pasteFieldCodes
    // order.
    for (auto it = tag.cbegin(); it != tag.cend(); ++it)
        object.insert(it.key(), it.value());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QString tagText(const CopiedTag& tag) {
    QString text;
    // Fields with no value are left out of the text.
    for (const QString& code : pasteFieldCodes())
        if (const QString value = tag.value(code); !value.isEmpty())
            text += variableCaption(*findVariable(code)) + QLatin1String(": ") + value +
                    QLatin1Char('\n');
    return text;
}

std::optional<CopiedTag> parseTagJson(const QByteArray& json) {
    // The size limit is checked before any parsing.
    if (json.size() > kMaxTagJsonBytes)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    CopiedTag tag;
    // Codes missing from the JSON stay absent from the tag, so pasting leaves those fields of the
    // target as they are.
    for (const QString& code : pasteFieldCodes())
        if (const QJsonValue value = object.value(code); value.isString())
            tag.insert(code, value.toString());
    return tag;
}

void pasteTag(tags::TMP3& target, const CopiedTag& tag, bool onlyEmpty) {
    for (const QString& code : pasteFieldCodes()) {
        // A target field that holds only blanks counts as empty and is overwritten.
        if (!tag.contains(code) || (onlyEmpty && !valueOf(code, target).trimmed().isEmpty()))
            continue;
        setValue(code, tag.value(code), target);
    }
}

void pasteFields(tags::TMP3& target, const CopiedTag& tag, const QStringList& codes) {
    // Goes in the caller's order; codes the tag lacks are skipped.
    for (const QString& code : codes)
        if (tag.contains(code))
            setValue(code, tag.value(code), target);
}

QStringList proposedPasteFields(tags::TMP3& focused, const CopiedTag& tag, bool onlyEmpty) {
    QStringList ticked;
    for (const QString& code : pasteFieldCodes()) {
        // Both sides are trimmed, so "Abba" against " Abba " is not ticked.
        const QString source = tag.value(code).trimmed();
        const QString target = valueOf(code, focused).trimmed();
        const bool wanted = onlyEmpty ? target.isEmpty() && !source.isEmpty()
                                      : !source.isEmpty() && source != target;
        if (wanted && isPasteWritable(code))
            ticked << code;
    }
    return ticked;
}

} // namespace operations
