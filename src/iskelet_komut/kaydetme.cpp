/*
 * Saves a body held in memory to a place that comes from a dialog, the export folder or the last
 * print PDF. The commands depend on each other through two shared states: pick_export_folder sets
 * the folder save_export_into needs, and a PDF saved by save_export sets the path
 * save_export_yanina builds on. Called before its state is set, a dependent command fails with a
 * sentence and writes nothing. All three writing commands end in dosyayi_yaz.
 */
#include "iskelet_komut/kaydetme.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <span>
#include <system_error>

#include "cekirdek/dosya_yardimcilari.hpp"
#include "cekirdek/paylasilan_durumlar.hpp"
#include "cekirdek/sistem_hatasi.hpp"
#include "cekirdek/uygulama.hpp"
#include "iskelet_komut/kayit_kurallari.hpp"

namespace velmarquin {

namespace fs = std::filesystem;

// ---- shared states ---------------------------------------------------------------------------

Sonuc<fs::path> export_dir_oku(Uygulama& uygulama) {
  // The lambda returns by value, so the folder is copied inside `kullan` and no reference to the
  // shared state gets out. The result has two levels: an unusable state, then an optional that is
  // empty until a folder is set.
  auto klasor = export_dir_durumu(uygulama).kullan(KLASOR_DURUMU_BOZUK, [](ExportDir& d) { return d.klasor; });
  if (!klasor) return klasor.hata_degeri();
  if (!*klasor) return hata(std::string(HEDEF_KLASOR_YOK));
  return **klasor;
}

Sonuc<fs::path> son_kayit_oku(Uygulama& uygulama) {
  auto yol = son_kayit_durumu(uygulama).kullan(KAYIT_DURUMU_BOZUK, [](SonKayit& d) { return d.yol; });
  if (!yol) return yol.hata_degeri();
  if (!*yol) return hata(std::string(BASKI_PDF_YOK));
  return **yol;
}

// Callers record the path after the file is in place, so a state that can't be updated does not
// turn a finished save into a failure.
void son_kaydi_yaz(Uygulama& uygulama, const fs::path& yol) {
  (void)son_kayit_durumu(uygulama).kullan(KAYIT_DURUMU_BOZUK, [&](SonKayit& d) { d.yol = yol; });
}

// ---- helpers ---------------------------------------------------------------------------------

namespace {

std::span<const std::uint8_t> baytlar(const std::vector<std::uint8_t>& v) { return {v.data(), v.size()}; }

// Every place written here is one the user chose: a missing or locked folder is named.
Sonuc<Bos> dosyayi_yaz(const fs::path& hedef, const std::vector<std::uint8_t>& govde) {
  std::error_code h;
  dosyayi_guvenle_yaz(hedef, baytlar(govde), h);
  if (h) return hata("Dosya yazılamadı: " + sistem_hatasi_metni(h, hedef.parent_path()));
  return Bos{};
}

}  // namespace

// ---- save_export -----------------------------------------------------------------------------

Sonuc<bool> save_export(Uygulama& uygulama, const std::vector<std::uint8_t>* govde, const std::optional<std::string>& kind,
                        const std::optional<std::string>& dosya_adi) {
  if (!govde) return hata(std::string(KAYDEDILECEK_VERI_YOK));
  // Any other kind, or none, is saved as JSON.
  const bool pdf = kind && *kind == "pdf";
  const std::string uzanti = pdf ? "pdf" : "json";
  std::string ad = yuzde_kodunu_coz(dosya_adi.value_or(""));
  // A blank name gives "velmarquin.pdf" or "velmarquin.json". This is only the dialog's
  // suggestion; the path written is the one the user picks.
  std::string onerilen = bos_metin_mi(ad) ? "velmarquin." + uzanti : guvenli_dosya_adi(ad);

  platform::DiyalogIstegi istek = dosya_penceresi_hazirla(uygulama);
  istek.tur = platform::DiyalogIstegi::Tur::Kaydet;
  istek.onerilen_ad = std::move(onerilen);
  istek.filtreler.push_back({pdf ? "PDF" : "JSON", {uzanti}});
  auto secilen = uygulama.platform().diyaloglar.goster(istek);
  if (!secilen) return false;
  auto yol = kayit_yeri_dogrula(*secilen);
  if (!yol) return yol.hata_degeri();

  auto yazildi = dosyayi_yaz(*yol, *govde);
  if (!yazildi) return yazildi.hata_degeri();
  // Recorded only after the write succeeded, so a cancelled or failed save keeps the earlier print
  // PDF as the anchor for files saved beside it.
  if (pdf) son_kaydi_yaz(uygulama, *yol);
  return true;
}

// ---- pick_export_folder ----------------------------------------------------------------------

Sonuc<fs::path> disa_aktarim_klasoru_olustur(const fs::path& secilen, std::string_view name) {
  auto olusturulamadi = [&](int hata_no) {
    return hata("Klasör oluşturulamadı: " + sistem_hatasi_metni(hata_no, secilen));
  };
  std::error_code h;
  // A folder that already exists is not an error here.
  fs::create_directories(secilen, h);
  if (h) return hata("Klasör oluşturulamadı: " + sistem_hatasi_metni(h, secilen));
  const std::string taban = guvenli_dosya_adi(name);
  // mkdir itself tells whether a name is taken (file, folder or link alike), with no window
  // between the look and the creation.
  for (unsigned n = 1; n <= DISA_AKTARIM_KLASORU_EN_COK; ++n) {
    // With "Plan" and "Plan (2)" taken, the first two turns end in EEXIST and n = 3 creates "Plan
    // (3)".
    fs::path aday = secilen / disa_aktarim_klasoru_adayi(taban, n);
    if (::mkdir(aday.c_str(), 0777) == 0) return aday;
    // Read at once, before another call can overwrite errno. Anything but EEXIST, such as a
    // missing permission, ends the search, since the next number would not cure it.
    int hata_no = errno;
    if (hata_no != EEXIST) return olusturulamadi(hata_no);
    if (n == DISA_AKTARIM_KLASORU_EN_COK) {
      std::error_code g;
      // is_directory follows links, so a link to a folder is accepted as well. If the lookup fails
      // it answers false, and the name is reported as taken.
      if (fs::is_directory(aday, g)) return aday;
      return olusturulamadi(EEXIST);
    }
  }
  return olusturulamadi(EEXIST);  // not reached
}

Sonuc<std::optional<fs::path>> pick_export_folder(Uygulama& uygulama, std::string_view name) {
  platform::DiyalogIstegi istek = dosya_penceresi_hazirla(uygulama);
  istek.tur = platform::DiyalogIstegi::Tur::KlasorSec;
  auto secilen = uygulama.platform().diyaloglar.goster(istek);
  // Cancelling is a success with no path, and the export folder chosen earlier stays in force.
  if (!secilen) return std::optional<fs::path>{};
  auto klasor = disa_aktarim_klasoru_olustur(*secilen, name);
  if (!klasor) return klasor.hata_degeri();
  // Set only once the folder exists, so a failed creation also keeps the earlier choice.
  auto kondu = export_dir_durumu(uygulama).kullan(KLASOR_DURUMU_BOZUK, [&](ExportDir& d) { d.klasor = *klasor; });
  if (!kondu) return kondu.hata_degeri();
  return std::optional<fs::path>{*klasor};
}

// ---- save_export_into ------------------------------------------------------------------------

Sonuc<Bos> save_export_into(Uygulama& uygulama, const std::vector<std::uint8_t>* govde,
                            const std::optional<std::string>& dosya_adi) {
  if (!govde) return hata(std::string(KAYDEDILECEK_VERI_YOK));
  // Decoding must come before the safe-name step: "a%2Fb" then reaches it as "a/b". In the other
  // order the slash would appear only after the name had been made safe.
  std::string ad = guvenli_dosya_adi(yuzde_kodunu_coz(dosya_adi.value_or("")));
  auto klasor = export_dir_oku(uygulama);
  if (!klasor) return klasor.hata_degeri();
  return dosyayi_yaz(*klasor / ad, *govde);
}

// ---- save_export_yanina ----------------------------------------------------------------------

Sonuc<AdliKayitSonucu> save_export_yanina(Uygulama& uygulama, const std::vector<std::uint8_t>* govde,
                                          const std::optional<std::string>& ek,
                                          const std::optional<std::string>& uzanti) {
  if (!govde) return hata(std::string(KAYDEDILECEK_VERI_YOK));
  const std::string ek_ = ek.value_or("");
  const std::string uzanti_ = uzanti.value_or("pdf");
  auto son = son_kayit_oku(uygulama);
  if (!son) return son.hata_degeri();
  auto yol = yanina_dosya_yolu(*son, ek_, uzanti_);
  if (!yol) return hata(std::string(GECERSIZ_DOSYA_EKI));
  // The comparison is exact, so "PDF" in capitals falls under the plain-text rule too. The test
  // runs before the write, so a refused body leaves no file.
  if (uzanti_ != "pdf" && !duz_metin_mi(baytlar(*govde))) return hata(std::string(KESIM_DUZ_METIN_DEGIL));
  auto yazildi = dosyayi_yaz(*yol, *govde);
  if (!yazildi) return yazildi.hata_degeri();
  // The last print PDF is not changed here, so several files saved in a row all take their names
  // from the same one.
  return AdliKayitSonucu{true, dosya_adi_metni(*yol)};
}

}  // namespace velmarquin
