/*
 * Exports one of a record's two logs as CSV. ExportData gathers the facts, works out which logs
 * hold data, asks through the prompts only what is still open, then builds the whole text in
 * memory and writes it in one step. The prompts are plain callbacks, so the same path runs with
 * the real dialogs or with prepared answers.
 */
#include "shell/export_data.h"

#include "data/sentrova.h"
#include "fleet/log_csv.h"
#include "fleet/record_facts.h"
#include "pages/messages.h"
#include "shell/settings.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>

namespace vidi::shell {

CExportDataPrompts DefaultExportDataPrompts()
{
    CExportDataPrompts prompts;
    prompts.chooseLog = [](QWidget* parent) -> std::optional<DataLog> {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Export Data"), QStringLiteral("Which data log do you want to export?"),
                        QMessageBox::Cancel, parent);
        QPushButton* periodic = box.addButton(QStringLiteral("&Periodic Data Log"), QMessageBox::AcceptRole);
        QPushButton* session = box.addButton(QStringLiteral("&Session Data Log"), QMessageBox::AcceptRole);
        box.setDefaultButton(periodic);
        box.exec();
        // The clicked button is compared by pointer, so Cancel and closing the box both fall
        // through to the empty result.
        if (box.clickedButton() == periodic) return DataLog::Periodic;
        if (box.clickedButton() == session) return DataLog::Session;
        return std::nullopt;
    };
    prompts.askPath = [](QWidget* parent, const QString& proposal) -> QString {
        QFileDialog dialog(parent, QStringLiteral("Export Data"), proposal);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        dialog.setNameFilters({QStringLiteral("CSV Files (*.csv)"), QStringLiteral("All Files (*)")});
        dialog.selectFile(proposal);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
        return dialog.selectedFiles().front();
    };
    return prompts;
}

QString ExportDataProposal(const CSentrova& record, DataLog log, const QString& directory)
{
    // Serial number 1234 with the periodic log gives p00001234-periodic.csv; an empty directory
    // means the current one.
    const QString name = QString::asprintf(log == DataLog::Periodic ? "p%08d-periodic.csv" : "p%08d-session.csv",
                                           int(record.general.serialNumber));
    return QDir(directory.isEmpty() ? QDir::currentPath() : directory).filePath(name);
}

bool ExportData(QWidget* parent, const CSentrova& record, const CSettings& settings, IMessages& messages,
                const CExportDataPrompts& prompts)
{
    const fleet::CRecordFacts facts = fleet::CollectFacts(record, std::nullopt);
    // Atmospheric entries alone are enough for a periodic log, even when there are no readings.
    const bool periodic = !facts.readings.empty() || !facts.atmospherics.empty();
    const bool session = !facts.sessions.empty();
    if (!periodic && !session) {
        messages.Tell("This document holds no periodic or session data log to export.", MsgIcon::Information);
        return false;
    }
    // With a single log this choice is final and no question is asked. With both, it is replaced
    // by the user's answer below.
    DataLog log = periodic ? DataLog::Periodic : DataLog::Session;
    if (periodic && session) {
        // A callback that is not set counts as Cancel, here and for the path.
        const std::optional<DataLog> chosen = prompts.chooseLog ? prompts.chooseLog(parent) : std::nullopt;
        if (!chosen) return false;
        log = *chosen;
    }
    const QString path = prompts.askPath ? prompts.askPath(parent, ExportDataProposal(record, log, QString::fromStdString(settings.defaultPath)))
                                         : QString();
    if (path.isEmpty()) return false;

    const std::string delimiter = fleet::ExportDelimiter(settings.delimiter);
    const std::string text = log == DataLog::Periodic ? fleet::PeriodicLogCsv(facts, delimiter) : fleet::SessionLogCsv(facts, delimiter);
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // export leaves an existing file as it was.
    QSaveFile file(path);
    // The steps run in order and stop at the first failure; a short write counts as one, so commit
    // is reached only when every byte was accepted.
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size()) && file.commit();
    if (!written) {
        // The reason is copied before the write is cancelled, so the message reports the error
        // that stopped the export.
        const std::string reason = file.errorString().toStdString();
        file.cancelWriting();
        messages.Tell("File " + QDir::toNativeSeparators(path).toStdString() + " could not be written.\n\n" + reason, MsgIcon::Error);
        return false;
    }
    return true;
}

} // namespace vidi::shell
