#pragma once
// The program's own folder in the user's local application-data folder
// ($XDG_DATA_HOME/<identifier>, else ~/.local/share/<identifier>). It holds the source store
// "kaynaklar", the session folder "iskeletli", "cokmeler.json" and the web engine's data
// ("webkit"). Resolved by each user; not created here.

#include <filesystem>

#include "cekirdek/sonuc.hpp"

namespace velmarquin {

class Uygulama;

// Fails with "Uygulama klasörü bulunamadı: " and the reason when the system names no folder.
Sonuc<std::filesystem::path> yerel_uygulama_klasoru(Uygulama& uygulama);

}  // namespace velmarquin
