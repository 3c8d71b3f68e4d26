#pragma once

#include "operations/fieldtext.h"

#include <QObject>
#include <QStringList>

namespace app {

class TFormMain;

/// The main window's small tag commands: Copy Tag and Paste Tag through the system clipboard
/// ("application/x-varlo-tag" plus plain text), Paste special, ID3v1 <-> ID3v2, Remove ID3v2,
/// Remove Tag(s) and "Select files without ...".
class TQuickCommands : public QObject {
    Q_OBJECT
public:
    explicit TQuickCommands(TFormMain& window);

    /// Whether the clipboard holds a copied tag; follows the clipboard's change signal, so
    /// enabling never asks another program for its data.
    bool clipboardHasTag() const { return m_clipboardHasTag; }

signals:
    /// A copied tag came onto the clipboard or left it.
    void clipboardTagChanged();

private:
    void copyTag();
    void pasteTag();
    void pasteSpecial();
    void removeTags();
    void selectFilesWithout(operations::MissingField field);
    void clipboardChanged();

    TFormMain& m_window;
    bool m_clipboardHasTag = false;
    /// The fields ticked at the last "Paste special", proposed again for a single file.
    QStringList m_pasteChoice;
};

} // namespace app
