// The widgets of the pages of a document window: the factory that makes the widget of
// each page, and what a page offers to the File menu.
#pragma once

#include <QString>

class QWidget;
class QPrinter;

namespace vidi::shell {

class CVellDoc;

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
    // of `doc`; nullptr when the page cannot be made.
    virtual QWidget* CreatePage(int command, CVellDoc& doc, QWidget* parent) = 0;
};

// Until the page views are attached: a page shows its title and the instrument it belongs to.
class CTitlePageFactory : public IPageFactory {
public:
    QWidget* CreatePage(int command, CVellDoc& doc, QWidget* parent) override;
};

// Title of the page of `command` (page list text, or "Chart: <sensor>" for a sensor chart).
QString PageTitle(int command, const CVellDoc& doc);

} // namespace vidi::shell
