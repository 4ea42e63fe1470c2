// The window of one document: the page list "Ordask" at the left (when "include buttons"
// was on at creation) and the page shown at the right; the page commands and the three
// Update commands.
#pragma once

#include "data/instrument_identity.h"
#include "pages/instrument_host.h"
#include "pages/page_host.h"
#include "shell/transfer_runner.h"
#include "shell/window_services.h"
#include "views/exposure/exposure_page.h"
#include "views/page_registry.h"

#include <QString>
#include <QWidget>

#include <memory>

class QListWidget;
class QListWidgetItem;
class QSplitter;
class QVBoxLayout;

namespace vidi::shell {

class CVellDoc;

class CChildFrame : public QWidget, public pages::IPageHost, public pages::IInstrumentHost {
    Q_OBJECT
public:
    CChildFrame(std::unique_ptr<CVellDoc> doc, const CWindowServices& services, QWidget* parent = nullptr);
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

    // What the page shown may ask of its window.
    CSentrova& Record() override;
    QString DocumentTitle() const override;
    int SelectedChart() const override;
    uint32_t AccessFlags() const override;
    void SetModified() override;
    void PostCommand(int command) override;
    IMessages& Messages() override;
    bool OfferSave(const std::string& question) override;
    views::CExposureSettings& ExposureSettings() override { return m_exposureSettings; }
    void ShowStatus(const QString& text) override;
    // What a page that talks to the instrument may ask of its window.
    CPortManager& Link() override;
    pages::RunResult RunOnInstrument(CThreadDlg& transfer) override;

    // Asks whether the document may close: edits of the page not written to the
    // instrument, unsaved changes, and the offer to convert a file of the older format.
    // False when the user cancels (or stays).
    bool QueryClose();

signals:
    // A command for the main window, handled after the current one has finished.
    void commandPosted(int command);
    void pageChanged(int command);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool SwitchView(int command);
    // Asks the page shown whether it may go (edits not written); true when it may.
    bool MayLeavePage();
    bool RunDatalogUpdate(TransferKind kind);
    // "p%08d" once nothing is missing (the document is modified when the title changes).
    void ApplyCompleteTitle();
    // Partial data of a datalog update the user accepted while the document holds a log:
    // a new document window (titled as incomplete) shows it on the log's page.
    void OpenPartialData(std::unique_ptr<CSentrova> record, bool periodic);
    // Another instrument answered an update: say which and offer to open it on its own.
    void OfferOtherInstrument(const CInstrumentIdentity& found);
    // The log the page of `row` is built from is missing: asks to download it. A page
    // that updates in place runs the update now and tells whether it succeeded; the
    // others post the Update command and report false.
    bool FetchMissingLog(const views::CPageRow& row);
    // Opens a page whose rules are met: the access it needs, then its view.
    bool OpenPage(const views::CPageRow& row, int command);
    void OnPageClicked(QListWidgetItem* item);
    void MarkCurrentPage();
    bool ShowSensorChart(int command);

    std::unique_ptr<CVellDoc> m_doc;
    IApplication& m_app;
    IAccess& m_access;
    IDocumentManager& m_documents;
    ILinkController& m_link;
    QSplitter* m_splitter = nullptr;
    QListWidget* m_pageList = nullptr;
    QWidget* m_pageArea = nullptr;
    QVBoxLayout* m_pageLayout = nullptr;
    QWidget* m_page = nullptr;
    int m_currentPage = 0;
    views::CExposureSettings m_exposureSettings;
    bool m_pageListRefreshed = false;
    bool m_splitterSized = false;
};

} // namespace vidi::shell
