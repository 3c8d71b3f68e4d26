#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace online {

/// One element of a small document read from the network: its name, its own text and its
/// child elements in document order.
struct XmlNode {
    QString name;
    QString text;
    std::vector<XmlNode> children;

    /// The first child element named `childName`; nullptr when there is none.
    const XmlNode* child(QStringView childName) const;
    /// The text of the first child element named `childName`; empty when there is none.
    QString childText(QStringView childName) const;
};

/// Reads a document from the network into a tree. A document type declaration is refused
/// outright, so no entity a server declares is ever expanded; documents nested deeper than a
/// sane limit are refused too. Returns nothing (and the reason in `error`) for a document that
/// is not well-formed.
std::optional<XmlNode> readXmlTree(const QByteArray& bytes, QString& error);

} // namespace online
