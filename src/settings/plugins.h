#pragma once

#include "varloplugin.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QLibrary;

namespace settings {

/// A plug-in library that was loaded and answered as a compatible plug-in.
struct TPlugIn {
    QString path;      ///< absolute path of the library
    QString fileName;  ///< its name in the folder ("tagger.so"), how the CLI names it
    QStringList names; ///< display names per language index
    int category = 0;
    VarloStartPlugInFunction start = nullptr;

    /// Entry `language` when there is one, else entry 0; empty without names.
    QString displayName(int language) const;
};

/// A library in the plug-in folder that was not taken, and why.
struct PlugInRefusal {
    QString fileName;
    QString reason;
};

/// The plug-ins of one run of the program. Libraries are taken only from the user's plug-in
/// folder, by absolute path and with every symbol resolved at load (a lazily bound missing
/// symbol would end the program at its first call). A library's own code runs as it loads,
/// so one that others may write to is refused before loading. Loaded libraries are never
/// unloaded: code of theirs may still be running or referenced.
class TPlugInList {
public:
    TPlugInList();
    ~TPlugInList();
    TPlugInList(const TPlugInList&) = delete;
    TPlugInList& operator=(const TPlugInList&) = delete;

    /// "PlugIns" in the program's data folder.
    static QString defaultFolder();

    /// Loads the "*.so" files of `folder` not tried before, in name order; plugIns() stays
    /// sorted by category, then by name ignoring case (names for `language`).
    void load(const QString& folder, int language = -1);
    /// Re-sorts the menu order for another language.
    void setLanguage(int language);
    int language() const { return m_language; }

    const std::vector<TPlugIn>& plugIns() const { return m_plugIns; }
    const QList<PlugInRefusal>& refused() const { return m_refused; }
    /// The plug-in loaded from the library named `fileName`; nullptr when none.
    const TPlugIn* find(const QString& fileName) const;

private:
    void tryLibrary(const QString& path);
    void sort();

    std::vector<TPlugIn> m_plugIns;
    QList<PlugInRefusal> m_refused;
    QStringList m_tried;
    std::vector<std::unique_ptr<QLibrary>> m_libraries;
    int m_language = -1;
};

/// The text of a length-prefixed string of the information block (UTF-8).
QString plugInString(const unsigned char* bytes);

} // namespace settings
