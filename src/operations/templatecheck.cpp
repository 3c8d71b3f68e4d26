/*
 * Tells which template variables each operation's editors offer, and checks template text before
 * it is stored. offeredTable holds one row per TemplateSection, indexed by the section's value, so
 * its rows must stay in the enum's order. checkTemplate finds the first problem in a fixed order,
 * and storedTemplateText gives a folder template its trailing "\". completeBrackets adds the
 * brackets that a typed template lacks.
 */
#include "templatecheck.h"

#include "restructure.h"

#include <array>

namespace operations {

namespace {

using V = TVN;

// The same list as the folder variables that restructure.cpp fills in. checkTemplate rejects every
// other code in a folder template, so the two lists must agree, or an accepted code would be left
// in the path as text.
const QList<TVN> kRestructure = {V::vArt, V::vAlb, V::vGen, V::vYea, V::vMoo, V::vBan,
                                 V::vCon, V::vSit, V::vTem, V::vLan, V::vBps, V::vExt};
const QList<TVN> kRename = {V::vArt, V::vTit, V::vAlb, V::vYea, V::vCom, V::vGen,
                            V::vTra, V::vCon, V::vLan, V::vBan, V::vSub, V::vBpm};
// Parsing offers everything renaming does, plus vRem.
const QList<TVN> kParse = kRename + QList<TVN>{V::vRem};
const QList<TVN> kSwap = {V::vArt, V::vTit, V::vAlb, V::vCom, V::vCon, V::vBan, V::vSub, V::vRem};

/// One row per operation: what the guided and the expert editor offer.
struct OfferedRow {
    QList<TVN> guided;
    QList<TVN> expert;
};

// In the last row the guided editor offers vNil and vAny beyond kParse, while the expert one
// offers only kRename.
const std::array<OfferedRow, kTemplateSectionCount>& offeredTable() {
    static const std::array<OfferedRow, kTemplateSectionCount> table = {{
        {kRestructure, kRestructure},
        {kRename, kRename},
        {kParse + QList<TVN>{V::vAny}, kParse},
        {kSwap, kSwap},
        {kParse + QList<TVN>{V::vNil, V::vAny}, kRename},
    }};
    return table;
}

struct Bracket {
    QChar open;
    QChar close;
};
constexpr Bracket kBrackets[] = {{u'(', u')'}, {u'{', u'}'}, {u'[', u']'}};

int countOf(const QString& text, auto isWanted) {
    return int(std::count_if(text.cbegin(), text.cend(), isWanted));
}

} // namespace

QList<TVN> offeredVariables(TemplateSection section, TemplateEditor editor) {
    // `section` must be below kTemplateSectionCount, since the index is not checked.
    const OfferedRow& row = offeredTable()[size_t(section)];
    return editor == TemplateEditor::Guided ? row.guided : row.expert;
}

TemplateCheck checkTemplate(TemplateSection section, const QString& text) {
    if (text.isEmpty())
        return {TemplateCheck::Empty, {}};
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        return {TemplateCheck::LineBreak, {}};
    // Each "#" is tested, and the search goes on from the next character. Outside restructure any
    // known code passes, not only the offered ones.
    for (qsizetype at = text.indexOf(QLatin1Char('#')); at >= 0;
         at = text.indexOf(QLatin1Char('#'), at + 1)) {
        const QString code = text.mid(at, kCodeLength);
        const std::optional<TVN> variable = findVariable(code);
        // A "#" within three characters of the end yields a shorter code, which fails the size
        // test. "ab#Ar" reports "#Ar".
        const bool allowed =
            variable && code.size() == kCodeLength &&
            (section != TemplateSection::Restructure || kRestructure.contains(*variable));
        if (!allowed)
            return {TemplateCheck::InvalidVariable, code};
    }
    // Comes after the variable test, so a template with both problems reports the variable.
    if (section == TemplateSection::Restructure && isVolumeRootOnly(text.trimmed()))
        return {TemplateCheck::VolumeRootOnly, {}};
    return {};
}

QString storedTemplateText(TemplateSection section, const QString& text) {
    // "#Art" is stored as "#Art\"; a text that already ends in "\" is kept.
    if (section == TemplateSection::Restructure && !text.endsWith(QLatin1Char('\\')))
        return text + QLatin1Char('\\');
    return text;
}

QString completeBrackets(const QString& text) {
    const auto kindOf = [](QChar c, bool opening) -> const Bracket* {
        for (const Bracket& bracket : kBrackets)
            if ((opening ? bracket.open : bracket.close) == c)
                return &bracket;
        return nullptr;
    };
    const int opening = countOf(text, [&](QChar c) { return kindOf(c, true) != nullptr; });
    const int closing = countOf(text, [&](QChar c) { return kindOf(c, false) != nullptr; });
    // The kinds are counted together, so "(a]" is returned unchanged even though its brackets do
    // not match.
    if (opening == closing)
        return text;
    // Walk from the side the short brackets belong to, pairing each bracket with the nearest
    // unpaired one of its kind; what stays unpaired gets its partner, nested the right way.
    const bool addClosing = opening > closing;
    QList<const Bracket*> unpaired;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[addClosing ? i : text.size() - 1 - i];
        // A bracket of the short side's missing direction waits for a partner. A partner removes
        // the most recent waiting one of its kind, and a partner with none waiting is ignored.
        if (const Bracket* bracket = kindOf(c, addClosing)) {
            unpaired << bracket;
        } else if (const Bracket* partner = kindOf(c, !addClosing)) {
            for (qsizetype j = unpaired.size() - 1; j >= 0; --j)
                if (unpaired[j] == partner) {
                    unpaired.removeAt(j);
                    break;
                }
        }
    }
    QString added;
    // The newest unpaired bracket is closed first, so "[(a" becomes "[(a)]".
    for (auto it = unpaired.crbegin(); it != unpaired.crend(); ++it)
        added += addClosing ? (*it)->close : (*it)->open;
    if (addClosing)
        return text + added;
    // For the leading side the walk went backwards: "a)]" collects "]" then ")", builds "([", and
    // reversed gives "[(a)]".
    std::reverse(added.begin(), added.end());
    return added + text;
}

} // namespace operations
