// Load benchmark of the local vault service against nginx serving the same 1 MiB file in the
// same run: vault list with 1,000 vaults, 1 MiB blob upload and download, 16 concurrent clients.
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// Prepares one account over HTTP, then puts four cases through run, one after another, and
// compares the download rate with that of nginx. Setup requests go through must, which ends the
// process on the first unexpected status, whereas failures inside a timed case are only counted.
// The client threads share the access token, the vault ids and the blob, and only read them. For
// blob traffic each client keeps to the vault at its own index.
std::string b64(size_t bytes) {
  std::string raw(bytes, '\0');
  RAND_bytes(reinterpret_cast<unsigned char *>(raw.data()), int(bytes));
  // EVP_EncodeBlock adds a terminating zero that its return value leaves out, hence the extra
  // byte: 16 bytes need a buffer of 25 and the text is then cut to 24.
  std::string out(4 * ((bytes + 2) / 3) + 1, '\0');
  out.resize(size_t(EVP_EncodeBlock(reinterpret_cast<unsigned char *>(out.data()),
                                    reinterpret_cast<const unsigned char *>(raw.data()), int(bytes))));
  return out;
}

httplib::Headers bearer(const std::string &token) { return {{"Authorization", "Bearer " + token}}; }

// A result without a response, such as a refused connection, is reported as status -1. An empty
// body with the right status gives a null Json, so callers that index the answer need a body.
Json must(const httplib::Result &result, int status, const char *what) {
  if (!result || result->status != status) {
    std::fprintf(stderr, "setup failed at %s: %d %s\n", what, result ? result->status : -1,
                 result ? result->body.c_str() : "");
    std::exit(1);
  }
  return result->body.empty() ? Json() : Json::parse(result->body);
}

struct Result {
  double rps = 0, p50 = 0, p99 = 0;
  size_t requests = 0, failures = 0;
};

// Runs `request` from `clients` threads (one keep-alive connection each) for `seconds`.
Result run(const std::string &origin, int clients, double seconds,
           const std::function<bool(httplib::Client &, int client)> &request) {
  // Each thread appends to its own list, and the outer vector has its full size before the first
  // thread starts, so no lock is needed. Only the failure count is shared, and it is atomic.
  std::vector<std::vector<double>> latencies(static_cast<size_t>(clients));
  std::atomic<size_t> failures = 0;
  auto end = Clock::now() + std::chrono::duration<double>(seconds);
  std::vector<std::thread> threads;
  auto started = Clock::now();
  for (int c = 0; c < clients; ++c)
    threads.emplace_back([&, c] {
      // The client lives as long as its thread, so the cost of connecting falls on the first
      // request and not on each one.
      httplib::Client client(origin);
      client.set_keep_alive(true);
      client.set_read_timeout(60, 0);
      while (Clock::now() < end) {
        auto t0 = Clock::now();
        bool ok = request(client, c);
        // Failed requests leave a sample too, so the rate and percentiles include them and must be
        // read beside the failed count.
        latencies[size_t(c)].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (!ok) ++failures;
      }
    });
  for (auto &thread : threads) thread.join();
  // A request begun just before the end still runs to completion, so the rate is divided by the
  // time really taken, not by the seconds asked for.
  double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
  std::vector<double> all;
  for (auto &list : latencies) all.insert(all.end(), list.begin(), list.end());
  std::sort(all.begin(), all.end());
  Result result;
  result.requests = all.size();
  result.failures = failures;
  result.rps = double(all.size()) / elapsed;
  // Without samples the percentiles stay 0. With 250 samples p50 is index 125 and p99 is index
  // 247, from 247.5 rounded down.
  if (!all.empty()) {
    result.p50 = all[all.size() / 2];
    result.p99 = all[std::min(all.size() - 1, size_t(double(all.size()) * 0.99))];
  }
  return result;
}

void print(const char *name, const Result &r) {
  std::printf("%-28s %9.0f req/s   p50 %7.2f ms   p99 %7.2f ms   (%zu requests, %zu failed)\n", name,
              r.rps, r.p50, r.p99, r.requests, r.failures);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: service_bench SERVICE_ORIGIN NGINX_FILE_URL [SECONDS]\n");
    return 2;
  }
  std::string service = argv[1];
  std::string nginx_url = argv[2];
  double seconds = argc > 3 ? std::atof(argv[3]) : 10;
  const int clients = 16;
  const size_t mib = 1 << 20;

  httplib::Client setup(service);
  setup.set_read_timeout(60, 0);
  std::string token(64, 'a');
  Json record = {{"username", "bench"},
                 {"argon2_salt", b64(16)},
                 {"argon2_params", {{"m_cost", 65536}, {"t_cost", 3}, {"p_cost", 4}}},
                 {"classical_public_key", b64(32)},
                 {"pq_public_key", b64(1184)},
                 {"classical_priv_encrypted", b64(60)},
                 {"pq_priv_encrypted", b64(2428)},
                 {"auth_token", token}};
  // Only 201 passes, so a service that already has this user and refuses it ends the run here.
  must(setup.Post("/api/auth/register", record.dump(), "application/json"), 201, "register");
  std::string access = must(setup.Post("/api/auth/login", Json{{"username", "bench"}, {"auth_token", token}}.dump(),
                                       "application/json"),
                            200, "login")["access_token"];
  auto vault_body = [] {
    return Json{{"title_encrypted", b64(48)}, {"eph_classical_public", b64(32)},
                {"eph_pq_ciphertext", b64(1088)}, {"wrapped_dek", b64(60)}}
        .dump();
  };
  std::vector<std::string> vaults;
  for (int i = 0; i < 1000; ++i)
    vaults.push_back(must(setup.Post("/api/mindmaps", bearer(access), vault_body(), "application/json"), 201,
                          "create vault")["id"]);
  std::string blob(mib, '\0');
  RAND_bytes(reinterpret_cast<unsigned char *>(blob.data()), int(blob.size()));
  // The download case expects a full blob in each client's vault, so one is uploaded before any
  // timing. The version limit is set first because the upload case posts to these same vaults
  // again and again.
  for (int c = 0; c < clients; ++c) {
    must(setup.Put(("/api/mindmaps/" + vaults[size_t(c)] + "/meta").c_str(), bearer(access),
                   R"({"max_versions":2})", "application/json"),
         200, "meta");
    must(setup.Post(("/api/mindmaps/" + vaults[size_t(c)] + "/upload").c_str(), bearer(access), blob,
                    "application/octet-stream"),
         200, "first upload");
  }

  auto nginx_path_start = nginx_url.find('/', nginx_url.find("//") + 2);
  std::string nginx_origin = nginx_url.substr(0, nginx_path_start);
  std::string nginx_path = nginx_url.substr(nginx_path_start);

  std::printf("16 concurrent clients, %.0f s per case, 1,000 vaults in one account, 1 MiB blobs\n", seconds);
  Result list = run(service, clients, seconds, [&](httplib::Client &client, int) {
    auto r = client.Get("/api/mindmaps", bearer(access));
    // The size test only rules out an empty or tiny answer; it does not count the vaults.
    return r && r->status == 200 && r->body.size() > 1000;
  });
  print("vault list", list);
  Result nginx = run(nginx_origin, clients, seconds, [&](httplib::Client &client, int) {
    auto r = client.Get(nginx_path.c_str());
    return r && r->status == 200 && r->body.size() == mib;
  });
  print("nginx 1 MiB file (yardstick)", nginx);
  Result download = run(service, clients, seconds, [&](httplib::Client &client, int c) {
    // Comparing the length makes a shortened body count as a failure, by the same test the nginx
    // case uses.
    auto r = client.Get(("/api/mindmaps/" + vaults[size_t(c)] + "/blob").c_str(), bearer(access));
    return r && r->status == 200 && r->body.size() == mib;
  });
  print("blob download 1 MiB", download);
  // Uploads come last, so the downloads above read the blobs stored during setup and do not
  // compete with writes.
  Result upload = run(service, clients, seconds, [&](httplib::Client &client, int c) {
    auto r = client.Post(("/api/mindmaps/" + vaults[size_t(c)] + "/upload").c_str(), bearer(access), blob,
                         "application/octet-stream");
    return r && r->status == 200;
  });
  print("blob upload 1 MiB", upload);

  // If nginx completed no request the ratio is 0 and prints MISSED, which avoids a division by
  // zero. Otherwise 900 against 1500 requests per second gives 0.60x and ok.
  double ratio = nginx.rps > 0 ? download.rps / nginx.rps : 0;
  std::printf("\nblob download / nginx: %.2fx (target at least 0.50x) %s\n", ratio, ratio >= 0.5 ? "ok" : "MISSED");
  std::printf("vault list p99: %.2f ms (target under 20 ms) %s\n", list.p99, list.p99 < 20 ? "ok" : "MISSED");
  return 0;
}
