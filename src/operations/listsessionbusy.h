#pragma once

#include "listsession.h"

namespace operations {

/// Marks the session busy for one command or save; their progress windows let events
/// through, and nothing else may start meanwhile.
class TListSession::BusyScope {
public:
    explicit BusyScope(TListSession& session) : m_session(session) { m_session.setBusy(true); }
    ~BusyScope() { m_session.setBusy(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    TListSession& m_session;
};

} // namespace operations
