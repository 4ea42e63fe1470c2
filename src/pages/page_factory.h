// The widgets of the pages of a document window: the factory the child window asks for a
// page, the widget maker of every page that has one (page_widgets.cpp), and what a page
// offers to the File menu.
#pragma once

#include "pages/page_host.h"

#include <QString>

class QWidget;
class QPrinter;

namespace vidi::pages {

// What a page offers to the frame's File menu; pages without it have no print or export.
class IPrintablePage {
public:
    virtual ~IPrintablePage() = default;
    virtual void Print(QPrinter& printer) = 0;
    virtual void ExportFile(QWidget* parent) = 0;
};

class IPageFactory {
public:
    virtual ~IPageFactory() = default;
    // The widget showing page `command` (a page command or a single-sensor chart command)
    // of the document `host` stands for; nullptr when the page cannot be made.
    virtual QWidget* CreatePage(int command, IPageHost& host, QWidget* parent) = 0;
};

// Makes the widget of one page. `command` is the page's own command, or a single-sensor
// chart command for the Charts page.
using PageWidgetMaker = QWidget* (*)(int command, IPageHost& host, QWidget* parent);

// The widget maker of the page of `command` (the Charts page's for a single-sensor chart),
// or nullptr while the page has no widget.
PageWidgetMaker WidgetMakerOf(int command);

// The program's pages: each from its widget maker; a page without one shows its title.
class CPageFactory : public IPageFactory {
public:
    QWidget* CreatePage(int command, IPageHost& host, QWidget* parent) override;
};

// A page showing only its title and the instrument it belongs to.
QWidget* MakeTitlePage(int command, IPageHost& host, QWidget* parent);

// Title of the page of `command` (page list text, or "Chart: <sensor>" for a sensor chart).
QString PageTitle(int command, const CSentrova& record);

} // namespace vidi::pages
