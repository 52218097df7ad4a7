// Turns a folder of web files into C++ the program embeds: every file
// Brotli-compressed into one blob, a table of keys sorted for lookup, and the
// hashes of its scripts. Outputs are rewritten only when their content changes,
// so an unchanged web build rebuilds nothing.
#include <brotli/encode.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One web file ready to embed, filled in by a worker and then sorted by key in main.
struct Entry {
  std::string key;
  std::vector<std::uint8_t> compressed;
  std::string script_hash;  // empty for files that are not scripts
};

std::vector<std::uint8_t> read_file(const fs::path& path) {
  // Binary mode stops line endings from being translated, which would change both the embedded
  // bytes and the script hash.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> compress(const std::vector<std::uint8_t>& input) {
  std::vector<std::uint8_t> output(BrotliEncoderMaxCompressedSize(input.size()) + 16);
  // Goes in as the room available and comes back as the number of bytes written, which the resize
  // below trims the buffer to.
  std::size_t size = output.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, input.size(),
                             input.data(), &size, output.data())) {
    // Thrown on a worker, kept in its future and thrown again by get() in main, before either
    // output is written.
    throw std::runtime_error("brotli compression failed");
  }
  output.resize(size);
  return output;
}

// Gives the hash in the form a Content-Security-Policy source list expects, single quotes
// included. The blob digest in the generated source is made here too.
std::string script_hash(const std::vector<std::uint8_t>& content) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(content.data(), content.size(), digest);
  // The 32-byte digest becomes 44 Base64 characters and a closing zero, so 45 of these 64 bytes
  // are used.
  unsigned char encoded[64];
  const int length = EVP_EncodeBlock(encoded, digest, sizeof digest);
  return "'sha256-" + std::string(reinterpret_cast<char*>(encoded), static_cast<std::size_t>(length)) + "'";
}

bool is_script(const fs::path& path) {
  const auto extension = path.extension().string();
  return extension == ".js" || extension == ".mjs";
}

std::string escape(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '"' || c == '\\') escaped.push_back('\\');
    escaped.push_back(c);
  }
  return escaped;
}

// Leaving an equal file alone keeps its modification time, which build tools compare to decide
// what to rebuild.
void write_if_changed(const fs::path& path, const std::string& content) {
  std::ifstream existing(path, std::ios::binary);
  if (existing) {
    const std::string old((std::istreambuf_iterator<char>(existing)), std::istreambuf_iterator<char>());
    if (old == content) return;
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: asset_table_generator <web folder> <required file> <function> <out.cpp> <out.bin>\n";
    return 2;
  }
  const fs::path root = argv[1];
  const std::string required = argv[2];
  const std::string function = argv[3];
  const fs::path cpp_path = argv[4];
  const fs::path blob_path = argv[5];

  // Checked before any work, so a web application that was not built gives a clear message instead
  // of a bundle without its main file.
  if (!fs::is_regular_file(root / required)) {
    std::cerr << "asset_table_generator: " << (root / required).string()
              << " is missing; build the web application first\n";
    return 1;
  }

  std::vector<fs::path> files;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    if (item.is_regular_file()) files.push_back(item.path());
  }

  std::vector<std::future<Entry>> work;
  for (const auto& file : files) {
    // Each job copies its path, while root is shared by reference and outlives the jobs, since
    // main collects them all.
    work.push_back(std::async(std::launch::async, [&root, file] {
      const auto content = read_file(file);
      Entry entry;
      // A file at assets/app.js under the root gets the key /assets/app.js, with forward slashes
      // on every platform.
      entry.key = "/" + fs::relative(file, root).generic_string();
      entry.compressed = compress(content);
      // Hashed before compression, because a browser checks the hash against the script text it
      // runs.
      if (is_script(file)) entry.script_hash = script_hash(content);
      return entry;
    }));
  }
  std::vector<Entry> entries;
  for (auto& job : work) entries.push_back(job.get());
  // Directory order is unspecified, so this sort also makes the output the same from run to run;
  // without it write_if_changed could see changes where there are none.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });

  std::string blob;
  std::ostringstream table;
  std::ostringstream hashes;
  for (const auto& entry : entries) {
    // The offset is taken before the bytes are appended, so it marks where this file starts. Two
    // files of 100 and 40 compressed bytes get start + 0 with size 100, then start + 100 with size
    // 40.
    table << "    {\"" << escape(entry.key) << "\", {start + " << blob.size() << ", " << entry.compressed.size()
          << "}},\n";
    blob.append(entry.compressed.begin(), entry.compressed.end());
    if (!entry.script_hash.empty()) hashes << "  bundle.script_hashes.push_back(\"" << entry.script_hash << "\");\n";
  }

  // The blob's digest goes into the source, so a changed blob recompiles it.
  std::vector<std::uint8_t> blob_bytes(blob.begin(), blob.end());
  // Carrying the function name lets one program link several generated bundles without a symbol
  // clash.
  const std::string symbol = "qls_assets_" + function;
  std::ostringstream cpp;
  // The assembler copies the blob straight into read-only data, so the compiler never parses it as
  // an array. The symbol is declared extern "C" so that its name matches the assembler label, and
  // .previous returns to the section that was in use before.
  cpp << "// Generated from the web build; blob digest " << script_hash(blob_bytes) << "\n"
      << "#include <array>\n#include \"qls/framework/asset_table.hpp\"\n\n"
      << "__asm__(\".section .rodata\\n.balign 16\\n.global " << symbol << "\\n" << symbol << ":\\n.incbin \\\""
      << escape(fs::absolute(blob_path).string()) << "\\\"\\n.byte 0\\n.previous\\n\");\n"
      << "extern \"C\" const std::uint8_t " << symbol << "[];\n\n"
      << "qls::fw::AssetBundle " << function << "() {\n"
      << "  static const std::uint8_t* const start = " << symbol << ";\n"
      << "  static const std::array<qls::fw::EmbeddedAsset, " << entries.size() << "> assets{{\n"
      << table.str() << "  }};\n"
      << "  qls::fw::AssetBundle bundle;\n"
      << "  bundle.assets = assets;\n"
      << hashes.str() << "  return bundle;\n}\n";

  write_if_changed(blob_path, blob);
  write_if_changed(cpp_path, cpp.str());
  std::cout << "embedded " << entries.size() << " files from " << root.string() << " (" << blob.size()
            << " bytes compressed)\n";
  return 0;
}
