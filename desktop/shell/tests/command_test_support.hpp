/*
 * Test doubles for dispatching commands without a real window or user. make_call wires a fake
 * window, a TemporaryApp and a responder into a request, and PendingCall keeps that request next
 * to the future its answer arrives in. The request shares ownership of the application, whose
 * destructor deletes its folder, so files a command wrote must be looked at while the request
 * still exists.
 */
#pragma once

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "qls/framework/app_handle.hpp"
#include "qls/framework/command.hpp"

namespace qls::shell::testing {

class FakeWindow final : public fw::WindowRef {
 public:
  const std::string& label() const override { return label_; }

 private:
  std::string label_ = "main";
};

// Answers both questions as if the user had cancelled, so no command stops to wait for input.
class NoDialogs final : public fw::Dialogs {
 public:
  std::optional<std::filesystem::path> save_file(const fw::WindowRef*, const std::string&,
                                                 const std::optional<fw::FileFilter>&) override {
    return std::nullopt;
  }
  std::optional<std::filesystem::path> pick_folder(const fw::WindowRef*) override { return std::nullopt; }
};

// An application whose folders live in a fresh temporary folder.
class TemporaryApp final : public fw::AppHandle {
 public:
  TemporaryApp();
  ~TemporaryApp() override;
  const std::string& identifier() const override { return identifier_; }
  const fw::AppPaths& paths() const override { return paths_; }
  fw::Dialogs& dialogs() override { return dialogs_; }

 private:
  std::string identifier_ = "com.quorrelstead.desktop";
  std::filesystem::path root_;
  fw::AppPaths paths_;
  NoDialogs dialogs_;
};

// A request whose answer can be awaited.
struct PendingCall {
  fw::InvokeRequest request;
  std::future<fw::Answer> answer;

  // The answer, or nothing if none came within the time.
  std::optional<fw::Answer> wait(std::chrono::milliseconds limit = std::chrono::seconds(5));
};

PendingCall make_call(std::string command, fw::RequestBody body = nlohmann::json::object());

}  // namespace qls::shell::testing
