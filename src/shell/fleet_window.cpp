/*
 * Shows the fleet register as a sortable, filterable table and turns its rows into a CSV file, a
 * report preview or an opened document. Refresh reads the instruments into CFleetModel on the
 * window's thread, then StartExposure works out the slower exposure column on a worker with its
 * own register connection. The worker touches no widget: it posts its map back to the window's
 * thread, where the run number decides whether it still belongs to the list shown. The view, the
 * CSV export and double-clicks go through CFleetProxy, so their row numbers must be mapped to
 * source rows before they index the model's instruments.
 */
#include "shell/fleet_window.h"

#include "data/clock.h"
#include "data/ole_date_time.h"
#include "exposure/limits.h"
#include "fleet/civil_time.h"
#include "fleet/csv.h"
#include "fleet/fleet_exposure.h"
#include "fleet/status_csv.h"
#include "shell/report_period_dlg.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include <limits>

namespace vidi::shell {

namespace {
// The proxy sorts by this role, so dates and percentages compare as numbers; as text, "100%" would
// come before "20%".
constexpr int kSortRole = Qt::UserRole;
const QColor kOverdue(255, 150, 150);
const QColor kDueSoon(255, 205, 110);
// Shared by the cell colour and the status line, so both count the same instruments as due soon.
constexpr int kDueSoonDays = 30;
constexpr int kExposureDays = 30;
const char* const kExposureTip = "The largest percentage of an OSHA PEL (TWA, STEL or ceiling) any shift of the last "
                                 "30 days reached; empty where no limit applies";

// The worst percentage of a limit of each instrument's shifts in the last 30 days.
std::map<std::string, double> WorstOfLastDays(const std::string& location, std::time_t now)
{
    // Runs on the worker thread, hence its own register object. If the limit table or the register
    // cannot be loaded the map stays empty, which the model then shows as blank cells rather than
    // as an error.
    std::map<std::string, double> worst;
    fleet::CFleetRegister reg;
    exposure::CLimitTableResult table = exposure::LoadLimitTable("osha");
    if (!table.table || !reg.OpenForReading(location)) return worst;
    exposure::CExposureOptions options;
    // The options only point into `table`, which therefore has to live until WorstExposure
    // returns.
    options.limits = &*table.table;
    // The period runs from 30 * 86400 = 2,592,000 seconds before `now` to one second after it.
    fleet::WorstExposure(reg, now - kExposureDays * 86400, now + 1, options, worst);
    return worst;
}
} // namespace

void CFleetModel::SetInstruments(std::vector<fleet::CInstrumentStatus> rows)
{
    // The exposure map belongs to the former list, so it is dropped within the same reset; the
    // column shows "..." until SetWorstExposure is called.
    beginResetModel();
    m_rows = std::move(rows);
    m_worst.clear();
    m_exposureKnown = false;
    endResetModel();
}

void CFleetModel::SetWorstExposure(std::map<std::string, double> worst)
{
    m_worst = std::move(worst);
    m_exposureKnown = true;
    // Only the exposure column changes, so a selection and the scroll position survive, unlike
    // with a reset. The proxy reacts to this signal by sorting and filtering the affected rows
    // again. With no rows there is no valid index to report.
    if (!m_rows.empty()) emit dataChanged(index(0, Exposure), index(rowCount() - 1, Exposure));
}

std::optional<double> CFleetModel::WorstExposure(int row) const
{
    // `row` is a source row, not a row of the view. A serial missing from the map gives nothing,
    // both before the worker has finished and when no limit applied; ExposureKnown tells the two
    // apart.
    if (row < 0 || row >= rowCount()) return std::nullopt;
    const auto it = m_worst.find(m_rows[size_t(row)].serialText);
    if (it == m_worst.end()) return std::nullopt;
    return it->second;
}

void CFleetProxy::SetOverOnly(bool on)
{
    m_overOnly = on;
    invalidateFilter();
}

bool CFleetProxy::filterAcceptsRow(int row, const QModelIndex& parent) const
{
    if (m_overOnly) {
        // The cast relies on the source model being a CFleetModel, as the window's constructor
        // sets it. The row passed in is already a source row, so it needs no mapping.
        const auto* model = static_cast<const CFleetModel*>(sourceModel());
        const std::optional<double> worst = model->WorstExposure(row);
        // Exactly 100 % is not over; 100.4 is, although its cell reads "100%". Instruments without
        // a value are hidden too, so with the box ticked the list is empty until the worker's
        // result arrives.
        if (!worst || *worst <= 100.0) return false;
    }
    // Both conditions must hold: a row over a limit still has to match the typed text.
    return QSortFilterProxyModel::filterAcceptsRow(row, parent);
}

// A table has no child rows, so a valid parent gets 0, as Qt expects of a flat model.
int CFleetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(m_rows.size()); }
int CFleetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant CFleetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The titles are indexed by the Column enum, so their order and number must follow it.
    static const char* const kTitles[] = {"Name", "Serial", "Model", "Firmware", "Last Read", "Sensors", "Next Calibration",
                                          "Last Bump", "Exposure"};
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) return {};
    if (role == Qt::ToolTipRole && section == Exposure) return QString(kExposureTip);
    if (role != Qt::DisplayRole) return {};
    return QString(kTitles[section]);
}

QVariant CFleetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const fleet::CInstrumentStatus& s = m_rows[size_t(index.row())];
    const int column = index.column();
    // A missing value gives an empty cell. The text filter matches this text as well, so typing
    // "overdue" finds the overdue instruments.
    if (role == Qt::DisplayRole) {
        switch (column) {
        case Name: return QString::fromStdString(s.name);
        case Serial: return QString::fromStdString(s.serialText);
        case Model: return QString::fromStdString(s.modelName);
        case Firmware: return QString::fromStdString(s.firmware);
        case LastRead: return QString::fromStdString(FormatTime(s.lastDownload, "%Y-%m-%d %H:%M"));
        case Sensors: return QString::fromStdString(fleet::SensorsText(s));
        case NextCalibration:
            // An instrument due today has daysToDue 0 and gets no mark; from -1 on "(overdue)"
            // follows the date.
            if (!s.nextDueDay) return QString();
            return QString::fromStdString(fleet::IsoDate(*s.nextDueDay)) +
                   (*s.daysToDue < 0 ? QStringLiteral(" (overdue)") : QString());
        case LastBump:
            return s.lastBump ? QString::fromStdString(FormatTime(*s.lastBump, "%Y-%m-%d ") + fleet::BumpResultText(s)) : QString();
        case Exposure: {
            // "..." means not worked out yet, while an empty cell afterwards means no percentage
            // for this serial. A value of 87.6 shows as "88%".
            if (!m_exposureKnown) return QStringLiteral("...");
            const std::optional<double> worst = WorstExposure(index.row());
            return worst ? QString::asprintf("%.0f%%", *worst) : QString();
        }
        }
    }
    if (role == kSortRole) {
        switch (column) {
        case LastRead: return qlonglong(s.lastDownload);
        case NextCalibration: return s.nextDueDay ? qlonglong(*s.nextDueDay) : qlonglong(std::numeric_limits<qint64>::max());
        case LastBump: return s.lastBump ? qlonglong(*s.lastBump) : qlonglong(0);
        case Exposure: return WorstExposure(index.row()).value_or(-1.0);
        default: return data(index, Qt::DisplayRole);
        }
    }
    if (role == Qt::BackgroundRole) {
        // Days below 0 give the overdue colour, 0 to 30 the due-soon colour, and 31 or more none.
        if (column == NextCalibration && s.daysToDue) {
            if (*s.daysToDue < 0) return kOverdue;
            if (*s.daysToDue <= kDueSoonDays) return kDueSoon;
        }
        if (column == LastBump && s.lastBump && !s.lastBumpPassed) return kOverdue;
        if (column == Exposure && WorstExposure(index.row()).value_or(0) > 100.0) return kOverdue;
    }
    if (role == Qt::ToolTipRole && column == Exposure) return QString(kExposureTip);
    if (role == Qt::ToolTipRole && !s.documentPath.empty()) return QString::fromStdString(s.documentPath);
    return {};
}

CFleetWindow::CFleetWindow(std::string location, std::function<void(const QString&)> openDocument, QWidget* parent)
    : QWidget(parent, Qt::Window), m_location(std::move(location)), m_openDocument(std::move(openDocument))
{
    setWindowTitle("Fleet");
    setObjectName("fleetWindow");
    m_model = new CFleetModel;
    // CFleetModel declares no constructor that takes a parent, so ownership passes to the window
    // here.
    m_model->setParent(this);
    m_proxy = new CFleetProxy(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setSortRole(kSortRole);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_proxy->setFilterKeyColumn(-1); // every column

    m_filter = new QLineEdit(this);
    m_filter->setObjectName("fleetFilter");
    m_filter->setPlaceholderText("Filter: name, serial, model, gas...");
    m_filter->setClearButtonEnabled(true);
    // The typed text is matched literally, so characters such as "." or "*" have no pattern
    // meaning.
    connect(m_filter, &QLineEdit::textChanged, m_proxy, &QSortFilterProxyModel::setFilterFixedString);

    m_view = new QTableView(this);
    m_view->setObjectName("fleetTable");
    m_view->setModel(m_proxy);
    m_view->setSortingEnabled(true);
    // Ascending order puts the longest overdue instrument at the top and those without a due date
    // at the bottom.
    m_view->sortByColumn(CFleetModel::NextCalibration, Qt::AscendingOrder);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAlternatingRowColors(true);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->horizontalHeader()->setStretchLastSection(true);
    connect(m_view, &QTableView::doubleClicked, this, &CFleetWindow::OpenRow);

    m_overOnly = new QCheckBox("&Over a limit", this);
    m_overOnly->setObjectName("fleetOverOnly");
    m_overOnly->setToolTip("Only the instruments with a shift over an exposure limit in the last 30 days");
    connect(m_overOnly, &QCheckBox::toggled, m_proxy, &CFleetProxy::SetOverOnly);

    auto* refresh = new QPushButton("&Refresh", this);
    auto* exportCsv = new QPushButton("Export &CSV...", this);
    exportCsv->setObjectName("exportCsv");
    auto* report = new QPushButton("Re&port...", this);
    report->setObjectName("fleetReport");
    connect(report, &QPushButton::clicked, this, [this] { OnReport(); });
    // OnReport calls this through the public member, so a caller can replace the modal dialog with
    // a function that returns a period directly.
    askPeriod = [](QWidget* parent) -> std::optional<CReportPeriod> {
        CReportPeriodDlg dialog(Now(), parent);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.Period();
    };
    connect(refresh, &QPushButton::clicked, this, [this] { Refresh(); });
    connect(exportCsv, &QPushButton::clicked, this, &CFleetWindow::OnExport);
    m_status = new QLabel(this);
    m_status->setObjectName("fleetStatus");

    auto* top = new QHBoxLayout;
    auto* find = new QLabel("&Find:", this);
    find->setBuddy(m_filter);
    top->addWidget(find);
    top->addWidget(m_filter, 1);
    top->addWidget(m_overOnly);
    top->addWidget(refresh);
    top->addWidget(exportCsv);
    top->addWidget(report);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_status);
    resize(980, 460);
    // Comes last because Refresh writes to the model, the view and the status label, which must
    // all exist by then.
    Refresh();
}

bool CFleetWindow::Refresh()
{
    fleet::CFleetRegister reg;
    std::vector<fleet::CInstrumentStatus> rows;
    // Either failure empties the table, so rows of an earlier read are not taken for current ones;
    // the reason comes from the register object.
    if (!reg.OpenForReading(m_location) || !fleet::ListInstruments(reg, Now(), fleet::kDefaultCalibrationInterval, rows)) {
        m_model->SetInstruments({});
        ++m_exposureRun; // an earlier run's column is not for this list
        m_status->setText(QString("The fleet register cannot be read: %1").arg(QString::fromStdString(reg.Error())));
        return false;
    }
    m_model->SetInstruments(std::move(rows));
    m_view->resizeColumnsToContents();
    // The display text is kept for ShowStatus, which runs again after this register object is
    // gone.
    m_registerText = QString::fromStdString(reg.Display());
    // Closed before the worker starts, so this connection is not held open while the worker reads
    // through its own.
    reg.Close();
    StartExposure();
    ShowStatus();
    return true;
}

CFleetWindow::~CFleetWindow()
{
    // Destroying a joinable std::thread ends the program, and the worker still uses `this` to post
    // its result. A result posted but not yet delivered is discarded with the QObject.
    if (m_exposureWorker.joinable()) m_exposureWorker.join();
}

void CFleetWindow::StartExposure()
{
    // Assigning to a std::thread that is still joinable would end the program, so a second Refresh
    // waits here for the earlier worker.
    if (m_exposureWorker.joinable()) m_exposureWorker.join();
    const int run = ++m_exposureRun;
    const std::time_t now = Now();
    // The worker gets copies of the location, time and run number, so it reads no member that the
    // window's thread may change.
    m_exposureWorker = std::thread([this, run, now, location = m_location] {
        std::map<std::string, double> worst = WorstOfLastDays(location, now);
        QMetaObject::invokeMethod(
            this,
            [this, run, worst = std::move(worst)]() mutable {
                // If run 1 has posted its result and a Refresh then raises the counter to 2, the
                // late call finds 1 != 2 and leaves the new list alone. The counter is touched
                // only on the window's thread, so it needs no lock.
                if (run != m_exposureRun) return;
                m_model->SetWorstExposure(std::move(worst));
                ShowStatus();
            },
            Qt::QueuedConnection);
    });
}

bool CFleetWindow::WaitForExposure()
{
    // The worker posts its result before it ends, so after the join the call is in the queue;
    // sendPostedEvents delivers it without a running event loop.
    if (m_exposureWorker.joinable()) m_exposureWorker.join();
    QCoreApplication::sendPostedEvents(this);
    return m_model->ExposureKnown();
}

void CFleetWindow::ShowStatus()
{
    size_t overdue = 0, soon = 0, over = 0;
    // Counts go over the model rather than the proxy, so filtering the table does not change them.
    // For example, -3 days counts as overdue, 12 as due soon, and 45 or no date as neither.
    const auto& instruments = m_model->Instruments();
    for (size_t i = 0; i < instruments.size(); ++i) {
        const auto& s = instruments[i];
        if (s.daysToDue && *s.daysToDue < 0) ++overdue;
        else if (s.daysToDue && *s.daysToDue <= kDueSoonDays) ++soon;
        if (m_model->WorstExposure(int(i)).value_or(0) > 100.0) ++over;
    }
    const QString exposure = m_model->ExposureKnown() ? QString("%1 over an exposure limit in the last %2 days").arg(over).arg(kExposureDays)
                                                      : QString("exposure being worked out");
    // The last two texts go in with one arg call, so a percent sequence inside the register text
    // is not taken for a place marker.
    m_status->setText(QString("%1 instrument(s), %2 overdue for calibration, %3 due within %4 days, %5  -  %6")
                          .arg(m_model->rowCount())
                          .arg(overdue)
                          .arg(soon)
                          .arg(kDueSoonDays)
                          .arg(exposure, m_registerText));
}

void CFleetWindow::OpenRow(const QModelIndex& index)
{
    // The view hands over a proxy index; used directly after sorting or filtering, its row would
    // pick another instrument.
    const QModelIndex source = m_proxy->mapToSource(index);
    if (!source.isValid()) return;
    const std::string& path = m_model->Instruments()[size_t(source.row())].documentPath;
    if (path.empty()) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("The latest download of this instrument has not been saved."));
        return;
    }
    if (!QFile::exists(QString::fromStdString(path))) {
        QMessageBox::warning(this, windowTitle(),
                             QString("The latest document of this instrument is no longer at\n%1").arg(QString::fromStdString(path)));
        return;
    }
    if (m_openDocument) m_openDocument(QString::fromStdString(path));
}

bool CFleetWindow::ExportCsv(const QString& path, QString& error) const
{
    std::string text = fleet::CsvLine(fleet::InstrumentCsvHeader());
    // Walking the proxy gives the rows and order on screen, while the values come from the model's
    // records, not from the cell texts. With every row filtered out only the header line is
    // written.
    for (int r = 0; r < m_proxy->rowCount(); ++r) {
        const QModelIndex source = m_proxy->mapToSource(m_proxy->index(r, 0));
        text += fleet::CsvLine(fleet::InstrumentCsvRow(m_model->Instruments()[size_t(source.row())]));
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // export leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

report::qt::CReportPreview* CFleetWindow::OnReport()
{
    const std::optional<CReportPeriod> period = askPeriod(this);
    // Cancel ends quietly; only a preview that could not be opened brings up the message.
    if (!period) return nullptr;
    QString error;
    report::qt::CReportPreview* preview = OpenFleetReport(this, m_location, *period, reportFolder, error);
    if (!preview) QMessageBox::warning(this, windowTitle(), QString("The fleet register cannot be read: %1").arg(error));
    return preview;
}

void CFleetWindow::OnExport()
{
    const QString path = QFileDialog::getSaveFileName(this, "Export CSV", "fleet.csv", "CSV Files (*.csv);;All Files (*)");
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty()) return;
    QString error;
    if (!ExportCsv(path, error)) QMessageBox::warning(this, windowTitle(), QString("File %1 could not be written: %2").arg(path, error));
}

} // namespace vidi::shell
