#include "fleet/fleet_exposure.h"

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

struct CSensorName {
    std::string gas, units;
    std::optional<exposure::CSetPoint> twa, stel;
};
using LineUp = std::array<CSensorName, 5>; // by sensor number - 1

constexpr int kAlarmTypeTwa = 3;
constexpr int kAlarmTypeStel = 4;

bool ReadLineUps(CFleetRegister& reg, std::map<int64_t, LineUp>& lineUps)
{
    QSqlQuery s(reg.Database());
    s.setForwardOnly(true);
    if (!s.exec(QStringLiteral("SELECT download_id, slot, gas, units FROM sensor")))
        return reg.Fail(s, "reading the sensors");
    while (s.next()) {
        const int slot = s.value(1).toInt();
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
        const auto it = lineUps.find(a.value(0).toLongLong());
        if (slot < 1 || slot > 5 || it == lineUps.end()) continue;
        CSensorName& n = it->second[static_cast<size_t>(slot - 1)];
        (a.value(2).toInt() == kAlarmTypeTwa ? n.twa : n.stel) = exposure::CSetPoint{a.value(3).toDouble(), a.value(4).toInt() != 0};
    }
    return true;
}

bool SameGases(const LineUp& a, const LineUp& b)
{
    for (size_t k = 0; k < 5; ++k)
        if (a[k].gas != b[k].gas || a[k].units != b[k].units) return false;
    return true;
}

} // namespace

bool ForEachExposureLog(CFleetRegister& reg, std::optional<std::time_t> from, std::optional<std::time_t> to,
                        const std::function<void(const CExposureInstrument&, const CExposureLog&)>& log)
{
    std::map<int64_t, LineUp> lineUps;
    if (!ReadLineUps(reg, lineUps)) return false;
    // The instruments' texts once each: the readings' query gives only the instrument's id
    // (the database driver converts every column of every row it steps over).
    std::map<int64_t, CExposureInstrument> instruments;
    {
        QSqlQuery i(reg.Database());
        i.setForwardOnly(true);
        if (!i.exec(QStringLiteral("SELECT id, serial_text, name FROM instrument"))) return reg.Fail(i, "reading the instruments");
        while (i.next())
            instruments[i.value(0).toLongLong()] = {i.value(1).toString().toStdString(), i.value(2).toString().toStdString()};
    }
    QString sql = QStringLiteral("SELECT r.instrument_id, r.logged_at, r.download_id, r.average1, r.average2, r.average3, "
                                 "r.average4, r.average5, r.peak1, r.peak2, r.peak3, r.peak4, r.peak5 "
                                 "FROM reading r JOIN instrument i ON i.id = r.instrument_id WHERE 1 = 1");
    if (from) sql += QStringLiteral(" AND r.logged_at >= ?");
    if (to) sql += QStringLiteral(" AND r.logged_at < ?");
    sql += QStringLiteral(" ORDER BY i.serial, r.logged_at, r.n");
    QSqlQuery q(reg.Database());
    q.setForwardOnly(true);
    q.prepare(sql);
    if (from) q.addBindValue(qlonglong(*from));
    if (to) q.addBindValue(qlonglong(*to));
    if (!q.exec()) return reg.Fail(q, "reading the readings");

    CExposureInstrument instrument;
    int64_t instrumentId = -1;
    CExposureLog current;
    std::array<int, 5> channelOf{}; // channel index by sensor number - 1, -1 for none
    const LineUp* lineUp = nullptr;
    auto flush = [&] {
        if (!current.times.empty()) {
            current.segments = exposure::SegmentsFromSpacing(current.times, 60);
            log(instrument, current);
        }
        current = CExposureLog{};
        lineUp = nullptr;
    };
    static const LineUp kUnknown{};
    int64_t downloadId = -1;
    const LineUp* names = &kUnknown;
    while (q.next()) {
        const int64_t id = q.value(0).toLongLong();
        const int64_t download = q.value(2).toLongLong();
        if (download != downloadId) {
            downloadId = download;
            const auto it = lineUps.find(download);
            names = it == lineUps.end() ? &kUnknown : &it->second;
        }
        if (id != instrumentId || !lineUp || (lineUp != names && !SameGases(*lineUp, *names))) {
            flush();
            instrumentId = id;
            instrument = instruments[id];
            current.serial = instrument.serialText;
            lineUp = names;
            for (size_t k = 0; k < 5; ++k) {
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
        current.times.push_back(static_cast<std::time_t>(q.value(1).toLongLong()));
        for (size_t k = 0; k < 5; ++k) {
            if (channelOf[k] < 0) continue;
            CExposureChannel& c = current.channels[static_cast<size_t>(channelOf[k])];
            const QVariant average = q.value(3 + static_cast<int>(k)), peak = q.value(8 + static_cast<int>(k));
            c.average.push_back(average.isNull() ? kAbsent : average.toDouble());
            c.peak.push_back(peak.isNull() ? kAbsent : peak.toDouble());
        }
    }
    flush();
    return true;
}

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
                        auto [it, added] = worst.emplace(instrument.serialText, *p);
                        if (!added) it->second = std::max(it->second, *p);
                    }
    });
}

} // namespace vidi::fleet
