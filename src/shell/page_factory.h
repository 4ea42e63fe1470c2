// The pages of a document window: the page list's six items, and the factory that makes
// the widget of each page. The page rooms fill the factory with their views.
#pragma once

#include <QString>

class QWidget;
class QPrinter;

namespace vidi::shell {

class CVellDoc;

struct CPageRow {
    const char* text;
    int command;
    const char* largeIcon; // resource path of the 32 x 32 icon
    const char* smallIcon; // resource path of the 16 x 16 icon
};

// The page list's items, in order.
extern const CPageRow kPageRows[6];
// The row of `command`, or nullptr.
const CPageRow* FindPageRow(int command);

// What a page offers to the frame's File menu; pages without it have no print or export.
class IPrintablePage {
public:
    virtual ~IPrintablePage() = default;
    virtual void Print(QPrinter& printer) = 0;
    virtual void ExportFile(QWidget* parent) = 0;
    // Before the print dialog: the document name, the margins, the PDF file proposed.
    virtual void PreparePrinter(QPrinter&) {}
    // Shows the page's own print preview; false when it has none (the standard one shows).
    virtual bool ShowPreview(QWidget*) { return false; }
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
