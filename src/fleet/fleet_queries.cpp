/*
 * Answers questions about the fleet by running SQL on the register's connection and turning the
 * rows into plain structs. The list functions clear their output and fill a vector, while the two
 * ForEach functions pass rows to a callback as they are read, so a long log is not gathered in
 * memory. A statement that fails to run goes through CFleetRegister::Fail, which stores the
 * message and makes the function return false. Day counts start from the caller's `now`, and the
 * instrument list and the due list share one due-day expression so that they agree.
 */
#include "fleet/fleet_queries.h"

#include "fleet/civil_time.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <map>
#include <unordered_map>

namespace vidi::fleet {

int64_t Today(std::time_t now) { return LocalDay(now); }

namespace {

// A NULL column comes out as an empty string, so text fields do not tell NULL from empty.
std::string Str(const QVariant& v) { return v.toString().toStdString(); }
// Keeps NULL apart from 0; toLongLong() alone gives 0 for both, and a sensor without a calibration
// date would seem calibrated on day 0.
std::optional<int64_t> OptBig(const QVariant& v) { return v.isNull() ? std::nullopt : std::optional<int64_t>(v.toLongLong()); }
std::optional<double> OptReal(const QVariant& v) { return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble()); }

// Due day of a sensor: its last calibration plus the instrument's own interval when its
// calibration-due option is on, else the default interval.
const char* const kDueDay =
    "s.last_calibration_day + CASE WHEN i.calibration_due_on <> 0 THEN i.days_per_calibration ELSE ? END";

} // namespace

bool ListInstruments(CFleetRegister& reg, std::time_t now, int defaultInterval, std::vector<CInstrumentStatus>& out)
{
    out.clear();
    const int64_t today = Today(now);
    QSqlQuery q(reg.Database());
    q.setForwardOnly(true);
    // The LEFT JOIN keeps an instrument whose last_download_id matches no download; its document
    // path is then empty.
    if (!q.exec(QStringLiteral("SELECT i.id, i.serial, i.serial_text, i.name, i.model_name, i.model_code, i.firmware, "
                               "i.instrument_class, i.last_download_time, i.last_bump_time, i.last_bump_passed, d.document_path "
                               "FROM instrument i LEFT JOIN download d ON d.id = i.last_download_id ORDER BY i.serial")))
        return reg.Fail(q, "listing the instruments");
    // Database id to position in `out`, for attaching the sensors below. Positions stay right
    // while the vector grows, where pointers to its elements would not.
    std::unordered_map<int64_t, size_t> index;
    while (q.next()) {
        CInstrumentStatus s;
        s.serial = static_cast<uint32_t>(q.value(1).toLongLong());
        s.serialText = Str(q.value(2));
        s.name = Str(q.value(3));
        s.modelName = Str(q.value(4));
        s.modelCode = Str(q.value(5));
        s.firmware = Str(q.value(6));
        s.instrumentClass = Str(q.value(7));
        s.lastDownload = q.value(8).toLongLong();
        // Counts calendar days, not spans of 24 hours: a download at 23:00 yesterday gives 1 at
        // 01:00 today.
        s.daysSinceDownload = today - LocalDay(s.lastDownload);
        // Without a bump test lastBump stays empty, and lastBumpPassed keeps its false, which then
        // says nothing about a failed test.
        if (!q.value(9).isNull()) {
            s.lastBump = q.value(9).toLongLong();
            s.lastBumpPassed = q.value(10).toInt() != 0;
        }
        s.documentPath = Str(q.value(11));
        // Must come before push_back: the size is still the position the new element will take.
        index[q.value(0).toLongLong()] = out.size();
        out.push_back(std::move(s));
    }
    QSqlQuery sensors(reg.Database());
    sensors.setForwardOnly(true);
    // One query brings the sensors of all instruments, in slot order within each. The `?` inside
    // kDueDay takes the default interval.
    sensors.prepare(QStringLiteral("SELECT i.id, s.gas, ") + QLatin1String(kDueDay) +
                    QStringLiteral(" FROM instrument i JOIN sensor s ON s.download_id = i.last_download_id ORDER BY i.id, s.slot"));
    sensors.addBindValue(defaultInterval);
    if (!sensors.exec()) return reg.Fail(sensors, "listing the sensors");
    while (sensors.next()) {
        auto it = index.find(sensors.value(0).toLongLong());
        // An id the first query did not return, such as an instrument stored between the two
        // statements, has no entry to attach to.
        if (it == index.end()) continue;
        CInstrumentStatus& s = out[it->second];
        s.sensors.push_back(Str(sensors.value(1)));
        // Keeps the earliest due day. With today 20175 and sensors due on 20190 and 20170,
        // nextDueDay ends as 20170 and daysToDue as -5. A sensor without a due day is still listed
        // by gas but does not take part here.
        if (const auto due = OptBig(sensors.value(2)); due && (!s.nextDueDay || *due < *s.nextDueDay)) {
            s.nextDueDay = due;
            s.daysToDue = *due - today;
        }
    }
    return true;
}

bool DueSensors(CFleetRegister& reg, std::time_t now, int withinDays, int defaultInterval, std::vector<CDueSensor>& out)
{
    out.clear();
    const int64_t today = Today(now);
    QSqlQuery q(reg.Database());
    q.setForwardOnly(true);
    // NULL plus an interval is NULL, and NULL <= limit is not true, so undated sensors need the IS
    // NULL test to be found. A sensor calibrated on day 20000 with a 180-day interval is due on
    // 20180; with today 20170 it is returned from withinDays 10 upwards.
    q.prepare(QStringLiteral("SELECT i.serial_text, i.name, i.model_name, s.slot, s.gas, s.last_calibration_day, ") +
              QLatin1String(kDueDay) +
              QStringLiteral(" AS due_day FROM instrument i JOIN sensor s ON s.download_id = i.last_download_id "
                             "WHERE s.last_calibration_day IS NULL OR ") +
              QLatin1String(kDueDay) + QStringLiteral(" <= ?"));
    // Placeholders are filled by position: kDueDay stands in the SELECT and again in the WHERE, so
    // the interval is bound twice, before the day limit.
    q.addBindValue(defaultInterval);
    q.addBindValue(defaultInterval);
    q.addBindValue(qlonglong(today + withinDays));
    if (!q.exec()) return reg.Fail(q, "finding the sensors due");
    while (q.next()) {
        CDueSensor d;
        d.serialText = Str(q.value(0));
        d.name = Str(q.value(1));
        d.modelName = Str(q.value(2));
        d.sensor = q.value(3).toInt();
        d.gas = Str(q.value(4));
        d.lastCalibrationDay = OptBig(q.value(5));
        d.dueDay = OptBig(q.value(6));
        if (d.dueDay) d.daysLeft = *d.dueDay - today;
        out.push_back(std::move(d));
    }
    // Earliest first; sensors without a calibration date after the dated ones.
    std::stable_sort(out.begin(), out.end(), [](const CDueSensor& a, const CDueSensor& b) {
        if (a.dueDay.has_value() != b.dueDay.has_value()) return a.dueDay.has_value();
        // Both sides have a due day or neither has one at this point, so unequal values mean that
        // both can be dereferenced.
        if (a.dueDay != b.dueDay) return *a.dueDay < *b.dueDay;
        if (a.serialText != b.serialText) return a.serialText < b.serialText;
        return a.sensor < b.sensor;
    });
    return true;
}

bool ListEvents(CFleetRegister& reg, std::optional<std::time_t> since, std::optional<uint32_t> serial, std::vector<CFleetEvent>& out)
{
    out.clear();
    QString sql = QStringLiteral("SELECT i.serial_text, i.name, e.event_time, e.type, e.code_text, e.location, e.value "
                                 "FROM session_event e JOIN session s ON s.id = e.session_id JOIN instrument i ON i.id = s.instrument_id "
                                 "WHERE e.code IN (32, 33, 34)");
    // The optional conditions are appended in the same order as their values are bound below;
    // changing one order alone would swap time and serial.
    if (since) sql += QStringLiteral(" AND e.event_time >= ?");
    if (serial) sql += QStringLiteral(" AND i.serial = ?");
    // Events of the same second are ordered by serial, then session, then their sequence in the
    // session, so the list comes out the same each time.
    sql += QStringLiteral(" ORDER BY e.event_time, i.serial, s.start_time, s.n, e.seq");
    QSqlQuery q(reg.Database());
    q.setForwardOnly(true);
    q.prepare(sql);
    if (since) q.addBindValue(qlonglong(*since));
    if (serial) q.addBindValue(qlonglong(*serial));
    if (!q.exec()) return reg.Fail(q, "listing the events");
    while (q.next())
        out.push_back({Str(q.value(0)), Str(q.value(1)), static_cast<std::time_t>(q.value(2).toLongLong()), Str(q.value(3)),
                       Str(q.value(4)), Str(q.value(5)), Str(q.value(6))});
    return true;
}

bool HasInstrument(CFleetRegister& reg, uint32_t serial, bool& known)
{
    QSqlQuery q(reg.Database());
    q.prepare(QStringLiteral("SELECT 1 FROM instrument WHERE serial = ?"));
    q.addBindValue(qlonglong(serial));
    if (!q.exec()) return reg.Fail(q, "finding the instrument");
    // An unknown serial is an answer, not a failure: `known` becomes false and the function
    // returns true. On a failed query `known` is left as it was.
    known = q.next();
    return true;
}

namespace {

// Gives only AND conditions, so it must follow a WHERE, and the table with logged_at must have the
// alias r. The end is exclusive: for 1000 to 2000 a reading at 2000 belongs to the next range, and
// adjoining ranges share none.
QString Range(std::optional<std::time_t> from, std::optional<std::time_t> to)
{
    QString sql;
    if (from) sql += QStringLiteral(" AND r.logged_at >= ?");
    if (to) sql += QStringLiteral(" AND r.logged_at < ?");
    return sql;
}

// Counterpart of Range: the serial's placeholder comes first in the callers' SQL, and both
// functions must test `from` and `to` in the same order.
void BindRange(QSqlQuery& q, uint32_t serial, std::optional<std::time_t> from, std::optional<std::time_t> to)
{
    q.addBindValue(qlonglong(serial));
    if (from) q.addBindValue(qlonglong(*from));
    if (to) q.addBindValue(qlonglong(*to));
}

} // namespace

bool ForEachReading(CFleetRegister& reg, uint32_t serial, std::optional<std::time_t> from, std::optional<std::time_t> to,
                    const std::function<void(const CReadingRow&)>& row)
{
    // Gas and units of each sensor as the download that brought the reading named them.
    std::map<std::pair<int64_t, int>, std::pair<std::string, std::string>> names;
    QSqlQuery s(reg.Database());
    s.setForwardOnly(true);
    s.prepare(QStringLiteral("SELECT s.download_id, s.slot, s.gas, s.units FROM sensor s JOIN download d ON d.id = s.download_id "
                             "JOIN instrument i ON i.id = d.instrument_id WHERE i.serial = ?"));
    s.addBindValue(qlonglong(serial));
    if (!s.exec()) return reg.Fail(s, "reading the sensors");
    while (s.next()) names[{s.value(0).toLongLong(), s.value(1).toInt()}] = {Str(s.value(2)), Str(s.value(3))};

    QSqlQuery q(reg.Database());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT r.logged_at, r.download_id, r.average1, r.average2, r.average3, r.average4, r.average5, "
                             "r.peak1, r.peak2, r.peak3, r.peak4, r.peak5 FROM reading r JOIN instrument i ON i.id = r.instrument_id "
                             "WHERE i.serial = ?") +
              Range(from, to) + QStringLiteral(" ORDER BY r.logged_at, r.n"));
    BindRange(q, serial, from, to);
    if (!q.exec()) return reg.Fail(q, "reading the readings");
    // One row object is reused for all calls, so a callback that keeps a reading must copy it.
    CReadingRow r;
    while (q.next()) {
        r.time = q.value(0).toLongLong();
        const int64_t download = q.value(1).toLongLong();
        // One database row holds five sensors side by side. For k = 2 the average is column 4, the
        // peak column 9 and the sensor number 3. A sensor with neither value gives no call.
        for (int k = 0; k < 5; ++k) {
            r.average = OptReal(q.value(2 + k));
            r.peak = OptReal(q.value(7 + k));
            if (!r.average && !r.peak) continue;
            r.sensor = k + 1;
            // A download that has no sensor in this slot still gives its values, with gas and
            // units empty.
            const auto it = names.find({download, k + 1});
            r.gas = it == names.end() ? std::string() : it->second.first;
            r.units = it == names.end() ? std::string() : it->second.second;
            row(r);
        }
    }
    return true;
}

bool ForEachAtmospheric(CFleetRegister& reg, uint32_t serial, std::optional<std::time_t> from, std::optional<std::time_t> to,
                        const std::function<void(const CAtmosphericRow&)>& row)
{
    QSqlQuery q(reg.Database());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT r.logged_at, r.pressure_mmhg, r.temperature_c FROM atmospheric r "
                             "JOIN instrument i ON i.id = r.instrument_id WHERE i.serial = ?") +
              Range(from, to) + QStringLiteral(" ORDER BY r.logged_at, r.n"));
    BindRange(q, serial, from, to);
    if (!q.exec()) return reg.Fail(q, "reading the atmospheric readings");
    while (q.next()) row({static_cast<std::time_t>(q.value(0).toLongLong()), q.value(1).toInt(), q.value(2).toInt()});
    return true;
}

} // namespace vidi::fleet
