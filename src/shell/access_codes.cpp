/*
 * Checks typed access codes against stored PBKDF2 hashes and makes such stored forms. Match tries
 * the two stored forms in turn; for each, Parse splits the text into its salts and hashes, Derive
 * hashes the typed text with the matching salt, and SameBytes compares the result. A form holds
 * two hash pairs, one of the code as written and one of its capitals, so a check that ignores case
 * needs no knowledge of the code itself.
 */
#include "shell/access_codes.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QPasswordDigestor>

#include <cctype>

namespace vidi::shell {

namespace {

constexpr const char* kScheme = "pbkdf2-sha256";
constexpr int kHashBytes = 32;

struct CStoredForm {
    int iterations = 0;
    QByteArray exactSalt, exactHash, foldedSalt, foldedHash;
};

// Fills form from the six '$'-separated parts and returns false on a damaged text; form may then
// be partly filled, so callers must look at the result first.
bool Parse(const std::string& stored, CStoredForm& form)
{
    const QList<QByteArray> parts = QByteArray::fromStdString(stored).split('$');
    if (parts.size() != 6 || parts[0] != kScheme) return false;
    bool ok = false;
    form.iterations = parts[1].toInt(&ok);
    if (!ok || form.iterations < 1 || form.iterations > CAccessCodes::kMaxIterations) return false;
    form.exactSalt = QByteArray::fromHex(parts[2]);
    form.exactHash = QByteArray::fromHex(parts[3]);
    form.foldedSalt = QByteArray::fromHex(parts[4]);
    form.foldedHash = QByteArray::fromHex(parts[5]);
    // A hash must decode to 32 bytes, which is 64 hex digits, the length Derive returns. A salt
    // may have any length but zero.
    return !form.exactSalt.isEmpty() && !form.foldedSalt.isEmpty() && form.exactHash.size() == kHashBytes &&
           form.foldedHash.size() == kHashBytes;
}

QByteArray Derive(const std::string& text, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, QByteArray::fromStdString(text), salt,
                                              iterations, kHashBytes);
}

// Works byte by byte with toupper, so "ab1" gives "AB1". MakeStoredForm and Matches must fold in
// the same way, or the second hash would no longer match.
std::string Capitals(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Compares in time that does not depend on where the first difference is.
bool SameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Hashes of the shipped codes (made once with scripts/hash_access_code.py).
constexpr const char* kShippedFirst =
    "pbkdf2-sha256$20000$7f31b53245d5c56b591bdb2c47c06e5c$"
    "59fff92c39311b34b80a0648070efe0503bdcea5e7a41dd91dc20a351c8eacd6$856d2068504a7cfea33aba1fd145bd84$"
    "6886752944601b82bcc6a9a750e83c1703cb3f82df1757a1899adfe3a5d7d093";
constexpr const char* kShippedSecond =
    "pbkdf2-sha256$20000$f8e4ea0cde737c47db7c65afc6a3327f$"
    "f7110dfed7788420a86dcb6fc71f9e8110a4c15748b9831e28da02c1c0e13740$5c1981b6b02f9372920ec950c8d51712$"
    "561a1a2524b5d1855933a0f8ecefbed092d0c00f1b7adcb9b8f342caa042705c";

} // namespace

CAccessCodes::CAccessCodes(std::string first, std::string second)
    : m_first(std::move(first)), m_second(std::move(second))
{
}

const char* CAccessCodes::DefaultFirst() { return kShippedFirst; }
const char* CAccessCodes::DefaultSecond() { return kShippedSecond; }

// Empty input is turned away before any hashing. The first form wins: if both stored forms accept
// the text, the result is kAccessFirst alone. A miss costs up to two key derivations.
uint32_t CAccessCodes::Match(const std::string& typed, bool ignoreCase) const
{
    if (typed.empty()) return 0;
    if (Matches(m_first, typed, ignoreCase)) return kAccessFirst;
    if (Matches(m_second, typed, ignoreCase)) return kAccessSecond;
    return 0;
}

bool CAccessCodes::Matches(const std::string& stored, const std::string& typed, bool ignoreCase)
{
    CStoredForm form;
    if (!Parse(stored, form)) return false;
    if (ignoreCase) return SameBytes(Derive(Capitals(typed), form.foldedSalt, form.iterations), form.foldedHash);
    return SameBytes(Derive(typed, form.exactSalt, form.iterations), form.exactHash);
}

// Salts are decoded and written again as lower-case hex. The iteration count goes in unchecked;
// IsWellFormed tells whether Parse would accept the result.
std::string CAccessCodes::MakeStoredForm(const std::string& code, const std::string& exactSaltHex,
                                         const std::string& foldedSaltHex, int iterations)
{
    const QByteArray exactSalt = QByteArray::fromHex(QByteArray::fromStdString(exactSaltHex));
    const QByteArray foldedSalt = QByteArray::fromHex(QByteArray::fromStdString(foldedSaltHex));
    QByteArray out = QByteArray(kScheme) + '$' + QByteArray::number(iterations) + '$' + exactSalt.toHex() + '$' +
                     Derive(code, exactSalt, iterations).toHex() + '$' + foldedSalt.toHex() + '$' +
                     Derive(Capitals(code), foldedSalt, iterations).toHex();
    return out.toStdString();
}

bool CAccessCodes::IsWellFormed(const std::string& stored)
{
    CStoredForm form;
    return Parse(stored, form);
}

} // namespace vidi::shell
