// Writing to the store: appending pieces, finishing an upload, cancelling it.

#include <fcntl.h>

#include "kaynak_depo/ic.hpp"
#include "kaynak_depo/kaynak_depo.hpp"
#include "kaynak_depo/kimlik_kilidi.hpp"

namespace velmarquin {

namespace {

constexpr std::string_view SIRA_BOZULDU = "PDF diske yazılırken sıra bozuldu; dosyayı yeniden ekle.";

std::string sayi(std::uint64_t n) { return std::to_string(n); }  // digits only: locale-free for integers

}  // namespace

Sonuc<std::uint64_t> kaynak_parcasi_yaz(const std::filesystem::path& klasor, std::string_view kimlik,
                                        std::uint64_t konum, std::span<const std::uint8_t> parca,
                                        std::optional<std::uint64_t> toplam, std::optional<std::uint64_t> bos_alan,
                                        DosyaSistemi& fs) {
  auto yol = yarim_kaynak_yolu(klasor, kimlik);
  if (!yol) return yol.hata_degeri();
  if (parca.size() > EN_BUYUK_PARCA) return hata("Parça çok büyük.");
  const std::uint64_t uzunluk = parca.size();

  KimlikKilidi kilit(yol->string());
  if (konum == 0) {
    if (toplam && bos_alan) {
      std::uint64_t gereken = *toplam > UINT64_MAX - BOS_ALAN_PAYI ? UINT64_MAX : *toplam + BOS_ALAN_PAYI;
      if (*bos_alan < gereken) {
        return hata("PDF diske yazılamadı: diskte yer yok (PDF " + boyut_metni(*toplam) + ", diskte " +
                    boyut_metni(*bos_alan) + " boş). Diskte yer açıp yeniden ekle.");
      }
    }
    // A new first piece restarts the upload: whatever an earlier attempt left is cut away.
    auto fd = fs.ac(*yol, O_WRONLY | O_CREAT | O_TRUNC);
    if (!fd) return hata(yazma_hatasi_metni(fd.hata(), bos_alan));
    AcikDosya dosya(fs, fd.deger());
    if (auto h = fs.yaz(dosya.fd(), parca)) return hata(yazma_hatasi_metni(*h, bos_alan));
    if (auto h = dosya.kapat()) return hata(yazma_hatasi_metni(*h, bos_alan));
    return uzunluk;
  }

  auto fd = fs.ac(*yol, O_WRONLY | O_APPEND);
  if (!fd) return hata(std::string(SIRA_BOZULDU));
  AcikDosya dosya(fs, fd.deger());
  auto boy = fs.boyut(dosya.fd());
  if (!boy) return hata(yazma_hatasi_metni(boy.hata(), bos_alan));
  // Out of order, repeated or after a gap: nothing is written.
  if (boy.deger() != konum) return hata(std::string(SIRA_BOZULDU));
  if (konum > UINT64_MAX - uzunluk) return hata(std::string(SIRA_BOZULDU));
  if (auto h = fs.yaz(dosya.fd(), parca)) return hata(yazma_hatasi_metni(*h, bos_alan));
  if (auto h = dosya.kapat()) return hata(yazma_hatasi_metni(*h, bos_alan));
  return konum + uzunluk;
}

namespace ic {

Sonuc<Bos> tamamla_kilitsiz(const std::filesystem::path& yarim, const std::filesystem::path& tam, std::uint64_t boyut,
                            DosyaSistemi& fs) {
  // Opened for writing but never truncated: the bytes of the upload are what is being finished.
  auto fd = fs.ac(yarim, O_WRONLY);
  if (!fd) return hata("PDF diske yazılamadı: yarım dosya bulunamadı; dosyayı yeniden ekle.");
  AcikDosya dosya(fs, fd.deger());
  auto boy = fs.boyut(dosya.fd());
  if (!boy || boy.deger() != boyut) {
    (void)dosya.kapat();
    (void)fs.sil(yarim);
    return hata("PDF diske eksik yazıldı (" + (boy ? sayi(boy.deger()) : std::string("?")) + " / " + sayi(boyut) +
                " bayt); dosyayı yeniden ekle.");
  }
  if (auto h = fs.senkronla(dosya.fd())) return hata(disk_hatasi_metni("PDF diske yazılamadı", *h, std::nullopt));
  if (auto h = dosya.kapat()) return hata(disk_hatasi_metni("PDF diske yazılamadı", *h, std::nullopt));
  if (auto h = fs.yeniden_adlandir(yarim, tam)) return hata(disk_hatasi_metni("PDF diske yazılamadı", *h, std::nullopt));
  // The new name is on disk only once the folder is; a failure here leaves the file complete
  // under its new name for this run, which is all the page can act on.
  klasoru_senkronla(yarim.parent_path(), fs);
  return Bos{};
}

void klasoru_senkronla(const std::filesystem::path& klasor, DosyaSistemi& fs) {
  auto fd = fs.ac(klasor, O_RDONLY | O_DIRECTORY);
  if (!fd) return;
  AcikDosya dosya(fs, fd.deger());
  (void)fs.senkronla(dosya.fd());
}

}  // namespace ic

Sonuc<Bos> yarim_dosyayi_tamamla(const std::filesystem::path& klasor, std::string_view kimlik, std::uint64_t boyut,
                                 DosyaSistemi& fs) {
  auto yarim = yarim_kaynak_yolu(klasor, kimlik);
  if (!yarim) return yarim.hata_degeri();
  auto tam = kaynak_yolu(klasor, kimlik);
  if (!tam) return tam.hata_degeri();
  KimlikKilidi kilit(yarim->string());
  return ic::tamamla_kilitsiz(*yarim, *tam, boyut, fs);
}

Sonuc<Bos> yarim_dosyayi_sil(const std::filesystem::path& klasor, std::string_view kimlik, DosyaSistemi& fs) {
  auto yarim = yarim_kaynak_yolu(klasor, kimlik);
  if (!yarim) return yarim.hata_degeri();
  KimlikKilidi kilit(yarim->string());
  if (auto h = fs.sil(*yarim); h && h->tur != DosyaHatasi::Tur::Bulunamadi) {
    return hata(disk_hatasi_metni("Yarım dosya silinemedi", *h, std::nullopt));
  }
  return Bos{};
}

}  // namespace velmarquin
