/*
 * Records one decoded document as rows of the register, all or nothing. The entry points hash the
 * file's bytes, look that hash up and, where needed, decode the document and gather its facts;
 * they meet in ImportFacts, which runs CImporter between Begin and Commit. The importer's steps
 * share the ids of the instrument and download rows, so their order matters. Unique keys with ON
 * CONFLICT DO NOTHING let overlapping documents add just their new rows. A document that turns out
 * to be recorded already is reported as success with known set.
 */
#include "fleet/fleet_import.h"

#include "data/clock.h"
#include "document/document_file.h"
#include "fleet/batch_insert.h"
#include "fleet/record_facts.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <map>
#include <utility>

namespace vidi::fleet {

// fromRawData wraps the vector's memory without copying it, which works because the hash is
// finished before the function returns.
std::string Sha256Hex(const std::vector<uint8_t>& bytes)
{
    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex().toStdString();
}

namespace {

// Column types, for the array parameters PostgreSQL takes.
const QString kBig = QStringLiteral("bigint"), kInt = QStringLiteral("integer"), kReal = QStringLiteral("double precision"),
              kText = QStringLiteral("text"), kBytes = QStringLiteral("bytea");

QVariant Text(const std::string& s) { return QString::fromStdString(s); }
QVariant Big(int64_t v) { return QVariant(qlonglong(v)); }
// A null that still carries its type, so a missing number is bound as NULL and not as 0.
QVariant NullBig() { return QVariant(QMetaType(QMetaType::LongLong)); }
QVariant Day(const std::optional<int64_t>& d) { return d ? Big(*d) : NullBig(); }
// A missing reading ends up as NULL in the register, distinct from a measured 0.
QVariant Real(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Double)); }

// On failure error holds the file's own message and bytes is left as it was.
bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString().toStdString();
        return false;
    }
    const QByteArray all = file.readAll();
    // readAll returns whatever it got, even after a read error, so the error state must be checked
    // or a partial file would be hashed and recorded.
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString().toStdString();
        return false;
    }
    bytes.assign(all.begin(), all.end());
    return true;
}

// Runs a statement the register keeps prepared with `values` bound in order; null with the
// register's error set on failure.
QSqlQuery* Execute(CFleetRegister& reg, const QString& sql, const QVector<QVariant>& values, const char* what)
{
    // The query belongs to the register and is shared by later calls with the same SQL. Callers
    // that read rows call finish() when done, which frees the result but keeps the statement
    // prepared.
    QSqlQuery* q = reg.Statement(sql);
    if (!q) return nullptr;
    for (int i = 0; i < values.size(); ++i) q->bindValue(i, values[i]);
    if (!q->exec()) {
        reg.Fail(*q, what);
        return nullptr;
    }
    return q;
}

// Whether a document with this SHA-256 is recorded.
bool KnownDocument(CFleetRegister& reg, const std::string& sha256, bool& known)
{
    QSqlQuery* q = Execute(reg, QStringLiteral("SELECT 1 FROM download WHERE document_sha256 = ?"), {Text(sha256)}, "looking up the document");
    if (!q) return false;
    // The query selects a constant, so the presence of a row is the whole answer.
    known = q->next();
    q->finish();
    return true;
}

// Writes the facts of one document. It neither begins nor ends a transaction: ImportFacts does
// that and rolls back when Run returns false, so steps that already succeeded leave nothing
// behind.
class CImporter {
public:
    CImporter(CFleetRegister& reg, const CRecordFacts& facts) : m_reg(reg), m_f(facts) {}

    bool Run(const std::string& path, const std::string& sha256, CImportResult& result)
    {
        // The first step that fails stops the chain. Instrument() supplies the id that Download()
        // stores, and Download() supplies the id that the later steps put in their rows.
        return Instrument() && Download(path, sha256) && Sensors() && Current() && Readings(result) && Sessions(result);
    }
    // Run stopped because the document was recorded by another program meanwhile.
    bool RecordedMeanwhile() const { return m_recordedMeanwhile; }

private:
    // Makes sure the instrument has a row, then reads it back. An existing row is left alone here;
    // Current() updates it later if this download is the newest.
    bool Instrument()
    {
        if (!Execute(m_reg,
                 QStringLiteral("INSERT INTO instrument (serial, serial_text, name, device_id, model_code, model_name, family, "
                                "instrument_class, firmware, calibration_due_on, days_per_calibration) "
                                "VALUES (?,?,?,?,?,?,?,?,?,?,?) ON CONFLICT (serial) DO NOTHING"),
                 IdentityValues(true), "recording the instrument"))
            return false;
        // On PostgreSQL, where programs on several machines record at once, the instrument's
        // row stays locked until this download is recorded: recordings of one instrument
        // follow one another, each seeing the sessions and the newest download the one
        // before recorded. (A SQLite register has one writer at a time anyway.)
        const QString find = QStringLiteral("SELECT id, last_download_time, last_bump_time FROM instrument WHERE serial = ?");
        QSqlQuery* q = Execute(m_reg, m_reg.GetEngine() == Engine::PostgreSQL ? find + QStringLiteral(" FOR UPDATE") : find,
                           {Big(m_f.serial)}, "finding the instrument");
        if (!q) return false;
        if (!q->next()) return m_reg.Fail(*q, "finding the instrument");
        m_instrument = q->value(0).toLongLong();
        // A new instrument has no last download time yet, so its first download counts as newest.
        // With a stored time of 1000, a download from 900 does not count, while one from 1000
        // does.
        m_newest = q->value(1).isNull() || q->value(1).toLongLong() <= m_f.downloadTime;
        // Judged by the bump test's own time, independently of m_newest. Without a bump test in
        // the facts it stays false, which is what allows Current() to dereference the optional.
        m_newerBump = m_f.lastBumpTime && (q->value(2).isNull() || q->value(2).toLongLong() <= *m_f.lastBumpTime);
        q->finish();
        return true;
    }

    // The order must match the column lists of both statements that use it: the INSERT in
    // Instrument() with the two serial values in front, and the UPDATE in Current() without them.
    QVector<QVariant> IdentityValues(bool withSerial) const
    {
        QVector<QVariant> v;
        if (withSerial) v << Big(m_f.serial) << Text(m_f.serialText);
        // An instrumentClass of zero is stored as empty text, not as a one-character string
        // holding a NUL.
        v << Text(m_f.name) << m_f.deviceId << Text(m_f.modelCode) << Text(m_f.modelName) << m_f.family
          << Text(m_f.instrumentClass ? std::string(1, m_f.instrumentClass) : std::string()) << Text(m_f.firmware)
          << int(m_f.calibrationDueOn) << m_f.daysPerCalibration;
        return v;
    }

    // Flags of 0 store complete as 1, flags of 6 store complete as 0 and the 6 itself, and unknown
    // flags store NULL in both columns.
    bool Download(const std::string& path, const std::string& sha256)
    {
        const QVariant noFlags{QMetaType(QMetaType::Int)};
        QSqlQuery* q = Execute(
            m_reg,
            QStringLiteral("INSERT INTO download (instrument_id, download_time, recorded_at, complete, incomplete_flags, document_path, "
                           "document_sha256, name, device_id, firmware, calibration_due_on, days_per_calibration, periodic_readings, "
                           "atmospheric_readings, sessions, session_events) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?) "
                           "ON CONFLICT (document_sha256) DO NOTHING RETURNING id"),
            {Big(m_instrument), Big(m_f.downloadTime), Big(Now()),
             m_f.incompleteFlags ? QVariant(int(*m_f.incompleteFlags == 0)) : noFlags,
             m_f.incompleteFlags ? QVariant(int(*m_f.incompleteFlags)) : noFlags, Text(path), Text(sha256), Text(m_f.name),
             m_f.deviceId, Text(m_f.firmware), int(m_f.calibrationDueOn), m_f.daysPerCalibration, Big(int64_t(m_f.readings.size())),
             Big(int64_t(m_f.atmospherics.size())), Big(int64_t(m_f.sessions.size())), Big(int64_t(m_f.eventCount))},
            "recording the download");
        if (!q) return false;
        // RETURNING yields a row just for an actual insert, so an empty result of a successful
        // statement means the hash was already there.
        if (!q->next()) {
            // Another program recorded this very document meanwhile.
            q->finish();
            // Tells this case apart from a database error, since Run returns false for both.
            m_recordedMeanwhile = true;
            return false;
        }
        m_download = q->value(0).toLongLong();
        q->finish();
        return true;
    }

    // Values are streamed one by one, so their number and order must match the columns: 16 for a
    // sensor and 8 for an alarm. One missing value would shift all that follow.
    bool Sensors()
    {
        CBatchInsert sensors(m_reg,
                             QStringLiteral("INSERT INTO sensor (download_id, slot, gas, units, resolution, full_scale, sensor_code, "
                                            "part_number, serial_number, manufacture_day, installation_day, last_zero_day, "
                                            "last_calibration_day, suggested_service, span_time1, span_time2)"),
                             {kBig, kInt, kText, kText, kInt, kReal, kInt, kText, kText, kInt, kInt, kInt, kInt, kText, kText, kText});
        CBatchInsert alarms(m_reg,
                            QStringLiteral("INSERT INTO alarm (download_id, slot, alarm, type_code, type_name, set_point, enabled, latching)"),
                            {kBig, kInt, kInt, kInt, kText, kReal, kInt, kInt});
        for (const CSensorFacts& s : m_f.sensors) {
            for (const QVariant& v : {Big(m_download), QVariant(s.number), Text(s.gas), Text(s.units), QVariant(s.resolution),
                                      QVariant(s.fullScale), QVariant(s.sensorCode), Text(s.partNumber), Text(s.serialNumber),
                                      Day(s.manufactureDay), Day(s.installationDay), Day(s.lastZeroDay), Day(s.lastCalibrationDay),
                                      Text(s.suggestedService), Text(s.spanTime1), Text(s.spanTime2)})
                sensors << v;
            for (const CAlarmFacts& a : s.alarms)
                for (const QVariant& v : {Big(m_download), QVariant(s.number), QVariant(a.number), QVariant(a.typeCode),
                                          Text(a.typeName), QVariant(a.setPoint), QVariant(int(a.enabled)), QVariant(int(a.latching))})
                    alarms << v;
        }
        // Flush sends what is still waiting in the batch; without it the last rows would be lost.
        return sensors.Flush() && alarms.Flush();
    }

    // The instrument's row shows its newest download and its newest bump test.
    bool Current()
    {
        // Documents may be imported out of order. An older one adds its own rows but must not
        // overwrite the name, firmware or calibration data of a newer download.
        if (m_newest &&
            !Execute(m_reg,
                 QStringLiteral("UPDATE instrument SET name = ?, device_id = ?, model_code = ?, model_name = ?, family = ?, "
                                "instrument_class = ?, firmware = ?, calibration_due_on = ?, days_per_calibration = ?, "
                                "last_download_id = ?, last_download_time = ? WHERE id = ?"),
                 IdentityValues(false) << Big(m_download) << Big(m_f.downloadTime) << Big(m_instrument), "updating the instrument"))
            return false;
        if (m_newerBump &&
            !Execute(m_reg, QStringLiteral("UPDATE instrument SET last_bump_time = ?, last_bump_passed = ? WHERE id = ?"),
                 {Big(*m_f.lastBumpTime), int(m_f.lastBumpPassed), Big(m_instrument)}, "updating the bump test"))
            return false;
        return true;
    }

    // A reading that is already stored is skipped and keeps the id of the download that first
    // brought it.
    bool Readings(CImportResult& result)
    {
        CBatchInsert readings(m_reg,
                              QStringLiteral("INSERT INTO reading (instrument_id, logged_at, n, download_id, average1, average2, "
                                             "average3, average4, average5, peak1, peak2, peak3, peak4, peak5)"),
                              {kBig, kBig, kInt, kBig, kReal, kReal, kReal, kReal, kReal, kReal, kReal, kReal, kReal, kReal},
                              QStringLiteral("ON CONFLICT DO NOTHING"));
        const QVariant instrument = Big(m_instrument), download = Big(m_download);
        for (const CReadingFacts& r : m_f.readings) {
            readings << instrument;
            readings << Big(r.time);
            readings << r.n;
            readings << download;
            // The five averages and five peaks complete the 14 columns begun by the four values
            // above.
            for (const auto& v : r.average) readings << Real(v);
            for (const auto& v : r.peak) readings << Real(v);
        }
        CBatchInsert atmospherics(m_reg,
                                  QStringLiteral("INSERT INTO atmospheric (instrument_id, logged_at, n, download_id, pressure_mmhg, temperature_c)"),
                                  {kBig, kBig, kInt, kBig, kInt, kInt}, QStringLiteral("ON CONFLICT DO NOTHING"));
        for (const CAtmosphericFacts& a : m_f.atmospherics)
            for (const QVariant& v : {instrument, Big(a.time), QVariant(a.n), download, QVariant(a.pressure), QVariant(a.temperature)})
                atmospherics << v;
        if (!readings.Flush() || !atmospherics.Flush()) return false;
        // The counts are taken after the flush, so they include the last batch, and they leave out
        // rows skipped as duplicates.
        result.readings = readings.Inserted();
        result.atmospherics = atmospherics.Inserted();
        return true;
    }

    // The sessions the register holds for the instrument: (start, n) -> (id, end).
    using SessionMap = std::map<std::pair<int64_t, int>, std::pair<int64_t, int64_t>>;
    // Start time alone does not identify a session, so n is part of the key.
    bool KnownSessions(SessionMap& known)
    {
        known.clear();
        QSqlQuery* q = Execute(m_reg, QStringLiteral("SELECT start_time, n, id, end_time FROM session WHERE instrument_id = ?"),
                           {Big(m_instrument)}, "reading the sessions");
        if (!q) return false;
        while (q->next()) known[{q->value(0).toLongLong(), q->value(1).toInt()}] = {q->value(2).toLongLong(), q->value(3).toLongLong()};
        q->finish();
        return true;
    }

    // Works in two passes, because an event needs its session's id and new sessions get theirs
    // from the database. The first pass adds or extends sessions, the second writes the events.
    bool Sessions(CImportResult& result)
    {
        SessionMap known;
        if (!KnownSessions(known)) return false;

        // New sessions go in together; a session still running at an earlier download has
        // grown since and gets its new end.
        CBatchInsert sessions(m_reg, QStringLiteral("INSERT INTO session (instrument_id, start_time, n, end_time, download_id)"),
                              {kBig, kBig, kInt, kBig, kBig}, QStringLiteral("ON CONFLICT DO NOTHING"));
        for (const CSessionFacts& s : m_f.sessions) {
            // If (1000, 0) is stored with end 1500, a document giving 1800 extends it, while one
            // giving 1400 changes nothing. The UPDATE repeats the comparison, so a stored end
            // never moves back.
            auto it = known.find({int64_t(s.start), s.n});
            if (it == known.end()) {
                for (const QVariant& v : {Big(m_instrument), Big(s.start), QVariant(s.n), Big(s.end), Big(m_download)}) sessions << v;
            } else if (s.end > it->second.second &&
                       !Execute(m_reg, QStringLiteral("UPDATE session SET end_time = ? WHERE id = ? AND end_time < ?"),
                            {Big(s.end), Big(it->second.first), Big(s.end)}, "extending a session")) {
                return false;
            }
        }
        // The new rows must be in the table before the sessions are read again.
        if (!sessions.Flush()) return false;
        result.sessions = sessions.Inserted();
        // The batch reports just how many rows went in, not their ids, so the map is reloaded.
        // When nothing was added, the ids read at the start still serve.
        if (sessions.Inserted() > 0 && !KnownSessions(known)) return false;

        CBatchInsert events(m_reg,
                            QStringLiteral("INSERT INTO session_event (session_id, seq, event_time, code, data, type, code_text, location, value)"),
                            {kBig, kInt, kBig, kInt, kBytes, kText, kText, kText, kText}, QStringLiteral("ON CONFLICT DO NOTHING"));
        const QVariant none{QMetaType(QMetaType::QString)};
        for (const CSessionFacts& s : m_f.sessions) {
            auto it = known.find({int64_t(s.start), s.n});
            // Failing here rolls back the whole document; skipping the session would record the
            // document without its events, and its hash would then stop a later import from adding
            // them.
            if (it == known.end()) {
                m_reg.SetError("a session of the document was not recorded in " + m_reg.Display());
                return false;
            }
            const QVariant session = Big(it->second.first);
            for (const CEventFacts& e : s.events) {
                // Unlike fromRawData in Sha256Hex, this constructor copies the bytes, so the value
                // does not depend on the facts' memory.
                const QByteArray data(reinterpret_cast<const char*>(e.data.data()), static_cast<qsizetype>(e.data.size()));
                // Events that are not listed keep their code and raw data, and their four text
                // columns become NULL.
                const bool words = IsListedEvent(e.code);
                for (const QVariant& v : {session, QVariant(e.seq), Big(e.time), QVariant(e.code), QVariant(data),
                                          words ? Text(e.type) : none, words ? Text(e.codeText) : none,
                                          words ? Text(e.location) : none, words ? Text(e.value) : none})
                    events << v;
            }
        }
        if (!events.Flush()) return false;
        result.events = events.Inserted();
        return true;
    }

    // Both are references, so the register and the facts must outlive the importer.
    CFleetRegister& m_reg;
    const CRecordFacts& m_f;
    // Both ids are 0 until Instrument() and Download() have set them.
    int64_t m_instrument = 0, m_download = 0;
    bool m_newest = false, m_newerBump = false;
    bool m_recordedMeanwhile = false;
};

// A relative path is resolved against the current directory, so the stored one still points to the
// file when a later run starts elsewhere. An empty path stays empty.
std::string AbsolutePath(const std::string& path)
{
    return path.empty() ? path : QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
}

} // namespace

// Stores path exactly as given; ImportRecord makes it absolute before calling.
CImportResult ImportFacts(CFleetRegister& reg, const CRecordFacts& facts, const std::string& path, const std::string& sha256)
{
    CImportResult result;
    result.serialText = facts.serialText;
    // The serial number is the instrument's key, so documents without one would all be merged into
    // a single instrument. They are refused before a transaction is opened.
    if (facts.serial == 0) {
        result.error = "the document has no serial number (its general information was not read)";
        return result;
    }
    if (!reg.Begin()) {
        result.error = reg.Error();
        return result;
    }
    CImporter importer(reg, facts);
    bool known = false;
    // Looked up again inside the transaction, because an earlier check by ImportDocumentBytes ran
    // outside it and other callers make none.
    if (!KnownDocument(reg, sha256, known)) {
        reg.Rollback();
        result.error = reg.Error();
        return result;
    }
    if (known) {
        reg.Rollback();
        result.ok = result.known = true;
        return result;
    }
    if (!importer.Run(path, sha256, result)) {
        reg.Rollback();
        // The rollback also removes an instrument row this run may have added; the other program's
        // recording stands, so the outcome is the same as for a known document.
        if (importer.RecordedMeanwhile()) {
            result.ok = result.known = true;
            return result;
        }
        // Built afresh because Run may already have filled in row counts, and after the rollback
        // none of those rows exist.
        result = CImportResult{false, false, reg.Error(), facts.serialText};
        return result;
    }
    // A failed commit means nothing was recorded, so the counts are dropped here as well.
    if (!reg.Commit()) {
        result = CImportResult{false, false, reg.Error(), facts.serialText};
        return result;
    }
    result.ok = true;
    return result;
}

CImportResult ImportRecord(CFleetRegister& reg, const CSentrova& record, const std::string& documentPath, const std::string& sha256,
                           std::optional<uint32_t> incompleteFlags)
{
    return ImportFacts(reg, CollectFacts(record, incompleteFlags), AbsolutePath(documentPath), sha256);
}

CImportResult ImportDocumentFile(CFleetRegister& reg, const std::string& path)
{
    CImportResult result;
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, bytes, result.error)) return result;
    return ImportDocumentBytes(reg, bytes, path);
}

// The hash covers the file's bytes as stored, before decompression, so a known document is
// recognised without decoding it.
CImportResult ImportDocumentBytes(CFleetRegister& reg, const std::vector<uint8_t>& bytes, const std::string& path)
{
    CImportResult result;
    const std::string sha = Sha256Hex(bytes);
    bool known = false;
    if (!KnownDocument(reg, sha, known)) {
        result.error = reg.Error();
        return result;
    }
    if (known) {
        result.ok = result.known = true;
        return result;
    }
    std::vector<uint8_t> image;
    CFileResult r = DecompressDocument(bytes, image);
    CSentrova record;
    // Loading runs only after a successful decompression, and r then holds the result of the last
    // step tried, so one check covers both.
    if (r.ok) r = LoadDocumentImage(image, record);
    if (!r.ok) {
        result.error = r.reason;
        return result;
    }
    // A file does not tell how its download ended, so both completeness columns become NULL.
    return ImportRecord(reg, record, path, sha, std::nullopt);
}

// Tries the UPDATE first and lets its row count answer whether the document is recorded, which
// saves a separate lookup.
CImportResult RecordSavedDocument(CFleetRegister& reg, const std::string& path, const std::vector<uint8_t>& bytes)
{
    CImportResult result;
    QSqlQuery* q = Execute(reg, QStringLiteral("UPDATE download SET document_path = ? WHERE document_sha256 = ?"),
                           {Text(AbsolutePath(path)), Text(Sha256Hex(bytes))}, "recording the document's path");
    if (!q) {
        result.error = reg.Error();
        return result;
    }
    if (q->numRowsAffected() > 0) {
        result.ok = result.known = true;
        return result;
    }
    // No row had this hash, so the document is imported in full under its new path.
    return ImportDocumentBytes(reg, bytes, path);
}

CImportResult RecordDownload(const std::string& location, const CSentrova& record, const std::string& savedPath)
{
    CImportResult result;
    std::vector<uint8_t> bytes;
    // The file is read before the register is opened, so an unreadable document fails without
    // touching the register.
    if (!ReadFile(savedPath, bytes, result.error)) {
        result.error = "cannot read the saved document " + savedPath + ": " + result.error;
        return result;
    }
    CFleetRegister reg;
    if (!reg.Open(location)) {
        result.error = reg.Error();
        return result;
    }
    // The hash comes from the file as saved, so importing that file later finds it known. The
    // record already in memory is used directly, and its incompleteFlags keep the download's
    // outcome, which an import from the file would store as unknown.
    return ImportRecord(reg, record, savedPath, Sha256Hex(bytes), record.incompleteFlags);
}

} // namespace vidi::fleet
