/*
 * Tests download_engine_stream end to end against a local HTTP server that answers HEAD and GET
 * for the engine file and GET for its checksum file, recording each event the callback receives.
 * The table test seeds each case's folder with an existing target, a stale partial file or a
 * folder in the target's place. It then checks that every event but the last is a progress item,
 * and checks the last event's kind and text, the target's bytes afterwards, how many engine GETs
 * the server counted, and that no partial file is left. The other tests cover the progress
 * arithmetic of download_progress, an answer without Content-Length, a stop requested mid-download
 * and an unreachable port.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "services/local_http_server.h"
#include "services/downloads/engine_download.h"
#include "services/downloads/sha256.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// Both routes are used to match requests: the checksum file lives at the engine's route plus
// checksum_suffix, so the engine route is a prefix of checksum_route.
const std::string route(engine_download_route);
const std::string checksum_route = route + std::string(checksum_suffix);

// Bigger than the write buffer and than one network read, so it arrives in several chunks.
std::string engine_bytes(std::size_t size, char salt = 0) {
  // Each byte mixes i * 131, i / 7 and the salt before keeping the low eight bits, so the content
  // varies along the file and depends on the salt; for i = 7 with salt 0 that is (917 + 1) & 0xff
  // = 150, and salt 1 gives 151.
  std::string out(size, '\0');
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>((i * 131 + i / 7 + salt) & 0xff);
  return out;
}

// The default stop_token has no stop state, so this download can never be stopped. The vector is
// read only after download_engine_stream returns, so the tests rely on every event reaching the
// callback before that call ends.
std::vector<EngineDownloadEvent> run_download(const std::string& url, const fs::path& target) {
  std::vector<EngineDownloadEvent> events;
  download_engine_stream(url, target, std::stop_token{}, [&](EngineDownloadEvent e) { events.push_back(std::move(e)); });
  return events;
}

// What the maker's download service answers.
struct Served {
  std::string body;
  // This status applies only to the engine route; the checksum route keeps the response's default
  // status unless the checksum is absent.
  int status = 200;
  std::optional<std::size_t> announced;  // more than the body: the connection drops early
  std::optional<std::string> checksum;   // none: the checksum file is missing
};

class DownloadService {
 public:
  explicit DownloadService(Served served) : served_(std::move(served)) {
    // HEAD and GET share one answer, but only GET is counted, so gets() tells whether the body was
    // actually fetched, not whether its size was probed.
    const auto answer = [this](const TestRequest& req, TestResponse& res) {
      if (req.method == "GET") ++gets_;
      res.status = served_.status;
      // Any status other than 200 is sent with the reason "Not Found", which is why the 404 case
      // expects the text "404 Not Found".
      res.reason = served_.status == 200 ? "OK" : "Not Found";
      res.body = served_.body;
      res.announced_length = served_.announced;
    };
    server_.route("HEAD", route, answer);
    server_.route("GET", route, answer);
    // Checksum requests are not counted in gets_. A missing checksum answers 404, and the cases
    // expect the download to stop there with no engine GET.
    server_.route("GET", checksum_route, [this](const TestRequest&, TestResponse& res) {
      if (served_.checksum) {
        res.body = *served_.checksum;
      } else {
        res.status = 404;
        res.reason = "Not Found";
        res.body = "no checksum";
      }
    });
    // The routes are registered before start, so no request can reach the server before it has a
    // handler.
    server_.start();
  }
  std::string url() const { return server_.base() + route; }
  // The counter is written by the server's handler and read on the test thread, hence the atomic
  // load.
  int gets() const { return gets_.load(); }

 private:
  Served served_;
  LocalHttpServer server_;
  std::atomic<int> gets_{0};
};

enum class Final { Finished, AlreadyInstalled, Failed };

// Anything that is neither Finished nor AlreadyInstalled counts as Failed, including a progress
// item, so a list that ends on progress fails the kind check and final_text then shows
// "(progress)" in the message.
Final final_kind(const EngineDownloadEvent& e) {
  if (std::holds_alternative<EngineDownloadFinished>(e)) return Final::Finished;
  if (std::holds_alternative<EngineAlreadyInstalled>(e)) return Final::AlreadyInstalled;
  return Final::Failed;
}

std::string final_text(const EngineDownloadEvent& e) {
  if (auto* f = std::get_if<EngineDownloadFailed>(&e)) return f->error;
  if (auto* f = std::get_if<EngineDownloadFinished>(&e)) return f->path;
  if (auto* f = std::get_if<EngineAlreadyInstalled>(&e)) return f->path;
  return "(progress)";
}

// Only the owner's execute bit is checked, not the group's or others'.
bool is_executable(const fs::path& p) {
  return (fs::status(p).permissions() & fs::perms::owner_exec) != fs::perms::none;
}

}  // namespace

TEST(EngineDownload, OutcomesAgainstTheDownloadService) {
  // With 700,000 bytes the body is larger than the write buffer and one network read, so the file
  // arrives in several chunks.
  const std::string body = engine_bytes(700'000);
  const std::string digest = sha256_hex(body);
  // Salt 1 shifts every byte by one before masking, so this file has the body's size but differs
  // at every byte; it is the case where a matching size alone must not count as installed.
  const std::string same_size_other = engine_bytes(body.size(), 1);
  // Served with an announced length of the full body, these 350,000 bytes make the connection drop
  // early.
  const std::string half = body.substr(0, body.size() / 2);

  struct Case {
    const char* name;
    Served served;
    std::optional<std::string> existing;  // the target's bytes before
    std::optional<std::string> partial;   // a stale partial file from an earlier attempt
    const char* target = "sf18.exe";      // relative to the case's folder
    bool folder_in_place = false;         // a folder where the engine should go
    Final final;
    std::string text;                     // the failure text; for success the target path
    std::optional<std::string> after;     // the target's bytes afterwards; none: no file
    // Engine GETs the server should count; 0 means the download ended on the checksum or an
    // existing file without fetching the body.
    int gets;
  };
  // The checksum is read before the body: the missing and malformed checksum cases expect 0 GETs.
  // The existing-file cases show that only a file with the body's exact bytes is accepted without
  // a GET, while one of equal size with other bytes is fetched and replaced. The missing-folder
  // and folder-in-place cases still expect one GET, so in them the body is requested before the
  // target is written.
  const Case cases[] = {
      {"a complete download with a matching checksum is installed",
       {body, 200, {}, digest + "  stockfish.exe\n"}, {}, {}, "sf18.exe", false, Final::Finished, "", body, 1},
      {"a stale partial file is emptied first", {body, 200, {}, digest}, {}, "junk from before", "sf18.exe", false,
       Final::Finished, "", body, 1},
      {"a truncated body is refused", {half, 200, body.size(), digest}, {}, {}, "sf18.exe", false, Final::Failed,
       truncated_text, std::nullopt, 1},
      {"a truncated body leaves the installed engine as it was", {half, 200, body.size(), digest}, "old engine", {},
       "sf18.exe", false, Final::Failed, truncated_text, "old engine", 1},
      {"a 404 is a failure, not an engine", {"no such file", 404, {}, digest}, {}, {}, "sf18.exe", false,
       Final::Failed, "The engine download failed: 404 Not Found", std::nullopt, 1},
      {"a wrong checksum discards the file", {body, 200, {}, sha256_hex("something else")}, {}, {}, "sf18.exe", false,
       Final::Failed, checksum_mismatch_text, std::nullopt, 1},
      {"no published checksum: nothing is downloaded", {body, 200, {}, std::nullopt}, {}, {}, "sf18.exe", false,
       Final::Failed, "The engine's checksum could not be fetched: 404 Not Found", std::nullopt, 0},
      {"a published checksum that is no digest", {body, 200, {}, "<html>oops</html>"}, {}, {}, "sf18.exe", false,
       Final::Failed, "The engine's published checksum is not a SHA-256 digest", std::nullopt, 0},
      {"an existing file of the announced size is already installed", {body, 200, {}, digest}, body, {}, "sf18.exe",
       false, Final::AlreadyInstalled, "", body, 0},
      {"an existing file of that size with other bytes is replaced", {body, 200, {}, digest}, same_size_other, {},
       "sf18.exe", false, Final::Finished, "", body, 1},
      {"a target folder that does not exist", {body, 200, {}, digest}, {}, {}, "missing/sf18.exe", false,
       Final::Failed, create_failed_text, std::nullopt, 1},
      {"a folder in the engine's place", {body, 200, {}, digest}, {}, {}, "sf18.exe", true, Final::Failed,
       finalize_failed_text, std::nullopt, 1},
  };

  // Each case gets a fresh folder and a fresh service, so files and GET counts never carry over
  // from one case to the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder dir("engine-download");
    const fs::path target = dir.path / c.target;
    // The existing file is written before the service starts. An ofstream gives it no execute bit,
    // so the check further down shows the download set that bit on the already-installed path too.
    if (c.existing) std::ofstream(target, std::ios::binary) << *c.existing;
    if (c.partial) std::ofstream(partial_download_path(target), std::ios::binary) << *c.partial;
    // A non-empty folder where the file should go; the download must fail to put the engine there
    // and leave the folder and its contents alone.
    if (c.folder_in_place) fs::create_directories(target / "inside");
    DownloadService service(c.served);

    const auto events = run_download(service.url(), target);

    ASSERT_FALSE(events.empty());
    // Every event before the last must be progress, so exactly one outcome ends the list.
    for (std::size_t i = 0; i + 1 < events.size(); ++i)
      ASSERT_TRUE(std::holds_alternative<EngineDownloadProgress>(events[i])) << "item " << i;
    EXPECT_EQ(final_kind(events.back()), c.final) << final_text(events.back());
    // On success the text is the target's path, so success cases leave text empty in the table.
    EXPECT_EQ(final_text(events.back()), c.final == Final::Failed ? c.text : target.string());
    EXPECT_EQ(read_text_if_file(target), c.after);
    EXPECT_EQ(service.gets(), c.gets);
    // Whatever happened, no half-written engine is left beside the target.
    EXPECT_FALSE(fs::exists(partial_download_path(target)));
    // Executability is checked only when a file is expected and the outcome is not a failure.
    if (c.after && c.final != Final::Failed) {
      EXPECT_TRUE(is_executable(target));
    }
    if (c.folder_in_place) {
      EXPECT_TRUE(fs::is_directory(target / "inside"));
    }
  }
}

// At 900,000 bytes the body arrives in several chunks, and the HEAD answer announces the full size
// before any bytes are written.
TEST(EngineDownload, ProgressFirstReportsTheTotalThenEveryChunkUpToTheWholeFile) {
  const std::string body = engine_bytes(900'000);
  DownloadService service({body, 200, {}, sha256_hex(body)});
  ScratchFolder dir("engine-download");
  const auto events = run_download(service.url(), dir.path / "sf18.exe");

  // At least one opening item, two chunk items and the final item.
  ASSERT_GE(events.size(), 4u);  // the opening item, several chunks, the final item
  const auto& first = std::get<EngineDownloadProgress>(events.front());
  // The opening item reports the announced total with nothing written, no speed and 0 percent.
  EXPECT_EQ(first.percent, 0.0f);
  EXPECT_EQ(first.written, 0u);
  EXPECT_EQ(first.total, body.size());
  EXPECT_EQ(first.speed_mbps, 0.0f);

  std::uint64_t last = 0;
  // Items between the opening one and the final one each follow a chunk: written strictly grows,
  // and percent is written / total * 100 in float, for example 450,000 of 900,000 giving 50.
  for (std::size_t i = 1; i + 1 < events.size(); ++i) {
    const auto& p = std::get<EngineDownloadProgress>(events[i]);
    EXPECT_GT(p.written, last) << "each item follows a chunk";
    EXPECT_EQ(p.total, body.size());
    EXPECT_FLOAT_EQ(p.percent, static_cast<float>(p.written) / static_cast<float>(body.size()) * 100.0f);
    EXPECT_GT(p.speed_mbps, 0.0f);
    last = p.written;
  }
  // The last progress item must cover the whole file, with percent exactly 100.
  EXPECT_EQ(last, body.size());
  EXPECT_EQ(std::get<EngineDownloadProgress>(events[events.size() - 2]).percent, 100.0f);
  EXPECT_TRUE(std::holds_alternative<EngineDownloadFinished>(events.back()));
}

// The cases show speed in units of 1,048,576 bytes per second: 1 MiB in 2 s gives 0.5, and 3 MiB
// in 1.5 s gives 2.0.
TEST(EngineDownload, ProgressNumbers) {
  using namespace std::chrono;
  struct Case {
    const char* name;
    std::uint64_t downloaded, total;
    nanoseconds elapsed;
    float percent, speed;
  };
  // An elapsed time of zero is taken as 1 ms, so 1 MiB over 0.001 s gives 1000; a total of 1 lets
  // 50 bytes read as 50 / 1 * 100 = 5000 percent.
  const Case cases[] = {
      {"half of 2 MiB in 2 s", 1 << 20, 2 << 20, seconds(2), 50.0f, 0.5f},
      {"an unknown total of 1 lets the percent pass 100", 50, 1, seconds(1), 5000.0f, 50.0f / 1048576.0f},
      {"no time yet divides by a millisecond", 1 << 20, 1 << 20, nanoseconds(0), 100.0f, 1000.0f},
      {"whole seconds and nanoseconds add up", 3 << 20, 3 << 20, milliseconds(1500), 100.0f, 2.0f},
  };
  for (const auto& c : cases) {
    const EngineDownloadProgress p = download_progress(c.downloaded, c.total, c.elapsed);
    EXPECT_FLOAT_EQ(p.percent, c.percent) << c.name;
    EXPECT_FLOAT_EQ(p.speed_mbps, c.speed) << c.name;
    EXPECT_EQ(p.written, c.downloaded) << c.name;
    EXPECT_EQ(p.total, c.total) << c.name;
  }
}

// Answers without Content-Length: the body ends when the connection closes. The test server of the
// other cases always announces a length, so this one speaks just enough HTTP itself.
class UnsizedService {
 public:
  // The address is zeroed, so the port is 0 and the system picks a free one, read back with
  // getsockname; the thread starts only once port_ is known.
  explicit UnsizedService(std::string body) : body_(std::move(body)) {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listen_fd_, 16);
    socklen_t len = sizeof addr;
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  // stopping_ is set before the listening socket is shut down, so that when accept returns with an
  // error the loop ends instead of accepting again. The join comes before close so the thread
  // never uses a closed descriptor.
  ~UnsizedService() {
    stopping_ = true;
    ::shutdown(listen_fd_, SHUT_RDWR);
    thread_.join();
    ::close(listen_fd_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + route; }
  int gets() const { return gets_.load(); }

 private:
  // One request per connection: the head is read up to the blank line, or until recv fails, and
  // any request body is ignored.
  void serve() {
    while (!stopping_) {
      const int fd = ::accept(listen_fd_, nullptr, nullptr);
      if (fd < 0) continue;
      std::string head;
      char buf[1024];
      while (head.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        head.append(buf, static_cast<std::size_t>(n));
      }
      const bool is_head = head.rfind("HEAD ", 0) == 0;
      // The request line is method, path, space, so matching the checksum route followed by a
      // space tells the checksum request apart from the engine route it extends.
      const bool wants_checksum = head.find(checksum_route + " ") != std::string::npos;
      if (head.rfind("GET ", 0) == 0 && !wants_checksum) ++gets_;
      // No Content-Length and Connection: close, so the client learns the body has ended only when
      // the socket closes, and a HEAD answer announces no size.
      std::string out = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
      if (!is_head) out += wants_checksum ? sha256_hex(body_) : body_;
      std::string_view rest = out;
      while (!rest.empty()) {
        // MSG_NOSIGNAL turns a send to a client that has hung up into an error return instead of a
        // SIGPIPE that would end the test process; the loop repeats because send may write only
        // part of the buffer.
        const ssize_t n = ::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
        if (n <= 0) break;
        rest.remove_prefix(static_cast<std::size_t>(n));
      }
      ::close(fd);
    }
  }

  std::string body_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  std::atomic<int> gets_{0};
};

TEST(EngineDownload, AnswersWithoutALength) {
  {
    SCOPED_TRACE("50 bytes: total 1, so the percent reads 5000, and the file is installed");
    const std::string body = engine_bytes(50);
    UnsizedService service(body);
    ScratchFolder dir("engine-download");
    const fs::path target = dir.path / "sf18.exe";
    // Without an announced size an existing file cannot be recognised, so it is fetched again.
    std::ofstream(target, std::ios::binary) << body;
    const auto events = run_download(service.url(), target);
    ASSERT_GE(events.size(), 3u);
    // Without an announced size the total reads as 1, so 50 bytes give 50 / 1 * 100 = 5000
    // percent.
    EXPECT_EQ(std::get<EngineDownloadProgress>(events.front()).total, 1u);
    EXPECT_FLOAT_EQ(std::get<EngineDownloadProgress>(events[events.size() - 2]).percent, 5000.0f);
    EXPECT_TRUE(std::holds_alternative<EngineDownloadFinished>(events.back())) << final_text(events.back());
    EXPECT_EQ(service.gets(), 1);
    EXPECT_EQ(read_text_if_file(target), body);
  }
  {
    // A zero-byte answer with no announced size must end as truncated, leaving neither the target
    // nor a partial file.
    SCOPED_TRACE("an empty body is truncated");
    UnsizedService service("");
    ScratchFolder dir("engine-download");
    const fs::path target = dir.path / "sf18.exe";
    const auto events = run_download(service.url(), target);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(final_text(events.back()), truncated_text);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(fs::exists(partial_download_path(target)));
  }
}

// At 2,000,000 bytes the download is still running when the first chunk is reported.
TEST(EngineDownload, AStoppedDownloadEndsQuietlyAndLeavesNoFile) {
  const std::string body = engine_bytes(2'000'000);
  DownloadService service({body, 200, {}, sha256_hex(body)});
  ScratchFolder dir("engine-download");
  const fs::path target = dir.path / "sf18.exe";
  std::stop_source stop;
  std::vector<EngineDownloadEvent> events;
  // Stopped as soon as the first chunk has been written, as when the subscription is dropped.
  download_engine_stream(service.url(), target, stop.get_token(), [&](EngineDownloadEvent e) {
    // The opening item has written 0, so the stop is requested only after the first chunk has been
    // written.
    if (auto* p = std::get_if<EngineDownloadProgress>(&e); p && p->written > 0) stop.request_stop();
    events.push_back(std::move(e));
  });
  ASSERT_FALSE(events.empty());
  // A stopped download sends no final item at all, neither finished nor failed, so every recorded
  // event is progress.
  for (const auto& e : events) { EXPECT_TRUE(std::holds_alternative<EngineDownloadProgress>(e)) << final_text(e); }
  EXPECT_FALSE(fs::exists(target));
  EXPECT_FALSE(fs::exists(partial_download_path(target)));
}

TEST(EngineDownload, UnreachableServiceGivesTheClientsErrorText) {
  // A port that was just free: nothing listens there any more.
  int port = 0;
  {
    // The probe takes a free port and releases it when it goes out of scope, so requests to that
    // port find nothing listening.
    LocalHttpServer probe;
    probe.start();
    port = probe.port();
  }
  ScratchFolder dir("engine-download");
  const auto events = run_download("http://127.0.0.1:" + std::to_string(port) + route, dir.path / "sf18.exe");
  // Exactly one event: the failure comes before the opening progress item, and its text says the
  // checksum could not be fetched.
  ASSERT_EQ(events.size(), 1u);
  const std::string text = final_text(events.back());
  EXPECT_EQ(final_kind(events.back()), Final::Failed);
  EXPECT_NE(text.find("could not be fetched"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(dir.path / "sf18.exe"));
}
