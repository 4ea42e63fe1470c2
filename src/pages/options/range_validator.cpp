#include "pages/options/range_validator.h"

namespace vidi::pages {

CRangeValidator::CRangeValidator(int low, int high, QObject* parent) : QValidator(parent), m_low(low), m_high(high) {}

QValidator::State CRangeValidator::validate(QString& input, int&) const
{
    const QString text = input.trimmed();
    if (text.isEmpty()) return Intermediate;
    for (QChar c : text)
        if (!c.isDigit()) return Invalid;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (ok && value >= m_low && value <= m_high && text == QString::number(value)) return Acceptable;
    // The ranges of the forms are small: is the text the start of one of their numbers?
    for (int v = m_low; v <= m_high; ++v)
        if (QString::number(v).startsWith(text)) return Intermediate;
    return Invalid;
}

} // namespace vidi::pages
