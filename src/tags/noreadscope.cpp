/*
 * Turns the file's ShouldSyn off for this scope's lifetime and restores its earlier value
 * afterwards.
 */
#include "noreadscope.h"

#include "audiofile.h"

namespace tags {

NoReadScope::NoReadScope(TMP3& file) : m_file(file), m_previous(file.ShouldSyn()) {
    m_file.setShouldSyn(false);
}

NoReadScope::~NoReadScope() {
    m_file.setShouldSyn(m_previous);
}

} // namespace tags
