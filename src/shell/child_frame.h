// The window of one document: the page list "Ordask" at the left (when "include buttons"
// was on at creation) and the page shown at the right; the page commands and the three
// Update commands.
#pragma once

#include "shell/transfer_runner.h"

#include <QString>
#include <QWidget>

#include <memory>

class QListWidget;
class QListWidgetItem;
class QSplitter;
class QVBoxLayout;

namespace vidi::shell {

class CVellApp;
class CVellDoc;

class CChildFrame : public QWidget {
    Q_OBJECT
public:
    CChildFrame(std::unique_ptr<CVellDoc> doc, CVellApp& app, QWidget* parent = nullptr);
    ~CChildFrame() override;

    CVellDoc& Document() { return *m_doc; }
    // The window's title: the file name when the document has a file (followed by the
    // document's title when that says more, such as an incomplete download), else the
    // document's title. The main window numbers windows that would look alike.
    QString DisplayTitle() const;
    int CurrentPage() const { return m_currentPage; }
    QWidget* Page() const { return m_page; }
    bool HasPageList() const { return m_pageList != nullptr; }
    QListWidget* PageList() const { return m_pageList; }
    bool PageListRefreshed() const { return m_pageListRefreshed; }

    // Shows the page of `command` following the page rules; true when the command was handled.
    bool ShowPage(int command);
    // Repaints the page list once (after the second access code was given).
    void RefreshPageList();

    // Enabling and text of a View, Charts item (commands 32789 to 32796).
    struct CChartItem {
        bool enabled = false;
        QString text;
    };
    CChartItem ChartMenuItem(int command) const;

    // The Update commands.
    void OnUpdateGeneral();
    void OnUpdatePeriodic();
    void OnUpdateSession();

    // Asks whether the document may close: unsaved changes, and the offer to convert a
    // file of the older format. False when the user cancels.
    bool QueryClose();

signals:
    // A command for the main window, handled after the current one has finished.
    void commandPosted(int command);
    void pageChanged(int command);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool SwitchView(int command);
    bool RunDatalogUpdate(TransferKind kind);
    void OnPageClicked(QListWidgetItem* item);
    void PostCommand(int command);
    void MarkCurrentPage();
    bool ShowSensorChart(int command);

    std::unique_ptr<CVellDoc> m_doc;
    CVellApp& m_app;
    QSplitter* m_splitter = nullptr;
    QListWidget* m_pageList = nullptr;
    QWidget* m_pageArea = nullptr;
    QVBoxLayout* m_pageLayout = nullptr;
    QWidget* m_page = nullptr;
    int m_currentPage = 0;
    bool m_pageListRefreshed = false;
    bool m_splitterSized = false;
};

} // namespace vidi::shell
