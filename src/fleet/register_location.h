// Where the register lives: a SQLite file (the default, in the user's application data
// folder) or a PostgreSQL database named by a connection URI. The program never keeps a
// password: a URI that holds one is refused, and libpq takes it from the user's password
// file (~/.pgpass, PGPASSFILE) or a service file (service=NAME).
#pragma once

#include <map>
#include <string>

namespace vidi::fleet {

struct CRegisterLocation {
    bool postgres = false;
    std::string sqlitePath;                     // SQLite
    std::string host, database, user;           // PostgreSQL
    int port = -1;                              // -1: libpq's default
    std::map<std::string, std::string> options; // libpq connection keywords (service, sslmode, ...)
    std::string display;                        // shown in messages; never a secret
};

// The default register file: "<application data>/fleet.sqlite".
std::string DefaultRegisterPath();

// The register the user chose: `option` (--register) when it is not empty, else the
// environment variable VIDI_REGISTER when set and not empty, else the default file.
std::string ChooseRegister(const std::string& option);

// Parses a location: "postgresql://[user@][host][:port]/database[?key=value&...]" (also
// "postgres://", the scheme in any case) or a file path. A file path that begins like a URI
// (a scheme and ':' before any '/', such as "postgresql:db") is refused.
// The URI keys allowed are libpq's service, sslmode, sslrootcert, sslcert, sslkey,
// connect_timeout, application_name, host and target_session_attrs. False with `error` set for a password, an unknown key or a value
// that could change the connection string.
bool ParseRegisterLocation(const std::string& text, CRegisterLocation& out, std::string& error);

} // namespace vidi::fleet
