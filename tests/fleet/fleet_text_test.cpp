// The register's texts: CSV fields, ISO-8601 times, typed dates and register locations.
#include "fleet/civil_time.h"
#include "fleet/csv.h"
#include "fleet/log_csv.h"
#include "fleet/register_location.h"

#include "data/ole_date_time.h"

#include <gtest/gtest.h>

namespace vidi::fleet {
namespace {

TEST(FleetCsv, QuotesOnlyWhereNeeded)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"CO", "CO"},           {"", ""},
        {"a,b", "\"a,b\""},     {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""}, {" padded", "\" padded\""},
        {"Site: 6", "Site: 6"}, {"%LEL", "%LEL"},
    };
    for (const auto& c : cases) EXPECT_EQ(CsvField(c.in), c.out) << c.in;
    EXPECT_EQ(CsvField("a;b", ';'), "\"a;b\"");
    EXPECT_EQ(CsvField("a,b", ';'), "a,b");
    EXPECT_EQ(CsvLine({"serial", "a,b", ""}), "serial,\"a,b\",\n");
    // The export setting: up to two characters, any of which inside a field quotes it;
    // empty means a comma and the two characters \t a TAB.
    EXPECT_EQ(CsvLine({"a;", "b", "c:d"}, std::string(";:")), "\"a;\";:b;:\"c:d\"\n");
    EXPECT_EQ(ExportDelimiter(""), ",");
    EXPECT_EQ(ExportDelimiter("\\t"), "\t");
    EXPECT_EQ(ExportDelimiter(";"), ";");
}

TEST(FleetCsv, AFormulaIsWrittenAsTextThenQuotedAsUsual)
{
    EXPECT_EQ(CsvLine({"=1+2", "-2.5", "+SUM(1)", "@A,B", "-2+3"}), "'=1+2,-2.5,'+SUM(1),\"'@A,B\",'-2+3\n");
    EXPECT_EQ(CsvField("=HYPERLINK(\"x\")"), "\"'=HYPERLINK(\"\"x\"\")\"");
    EXPECT_EQ(CsvField("\t=1", '\t'), "\"'\t=1\"");
}

TEST(FleetCsv, NumbersUseAPointAndTheShortestDigits)
{
    EXPECT_EQ(CsvNumber(20.9), "20.9");
    EXPECT_EQ(CsvNumber(500.0), "500");
    EXPECT_EQ(CsvNumber(-2.5), "-2.5");
    EXPECT_EQ(CsvNumber(0.005), "0.005");
    EXPECT_EQ(CsvNumber(std::nullopt), "");
}

TEST(FleetTime, DayNumbersRoundTrip)
{
    EXPECT_EQ(DayNumber(1970, 1, 1), 0);
    EXPECT_EQ(DayNumber(2000, 3, 1), 11017);
    EXPECT_EQ(IsoDate(DayNumber(2026, 10, 29) + 90), "2027-01-27");
    EXPECT_EQ(IsoDate(DayNumber(2024, 2, 28) + 1), "2024-02-29");
}

TEST(FleetTime, IsoTimesCarryTheLocalOffset)
{
    // The tests run in EST5EDT.
    EXPECT_EQ(IsoTime(MakeLocalTime(2026, 1, 15, 8, 30, 5)), "2026-01-15T08:30:05-05:00");
    EXPECT_EQ(IsoTime(MakeLocalTime(2026, 7, 15, 8, 30, 5)), "2026-07-15T08:30:05-04:00");
}

TEST(FleetTime, ParsesTypedTimes)
{
    EXPECT_EQ(ParseIsoTime("2026-03-01"), MakeLocalTime(2026, 3, 1));
    EXPECT_EQ(ParseIsoTime("2026-03-01T08:15"), MakeLocalTime(2026, 3, 1, 8, 15, 0));
    EXPECT_EQ(ParseIsoTime("2026-03-01 08:15:30"), MakeLocalTime(2026, 3, 1, 8, 15, 30));
    EXPECT_EQ(ParseIsoTime("2026-03-01T08:15:00Z"), std::time_t(1772352900));
    EXPECT_EQ(ParseIsoTime("2026-03-01T10:15:00+02:00"), std::time_t(1772352900));
    for (const char* bad : {"", "2026-3-1", "2026-02-30", "2026-13-01", "2026-03-01T25:00", "yesterday", "2026-03-01T08:15+2"})
        EXPECT_FALSE(ParseIsoTime(bad)) << bad;
}

TEST(FleetLocation, FilesAndConnectionUris)
{
    CRegisterLocation l;
    std::string error;
    ASSERT_TRUE(ParseRegisterLocation("/tmp/fleet.sqlite", l, error));
    EXPECT_FALSE(l.postgres);
    EXPECT_EQ(l.sqlitePath, "/tmp/fleet.sqlite");

    ASSERT_TRUE(ParseRegisterLocation("postgresql://safety@db.example:5433/fleet?sslmode=require", l, error)) << error;
    EXPECT_TRUE(l.postgres);
    EXPECT_EQ(l.host, "db.example");
    EXPECT_EQ(l.port, 5433);
    EXPECT_EQ(l.user, "safety");
    EXPECT_EQ(l.database, "fleet");
    EXPECT_EQ(l.options.at("sslmode"), "require");

    ASSERT_TRUE(ParseRegisterLocation("postgresql:///fleet?host=/run/postgresql&service=site1", l, error)) << error;
    EXPECT_EQ(l.host, "/run/postgresql");
    EXPECT_EQ(l.options.at("service"), "site1");
    // Schemes are case-insensitive.
    for (const char* uri : {"Postgresql://db/fleet", "POSTGRESQL://db/fleet", "Postgres://db/fleet"}) {
        ASSERT_TRUE(ParseRegisterLocation(uri, l, error)) << uri << ": " << error;
        EXPECT_TRUE(l.postgres) << uri;
        EXPECT_EQ(l.database, "fleet");
    }
    // A colon after the first slash is part of a file path; "./" makes any name a path.
    for (const char* path : {"/srv/a:b/fleet.sqlite", "./postgresql:db", "fleet.sqlite", "C1/x:y"}) {
        ASSERT_TRUE(ParseRegisterLocation(path, l, error)) << path << ": " << error;
        EXPECT_FALSE(l.postgres);
        EXPECT_EQ(l.sqlitePath, path);
    }
}

TEST(FleetLocation, RefusesPasswordsAndConnectionStringTricks)
{
    const char* refused[] = {
        "postgresql://safety:secret@db/fleet",           // a password in the URI
        "postgresql://db/fleet?password=secret",         // ... or as a parameter
        "postgresql://db/fleet?sslmode=disable%20host=evil", // a blank would start another keyword
        "postgresql://db/fleet?sslmode=a'b",             // a quote
        "postgresql://db/fleet?options=-csearch_path%3Dx", // keywords outside the list
        "postgresql://db/fleet/extra",
        "Postgresql://vidi:secret@127.0.0.1:5432/x",     // the scheme in any case is a URI
        "POSTGRESQL://vidi:secret@db/x",
        "postgres://vidi:secret@db/x",
        "PostgreS://db/x?password=secret",
        "postgresql:db",                                 // a URI, not a file path
        "Postgresql:vidi:secret@db/x",
        "sqlite:fleet.sqlite",
        "file:///tmp/fleet.sqlite",
    };
    for (const char* uri : refused) {
        CRegisterLocation l;
        std::string error;
        EXPECT_FALSE(ParseRegisterLocation(uri, l, error)) << uri;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find("secret"), std::string::npos) << error;
    }
}

} // namespace
} // namespace vidi::fleet
