// The report options of the datalog pages, opened by Options, Report on their page:
// "Periodic Report Options" (whether the atmospheric rows show) and "Session Report
// Options" (the sessions of the report in a tree grouped by day, and the three kinds of
// rows). Apply stores the choices in the record; Cancel keeps nothing.
#pragma once

#include "data/sentrova.h"
#include "views/datalog/session_options.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace vidi::pages {

constexpr int kReportOptionsCommand = 32787;

// A page with report options (Options, Report).
class IReportOptionsPage {
public:
    virtual ~IReportOptionsPage() = default;
    virtual bool HasReportOptions() const = 0;
    // Runs the page's dialog; on Apply the page is built again.
    virtual void ReportOptions(QWidget* parent) = 0;
};

class CPeriodicOptsDlg : public QDialog {
    Q_OBJECT
public:
    CPeriodicOptsDlg(CSentrova& record, QWidget* parent);
    QCheckBox* Atmospheric() const { return m_atmospheric; }
    void accept() override;

private:
    CSentrova& m_record;
    QCheckBox* m_atmospheric;
};

class CSessionOptsDlg : public QDialog {
    Q_OBJECT
public:
    CSessionOptsDlg(CSentrova& record, QWidget* parent);
    QTreeWidget* Tree() const { return m_tree; }
    QCheckBox* Box(int i) const { return m_boxes[i]; }
    // A click on the check mark of a group (session = -1) or of one of its sessions.
    void ClickCheck(int group, int session);
    void accept() override;

private:
    void ShowStates();

    views::CSessionOptions m_options;
    QTreeWidget* m_tree;
    QCheckBox* m_boxes[3];
    bool m_syncing = false;
};

// Shows a report options dialog modally (tests answer it through `dialogShown`, which
// gets the dialog before it runs and may close it). True when the user chose Apply.
bool RunReportOptions(QDialog& dialog);
extern std::function<void(QDialog&)> dialogShown;

} // namespace vidi::pages
