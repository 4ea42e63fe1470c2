// Multi-row INSERT: rows are gathered and sent as one statement of many VALUES rows with
// bound parameters, which both engines take far faster than one statement per row.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>

namespace vidi::fleet {

class CFleetRegister;

class CBatchInsert {
public:
    // `head` is "INSERT INTO t (a, b, c)", `tail` what follows the rows (for example
    // "ON CONFLICT DO NOTHING"); `columns` the number of values per row.
    CBatchInsert(CFleetRegister& reg, QString head, int columns, QString tail, int rowsPerStatement = 100);

    // Adds one value of the current row; a row is complete after `columns` values.
    void operator<<(const QVariant& value);
    // Sends what is gathered. False with the register's error set on failure.
    bool Flush();
    // Rows the database inserted (conflicting rows it skipped are not counted).
    qint64 Inserted() const { return m_inserted; }
    bool Failed() const { return m_failed; }

private:
    QString Statement(int rows) const;
    bool Send(QSqlQuery& query, int rows);

    CFleetRegister& m_reg;
    QString m_head, m_tail;
    int m_columns, m_rowsPerStatement;
    QVector<QVariant> m_values;
    std::unique_ptr<QSqlQuery> m_full; // prepared once for a full batch
    qint64 m_inserted = 0;
    bool m_failed = false;
};

} // namespace vidi::fleet
