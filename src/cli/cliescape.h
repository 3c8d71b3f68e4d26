#pragma once

#include <QString>

namespace cli {

/// A value on one output line: "\\", tab and line break written as \\, \t and \n.
QString escapeValue(const QString& value);
/// The inverse, for values given on the command line; other backslashes stay as they are.
QString unescapeValue(const QString& value);

} // namespace cli
