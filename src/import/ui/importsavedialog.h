#pragma once

#include "import/importrun.h"

#include <QDialog>

namespace settings {
class TMultiLanguage;
}

namespace importing {

/// Asks what to do with a file that is already in the library: shows both files with size
/// and date and answers Overwrite, Skip, Overwrite all, Skip all or Abort.
class TImportSaveDialog : public QDialog {
    Q_OBJECT
public:
    TImportSaveDialog(const ConflictQuestion& question, const settings::TMultiLanguage& language,
                      QWidget* parent = nullptr);
    ConflictAnswer answer() const { return m_answer; }

private:
    ConflictAnswer m_answer = ConflictAnswer::Abort;
};

} // namespace importing
