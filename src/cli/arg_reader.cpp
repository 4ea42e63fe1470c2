/*
 * Takes known flags and options out of the reader's own copy of the arguments, so that what
 * remains is either a positional word or a mistake. Callers therefore take all their flags and
 * options first, and only then look at Bad() and Rest(). Usage errors are printed from the
 * subcommand table and yield the exit code to return.
 */
#include "cli/cli.h"

#include <algorithm>
#include <cstdio>

namespace vidi::cli {

int UsageError(const char* name, const std::string& problem)
{
    if (!problem.empty()) std::fprintf(stderr, "vidi %s: %s\n", name, problem.c_str());
    for (const CSubcommand& c : Subcommands())
        if (std::string(c.name) == name) std::fprintf(stderr, "usage: vidi %s %s\n", c.name, c.usage);
    return kExitUsage;
}

bool CArgReader::Flag(const std::string& name)
{
    auto it = std::find(m_args.begin(), m_args.end(), name);
    if (it == m_args.end()) return false;
    m_args.erase(it);
    return true;
}

bool CArgReader::Option(const std::string& name, std::string& value)
{
    for (size_t i = 0; i < m_args.size(); ++i) {
        if (m_args[i] == name) {
            // The option is the last word: it is removed and noted in m_bad, as false alone would
            // look like an absent option.
            if (i + 1 >= m_args.size()) {
                m_bad = true;
                m_args.erase(m_args.begin() + static_cast<long>(i));
                return false;
            }
            value = m_args[i + 1];
            m_args.erase(m_args.begin() + static_cast<long>(i), m_args.begin() + static_cast<long>(i) + 2);
            return true;
        }
        const std::string prefix = name + "=";
        // Matches only at the start of the word. "--output=a.qvd" yields "a.qvd", and "--output="
        // yields an empty value but still returns true.
        if (m_args[i].rfind(prefix, 0) == 0) {
            value = m_args[i].substr(prefix.size());
            m_args.erase(m_args.begin() + static_cast<long>(i));
            return true;
        }
    }
    return false;
}

std::vector<std::string> CArgReader::Rest() const { return m_args; }

} // namespace vidi::cli
