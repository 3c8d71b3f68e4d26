#pragma once

#include "mainwindowstate.h"
#include "multilanguage.h"
#include "registrysave.h"
#include "settings.h"

#include <memory>

namespace settings {

/// The program's settings and texts, created once at start-up and handed to the main window
/// and the dialogs: the settings store, the settings in force, the main window's own values
/// and the language. Tests give it a store of their own.
class TAppContext {
public:
    /// The current user's store.
    TAppContext();
    /// A store on the given INI file.
    explicit TAppContext(const QString& storePath);

    TRegistrySave& store() { return *m_store; }
    Settings& options() { return m_options; }
    const Settings& options() const { return m_options; }
    TMainWindowState& state() { return m_state; }
    const TMainWindowState& state() const { return m_state; }
    TMultiLanguage& language() { return m_language; }
    const TMultiLanguage& language() const { return m_language; }

    /// A language text by key.
    QString text(const QString& key) const { return m_language.Lookup(key); }

    /// Writes the main window's values to the store and flushes it (at close).
    void saveWindowState();

private:
    void load();

    std::unique_ptr<TRegistrySave> m_store;
    Settings m_options;
    TMainWindowState m_state;
    TMultiLanguage m_language;
};

} // namespace settings
