#pragma once

#include <memory>
#include <utility>

namespace tags {

/// A part of an audio object that most files lack, such as the Ogg tag of an MP3 file: made
/// on first use through a non-const access, read as an empty part until then. A listing
/// keeps one object per row, so a row of another kind should not carry the part's room.
template <class T> class LazyPart {
public:
    LazyPart() = default;
    LazyPart(const LazyPart& other) : m_part(copyOf(other)) {}
    LazyPart& operator=(const LazyPart& other) {
        if (this != &other)
            m_part = copyOf(other);
        return *this;
    }
    LazyPart(LazyPart&&) noexcept = default;
    LazyPart& operator=(LazyPart&&) noexcept = default;
    LazyPart& operator=(T&& part) {
        m_part = std::make_unique<T>(std::move(part));
        return *this;
    }

    void reset() { m_part.reset(); }
    T& get() {
        if (!m_part)
            m_part = std::make_unique<T>();
        return *m_part;
    }
    const T& view() const {
        static const T empty;
        return m_part ? *m_part : empty;
    }
    T* operator->() { return &get(); }
    const T* operator->() const { return &view(); }

private:
    static std::unique_ptr<T> copyOf(const LazyPart& other) {
        return other.m_part ? std::make_unique<T>(*other.m_part) : nullptr;
    }

    std::unique_ptr<T> m_part;
};

} // namespace tags
