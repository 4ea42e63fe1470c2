/*
 * Turns stored readings into exposure logs and, from those, into the worst percentage of a limit
 * for an instrument. Sensor line-ups and instrument texts are loaded into maps first, because the
 * query for the readings returns just ids and numbers. BuildLogs then makes one pass over the
 * sorted rows and closes a log whenever the instrument or its gases change, so it depends on the
 * query's ORDER BY. The same template serves both row sources, the direct SQLite statement and the
 * Qt query. Logs are handed to the callback during the pass, so a failure can come after some were
 * already delivered.
 */
#include "fleet/fleet_exposure.h"

#include "fleet/sqlite_statement.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <array>
#include <map>

namespace vidi::fleet {
namespace {

using exposure::CExposureChannel;
using exposure::CExposureLog;
using exposure::kAbsent;

// An empty gas marks a slot without a sensor; ReadingsQuery and BuildLogs both test for that.
struct CSensorName {
    std::string gas, units;
    std::optional<exposure::CSetPoint> twa, stel;
};
using LineUp = std::array<CSensorName, 5>; // by sensor number - 1

constexpr int kAlarmTypeTwa = 3;
constexpr int kAlarmTypeStel = 4;

// Sensors are read before alarms, since an alarm is attached just to a download that already has
// an entry in the map.
bool ReadLineUps(CFleetRegister& reg, std::map<int64_t, LineUp>& lineUps)
{
    QSqlQuery s(reg.Database());
    s.setForwardOnly(true);
    if (!s.exec(QStringLiteral("SELECT download_id, slot, gas, units FROM sensor")))
        return reg.Fail(s, "reading the sensors");
    while (s.next()) {
        const int slot = s.value(1).toInt();
        // The slot becomes an array index, so anything outside 1 to 5 must be dropped before the
        // subtraction.
        if (slot < 1 || slot > 5) continue;
        CSensorName& n = lineUps[s.value(0).toLongLong()][static_cast<size_t>(slot - 1)];
        n.gas = s.value(2).toString().toStdString();
        n.units = s.value(3).toString().toStdString();
    }
    QSqlQuery a(reg.Database());
    a.setForwardOnly(true);
    a.prepare(QStringLiteral("SELECT download_id, slot, type_code, set_point, enabled FROM alarm WHERE type_code IN (?, ?)"));
    a.addBindValue(kAlarmTypeTwa);
    a.addBindValue(kAlarmTypeStel);
    if (!a.exec()) return reg.Fail(a, "reading the alarm set points");
    while (a.next()) {
        const int slot = a.value(1).toInt();
        // find is used instead of operator[], so an alarm whose download has no sensor rows adds
        // no empty line-up.
        const auto it = lineUps.find(a.value(0).toLongLong());
        if (slot < 1 || slot > 5 || it == lineUps.end()) continue;
        CSensorName& n = it->second[static_cast<size_t>(slot - 1)];
        (a.value(2).toInt() == kAlarmTypeTwa ? n.twa : n.stel) = exposure::CSetPoint{a.value(3).toDouble(), a.value(4).toInt() != 0};
    }
    return true;
}

// Set points are not compared: downloads that differ in those alone stay in one log, which keeps
// the set points of its first download.
bool SameGases(const LineUp& a, const LineUp& b)
{
    for (size_t k = 0; k < 5; ++k)
        if (a[k].gas != b[k].gas || a[k].units != b[k].units) return false;
    return true;
}

// The rows of the readings' query through Qt SQL (PostgreSQL), read as the SQLite
// statement reads them.
class CQtRows {
public:
    explicit CQtRows(QSqlQuery& q) : m_q(q) {}
    bool Next() { return m_q.next(); }
    bool Failed() const { return false; }
    int64_t Int(int column) const { return m_q.value(column).toLongLong(); }
    // A null QVariant converts to 0, which would look like a real reading of zero, so null is
    // tested first.
    double Real(int column, double ifNull) const
    {
        const QVariant v = m_q.value(column);
        return v.isNull() ? ifNull : v.toDouble();
    }

private:
    QSqlQuery& m_q;
};

// The columns of the readings' query.
constexpr int kInstrumentColumn = 0, kTimeColumn = 1, kDownloadColumn = 2, kAverageColumn = 3, kPeakColumn = 8;

// The readings' query; the columns of sensor slots no download has are left NULL (their
// readings are all empty), so the database does not decode them.
std::string ReadingsQuery(const std::map<int64_t, LineUp>& lineUps, bool from, bool to)
{
    // A slot counts as used as soon as one download has a gas in it.
    std::array<bool, 5> used{};
    for (const auto& [download, lineUp] : lineUps)
        for (size_t k = 0; k < 5; ++k) used[k] = used[k] || !lineUp[k].gas.empty();
    std::string sql = "SELECT r.instrument_id, r.logged_at, r.download_id";
    // An unused slot still takes up a column, which keeps the positions fixed. With gases in slots
    // 1 and 3 the averages read "r.average1, NULL, r.average3, NULL, NULL", and the peaks still
    // begin at column 8.
    for (const char* column : {"average", "peak"})
        for (size_t k = 0; k < 5; ++k) sql += used[k] ? ", r." + std::string(column) + std::to_string(k + 1) : std::string(", NULL");
    // The condition that is true for all rows lets either time bound be added as an AND, whether
    // or not the other is present.
    sql += " FROM reading r JOIN instrument i ON i.id = r.instrument_id WHERE 1 = 1";
    if (from) sql += " AND r.logged_at >= ?";
    if (to) sql += " AND r.logged_at < ?";
    return sql + " ORDER BY i.serial, r.logged_at, r.n";
}

// Turns the rows of the readings' query (ordered by instrument, then time) into one log per
// instrument and line-up of gases. Only the columns of the sensors a download has are read.
template <class Rows>
bool BuildLogs(Rows& rows, const std::map<int64_t, LineUp>& lineUps, std::map<int64_t, CExposureInstrument>& instruments,
               const std::function<void(const CExposureInstrument&, const CExposureLog&)>& log)
{
    // The caller's lineUps must stay unchanged during the pass, because lineUp and names point
    // into it.
    CExposureInstrument instrument;
    int64_t instrumentId = -1;
    CExposureLog current;
    std::array<int, 5> channelOf{}; // channel index by sensor number - 1, -1 for none
    const LineUp* lineUp = nullptr;
    // Hands over the log collected so far and starts an empty one. The call made for the very
    // first row finds no times and reports nothing.
    auto flush = [&] {
        if (!current.times.empty()) {
            current.segments = exposure::SegmentsFromSpacing(current.times, 60);
            log(instrument, current);
        }
        current = CExposureLog{};
        lineUp = nullptr;
    };
    // Stands in for a download without sensor rows: its readings add times to a log that has no
    // channels.
    static const LineUp kUnknown{};
    int64_t downloadId = -1;
    const LineUp* names = &kUnknown;
    while (rows.Next()) {
        const int64_t id = rows.Int(kInstrumentColumn);
        const int64_t download = rows.Int(kDownloadColumn);
        // The map is searched when the download changes, not for each of possibly millions of
        // rows.
        if (download != downloadId) {
            downloadId = download;
            const auto it = lineUps.find(download);
            names = it == lineUps.end() ? &kUnknown : &it->second;
        }
        // Comparing the pointers first avoids comparing strings while rows stay within the
        // download that opened the log. A later download with equal gases continues the same log.
        if (id != instrumentId || !lineUp || (lineUp != names && !SameGases(*lineUp, *names))) {
            flush();
            instrumentId = id;
            instrument = instruments[id];
            current.serial = instrument.serialText;
            lineUp = names;
            for (size_t k = 0; k < 5; ++k) {
                // Channels are packed without gaps. Gases in slots 1 and 3 give channelOf {0, -1,
                // 1, -1, -1}, while sensorNumber keeps the real slots 1 and 3.
                channelOf[k] = -1;
                if ((*names)[k].gas.empty()) continue;
                channelOf[k] = static_cast<int>(current.channels.size());
                CExposureChannel c;
                c.sensorNumber = static_cast<int>(k) + 1;
                c.gas = (*names)[k].gas;
                c.units = (*names)[k].units;
                c.twaSetPoint = (*names)[k].twa;
                c.stelSetPoint = (*names)[k].stel;
                current.channels.push_back(std::move(c));
            }
        }
        // Each row adds one time and one average and peak per channel, so all these vectors keep
        // the same length and share an index.
        current.times.push_back(static_cast<std::time_t>(rows.Int(kTimeColumn)));
        for (size_t k = 0; k < 5; ++k) {
            if (channelOf[k] < 0) continue;
            CExposureChannel& c = current.channels[static_cast<size_t>(channelOf[k])];
            // For slot index 2 this reads column 5 for the average and column 10 for the peak; a
            // NULL is stored as kAbsent.
            c.average.push_back(rows.Real(kAverageColumn + static_cast<int>(k), kAbsent));
            c.peak.push_back(rows.Real(kPeakColumn + static_cast<int>(k), kAbsent));
        }
    }
    // After a read error the log being built may be cut short, so it is dropped and not reported.
    if (rows.Failed()) return false;
    // No further row follows to close the last log.
    flush();
    return true;
}

} // namespace

bool ForEachExposureLog(CFleetRegister& reg, std::optional<std::time_t> from, std::optional<std::time_t> to,
                        const std::function<void(const CExposureInstrument&, const CExposureLog&)>& log)
{
    std::map<int64_t, LineUp> lineUps;
    if (!ReadLineUps(reg, lineUps)) return false;
    // The instruments' texts once each: the readings' query gives only the instrument's id.
    std::map<int64_t, CExposureInstrument> instruments;
    {
        QSqlQuery i(reg.Database());
        i.setForwardOnly(true);
        if (!i.exec(QStringLiteral("SELECT id, serial_text, name FROM instrument"))) return reg.Fail(i, "reading the instruments");
        while (i.next())
            instruments[i.value(0).toLongLong()] = {i.value(1).toString().toStdString(), i.value(2).toString().toStdString()};
    }
    const std::string sql = ReadingsQuery(lineUps, from.has_value(), to.has_value());
    // SQLite: millions of rows straight through the library (the Qt driver would convert
    // every column of every row it steps over).
    if (CSqliteStatement::Connection(reg)) {
        CSqliteStatement q(reg);
        if (!q.Prepare(sql, "reading the readings")) return false;
        // SQLite numbers parameters from 1. With both bounds, from is 1 and to is 2; with to
        // alone, it becomes 1.
        int parameter = 0;
        if (from && !q.Bind(++parameter, *from)) return false;
        if (to && !q.Bind(++parameter, *to)) return false;
        return BuildLogs(q, lineUps, instruments, log);
    }
    QSqlQuery q(reg.Database());
    q.setForwardOnly(true);
    q.prepare(QString::fromStdString(sql));
    // The bounds must be bound in the order in which ReadingsQuery added their placeholders.
    if (from) q.addBindValue(qlonglong(*from));
    if (to) q.addBindValue(qlonglong(*to));
    if (!q.exec()) return reg.Fail(q, "reading the readings");
    CQtRows rows(q);
    return BuildLogs(rows, lineUps, instruments, log);
}

// An instrument with several line-ups yields several logs, and all of them feed the one entry
// under its serial text.
bool WorstExposure(CFleetRegister& reg, std::time_t from, std::time_t to, const exposure::CExposureOptions& options,
                   std::map<std::string, double>& worst)
{
    worst.clear();
    return ForEachExposureLog(reg, from, to, [&](const CExposureInstrument& instrument, const CExposureLog& log) {
        for (const exposure::CShiftExposure& shift : exposure::ComputeExposure(log, options).shifts)
            for (const exposure::CSensorExposure& s : shift.sensors)
                for (const std::optional<double>& p : {exposure::Percent(s.twa, s.twaLimit), exposure::Percent(s.stel, s.stelLimit),
                                                       exposure::Percent(s.peak, s.ceiling)})
                    if (p) {
                        // An entry appears when the first percentage exists and then keeps the
                        // maximum: 40, 85 and 60 leave 85.
                        auto [it, added] = worst.emplace(instrument.serialText, *p);
                        if (!added) it->second = std::max(it->second, *p);
                    }
    });
}

} // namespace vidi::fleet
