#include "shell/page_factory.h"

#include "shell/commands.h"
#include "shell/vell_doc.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vidi::shell {

const CPageRow kPageRows[6] = {
    {"General Information", cmd::kPageGeneral, ":/icons/page_general_32.png", ":/icons/page_general_16.png"},
    {"Periodic Data Log", cmd::kPagePeriodic, ":/icons/page_periodic_32.png", ":/icons/page_periodic_16.png"},
    {"Session Data Log", cmd::kPageSession, ":/icons/page_session_32.png", ":/icons/page_session_16.png"},
    {"Charts", cmd::kPageCharts, ":/icons/page_charts_32.png", ":/icons/page_charts_16.png"},
    {"Alarms", cmd::kPageAlarms, ":/icons/page_alarms_32.png", ":/icons/page_alarms_16.png"},
    {"Options", cmd::kPageOptions, ":/icons/page_options_32.png", ":/icons/page_options_16.png"},
};

const CPageRow* FindPageRow(int command)
{
    for (const CPageRow& row : kPageRows)
        if (row.command == command) return &row;
    return nullptr;
}

QString PageTitle(int command, const CVellDoc& doc)
{
    if (const CPageRow* row = FindPageRow(command)) return row->text;
    const int sensor = SensorOfChartCommand(command);
    if (sensor > 0 && doc.Record()) return QString("Chart: %1").arg(QString::fromStdString(doc.Record()->SensorLabel(sensor - 1)));
    return {};
}

// Temporary page: title and instrument only, replaced when the page views are attached.
QWidget* CTitlePageFactory::CreatePage(int command, CVellDoc& doc, QWidget* parent)
{
    auto* page = new QWidget(parent);
    page->setObjectName("page");
    page->setAutoFillBackground(true);
    page->setBackgroundRole(QPalette::Base);
    auto* layout = new QVBoxLayout(page);
    auto* title = new QLabel(PageTitle(command, doc), page);
    title->setObjectName("pageTitle");
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    title->setFont(font);
    auto* detail = new QLabel(doc.Title(), page);
    detail->setObjectName("pageDetail");
    layout->addWidget(title);
    layout->addWidget(detail);
    layout->addStretch(1);
    return page;
}

} // namespace vidi::shell
