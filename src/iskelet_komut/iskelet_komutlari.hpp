#pragma once
// The three skeleton commands in the dispatcher's table: iskelet_doldur (a preview fill),
// sayfa_pdf (one page of a stored source) and kaynak_iskeleti (the skeleton of a stored source).
// Each checks its input on the runtime thread, then runs its PDF work on the blocking pool.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cekirdek/sonuc.hpp"

namespace velmarquin {

class Uygulama;
class KomutTablosu;

void iskelet_komutlarini_kaydet(KomutTablosu& tablo);

// The commands as library functions (`govde` is nullptr when the call carried JSON).
Sonuc<std::vector<std::uint8_t>> iskelet_doldur(Uygulama& uygulama, std::vector<std::uint8_t>* govde,
                                                const std::optional<std::string>& kaynaklar_basligi);
Sonuc<std::vector<std::uint8_t>> sayfa_pdf(Uygulama& uygulama, const std::string& kimlik, std::uint32_t sayfa,
                                           std::optional<std::uint32_t> en_cok);
Sonuc<std::vector<std::uint8_t>> kaynak_iskeleti(Uygulama& uygulama, const std::string& kimlik,
                                                 std::optional<std::uint32_t> kaynak_no);

// The ids of "x-kaynaklar": split at every ",", nothing trimmed, empty pieces kept (an absent
// header is one empty id).
std::vector<std::string> kaynak_kimlikleri(const std::optional<std::string>& baslik);

}  // namespace velmarquin
