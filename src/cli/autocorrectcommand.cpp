// varlo-cli autocorrect: the auto-correct list, and the engine fed as if typed.
#include "cliescape.h"
#include "command.h"

#include "operations/autocorrect.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace cli {

namespace {

const char kUsage[] = "usage: varlo-cli autocorrect [--list FILE] [--json] [--type TEXT]\n";

// Any kind other than Word prints as "Character".
QString kindName(operations::AutoCorrectEntry::Kind kind) {
    return kind == operations::AutoCorrectEntry::Word ? QStringLiteral("Word")
                                                      : QStringLiteral("Character");
}

// Text output escapes both strings so that each entry stays on one tab-separated line. JSON output
// carries the raw strings.
void printList(const operations::TAutoCorrectList& list, bool json, QTextStream& out) {
    QJsonArray array;
    for (const operations::AutoCorrectEntry& entry : list.entries()) {
        if (json)
            array.append(QJsonObject{{"find", entry.find},
                                     {"replacement", entry.replacement},
                                     {"kind", kindName(entry.kind)}});
        else
            out << escapeValue(entry.find) << "\t" << escapeValue(entry.replacement) << "\t"
                << kindName(entry.kind) << "\n";
    }
    if (json)
        out << QJsonDocument(array).toJson(QJsonDocument::Indented);
}

/// Types the text one character at a time at the end of an empty box, then leaves it.
QString typeText(const operations::TAutoCorrectList& list, const QString& text) {
    using operations::AutoCorrectTrigger;
    // The box and caret stand in for an edit field. Each character is inserted at the caret, and
    // then the engine is asked with a typed trigger. applyCorrection may rewrite both box and
    // caret, so the next character goes wherever the corrected caret now is.
    QString box;
    int caret = 0;
    const auto correct = [&](AutoCorrectTrigger trigger) {
        if (const auto correction = operations::autoCorrection(list, box, caret, trigger))
            operations::applyCorrection(*correction, box, caret);
    };
    for (QChar c : text) {
        box.insert(caret++, c);
        correct(AutoCorrectTrigger::typed(c));
    }
    // A last focusLeft trigger, as if focus left the box, gives the engine one more chance after
    // the final character.
    correct(AutoCorrectTrigger::focusLeft());
    return box;
}

} // namespace

int runAutoCorrect(const QStringList& args, Io io) {
    // The list file defaults to a path under the app data location; --list overrides it.
    QString path = operations::TAutoCorrectList::defaultPath(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    bool json = false;
    std::optional<QString> typed;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--json")) {
            json = true;
        } else if (args[i] == QLatin1String("--list") && i + 1 < args.size()) {
            path = args[++i];
        } else if (args[i] == QLatin1String("--type") && i + 1 < args.size()) {
            // The --type text is unescaped, so \t and \n can stand for a tab and a line break
            // typed into the box.
            typed = unescapeValue(args[++i]);
        } else {
            io.err << kUsage;
            return UsageError;
        }
    }
    operations::TAutoCorrectList list;
    // A list that cannot be loaded gives exit code 1, not the usage code.
    if (const tags::Status status = list.load(path); !status) {
        io.err << status.message() << "\n";
        return SomeFailed;
    }
    // The resulting box text is escaped so that it prints on one line.
    if (typed)
        io.out << escapeValue(typeText(list, *typed)) << "\n";
    else
        printList(list, json, io.out);
    return Ok;
}

} // namespace cli
