#include "document/partial_data.h"

#include "data/class_table.h"
#include "data/format.h"

#include <algorithm>

namespace vidi {
namespace {

// A copy with `code` in one of the buffers the general information download fills; with a
// sensor number, one whose data byte 0 names that sensor.
bool HasCopy(const CSentrova& r, uint16_t code, int sensor = 0)
{
    for (BufferId id : {BufferId::Setup, BufferId::General, BufferId::Sensor})
        for (const CBufferItem& item : r.Buffer(id).Items())
            if (item.Code() == code && (sensor == 0 || (item.DataLength() > 0 && item.Data()[0] == sensor))) return true;
    return false;
}

} // namespace

std::vector<std::string> MissingGeneralReplies(const CSentrova& r)
{
    std::vector<std::string> missing;
    auto need = [&](uint16_t code, const char* what) {
        if (!HasCopy(r, code)) missing.push_back(what);
    };
    need(0x0111, "name and serial number");
    need(0x0103, "model and firmware version");
    if (!missing.empty()) return missing; // the download stops after these two
    // Older files (format 256) come from programs that may have read fewer replies; only
    // the steps every class has always read are expected of them (those of an unknown class).
    const bool older = r.formatVersion == kFormatVersion256;
    const CGeneralData& g = r.general;
    const CClassRow& row = older ? UnknownClassRow() : ClassRow(r);
    for (const CGeneralReply& reply : row.generalReplies) {
        switch (reply.step) {
        case ReplyStep::Once: need(reply.code, reply.what); break;
        case ReplyStep::PerSensor:
            for (int i = 0; i < g.installedCount && i < 5; ++i) {
                const int s = g.installed[static_cast<size_t>(i)];
                if (!HasCopy(r, reply.code, s)) missing.push_back(Format("%s of sensor %d", reply.what, s));
            }
            break;
        case ReplyStep::SetClock: break; // nothing of it is kept
        }
    }
    return missing;
}

std::string PartialDataNote(const CSentrova& r, size_t named)
{
    const std::vector<std::string> missing = MissingGeneralReplies(r);
    if (missing.empty()) return {};
    // At least one reply is named; counting a single one would not be shorter than naming it.
    named = std::max<size_t>(named, 1);
    if (named >= missing.size() - 1) named = missing.size();
    std::string note = "general information incomplete: ";
    for (size_t i = 0; i < named; ++i) note += (i ? ", no " : "no ") + missing[i];
    if (named < missing.size()) note += Format(" and %d more", static_cast<int>(missing.size() - named));
    return note;
}

} // namespace vidi
