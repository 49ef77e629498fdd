#include "platform/db/http_backend.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/db/db_log.hpp"
#include "support/fake_http_server.hpp"

namespace platform::db {
namespace {

using test::FakeHttpServer;
using test::HttpFault;
using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;

TEST(ServerUrl, SplitsTheOriginTheDatabaseAndTheUserAndShowsNoPassword) {
  struct Case {
    const char* url;
    const char* origin;  // nullptr: refused, with `error` in the reason
    const char* database;
    const char* user;
    const char* password;
    const char* redacted;
    const char* error;
  };
  const Case cases[] = {
      {"http://127.0.0.1:5984/carrom", "http://127.0.0.1:5984", "carrom", "", "",
       "http://127.0.0.1:5984/carrom", ""},
      {"https://ann:s%40cret@db.example.com:6984/carrom/", "https://db.example.com:6984", "carrom", "ann",
       "s@cret", "https://ann:***@db.example.com:6984/carrom", ""},
      {"https://db.example.com/world_2", "https://db.example.com", "world_2", "", "",
       "https://db.example.com/world_2", ""},
      {"ftp://db.example.com/carrom", nullptr, "", "", "", "", "http:// or https://"},
      {"http://db.example.com", nullptr, "", "", "", "", "database name"},
      {"http://db.example.com/Carrom", nullptr, "", "", "", "", "database name"},
      {"http://db.example.com/a/b", nullptr, "", "", "", "", "database name"},
      {"http://ann:%zz@db.example.com/carrom", nullptr, "", "", "", "", "user part"},
      {"http://db example.com/carrom", nullptr, "", "", "", "", "host"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    std::string error;
    std::optional<ServerAddress> address = ParseServerUrl(c.url, error);
    if (c.origin == nullptr) {
      EXPECT_FALSE(address.has_value());
      EXPECT_THAT(error, HasSubstr(c.error));
      continue;
    }
    ASSERT_TRUE(address.has_value()) << error;
    EXPECT_EQ(address->origin, c.origin);
    EXPECT_EQ(address->database, c.database);
    EXPECT_EQ(address->user, c.user);
    EXPECT_EQ(address->password, c.password);
    EXPECT_EQ(address->redacted, c.redacted);
  }
}

TEST(ServerUrl, RedactionHidesEveryPasswordInAText) {
  EXPECT_EQ(RedactUrl("at http://ann:pw@h:1/db and https://bob:x%3Ay@h2/db2 now"),
            "at http://ann:***@h:1/db and https://bob:***@h2/db2 now");
  EXPECT_EQ(RedactUrl("http://h:5984/db"), "http://h:5984/db");
  EXPECT_EQ(RedactUrl("http://ann@h/db"), "http://ann@h/db");
}

// A database on a fake server whose every answer has one fault. The client's timeouts are short,
// so that a server that never answers costs a third of a second.
struct FaultyServer {
  explicit FaultyServer(HttpFault fault) : server(fault) {
    HttpOptions options;
    options.url = server.Url();
    options.requestTimeout = std::chrono::milliseconds(300);
    options.changesTimeout = std::chrono::milliseconds(300);
    std::string error;
    database = std::make_unique<Database>(OpenHttpBackend(options, error));
  }
  FakeHttpServer server;
  std::unique_ptr<Database> database;
};

struct FaultCase {
  HttpFault fault;
  const char* reason;  // a regular expression found in every failure's text
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << test::FaultName(c.fault);
}

class HttpFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(HttpFaults, EveryOperationFailsWithItsReasonAndNoCallerWaitsForTheServer) {
  FaultyServer faulty(GetParam().fault);
  Database& database = *faulty.database;
  const Reference record = database.GetReference("LeaderBoard").Child("k1");

  std::promise<WriteResult> wrote;
  record.SetRawJsonValue(R"({"userName":"Ann","score":5})",
                         [&](const WriteResult& r) { wrote.set_value(r); });
  std::future<WriteResult> written = wrote.get_future();
  if (GetParam().fault == HttpFault::kSilent) {
    // The call returned while the server had not answered: the caller (the frame) never waits.
    EXPECT_EQ(written.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  }
  const WriteResult write = written.get();
  EXPECT_FALSE(write.ok);
  EXPECT_THAT(write.error, ContainsRegex(GetParam().reason));

  const Query top = database.GetReference("LeaderBoard").OrderByChild("score").LimitToLast(20);
  std::promise<ValueEvent> read;
  top.GetValueAsync([&](const ValueEvent& e) { read.set_value(e); });
  const ValueEvent event = read.get_future().get();
  EXPECT_FALSE(event.Ok());
  EXPECT_THAT(event.error, ContainsRegex(GetParam().reason));

  std::promise<CountResult> count;
  top.CountAbove("k1", [&](const CountResult& r) { count.set_value(r); });
  const CountResult counted = count.get_future().get();
  EXPECT_FALSE(counted.count.has_value());
  EXPECT_THAT(counted.error, ContainsRegex(GetParam().reason));

  // A listener hears the failure and nothing that looks like data.
  int errors = 0;
  int states = 0;
  const ListenId id = top.Listen([&](const ValueEvent& e) { e.Ok() ? ++states : ++errors; });
  database.Flush();
  database.DrainMainThreadQueue();
  database.Unlisten(id);
  EXPECT_EQ(states, 0);
  EXPECT_EQ(errors, 1);
}

INSTANTIATE_TEST_SUITE_P(
    EachFault, HttpFaults,
    ::testing::Values(FaultCase{HttpFault::kDown, "Failed to connect"},
                      FaultCase{HttpFault::kRefusing,
                                "reset by peer|Couldn't connect|Empty reply|Send failure|not connected"},
                      FaultCase{HttpFault::kSilent, "timed out"},
                      FaultCase{HttpFault::kServerError, "answered 500: function_clause"},
                      FaultCase{HttpFault::kGarbage, "the server's answer"},
                      FaultCase{HttpFault::kHuge, "longer than 1048576 bytes"},
                      FaultCase{HttpFault::kDropsHalfway, "transfer closed"}),
    [](const ::testing::TestParamInfo<FaultCase>& param) {
      return std::string(test::FaultName(param.param.fault));
    });

TEST(HttpBackend, NoRequestIsRetriedAndTheEndOfTheGameDoesNotWaitForASilentServer) {
  FakeHttpServer server(HttpFault::kServerError);
  {
    HttpOptions options;
    options.url = server.Url();
    std::string error;
    Database database(OpenHttpBackend(options, error));
    std::promise<WriteResult> wrote;
    database.GetReference("PlayerData").Child("k1").SetValue("Opened", [&](const WriteResult& r) {
      wrote.set_value(r);
    });
    EXPECT_FALSE(wrote.get_future().get().ok);
    EXPECT_EQ(server.Requests(), 1);
  }
  FakeHttpServer silent(HttpFault::kSilent);
  HttpOptions options;
  options.url = silent.Url();  // the default timeout of 10 s
  options.endGrace = std::chrono::milliseconds(200);
  std::string error;
  auto database = std::make_unique<Database>(OpenHttpBackend(options, error));
  std::promise<WriteResult> wrote;
  database->GetReference("PlayerData").Child("k2").SetValue("Opened", [&](const WriteResult& r) {
    wrote.set_value(r);
  });
  const auto start = std::chrono::steady_clock::now();
  database.reset();  // waits a moment for the write, then stops it
  EXPECT_FALSE(wrote.get_future().get().ok);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(HttpBackend, CredentialsNeverReachTheLog) {
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
  DbLog().sinks().push_back(sink);
  FakeHttpServer server(HttpFault::kServerError);
  std::string url = server.Url();
  url.insert(url.find("//") + 2, "admin:hunter2secret@");
  {
    HttpOptions options;
    options.url = url;
    std::string error;
    Database database(OpenHttpBackend(options, error));
    database.SignUp("KEY1", "playerpassword9", {});
    database.SignIn("KEY1", "playerpassword9");
    database.GetReference("LeaderBoard").Child("KEY1").SetRawJsonValue(R"({"userName":"Ann","score":5})");
    database.Flush();
  }
  DbLog().sinks().pop_back();
  const std::vector<std::string> lines = sink->last_formatted();
  ASSERT_GE(lines.size(), 2u);  // the sign-up's and the write's failures
  for (const std::string& line : lines) {
    EXPECT_THAT(line, Not(HasSubstr("hunter2secret")));
    EXPECT_THAT(line, Not(HasSubstr("playerpassword9")));
    EXPECT_THAT(line, HasSubstr("admin:***@"));
  }
}

}  // namespace
}  // namespace platform::db
