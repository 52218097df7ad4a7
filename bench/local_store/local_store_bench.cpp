// Local store benchmark: list_local_vaults over 10,000 vaults (through the
// dispatcher, answer included), and save_local_vault_blob of 10 MiB against a
// plain write + fsync of the same bytes in the same run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <time.h>
#include <stdlib.h>
#include <unistd.h>

#include "dispatcher.hpp"
#include "local_store/store_index.hpp"
#include "local_store/vault_commands.hpp"
#include "memory_tuning.hpp"
#include "qls/framework/app_handle.hpp"
#include "qls/framework/command.hpp"

namespace {

namespace fs = std::filesystem;
using namespace qls;
using Clock = std::chrono::steady_clock;

// Builds its data under a new temporary folder, times the list and the blob save over the same
// number of runs, and prints medians and best runs with a verdict. BenchApp lets the dispatcher
// run without a window, and its dialogs, defined here, answer as if the user had cancelled. The
// list case reads an index written once before its loop, while the blob case has separate folders,
// so the index of 10,000 vaults takes no part in it. Samples are kept until both loops are done.
class NoDialogs final : public fw::Dialogs {
 public:
  std::optional<fs::path> save_file(const fw::WindowRef*, const std::string&,
                                    const std::optional<fw::FileFilter>&) override {
    return std::nullopt;
  }
  std::optional<fs::path> pick_folder(const fw::WindowRef*) override { return std::nullopt; }
};

class BenchApp final : public fw::AppHandle {
 public:
  // Data and local data share one folder, and the cache and log folders stay empty paths.
  explicit BenchApp(const fs::path& root) {
    paths_.config_dir = root / "config";
    paths_.data_dir = paths_.local_data_dir = root / "data";
  }
  const std::string& identifier() const override { return identifier_; }
  const fw::AppPaths& paths() const override { return paths_; }
  fw::Dialogs& dialogs() override { return dialogs_; }

 private:
  std::string identifier_ = "com.quorrelstead.desktop";
  fw::AppPaths paths_;
  NoDialogs dialogs_;
};

// Gives text as long as real base64 but without its padding, since each '=' is overwritten: 32
// bytes become 44 symbols and 1088 bytes become 1452. It serves for size only and need not decode
// to that many bytes.
std::string random_base64(std::mt19937& random, std::size_t bytes) {
  static constexpr char symbols[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text(4 * ((bytes + 2) / 3), '=');
  for (auto& c : text) c = symbols[random() % 64];
  return text;
}

// Takes a copy because it sorts. Seven samples give index 3; an even count gives the upper of the
// two middle values. The list must not be empty, which main ensures by doing at least three runs.
double median_ms(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

// The fastest run: on a shared, busy machine the least disturbed one.
double best_ms(const std::vector<double>& samples) { return *std::min_element(samples.begin(), samples.end()); }

// An exception from the work passes straight through, so a failed run never leaves a sample.
double time_ms(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Processor time of this process, which a busy machine inflates far less than wall time.
double cpu_ms() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void plain_write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot open " + path.string());
  std::size_t done = 0;
  // write may accept fewer bytes than asked, so each round continues from the bytes already done.
  while (done < bytes.size()) {
    const auto written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) throw std::runtime_error("cannot write " + path.string());
    done += static_cast<std::size_t>(written);
  }
  // The flush belongs to the measured time; without it the yardstick could stop at the page cache
  // and look far too fast.
  if (::fsync(fd) != 0) throw std::runtime_error("cannot flush " + path.string());
  ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  qls::shell::keep_large_freed_blocks();  // as the shell does at start-up
  // Text that is not a number reads as 0 and, like 1 or 2, is raised to 3 runs.
  const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 7;
  std::string pattern = (fs::temp_directory_path() / "qls-store-bench-XXXXXX").string();
  // mkdtemp writes the final name over the X characters, so root can be copied from pattern only
  // after this call.
  if (!::mkdtemp(pattern.data())) return 1;
  const fs::path root = pattern;
  auto app = std::make_shared<BenchApp>(root);
  const local_store::StoreFolders folders{app->paths().config_dir, app->paths().data_dir};
  // The fixed seed gives the same envelopes and blob bytes on every start, which keeps results
  // comparable.
  std::mt19937 random(42);

  // 10,000 vaults with envelopes of real size (ML-KEM-768 ciphertext 1088 bytes, sealed key 60 bytes).
  auto folder = local_store::prepare_user_folder(folders);
  if (!folder) return 1;
  std::vector<local_store::LocalVaultMeta> entries(10'000);
  for (std::size_t index = 0; index < entries.size(); ++index) {
    auto& entry = entries[index];
    // The large base keeps the last group at twelve digits, as a UUID needs: index 9999 ends in
    // 100000009999. Adding the index also makes each id unique.
    entry.id = "00000000-0000-4000-8000-" + std::to_string(100000000000 + index);
    entry.title_encrypted = random_base64(random, 60);
    entry.eph_classical_public = random_base64(random, 32);
    entry.eph_pq_ciphertext = random_base64(random, 1088);
    entry.wrapped_dek = random_base64(random, 60);
    entry.vault_note_encrypted = random_base64(random, 40);
    entry.max_versions = 50;
    entry.created_at = entry.updated_at = "2024-05-01T10:00:00.123+00:00";
  }
  if (!local_store::write_index(folder.value(), entries)) return 1;

  std::vector<double> list_samples;
  std::vector<double> list_cpu_samples;
  std::vector<double> store_list_samples;
  for (int run = 0; run < runs; ++run) {
    // Calling the store directly first gives the share of the dispatched time that is spent below
    // the dispatcher.
    store_list_samples.push_back(time_ms([&] {
      if (!local_store::list_local_vaults(folders)) throw std::runtime_error("list_local_vaults failed");
    }));
    // Read outside time_ms, around the same call, so wall and processor time describe one run. The
    // clock covers all threads of the process, so work passed to another thread is counted too.
    const double cpu_before = cpu_ms();
    list_samples.push_back(time_ms([&] {
      fw::InvokeRequest request;
      request.command = "list_local_vaults";
      request.body = nlohmann::json::object();
      request.app = app;
      bool ok = false;
      // ok is read as soon as dispatch_command returns, so the command has to answer before then;
      // otherwise the run counts as failed.
      request.responder = fw::Responder([&ok](fw::Answer answer) { ok = answer.ok; });
      shell::dispatch_command(request);
      if (!ok) throw std::runtime_error("list_local_vaults failed");
    }));
    list_cpu_samples.push_back(cpu_ms() - cpu_before);
  }

  std::vector<std::uint8_t> blob(10 * 1024 * 1024);
  // Random bytes leave a compressing file system nothing to shrink, so both writers have the full
  // 10 MiB to store.
  for (auto& byte : blob) byte = static_cast<std::uint8_t>(random());
  const std::string_view blob_bytes(reinterpret_cast<const char*>(blob.data()), blob.size());
  const auto blob_folders = local_store::StoreFolders{root / "blob-config", root / "blob-data"};
  // The blob is saved under the id returned here, so the vault is created first and outside the
  // timed loop.
  auto id = local_store::save_local_vault(blob_folders, "dA==", "Yw==", "cA==", "dw==");
  if (!id) return 1;
  std::vector<double> plain_samples;
  std::vector<double> store_samples;
  // The two writers take turns in one loop, so a slow spell of the disk tends to hit both and the
  // ratio stays meaningful.
  for (int run = 0; run < runs; ++run) {
    // The yardstick replaces its file too, so both pay for freeing the old blocks.
    plain_samples.push_back(time_ms([&] { plain_write(root / "plain.bin", blob); }));
    store_samples.push_back(time_ms([&] {
      if (!local_store::save_local_vault_blob(blob_folders, id.value(), blob_bytes)) {
        throw std::runtime_error("save_local_vault_blob failed");
      }
    }));
  }

  const double list_ms = median_ms(list_samples);
  const double plain_ms = median_ms(plain_samples);
  const double store_ms = median_ms(store_samples);
  std::printf("list_local_vaults, 10000 vaults: %.1f ms (median of %d, best %.1f ms; target under 100 ms) %s\n",
              list_ms, runs, best_ms(list_samples), list_ms < 100 ? "ok" : "SLOW");
  std::printf("  processor time %.1f ms; the store alone (index read and parse) %.1f ms\n",
              median_ms(list_cpu_samples), median_ms(store_list_samples));
  std::printf("plain write + fsync, 10 MiB: %.1f ms (yardstick)\n", plain_ms);
  // With a yardstick of 20 ms, a median of 28 ms prints 1.40x and ok, while 31 ms prints 1.55x and
  // SLOW.
  std::printf("save_local_vault_blob, 10 MiB: %.1f ms = %.2fx the yardstick (target at most 1.5x) %s\n", store_ms,
              store_ms / plain_ms, store_ms <= 1.5 * plain_ms ? "ok" : "SLOW");
  std::printf("  best runs: %.1f ms against %.1f ms = %.2fx\n", best_ms(store_samples), best_ms(plain_samples),
              best_ms(store_samples) / best_ms(plain_samples));
  if (std::getenv("QLS_BENCH_KEEP")) std::printf("kept %s\n", root.c_str()); else fs::remove_all(root);
  // A missed target changes only the printed word; the exit code is still 0.
  return 0;
}
