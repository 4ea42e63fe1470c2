// The Fleet window: every instrument of the fleet register with its calibration and bump
// test status and its worst exposure of the last 30 days (the largest percentage of an
// OSHA PEL any shift reached, worked out on a worker thread after the list shows);
// sortable, filtered as one types or to the instruments over a limit, a double-click opens
// the instrument's latest document, "Export CSV" writes the list as `vidi fleet list --csv`
// does, "Report..." asks for a period and shows the fleet compliance report of it in the
// print preview.
#pragma once

#include "fleet/fleet_queries.h"
#include "shell/report_commands.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QTableView;

namespace vidi::shell {

class CFleetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Name, Serial, Model, Firmware, LastRead, Sensors, NextCalibration, LastBump, Exposure, ColumnCount };

    void SetInstruments(std::vector<fleet::CInstrumentStatus> rows);
    const std::vector<fleet::CInstrumentStatus>& Instruments() const { return m_rows; }
    // The worst percentage of a limit per serial text (instruments without a limit applied
    // are not in it); until it is set the column says it is being worked out.
    void SetWorstExposure(std::map<std::string, double> worst);
    // The worst percentage of the instrument of source row `row`; nothing when unknown.
    std::optional<double> WorstExposure(int row) const;
    bool ExposureKnown() const { return m_exposureKnown; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<fleet::CInstrumentStatus> m_rows;
    std::map<std::string, double> m_worst;
    bool m_exposureKnown = false;
};

// The text filter over every column, and optionally only the instruments over a limit.
class CFleetProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void SetOverOnly(bool on);
    bool OverOnly() const { return m_overOnly; }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

private:
    bool m_overOnly = false;
};

class CFleetWindow : public QWidget {
    Q_OBJECT
public:
    // `location` is the register (a file or a postgresql:// URI); `openDocument` opens a
    // document path in the program.
    CFleetWindow(std::string location, std::function<void(const QString&)> openDocument, QWidget* parent = nullptr);

    ~CFleetWindow() override;

    // Reads the register again and starts working out the exposure column; false (with the
    // reason shown in the window) when it cannot.
    bool Refresh();
    // Waits for the exposure column's worker (tests); true once the column is filled.
    bool WaitForExposure();
    // Writes the shown rows, in their order, to `path` as CSV.
    bool ExportCsv(const QString& path, QString& error) const;

    // Report...: asks for the period (nothing on Cancel; default: the period dialog), then
    // opens the report's print preview. Nothing when cancelled or the register cannot be read
    // (said in a message box).
    report::qt::CReportPreview* OnReport();
    std::function<std::optional<CReportPeriod>(QWidget* parent)> askPeriod;
    // Where Save PDF proposes the report (the Datafile Directory).
    QString reportFolder;

    CFleetModel* Model() const { return m_model; }
    QSortFilterProxyModel* Proxy() const { return m_proxy; }
    QTableView* View() const { return m_view; }
    QLineEdit* Filter() const { return m_filter; }
    QCheckBox* OverOnly() const { return m_overOnly; }

private:
    void OpenRow(const QModelIndex& index);
    void OnExport();
    void StartExposure();
    void ShowStatus();

    std::string m_location;
    std::function<void(const QString&)> m_openDocument;
    CFleetModel* m_model;
    CFleetProxy* m_proxy;
    QTableView* m_view;
    QLineEdit* m_filter;
    QCheckBox* m_overOnly;
    QLabel* m_status;
    QString m_registerText;
    std::thread m_exposureWorker;
    int m_exposureRun = 0; // results of an older run (before a Refresh) are dropped
};

} // namespace vidi::shell
