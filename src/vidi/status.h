// Link status codes: every link step returns one; 0 is success.
#pragma once

namespace vidi {

enum VidiStatus : int {
    kOk = 0,
    kWriteFileError = 1, // also: the transfer was cancelled
    kWriteTimeout = 2,
    kPartialWrite = 3,
    kReadFileError = 4,
    kReadTimeout = 5,
    kPartialRead = 6,
    kMissingAck = 8,
    kBadChecksum = 9,
    kErrNack = 11,
    kSentChecksumBad = 12,
    kInvalidCommand = 13,
    kBadCommandType = 14,
    kEepromError = 15,
    kEepromError2 = 16,
    kDataLengthWrong = 17,
};

// "WRITEFILE_ERROR", ..., "Unknown" for codes without a name.
const char* StatusName(int status);

} // namespace vidi
