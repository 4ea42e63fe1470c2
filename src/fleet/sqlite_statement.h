// A query of a SQLite register run straight through the SQLite library, on the register's
// own connection, for the few queries that step over millions of rows (the readings). The
// Qt driver turns every column of every row into a QVariant as it steps; this reads only
// the columns asked for, as numbers. The register's connection is the Qt driver's, and the
// driver links the same system SQLite library as this program.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace vidi::fleet {

class CFleetRegister;

class CSqliteStatement {
public:
    // The register's SQLite connection; null for a PostgreSQL register or a driver that
    // gives none.
    static sqlite3* Connection(const CFleetRegister& reg);

    explicit CSqliteStatement(CFleetRegister& reg) : m_reg(reg) {}
    ~CSqliteStatement();
    CSqliteStatement(const CSqliteStatement&) = delete;
    CSqliteStatement& operator=(const CSqliteStatement&) = delete;

    // Prepares `sql` on the register's connection; `what` names the work in the register's
    // error ("reading the readings"). False with the register's error set on failure.
    bool Prepare(const std::string& sql, const char* what);
    // Binds parameter `index` (from 1).
    bool Bind(int index, int64_t value);
    // Steps to the next row: false at the end, or on failure with Failed() and the
    // register's error set.
    bool Next();
    bool Failed() const { return m_failed; }

    // Columns of the current row, from 0.
    int64_t Int(int column) const { return sqlite3_column_int64(m_statement, column); }
    // A number, or `ifNull` for NULL. (The column's value is looked up once; it is read on
    // the connection's own thread, as every use of the register is.)
    double Real(int column, double ifNull) const
    {
        sqlite3_value* value = sqlite3_column_value(m_statement, column);
        return sqlite3_value_type(value) == SQLITE_NULL ? ifNull : sqlite3_value_double(value);
    }

private:
    bool Fail();

    CFleetRegister& m_reg;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statement = nullptr;
    const char* m_what = "a query";
    bool m_failed = false;
};

} // namespace vidi::fleet
