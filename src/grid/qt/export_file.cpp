/*
 * Asks for a path, writes the grid's text export there and reports a failure. ExportGridFile joins
 * these steps and reaches the user only through the prompts it is given, either of which may be
 * empty.
 */
#include "grid/qt/export_file.h"

#include "data/format.h"
#include "grid/grid_export.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QSaveFile>

namespace vidi::grid {

CExportPrompts DefaultExportPrompts()
{
    CExportPrompts prompts;
    prompts.askPath = [](QWidget* parent, const QString& proposedName) -> QString {
        QFileDialog dialog(parent, QObject::tr("Export File"), proposedName);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Added only to a name entered without a suffix.
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        dialog.setNameFilters({QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*.*)")});
        if (!proposedName.isEmpty()) dialog.selectFile(proposedName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
        return dialog.selectedFiles().front();
    };
    prompts.showError = [](QWidget* parent, const QString& text) {
        QMessageBox::warning(parent, QApplication::applicationName(), text, QMessageBox::Ok);
    };
    return prompts;
}

bool WriteExportFile(const CGrid& grid, const QString& path)
{
    QSaveFile file(path);
    // Opened without QIODevice::Text, so the line ends of the export reach the disk unchanged.
    if (!file.open(QIODevice::WriteOnly)) return false;
    const std::string text = ExportText(grid);
    // A short write counts as a failure too. Cancelling leaves a file already at `path` as it was.
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        file.cancelWriting();
        return false;
    }
    // The finished file takes its name only here, and this step can fail as well.
    return file.commit();
}

ExportOutcome ExportGridFile(QWidget* parent, const CGrid& grid, const QString& proposedName, const CExportPrompts& prompts)
{
    const QString path = prompts.askPath ? prompts.askPath(parent, proposedName) : QString();
    // A missing askPath ends here too, as a cancelled export.
    if (path.isEmpty()) return ExportOutcome::Cancelled;
    if (WriteExportFile(grid, path)) return ExportOutcome::Written;
    if (prompts.showError)
        prompts.showError(parent, QString::fromStdString(Format("File %s could not be opened!", path.toUtf8().constData())));
    return ExportOutcome::Failed;
}

} // namespace vidi::grid
