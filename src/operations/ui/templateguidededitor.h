#pragma once

#include "operations/pathparser.h"
#include "templateeditorcontext.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace operations {

class TTemplatePreviewPane;

/// The guided template editor: the template is built by picking tag fields, separators and
/// folders on a page of its operation, with the live preview below. "Advanced" hands the
/// template to the expert editor.
class TFormUserFriendlyEditor : public QDialog {
    Q_OBJECT
public:
    /// The dialog's result when the user asked for the expert editor.
    static constexpr int Advanced = 2;

    TFormUserFriendlyEditor(TemplateSection section, const QString& name, const QString& text,
                            const TemplateEditorContext& context, QWidget* parent = nullptr);

    QString name() const;
    /// The template as it is to be stored.
    QString templateText() const;
    TTemplatePreviewPane& preview() const { return *m_preview; }
    /// Why the last OK was refused; empty when it was not.
    QString problem() const;

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* createFolderPage();
    QWidget* createPiecesPage();
    QWidget* createSwapPage();
    QListWidget* newFieldList(const QList<TVN>& variables, const char* objectName);

    /// A tag field was picked from the list (double click).
    void addField(const QString& code);
    /// Backspace or "Remove": the last piece, or the current folder.
    void removeLast();
    void addPiece(const QString& piece);
    QString pieceSeparator() const;
    QString universalSeparatorsHint() const;

    /// Takes a folder template apart into its base and folders (a new one starts at "\").
    void loadFolders(const QString& text);
    void chooseBase();
    void stepFolder(int delta);
    void addFolder();
    void addToFolder(const QString& text);
    void showFolders();

    void updateSwapButtons();
    void addSwap();
    void removeSwap();

    /// Shows a new template text and lets the preview follow.
    void setTemplate(const QString& text);
    QString currentTemplate() const;

    TemplateSection m_section;
    const TemplateEditorContext& m_context;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_template = nullptr;
    QLabel* m_problem = nullptr;
    QPushButton* m_ok = nullptr;
    TTemplatePreviewPane* m_preview = nullptr;

    // rename, generate and extract: the template as the pieces added one by one
    QStringList m_pieces;
    QLineEdit* m_separator = nullptr;
    QRadioButton* m_universal = nullptr;
    QLineEdit* m_custom = nullptr;
    QLineEdit* m_exclude = nullptr;

    // restructure: the folders below a base
    TPathParser m_path;
    int m_folder = 0;
    QComboBox* m_base = nullptr;
    QLineEdit* m_chosenFolder = nullptr;
    QPushButton* m_browse = nullptr;
    QLabel* m_folderLabel = nullptr;
    QLineEdit* m_staticText = nullptr;

    // swap: pairs of fields
    QStringList m_swaps;
    QListWidget* m_swapFrom = nullptr;
    QListWidget* m_swapTo = nullptr;
    QListWidget* m_swapPairs = nullptr;
    QPushButton* m_addSwap = nullptr;
};

} // namespace operations
