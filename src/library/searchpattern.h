#pragma once

#include <QList>
#include <QString>

namespace library {

/// A file-name pattern where "*" stands for any run of characters (also none) and "?" for
/// any one character; every other character stands for itself, ignoring letter case (all
/// letters, not only ASCII). Brackets and the like have no meaning, so "*[Live]*" finds
/// "Song [Live]".
///
/// Matching never backtracks: the pattern is cut at its stars and each piece is found at
/// its leftmost place, with a bit-parallel scan, so a name is read a bounded number of
/// times whatever the pattern.
class NamePattern {
public:
    explicit NamePattern(const QString& pattern = QStringLiteral("*"));

    bool matches(QStringView name) const;

    /// The pattern the Search box makes of its text: "*" when empty, and a "*" added at
    /// either end that lacks one.
    static QString wrapped(const QString& text);

private:
    /// A run of the pattern between stars; `any` marks its "?" positions.
    struct Piece {
        QString text;
        QList<bool> any;
    };
    static qsizetype findPiece(const Piece& piece, QStringView text, qsizetype from);
    static bool pieceMatchesAt(const Piece& piece, QStringView text, qsizetype at);

    QList<Piece> m_pieces;
    bool m_leadingStar = false;
    bool m_trailingStar = false;
};

} // namespace library
