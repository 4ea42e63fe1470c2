// The register under test: a SQLite file in a scratch folder, or the throw-away PostgreSQL
// database named by VIDI_TEST_PG_URI (emptied before each test).
#pragma once

#include "fleet/fleet_register.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace vidi::test {

inline bool InCi()
{
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

inline const char* PostgresUri()
{
    const char* uri = std::getenv("VIDI_TEST_PG_URI");
    return uri && *uri ? uri : nullptr;
}

// Drops every table of the register so the next Open starts from an empty database.
inline void EmptyPostgres(const std::string& uri)
{
    fleet::CFleetRegister reg;
    ASSERT_TRUE(reg.OpenUnmigrated(uri)) << reg.Error();
    ASSERT_TRUE(reg.Exec("DROP TABLE IF EXISTS session_event, session, atmospheric, reading, alarm, sensor, download, "
                         "instrument, schema_version CASCADE"))
        << reg.Error();
}

class CRegisterTest : public testing::TestWithParam<fleet::Engine> {
protected:
    void SetUp() override
    {
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        m_dir = std::filesystem::temp_directory_path() / ("vidi-fleet-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        if (GetParam() == fleet::Engine::PostgreSQL) {
            const char* uri = PostgresUri();
            if (!uri) {
                if (InCi()) FAIL() << "VIDI_TEST_PG_URI is not set: CI must give the PostgreSQL tests a database (.ci/run)";
                GTEST_SKIP() << "PostgreSQL tests need VIDI_TEST_PG_URI=postgresql://USER@HOST:PORT/DB naming a throw-away "
                                "database (.ci/run starts one); skipped on this machine";
            }
            m_location = uri;
            EmptyPostgres(m_location);
        } else {
            m_location = (m_dir / "fleet.sqlite").string();
        }
    }
    void TearDown() override
    {
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
    }

    std::string m_location;
    std::filesystem::path m_dir;
};

inline std::string EngineName(const testing::TestParamInfo<fleet::Engine>& info)
{
    return info.param == fleet::Engine::SQLite ? "SQLite" : "PostgreSQL";
}

} // namespace vidi::test
