/*
 * Answers each query of a view from the grid at the moment it is asked: the index is shifted to
 * the grid's counting from 1, the cell leads to its style and text, and the role picks what to
 * make of them. Fonts are the exception, kept in a cache indexed by style id until Reset empties
 * it. The constructor given a non-const grid also stores a writable pointer, which flags and
 * setData test before they allow an edit.
 */
#include "grid/qt/grid_model.h"

#include <QColor>
#include <QStringList>

namespace vidi::grid {

QColor ToQColor(const CColour& c) { return QColor(c.r, c.g, c.b); }

Qt::Alignment AlignmentOf(const CCellStyle& s)
{
    // The enumerators' values index these tables: 0, 1 and 2 are left, centre and right, or top,
    // centre and bottom. Reordering either enum means reordering its table.
    static constexpr Qt::AlignmentFlag kH[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static constexpr Qt::AlignmentFlag kV[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    return kH[static_cast<int>(s.hAlign)] | kV[static_cast<int>(s.vAlign)];
}

namespace {

bool TextEditable(Control c) { return c == Control::Edit || c == Control::NumericEdit || c == Control::Combo; }

} // namespace

CGridModel::CGridModel(const CGrid& grid, QObject* parent) : QAbstractTableModel(parent), m_grid(&grid) {}

CGridModel::CGridModel(CGrid& grid, QObject* parent) : QAbstractTableModel(parent), m_grid(&grid), m_mutable(&grid) {}

int CGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_grid->RowCount(); }

int CGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_grid->ColCount(); }

QFont CGridModel::MakeFont(const CCellStyle& style)
{
    QFont f(QString::fromStdString(style.fontFamily));
    f.setPointSize(style.pointSize > 0 ? style.pointSize : 8);
    f.setBold(style.bold);
    f.setItalic(style.italic);
    return f;
}

const QFont& CGridModel::FontOf(StyleId id) const
{
    const size_t count = m_grid->Styles().Size();
    // Styles added since the last call enlarge the cache. Growth can move the fonts, so a returned
    // reference holds only until then or until Reset.
    if (m_fonts.size() < count) {
        m_fonts.resize(count);
        m_fontMade.resize(count, 0);
    }
    if (id >= count) id = kDefaultStyle;
    if (!m_fontMade[id]) {
        m_fonts[id] = MakeFont(m_grid->Styles().Get(id));
        m_fontMade[id] = 1;
    }
    return m_fonts[id];
}

QStringList CGridModel::Choices(const CCellStyle& style)
{
    if (style.choices.empty()) return {};
    QStringList list = QString::fromStdString(style.choices).split(QLatin1Char('\n'));
    // A list of Off and On that ends in a line break splits into three texts, the last one empty.
    // One such text is dropped, so an empty choice before it stays.
    if (!list.isEmpty() && list.back().isEmpty()) list.removeLast(); // a closing line break
    return list;
}

QString CGridModel::DisplayText(const CCellStyle& style, const std::string& value)
{
    switch (style.control) {
    case Control::Bitmap:
    case Control::CheckBox:
    case Control::ColourSwatch: return {};
    case Control::Combo: {
        bool ok = false;
        // A combo stores its choice's index from 0: with the choices Off and On the value 1 shows
        // On, while 2, -1 or an empty value shows nothing.
        const int index = QString::fromStdString(value).toInt(&ok);
        const QStringList choices = Choices(style);
        return ok && index >= 0 && index < choices.size() ? choices[index] : QString();
    }
    default: return QString::fromStdString(value);
    }
}

QVariant CGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    const int r = index.row() + 1, c = index.column() + 1;
    const CCell& cell = m_grid->Cell(r, c);
    const CCellStyle& s = m_grid->Styles().Get(cell.style);
    const std::string& value = m_grid->Text(cell.text);
    switch (role) {
    case Qt::DisplayRole: return DisplayText(s, value);
    case Qt::EditRole:
    case RawValueRole: return QString::fromStdString(value);
    case Qt::FontRole: return FontOf(cell.style);
    case Qt::ForegroundRole: return ToQColor(s.textColour);
    case Qt::BackgroundRole: return ToQColor(s.fill);
    case Qt::TextAlignmentRole: return QVariant::fromValue(AlignmentOf(s));
    case Qt::ToolTipRole: return s.tooltip.empty() ? QVariant() : QString::fromStdString(s.tooltip);
    case Qt::CheckStateRole:
        if (s.control != Control::CheckBox) return {};
        // Any text but 1, an empty one included, counts as unchecked.
        return value == "1" ? Qt::Checked : Qt::Unchecked;
    case ControlRole: return static_cast<int>(s.control);
    case ChoicesRole: return Choices(s);
    default: return {};
    }
}

Qt::ItemFlags CGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    const CCellStyle& s = m_grid->Style(index.row() + 1, index.column() + 1);
    if (!s.enabled) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_mutable && !s.readOnly) {
        if (TextEditable(s.control)) f |= Qt::ItemIsEditable;
        if (s.control == Control::CheckBox) f |= Qt::ItemIsUserCheckable;
    }
    return f;
}

bool CGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!m_mutable || !index.isValid()) return false;
    const Qt::ItemFlags f = flags(index);
    const int r = index.row() + 1, c = index.column() + 1;
    // Going through flags makes a disabled or read-only cell refuse the write, and keeps a check
    // state out of text cells.
    if (role == Qt::CheckStateRole && (f & Qt::ItemIsUserCheckable)) {
        m_mutable->SetValue(r, c, value.toInt() == Qt::Checked ? "1" : "0");
    } else if (role == Qt::EditRole && (f & Qt::ItemIsEditable)) {
        m_mutable->SetValue(r, c, value.toString().toStdString());
    } else {
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

void CGridModel::Reset()
{
    beginResetModel();
    // After a refill an id may stand for another style, so the old fonts must go before
    // endResetModel makes the views ask again.
    m_fonts.clear();
    m_fontMade.clear();
    endResetModel();
}

} // namespace vidi::grid
