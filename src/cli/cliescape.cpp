/*
 * Turns a value into text that fits on one output line and back: escapeValue writes backslash, tab
 * and line break as two-character sequences and drops carriage returns, and unescapeValue decodes
 * just those three sequences, so escaping and then unescaping gives back any value that holds no
 * carriage return.
 */
#include "cliescape.h"

namespace cli {

QString escapeValue(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c != QLatin1Char('\r'))
            out += c;
    }
    return out;
}

QString unescapeValue(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar next = i + 1 < value.size() ? value[i + 1] : QChar();
        // A backslash before any other character, or at the very end, is copied unchanged, so
        // "a\x" stays "a\x".
        if (value[i] != QLatin1Char('\\') || !QStringLiteral("\\tn").contains(next) ||
            next.isNull()) {
            out += value[i];
            continue;
        }
        out += next == QLatin1Char('t')   ? QChar('\t')
               : next == QLatin1Char('n') ? QChar('\n')
                                          : QChar('\\');
        ++i;
    }
    return out;
}

} // namespace cli
