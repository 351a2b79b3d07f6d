#pragma once
// The per-user data folders on Linux (XDG base directories): roaming = $XDG_CONFIG_HOME, else
// ~/.config; local = $XDG_DATA_HOME, else ~/.local/share. A relative XDG value is ignored, as the
// base-directory rules require. The program's identifier is appended by the callers.

#include "platform/platform.hpp"

namespace velmarquin::platform {

class LinuxKlasorler final : public Klasorler {
 public:
  Sonuc<std::filesystem::path> dolasan_veri() override;
  Sonuc<std::filesystem::path> yerel_veri() override;
};

}  // namespace velmarquin::platform
