/*
 * Implements the store commands as thin steps over the store operations: each resolves the folder
 * from the environment, passes on its failure unchanged, then delegates with the environment's
 * file system. Writes and copies also measure free space beforehand, so that a disk failure can be
 * worded with it. Reading, copying and exporting run their heavy part through a caller-supplied
 * runner. Export alone leaves the store: it asks for a target, then copies through a temporary
 * file beside it.
 */
#include "kaynak_depo/komutlar.hpp"

#include <fcntl.h>

#include <cerrno>

#include "cekirdek/dosya_yardimcilari.hpp"
#include "cekirdek/gecici_kaydi.hpp"
#include "kaynak_depo/ic.hpp"

namespace velmarquin {

namespace {

constexpr std::string_view VARSAYILAN_AD = "velmarquin.pdf";

}  // namespace

// Nothing escapes from the job: every exception becomes false, which callers turn into their own
// failure sentence. The exception's details are lost here.
bool yerinde_calistir(const std::function<void()>& is) {
  try {
    is();
    return true;
  } catch (...) {
    return false;
  }
}

// Only one leading plus is dropped, so "+", "" and "++5" all give nothing, while "+007" gives 7.
std::optional<std::uint64_t> ondalik_u64_oku(std::string_view metin) {
  if (!metin.empty() && metin.front() == '+') metin.remove_prefix(1);
  if (metin.empty()) return std::nullopt;
  std::uint64_t deger = 0;
  for (char c : metin) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto rakam = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, because unsigned overflow would wrap silently. With
    // 1844674407370955161 read so far, a next digit 5 gives a limit of 1844674407370955161 and
    // passes, reaching exactly 2^64 - 1; a 6 lowers the limit to 1844674407370955160 and is
    // refused.
    if (deger > (UINT64_MAX - rakam) / 10) return std::nullopt;
    deger = deger * 10 + rakam;
  }
  return deger;
}

std::string DepoBilgisi::json() const {
  std::string metin = "{\"surum\":" + std::to_string(surum) + ",\"bosAlan\":";
  // Unknown free space is written as null, which keeps it distinct from a full disk's 0.
  metin += bos_alan ? std::to_string(*bos_alan) : std::string("null");
  metin += '}';
  return metin;
}

Sonuc<DepoBilgisi> kaynak_depo_bilgi(const DepoOrtami& ortam) {
  auto klasor = kaynak_klasoru(ortam);
  if (!klasor) return klasor.hata_degeri();
  return DepoBilgisi{1, ortam.bos_alan_olc(*klasor)};
}

// The body and position are checked before the folder is resolved, so a malformed call never
// touches the disk. Missing identifiers become empty strings and are left for the piece writer to
// judge. An unreadable position is an error, but an unreadable total merely counts as not given.
Sonuc<std::uint64_t> kaynak_yaz(const DepoOrtami& ortam, const std::vector<std::uint8_t>* govde,
                                const std::optional<std::string>& x_kimlik, const std::optional<std::string>& x_yukleme,
                                const std::optional<std::string>& x_konum, const std::optional<std::string>& x_toplam) {
  if (govde == nullptr) return hata("Yazılacak veri alınamadı.");
  const std::string kimlik = x_kimlik.value_or(std::string());
  const std::string yukleme = x_yukleme.value_or(std::string());
  auto konum = x_konum ? ondalik_u64_oku(*x_konum) : std::nullopt;
  if (!konum) return hata("Geçersiz yazım konumu.");
  auto toplam = x_toplam ? ondalik_u64_oku(*x_toplam) : std::nullopt;  // unreadable: no total
  auto klasor = kaynak_klasoru(ortam);
  if (!klasor) return klasor.hata_degeri();
  const auto bos_alan = ortam.bos_alan_olc(*klasor);
  return kaynak_parcasi_yaz(*klasor, kimlik, yukleme, *konum, *govde, toplam, bos_alan, ortam.fs());
}

Sonuc<Bos> kaynak_bitir(const DepoOrtami& ortam, std::string_view kimlik, std::string_view yukleme,
                        std::uint64_t boyut) {
  auto klasor = kaynak_klasoru(ortam);
  if (!klasor) return klasor.hata_degeri();
  return yarim_dosyayi_tamamla(*klasor, kimlik, yukleme, boyut, ortam.fs());
}

Sonuc<Bos> kaynak_iptal(const DepoOrtami& ortam, std::string_view kimlik, std::string_view yukleme) {
  auto klasor = kaynak_klasoru(ortam);
  if (!klasor) return klasor.hata_degeri();
  return yarim_dosyayi_sil(*klasor, kimlik, yukleme, ortam.fs());
}

Sonuc<std::vector<std::uint8_t>> kaynak_oku(const DepoOrtami& ortam, std::string_view kimlik, std::uint64_t baslangic,
                                            std::uint64_t uzunluk, const EngelleyenIs& engelleyen) {
  auto klasor = kaynak_klasoru(ortam);
  if (!klasor) return klasor.hata_degeri();
  // The job fills this variable by reference, so the runner must not return before the job has
  // ended. The preset failure is needed because the result has to hold something before the job
  // assigns it.
  Sonuc<std::vector<std::uint8_t>> sonuc = hata("PDF diskten okunamadı.");
  if (!engelleyen([&] { sonuc = kaynak_araligi_oku(*klasor, kimlik, baslangic, uzunluk, ortam.fs()); })) {
    return hata("PDF diskten okunamadı.");
  }
  return sonuc;
}

Sonuc<std::optional<std::uint64_t>> kaynak_boyut(const DepoOrtami& ortam, std::string_view kimlik) {
  auto klasor = kaynak_klasoru(ortam);
  if (!klasor) return klasor.hata_degeri();
  return kaynak_boyutu(*klasor, kimlik, ortam.fs());
}

Sonuc<Bos> kaynak_sil(const DepoOrtami& ortam, std::string_view kimlik) {
  auto klasor = kaynak_klasoru(ortam);
  if (!klasor) return klasor.hata_degeri();
  return kaynak_dosyalarini_sil(*klasor, kimlik, ortam.fs());
}

Sonuc<Bos> kaynak_kopyala(const DepoOrtami& ortam, std::string_view kaynak, std::string_view hedef,
                          const EngelleyenIs& engelleyen) {
  auto klasor = kaynak_klasoru(ortam);
  if (!klasor) return klasor.hata_degeri();
  // Measured before the copy starts, so the figure in a failure message does not include what the
  // copy itself has used.
  const auto bos_alan = ortam.bos_alan_olc(*klasor);
  Sonuc<Bos> sonuc = hata("PDF kopyalanamadı.");
  if (!engelleyen([&] { sonuc = kaynak_dosyasini_kopyala(*klasor, kaynak, hedef, bos_alan, ortam.fs()); })) {
    return hata("PDF kopyalanamadı.");
  }
  return sonuc;
}

// Works in two phases with different wording: failures of the source use the plain disk sentence,
// later ones name the target folder. Until the rename, only the temporary file is written.
Sonuc<Bos> dosyayi_guvenle_kopyala(const std::filesystem::path& kaynak, const std::filesystem::path& hedef,
                                   std::optional<std::uint64_t> bos_alan, DosyaSistemi& fs) {
  constexpr std::string_view ONEK = "Dosya yazılamadı";
  auto kfd = fs.ac(kaynak, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
  if (!kfd) return hata(disk_hatasi_metni(ONEK, kfd.hata(), bos_alan));
  AcikDosya kaynak_dosya(fs, kfd.deger());
  // The size itself is not used; the query is here because it fails for anything but a regular
  // file, which the non-blocking open may have let through.
  if (auto boy = fs.boyut(kaynak_dosya.fd()); !boy) return hata(disk_hatasi_metni(ONEK, boy.hata(), bos_alan));

  const std::filesystem::path klasor = hedef.parent_path();
  std::filesystem::path gecici;
  std::optional<DosyaSonucu<int>> gfd;
  std::optional<KayitliGecici> kayit;
  for (int deneme = 0; deneme < 8; ++deneme) {
    gecici = gecici_kardes_yolu(hedef);
    // Registered before the file is created, so a temporary file never exists without a record.
    // Each retry replaces the record of the previous name.
    kayit.emplace(gecici);
    gfd.emplace(fs.ac(gecici, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644));
    // Only a name already taken is worth another try; any other error would repeat. After eight
    // taken names the last EEXIST is reported below like any other failure.
    if (*gfd || gfd->hata().hata_no != EEXIST) break;
  }
  // From here on a failure is the target's, in the folder the user chose: a folder that is gone or
  // locked is named (the job's PDF was found, so "not found" never means it).
  if (!*gfd) return hata(hedef_hatasi_metni(ONEK, gfd->hata(), klasor, bos_alan));
  AcikDosya gecici_dosya(fs, gfd->deger());
  // Closes before deleting, and ignores the results of both so that the caller sees the error that
  // started the failure. Usable only once the temporary file is open, since it deletes that path.
  auto basarisiz = [&](const DosyaHatasi& h) -> Sonuc<Bos> {
    (void)gecici_dosya.kapat();
    (void)fs.sil(gecici);
    return hata(hedef_hatasi_metni(ONEK, h, klasor, bos_alan));
  };
  auto kopyalanan = fs.icerik_kopyala(kaynak_dosya.fd(), gecici_dosya.fd());
  if (!kopyalanan) return basarisiz(kopyalanan.hata());
  // The order matters: contents are flushed and the close is checked, as a late write error can
  // surface there, before the rename makes the file visible under the target name.
  if (auto h = fs.senkronla(gecici_dosya.fd())) return basarisiz(*h);
  if (auto h = gecici_dosya.kapat()) return basarisiz(*h);
  if (auto h = fs.yeniden_adlandir(gecici, hedef)) return basarisiz(*h);
  // The rename changes the folder's entry, which flushing the file does not cover. The copy is
  // reported as done whatever happens here.
  ic::klasoru_senkronla(klasor, fs);
  return Bos{};
}

Sonuc<bool> kaynak_disa_kaydet(const DepoOrtami& ortam, std::string_view kimlik, std::string_view ad,
                               const DisaKayitAraclari& araclar) {
  auto klasor = kaynak_klasoru(ortam);
  if (!klasor) return klasor.hata_degeri();
  auto kaynak = kaynak_yolu(*klasor, kimlik);
  if (!kaynak) return kaynak.hata_degeri();
  // Checked before the dialog opens, so the user is not asked for a place when there is nothing to
  // save.
  if (!ortam.fs().var_mi(*kaynak)) return hata("Bu işin PDF'i diskte bulunamadı.");

  platform::DiyalogIstegi istek = araclar.pencere_hazirla();
  istek.tur = platform::DiyalogIstegi::Tur::Kaydet;
  // A blank name gets the default; any other goes through the supplied name cleaner before it is
  // suggested.
  istek.onerilen_ad = bos_metin_mi(ad) ? std::string(VARSAYILAN_AD) : araclar.guvenli_ad(ad);
  istek.filtreler = {{"PDF", {"pdf"}}};
  auto secilen = araclar.goster(istek);
  if (!secilen) return hata("Kayıt yeri kullanılamıyor: " + secilen.hata());
  if (!secilen->has_value()) return false;  // cancelled: nothing changes
  auto dogru = kayit_yeri_dogrula(**secilen);
  if (!dogru) return dogru.hata_degeri();
  const std::filesystem::path hedef = *dogru;

  // Free space is that of the chosen folder, which may be on another disk than the store. A bare
  // file name has no folder to measure, so the figure stays unknown.
  const auto bos_alan = hedef.has_parent_path() ? ortam.bos_alan_olc(hedef.parent_path()) : std::nullopt;
  Sonuc<Bos> sonuc = hata("Dosya yazılamadı.");
  if (!araclar.engelleyen([&] { sonuc = dosyayi_guvenle_kopyala(*kaynak, hedef, bos_alan, ortam.fs()); })) {
    return hata("Dosya yazılamadı.");
  }
  if (!sonuc) return sonuc.hata_degeri();
  (void)araclar.son_kaydi_yaz(hedef);  // an unusable state only loses the record, not the save
  return true;
}

}  // namespace velmarquin
