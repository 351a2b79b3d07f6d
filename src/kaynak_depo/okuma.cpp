// Reading, sizing, deleting and copying stored sources.

#include <fcntl.h>

#include <system_error>

#include "cekirdek/gecici_kaydi.hpp"
#include "kaynak_depo/ic.hpp"
#include "kaynak_depo/kaynak_depo.hpp"
#include "kaynak_depo/kimlik_kilidi.hpp"
#include "kaynak_depo/yukleme_kaydi.hpp"

namespace velmarquin {

Sonuc<std::vector<std::uint8_t>> kaynak_araligi_oku(const std::filesystem::path& klasor, std::string_view kimlik,
                                                    std::uint64_t baslangic, std::uint64_t uzunluk, DosyaSistemi& fs) {
  if (uzunluk > EN_BUYUK_OKUMA) return hata("Okunacak aralık çok büyük.");
  auto yol = kaynak_yolu(klasor, kimlik);
  if (!yol) return yol.hata_degeri();
  // A link in the complete file's place is refused, not followed; a pipe never blocks the open.
  auto fd = fs.ac(*yol, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
  if (!fd) return hata(okuma_hatasi_metni(fd.hata()));
  AcikDosya dosya(fs, fd.deger());
  auto boy = fs.boyut(dosya.fd());  // anything but a regular file fails here
  if (!boy) return hata(okuma_hatasi_metni(boy.hata()));
  if (baslangic >= boy.deger()) return std::vector<std::uint8_t>{};
  const std::uint64_t n = std::min(boy.deger() - baslangic, uzunluk);  // at most 256 MiB
  std::vector<std::uint8_t> baytlar(static_cast<std::size_t>(n));
  if (auto h = fs.oku(dosya.fd(), baslangic, baytlar)) return hata(okuma_hatasi_metni(*h));
  return baytlar;
}

Sonuc<std::optional<std::uint64_t>> kaynak_boyutu(const std::filesystem::path& klasor, std::string_view kimlik,
                                                  DosyaSistemi& fs) {
  auto yol = kaynak_yolu(klasor, kimlik);
  if (!yol) return yol.hata_degeri();
  auto boy = fs.dosya_boyutu(*yol);
  if (!boy) return hata(disk_hatasi_metni("PDF diskte okunamadı", boy.hata(), std::nullopt));
  return boy.deger();
}

Sonuc<Bos> kaynak_dosyalarini_sil(const std::filesystem::path& klasor, std::string_view kimlik, DosyaSistemi& fs) {
  auto tam = kaynak_yolu(klasor, kimlik);
  if (!tam) return tam.hata_degeri();
  // The complete file first, then every upload of the job that is still under way or abandoned.
  std::vector<std::filesystem::path> yollar{*tam};
  std::error_code liste;
  for (std::filesystem::directory_iterator it(klasor, liste); !liste && it != std::filesystem::directory_iterator();
       it.increment(liste)) {
    if (yarim_dosya_kimligi(it->path().filename().native()) == kimlik) yollar.push_back(it->path());
  }
  for (const auto& yol : yollar) {
    KimlikKilidi kilit(yol.string());
    if (auto h = fs.sil(yol); h && h->tur != DosyaHatasi::Tur::Bulunamadi) {
      return hata(disk_hatasi_metni("PDF diskten silinemedi", *h, std::nullopt));
    }
    if (yol != *tam) {
      surec_gecici_kaydi().cikar(yol);
      YuklemeKaydi::surec().unut(yol.string());
    }
  }
  return Bos{};
}

Sonuc<Bos> kaynak_dosyasini_kopyala(const std::filesystem::path& klasor, std::string_view kaynak,
                                    std::string_view hedef, std::optional<std::uint64_t> bos_alan, DosyaSistemi& fs) {
  auto kaynak_tam = kaynak_yolu(klasor, kaynak);
  if (!kaynak_tam) return kaynak_tam.hata_degeri();
  // The copy is an upload of its own for the target job.
  auto hedef_yarim = yarim_kaynak_yolu(klasor, hedef, yeni_yukleme_kimligi());
  if (!hedef_yarim) return hedef_yarim.hata_degeri();
  auto hedef_tam = kaynak_yolu(klasor, hedef);
  if (!hedef_tam) return hedef_tam.hata_degeri();
  if (*kaynak_tam == *hedef_tam) return hata("Aynı işe kopyalanamaz.");

  // The target's partial file is written under the target's lock; the source is only read, and
  // a finish of the source replaces it by one rename, so the copy sees the old or the new file.
  KimlikKilidi kilit(hedef_yarim->string());
  bool olusturuldu = false;
  auto basarisiz = [&](const DosyaHatasi& h) -> Sonuc<Bos> {
    if (olusturuldu) (void)fs.sil(*hedef_yarim);
    surec_gecici_kaydi().cikar(*hedef_yarim);
    return hata(disk_hatasi_metni("PDF kopyalanamadı", h, bos_alan));
  };
  surec_gecici_kaydi().ekle(*hedef_yarim);
  auto kfd = fs.ac(*kaynak_tam, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
  if (!kfd) return basarisiz(kfd.hata());
  AcikDosya kaynak_dosya(fs, kfd.deger());
  if (auto boy = fs.boyut(kaynak_dosya.fd()); !boy) return basarisiz(boy.hata());
  auto hfd = fs.ac(*hedef_yarim, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
  if (!hfd) return basarisiz(hfd.hata());
  olusturuldu = true;
  AcikDosya hedef_dosya(fs, hfd.deger());
  auto kopyalanan = fs.icerik_kopyala(kaynak_dosya.fd(), hedef_dosya.fd());
  if (!kopyalanan) return basarisiz(kopyalanan.hata());
  if (auto h = hedef_dosya.kapat()) return basarisiz(*h);
  return ic::tamamla_kilitsiz(*hedef_yarim, *hedef_tam, kopyalanan.deger(), fs);
}

}  // namespace velmarquin
