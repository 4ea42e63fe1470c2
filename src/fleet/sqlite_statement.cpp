/*
 * Runs a query on the SQLite connection that the register's Qt driver has open. Call Prepare, then
 * Bind, then Next until it returns false, and ask Failed whether that was the end or an error. The
 * statement is owned here; the connection is only borrowed.
 */
#include "fleet/sqlite_statement.h"

#include "fleet/fleet_register.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <cstring>

namespace vidi::fleet {

sqlite3* CSqliteStatement::Connection(const CFleetRegister& reg)
{
    if (reg.GetEngine() != Engine::SQLite || !reg.IsOpen()) return nullptr;
    const QSqlDatabase db = reg.Database();
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The type name must match before the cast, since the variant's data is then known to be a
    // sqlite3 pointer.
    if (!handle.isValid() || !handle.typeName() || std::strcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

CSqliteStatement::~CSqliteStatement() { sqlite3_finalize(m_statement); }

// Returns false so that callers can report and leave in one expression. The flag stays set for the
// object's life.
bool CSqliteStatement::Fail()
{
    m_failed = true;
    m_reg.SetError(std::string(m_what) + " in " + m_reg.Display() + " failed: " +
                   (m_db ? sqlite3_errmsg(m_db) : "the register has no SQLite connection"));
    return false;
}

bool CSqliteStatement::Prepare(const std::string& sql, const char* what)
{
    // Only the pointer is kept, so the text must outlive this object, as a literal does.
    m_what = what;
    sqlite3_finalize(m_statement);
    // Cleared at once, or a failure below would leave the destructor a finalized statement.
    m_statement = nullptr;
    m_db = Connection(m_reg);
    if (!m_db) return Fail();
    if (sqlite3_prepare_v2(m_db, sql.c_str(), static_cast<int>(sql.size()), &m_statement, nullptr) != SQLITE_OK) return Fail();
    return true;
}

bool CSqliteStatement::Bind(int index, int64_t value)
{
    if (!m_statement) return Fail();
    return sqlite3_bind_int64(m_statement, index, value) == SQLITE_OK || Fail();
}

bool CSqliteStatement::Next()
{
    if (!m_statement || m_failed) return false;
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Fail();
    return false;
}

} // namespace vidi::fleet
