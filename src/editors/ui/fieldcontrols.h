#pragma once

#include "editors/commonedit.h"
#include "editors/commonfields.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QWidget;

namespace editors {

class LanguageList;

/// The field boxes of a tag editor, built from a field table: the editor widget for each
/// kind of field, the mixed mark, and which boxes the user edited. Shared by the common
/// editor and the format editors so that a field looks and behaves the same in each.
class TFieldControls : public QObject {
    Q_OBJECT
public:
    /// One field's box.
    struct Control {
        int row = -1; ///< row of the field table
        QWidget* editor = nullptr;
        QLabel* label = nullptr;
        bool touched = false;
    };
    /// How a field's object name is made from its table row.
    using NameOf = std::function<QString(const CommonField&)>;

    TFieldControls(const LanguageList& languages, NameOf nameOf, QObject* parent = nullptr);

    /// Builds the box of a table row; `choices` fill a list box that takes free text too.
    Control& add(const CommonField& field, int row, QLabel* label, const QStringList& choices = {});
    std::vector<Control>& controls() { return m_controls; }
    const std::vector<Control>& controls() const { return m_controls; }
    Control* find(int row);
    const Control* find(int row) const;

    /// Empties every box in the window colour and forgets the edits.
    void reset();
    /// Shows a gathered value: mixed ones empty with the mark; unheld ones disabled.
    void show(Control& control, const FieldValue& shown, const QString& unheldHint);
    void setValue(const Control& control, const QString& value);
    QString value(const Control& control) const;
    /// Sets a box as the user would: it is then edited.
    void edit(Control& control, const QString& value);
    /// The edited boxes: table row -> value.
    QHash<int, QString> edits() const;

    /// Gives a widget the mixed mark (the info background) or takes it away.
    static void setMixedMark(QWidget* editor, bool mixed);
    static bool isMixedMarked(const QWidget* editor);
    /// Fills a language box: an empty entry, then the list with its codes as item data.
    void fillLanguageBox(QComboBox* box) const;

    /// Change events are ignored while the dialog fills its boxes.
    bool filling = false;

signals:
    /// The user changed a box.
    void edited();

private:
    QWidget* build(const CommonField& field, const QStringList& choices);
    void connectChanges(int index);

    const LanguageList& m_languages;
    NameOf m_nameOf;
    std::vector<Control> m_controls;
};

} // namespace editors
