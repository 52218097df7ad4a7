/*
 * Exercises save_export_file from its raw body and x-file-name header to the file on disk. The
 * header carries the suggested name as Base64, which the fake dialog records; the dialog's
 * save_answer then decides whether the command is cancelled or writes to a path. Fault seams make
 * chosen file steps fail with an errno value, so the tests can check what happens to an earlier
 * file and which reason is reported.
 */
#include <cerrno>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store_test_support.hpp"

namespace qls::local_store {
namespace {

using testing::json;
using testing::read_text;
using testing::write_text;

// Encodes header values with padding. "hi" forms the group 0x686900, whose six-bit parts 26, 6 and
// 36 give "aGk", and the missing third byte gives "=".
std::string base64(const std::string& bytes) {
  static constexpr char symbols[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t index = 0; index < bytes.size(); index += 3) {
    std::uint32_t group = static_cast<unsigned char>(bytes[index]) << 16;
    if (index + 1 < bytes.size()) group |= static_cast<unsigned char>(bytes[index + 1]) << 8;
    if (index + 2 < bytes.size()) group |= static_cast<unsigned char>(bytes[index + 2]);
    text += symbols[group >> 18];
    text += symbols[(group >> 12) & 63];
    text += index + 1 < bytes.size() ? symbols[(group >> 6) & 63] : '=';
    text += index + 2 < bytes.size() ? symbols[group & 63] : '=';
  }
  return text;
}

class SaveExport : public testing::StoreTest {
 protected:
  testing::CommandAnswer save(const std::optional<std::string>& header, fw::Bytes body = {'h', 'i'}) {
    fw::Headers headers;
    // Without a header the key is left out entirely, which is a different case from an empty
    // value.
    if (header) headers["x-file-name"] = *header;
    return call_raw("save_export_file", std::move(body), std::move(headers));
  }
};

struct NameCase {
  const char* name;
  std::optional<std::string> header;
  std::string suggested;
  std::optional<std::string> filter_pattern;
};

class SuggestedName : public SaveExport, public ::testing::WithParamInterface<NameCase> {};

// No path is set for the dialog, so each case ends as a cancelled save: a success with a null
// value, and no file to clean up.
TEST_P(SuggestedName, ComesFromTheHeaderOrFallsBackToExport) {
  const auto& given = GetParam();
  const auto answer = save(given.header);
  ASSERT_TRUE(answer.ok) << answer;
  EXPECT_TRUE(answer.value.is_null());  // cancelled
  EXPECT_EQ(dialogs().last_suggested_name, given.suggested);
  if (given.filter_pattern) {
    ASSERT_TRUE(dialogs().last_filter);
    EXPECT_EQ(dialogs().last_filter->pattern, *given.filter_pattern);
  } else {
    EXPECT_FALSE(dialogs().last_filter) << dialogs().last_filter->pattern;
  }
}

// A header that cannot be decoded leads to "export" and not to a failure. In "QR==" the R is 17,
// binary 010001, so its last four bits are not zero and the text is refused. Usable names are
// reduced to their last path part and lose control characters, but keep their blanks, which is why
// one pattern is "xmind " with a blank. A leading dot or a final dot gives no extension and so no
// filter.
INSTANTIATE_TEST_SUITE_P(
    Cases, SuggestedName,
    ::testing::Values(NameCase{"em dash and md", base64("plan \xe2\x80\x94 final.md"), "plan \xe2\x80\x94 final.md", "md"},
                      NameCase{"no header", std::nullopt, "export", std::nullopt},
                      NameCase{"not base64", "not base64!", "export", std::nullopt},
                      NameCase{"stray bits", "QR==", "export", std::nullopt},
                      NameCase{"missing padding", "YWJj ZA", "export", std::nullopt},
                      NameCase{"not UTF-8", base64("\xff\xfe.md"), "export", std::nullopt},
                      NameCase{"blanks only", base64("  \t "), "export", std::nullopt},
                      NameCase{"non-ASCII header", "plan\xc3\xa9", "export", std::nullopt},
                      NameCase{"no extension", base64("notes"), "notes", std::nullopt},
                      NameCase{"only a leading dot", base64(".qlstead"), ".qlstead", std::nullopt},
                      NameCase{"ends in a dot", base64("plan."), "plan.", std::nullopt},
                      NameCase{"untrimmed", base64(" map.xmind "), " map.xmind ", "xmind "},
                      NameCase{"path", base64("../../.bashrc"), ".bashrc", std::nullopt},
                      NameCase{"nul inside", base64(std::string("a\0b.txt", 7)), "ab.txt", "txt"},
                      NameCase{"control only", base64("\a"), "export", std::nullopt},
                      NameCase{"dots only", base64("a/.."), "export", std::nullopt}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (auto& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST_F(SaveExport, FilterLabelIsTheExtensionInUpperCase) {
  ASSERT_TRUE(save(base64("Map.Md")).ok);
  ASSERT_TRUE(dialogs().last_filter);
  EXPECT_EQ(dialogs().last_filter->label, "MD");
  // The pattern keeps the letter case of the name; only the label is put in upper case.
  EXPECT_EQ(dialogs().last_filter->pattern, "Md");
  EXPECT_EQ(dialogs().last_parent, window_.get());
}

TEST_F(SaveExport, JsonBodyIsRefused) {
  EXPECT_EQ(call("save_export_file", {{"bytes", {1, 2}}}).error(), "export payload must be raw bytes");
  // The body is checked before the dialog opens, so the user is not asked for a path that would go
  // unused.
  EXPECT_EQ(dialogs().shown, 0);
}

TEST_F(SaveExport, ChosenPathGetsExactlyTheBytes) {
  const auto target = scratch_dir() / "out" / "map.md";
  fs::create_directories(target.parent_path());
  dialogs().save_answer = target;
  // NUL, line feed, carriage return and 255 would show any handling of the body as text. The
  // expected string needs its length of 5, since it begins with a NUL.
  const fw::Bytes bytes{0, 10, 13, 255, 'x'};
  const auto answer = save(base64("map.md"), bytes);
  ASSERT_TRUE(answer.ok) << answer;
  EXPECT_EQ(answer.value, target.string());
  EXPECT_EQ(read_text(target), std::string("\x00\x0a\x0d\xffx", 5));
}

TEST_F(SaveExport, FailedWriteKeepsTheEarlierFile) {
  const auto target = scratch_dir() / "map.md";
  write_text(target, "earlier");
  dialogs().save_answer = target;
  // The seam returns an errno value to make a step fail, or 0 to let it go on. Here creating a
  // file works and writing to it fails.
  testing::ScopedFaultSeam full_disk([](FileStep step, const fs::path&) {
    return step == FileStep::write_file ? ENOSPC : 0;
  });
  EXPECT_EQ(save(base64("map.md")).error(), "could not write " + target.string() + ": No space left on device");
  EXPECT_EQ(read_text(target), "earlier");
  // The target must be the only entry left, so a failed save may not leave a partly written file
  // beside it.
  EXPECT_EQ(testing::folder_names(scratch_dir()), std::vector<std::string>{"map.md"});
}

TEST_F(SaveExport, FolderThatRefusesNewFilesIsWrittenInPlace) {
  const auto target = scratch_dir() / "map.md";
  write_text(target, "earlier");
  dialogs().save_answer = target;
  // Refuses to create any file but the target, so the save can succeed only by writing to the
  // target itself.
  testing::ScopedFaultSeam refused([&](FileStep step, const fs::path& path) {
    return step == FileStep::create_file && path != target ? EACCES : 0;
  });
  ASSERT_TRUE(save(base64("map.md")).ok);
  EXPECT_EQ(read_text(target), "hi");
}

TEST_F(SaveExport, RefusedWriteNamesThePathAndTheReason) {
  const auto target = scratch_dir() / "map.md";
  dialogs().save_answer = target;
  // Here the target is refused as well, so no way of writing is left and the command has to report
  // the error.
  testing::ScopedFaultSeam refused([](FileStep step, const fs::path&) {
    return step == FileStep::create_file ? EACCES : 0;
  });
  EXPECT_EQ(save(base64("map.md")).error(), "could not write " + target.string() + ": Permission denied");
  EXPECT_FALSE(fs::exists(target));
}

}  // namespace
}  // namespace qls::local_store
