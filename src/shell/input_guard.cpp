/*
 * Blocks user input to the rest of the program for as long as a guard object exists: the
 * constructor puts a filter on the application and the destructor takes it off. The filter looks
 * at the event type first and asks Allowed() only for input events, so painting, timers and the
 * like continue everywhere.
 */
#include "shell/input_guard.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QShortcut>
#include <QWindow>

namespace vidi::shell {

namespace {

// Close events are not listed, which lets a window's close box work. Shortcuts are, because they
// can trigger a command apart from the key press.
bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

CInputGuard::CInputGuard(QWidget* allowed) : m_allowed(allowed) { qApp->installEventFilter(this); }

CInputGuard::~CInputGuard() { qApp->removeEventFilter(this); }

bool CInputGuard::Allowed(QObject* target) const
{
    // The QPointer turns null when the guarded window is destroyed; input then passes everywhere
    // instead of leaving the program locked.
    if (!m_allowed) return true;
    QWidget* widget = nullptr;
    if (auto* window = qobject_cast<QWindow*>(target)) {
        // The window of a widget (its QWidgetWindow): the widget decides below.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == window) widget = top;
        // A native window that belongs to no top-level widget gets input only if it is modal.
        if (!widget) return window->modality() != Qt::NonModal;
    } else if (qobject_cast<QAction*>(target) || qobject_cast<QShortcut*>(target)) {
        // A shortcut fires for an action or shortcut object: only the guarded window's own.
        for (QObject* o = target; o; o = o->parent())
            if (o == m_allowed) return true;
        return false;
    } else {
        widget = qobject_cast<QWidget*>(target);
        // Objects that are neither windows, widgets nor shortcuts are not restricted.
        if (!widget) return true;
    }
    QWidget* top = widget->window();
    if (top == m_allowed || top->isModal() || (top->windowType() == Qt::Popup)) return true;
    // A window opened from the guarded one (its message data window, a question).
    for (QWidget* w = top->parentWidget(); w; w = w->parentWidget())
        if (w == m_allowed) return true;
    return false;
}

bool CInputGuard::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true ends the event's delivery, so the watched object never sees it.
    if (IsUserInput(event->type()) && !Allowed(watched)) return true;
    return QObject::eventFilter(watched, event);
}

} // namespace vidi::shell
