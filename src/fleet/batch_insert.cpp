/*
 * Gathers values one at a time into rows and sends them as multi-row inserts through the
 * register's statements. The engine, read once in the constructor, picks the path: for PostgreSQL
 * each value is appended as text to its column's array literal, otherwise the values wait in a
 * flat list. operator<< sends a batch when it is full, and Flush must send the remainder after the
 * last row. A failure is remembered: from then on values are ignored and Flush returns false.
 */
#include "fleet/batch_insert.h"

#include "fleet/fleet_register.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vidi::fleet {
namespace {

// Rows of one statement: Qt's SQLite driver looks each parameter up by its position through
// a list as long as the statement's parameters, so SQLite statements stay near 64 values;
// PostgreSQL arrays are bounded only to keep memory small.
constexpr int kSqliteValues = 64;
constexpr int kArrayRows = 10000;

QString Number(double v)
{
    if (std::isnan(v)) return QStringLiteral("NaN");
    if (std::isinf(v)) return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr; // shortest text that reads back the same
    return QString::fromLatin1(buffer, end - buffer);
}

QString Quoted(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (QChar c : text) {
        if (c == u'"' || c == u'\\') out += u'\\';
        out += c;
    }
    out += u'"';
    return out;
}

} // namespace

QString ArrayElement(const QVariant& value)
{
    // Left without quotes, so PostgreSQL reads a null; the text NULL goes through Quoted and stays
    // text.
    if (value.isNull()) return QStringLiteral("NULL");
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Number(value.toDouble());
    case QMetaType::Bool:
        // toString would give true or false, which an integer array does not accept.
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toString();
    case QMetaType::QByteArray:
        // Inside the quotes a backslash is doubled, giving bytea's \x hex form.
        return QStringLiteral("\"\\\\x") + QString::fromLatin1(value.toByteArray().toHex()) + u'"';
    default:
        return Quoted(value.toString());
    }
}

CBatchInsert::CBatchInsert(CFleetRegister& reg, QString head, QStringList types, QString tail)
    : m_reg(reg), m_head(std::move(head)), m_tail(std::move(tail)), m_types(std::move(types)),
      m_columns(static_cast<int>(m_types.size())), m_arrays(reg.GetEngine() == Engine::PostgreSQL)
{
    // Only whole rows go into a statement: 7 columns give 64 / 7 = 9 rows, or 63 values, and more
    // than 64 columns still give one row. The types list must not be empty, as its size is the
    // divisor.
    m_rowsPerStatement = m_arrays ? kArrayRows : std::max(1, kSqliteValues / m_columns);
    if (m_arrays) {
        for (int c = 0; c < m_columns; ++c) m_arrayText << QStringLiteral("{");
    } else {
        m_values.reserve(m_columns * m_rowsPerStatement);
    }
}

// Sends nothing: rows not flushed by now are lost.
CBatchInsert::~CBatchInsert() = default;

bool CBatchInsert::Fail(const QSqlQuery& query, const char* what)
{
    m_failed = true;
    return m_reg.Fail(query, what);
}

// The text depends only on the row count, so full batches share one text; two rows of two columns
// give "VALUES (?,?),(?,?)".
QString CBatchInsert::ValuesStatement(int rows) const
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

// Gives for example "SELECT * FROM unnest(?::bigint[], ?::text[])". Elements at the same position
// form a row, so the types must follow the column order of the head.
QString CBatchInsert::UnnestStatement() const
{
    QString sql = m_head + QStringLiteral(" SELECT * FROM unnest(");
    for (int c = 0; c < m_columns; ++c) sql += (c ? QStringLiteral(", ?::") : QStringLiteral("?::")) + m_types[c] + QStringLiteral("[]");
    sql += u')';
    if (!m_tail.isEmpty()) sql += u' ' + m_tail;
    return sql;
}

bool CBatchInsert::SendValues(int rows)
{
    QSqlQuery* query = m_reg.Statement(ValuesStatement(rows));
    if (!query) {
        m_failed = true;
        return false;
    }
    for (int i = 0; i < rows * m_columns; ++i) query->bindValue(i, m_values[i]);
    if (!query->exec()) return Fail(*query, "writing");
    const int affected = query->numRowsAffected();
    // Qt reports -1 when the number is not known, which must not lower the total.
    if (affected > 0) m_inserted += affected;
    m_values.clear();
    return true;
}

bool CBatchInsert::SendArrays()
{
    QSqlQuery* query = m_reg.Statement(UnnestStatement());
    if (!query) {
        m_failed = true;
        return false;
    }
    for (int c = 0; c < m_columns; ++c) {
        m_arrayText[c] += u'}';
        query->bindValue(c, m_arrayText[c]);
    }
    const bool sent = query->exec();
    // Restarted whether or not the statement went through, so that no literal keeps its closing
    // brace.
    for (QString& text : m_arrayText) text = QStringLiteral("{");
    m_rows = 0;
    if (!sent) return Fail(*query, "writing");
    const int affected = query->numRowsAffected();
    if (affected > 0) m_inserted += affected;
    return true;
}

CBatchInsert& CBatchInsert::operator<<(const QVariant& value)
{
    if (m_failed) return *this;
    if (m_arrays) {
        QString& text = m_arrayText[m_column];
        // m_rows counts finished rows, so the first element of a column gets no comma: the rows
        // (1, a) and (2, b) build {1,2 and {"a","b".
        if (m_rows > 0) text += u',';
        text += ArrayElement(value);
        if (++m_column < m_columns) return *this;
        m_column = 0;
        if (++m_rows == m_rowsPerStatement) SendArrays();
        return *this;
    }
    m_values.push_back(value);
    if (m_values.size() == m_columns * m_rowsPerStatement) SendValues(m_rowsPerStatement);
    return *this;
}

// Call it at the end of a row, as only whole rows are counted here. With nothing gathered it
// succeeds without running a statement.
bool CBatchInsert::Flush()
{
    if (m_failed) return false;
    if (m_arrays) return m_rows == 0 || SendArrays();
    const int rows = static_cast<int>(m_values.size()) / m_columns;
    return rows == 0 || SendValues(rows);
}

} // namespace vidi::fleet
