#pragma once

#include <QWizardPage>

#include <functional>
#include <utility>

namespace settings {

/// A wizard page whose Next/Finish is enabled by a condition the wizard supplies; the wizard
/// emits the page's completeChanged() when an input the condition reads changes.
class TConditionalPage : public QWizardPage {
public:
    TConditionalPage(QWidget* parent, std::function<bool()> complete)
        : QWizardPage(parent), m_complete(std::move(complete)) {}
    bool isComplete() const override { return m_complete(); }

private:
    std::function<bool()> m_complete;
};

} // namespace settings
