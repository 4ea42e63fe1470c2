// The print preview of a report: the pages as they will be printed and filed, with Save PDF
// (PDF/A, the suggested file name in the suggested folder), Print, the page size and zoom,
// and the choice between the reports offered (an instrument's report and its calibration
// and bump record).
#pragma once

#include "report/report_model.h"

#include <QDialog>
#include <QPageSize>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;

namespace vidi::report::qt {

struct CReportChoice {
    QString label;                  // "Instrument Report"
    std::function<CReport()> build; // made when first shown
    QString suggestedPath;          // the file Save PDF proposes
};

class CReportPreview : public QDialog {
    Q_OBJECT
public:
    CReportPreview(std::vector<CReportChoice> choices, QWidget* parent = nullptr);
    ~CReportPreview() override;

    // Asks for the file to save to (default: a save dialog); an empty answer cancels.
    std::function<QString(const QString& suggested)> chooseFile;
    // Tells the user what happened (default: a message box); `error` is true for failures.
    std::function<void(const QString& text, bool error)> tell;

    const CReport& Current();
    int PageCount() const { return m_pages; }
    QPageSize PageSize() const;
    void SetPageSize(const QPageSize& size);
    void SetChoice(int index);
    // Saves the report shown as PDF and closes the preview; false when cancelled or failed
    // (and said so).
    bool SavePdf();

signals:
    void Saved(const QString& path);

private:
    void Paint(QPrinter* printer);
    void Print();
    void UpdateTitle();

    std::vector<CReportChoice> m_choices;
    std::vector<std::optional<CReport>> m_built;
    int m_current = 0;
    int m_pages = 0;
    QPrinter* m_printer;
    QPrintPreviewWidget* m_view;
    QComboBox* m_choice = nullptr;
    QComboBox* m_size;
    QLabel* m_pageLabel;
};

} // namespace vidi::report::qt
