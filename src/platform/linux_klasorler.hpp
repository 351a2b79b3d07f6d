#pragma once
// The per-user data folders on Linux (XDG base directories): roaming = $XDG_CONFIG_HOME, else
// ~/.config; local = $XDG_DATA_HOME, else ~/.local/share. A relative XDG value is ignored, as the
// base-directory rules require. The program's identifier is appended by the callers.
//
// Installed fonts: "s" /usr/share/fonts, "y" /usr/local/share/fonts, "k" $XDG_DATA_HOME/fonts
// (else ~/.local/share/fonts) and "e" ~/.fonts, each walked with its sub-folders by the scans. A
// root whose variable cannot be had (no home folder) is left out. `sabit_kokler`, when given,
// replaces the list (the test host's temporary roots).

#include <optional>
#include <vector>

#include "platform/platform.hpp"

namespace velmarquin::platform {

class LinuxKlasorler final : public Klasorler {
 public:
  Sonuc<std::filesystem::path> dolasan_veri() override;
  Sonuc<std::filesystem::path> yerel_veri() override;
  std::vector<YaziKoku> yazi_tipi_kokleri() override;

  std::optional<std::vector<YaziKoku>> sabit_kokler;
};

}  // namespace velmarquin::platform
