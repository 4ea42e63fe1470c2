// The hexadecimal view and editor: paints CHexEditModel, forwards mouse and keys to it, and
// moves bytes to and from the clipboard ("BinaryData" plus text).
#pragma once

#include "views/instrument/hex_edit_model.h"

#include <QAbstractScrollArea>

class QMenu;
class QMimeData;

namespace vidi::shell {

constexpr const char* kBinaryDataMime = "application/x-qt-windows-mime;value=\"BinaryData\"";

class CHexEdit : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CHexEdit(QWidget* parent = nullptr);

    // The control keeps its own copy of the bytes.
    void SetData(const uint8_t* data, size_t length);
    CHexEditModel& Model() { return m_model; }
    const CHexEditModel& Model() const { return m_model; }
    QMenu* CreateContextMenu();
    QSize sizeHint() const override;
    // Width and height of one character cell.
    QSize CellSize() const { return {m_charWidth, m_lineHeight}; }

    // The bytes of a clipboard content: "BinaryData" when present, else its text.
    static std::vector<uint8_t> BytesOf(const QMimeData& mime);

public slots:
    void undo() {}
    void cut();
    void copy();
    void paste();
    void clear(); // Delete
    void selectAll();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; } // the control wants every key

private:
    void SyncScrollBars();
    QPoint CellAt(const QPoint& pixel) const;
    void Changed();

    CHexEditModel m_model;
    int m_charWidth = 8;
    int m_lineHeight = 14;
    bool m_dragging = false;
    bool m_syncing = false;
};

} // namespace vidi::shell
