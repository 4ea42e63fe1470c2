/*
 * Turns a link status code into a fixed name. Codes 15 and 16 share one name, so the text alone
 * cannot tell them apart. kOk has no case and gives "Unknown", like the unassigned 7 and 10.
 * Callers must not free the result, a string literal.
 */
#include "vidi/status.h"

namespace vidi {

const char* StatusName(int status)
{
    switch (status) {
    case kWriteFileError: return "WRITEFILE_ERROR";
    case kWriteTimeout: return "WRITE_TIMEOUT";
    case kPartialWrite: return "PARTIAL_WRITE";
    case kReadFileError: return "READFILE_ERROR";
    case kReadTimeout: return "READ_TIMEOUT";
    case kPartialRead: return "PARTIAL_READ";
    case kMissingAck: return "MISSING_ACK";
    case kBadChecksum: return "BAD_CHECKSUM";
    case kErrNack: return "ERR_NACK";
    case kSentChecksumBad: return "SENT_CHECKSUM_BAD";
    case kInvalidCommand: return "INVALID_COMMAND";
    case kBadCommandType: return "BAD_COMMAND_TYPE";
    case kEepromError: return "EEPROM_ERROR";
    case kEepromError2: return "EEPROM_ERROR";
    case kDataLengthWrong: return "DATA_LENGTH_WRONG";
    default: return "Unknown";
    }
}

} // namespace vidi
