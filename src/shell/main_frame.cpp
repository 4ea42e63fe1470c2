/*
 * Runs the main window: document windows in an MDI area, with the menus, toolbar and status bar
 * that act on them. Actions are kept in two maps, by name and by command number; command actions
 * go through RunCommand to the active child or its page, while most file actions go to the
 * document manager. UpdateMenus then works out from the page shown what is visible and enabled, so
 * it has to run after a change of window or page. Closing goes through the document windows, which
 * can refuse, and waits for a running instrument operation. The Fleet and Dock windows are created
 * on first use.
 */
#include "shell/main_frame.h"

#include "pages/messages.h"
#include "pages/page_factory.h"
#include "pages/report_options/report_options.h"
#include "shell/about_dlg.h"
#include "shell/access.h"
#include "shell/application.h"
#include "shell/child_frame.h"
#include "shell/commands.h"
#include "shell/fleet_recorder.h"
#include "shell/dock_window.h"
#include "shell/documents.h"
#include "shell/fleet_window.h"
#include "shell/help_window.h"
#include "shell/link_control.h"
#include "shell/status_bar.h"
#include "shell/vell_doc.h"

#include "fleet/register_location.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPointer>
#include <QPrinter>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>

#include <algorithm>

namespace vidi::shell {

// The order of the steps matters. The MDI area and the status bar exist before the menus and the
// toolbar connect to them. CreateActions fills m_standard, from which CreateMenus takes its
// entries, and CreateToolBar needs the Fleet and Dock actions and the View menu that CreateMenus
// makes.
CMainFrame::CMainFrame(const CWindowServices& services, QWidget* parent)
    : QMainWindow(parent), m_services(services), m_app(services.app), m_access(services.access),
      m_documents(services.documents), m_link(services.link)
{
    setObjectName("mainFrame");
    setWindowTitle(QApplication::applicationDisplayName());
    setWindowIcon(QIcon(":/icons/app_32.png"));
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName("mdiArea");
    m_mdi->setBackground(QColor(0x80, 0x80, 0x80));
    setCentralWidget(m_mdi);
    m_statusBar = new CCustomStatBar(this);
    setStatusBar(m_statusBar);
    CreateActions();
    CreateMenus();
    CreateToolBar();
    setAcceptDrops(true);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this] { UpdateMenus(); });
    // A Fleet window that is open shows what the program has just recorded.
    connect(&m_app.FleetRecorder(), &CFleetRecorder::finished, this, [this](bool ok) {
        // A hidden Fleet window is left alone, since ShowFleet refreshes an existing one before
        // showing it. The Dock is told even while hidden, because ShowDock only raises it again.
        if (ok && m_fleet && m_fleet->isVisible()) m_fleet->Refresh();
        if (ok && m_dock) m_dock->RefreshRegister();
    });
    // Queued: the focus also changes while a widget is being destroyed (a file dialog of a
    // page), and the Edit commands are worked out once it has gone.
    connect(qApp, &QApplication::focusChanged, this, &CMainFrame::UpdateEditActions, Qt::QueuedConnection);
    // With no document open yet, this first call hides the document menus and greys the toolbar's
    // Save and Print.
    UpdateMenus();
    resize(1024, 720);
}

CMainFrame::~CMainFrame()
{
    // The document windows go first, while the menus they update still exist.
    m_destroying = true;
    // takeCentralWidget hands the MDI area to the caller, so it has to be deleted here. The
    // signals its windows send while they go still reach the update methods, which return at once
    // because m_destroying is set.
    delete takeCentralWidget();
    delete m_fleet.data(); // a window of its own, not a child of this one
}

// Works in screen coordinates. For example, with a free screen of 1920 x 1040 at 0,0, a frame 1040
// x 760 at 100,100 with 8 pixel side borders and a wanted size of 900 x 600, there are 780 pixels
// on the right and 100 on the left. The width becomes 780, and the result is x 1148, y 100, 772
// wide and 600 high.
QRect CMainFrame::FleetPlace(const QSize& size) const
{
    constexpr int kNarrowest = 480; // narrower than this, the table is of little use
    const QRect frame = frameGeometry();
    const QScreen* screen = this->screen();
    // Without a screen the room is made up as the frame plus the wanted size, so there is exactly
    // the wanted width to the right of the frame.
    const QRect room = screen ? screen->availableGeometry() : QRect(frame.topLeft(), frame.size() + size);
    // The height is cut to the room before the clamp, which keeps the clamp's upper bound from
    // falling below its lower one; std::clamp is undefined otherwise. The + 1 is there because
    // QRect::bottom() is the last row inside the rectangle.
    const int height = std::min(size.height(), room.height());
    const int top = std::clamp(frame.top(), room.top(), room.bottom() + 1 - height);
    // Beside the main window, on the side with more room, as wide as fits.
    const int right = room.right() - frame.right(), left = frame.left() - room.left();
    if (std::max(right, left) >= kNarrowest) {
        const int width = std::min(size.width(), std::max(right, left));
        // The window system's border of the new window, as wide as this one's.
        const int border = (frame.width() - geometry().width()) / 2;
        // On equal room the right side wins. On the left the window is placed back from the
        // frame's left edge by its width and one border.
        const int x = right >= left ? frame.right() + 1 + border : frame.left() - width - border;
        return QRect(x, top, width - border, height);
    }
    // No room beside it: over its right part, within the screen.
    const int width = std::min(size.width(), room.width());
    // Centres the window on the frame's right edge, then pushes it back onto the screen. On a
    // screen 1366 wide with the frame ending at 1199 and a width of 900, x would be 1200 - 450 =
    // 750, and the clamp brings it to 466.
    const int x = std::clamp(frame.right() + 1 - width / 2, room.left(), room.right() + 1 - width);
    return QRect(x, top, width, height);
}

// The name is the key under which the menus, the toolbar and UpdateMenus find the action again, so
// renaming one means changing those places too. The action is neither connected nor placed here:
// the caller does the first, CreateMenus and CreateToolBar the second.
QAction* CMainFrame::MakeAction(const QString& name, const QString& text, const QString& icon, const QKeySequence& key,
                                const QString& tip)
{
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    if (!icon.isEmpty()) action->setIcon(QIcon(icon));
    if (!key.isEmpty()) action->setShortcut(key);
    action->setStatusTip(tip);
    m_standard[name] = action;
    return action;
}

// m_commands keeps one action per number: a second call with the same number replaces the entry,
// and UpdateMenus would then reach the later action only. With a null menu the action is made and
// connected but shown nowhere.
QAction* CMainFrame::AddCommand(QMenu* menu, int command, const QString& text, const QKeySequence& key)
{
    auto* action = new QAction(text, this);
    if (!key.isEmpty()) action->setShortcut(key);
    action->setData(command);
    m_commands[command] = action;
    if (menu) menu->addAction(action);
    connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
    return action;
}

void CMainFrame::CreateActions()
{
    connect(MakeAction("fileNew", "&New", ":/icons/tb_new.png", QKeySequence::New, "Read the instrument on the port into a new document"),
            &QAction::triggered, this, [this] { m_documents.OnFileNew(); });
    connect(MakeAction("fileOpen", "&Open...", ":/icons/tb_open.png", QKeySequence::Open, "Open an instrument document"),
            &QAction::triggered, this, [this] { m_documents.OnFileOpen(); });
    // Goes through the window's close(), so CChildWindow::closeEvent can ask the document first.
    connect(MakeAction("fileClose", "&Close", "", {}, "Close the active document"), &QAction::triggered, this,
            [this] { if (QMdiSubWindow* w = m_mdi->activeSubWindow()) w->close(); });
    connect(MakeAction("fileSave", "&Save", ":/icons/tb_save.png", QKeySequence::Save, "Save the active document"),
            &QAction::triggered, this, [this] { if (CChildFrame* c = ActiveChild()) m_documents.DoSave(c->Document(), false); });
    connect(MakeAction("fileSaveAs", "Save &As...", "", {}, "Save the active document with a new name"),
            &QAction::triggered, this, [this] { if (CChildFrame* c = ActiveChild()) m_documents.DoSave(c->Document(), true); });
    connect(MakeAction("filePrint", "&Print...", ":/icons/tb_print.png", QKeySequence::Print, "Print the page shown"),
            &QAction::triggered, this, &CMainFrame::OnPrint);
    connect(MakeAction("filePrintPreview", "Print Pre&view", "", {}, "Show the page as it will be printed"),
            &QAction::triggered, this, &CMainFrame::OnPrintPreview);
    connect(MakeAction("fileExport", "&Export File...", "", {}, "Save the page shown as a text file"), &QAction::triggered,
            this, &CMainFrame::OnExportFile);
    connect(MakeAction("fileExportData", "Export &Data...", "", {}, "Save the periodic or session data log as a CSV file"),
            &QAction::triggered, this, &CMainFrame::OnExportData);
    connect(MakeAction("fileReport", "Instrument &Report...", "", {},
                       "Show the instrument report or the calibration and bump record of the active document, to print or "
                       "save as PDF"),
            &QAction::triggered, this, &CMainFrame::OnInstrumentReport);
    // Exit is an ordinary close of the main window, so the checks in closeEvent apply to it as to
    // the window's close button.
    connect(MakeAction("fileExit", "E&xit", "", QKeySequence::Quit, "Quit the program"), &QAction::triggered, this,
            &QWidget::close);
    // The Edit actions carry the name of a slot without its parentheses; EditTarget looks for a
    // widget that has it, and ForwardEdit calls it by that name.
    connect(MakeAction("editUndo", "&Undo", "", QKeySequence::Undo, "Undo the last action"), &QAction::triggered, this,
            [this] { ForwardEdit("undo"); });
    connect(MakeAction("editCut", "Cu&t", ":/icons/tb_cut.png", QKeySequence::Cut, "Cut the selection to the clipboard"),
            &QAction::triggered, this, [this] { ForwardEdit("cut"); });
    connect(MakeAction("editCopy", "&Copy", ":/icons/tb_copy.png", QKeySequence::Copy, "Copy the selection to the clipboard"),
            &QAction::triggered, this, [this] { ForwardEdit("copy"); });
    connect(MakeAction("editPaste", "&Paste", ":/icons/tb_paste.png", QKeySequence::Paste, "Insert the clipboard contents"),
            &QAction::triggered, this, [this] { ForwardEdit("paste"); });
    connect(MakeAction("helpHelp", "&Help ...", "", QKeySequence::HelpContents, "Show the user manual"),
            &QAction::triggered, this, &CMainFrame::OnHelp);
    connect(MakeAction("helpAbout", "&About Sentrova Vidi...", ":/icons/tb_about.png", {}, "Program version and maker"),
            &QAction::triggered, this, &CMainFrame::OnAbout);
    // Zoom Out is entered in both maps: the toolbar takes it by name, while the Charts menu and
    // UpdateMenus take it by command number. One action serves both places, so they are enabled
    // together.
    auto* zoom = MakeAction("zoomOut", "Zoom Out", ":/icons/tb_zoom_out.png", {}, "Show the whole chart");
    zoom->setData(cmd::kZoomOut);
    zoom->setEnabled(false);
    m_commands[cmd::kZoomOut] = zoom;
    connect(zoom, &QAction::triggered, this, [this] { RunCommand(cmd::kZoomOut); });
    // F11: the Password dialog, in no menu.
    auto* password = new QAction("Password", this);
    password->setShortcut(Qt::Key_F11);
    // An application-wide shortcut also works while another window of the program, such as Fleet,
    // has the focus.
    password->setShortcutContext(Qt::ApplicationShortcut);
    // An action that is in no menu has to be added to a widget, or its shortcut would not fire.
    addAction(password);
    m_commands[cmd::kPassword] = password;
    connect(password, &QAction::triggered, this, [this] { RunCommand(cmd::kPassword); });
}

// There is at most one Fleet window. The register is chosen from the settings when the window is
// created; a later call with the window still there refreshes it instead.
CFleetWindow* CMainFrame::ShowFleet()
{
    if (!m_fleet) {
        // A window of its own (not kept above this one), placed beside the main window; a
        // document opened from it comes to the front with the main window.
        m_fleet = new CFleetWindow(fleet::ChooseRegister(m_app.Settings().fleetRegister), [this](const QString& path) {
            m_documents.OpenDocumentFile(path);
            if (isMinimized()) showNormal();
            raise();
            activateWindow();
        });
        // Closing the window deletes it, m_fleet turns null by itself, and the next ShowFleet
        // builds a new one. It has no parent to delete it, which is why the destructor does so if
        // it is still there.
        m_fleet->setAttribute(Qt::WA_DeleteOnClose);
        m_fleet->setGeometry(FleetPlace(m_fleet->size()));
    } else {
        m_fleet->Refresh();
    }
    // Set on each call, not just at creation, so that a changed data folder also reaches a window
    // that is already open.
    m_fleet->reportFolder = QString::fromStdString(m_app.Settings().defaultPath);
    m_fleet->show();
    m_fleet->raise();
    m_fleet->activateWindow();
    return m_fleet;
}

// The Dock is built once and afterwards only shown and raised. Most of its services are therefore
// callbacks that read the settings when they are called, so a change in the options reaches an
// existing Dock. The port factory and the recovery folder are set once.
CDockWindow* CMainFrame::ShowDock()
{
    if (!m_dock) {
        CDockServices services;
        // An empty folder setting stands for the current directory at the time of the call.
        services.datafileDirectory = [this] {
            const std::string& dir = m_app.Settings().defaultPath;
            return dir.empty() ? QDir::currentPath().toStdString() : dir;
        };
        services.registerLocation = [this] { return fleet::ChooseRegister(m_app.Settings().fleetRegister); };
        services.openDocument = [this](const QString& path) { m_documents.OpenDocumentFile(path); };
        services.recordSaved = [this](const QString& path) { m_app.FleetRecorder().RecordSaved(path); };
        services.logsToRead = [this](bool& session, bool& periodic) {
            session = m_app.Settings().newSession;
            periodic = m_app.Settings().newPeriodic;
        };
        // The program's own port polls while auto-detection is on: the Dock leaves it alone.
        services.portInUse = [this](const std::string& device) -> std::string {
            // An empty answer means the port is free; any other text is the reason it is not. With
            // auto-detection on and port 2 in the settings, the device path of port 2 gives the
            // text with "COM 2", while the path of another port gives an empty string.
            const CSettings& s = m_app.Settings();
            if (!s.autoDetect || device != s.DevicePath(s.port)) return {};
            return "auto-detection of the program polls this port (COM " + std::to_string(s.port) +
                   "); switch it off in General Options or choose another port";
        };
        services.saveSettings = [this](const CDockSettings& dock) { m_app.WriteDock(dock); };
        services.factory = m_link.LinkPortFactory();
        services.recoveryFolder =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString() + "/sentrova-vidi/recovered";
        m_dock = new CDockWindow(m_app.ReadDock(), std::move(services), this);
    }
    m_dock->show();
    m_dock->raise();
    m_dock->activateWindow();
    return m_dock;
}

// What makes sense only with a document open is collected on the way in m_documentMenus and
// m_documentActions, which UpdateMenus shows or hides as a whole. A new entry of that kind has to
// be added to one of them, its separator included, or it stays visible in an empty window.
void CMainFrame::CreateMenus()
{
    auto* fleetAction = new QAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), "&Fleet", this);
    fleetAction->setObjectName("fleet");
    fleetAction->setStatusTip("Every instrument read: calibration due, last bump test, last download");
    fleetAction->setToolTip("Fleet");
    connect(fleetAction, &QAction::triggered, this, [this] { ShowFleet(); });
    m_standard["fleet"] = fleetAction;
    auto* dockAction = new QAction(style()->standardIcon(QStyle::SP_DriveNetIcon), "&Dock", this);
    dockAction->setObjectName("dock");
    dockAction->setStatusTip("Read every port of the docking rack at once, in the background");
    dockAction->setToolTip("Dock");
    connect(dockAction, &QAction::triggered, this, [this] { ShowDock(); });
    m_standard["dock"] = dockAction;

    QMenuBar* bar = menuBar();
    m_fileMenu = bar->addMenu("&File");
    m_fileMenu->addAction(m_standard["fileNew"]);
    m_fileMenu->addAction(m_standard["fileOpen"]);
    m_fileMenu->addAction(m_standard["fileClose"]);
    m_fileMenu->addAction(m_standard["fileSave"]);
    m_fileMenu->addAction(m_standard["fileSaveAs"]);
    m_documentActions << m_standard["fileClose"] << m_standard["fileSave"] << m_standard["fileSaveAs"];
    m_documentActions << m_fileMenu->addSeparator();
    m_fileMenu->addAction(m_standard["fileExport"]);
    m_fileMenu->addAction(m_standard["fileExportData"]);
    m_fileMenu->addAction(m_standard["filePrint"]);
    m_fileMenu->addAction(m_standard["filePrintPreview"]);
    m_fileMenu->addAction(m_standard["fileReport"]);
    m_documentActions << m_standard["fileExport"] << m_standard["fileExportData"] << m_standard["filePrint"] << m_standard["filePrintPreview"]
                      << m_standard["fileReport"];
    // Besides dividing the menu, this separator marks the place of the recent files:
    // RebuildRecentFiles inserts them in front of it and hides it when there are none.
    m_recentSeparator = m_fileMenu->addSeparator();
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(m_standard["fileExit"]);

    QMenu* edit = bar->addMenu("&Edit");
    edit->addAction(m_standard["editUndo"]);
    edit->addSeparator();
    edit->addAction(m_standard["editCut"]);
    edit->addAction(m_standard["editCopy"]);
    edit->addAction(m_standard["editPaste"]);
    m_documentMenus << edit;

    m_viewMenu = bar->addMenu("&View");
    // CreateToolBar later puts the Toolbar and Status Bar switches in front of this separator, so
    // without a document the View menu is left with those two.
    m_documentActions << m_viewMenu->addSeparator();
    for (const CPageRow& row : kPageRows) {
        // The charts row becomes a submenu instead of a plain entry. The submenu's own action goes
        // into the document list, which hides its contents with it.
        if (row.command == cmd::kPageCharts) {
            m_chartMenu = m_viewMenu->addMenu("&Charts");
            m_documentActions << m_chartMenu->menuAction();
            AddCommand(m_chartMenu, cmd::kPageCharts, "&All Sensors");
            m_chartMenu->addSeparator();
            // The dashes are a placeholder until UpdateChartMenu puts in the text that the active
            // document window supplies.
            for (int sensor = 1; sensor <= 5; ++sensor)
                AddCommand(m_chartMenu, SensorChartCommand(sensor), QString("&%1: -----").arg(sensor));
            m_chartMenu->addSeparator();
            m_chartMenu->addAction(m_commands[cmd::kZoomOut]);
            AddCommand(m_chartMenu, cmd::kZoomOutAll, "Zoom Out &All");
            // Worked out again on opening, since the texts and states come from the document and
            // can change without a change of window or page.
            connect(m_chartMenu, &QMenu::aboutToShow, this, &CMainFrame::UpdateChartMenu);
            continue;
        }
        QString text = row.text;
        // The ampersand makes the first letter the access key, so a row text "Alarms" would show
        // as "Alarms" with the A underlined.
        text.insert(0, '&');
        m_documentActions << AddCommand(m_viewMenu, row.command, text);
    }
    m_documentActions << m_viewMenu->addSeparator();
    for (auto [command, text] : {std::pair{cmd::kNotes, "&Notes"}, std::pair{cmd::kMail, "&Mail"},
                                 std::pair{cmd::kShortcutButtons, "Short&cut Buttons"}}) {
        QAction* action = AddCommand(m_viewMenu, command, text);
        // AddCommand has connected these three to RunCommand, whose default case takes an unknown
        // number for a page. Enabling one of them therefore needs a case of its own there first.
        action->setEnabled(false); // no handler: they stay grey
        // Checkable has to come before checked, because Qt ignores setChecked on an action that is
        // not checkable.
        action->setCheckable(command == cmd::kShortcutButtons);
        action->setChecked(command == cmd::kShortcutButtons);
        m_documentActions << action;
    }

    QMenu* update = bar->addMenu("&Update");
    AddCommand(update, cmd::kUpdateGeneral, "&General Information");
    AddCommand(update, cmd::kUpdatePeriodic, "&Periodic Data Log");
    AddCommand(update, cmd::kUpdateSession, "&Session Data Log");
    m_documentMenus << update;

    QMenu* options = bar->addMenu("&Options");
    AddCommand(options, cmd::kGeneralOptions, "&General...");
    // General Options stays available without a document, Report Options does not; whether the
    // latter is enabled depends on the page shown.
    m_documentActions << AddCommand(options, pages::kReportOptionsCommand, "&Report...");

    m_windowMenu = bar->addMenu("&Window");
    m_windowMenu->addAction("&Cascade", m_mdi, &QMdiArea::cascadeSubWindows);
    m_windowMenu->addAction("&Tile", m_mdi, &QMdiArea::tileSubWindows);
    m_windowMenu->addAction("Close &All", this, [this] { CloseAllDocuments(); });
    m_windowMenu->addAction(m_standard["fleet"]);
    m_windowMenu->addAction(m_standard["dock"]);
    m_windowMenu->addSeparator();
    // The open document windows, numbered, the active one checked.
    connect(m_windowMenu, &QMenu::aboutToShow, this, [this] {
        // The text "window" in an action's data marks the entries added by an earlier opening, so
        // the fixed entries above survive. actions() returns a copy of the list, which allows
        // removal inside the loop.
        for (QAction* action : m_windowMenu->actions())
            if (action->data().toString() == "window") m_windowMenu->removeAction(action), action->deleteLater();
        int n = 0;
        for (QMdiSubWindow* window : m_mdi->subWindowList()) {
            QAction* action = m_windowMenu->addAction(QString("&%1 %2").arg(++n).arg(window->windowTitle()));
            action->setData("window");
            action->setCheckable(true);
            action->setChecked(window == m_mdi->activeSubWindow());
            // The window may be gone by the time the entry is chosen; the QPointer is null then
            // and nothing happens.
            connect(action, &QAction::triggered, this, [this, target = QPointer<QMdiSubWindow>(window)] {
                if (target) m_mdi->setActiveSubWindow(target);
            });
        }
    });
    // Hiding the Window menu also hides its Fleet and Dock entries, but both stay reachable on the
    // toolbar.
    m_documentMenus << m_windowMenu;

    QMenu* help = bar->addMenu("&Help");
    help->addAction(m_standard["helpHelp"]);
    help->addSeparator();
    help->addAction(m_standard["helpAbout"]);
    // Has to come after the File menu and its separator have been made, since the entries are
    // inserted there.
    RebuildRecentFiles();
}

void CMainFrame::CreateToolBar()
{
    m_toolBar = addToolBar("Standard");
    m_toolBar->setObjectName("toolBar");
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->addAction(m_standard["fileNew"]);
    m_toolBar->addAction(m_standard["fileOpen"]);
    // Save and Print stay on the toolbar (greyed) while their menu items are hidden.
    auto mirror = [this](const char* name) {
        QAction* source = m_standard[name];
        // The button shows the menu text without access key and dots: "&Print..." becomes "Print".
        auto* button = new QAction(source->icon(), source->text().remove('&').remove("..."), this);
        button->setStatusTip(source->statusTip());
        // The button passes its click on to the menu action, so the command is connected in one
        // place only.
        connect(button, &QAction::triggered, source, &QAction::trigger);
        // Stored as "fileSaveButton" and "filePrintButton", the names under which UpdateMenus
        // enables them. Being separate actions outside m_documentActions, they are greyed but not
        // hidden.
        m_standard[QString(name) + "Button"] = button;
        return button;
    };
    m_toolBar->addAction(mirror("fileSave"));
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_standard["editCut"]);
    m_toolBar->addAction(m_standard["editCopy"]);
    m_toolBar->addAction(m_standard["editPaste"]);
    m_toolBar->addSeparator();
    m_toolBar->addAction(mirror("filePrint"));
    m_toolBar->addAction(m_standard["helpAbout"]);
    m_toolBar->addAction(m_standard["zoomOut"]);
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_standard["fleet"]);
    m_toolBar->addAction(m_standard["dock"]);
    QAction* toggle = m_toolBar->toggleViewAction();
    toggle->setText("&Toolbar");
    // The Toolbar switch goes in at position 0, which moves the leading separator to position 1;
    // the Status Bar switch is then inserted before that. Both end up above the separator, in this
    // order.
    m_viewMenu->insertAction(m_viewMenu->actions().value(0), toggle);
    auto* status = new QAction("&Status Bar", this);
    status->setCheckable(true);
    status->setChecked(true);
    connect(status, &QAction::toggled, m_statusBar, &QWidget::setVisible);
    m_viewMenu->insertAction(m_viewMenu->actions().value(1), status);
}

QAction* CMainFrame::Action(int command) const
{
    auto it = m_commands.find(command);
    return it == m_commands.end() ? nullptr : it->second;
}

// Returns null for an unknown name, whereas m_standard[name] in the setup code would quietly add a
// null entry. Callers test the result.
QAction* CMainFrame::StandardAction(const QString& name) const
{
    auto it = m_standard.find(name);
    return it == m_standard.end() ? nullptr : it->second;
}

// The MDI area can have windows and yet no active one. The last in the list, which is in order of
// creation, then stands in, so that commands still have a document. Null means that no window is
// open or that it holds no CChildFrame.
CChildFrame* CMainFrame::ActiveChild() const
{
    QMdiSubWindow* window = m_mdi->activeSubWindow();
    if (!window && !m_mdi->subWindowList().isEmpty()) window = m_mdi->subWindowList().last();
    return window ? qobject_cast<CChildFrame*>(window->widget()) : nullptr;
}

QList<CChildFrame*> CMainFrame::Children() const
{
    QList<CChildFrame*> children;
    for (QMdiSubWindow* window : m_mdi->subWindowList())
        if (auto* child = qobject_cast<CChildFrame*>(window->widget())) children << child;
    return children;
}

// The pointers are borrowed: a document goes with its window, so the list should not be kept
// beyond the current call.
QList<CVellDoc*> CMainFrame::Documents() const
{
    QList<CVellDoc*> documents;
    for (CChildFrame* child : Children()) documents << &child->Document();
    return documents;
}

// Compares addresses, not contents or paths; a document that is not open here changes nothing. The
// frame's parent is its MDI window, because setWidget in AddDocument made it so.
void CMainFrame::ActivateDocument(const CVellDoc& doc)
{
    for (CChildFrame* child : Children())
        if (&child->Document() == &doc)
            if (auto* window = qobject_cast<QMdiSubWindow*>(child->parentWidget())) m_mdi->setActiveSubWindow(window);
}

// Page 0 leaves the new window on the page it opens with.
void CMainFrame::ShowDocument(std::unique_ptr<CVellDoc> doc, int page)
{
    CChildFrame* child = AddDocument(std::move(doc));
    if (page != 0) child->ShowPage(page);
}

void CMainFrame::RefreshPageLists()
{
    for (CChildFrame* child : Children()) child->RefreshPageList();
}

// The link controller gets here through a queued call, since its poller reports on a thread of its
// own and widgets may be touched only on the user interface's thread.
void CMainFrame::ShowPoll(bool poll)
{
    CAutoDetectIndicator* shown = m_statusBar->Indicator();
    poll ? shown->OnPoll() : shown->OnStopped();
}

void CMainFrame::ShowStatus(const QString& text, int ms) { m_statusBar->showMessage(text, ms); }

// Closes a document window only when its document agrees.
class CChildWindow : public QMdiSubWindow {
public:
    using QMdiSubWindow::QMdiSubWindow;

protected:
    // Ignoring the event makes close() return false, which is how CloseAllDocuments learns that
    // the user wants to keep a document. Otherwise the base class closes the window, and
    // WA_DeleteOnClose deletes it.
    void closeEvent(QCloseEvent* event) override
    {
        auto* child = qobject_cast<CChildFrame*>(widget());
        if (child && !child->QueryClose()) {
            event->ignore();
            return;
        }
        QMdiSubWindow::closeEvent(event);
    }
};

// Ownership passes down the chain: the frame takes the document, the window takes the frame and
// the MDI area takes the window. Deleting the window therefore ends all of it.
CChildFrame* CMainFrame::AddDocument(std::unique_ptr<CVellDoc> doc)
{
    auto* child = new CChildFrame(std::move(doc), m_services);
    auto* window = new CChildWindow;
    window->setWidget(child);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowIcon(QIcon(":/icons/doc_16.png"));
    m_mdi->addSubWindow(window);
    connect(child, &CChildFrame::commandPosted, this, &CMainFrame::RunCommand);
    connect(child, &CChildFrame::pageChanged, this, [this] { UpdateMenus(); });
    connect(&child->Document(), &CVellDoc::titleChanged, this, [this] { UpdateWindowTitles(); });
    // The signal comes while the window is still being taken apart. Queuing the update lets that
    // finish first, so the menus and title numbers are worked out from the windows that remain.
    connect(window, &QObject::destroyed, this, [this] {
        QMetaObject::invokeMethod(this, [this] { UpdateMenus(); UpdateWindowTitles(); }, Qt::QueuedConnection);
    });
    window->resize(760, 520);
    if (m_app.Settings().startMax)
        window->showMaximized();
    else
        window->show();
    m_mdi->setActiveSubWindow(window);
    UpdateWindowTitles();
    UpdateMenus();
    return child;
}

// Numbers windows with equal titles in order of creation: three documents titled "A" show "A",
// "A:2" and "A:3". When the first closes, the other two become "A" and "A:2".
void CMainFrame::UpdateWindowTitles()
{
    if (m_destroying) return;
    std::map<QString, int> seen;
    for (CChildFrame* child : Children()) {
        const QString title = child->DisplayTitle();
        const int n = ++seen[title];
        const QString shown = n == 1 ? title : QStringLiteral("%1:%2").arg(title).arg(n);
        child->setWindowTitle(shown);
        if (auto* window = qobject_cast<QMdiSubWindow*>(child->parentWidget())) window->setWindowTitle(shown);
    }
}

// Takes commands from the menus and those posted by the child frames. Page-specific ones ask the
// page shown for the matching interface and do nothing when it lacks it. A number without a case
// is taken for a page to show.
void CMainFrame::RunCommand(int command)
{
    CChildFrame* child = ActiveChild();
    switch (command) {
    case cmd::kGeneralOptions: m_app.OnGeneralOptions(); return;
    case cmd::kPassword: m_access.AskPassword(true); return;
    case cmd::kUpdateGeneral: if (child) child->OnUpdateGeneral(); break;
    case cmd::kUpdatePeriodic: if (child) child->OnUpdatePeriodic(); break;
    case cmd::kUpdateSession: if (child) child->OnUpdateSession(); break;
    case pages::kReportOptionsCommand:
        if (auto* page = child ? dynamic_cast<pages::IReportOptionsPage*>(child->Page()) : nullptr) page->ReportOptions(this);
        break;
    case cmd::kZoomOut:
    case cmd::kZoomOutAll:
        if (auto* chart = child ? dynamic_cast<pages::IChartPage*>(child->Page()) : nullptr) {
            if (command == cmd::kZoomOut) chart->ZoomOut();
            else chart->ZoomOutAll();
        }
        break;
    default:
        if (child) child->ShowPage(command);
        break;
    }
    UpdateMenus();
}

// Derives the whole state afresh from the windows and the page shown, so it can be called at any
// time and more than once. What a page can do is found by casting it to the page interfaces;
// without a document or a page, the casts give null and the commands are greyed.
void CMainFrame::UpdateMenus()
{
    if (m_destroying) return;
    const bool hasDocument = !m_mdi->subWindowList().isEmpty();
    for (QMenu* menu : m_documentMenus) menu->menuAction()->setVisible(hasDocument);
    for (QAction* action : m_documentActions) action->setVisible(hasDocument);
    CChildFrame* child = hasDocument ? ActiveChild() : nullptr;
    auto* printable = child ? dynamic_cast<pages::IPrintablePage*>(child->Page()) : nullptr;
    for (const char* name : {"filePrint", "filePrintPreview", "fileExport", "filePrintButton"})
        if (QAction* action = StandardAction(name)) action->setEnabled(printable != nullptr);
    // Narrows what the loop above has set: a printable page may still have nothing to export. It
    // has to stay after the loop, which would otherwise enable the command again.
    if (QAction* action = StandardAction("fileExport")) action->setEnabled(printable && printable->CanExport());
    auto* reportOptions = child ? dynamic_cast<pages::IReportOptionsPage*>(child->Page()) : nullptr;
    if (auto it = m_commands.find(pages::kReportOptionsCommand); it != m_commands.end())
        it->second->setEnabled(reportOptions && reportOptions->HasReportOptions());
    for (const char* name : {"fileSave", "fileSaveButton", "fileSaveAs", "fileClose", "fileExportData"})
        if (QAction* action = StandardAction(name)) action->setEnabled(hasDocument);
    auto* chart = child ? dynamic_cast<pages::IChartPage*>(child->Page()) : nullptr;
    for (int command : {cmd::kZoomOut, cmd::kZoomOutAll})
        if (QAction* action = Action(command)) action->setEnabled(chart && chart->CanZoom());
    UpdateEditActions();
    UpdateChartMenu();
}

// Uses the same search as ForwardEdit, so an Edit command is enabled just when it would find a
// widget to act on. Whether there is a selection or something to undo is not looked at.
void CMainFrame::UpdateEditActions()
{
    if (m_destroying) return;
    for (auto [name, slot] : {std::pair{"editUndo", "undo"}, std::pair{"editCut", "cut"}, std::pair{"editCopy", "copy"},
                              std::pair{"editPaste", "paste"}})
        if (QAction* action = StandardAction(name)) action->setEnabled(EditTarget(slot) != nullptr);
}

void CMainFrame::UpdateChartMenu()
{
    if (m_destroying) return;
    CChildFrame* child = ActiveChild();
    for (int command = cmd::kChartFirst; command <= cmd::kChartLast; ++command) {
        QAction* action = Action(command);
        // Numbers in the range without an action are skipped.
        if (!action) continue;
        // Without a document the default item stands in, and its empty text leaves the last text
        // in place.
        const CChildFrame::CChartItem item = child ? child->ChartMenuItem(command) : CChildFrame::CChartItem{};
        action->setEnabled(item.enabled);
        if (!item.text.isEmpty()) action->setText(item.text);
        action->setCheckable(true);
        // A click flips a checkable action by itself. RunCommand ends in UpdateMenus, which comes
        // back here and sets the mark by the page really shown.
        action->setChecked(child && child->CurrentPage() == command);
    }
}

void CMainFrame::RebuildRecentFiles()
{
    for (QAction* action : m_recentActions) {
        m_fileMenu->removeAction(action);
        // Deleted later rather than at once, because the list can be rebuilt while the triggered
        // signal of one of these actions is still being handled.
        action->deleteLater();
    }
    m_recentActions.clear();
    const auto& files = m_documents.RecentFiles().Files();
    for (size_t i = 0; i < files.size(); ++i) {
        const QString path = QString::fromStdString(files[i]);
        // Numbered from 1, with the file name only: the first file "/data/a.vd" would read "1
        // a.vd". The full path appears in the status bar and is what gets opened.
        auto* action = new QAction(QString("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()), this);
        action->setStatusTip(path);
        connect(action, &QAction::triggered, this, [this, path] { m_documents.OpenDocumentFile(path); });
        m_fileMenu->insertAction(m_recentSeparator, action);
        m_recentActions << action;
    }
    m_recentSeparator->setVisible(!m_recentActions.isEmpty());
}

namespace {

// `root` or the first widget under it, shown with it and in its window, that `accept`s. A
// window that belongs to the page (a dialog, which may be being destroyed) is no part of it.
template <typename Accept> QWidget* FindInPage(QWidget* root, const Accept& accept)
{
    // A depth-first search: a widget is tested before its children, and the first match in child
    // order wins.
    if (accept(root)) return root;
    for (QObject* object : root->children()) {
        auto* w = qobject_cast<QWidget*>(object);
        // isHidden is true only for a widget hidden in its own right, so a page whose window is
        // not on screen at the moment is still searched.
        if (!w || w->isWindow() || w->isHidden()) continue;
        if (QWidget* found = FindInPage(w, accept)) return found;
    }
    return nullptr;
}

} // namespace

// Finds the widget an Edit command acts on, or null. "copy" is looked up as "copy()" among the
// widget's methods, so any widget with such a slot takes part without being known here.
QObject* CMainFrame::EditTarget(const char* slot) const
{
    const QByteArray signature = QByteArray(slot) + "()";
    const bool changes = qstrcmp(slot, "copy") != 0;
    auto can = [&](const QWidget* w) {
        // A widget without a readOnly property yields an invalid value, which reads as false, so
        // it counts as editable.
        if (w->metaObject()->indexOfMethod(signature.constData()) < 0) return false;
        // A read-only editor copies but takes no changes.
        return !changes || !w->property("readOnly").toBool();
    };
    // The focus widget or the widget it belongs to, inside this window.
    QWidget* focus = QApplication::focusWidget();
    // Going up from the focus, the first widget that has the slot decides. If it is read-only, Cut
    // gives null instead of going on to some other editor the user is not in. A focus in another
    // window is passed over, and the page shown is searched.
    if (focus && focus->window() == this)
        for (QWidget* w = focus; w && w != this; w = w->parentWidget())
            if (w->metaObject()->indexOfMethod(signature.constData()) >= 0) return can(w) ? w : nullptr;
    // The focus is on the page list, the toolbar or nowhere: the page shown.
    CChildFrame* child = m_mdi->subWindowList().isEmpty() ? nullptr : ActiveChild();
    QWidget* page = child ? child->Page() : nullptr;
    if (!page) return nullptr;
    return FindInPage(page, can);
}

void CMainFrame::ForwardEdit(const char* slot)
{
    if (QObject* target = EditTarget(slot)) QMetaObject::invokeMethod(target, slot);
}

void CMainFrame::OnPrint()
{
    CChildFrame* child = ActiveChild();
    auto* page = child ? dynamic_cast<pages::IPrintablePage*>(child->Page()) : nullptr;
    if (!page) return;
    QPrinter printer(QPrinter::HighResolution);
    // The page sets up the printer before the dialog is made, so the dialog starts from the page's
    // settings and the user's choices there are what Print receives.
    page->PreparePrinter(printer);
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() == QDialog::Accepted) page->Print(printer);
}

void CMainFrame::OnPrintPreview()
{
    CChildFrame* child = ActiveChild();
    auto* page = child ? dynamic_cast<pages::IPrintablePage*>(child->Page()) : nullptr;
    // A page that shows a preview of its own returns true, and the general one below is left out.
    if (!page || page->ShowPreview(this)) return;
    QPrinter printer(QPrinter::HighResolution);
    page->PreparePrinter(printer);
    QPrintPreviewDialog preview(&printer, this);
    // Qt sends this signal for the first display and again when the preview has to be laid out
    // anew, so Print can run several times for one preview.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [page](QPrinter* p) { page->Print(*p); });
    preview.resize(900, 700);
    preview.exec();
}

void CMainFrame::OnExportFile()
{
    CChildFrame* child = ActiveChild();
    if (auto* page = child ? dynamic_cast<pages::IPrintablePage*>(child->Page()) : nullptr) page->ExportFile(this);
}

void CMainFrame::OnExportData()
{
    // The menu entry is enabled for any open document, so whether there is a record to export is
    // tested here.
    if (CChildFrame* child = ActiveChild(); child && child->Document().Record())
        ExportData(this, *child->Document().Record(), m_app.Settings(), m_app.Messages(), exportDataPrompts);
}

// Returns null when there is no active document or it has no record.
report::qt::CReportPreview* CMainFrame::OnInstrumentReport()
{
    CChildFrame* child = ActiveChild();
    if (!child || !child->Document().Record()) return nullptr;
    return OpenInstrumentReport(this, *child->Document().Record(), QString::fromStdString(m_app.Settings().defaultPath));
}

void CMainFrame::OnHelp() { ShowHelp(this, m_app.HelpIndexPath(), m_app.Messages()); }

void CMainFrame::OnAbout()
{
    CAboutDlg about(this);
    about.exec();
}

// Works on a copy of the window list, as closing changes the original. Each window is activated
// first, so that a question appears with its document in front. The first refusal stops the loop,
// and windows already closed stay closed.
bool CMainFrame::CloseAllDocuments()
{
    for (QMdiSubWindow* window : m_mdi->subWindowList()) {
        m_mdi->setActiveSubWindow(window);
        if (!window->close()) return false;
    }
    return true;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // A transfer holds the port and writes into a record: it is asked to stop, and the
    // window closes once the operation has ended (its document is kept or offered).
    if (m_link.OperationRunning()) {
        // This close is only put off: the link controller calls close() again when the operation
        // has ended, and the event then passes this test. If the user cancels at that point, the
        // controller withdraws the request and resumes auto-detection.
        m_link.CloseWhenIdle();
        event->ignore();
        return;
    }
    if (!CloseAllDocuments()) {
        event->ignore();
        return;
    }
    // Sent only once all documents have agreed. The program's quit is connected to it as a queued
    // call, so the rest of this method still runs first. Polling stops after that point too, so a
    // cancelled close leaves auto-detection running.
    emit closing();
    m_link.SetAutoDetect(false);
    // The Fleet window is a window of its own: it goes with the program.
    if (m_fleet) m_fleet->close();
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Links of any kind are let in here; dropEvent picks out the local files.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    // The list is copied before any document is opened, so it no longer depends on the event's
    // data. A drop of two local files and a web link leads to two documents being opened, and the
    // link is passed over.
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    activateWindow();
    for (const QUrl& url : urls)
        if (url.isLocalFile()) m_documents.OpenDocumentFile(url.toLocalFile());
}

} // namespace vidi::shell
