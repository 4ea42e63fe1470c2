// The fleet register: one database (SQLite file or PostgreSQL) with every instrument ever
// read, its downloads, sensors, alarm settings, periodic readings and sessions. Opening
// creates the tables or brings an older register forward (schema.h). One object is one
// connection, used by the thread that opened it.
#pragma once

#include "fleet/register_location.h"

#include <map>
#include <memory>
#include <string>

class QSqlDatabase;
class QSqlQuery;
class QString;

namespace vidi::fleet {

enum class Engine { SQLite, PostgreSQL };

class CFleetRegister {
public:
    CFleetRegister();
    ~CFleetRegister();
    CFleetRegister(const CFleetRegister&) = delete;
    CFleetRegister& operator=(const CFleetRegister&) = delete;

    // Opens (and for SQLite creates) the register at `location` (a file path or a
    // postgresql:// URI, register_location.h) and migrates it to the current schema. False
    // with Error() set when it cannot be opened, is damaged, or was made by a newer program.
    bool Open(const std::string& location);
    // Opens for queries: as Open, except that a SQLite register the program may not change
    // (a read-only file, or a file in a read-only folder) is opened read-only and must hold
    // the current schema.
    bool OpenForReading(const std::string& location);
    // Opens without migrating (tests of the migrations).
    bool OpenUnmigrated(const std::string& location);
    // The register was opened read-only (OpenForReading).
    bool ReadOnly() const { return m_readOnly; }
    // How long a SQLite writer waits for another one to finish (default 15 s); set before Open.
    void SetBusyTimeout(int milliseconds) { m_busyMs = milliseconds; }
    bool IsOpen() const;
    void Close();

    Engine GetEngine() const { return m_engine; }
    // What the register is, for messages (a path or a URI without secrets).
    const std::string& Display() const { return m_display; }
    const std::string& Error() const { return m_error; }

    // The schema version stored in the register (0 for an empty database).
    int SchemaVersion();
    // Runs the migrations from the stored version up to `target` (default: the newest).
    bool Migrate(int target = -1);

    // A write transaction (SQLite: BEGIN IMMEDIATE, so writers queue on the busy timeout
    // instead of failing part way). Commit/Rollback end it.
    bool Begin();
    bool Commit();
    void Rollback();

    QSqlDatabase Database() const;
    // Runs one statement without parameters; false with Error() set on failure.
    bool Exec(const std::string& sql);
    // A statement prepared once per connection and kept for reuse (the import prepares the
    // same few statements for every document). Null with Error() set when it cannot be
    // prepared. The previous use's results are let go first.
    QSqlQuery* Statement(const QString& sql);
    // Sets Error() from a failed query (with the register's name) and returns false.
    bool Fail(const QSqlQuery& query, const char* what);
    void SetError(const std::string& error) { m_error = error; }

private:
    bool Connect(const std::string& location, bool forReading);
    // The stored schema version (0 for none); -1 with Error() set when the version table
    // holds more than one row (a damaged register, never written to).
    int CheckedSchemaVersion();

    std::map<std::string, std::unique_ptr<QSqlQuery>> m_statements;

    std::string m_connection;
    std::string m_display;
    std::string m_error;
    Engine m_engine = Engine::SQLite;
    bool m_open = false;
    int m_busyMs = 15000;
    bool m_readOnly = false;
};

// Makes sure a Qt core application object exists (the SQL drivers are plugins that need
// one); the C library's number format stays "C".
void EnsureQtCore();

} // namespace vidi::fleet
