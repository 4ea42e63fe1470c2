// The Export File command of the report pages: a save dialog proposing a ".txt" name,
// then the page's text export; a file that cannot be written is reported.
#pragma once

#include "grid/grid.h"

#include <QString>

#include <functional>

class QWidget;

namespace vidi::grid {

// The two questions Export File asks, replaceable so that tests run without dialogs.
struct CExportPrompts {
    // The chosen path, or an empty string when the user cancelled.
    std::function<QString(QWidget* parent, const QString& proposedName)> askPath;
    // Shows a failure ("File %s could not be opened!" with the path), OK only.
    std::function<void(QWidget* parent, const QString& text)> showError;
};
// The save dialog (default suffix "txt", "Text Files (*.txt)" and "All Files (*.*)",
// overwrite prompt) and a warning message box.
CExportPrompts DefaultExportPrompts();

enum class ExportOutcome { Written, Cancelled, Failed };

// Writes the text export of `grid` to `path`: all or nothing (the file appears only
// when every byte was written).
bool WriteExportFile(const CGrid& grid, const QString& path);

// Asks for the file and writes it. `proposedName` is where the dialog starts.
ExportOutcome ExportGridFile(QWidget* parent, const CGrid& grid, const QString& proposedName,
                             const CExportPrompts& prompts = DefaultExportPrompts());

} // namespace vidi::grid
