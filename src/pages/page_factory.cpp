/*
 * Turns a page command into a widget and a title. CreatePage uses the page's own maker when there
 * is one and passes on its result, even nullptr; otherwise MakeTitlePage builds a plain page
 * headed by PageTitle.
 */
#include "pages/page_factory.h"

#include "data/sentrova.h"
#include "views/page_registry.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vidi::pages {

QString PageTitle(int command, const CSentrova& record)
{
    if (const views::CPageRow* row = views::FindPage(command)) return row->text;
    const int sensor = views::SensorOfChartCommand(command);
    // Chart commands count sensors from 1 and labels from 0, so sensor 1 takes label 0. A command
    // that is neither a listed page nor a chart gets an empty title.
    if (sensor > 0) return QString("Chart: %1").arg(QString::fromStdString(record.SensorLabel(sensor - 1)));
    return {};
}

QWidget* CPageFactory::CreatePage(int command, IPageHost& host, QWidget* parent)
{
    if (const PageWidgetMaker make = WidgetMakerOf(command)) return make(command, host, parent);
    return MakeTitlePage(command, host, parent);
}

QWidget* MakeTitlePage(int command, IPageHost& host, QWidget* parent)
{
    auto* page = new QWidget(parent);
    page->setObjectName("page");
    page->setAutoFillBackground(true);
    page->setBackgroundRole(QPalette::Base);
    auto* layout = new QVBoxLayout(page);
    auto* title = new QLabel(PageTitle(command, host.Record()), page);
    title->setObjectName("pageTitle");
    QFont font = title->font();
    // Scaled from the default font, so 10 points become 16.
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    title->setFont(font);
    auto* detail = new QLabel(host.DocumentTitle(), page);
    detail->setObjectName("pageDetail");
    layout->addWidget(title);
    layout->addWidget(detail);
    layout->addStretch(1);
    return page;
}

} // namespace vidi::pages
