/*
 * Builds a simple page of two labels, the page title worked out from the command and the title of
 * the document.
 */
#include "shell/page_factory.h"

#include "shell/commands.h"
#include "shell/vell_doc.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vidi::shell {

QString PageTitle(int command, const CVellDoc& doc)
{
    if (const CPageRow* row = views::FindPage(command)) return row->text;
    const int sensor = SensorOfChartCommand(command);
    // Sensor numbers count from 1 but labels from 0, so sensor 1 takes label 0. Without a record
    // the title stays empty.
    if (sensor > 0 && doc.Record()) return QString("Chart: %1").arg(QString::fromStdString(doc.Record()->SensorLabel(sensor - 1)));
    return {};
}

// Temporary page: title and instrument only, replaced when the page views are attached.
QWidget* CTitlePageFactory::CreatePage(int command, CVellDoc& doc, QWidget* parent)
{
    auto* page = new QWidget(parent);
    page->setObjectName("page");
    // A child widget does not paint its own background by default, so the Base role needs this to
    // show.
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
    // Takes up the spare height, keeping both labels at the top.
    layout->addStretch(1);
    return page;
}

} // namespace vidi::shell
