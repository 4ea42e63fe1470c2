#include "shell/cmd_line_info.h"

#include <algorithm>
#include <cctype>

namespace vidi::shell {

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

namespace {

bool IsSwitchText(const std::string& arg)
{
    if (arg.size() < 2) return false;
#ifdef _WIN32
    if (arg[0] == '/') return true;
#endif
    return arg[0] == '-';
}

std::string SwitchName(const std::string& arg)
{
    size_t start = 1;
    if (arg.size() > 2 && arg[0] == '-' && arg[1] == '-') start = 2;
    return arg.substr(start);
}

} // namespace

void CCmdLineInfo::Parse(const std::vector<std::string>& args)
{
    for (const std::string& arg : args) {
        const bool isSwitch = IsSwitchText(arg);
        ParseParam(isSwitch ? SwitchName(arg) : arg, isSwitch);
    }
}

void CCmdLineInfo::ParseParam(const std::string& param, bool isSwitch)
{
    // What the standard command line does first: the first plain argument names the
    // document; starting embedded or for automation shows no splash screen.
    if (isSwitch) {
        m_switches.push_back(param);
        if (EqualNoCase(param, "Embedding") || EqualNoCase(param, "Automation")) showSplash = false;
        if (EqualNoCase(param, "Password")) m_codeCheckArmed = true;
        return;
    }
    if (m_codeCheckArmed) {
        // A matching code is not also taken as a document name: opening it would only show
        // the code back in a "Could not read" message.
        const uint32_t flag = m_codes.Match(param, /*ignoreCase=*/false);
        accessFlags |= flag;
        if (flag != 0) return;
    }
    if (fileName.empty()) fileName = param;
}

bool CCmdLineInfo::HasSwitch(const std::string& name) const
{
    return std::any_of(m_switches.begin(), m_switches.end(), [&](const std::string& s) { return EqualNoCase(s, name); });
}

} // namespace vidi::shell
