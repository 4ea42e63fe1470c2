// File, New: the link's new-connection download in the operation frame, with the document
// and its window made here from what it hands over.
#include "shell/vell_app.h"

#include "shell/main_frame.h"
#include "shell/operation_runner.h"
#include "shell/vell_doc.h"

namespace vidi::shell {

CVellDoc* CVellApp::OnFileNew()
{
    if (m_closeRequested || !m_mainFrame) return nullptr;
    CVellDoc* shown = nullptr;
    m_operations->RunNewConnection(m_mainFrame.get(), [&](std::unique_ptr<CSentrova>& record, const std::string& title) {
        if (!m_mainFrame) return false;
        auto doc = std::make_unique<CVellDoc>(std::move(record));
        doc->SetTitle(QString::fromStdString(title));
        doc->SetModifiedFlag();
        shown = doc.get();
        m_mainFrame->AddDocument(std::move(doc));
        emit documentOpened(shown);
        return true;
    });
    if (shown) RecordInRegister(*shown);
    return shown;
}

} // namespace vidi::shell
