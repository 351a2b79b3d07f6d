/*
 * Holds stateless checks and name builders that work on bytes and path text alone. They build on
 * one another: yanina_dosya_yolu composes a name only after both of its validators pass, and
 * duz_metin_mi ends with the PDF signature test, so a change to one rule reaches its callers here.
 */
#include "iskelet_komut/kayit_kurallari.hpp"

#include <algorithm>

#include "cekirdek/dosya_yardimcilari.hpp"

namespace velmarquin {

namespace fs = std::filesystem;

std::string yuzde_kodunu_coz(std::string_view metin) { return yuzde_coz(metin); }

bool pdf_imzasi_var_mi(std::span<const std::uint8_t> baytlar) {
  static constexpr std::string_view IMZA = "%PDF-";
  // The 4 extra bytes let a signature starting at offset 1,023 fit whole; at 1,024 only "%PDF" is
  // in view, so it is not found.
  std::size_t bakilan = std::min(baytlar.size(), PDF_IMZASI_ARAMA_SINIRI + IMZA.size() - 1);
  std::string_view bas(reinterpret_cast<const char*>(baytlar.data()), bakilan);
  return bas.find(IMZA) != std::string_view::npos;
}

bool duz_metin_mi(std::span<const std::uint8_t> baytlar) {
  if (baytlar.empty()) return false;
  for (std::uint8_t c : baytlar) {
    if (c != 9 && c != 10 && c != 13 && (c < 32 || c > 126)) return false;
  }
  // "%PDF-" is itself printable ASCII, so the loop above cannot rule it out.
  return !pdf_imzasi_var_mi(baytlar);
}

bool yanina_eki_gecerli_mi(std::string_view ek) {
  if (ek.empty() || ek.size() > 16) return false;
  if (ek[0] < 'a' || ek[0] > 'z') return false;
  for (char c : ek) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

bool yanina_uzantisi_gecerli_mi(std::string_view uzanti) {
  return uzanti == "pdf" || uzanti == "dxf" || uzanti == "plt";
}

std::optional<fs::path> yanina_dosya_yolu(const fs::path& kayitli, std::string_view ek, std::string_view uzanti) {
  if (!yanina_eki_gecerli_mi(ek) || !yanina_uzantisi_gecerli_mi(uzanti)) return std::nullopt;
  if (!kayitli.has_parent_path() || !kayitli.has_filename()) return std::nullopt;
  std::string kok = kayitli.stem().native();
  if (kok.empty()) return std::nullopt;
  // Only the last extension is dropped: "plan.v2.pdf" with "kesim" and "dxf" gives
  // "plan.v2_kesim.dxf" before guvenli_dosya_adi.
  std::string ad = utf8_onar(kok);
  ad += '_';
  ad += ek;
  ad += '.';
  ad += uzanti;
  return kayitli.parent_path() / guvenli_dosya_adi(ad);
}

std::string disa_aktarim_klasoru_adayi(std::string_view taban, unsigned n) {
  std::string ad(taban);
  if (n >= 2) {
    ad += " (";
    ad += std::to_string(n);
    ad += ')';
  }
  return ad;
}

std::string dosya_adi_metni(const fs::path& yol) {
  if (!yol.has_filename()) return {};
  return utf8_onar(yol.filename().native());
}

}  // namespace velmarquin
