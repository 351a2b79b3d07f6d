#pragma once
// The bridge object that tells the page it runs inside the host (the page's `masaustuMu`), as the
// text of a script the desktop window injects at document start, before any script of the page
// and outside its security policy. Its shape is the page's `KopruNesnesi`
// (ui/shell/kopru/kopruNesnesi.ts): {kanal: "/ipc/"} plus, when the build names them, the maker's
// web addresses `servis`, `surum` and `indirme`; frozen and not writable.

#include <string>
#include <string_view>

namespace velmarquin {

inline constexpr std::string_view KOPRU_ADI = "__VELMARQUIN_KOPRU__";

std::string kopru_betigi();  // with the compiled-in addresses
std::string kopru_betigi(std::string_view servis, std::string_view surum, std::string_view indirme);

}  // namespace velmarquin
