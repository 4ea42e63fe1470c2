/*
 * Paints a link label and carries out its commands: open the target, copy it, or save it as a
 * .desktop file. SetVidi supplies target and label and sizes the control. A left click and the
 * menu's Open both end in Open(), which passes the URL to the opener shared by all links; success
 * sets m_state, from which TextColour() picks the colour at the next paint. Nothing sets that
 * state back, so a link stays visited for the life of the control.
 */
#include "shell/hvidi_ctrl.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QUrl>

namespace vidi::shell {

namespace {

// A file name made of the label: characters a file system refuses become '_'.
QString SafeFileName(const QString& label)
{
    // A label "a/b: c" becomes "a_b_ c". One that is blank after trimming becomes "link", so the
    // file always has a name before its extension.
    QString name = label;
    for (QChar& c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 0x20) c = '_';
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("link") : name;
}

} // namespace

// Returns a reference to a single static function, so assigning to it redirects every link in the
// program at once.
std::function<bool(const QUrl&)>& CHVidiCtrl::Opener()
{
    static std::function<bool(const QUrl&)> opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

CHVidiCtrl::CHVidiCtrl(QWidget* parent) : QWidget(parent), favoritesDirectory(QDir::home().filePath("Favorites"))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CHVidiCtrl::SetVidi(const QString& target, const QString& label, bool fitToText)
{
    m_target = target;
    m_label = label;
    m_fit = fitToText;
    setWindowTitle(label);
    setToolTip(target);
    if (m_fit) {
        // Measured with the underlined font that paintEvent uses. The 2 added pixels leave room
        // for its 1-pixel offset: a text 80 wide gives a control 82 wide.
        QFont underlined = font();
        underlined.setUnderline(true);
        const int width = QFontMetrics(underlined).horizontalAdvance(m_label) + 2;
        if (width != this->width()) setFixedWidth(width);
    }
    // The height is fixed in either mode; without fitToText the width is left as it was.
    setFixedHeight(fontMetrics().height() + 2);
    updateGeometry();
    update();
}

QSize CHVidiCtrl::sizeHint() const { return {fontMetrics().horizontalAdvance(m_label) + 2, fontMetrics().height() + 2}; }

bool CHVidiCtrl::Open()
{
    // Accepts loosely written targets too, for instance a host name without a scheme.
    const QUrl url = QUrl::fromUserInput(m_target);
    // Calling an empty std::function throws, so the opener is tested first. Any failure here
    // leaves the colour unchanged.
    if (!url.isValid() || !Opener() || !Opener()(url)) return false;
    m_state = 1;
    update();
    return true;
}

void CHVidiCtrl::CopyShortcut() { QApplication::clipboard()->setText(m_target); }

QString CHVidiCtrl::AddToFavorites()
{
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(favoritesDirectory)) return {};
    const QString path = QDir(favoritesDirectory).filePath(SafeFileName(m_label) + ".desktop");
    // QSaveFile writes to a temporary file and replaces the real one only in commit(), so a
    // failure leaves an earlier link of the same name intact. commit() also reports failed writes,
    // so the write needs no check of its own.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return {};
    const QString text = QString("[Desktop Entry]\nVersion=1.0\nType=Link\nName=%1\nURL=%2\nIcon=text-html\n").arg(m_label, m_target);
    file.write(text.toUtf8());
    return file.commit() ? path : QString();
}

QMenu* CHVidiCtrl::CreateContextMenu()
{
    auto* menu = new QMenu(this);
    menu->addAction("&Open", this, [this] { Open(); });
    menu->addAction("Copy Shor&tcut", this, &CHVidiCtrl::CopyShortcut);
    menu->addAction("Add to &Favorites", this, [this] { AddToFavorites(); });
    return menu;
}

void CHVidiCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    QFont underlined = font();
    underlined.setUnderline(true);
    painter.setFont(underlined);
    painter.setPen(TextColour());
    painter.drawText(rect().adjusted(1, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, m_label);
    if (hasFocus()) {
        painter.setPen(QPen(TextColour(), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void CHVidiCtrl::mousePressEvent(QMouseEvent* event)
{
    // Queued, so the press is fully handled before the opener runs, which may take a while or
    // bring up another window.
    if (event->button() == Qt::LeftButton) QMetaObject::invokeMethod(this, [this] { Open(); }, Qt::QueuedConnection);
    QWidget::mousePressEvent(event);
}

void CHVidiCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = CreateContextMenu();
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(5, 5)) : event->globalPos();
    m_menuOpen = true;
    // exec() blocks until the menu closes; the arrow shows for that time and the hand returns
    // afterwards.
    setCursor(Qt::ArrowCursor);
    menu->exec(at);
    m_menuOpen = false;
    setCursor(Qt::PointingHandCursor);
    menu->deleteLater();
}

} // namespace vidi::shell
