/*
 * Gives default prompter answers: both file choosers return an empty path, and progress never
 * reports a stop.
 */
#include "prompter.h"

namespace operations {

namespace {

class SilentProgress : public TProgress {
public:
    bool step(int, int, const QString&) override { return true; }
};

} // namespace

QString TPrompter::chooseOpenFile(const QString&, const QString&) {
    return {};
}

QString TPrompter::chooseSaveFile(const QString&, const QString&) {
    return {};
}

std::unique_ptr<TProgress> TPrompter::startProgress(const QString&, int) {
    return std::make_unique<SilentProgress>();
}

} // namespace operations
