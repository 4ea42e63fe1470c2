#include "fleet/batch_insert.h"

#include "fleet/fleet_register.h"

namespace vidi::fleet {

CBatchInsert::CBatchInsert(CFleetRegister& reg, QString head, int columns, QString tail, int rowsPerStatement)
    : m_reg(reg), m_head(std::move(head)), m_tail(std::move(tail)), m_columns(columns), m_rowsPerStatement(rowsPerStatement)
{
    m_values.reserve(columns * rowsPerStatement);
}

QString CBatchInsert::Statement(int rows) const
{
    QString row = QStringLiteral("(");
    for (int c = 0; c < m_columns; ++c) row += c ? QStringLiteral(",?") : QStringLiteral("?");
    row += u')';
    QString sql = m_head + QStringLiteral(" VALUES ");
    sql.reserve(sql.size() + rows * (row.size() + 1) + m_tail.size() + 1);
    for (int r = 0; r < rows; ++r) {
        if (r) sql += u',';
        sql += row;
    }
    if (!m_tail.isEmpty()) sql += u' ' + m_tail;
    return sql;
}

bool CBatchInsert::Send(QSqlQuery& query, int rows)
{
    for (int i = 0; i < rows * m_columns; ++i) query.bindValue(i, m_values[i]);
    if (!query.exec()) {
        m_failed = true;
        return m_reg.Fail(query, "writing");
    }
    const int affected = query.numRowsAffected();
    if (affected > 0) m_inserted += affected;
    m_values.clear();
    return true;
}

void CBatchInsert::operator<<(const QVariant& value)
{
    if (m_failed) return;
    m_values.push_back(value);
    if (m_values.size() < m_columns * m_rowsPerStatement) return;
    if (!m_full) {
        m_full = std::make_unique<QSqlQuery>(m_reg.Database());
        if (!m_full->prepare(Statement(m_rowsPerStatement))) {
            m_failed = true;
            m_reg.Fail(*m_full, "preparing a write");
            return;
        }
    }
    Send(*m_full, m_rowsPerStatement);
}

bool CBatchInsert::Flush()
{
    if (m_failed) return false;
    const int rows = static_cast<int>(m_values.size()) / m_columns;
    if (rows == 0) return true;
    QSqlQuery query(m_reg.Database());
    if (!query.prepare(Statement(rows))) {
        m_failed = true;
        return m_reg.Fail(query, "preparing a write");
    }
    return Send(query, rows);
}

} // namespace vidi::fleet
