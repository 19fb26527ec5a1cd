// The update manifest read strictly, the dotted-version test, and the check against a local server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "services/endpoint_at.h"
#include "services/local_http_server.h"
#include "services/downloads/update_check.h"

namespace {

// Holds all four download members, so it serves both as the valid reference and as the body of the
// successful fetch case.
constexpr const char* full_manifest = R"({"latest_version":"4.6.0","force_update":true,
  "downloads":{"windows_x64":"https://x/64","windows_x86":"https://x/86","linux":"https://x/linux","mac":"https://x/mac"}})";

}  // namespace

TEST(UpdateCheck, DottedVersionsCompareAsNumbersPartByPart) {
  struct Case { const char* candidate; bool newer; };
  const Case cases[] = {
      {"4.5.1", true},  {"4.6.0", true},   {"5.0.0", true},  {"4.10.0", true}, {"4.5.0.1", true},
      {"4.5.0", false}, {"4.4.9", false},  {"4.5", false},   {"4", false},     {"", false},
      {"4.5.0.0", false}, {"3.99.99", false}, {"4.5.x", false}, {"4.6-beta", true},
  };
  for (const auto& c : cases) EXPECT_EQ(is_newer_version(c.candidate, "4.5.0"), c.newer) << c.candidate;
  EXPECT_FALSE(is_newer_version("4.5.0", "4.5"));
  // Too many digits still read as large, whatever the count: the number saturates, it never wraps.
  for (std::string huge = "9999999999999999999"; huge.size() <= 24; huge += '9') {
    EXPECT_TRUE(is_newer_version(huge, "4.5.0")) << huge;
    EXPECT_TRUE(is_newer_version("4." + huge, "4.5.0")) << huge;
    EXPECT_FALSE(is_newer_version(huge, "1" + huge)) << huge;
  }
  // The second number has 20 digits and exceeds the unsigned 64-bit range; if it wrapped around it
  // would fall below the first and compare as older, but saturated it stays larger, so the first
  // is not newer.
  EXPECT_FALSE(is_newer_version("8825588888882558888", "18825588888882558888"));
  // Both last parts saturate to the same value, so the versions compare equal and neither is
  // newer.
  EXPECT_FALSE(is_newer_version("4.5.99999999999999999999", "4.5.9999999999999999999999999"));
}

TEST(UpdateCheck, TheManifestIsReadStrictly) {
  struct Case {
    const char* name;
    const char* text;
    const char* error;  // part of the error; null: read
  };
  // Objects may list members in any order with extra members ignored, and the array form takes
  // version, force flag and downloads by position. In both forms the downloads array is read as
  // 64-bit Windows, 32-bit Windows, Linux, then Mac. Errors are matched by a substring of the
  // message.
  const Case cases[] = {
      {"all members", full_manifest, nullptr},
      {"other members ignored, any order",
       R"({"notes":{"a":1},"downloads":{"mac":"m","linux":"l","extra":2,"windows_x86":"w86","windows_x64":"w64"},
          "force_update":false,"latest_version":"4.6.0"})", nullptr},
      {"the positional array form", R"(["4.6.0",true,["w64","w86","l","m"]])", nullptr},
      {"downloads as an array inside an object",
       R"({"latest_version":"4.6.0","force_update":false,"downloads":["w64","w86","l","m"]})", nullptr},
      {"downloads without mac",
       R"({"latest_version":"4.6.0","force_update":false,"downloads":{"windows_x64":"a","windows_x86":"b","linux":"c"}})",
       "missing member \"mac\""},
      {"no force_update", R"({"latest_version":"4.6.0","downloads":["a","b","c","d"]})", "force_update"},
      {"a member twice", R"({"latest_version":"4.6.0","latest_version":"9.0.0","force_update":false,"downloads":["a","b","c","d"]})",
       "duplicate member \"latest_version\""},
      {"a download twice",
       R"({"latest_version":"4.6.0","force_update":false,"downloads":{"windows_x64":"a","windows_x86":"b","linux":"c","mac":"d","mac":"e"}})",
       "duplicate member \"mac\""},
      {"a version that is a number", R"({"latest_version":4.6,"force_update":false,"downloads":["a","b","c","d"]})",
       "not a string"},
      {"force_update as text", R"({"latest_version":"4.6.0","force_update":"yes","downloads":["a","b","c","d"]})",
       "not a boolean"},
      {"an array one short", R"(["4.6.0",true])", "2 values"},
      {"an HTML page", "<html><body>404 Not Found</body></html>", "parse error"},
      {"a bare string", R"("4.6.0")", "not an object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ManifestReading r = parse_version_info(c.text);
    // Success cases check only the version; the full field-by-field comparison follows the loop.
    if (!c.error) {
      ASSERT_TRUE(r.info.has_value()) << r.error;
      EXPECT_EQ(r.info->latest_version, "4.6.0");
      continue;
    }
    EXPECT_FALSE(r.info.has_value());
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
  const auto full = parse_version_info(full_manifest).info;
  ASSERT_TRUE(full);
  // Fields compare in the order version, force flag, then the four downloads in the same order as
  // the array form.
  EXPECT_EQ(*full, (VersionInfo{"4.6.0", true, {"https://x/64", "https://x/86", "https://x/linux", "https://x/mac"}}));
}

TEST(UpdateCheck, FetchesTheManifestWithTheTimeAndPrintsWhyItFailed) {
  struct Case {
    const char* name;
    std::function<void(TestResponse&, Gate&)> answer;
    bool read;
    const char* printed;  // start of the standard-output line
  };
  // A 404 page is reported as a JSON error, not by its status, because its body fails to parse.
  // The size case puts 10 spaces past update_manifest_limit before "{}" and expects a limit of
  // 1,048,576 in the message. Transport failures, a dropped connection or no answer within the
  // timeout, print "Request Error: ".
  const Case cases[] = {
      {"a manifest", [](TestResponse& r, Gate&) { r.body = full_manifest; }, true, ""},
      {"a 404 HTML page",
       [](TestResponse& r, Gate&) {
         r.status = 404;
         r.reason = "Not Found";
         r.body = "<html><body>Not Found</body></html>";
       },
       false, "JSON Parsing Error: "},
      {"a manifest without mac",
       [](TestResponse& r, Gate&) { r.body = R"(["4.6.0",false,{"windows_x64":"a","windows_x86":"b","linux":"c"}])"; }, false,
       "JSON Parsing Error: missing member \"mac\""},
      {"a body over 1 MB", [](TestResponse& r, Gate&) { r.body = std::string(update_manifest_limit + 10, ' ') + "{}"; }, false,
       "JSON Parsing Error: the answer is larger than 1048576 bytes"},
      {"no answer at all", [](TestResponse& r, Gate&) { r.drop = true; }, false, "Request Error: "},
      {"a server that never answers", [](TestResponse&, Gate& stalled) { stalled.wait(); }, false, "Request Error: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The handler of the never-answering case blocks on this gate, so check_for_update must give
    // up on its own within the 1500 ms timeout.
    Gate stalled;
    LocalHttpServer server;
    server.open_on_stop(stalled);
    std::optional<TestRequest> seen;
    server.route("GET", std::string(update_manifest_route), [&](const TestRequest& req, TestResponse& res) {
      seen = req;
      c.answer(res, stalled);
    });
    server.start();
    // check_for_update reaches the local server through this endpoint, as the recorded request
    // shows.
    EndpointAt updates(&Endpoints::maker_updates, server.base());
    // Taken before the call, so the t parameter can be compared against it.
    const auto before = std::chrono::system_clock::now();
    testing::internal::CaptureStdout();
    const auto info = check_for_update(std::chrono::milliseconds(1500));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(info.has_value(), c.read);
    if (c.read) {
      EXPECT_EQ(printed, "");
    } else {
      EXPECT_EQ(printed.rfind(c.printed, 0), 0u) << printed;
    }
    // Whatever is printed is a single line: the only line end, if any, is the last character.
    EXPECT_EQ(printed.find('\n'), printed.empty() ? std::string::npos : printed.size() - 1);
    ASSERT_TRUE(seen.has_value());
    // The request carries the current Unix time in seconds as t, which must lie within 2 seconds
    // of the time taken before the call.
    const auto t = std::stoll(seen->param("t"));
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(before.time_since_epoch()).count();
    EXPECT_LE(std::llabs(t - now), 2);
    EXPECT_FALSE(seen->has_header("User-Agent"));
    server.stop();
  }
}
