/*
 * Owns one named Qt SQL connection to the fleet register and keeps its schema current. Connect
 * parses the location, sets up the SQLite or PostgreSQL driver and opens the database; Open and
 * OpenForReading then migrate or check the schema, and close again if that fails. Failures leave
 * their text in m_error, which Close does not clear, so it can be read after a failed open.
 * Migrate does its work in one transaction, so a failed step leaves the register at its former
 * version.
 */
#include "fleet/fleet_register.h"

#include "fleet/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <atomic>
#include <clocale>

namespace vidi::fleet {

// Does nothing when the program has already made its own application object, so a desktop program
// must create that before it first opens a register.
void EnsureQtCore()
{
    if (QCoreApplication::instance()) return;
    // Static because QCoreApplication keeps references to argc and argv, which must live as long
    // as the application object.
    static int argc = 1;
    static char name[] = "vidi";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // Must follow the constructor, which sets the locale from the environment on Unix.
    std::setlocale(LC_NUMERIC, "C"); // Qt takes the user's locale; printed numbers keep '.'
}

namespace {
// Numbers the connections, since Qt keeps them in one process-wide table by name and a second one
// of the same name would replace the first. Atomic, so registers created on different threads get
// different names.
std::atomic<int> g_connections{0};

// Prefers the database's own message to Qt's combined text, and trims the line end that drivers
// may leave on it.
std::string SqlError(const QSqlError& e)
{
    QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    return text.trimmed().toStdString();
}
} // namespace

CFleetRegister::CFleetRegister() : m_connection("vidi-fleet-" + std::to_string(++g_connections)) {}

CFleetRegister::~CFleetRegister() { Close(); }

QSqlQuery* CFleetRegister::Statement(const QString& sql)
{
    // Makes an empty slot when the SQL text is new; a failed prepare has to erase it again.
    auto& slot = m_statements[sql.toStdString()];
    if (slot) {
        // Ends the previous result set, which could otherwise keep a SQLite read lock. The pointer
        // remains owned by the map and is valid until Close.
        slot->finish();
        return slot.get();
    }
    auto query = std::make_unique<QSqlQuery>(Database());
    query->setForwardOnly(true);
    if (!query->prepare(sql)) {
        Fail(*query, "preparing a statement");
        m_statements.erase(sql.toStdString());
        return nullptr;
    }
    slot = std::move(query);
    return slot.get();
}

// The false keeps Qt from opening a closed connection by itself as a side effect of the lookup.
QSqlDatabase CFleetRegister::Database() const { return QSqlDatabase::database(QString::fromStdString(m_connection), false); }

bool CFleetRegister::IsOpen() const { return m_open; }

void CFleetRegister::Close()
{
    // Prepared queries hold on to the connection, so they must go before it is removed.
    m_statements.clear();
    if (!QSqlDatabase::contains(QString::fromStdString(m_connection))) return;
    {
        // The block ends the life of this handle before removeDatabase, which warns and leaves
        // queries unusable while a handle is still in use.
        QSqlDatabase db = Database();
        db.close();
    }
    QSqlDatabase::removeDatabase(QString::fromStdString(m_connection));
    m_open = false;
    m_readOnly = false;
}

bool CFleetRegister::Connect(const std::string& location, bool forReading)
{
    // Drops the connection of an earlier or failed attempt, so the object can be opened again
    // under the same name. A failure further down may leave the name registered; the next Connect
    // or the destructor clears it.
    Close();
    EnsureQtCore();
    CRegisterLocation where;
    if (!ParseRegisterLocation(location, where, m_error)) return false;
    m_display = where.display;
    const QString name = QString::fromStdString(m_connection);
    if (where.postgres) {
        m_engine = Engine::PostgreSQL;
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
            m_error = "the PostgreSQL driver of Qt (QPSQL) is not installed";
            return false;
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(QString::fromStdString(where.host));
        db.setDatabaseName(QString::fromStdString(where.database));
        db.setUserName(QString::fromStdString(where.user));
        // Without a port in the location the driver uses its default.
        if (where.port > 0) db.setPort(where.port);
        QStringList options;
        for (const auto& [key, value] : where.options) options << QString::fromStdString(key + "=" + value);
        db.setConnectOptions(options.join(u';'));
        if (!db.open()) {
            m_error = "cannot connect to " + m_display + ": " + SqlError(db.lastError());
            return false;
        }
        QSqlQuery q(db);
        q.exec(QStringLiteral("SET client_min_messages TO WARNING"));
    } else {
        m_engine = Engine::SQLite;
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
            m_error = "the SQLite driver of Qt (QSQLITE) is not installed";
            return false;
        }
        const QFileInfo file(QString::fromStdString(where.sqlitePath));
        // A register is a regular file or a new path: a device, a pipe or a folder is not
        // one, and SQLite would make its journal beside it ("/dev/null-journal").
        if (file.exists() && !file.isFile()) {
            m_error = m_display + " is not a register file (not a regular file)";
            return false;
        }
        // A register the program may not change (a read-only file or folder) is still read:
        // queries open it read-only. In a folder nobody can write, no other program can
        // change the file either (every write needs a journal beside it), so SQLite may
        // read it without its shared-memory file.
        const QFileInfo folder(file.absolutePath());
        // A file that does not exist yet is not read-only: even a reader then creates the folder
        // and the register, as Open does.
        const bool readOnly = forReading && file.exists() && (!file.isWritable() || !folder.isWritable());
        if (!readOnly && !QDir().mkpath(file.absolutePath())) {
            m_error = "cannot create the folder " + file.absolutePath().toStdString();
            return false;
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // Writers of other processes (a second `vidi watch`, the desktop program) are waited
        // for instead of failing at once.
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_busyMs);
        if (readOnly) {
            // The path is percent-encoded, so a '?' in a file name becomes %3F and is not taken
            // for the start of the URI's parameters.
            QString uri = QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro");
            if (!folder.isWritable()) uri += QStringLiteral("&immutable=1");
            db.setDatabaseName(uri);
            options += QStringLiteral(";QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI");
        } else {
            db.setDatabaseName(file.absoluteFilePath());
        }
        db.setConnectOptions(options);
        if (!db.open()) {
            m_error = "cannot open " + m_display + ": " + SqlError(db.lastError());
            return false;
        }
        QSqlQuery q(db);
        // WAL lets readers go on while one process writes; the first statement also tells a
        // file that is not a database.
        const QString first = readOnly ? QStringLiteral("PRAGMA schema_version") : QStringLiteral("PRAGMA journal_mode=WAL");
        if (!q.exec(first) || !q.next()) {
            m_error = "cannot use " + m_display + ": " + SqlError(q.lastError());
            return false;
        }
        m_readOnly = readOnly;
        if (!readOnly) q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        // SQLite does not store this setting in the file, so it is needed on each connection.
        q.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    }
    m_open = true;
    return true;
}

bool CFleetRegister::OpenUnmigrated(const std::string& location) { return Connect(location, false); }

bool CFleetRegister::Open(const std::string& location)
{
    if (!Connect(location, false)) return false;
    if (!Migrate()) {
        Close();
        return false;
    }
    return true;
}

bool CFleetRegister::OpenForReading(const std::string& location)
{
    if (!Connect(location, true)) return false;
    // PostgreSQL registers come this way too, since m_readOnly is set only for SQLite; opening one
    // for reading can therefore migrate it.
    if (!m_readOnly) {
        if (Migrate()) return true;
        Close();
        return false;
    }
    const int version = CheckedSchemaVersion();
    if (version == kSchemaVersion) return true;
    // A version of -1 means that CheckedSchemaVersion has already set the error, which must not be
    // overwritten. Version 0, a file without the schema, is reported as older.
    if (version >= 0)
        m_error = m_display + " cannot be changed and was made by " +
                  (version > kSchemaVersion ? "a newer" : "an older") + " version of the program (schema " +
                  std::to_string(version) + ", this program knows " + std::to_string(kSchemaVersion) + ")";
    Close();
    return false;
}

int CFleetRegister::CheckedSchemaVersion()
{
    QSqlQuery q(Database());
    // The aggregates give one row even for an empty table. A database without the table makes the
    // query fail, which reads as version 0.
    if (!q.exec(QStringLiteral("SELECT COUNT(*), MAX(version) FROM schema_version")) || !q.next()) return 0;
    const int rows = q.value(0).toInt();
    if (rows > 1) {
        m_error = m_display + " is damaged: its schema version table holds " + std::to_string(rows) +
                  " rows instead of one; nothing was written to it";
        return -1;
    }
    return rows == 0 ? 0 : q.value(1).toInt();
}

// Builds "listing the events in <register> failed: <reason>", so `what` should be a phrase that
// fits before "in". The constant false lets callers return the call itself.
bool CFleetRegister::Fail(const QSqlQuery& query, const char* what)
{
    m_error = std::string(what) + " in " + m_display + " failed: " + SqlError(query.lastError());
    return false;
}

bool CFleetRegister::Exec(const std::string& sql)
{
    QSqlQuery q(Database());
    if (!q.exec(QString::fromStdString(sql))) return Fail(q, "a statement");
    return true;
}

bool CFleetRegister::Begin()
{
    QSqlQuery q(Database());
    if (!q.exec(m_engine == Engine::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"))) return Fail(q, "starting a transaction");
    return true;
}

bool CFleetRegister::Commit()
{
    QSqlQuery q(Database());
    if (!q.exec(QStringLiteral("COMMIT"))) {
        // Fail comes first to record the reason. The rollback is needed because SQLite can refuse
        // a COMMIT, for example when busy, and leave the transaction open.
        Fail(q, "saving the changes");
        Rollback();
        return false;
    }
    return true;
}

// Runs on a query of its own and ignores the result, so m_error and the error held by the caller's
// query survive. Migrate relies on this when it calls Fail after Rollback.
void CFleetRegister::Rollback()
{
    QSqlQuery q(Database());
    q.exec(QStringLiteral("ROLLBACK"));
}

// Reads the first row without checking for more and leaves m_error alone, unlike
// CheckedSchemaVersion.
int CFleetRegister::SchemaVersion()
{
    QSqlQuery q(Database());
    if (!q.exec(QStringLiteral("SELECT version FROM schema_version")) || !q.next()) return 0;
    return q.value(0).toInt();
}

bool CFleetRegister::Migrate(int target)
{
    // The default -1 and anything beyond the newest version mean the newest.
    if (target < 0 || target > kSchemaVersion) target = kSchemaVersion;
    {
        // Most opens find the schema current: they read it without taking the write lock,
        // so they go on while another process writes.
        const int version = CheckedSchemaVersion();
        if (version < 0) return false;
        if (version > 0) {
            if (version > kSchemaVersion) {
                m_error = m_display + " was made by a newer version of the program (schema " + std::to_string(version) +
                          ", this program knows " + std::to_string(kSchemaVersion) + ")";
                return false;
            }
            // A register already past the target is left as it is; there are no downward steps.
            // Version 0 goes on even for target 0, because the version table may still have to be
            // made.
            if (version >= target) return true;
        }
    }
    if (!Begin()) return false;
    QSqlQuery q(Database());
    // Programs that open an empty PostgreSQL register at the same moment would each create
    // the tables (IF NOT EXISTS does not wait for the other): they take turns on a lock of
    // this transaction, and the later one finds the schema made.
    if (m_engine == Engine::PostgreSQL && !q.exec(QStringLiteral("SELECT pg_advisory_xact_lock(1986618473)"))) {
        Rollback();
        return Fail(q, "locking the schema");
    }
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"))) {
        Rollback();
        return Fail(q, "creating the schema");
    }
    // In PostgreSQL this mode holds back other writers of the table while plain SELECTs go on.
    if (m_engine == Engine::PostgreSQL && !q.exec(QStringLiteral("LOCK TABLE schema_version IN EXCLUSIVE MODE"))) {
        Rollback();
        return Fail(q, "locking the schema");
    }
    // Read again under the lock, because another process may have migrated since the first look;
    // the earlier value must not decide which steps run.
    int version = 0;
    if (!q.exec(QStringLiteral("SELECT version FROM schema_version"))) {
        Rollback();
        return Fail(q, "reading the schema version");
    }
    if (q.next()) {
        version = q.value(0).toInt();
        if (q.next()) {
            Rollback();
            m_error = m_display + " is damaged: its schema version table holds more than one row; nothing was written to it";
            return false;
        }
    } else if (!q.exec(QStringLiteral("INSERT INTO schema_version (version) VALUES (0)"))) {
        Rollback();
        return Fail(q, "creating the schema");
    }
    if (version > kSchemaVersion) {
        Rollback();
        m_error = m_display + " was made by a newer version of the program (schema " + std::to_string(version) +
                  ", this program knows " + std::to_string(kSchemaVersion) + ")";
        return false;
    }
    // From version 2 to target 4 this runs steps 3 and 4. If another process has already reached
    // the target, no step runs and the UPDATE is skipped.
    for (int step = version + 1; step <= target; ++step) {
        for (const std::string& statement : SchemaStep(step, m_engine)) {
            if (!q.exec(QString::fromStdString(statement))) {
                Rollback();
                return Fail(q, ("schema step " + std::to_string(step)).c_str());
            }
        }
    }
    if (target > version) {
        // No WHERE is needed, as the table was found or made with exactly one row.
        q.prepare(QStringLiteral("UPDATE schema_version SET version = ?"));
        q.addBindValue(target);
        if (!q.exec()) {
            Rollback();
            return Fail(q, "recording the schema version");
        }
    }
    return Commit();
}

} // namespace vidi::fleet
