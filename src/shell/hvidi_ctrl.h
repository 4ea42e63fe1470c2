// A hyperlink: underlined label, dark blue until opened once, then purple; a click opens
// the target, the context menu offers Open, Copy Shortcut and Add to Favorites.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QMenu;
class QUrl;

namespace vidi::shell {

class CHVidiCtrl : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb kUnvisited = qRgb(0x00, 0x00, 0xC0);
    static constexpr QRgb kVisited = qRgb(0x55, 0x1A, 0x8B);

    explicit CHVidiCtrl(QWidget* parent = nullptr);

    void SetVidi(const QString& target, const QString& label, bool fitToText);
    const QString& Target() const { return m_target; }
    const QString& Label() const { return m_label; }
    int State() const { return m_state; } // 0 not yet opened, 1 opened
    QColor TextColour() const { return QColor(m_state == 0 ? kUnvisited : kVisited); }

    // Opens the target; on success the link turns to the visited colour.
    bool Open();
    void CopyShortcut();
    // Saves a link file named after the label in the Favorites folder; its path, or empty.
    QString AddToFavorites();
    // The context menu (also used by tests).
    QMenu* CreateContextMenu();

    // Where links are opened (the system browser by default; tests replace it).
    static std::function<bool(const QUrl&)>& Opener();
    // The user's Favorites folder (~/Favorites unless changed).
    QString favoritesDirectory;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QString m_target;
    QString m_label;
    int m_state = 0;
    bool m_fit = false;
    bool m_menuOpen = false;
};

} // namespace vidi::shell
