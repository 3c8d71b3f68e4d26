#include "prompter.h"

namespace operations {

namespace {

class SilentProgress : public TProgress {
public:
    bool step(int, int, const QString&) override { return true; }
};

} // namespace

std::unique_ptr<TProgress> TPrompter::startProgress(const QString&, int) {
    return std::make_unique<SilentProgress>();
}

} // namespace operations
