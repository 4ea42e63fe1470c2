// The desktop program's command line: a document to open, and access codes after the
// "Password" switch. Switches start with "-" (or "--"; on Windows also "/"); their names
// are compared without regard to letter case.
#pragma once

#include "shell/access_codes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vidi::shell {

class CCmdLineInfo {
public:
    explicit CCmdLineInfo(const CAccessCodes& codes) : m_codes(codes) {}

    // Parses every argument after the program name.
    void Parse(const std::vector<std::string>& args);
    // One argument; `param` is given without its leading switch characters.
    void ParseParam(const std::string& param, bool isSwitch);

    // True when the switch `name` was given (letter case ignored).
    bool HasSwitch(const std::string& name) const;

    std::string fileName;     // the document to open; empty when none
    uint32_t accessFlags = 0; // kAccessFirst / kAccessSecond of the codes given
    bool showSplash = true;   // off when started embedded or for automation

private:
    const CAccessCodes& m_codes;
    bool m_codeCheckArmed = false;
    std::vector<std::string> m_switches;
};

// Letter-case-blind comparison of two single-byte texts.
bool EqualNoCase(const std::string& a, const std::string& b);

} // namespace vidi::shell
