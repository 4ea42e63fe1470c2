/*
 * Builds the list of compliance findings by running one collector after another on the register.
 * Calibration, FailedBumps, UseWithoutBump and Exposures append to the result's findings, and
 * Downloads fills a list that is added last. The order of the calls, and the order inside
 * Calibration and Downloads, is what groups the findings by kind, so a new collector has to take
 * its place in the FindingKind order. Each collector returns false when its query fails, which
 * ends the collection.
 */
#include "fleet/compliance.h"

#include "fleet/civil_time.h"
#include "fleet/fleet_exposure.h"
#include "fleet/fleet_queries.h"
#include "fleet/fleet_register.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

namespace vidi::fleet {

namespace {

std::string Str(const QVariant& v) { return v.toString().toStdString(); }

// The texts that identify an instrument in a finding, kept by instrument id so that UseWithoutBump
// needs no join.
struct CName {
    std::string serialText, name;
};

// Binds the period to the statement's trailing "AND column >= ? AND column < ?" parts.
QString PeriodSql(const CComplianceQuery& q, const char* column)
{
    // Makes only the text; BindPeriod adds the values and must test from and to in the same order.
    // With only a start set, the result is " AND s.start_time >= ?". The column is pasted into the
    // SQL, so pass a fixed name.
    QString sql;
    if (q.from) sql += QStringLiteral(" AND %1 >= ?").arg(QLatin1String(column));
    if (q.to) sql += QStringLiteral(" AND %1 < ?").arg(QLatin1String(column));
    return sql;
}

void BindPeriod(QSqlQuery& s, const CComplianceQuery& q)
{
    if (q.from) s.addBindValue(qlonglong(*q.from));
    if (q.to) s.addBindValue(qlonglong(*q.to));
}

bool Calibration(CFleetRegister& reg, const CComplianceQuery& q, std::vector<CFinding>& out)
{
    std::vector<CDueSensor> due;
    if (!DueSensors(reg, q.now, q.dueWithinDays, q.defaultInterval, due)) return false;
    // One pass over the sensors per kind, which groups the findings while keeping the order of
    // DueSensors within each group.
    for (const FindingKind kind : {FindingKind::CalibrationOverdue, FindingKind::CalibrationDue, FindingKind::NoCalibrationDate})
        for (const CDueSensor& d : due) {
            // A sensor with 0 days left is still due and becomes overdue at -1. daysLeft is read
            // without a check here, so it must be set whenever dueDay is.
            const FindingKind k = !d.dueDay ? FindingKind::NoCalibrationDate
                                  : *d.daysLeft < 0 ? FindingKind::CalibrationOverdue
                                                    : FindingKind::CalibrationDue;
            if (k != kind) continue;
            CFinding f;
            f.kind = k;
            f.serialText = d.serialText;
            f.name = d.name;
            f.sensor = d.sensor;
            f.gas = d.gas;
            f.day = d.dueDay;
            // Keeps its sign: an overdue sensor carries a negative number.
            f.days = d.daysLeft ? *d.daysLeft : 0;
            out.push_back(std::move(f));
        }
    return true;
}

// Shared by both bump queries so that they agree on what a bump test is. It expects session_event
// under the alias e.
const QString kBumpEvents = QStringLiteral("e.code = 32 AND e.type = 'Bump'");

// Here the period applies to the time of the test itself, not to the start of its session.
bool FailedBumps(CFleetRegister& reg, const CComplianceQuery& q, std::vector<CFinding>& out)
{
    QSqlQuery s(reg.Database());
    s.setForwardOnly(true);
    s.prepare(QStringLiteral("SELECT i.serial_text, i.name, e.event_time FROM session_event e JOIN session s ON s.id = e.session_id "
                             "JOIN instrument i ON i.id = s.instrument_id WHERE ") +
              kBumpEvents + QStringLiteral(" AND e.code_text = 'Fail'") + PeriodSql(q, "e.event_time") +
              QStringLiteral(" ORDER BY e.event_time, i.serial"));
    BindPeriod(s, q);
    if (!s.exec()) return reg.Fail(s, "finding the failed bump tests");
    while (s.next()) {
        CFinding f;
        f.kind = FindingKind::BumpFailed;
        f.serialText = Str(s.value(0));
        f.name = Str(s.value(1));
        f.time = s.value(2).toLongLong();
        f.day = LocalDay(*f.time);
        out.push_back(std::move(f));
    }
    return true;
}

// Days of use (a session started that day) without any bump test that day.
bool UseWithoutBump(CFleetRegister& reg, const CComplianceQuery& q, const std::unordered_map<int64_t, CName>& names,
                    std::vector<CFinding>& out)
{
    // Days are counted here and not in SQL because LocalDay decides which date a start time falls
    // on. Two sessions on one day give one entry with the count 2.
    std::map<std::pair<int64_t, int64_t>, int64_t> sessionsByDay; // (instrument, day) -> sessions, ordered
    QSqlQuery s(reg.Database());
    s.setForwardOnly(true);
    s.prepare(QStringLiteral("SELECT s.instrument_id, s.start_time FROM session s WHERE 1 = 1") + PeriodSql(q, "s.start_time"));
    BindPeriod(s, q);
    if (!s.exec()) return reg.Fail(s, "finding the days of use");
    while (s.next()) ++sessionsByDay[{s.value(0).toLongLong(), LocalDay(s.value(1).toLongLong())}];

    std::set<std::pair<int64_t, int64_t>> bumped;
    QSqlQuery b(reg.Database());
    b.setForwardOnly(true);
    // The period is held against the session's start, as in the query above, so both look at the
    // same sessions. There is no condition on the result: a failed test also counts as a test that
    // day. The day comes from the event, so a test at 00:05 in a session begun at 23:50 covers the
    // later day.
    b.prepare(QStringLiteral("SELECT s.instrument_id, e.event_time FROM session_event e JOIN session s ON s.id = e.session_id WHERE ") +
              kBumpEvents + PeriodSql(q, "s.start_time"));
    BindPeriod(b, q);
    if (!b.exec()) return reg.Fail(b, "finding the bump tests");
    while (b.next()) bumped.insert({b.value(0).toLongLong(), LocalDay(b.value(1).toLongLong())});

    // Ordered by day, then serial number, before the (large) findings are made.
    struct CUse {
        int64_t day;
        // Points into the names map or at kUnknown, both of which outlive the list.
        const CName* name;
        int64_t sessions;
    };
    // Stands in for an instrument id that the names map lacks; the finding then has empty texts.
    static const CName kUnknown;
    std::vector<CUse> uses;
    for (const auto& [key, sessions] : sessionsByDay) {
        if (bumped.count(key)) continue;
        const auto name = names.find(key.first);
        uses.push_back({key.second, name != names.end() ? &name->second : &kUnknown, sessions});
    }
    // The map delivers instrument by instrument, so the days have to be sorted again. Serial
    // numbers compare as text, which puts "10" before "9".
    std::stable_sort(uses.begin(), uses.end(), [](const CUse& a, const CUse& b) {
        return a.day != b.day ? a.day < b.day : a.name->serialText < b.name->serialText;
    });
    out.reserve(out.size() + uses.size());
    for (const CUse& use : uses) {
        CFinding& f = out.emplace_back();
        f.kind = FindingKind::UsedWithoutBump;
        f.serialText = use.name->serialText;
        f.name = use.name->name;
        f.day = use.day;
        f.count = use.sessions;
    }
    return true;
}

// Every shift in the period with a sensor over a limit, by instrument and time.
bool Exposures(CFleetRegister& reg, const CComplianceQuery& q, std::vector<CFinding>& out)
{
    return ForEachExposureLog(reg, q.from, q.to, [&](const CExposureInstrument& instrument, const exposure::CExposureLog& log) {
        // The loop runs over a data member of the result, which keeps a returned temporary alive
        // until the loop ends. An accessor call in its place would not do so before C++23.
        for (const exposure::CShiftExposure& shift : exposure::ComputeExposure(log, q.exposure).shifts)
            for (const exposure::CSensorExposure& s : shift.sensors) {
                // Each sensor over a limit gives its own finding, so one shift can appear several
                // times.
                if (!s.over) continue;
                CFinding f;
                f.kind = FindingKind::ExposureOverLimit;
                f.serialText = instrument.serialText;
                f.name = instrument.name;
                f.sensor = s.sensorNumber;
                f.gas = s.gas;
                f.time = shift.start;
                f.day = LocalDay(shift.start);
                f.exposure = s;
                out.push_back(std::move(f));
            }
    });
}

bool Downloads(CFleetRegister& reg, const CComplianceQuery& q, std::vector<CFinding>& out)
{
    const int64_t today = Today(q.now);
    QSqlQuery s(reg.Database());
    s.setForwardOnly(true);
    // The LEFT JOIN keeps instruments without a matching download row; their complete column is
    // then NULL.
    if (!s.exec(QStringLiteral("SELECT i.serial_text, i.name, i.last_download_time, d.complete, d.incomplete_flags "
                               "FROM instrument i LEFT JOIN download d ON d.id = i.last_download_id ORDER BY i.serial")))
        return reg.Fail(s, "finding the downloads");
    std::vector<CFinding> stale, partial;
    while (s.next()) {
        CFinding f;
        f.serialText = Str(s.value(0));
        f.name = Str(s.value(1));
        f.day = LocalDay(s.value(2).toLongLong());
        f.days = today - *f.day;
        // The null test comes first because a NULL would also read as 0 and pass for a partial
        // download.
        if (!s.value(3).isNull() && s.value(3).toInt() == 0) {
            // A copy, because the same instrument may also be stale and f is moved into that list
            // below.
            CFinding p = f;
            p.kind = FindingKind::PartialDownload;
            p.incompleteFlags = static_cast<uint32_t>(s.value(4).toLongLong());
            partial.push_back(std::move(p));
        }
        // The limit itself counts: with staleDays 30, a download 30 days ago is reported and one
        // 29 days ago is not.
        if (f.days >= q.staleDays) {
            f.kind = FindingKind::NotDownloaded;
            stale.push_back(std::move(f));
        }
    }
    // Longest without a download first: the order is sorted as indices, the findings moved once.
    std::vector<size_t> order(stale.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Days 31, 90, 31 give the order 1, 0, 2: equal ages keep the serial order of the query.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return stale[a].days > stale[b].days; });
    out.reserve(out.size() + stale.size() + partial.size());
    for (size_t i : order) out.push_back(std::move(stale[i]));
    out.insert(out.end(), std::make_move_iterator(partial.begin()), std::make_move_iterator(partial.end()));
    return true;
}

} // namespace

bool CollectCompliance(CFleetRegister& reg, const CComplianceQuery& query, CCompliance& out)
{
    // Clears what an earlier call left. After a failure the result may hold part of the findings,
    // so use it only when true is returned.
    out = {};
    out.registerName = reg.Display();
    out.query = query;
    std::unordered_map<int64_t, CName> names;
    QSqlQuery s(reg.Database());
    s.setForwardOnly(true);
    if (!s.exec(QStringLiteral("SELECT id, serial_text, name FROM instrument"))) return reg.Fail(s, "listing the instruments");
    while (s.next()) names[s.value(0).toLongLong()] = {Str(s.value(1)), Str(s.value(2))};
    out.instruments = static_cast<int64_t>(names.size());

    std::vector<CFinding> downloads;
    // The || chain runs from left to right and stops at the first failure, so the register's error
    // is that of the failed step.
    if (!Calibration(reg, query, out.findings) || !FailedBumps(reg, query, out.findings) ||
        !UseWithoutBump(reg, query, names, out.findings) || !Exposures(reg, query, out.findings) || !Downloads(reg, query, downloads))
        return false;
    out.findings.reserve(out.findings.size() + downloads.size());
    out.findings.insert(out.findings.end(), std::make_move_iterator(downloads.begin()), std::make_move_iterator(downloads.end()));
    return true;
}

// The register lives only for this call, so its error text is copied out before returning. On
// success the error argument is left as it was.
bool CollectCompliance(const std::string& location, const CComplianceQuery& query, CCompliance& out, std::string& error)
{
    CFleetRegister reg;
    if (!reg.OpenForReading(location) || !CollectCompliance(reg, query, out)) {
        error = reg.Error();
        return false;
    }
    return true;
}

} // namespace vidi::fleet
