#pragma once
// Start-up clean-up of abandoned uploads in the source store.

#include <chrono>
#include <filesystem>

#include "kaynak_depo/kaynak_depo.hpp"

namespace velmarquin {

class Uygulama;

// Partial uploads are deleted once their last piece is more than this long ago.
inline constexpr std::chrono::seconds YARIM_KAYNAK_OMRU = YARIM_DOSYA_OMRU;

// In the store folder "kaynaklar" of the local application-data folder (created when missing),
// deletes every "kaynak-<job id>.pdf.yaziliyor" modified more than 86,400 s ago. Never fails:
// whatever it cannot read or delete stays.
void yarim_kaynaklari_temizle(Uygulama& uygulama);

// The same on a given folder at a given time (for the start-up step and for tests).
void yarim_kaynaklari_temizle(const std::filesystem::path& depo_klasoru, std::filesystem::file_time_type simdi);

}  // namespace velmarquin
