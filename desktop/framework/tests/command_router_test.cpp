/*
 * Sends invoke requests through a command router and checks the answer each one gets. The fixture
 * joins a router to a recording platform, five plugins and a handler that knows one command. Names
 * that start with "plugin:" need a grant and go to the plugins, while other names go to the
 * handler. Calls within one test share the platform and the image store, so an id returned by one
 * call can be used by the next.
 */
#include "qls/framework/command_router.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace qls::fw {
namespace {

// Does no desktop work: it keeps the addresses and zoom levels it is given and hands out whatever
// image a test has put in clipboard.
class RecordingPlatform final : public Platform {
 public:
  // Both dialogs return no path at once, so no test can block on an open window.
  class NoDialogs final : public Dialogs {
   public:
    std::optional<std::filesystem::path> save_file(const WindowRef*, const std::string&,
                                                   const std::optional<FileFilter>&) override {
      return std::nullopt;
    }
    std::optional<std::filesystem::path> pick_folder(const WindowRef*) override { return std::nullopt; }
  };
  Dialogs& dialogs() override { return dialogs_; }
  bool open_with_default_handler(const std::string& address) override {
    opened.push_back(address);
    return true;
  }
  void read_clipboard_image(std::function<void(std::optional<RgbaImage>)> done) override {
    // The callback runs before this method returns, which call() depends on: it looks for the
    // answer as soon as route() comes back.
    done(clipboard);
  }
  bool set_webview_zoom(const std::string& label, double level) override {
    // The level is recorded for any label, but only "main" reports success.
    zoom = {label, level};
    return label == "main";
  }

  std::vector<std::string> opened;
  std::optional<RgbaImage> clipboard;
  std::optional<std::pair<std::string, double>> zoom;

 private:
  NoDialogs dialogs_;
};

// Held through a shared_ptr, so the responder's callback still has somewhere to write if it runs
// after call() has returned.
struct Answered {
  std::optional<Answer> answer;
};

class Router : public ::testing::Test {
 protected:
  void SetUp() override {
    // Grants cover only these keys. The clipboard's write_text is absent, and the refusal test
    // relies on that; the window title is granted although it has no behaviour behind it.
    for (const char* key : {"plugin:shell|open", "plugin:webview|set_webview_zoom", "plugin:clipboard-manager|read_image",
                            "plugin:image|size", "plugin:image|rgba", "plugin:window|title", "plugin:fs|read_file"}) {
      context.capability.commands[key].push_back({ContentOrigin::local, "main", {}});
    }
    context.fs_scope.allowed = {"$APPDATA", "$APPDATA/**"};
    // This folder need not exist, because the only file read in these tests asks for a path
    // outside it.
    paths.data_dir = "/nonexistent-app-home/data";
    std::vector<std::unique_ptr<Plugin>> plugins;
    plugins.push_back(file_access_plugin());
    plugins.push_back(default_handler_plugin());
    plugins.push_back(clipboard_plugin());
    plugins.push_back(webview_plugin());
    plugins.push_back(image_plugin());
    // The command is recorded before it is judged, so tests can tell a request the router stopped
    // from one the handler did not know. Returning false means the command is unknown here.
    router = std::make_unique<CommandRouter>(context, paths, platform, std::move(plugins), [this](InvokeRequest& request) {
      handled.push_back(request.command);
      if (request.command != "known") return false;
      request.responder.resolve(nlohmann::ordered_json("done"));
      return true;
    });
  }

  // Routes one request from the main window and returns its answer, which must arrive before
  // route() returns. If none does, the test fails with the command's name, and the default Answer
  // keeps the caller from reading an empty optional.
  Answer call(const std::string& command, nlohmann::json arguments = nlohmann::json::object(), bool local = true) {
    auto answered = std::make_shared<Answered>();
    InvokeRequest request;
    request.command = command;
    request.body = std::move(arguments);
    request.responder = Responder([answered](Answer answer) { answered->answer = std::move(answer); });
    router->route(std::move(request), Caller{"main", "main", local}, images);
    EXPECT_TRUE(answered->answer) << command;
    return answered->answer.value_or(Answer{});
  }

  // Parsing into nlohmann::json sorts the object keys, so comparisons do not depend on the order
  // in which a plugin wrote them.
  static std::string text_of(const Answer& answer) { return nlohmann::json::parse(answer.json_text).dump(); }

  ApplicationContext context;
  AppPaths paths;
  RecordingPlatform platform;
  ImageResources images;
  std::vector<std::string> handled;
  // Declared last and so destroyed first, before the platform and the handled list that its
  // handler writes to.
  std::unique_ptr<CommandRouter> router;
};

TEST_F(Router, ShellCommandsReachTheHandlerOnlyFromTheAppPage) {
  EXPECT_TRUE(call("known").ok);
  const auto unknown = call("unknown");
  EXPECT_FALSE(unknown.ok);
  EXPECT_NE(unknown.json_text.find("unknown"), std::string::npos);
  const auto foreign = call("known", {}, false);
  EXPECT_FALSE(foreign.ok);
  // "unknown" reached the handler and was turned down there; the foreign "known" was stopped
  // earlier and left no entry.
  EXPECT_EQ(handled, (std::vector<std::string>{"known", "unknown"}));
}

TEST_F(Router, PluginCommandsNeedAGrantAndAnAppPage) {
  EXPECT_TRUE(call("plugin:shell|open", {{"path", "https://example.com/"}}).ok);
  EXPECT_EQ(platform.opened, std::vector<std::string>{"https://example.com/"});

  EXPECT_FALSE(call("plugin:shell|open", {{"path", "https://example.com/"}}, false).ok);
  EXPECT_FALSE(call("plugin:clipboard-manager|write_text", {{"text", "x"}}).ok);
  EXPECT_FALSE(call("plugin:shell|open", {{"path", "file:///etc/passwd"}}).ok);
  // Still the one address from the first call, so neither the foreign page nor the file: address
  // got as far as the platform.
  EXPECT_EQ(platform.opened.size(), 1u);
  EXPECT_TRUE(handled.empty());
}

TEST_F(Router, GrantedCommandsWithoutBehaviourSayTheyAreNotSupported) {
  const auto answer = call("plugin:window|title");
  EXPECT_FALSE(answer.ok);
  EXPECT_NE(answer.json_text.find("not supported"), std::string::npos);
  // The command itself is granted, so this refusal comes from the file scope.
  const auto outside_scope = call("plugin:fs|read_file", {{"path", "/etc/passwd"}});
  EXPECT_NE(outside_scope.json_text.find("forbidden path"), std::string::npos);
}

TEST_F(Router, ClipboardImagesAreReadThroughResourceIds) {
  EXPECT_FALSE(call("plugin:clipboard-manager|read_image").ok);
  // Two pixels wide and one high at four bytes a pixel makes the eight bytes listed.
  platform.clipboard = RgbaImage{2, 1, {1, 2, 3, 255, 4, 5, 6, 255}};
  const auto id = call("plugin:clipboard-manager|read_image");
  ASSERT_TRUE(id.ok);
  const auto rid = std::stoi(id.json_text);
  EXPECT_EQ(text_of(call("plugin:image|size", {{"rid", rid}})), R"({"height":1,"width":2})");
  EXPECT_EQ(call("plugin:image|rgba", {{"rid", rid}}).json_text, "[1,2,3,255,4,5,6,255]");
  // Ids live only as long as the store's entries, so the same rid must fail after this.
  images.clear();
  EXPECT_FALSE(call("plugin:image|size", {{"rid", rid}}).ok);
}

TEST_F(Router, ZoomTakesAPositiveFactorForTheCallersOwnWindow) {
  EXPECT_TRUE(call("plugin:webview|set_webview_zoom", {{"label", "main"}, {"value", 1.25}}).ok);
  EXPECT_EQ(platform.zoom, std::make_pair(std::string("main"), 1.25));
  // Zero, text, a missing value, and a good value aimed at another window.
  for (const auto& bad : {nlohmann::json{{"value", 0}}, nlohmann::json{{"value", "2"}}, nlohmann::json::object(),
                          nlohmann::json{{"label", "other"}, {"value", 2}}}) {
    EXPECT_FALSE(call("plugin:webview|set_webview_zoom", bad).ok) << bad.dump();
  }
}

TEST_F(Router, AHandlerThatThrowsStillAnswersOnce) {
  std::vector<std::unique_ptr<Plugin>> none;
  // With no plugins and a handler that throws before it touches the responder, the rejection
  // cannot come from the handler's own code.
  CommandRouter throwing(context, paths, platform, std::move(none),
                         [](InvokeRequest&) -> bool { throw std::runtime_error("boom"); });
  std::optional<Answer> answer;
  InvokeRequest request;
  request.command = "anything";
  request.responder = Responder([&](Answer a) { answer = a; });
  throwing.route(std::move(request), Caller{"main", "main", true}, images);
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->ok);
}

TEST(ResponderTest, AnswersAtMostOnceAndRejectsWhenDropped) {
  std::vector<Answer> answers;
  {
    // The first answer wins: the late reject adds nothing, and neither does the end of the block.
    // The responder below is never used, so its destruction supplies the second and last answer.
    Responder responder([&](Answer answer) { answers.push_back(answer); });
    responder.resolve(nlohmann::ordered_json(1));
    responder.reject("late");
  }
  {
    Responder dropped([&](Answer answer) { answers.push_back(answer); });
  }
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_TRUE(answers[0].ok);
  EXPECT_FALSE(answers[1].ok);
  EXPECT_TRUE(nlohmann::json::parse(answers[1].json_text).is_string());
}

}  // namespace
}  // namespace qls::fw
