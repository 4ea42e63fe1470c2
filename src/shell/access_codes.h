// The two access codes that unlock the alarm pages. They are kept only as salted hashes
// (settings "access code 1" / "access code 2"); the codes themselves never appear in the
// program, its settings or its output. scripts/hash_access_code.py makes a stored form.
#pragma once

#include <cstdint>
#include <string>

namespace vidi::shell {

// Access flags of the application (they only grow during a run and are never stored).
constexpr uint32_t kAccessFirst = 0x01;  // first access code given
constexpr uint32_t kAccessSecond = 0x10; // second access code given: expert editing as well

class CAccessCodes {
public:
    // The largest iteration count a stored form may name: ten times the shipped forms'. A
    // form with more is refused as damaged (it matches nothing), so that a setting cannot
    // make every check of a code cost seconds or minutes of CPU.
    static constexpr int kMaxIterations = 200'000;

    // Stored forms: "pbkdf2-sha256$<iterations>$<salt>$<hash>$<salt>$<hash of capitals>".
    CAccessCodes(std::string first, std::string second);

    // The forms shipped with the program.
    static const char* DefaultFirst();
    static const char* DefaultSecond();

    // The flag `typed` grants: compared with the first code, then the second; letter case
    // counts unless `ignoreCase`. 0 when it matches neither (or a stored form is damaged).
    uint32_t Match(const std::string& typed, bool ignoreCase) const;

    const std::string& First() const { return m_first; }
    const std::string& Second() const { return m_second; }

    // Stored form of `code` with the given salts (hex) and iteration count.
    static std::string MakeStoredForm(const std::string& code, const std::string& exactSaltHex,
                                      const std::string& foldedSaltHex, int iterations = 20000);
    // True when `stored` has the form above.
    static bool IsWellFormed(const std::string& stored);

private:
    static bool Matches(const std::string& stored, const std::string& typed, bool ignoreCase);

    std::string m_first;
    std::string m_second;
};

} // namespace vidi::shell
