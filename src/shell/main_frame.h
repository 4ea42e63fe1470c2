// The main window: menus (with and without a document), toolbar, status bar, the document
// windows, file drop and close handling.
#pragma once

#include "shell/export_data.h"
#include "shell/main_window.h"
#include "shell/report_commands.h"
#include "shell/window_services.h"

#include <QMainWindow>
#include <QPointer>

#include <map>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace vidi::shell {

class CChildFrame;
class CDockWindow;
class CFleetWindow;
class CCustomStatBar;
class CVellDoc;

class CMainFrame : public QMainWindow, public IMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(const CWindowServices& services, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // What the application's parts need of the main window (IMainWindow).
    QWidget* Widget() override { return this; }
    void ShowDocument(std::unique_ptr<CVellDoc> doc, int page = 0) override;
    QList<CVellDoc*> Documents() const override;
    void ActivateDocument(const CVellDoc& doc) override;
    void RebuildRecentFiles() override;
    void RefreshPageLists() override;
    void ShowPoll(bool poll) override;
    void ShowStatus(const QString& text, int ms) override;

    // Shows `doc` in a new document window (maximised with "start max").
    CChildFrame* AddDocument(std::unique_ptr<CVellDoc> doc);
    CChildFrame* ActiveChild() const;
    QList<CChildFrame*> Children() const;
    CCustomStatBar* StatusBar() const { return m_statusBar; }
    QMdiArea* MdiArea() const { return m_mdi; }
    // The action of a command number (menus and toolbar), or nullptr.
    QAction* Action(int command) const;
    QAction* StandardAction(const QString& name) const;
    // Runs a command as if it was chosen in a menu.
    void RunCommand(int command);
    // Window, Fleet: shows the Fleet window (made on first use, read afresh each time).
    CFleetWindow* ShowFleet();
    // Window, Dock: the ports of the docking rack read at once (created on first use).
    CDockWindow* ShowDock();
    // File, Instrument Report...: the print preview of the active document's reports
    // (nothing without a document).
    report::qt::CReportPreview* OnInstrumentReport();
    // Closes every document window, asking about unsaved changes; false when cancelled.
    bool CloseAllDocuments();
    // The questions of File, Export Data (tests answer them).
    CExportDataPrompts exportDataPrompts = DefaultExportDataPrompts();

signals:
    // The main window is closing: whatever runs in the background must end now.
    void closing();

public slots:
    void OnHelp();
    void OnAbout();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void UpdateMenus();
    void UpdateChartMenu();
    QAction* AddCommand(QMenu* menu, int command, const QString& text, const QKeySequence& key = {});
    QAction* MakeAction(const QString& name, const QString& text, const QString& icon, const QKeySequence& key,
                        const QString& tip);
    void ForwardEdit(const char* slot);
    // The widget that carries out an Edit command (`slot` of the focus widget or, when the
    // focus is elsewhere in the window, of the page shown); nullptr when none can.
    QObject* EditTarget(const char* slot) const;
    void UpdateEditActions();
    // Gives every document window its title; windows that would look alike are numbered.
    void UpdateWindowTitles();
    void OnPrint();
    void OnPrintPreview();
    void OnExportFile();
    void OnExportData();

    // Where the Fleet window of `size` goes: beside the main window, on its screen.
    QRect FleetPlace(const QSize& size) const;

    CWindowServices m_services;
    IApplication& m_app;
    IAccess& m_access;
    IDocumentManager& m_documents;
    ILinkController& m_link;
    QMdiArea* m_mdi = nullptr;
    CCustomStatBar* m_statusBar = nullptr;
    QToolBar* m_toolBar = nullptr;
    std::map<int, QAction*> m_commands;
    std::map<QString, QAction*> m_standard;
    QList<QMenu*> m_documentMenus; // Edit, Update, Window: only with a document
    QList<QAction*> m_documentActions;
    QMenu* m_fileMenu = nullptr;
    QPointer<CFleetWindow> m_fleet;
    QPointer<CDockWindow> m_dock;
    QMenu* m_viewMenu = nullptr;
    QMenu* m_chartMenu = nullptr;
    QMenu* m_windowMenu = nullptr;
    QAction* m_recentSeparator = nullptr;
    QList<QAction*> m_recentActions;
    bool m_destroying = false;
};

} // namespace vidi::shell
