/*
 * Loads the options, the window state and the language from the store when constructed. The
 * options come first because the language is chosen from them.
 */
#include "appcontext.h"

namespace settings {

TAppContext::TAppContext() : m_store(std::make_unique<TRegistrySave>()) {
    load();
}

TAppContext::TAppContext(const QString& storePath)
    : m_store(std::make_unique<TRegistrySave>(storePath)) {
    load();
}

void TAppContext::load() {
    m_options.load(*m_store);
    m_state.load(*m_store);
    m_language = TMultiLanguage(TMultiLanguage::defaultLangFile());
    m_language.setLanguage(m_language.chooseLanguage(m_options.language()));
}

void TAppContext::saveWindowState() {
    m_state.save(*m_store);
    m_store->sync();
}

} // namespace settings
