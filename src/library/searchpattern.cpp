/*
 * Matches names against glob patterns, where "*" stands for any run of characters and "?" for any
 * one character; case is ignored by case-folding both the pattern and the name. The constructor
 * splits the pattern at its stars into pieces and records whether the pattern starts or ends with
 * a star. matches anchors the first piece at the start and the last piece at the end when no star
 * frees them. It then finds the middle pieces from left to right, each at its earliest place, with
 * a bit-parallel search.
 */
#include "searchpattern.h"

#include <QStringList>

#include <vector>

namespace library {

namespace {

constexpr QChar kStar = QLatin1Char('*');
constexpr QChar kAnyOne = QLatin1Char('?');

} // namespace

NamePattern::NamePattern(const QString& pattern) {
    const QString folded = pattern.toCaseFolded();
    m_leadingStar = folded.startsWith(kStar);
    m_trailingStar = folded.endsWith(kStar);
    // SkipEmptyParts makes "a**b" give the same pieces as "a*b", and "*" alone gives no pieces, so
    // no piece is ever empty.
    for (const QString& text : folded.split(kStar, Qt::SkipEmptyParts)) {
        Piece piece;
        for (QChar c : text) {
            // A '?' stays in the piece's text but is never compared, because its any flag is set.
            piece.any << (c == kAnyOne);
            piece.text += c;
        }
        m_pieces << piece;
    }
}

QString NamePattern::wrapped(const QString& text) {
    QString pattern = text;
    if (!pattern.startsWith(kStar))
        pattern.prepend(kStar);
    if (!pattern.endsWith(kStar))
        pattern.append(kStar);
    return pattern;
}

bool NamePattern::pieceMatchesAt(const Piece& piece, QStringView text, qsizetype at) {
    // The piece must fit inside the text at `at`; a negative `at` fails at once.
    if (at < 0 || at + piece.text.size() > text.size())
        return false;
    for (qsizetype i = 0; i < piece.text.size(); ++i)
        if (!piece.any[i] && piece.text[i] != text[at + i])
            return false;
    return true;
}

qsizetype NamePattern::findPiece(const Piece& piece, QStringView text, qsizetype from) {
    // Shift-And: bit j of `state` says the first j+1 pattern characters end at the current
    // text position, so each text character is looked at once.
    const qsizetype length = piece.text.size();
    // One 64-bit word is used per 64 pattern characters, so a 70-character piece needs two words.
    const qsizetype words = (length + 63) / 64;
    std::vector<quint64> state(size_t(words), 0);
    for (qsizetype pos = from; pos < text.size(); ++pos) {
        quint64 carry = 1; // a match may start at every position
        for (qsizetype w = 0; w < words; ++w) {
            const quint64 next = (state[size_t(w)] << 1) | carry;
            // The top bit of each word moves into bit 0 of the next word, so a match can run
            // across word boundaries.
            carry = state[size_t(w)] >> 63;
            quint64 accept = 0;
            const qsizetype base = w * 64;
            for (qsizetype b = 0; b < 64 && base + b < length; ++b)
                if (piece.any[base + b] || piece.text[base + b] == text[pos])
                    accept |= quint64(1) << b;
            state[size_t(w)] = next & accept;
        }
        const qsizetype last = length - 1;
        // Returns the start of the earliest-ending match. Example: piece "ab" in "xab" sets bit 0
        // at position 1 and bit 1 at position 2, so it returns 2 - 1 = 1.
        if (state[size_t(last / 64)] >> (last % 64) & 1)
            return pos - last;
    }
    return -1;
}

bool NamePattern::matches(QStringView name) const {
    const QString text = name.toString().toCaseFolded();
    if (m_pieces.isEmpty())
        return m_leadingStar || text.isEmpty();
    qsizetype begin = 0;
    qsizetype end = text.size();
    qsizetype first = 0;
    qsizetype last = m_pieces.size() - 1;
    if (!m_leadingStar) {
        if (!pieceMatchesAt(m_pieces[0], text, 0))
            return false;
        begin = m_pieces[0].text.size();
        first = 1;
        // A single piece with no star on either side must cover the whole name.
        if (m_pieces.size() == 1 && !m_trailingStar)
            return begin == text.size();
    }
    if (!m_trailingStar && first <= last) {
        const qsizetype at = text.size() - m_pieces[last].text.size();
        // at < begin keeps the last piece from overlapping the first. Example: pattern "ab*ba" on
        // "aba" leaves begin = 2 but at = 1, so the match fails.
        if (at < begin || !pieceMatchesAt(m_pieces[last], text, at))
            return false;
        end = at;
        --last;
    }
    for (qsizetype i = first; i <= last; ++i) {
        // Cutting the text at `end` keeps middle pieces clear of the anchored last piece. Taking
        // each piece at its earliest place leaves the most room for the pieces after it.
        const qsizetype at = findPiece(m_pieces[i], QStringView(text).first(end), begin);
        if (at < 0)
            return false;
        begin = at + m_pieces[i].text.size();
    }
    return true;
}

} // namespace library
