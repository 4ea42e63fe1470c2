// A Qt table model over a page grid: every value, font, colour, alignment, tooltip and
// flag is produced on demand from the grid, so a page of many thousand rows costs
// nothing until it is shown. Model rows and columns count from 0; grid ones from 1.
#pragma once

#include "grid/grid.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>

#include <vector>

namespace vidi::grid {

// A cell style's colour and alignment in Qt's terms (the model's roles and the painter).
QColor ToQColor(const CColour& c);
Qt::Alignment AlignmentOf(const CCellStyle& s);

class CGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        ControlRole = Qt::UserRole + 1, // int: the cell's Control
        ChoicesRole,                    // QStringList: a combo's choice list
        RawValueRole,                   // QString: the cell's value text as stored
    };

    // A read-only view of `grid` (the report pages).
    explicit CGridModel(const CGrid& grid, QObject* parent = nullptr);
    // An editable view: edits and check box clicks write back into `grid` (the alarm pages).
    explicit CGridModel(CGrid& grid, QObject* parent = nullptr);

    const CGrid& Grid() const { return *m_grid; }
    bool Editable() const { return m_mutable != nullptr; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The font of a style, made once per style.
    const QFont& FontOf(StyleId id) const;
    // Tells the views that the grid changed everywhere (after a page refill).
    void Reset();

    static QFont MakeFont(const CCellStyle& style);
    // The text a cell shows: a combo's choice, nothing for pictures, boxes and swatches.
    static QString DisplayText(const CCellStyle& style, const std::string& value);
    static QStringList Choices(const CCellStyle& style);

private:
    const CGrid* m_grid;
    CGrid* m_mutable = nullptr;
    mutable std::vector<QFont> m_fonts;
    mutable std::vector<char> m_fontMade;
};

} // namespace vidi::grid
