// File, Export Data: the active document's periodic or session log as a CSV file with the
// export delimiter of the General Options.
#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace vidi {
class CSentrova;
class IMessages;
} // namespace vidi

namespace vidi::shell {

struct CSettings;

enum class DataLog { Periodic, Session };

// The questions of the export (tests answer them).
struct CExportDataPrompts {
    // Both logs are there: which one (nothing on Cancel).
    std::function<std::optional<DataLog>(QWidget* parent)> chooseLog;
    // The file to write, starting from `proposal`; empty on Cancel.
    std::function<QString(QWidget* parent, const QString& proposal)> askPath;
};
CExportDataPrompts DefaultExportDataPrompts();

// The file name proposed: "p%08d-periodic.csv" or "p%08d-session.csv" in `directory`.
QString ExportDataProposal(const CSentrova& record, DataLog log, const QString& directory);

// Asks which log (when the record holds both) and where, and writes it. False when nothing
// was written: cancelled, no log, or a write failure (told with the system's reason).
bool ExportData(QWidget* parent, const CSentrova& record, const CSettings& settings, IMessages& messages,
                const CExportDataPrompts& prompts);

} // namespace vidi::shell
