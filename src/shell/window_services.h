// What the main window and the document windows are given: the application's parts, each
// through its interface.
#pragma once

namespace vidi::shell {

class IAccess;
class IApplication;
class IDocumentManager;
class ILinkController;

struct CWindowServices {
    IApplication& app;
    IAccess& access;
    IDocumentManager& documents;
    ILinkController& link;
};

} // namespace vidi::shell
