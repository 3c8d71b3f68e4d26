/*
 * Builds an element tree from a byte document with QXmlStreamReader. readXmlTree skips to the
 * first start element and hands it to the recursive readElement, which appends children, joins
 * text and returns at the matching end tag; a DTD, an entity reference or nesting beyond 32 levels
 * aborts with a reason. child and childText search only direct children.
 */
#include "xmltree.h"

#include <QXmlStreamReader>

namespace online {

namespace {

constexpr int kMaxDepth = 32;

/// Reads the element the reader stands on, up to and including its end tag.
bool readElement(QXmlStreamReader& reader, XmlNode& node, int depth, QString& error) {
    node.name = reader.name().toString();
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            // The root is depth 1, so a child is refused once its parent sits at depth 32, capping
            // the tree at 32 levels and bounding the recursion.
            if (depth >= kMaxDepth) {
                error = QStringLiteral("the document is nested too deeply");
                return false;
            }
            XmlNode& child = node.children.emplace_back();
            if (!readElement(reader, child, depth + 1, error))
                return false;
            break;
        }
        case QXmlStreamReader::Characters:
            // Text in several pieces, including text between child elements, is appended into one
            // string for this node.
            node.text += reader.text();
            break;
        case QXmlStreamReader::EntityReference:
        case QXmlStreamReader::DTD:
            error = QStringLiteral("the document declares a document type, which is refused");
            return false;
        case QXmlStreamReader::EndElement:
            return true;
        default:
            break;
        }
    }
    // Input ended before this element's end tag; error is left empty so the caller fills it from
    // the reader.
    return false;
}

} // namespace

const XmlNode* XmlNode::child(QStringView childName) const {
    for (const XmlNode& node : children)
        if (node.name == childName)
            return &node;
    return nullptr;
}

QString XmlNode::childText(QStringView childName) const {
    const XmlNode* node = child(childName);
    return node ? node->text : QString();
}

std::optional<XmlNode> readXmlTree(const QByteArray& bytes, QString& error) {
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD) {
            error = QStringLiteral("the document declares a document type, which is refused");
            return std::nullopt;
        }
        if (token == QXmlStreamReader::StartElement) {
            XmlNode root;
            if (!readElement(reader, root, 1, error)) {
                // A reason already set by readElement is kept; only an empty one is filled from
                // the reader.
                if (error.isEmpty())
                    error = QStringLiteral("not a well-formed document: ") + reader.errorString();
                return std::nullopt;
            }
            // Anything after the root's end tag is never read.
            return root;
        }
    }
    // Reaching the end without any start element is either a parse error or a document with no
    // element at all.
    error = reader.hasError()
                ? QStringLiteral("not a well-formed document: ") + reader.errorString()
                : QStringLiteral("the document is empty");
    return std::nullopt;
}

} // namespace online
