#pragma once
// Internal to the store: steps shared by its operations, for callers that already hold the id's lock.

#include <cstdint>
#include <filesystem>

#include "cekirdek/sonuc.hpp"
#include "kaynak_depo/dosya_sistemi.hpp"

namespace velmarquin::ic {

// Size check, fsync and rename of a partial file onto its complete name.
Sonuc<Bos> tamamla_kilitsiz(const std::filesystem::path& yarim, const std::filesystem::path& tam, std::uint64_t boyut,
                            DosyaSistemi& fs);
// fsync of a folder, so that a rename in it survives a power cut; failures are not reported.
void klasoru_senkronla(const std::filesystem::path& klasor, DosyaSistemi& fs);

}  // namespace velmarquin::ic
