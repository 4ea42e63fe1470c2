#include "shell/transfer_runner.h"

#include "data/sentrova.h"

namespace vidi::shell {

CTransferOutcome CNoLinkRunner::Run(TransferKind kind, CSentrova& record, QWidget*)
{
    if (kind == TransferKind::GeneralInformation) record.incompleteFlags |= kIncompleteGeneral;
    return {};
}

} // namespace vidi::shell
