#pragma once

#include <QDialog>
#include <QString>

class QTextBrowser;
class QWidget;

namespace app {

class TCommandSet;

/// The user guide for the language code `langCode` ("DE" ...): "user-guide_DE.md" in
/// `folder` when there is one, else the English "user-guide.md".
QString userGuidePath(const QString& langCode, const QString& folder = QStringLiteral(":/docs"));

/// The user guide in a window of its own, beside the main window.
class THelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget* parent = nullptr);
    /// Loads the guide of the language in force (its text "LangCode").
    void showGuide();
    const QTextBrowser& browser() const { return *m_browser; }

private:
    QTextBrowser* m_browser;
};

/// The About box's text: version, licence, and the Qt, SQLite and zlib versions in use.
QString aboutText();

/// Help > Help (F1) opens the guide window, kept for the next time; Help > About Varlo shows
/// the About box. `window` is their parent.
void attachHelpCommands(TCommandSet& commands, QWidget* window);

} // namespace app
