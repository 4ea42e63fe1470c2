/*
 * Keeps the table's rows and turns them into cell texts, tooltips and colours. Port reports are
 * matched to a row by device, while register entries are matched by the serial text of the
 * instrument the port last reported. The two arrive independently, so the model keeps its own copy
 * of the register list and joins it again whenever either side changes. Changes to a row's
 * contents end in RowChanged, which makes attached views redraw the whole row.
 */
#include "shell/dock_model.h"

#include "fleet/civil_time.h"
#include "fleet/status_csv.h"

#include <QBrush>
#include <QColor>

#include <ctime>

namespace vidi::shell {
namespace {

const QColor kFailed(0xF4, 0xC7, 0xC3);
const QColor kDone(0xD4, 0xED, 0xD1);
const QColor kReading(0xFF, 0xF2, 0xCC);

QString LocalTime(std::time_t t)
{
    // A zero time counts as no time at all and leaves the cell empty; without this it would show
    // the start of 1970.
    if (t == 0) return {};
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return QString::fromLatin1(text);
}

} // namespace

// A negative percentage means the progress is not known: -1 gives "reading", 45 gives "reading 45
// %". A failure carries its reason in the text, and the other states use their plain names.
QString DockStateText(const dock::CPortStatus& s)
{
    switch (s.state) {
    case dock::PortState::Reading: return s.percent >= 0 ? QString("reading %1 %").arg(s.percent) : QStringLiteral("reading");
    case dock::PortState::Failed: return "failed: " + QString::fromStdString(s.reason);
    default: return QString::fromLatin1(dock::PortStateName(s.state));
    }
}

void CDockModel::AddRow(CDockRow row)
{
    // Qt wants the first and last new row numbers before the data changes. Appending to 3 rows
    // announces 3 to 3.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size()));
    m_rows.push_back(std::move(row));
    endInsertRows();
}

void CDockModel::RemoveRow(int row)
{
    if (row < 0 || row >= int(m_rows.size())) return;
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

// A linear search; if two rows had the same device, the first would get the reports.
int CDockModel::RowOf(const std::string& device) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].slot.device == device) return int(i);
    return -1;
}

// The whole row is announced because one status can alter several cells, such as state, instrument
// and last download.
void CDockModel::RowChanged(int row) { emit dataChanged(index(row, 0), index(row, ColumnCount - 1)); }

void CDockModel::SetStatus(const dock::CPortStatus& status)
{
    const int row = RowOf(status.device);
    // A report for a device without a row is dropped.
    if (row < 0) return;
    CDockRow& r = m_rows[size_t(row)];
    // Compared before the status is overwritten, since the old instrument is lost after that.
    // Progress reports for the same instrument thus keep the register entry already found, without
    // another search.
    const bool otherInstrument = r.status.instrument != status.instrument;
    r.status = status;
    if (otherInstrument) {
        r.fleet.reset();
        for (const fleet::CInstrumentStatus& f : m_fleet)
            if (f.serialText == status.instrument) r.fleet = f;
    }
    RowChanged(row);
}

void CDockModel::SetWarning(int row, const std::string& warning)
{
    if (row < 0 || row >= int(m_rows.size())) return;
    m_rows[size_t(row)].warning = warning;
    RowChanged(row);
}

void CDockModel::SetFleet(const std::vector<fleet::CInstrumentStatus>& instruments)
{
    // The copy lets SetStatus find the entry of an instrument that is docked later, without
    // reading the register again.
    m_fleet = instruments;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        CDockRow& r = m_rows[i];
        r.fleet.reset();
        // A port that has reported no instrument yet has an empty serial text and must not match
        // an entry. Entries no longer in the list disappear from their rows, because the reset
        // comes first.
        for (const fleet::CInstrumentStatus& f : m_fleet)
            if (!r.status.instrument.empty() && f.serialText == r.status.instrument) r.fleet = f;
        RowChanged(int(i));
    }
}

// Rows have no children in a flat table, so a valid parent must give 0 here and in columnCount.
int CDockModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int CDockModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant CDockModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // The order must follow the Column enumeration, whose values index this array; a new column
    // needs a name at the same position.
    static const char* const kNames[] = {"Slot", "Port", "State", "Instrument", "Calibration", "Bump Test", "Last Download"};
    return section >= 0 && section < ColumnCount ? QString(kNames[section]) : QVariant();
}

Qt::ItemFlags CDockModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == Slot) f |= Qt::ItemIsEditable;
    return f;
}

bool CDockModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // An invalid index has column -1 and so fails the column test before its row is used.
    if (role != Qt::EditRole || index.column() != Slot || index.row() >= int(m_rows.size())) return false;
    const std::string name = value.toString().trimmed().toStdString();
    // A name of blanks only is refused, and the row keeps its old one.
    if (name.empty()) return false;
    m_rows[size_t(index.row())].slot.name = name;
    RowChanged(index.row());
    // Emitted after the name is stored, because the Dock window's handler reads the new name back
    // from Rows().
    emit slotRenamed(index.row());
    return true;
}

QVariant CDockModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size())) return {};
    const CDockRow& r = m_rows[size_t(index.row())];
    const dock::CPortStatus& s = r.status;
    // The edit role gets the same text as the display role, so the editor for a slot name opens
    // with the current name in it.
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
        case Slot: return QString::fromStdString(r.slot.name);
        case Port: return QString::fromStdString(r.slot.device) + (r.warning.empty() ? QString() : QStringLiteral(" (!)"));
        case State: return DockStateText(s);
        case Instrument: {
            QString text = QString::fromStdString(s.instrument);
            if (r.fleet && !r.fleet->name.empty()) text += "  " + QString::fromStdString(r.fleet->name);
            if (r.fleet && !r.fleet->modelName.empty()) text += "  (" + QString::fromStdString(r.fleet->modelName) + ")";
            return text;
        }
        case Calibration:
            if (!r.fleet || !r.fleet->nextDueDay) return {};
            return "due " + QString::fromStdString(fleet::IsoDate(*r.fleet->nextDueDay)) +
                   (*r.fleet->daysToDue < 0 ? QStringLiteral(" (overdue)") : QString());
        case Bump:
            if (!r.fleet || !r.fleet->lastBump) return {};
            // LocalTime gives "2024-05-01 13:45:00"; its first 10 characters are the date.
            return LocalTime(*r.fleet->lastBump).left(10) + " " + QString::fromStdString(fleet::BumpResultText(*r.fleet));
        case LastDownload: return LocalTime(s.lastTime);
        }
    }
    if (role == Qt::ToolTipRole) {
        // The warning and the failure reason take precedence in their own columns; elsewhere the
        // tooltip names the last saved file, if there is one.
        if (index.column() == Port && !r.warning.empty()) return QString::fromStdString(r.warning);
        if (index.column() == State && s.state == dock::PortState::Failed) return QString::fromStdString(s.reason);
        if (!s.lastPath.empty()) return QString("%1\nDouble-click opens it.").arg(QString::fromStdString(s.lastPath));
    }
    if (role == Qt::BackgroundRole) {
        if (index.column() == State) {
            if (s.state == dock::PortState::Failed) return QBrush(kFailed);
            if (s.state == dock::PortState::Done) return QBrush(kDone);
            if (s.state == dock::PortState::Reading) return QBrush(kReading);
        }
        // Only a negative count is overdue: -1 colours the cell, while 0, due today, does not.
        if (index.column() == Calibration && r.fleet && r.fleet->daysToDue && *r.fleet->daysToDue < 0) return QBrush(kFailed);
        if (index.column() == Bump && r.fleet && r.fleet->lastBump && !r.fleet->lastBumpPassed) return QBrush(kFailed);
        if (index.column() == Port && !r.warning.empty()) return QBrush(kReading);
    }
    return {};
}

} // namespace vidi::shell
