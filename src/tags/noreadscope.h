#pragma once

namespace tags {

class TMP3;

/// Keeps a file from reading itself while it is shown, drawn or sorted: a file listed from
/// the cache shows its cached values until a worker has read it.
class NoReadScope {
public:
    explicit NoReadScope(TMP3& file);
    ~NoReadScope();
    NoReadScope(const NoReadScope&) = delete;
    NoReadScope& operator=(const NoReadScope&) = delete;

private:
    TMP3& m_file;
    bool m_previous;
};

} // namespace tags
