#pragma once
// Where a desktop sign-in may send its hand-off code: only the shell's loopback listener.
#include <string_view>

// True only for exactly http://127.0.0.1:{1024-65535}/auth/callback (decimal port, no leading
// zero, no user info, query or fragment).
bool is_loopback_return_to(std::string_view return_to);
