/*
 * Finds out which register to use and splits its name into parts. ChooseRegister picks the text,
 * and ParseRegisterLocation takes it as a PostgreSQL URI if it starts with one of two schemes,
 * else as a SQLite file path. A URI passes a password check, a list of allowed parameters and a
 * character check on its values, because the parts later go into libpq's connection text. The
 * result is meant to be used only when parsing returns true, as a refusal may come after some
 * fields are filled.
 */
#include "fleet/register_location.h"

#include <QDir>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

#include <cstdlib>

namespace vidi::fleet {

std::string DefaultRegisterPath()
{
    // The generic data location does not include the application's name, so the path adds its own
    // folder and is the same for every program that calls this. The pending list's default folder
    // is the same one.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("Ardentec/Sentrova Vidi/fleet.sqlite")).toStdString();
}

std::string ChooseRegister(const std::string& option)
{
    if (!option.empty()) return option;
    if (const char* env = std::getenv("VIDI_REGISTER"); env && *env) return env;
    return DefaultRegisterPath();
}

namespace {

// Keys are compared exactly, including case; one that is not listed is refused rather than passed
// on.
const char* const kAllowedKeys[] = {"service",     "sslmode",          "sslrootcert", "sslcert",
                                    "sslkey",      "connect_timeout",  "application_name", "host",
                                    "target_session_attrs"};

// A value goes into libpq's "key=value" text as it is, so it may hold no blank, quote,
// backslash or semicolon (the driver turns ';' into a separator).
bool SafeValue(const QString& v)
{
    // An empty value is refused, so "sslmode=" fails. Callers with optional parts must test for
    // empty first.
    if (v.isEmpty()) return false;
    for (QChar c : v) {
        // Letters and digits of any script pass. Whatever is not named here fails, including '='
        // and '%'.
        const bool ok = c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.' || c == u'/' || c == u':' || c == u'@' ||
                        c == u',' || c == u'+' || c == u'~';
        if (!ok) return false;
    }
    return true;
}

// The scheme of a URI ("name:" before any '/', RFC 3986: a letter, then letters, digits,
// '+', '-' or '.'), or empty when `text` does not begin with one.
std::string UriScheme(const std::string& text)
{
    const size_t colon = text.find(':');
    // Without a '/' find returns npos, the largest value, so the comparison is false and the
    // scheme test goes on. "./a:b" has its '/' before the colon and gives no scheme, while
    // "postgresql:db" gives "postgresql".
    if (colon == std::string::npos || colon == 0 || text.find('/') < colon) return {};
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(text[0])) return {};
    for (size_t i = 1; i < colon; ++i) {
        const char c = text[i];
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return {};
    }
    return text.substr(0, colon);
}

} // namespace

bool ParseRegisterLocation(const std::string& text, CRegisterLocation& out, std::string& error)
{
    out = {};
    const QString s = QString::fromStdString(text);
    // Schemes are case-insensitive: "POSTGRESQL://" is as much a connection URI as the usual
    // spelling, and is never taken for a folder named after it (its password on disk).
    if (!s.startsWith(u"postgresql://", Qt::CaseInsensitive) && !s.startsWith(u"postgres://", Qt::CaseInsensitive)) {
        if (text.empty()) {
            error = "no register file given";
            return false;
        }
        if (const std::string scheme = UriScheme(text); !scheme.empty()) {
            error = "'" + scheme + ":...' looks like a URI, not a register file: a PostgreSQL register is named " +
                    "postgresql://[user@]host[:port]/database; a file whose name holds a colon is named with its folder " +
                    "(./NAME)";
            return false;
        }
        out.sqlitePath = text;
        out.display = text;
        return true;
    }
    // Strict mode reports a malformed URI as invalid where the tolerant mode would try to repair
    // it.
    const QUrl url(s, QUrl::StrictMode);
    if (!url.isValid()) {
        error = "not a valid connection URI: " + url.errorString().toStdString();
        return false;
    }
    // Tested before any part is copied, so a refused password never reaches `out`.
    if (!url.password().isEmpty()) {
        error = "the connection URI holds a password; the program never stores one: put it in the PostgreSQL password file "
                "(~/.pgpass) or a service file and leave it out of the URI";
        return false;
    }
    out.postgres = true;
    out.host = url.host().toStdString();
    out.user = url.userName().toStdString();
    out.port = url.port(-1);
    QString db = url.path();
    // Only the leading '/' goes: "/fleet" names the database "fleet", while "/a/b" leaves "a/b"
    // and is refused below. An empty path leaves the name empty.
    if (db.startsWith(u'/')) db.remove(0, 1);
    out.database = db.toStdString();
    if (db.contains(u'/')) {
        error = "the connection URI names more than one database";
        return false;
    }
    // Values are percent-decoded before the checks, so a blank written as "%20" is seen as a blank
    // and refused.
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        bool allowed = false;
        for (const char* k : kAllowedKeys) allowed = allowed || key == QLatin1String(k);
        // Neither key is on the allowed list; testing them first gives the user the advice on
        // passwords instead of "unknown parameter".
        if (key == u"password" || key == u"passfile") {
            error = "the connection URI holds a password; the program never stores one: put it in the PostgreSQL password file "
                    "(~/.pgpass) or a service file and leave it out of the URI";
            return false;
        }
        if (!allowed) {
            error = "the connection URI has the unknown parameter '" + key.toStdString() + "'";
            return false;
        }
        if (!SafeValue(value)) {
            error = "the connection URI parameter '" + key.toStdString() + "' has a value that is not allowed";
            return false;
        }
        if (key == u"host") out.host = value.toStdString();
        else out.options[key.toStdString()] = value.toStdString();
    }
    // Checked after the loop because the host may have come from the parameters. Empty parts are
    // allowed and skipped, since SafeValue would refuse them.
    for (const std::string* part : {&out.host, &out.user, &out.database}) {
        if (!part->empty() && !SafeValue(QString::fromStdString(*part))) {
            error = "the connection URI has a host, user or database name that is not allowed";
            return false;
        }
    }
    QUrl shown = url;
    shown.setPassword({});
    out.display = shown.toString().toStdString();
    return true;
}

} // namespace vidi::fleet
