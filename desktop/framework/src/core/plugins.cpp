/*
 * Answers the plugin commands that a page sends through the bridge. Each `handle` compares the
 * command with those it knows and returns false for others; true means the request has been
 * answered or has been taken over for a later answer. Work on the desktop goes through
 * `call.platform`. Images travel by resource id: the clipboard plugin puts one in `call.images`,
 * the image plugin reads it there and the resources plugin removes it.
 */
#include <cctype>
#include <cmath>

#include "qls/framework/application_context.hpp"
#include "qls/framework/json_args.hpp"
#include "qls/framework/plugin.hpp"

namespace qls::fw {
namespace {

using json = nlohmann::json;
using ordered = nlohmann::ordered_json;

// The key is a copy, so it can be lowered in place. The match is a substring: `path`, `filePath`
// and `OLDPATH` all count. The cast to unsigned char matters because std::tolower is undefined for
// negative values other than EOF.
bool names_a_path(std::string key) {
  for (auto& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key.find("path") != std::string::npos;
}

// File access: every call is held to the scope first. No page of this
// application reads or writes files through it, so nothing more is carried out.
class FileAccessPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "fs"; }
  bool handle(PluginCall& call) override {
    const auto& arguments = call.request.arguments();
    // Without an object there are no named arguments to hold to the scope.
    if (!arguments.is_object()) return false;
    for (const auto& [key, value] : arguments.items()) {
      if (!value.is_string() || !names_a_path(key)) continue;
      const auto path = value.get<std::string>();
      // The first path outside the scope answers the call, and true then tells the caller that it
      // is settled.
      if (!fs_scope_allows(call.context.fs_scope, call.paths, path)) {
        call.request.responder.reject("forbidden path: " + path);
        return true;
      }
    }
    // Also reached when every path passed: the scope check alone does not count as handling the
    // command.
    return false;
  }
};

// Native dialogs are opened by the shell's own commands through Dialogs; the
// page calls none of this plugin's commands.
class DialogPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "dialog"; }
  bool handle(PluginCall&) override { return false; }
};

class DefaultHandlerPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "shell"; }
  bool handle(PluginCall& call) override {
    if (call.command != "open") return false;
    auto& responder = call.request.responder;
    const ArgumentReader arguments(call.request.command, call.request.arguments());
    const auto address = arguments.text("path");
    // Checked here although the page script has its own filter, because a page can invoke the
    // command directly with whatever text it likes.
    if (!is_openable_address(address)) {
      responder.reject("only http, https, mailto and tel addresses can be opened");
    } else if (!call.platform.open_with_default_handler(address)) {
      responder.reject("no program could open " + address);
    } else {
      responder.resolve(nullptr);
    }
    return true;
  }

  // Links that would open a new window go to the default handler instead.
  std::string page_script() const override {
    // This text is placed inside the bridge script's function, which is why it can use `bridge`.
    // The capture phase sees a click before handlers on the link itself do, and composedPath also
    // finds links within open shadow roots. The empty catch keeps a refused address from showing
    // up as an unhandled rejection.
    return R"JS(
document.addEventListener('click', (event) => {
  const link = event.composedPath().find((node) => node instanceof HTMLAnchorElement && node.hasAttribute('href'));
  if (!link || link.target !== '_blank') return;
  const address = link.href;
  if (!/^(https?:\/\/|mailto:|tel:)/i.test(address)) return;
  event.preventDefault();
  bridge.invoke('plugin:shell|open', { path: address }).catch(() => {});
}, true);
)JS";
  }
};

class ClipboardPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "clipboard-manager"; }
  bool handle(PluginCall& call) override {
    if (call.command != "read_image") return false;
    // The image may arrive after `handle` has returned, so the responder is moved out of the
    // request. It sits in a shared_ptr because std::function needs a copyable callable. If the
    // callback is dropped without running, the last copy's destructor still rejects the command.
    auto responder = std::make_shared<Responder>(std::move(call.request.responder));
    // A plain pointer, so the store has to outlive the pending clipboard request.
    auto* images = &call.images;
    call.platform.read_clipboard_image([responder, images](std::optional<RgbaImage> image) {
      if (!image) {
        responder->reject("the clipboard holds no image");
      } else {
        responder->resolve(images->add(std::move(*image)));
      }
    });
    return true;
  }
};

class WebviewPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "webview"; }
  bool handle(PluginCall& call) override {
    if (call.command != "set_webview_zoom") return false;
    auto& responder = call.request.responder;
    const ArgumentReader arguments(call.request.command, call.request.arguments());
    const auto& value = arguments.required("value");
    // The finiteness test is needed beside the range: NaN compares false with both bounds and
    // would slip through them. 0 is refused, 20 is still accepted.
    if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() <= 0 ||
        value.get<double>() > 20) {
      throw ArgumentError(call.request.command, "value", "expected a zoom factor above 0 and at most 20");
    }
    // Without a label the calling window is meant; a label that is given has to equal it.
    const auto label = arguments.optional_text("label").value_or(call.caller.window_label);
    if (label != call.caller.window_label) {
      responder.reject("a page may only zoom its own web view");
    } else if (!call.platform.set_webview_zoom(label, value.get<double>())) {
      responder.reject("no web view named " + label);
    } else {
      responder.resolve(nullptr);
    }
    return true;
  }
};

std::uint32_t resource_id(const PluginCall& call) {
  return ArgumentReader(call.request.command, call.request.arguments()).with("rid", read_u32);
}

class ImagePlugin final : public Plugin {
 public:
  std::string_view name() const override { return "image"; }
  bool handle(PluginCall& call) override {
    if (call.command != "size" && call.command != "rgba") return false;
    auto& responder = call.request.responder;
    // Null stands for an unknown id. The pointer is used at once and not kept, since the image
    // belongs to the store.
    const auto* image = call.images.find(resource_id(call));
    if (!image) {
      responder.reject("no image resource with that id");
    } else if (call.command == "size") {
      responder.resolve(ordered{{"width", image->width}, {"height", image->height}});
    } else {
      // Sent as a JSON array with four numbers per pixel, so a 2 by 2 image gives 16 entries.
      responder.resolve(ordered(image->rgba));
    }
    return true;
  }
};

class ResourcesPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "resources"; }
  bool handle(PluginCall& call) override {
    if (call.command != "close") return false;
    call.images.remove(resource_id(call));
    // Nothing that `remove` might return is looked at, so the page gets null here in either case.
    call.request.responder.resolve(nullptr);
    return true;
  }
};

}  // namespace

// The classes are local to this file; callers own what they get and see it only as a Plugin.
std::unique_ptr<Plugin> file_access_plugin() { return std::make_unique<FileAccessPlugin>(); }
std::unique_ptr<Plugin> dialog_plugin() { return std::make_unique<DialogPlugin>(); }
std::unique_ptr<Plugin> default_handler_plugin() { return std::make_unique<DefaultHandlerPlugin>(); }
std::unique_ptr<Plugin> clipboard_plugin() { return std::make_unique<ClipboardPlugin>(); }
std::unique_ptr<Plugin> webview_plugin() { return std::make_unique<WebviewPlugin>(); }
std::unique_ptr<Plugin> image_plugin() { return std::make_unique<ImagePlugin>(); }
std::unique_ptr<Plugin> resources_plugin() { return std::make_unique<ResourcesPlugin>(); }

}  // namespace qls::fw
