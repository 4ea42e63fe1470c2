// A validator for a whole number within a range that refuses, while the user types, any
// text that can no longer become a number of the range ("25" in a box of 0 to 20). Empty
// text and the first digits of a number of the range are accepted as unfinished.
#pragma once

#include <QValidator>

namespace vidi::pages {

class CRangeValidator : public QValidator {
public:
    CRangeValidator(int low, int high, QObject* parent);
    State validate(QString& input, int& pos) const override;

private:
    int m_low, m_high;
};

} // namespace vidi::pages
