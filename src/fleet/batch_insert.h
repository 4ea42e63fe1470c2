// Many rows in few statements, with bound parameters only. SQLite takes multi-row VALUES
// statements; PostgreSQL takes one array parameter per column, unnested into rows, so a
// document's thousands of readings are one short statement instead of thousands of
// parameters the server has to plan.
#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace vidi::fleet {

class CFleetRegister;

class CBatchInsert {
public:
    // `head` is "INSERT INTO t (a, b, c)", `tail` what follows the rows (for example
    // "ON CONFLICT DO NOTHING"); `types` the PostgreSQL type of each column ("bigint",
    // "integer", "double precision", "text", "bytea"), one per value of a row.
    CBatchInsert(CFleetRegister& reg, QString head, QStringList types, QString tail = {});
    ~CBatchInsert();
    CBatchInsert(const CBatchInsert&) = delete;
    CBatchInsert& operator=(const CBatchInsert&) = delete;

    // Adds one value of the current row; a row is complete after one value per column.
    CBatchInsert& operator<<(const QVariant& value);
    // Sends what is gathered. False with the register's error set on failure.
    bool Flush();
    // Rows the database inserted (conflicting rows it skipped are not counted).
    qint64 Inserted() const { return m_inserted; }
    bool Failed() const { return m_failed; }

private:
    QString ValuesStatement(int rows) const;
    QString UnnestStatement() const;
    bool SendValues(int rows);
    bool SendArrays();
    bool Fail(const QSqlQuery& query, const char* what);

    CFleetRegister& m_reg;
    QString m_head, m_tail;
    QStringList m_types;
    int m_columns;
    bool m_arrays;         // PostgreSQL: one array literal per column
    int m_rowsPerStatement;
    // SQLite: the values of the rows gathered, row by row.
    QVector<QVariant> m_values;
    // PostgreSQL: the array literal of each column, without its closing brace.
    QStringList m_arrayText;
    int m_column = 0, m_rows = 0;
    qint64 m_inserted = 0;
    bool m_failed = false;
};

// The element text of `value` in a PostgreSQL array literal: NULL, a number, or a quoted
// text (bytes as \x hex). Exposed for the tests.
QString ArrayElement(const QVariant& value);

} // namespace vidi::fleet
