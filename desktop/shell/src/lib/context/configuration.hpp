#pragma once

#include "qls/framework/application_context.hpp"

namespace qls::shell {

// The application's build-time configuration: identity, the window "main",
// the capability on plugin calls and the file-access scope, with the embedded
// web build. Throws when one of its constants does not parse.
fw::ApplicationContext build_application_context(fw::AssetBundle assets);

}  // namespace qls::shell
