// Writing to the store: appending pieces, finishing an upload, cancelling it.

#include <fcntl.h>

#include "cekirdek/gecici_kaydi.hpp"
#include "kaynak_depo/ic.hpp"
#include "kaynak_depo/kaynak_depo.hpp"
#include "kaynak_depo/kimlik_kilidi.hpp"
#include "kaynak_depo/yukleme_kaydi.hpp"

namespace velmarquin {

namespace {

constexpr std::string_view SIRA_BOZULDU = "PDF diske yazılırken sıra bozuldu; dosyayı yeniden ekle.";

std::string sayi(std::uint64_t n) { return std::to_string(n); }  // digits only: locale-free for integers

// Deletes a partial file and strikes it off the process's temp record.
void yarim_dosyayi_at(const std::filesystem::path& yol, DosyaSistemi& fs) {
  (void)fs.sil(yol);
  surec_gecici_kaydi().cikar(yol);
  YuklemeKaydi::surec().unut(yol.string());
}

// A failed write of a piece. A full disk ends the upload: its partial file is deleted at once so
// that it does not hold the space until the page cancels.
Hata yazilamadi(const DosyaHatasi& h, std::optional<std::uint64_t> bos_alan, AcikDosya& dosya,
                const std::filesystem::path& yol, DosyaSistemi& fs) {
  if (h.tur == DosyaHatasi::Tur::DiskDolu) {
    (void)dosya.kapat();
    yarim_dosyayi_at(yol, fs);
  }
  return hata(yazma_hatasi_metni(h, bos_alan));
}

}  // namespace

std::string yer_yok_metni(std::uint64_t toplam, std::uint64_t bos_alan) {
  return "PDF diske yazılamadı: diskte yer yok (PDF " + boyut_metni(toplam) + ", diskte " + boyut_metni(bos_alan) +
         " boş; program PDF'ten sonra diskte en az " + boyut_metni(BOS_ALAN_PAYI) +
         " boş yer bırakır). Diskte yer açıp yeniden ekle.";
}

Sonuc<std::uint64_t> kaynak_parcasi_yaz(const std::filesystem::path& klasor, std::string_view kimlik,
                                        std::string_view yukleme, std::uint64_t konum,
                                        std::span<const std::uint8_t> parca, std::optional<std::uint64_t> toplam,
                                        std::optional<std::uint64_t> bos_alan, DosyaSistemi& fs) {
  auto yol = yarim_kaynak_yolu(klasor, kimlik, yukleme);
  if (!yol) return yol.hata_degeri();
  if (parca.size() > EN_BUYUK_PARCA) return hata("Parça çok büyük.");
  const std::uint64_t uzunluk = parca.size();

  const std::string anahtar = yol->string();
  auto& kayit = YuklemeKaydi::surec();
  KimlikKilidi kilit(anahtar);
  if (konum == 0) {
    if (toplam && bos_alan) {
      std::uint64_t gereken = *toplam > UINT64_MAX - BOS_ALAN_PAYI ? UINT64_MAX : *toplam + BOS_ALAN_PAYI;
      if (*bos_alan < gereken) return hata(yer_yok_metni(*toplam, *bos_alan));
    }
    // A new first piece restarts this upload: what an earlier attempt left (or anything planted
    // under the name) goes, and the file is made new, never opened through a link.
    if (auto h = fs.sil(*yol); h && h->tur != DosyaHatasi::Tur::Bulunamadi) {
      return hata(yazma_hatasi_metni(*h, bos_alan));
    }
    surec_gecici_kaydi().ekle(*yol);
    auto fd = fs.ac(*yol, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (!fd) {
      surec_gecici_kaydi().cikar(*yol);
      return hata(yazma_hatasi_metni(fd.hata(), bos_alan));
    }
    AcikDosya dosya(fs, fd.deger());
    kayit.baslat(anahtar);
    if (auto h = fs.yaz(dosya.fd(), parca)) return yazilamadi(*h, bos_alan, dosya, *yol, fs);
    if (auto h = dosya.kapat()) return yazilamadi(*h, bos_alan, dosya, *yol, fs);
    kayit.ekle(anahtar, 0, uzunluk);
    return uzunluk;
  }

  // A later piece goes to its own position, whatever came before it: the page keeps several in
  // flight, and they arrive in any order. The upload's record refuses a piece over bytes already
  // written (sent twice, or overlapping), and one of an upload this process did not begin.
  if (konum > UINT64_MAX - uzunluk) return hata(std::string(SIRA_BOZULDU));
  auto fd = fs.ac(*yol, O_WRONLY | O_NOFOLLOW);
  if (!fd) return hata(std::string(SIRA_BOZULDU));
  AcikDosya dosya(fs, fd.deger());
  auto boy = fs.boyut(dosya.fd());  // refuses anything but a regular file
  if (!boy) return hata(yazma_hatasi_metni(boy.hata(), bos_alan));
  if (kayit.yazilabilir_mi(anahtar, konum, uzunluk) != YuklemeKaydi::Ekleme::Tamam) {
    return hata(std::string(SIRA_BOZULDU));
  }
  if (auto h = fs.konumda_yaz(dosya.fd(), konum, parca)) return yazilamadi(*h, bos_alan, dosya, *yol, fs);
  if (auto h = dosya.kapat()) return yazilamadi(*h, bos_alan, dosya, *yol, fs);
  kayit.ekle(anahtar, konum, uzunluk);
  return konum + uzunluk;
}

namespace ic {

Sonuc<Bos> tamamla_kilitsiz(const std::filesystem::path& yarim, const std::filesystem::path& tam, std::uint64_t boyut,
                            DosyaSistemi& fs) {
  // Opened for writing but never truncated: the bytes of the upload are what is being finished.
  auto fd = fs.ac(yarim, O_WRONLY | O_NOFOLLOW);
  if (!fd) return hata("PDF diske yazılamadı: yarım dosya bulunamadı; dosyayı yeniden ekle.");
  AcikDosya dosya(fs, fd.deger());
  auto boy = fs.boyut(dosya.fd());
  // A page upload has a record of what was written: its pieces came in any order, so only the
  // record tells a complete file from one with a piece missing in the middle. Files the host
  // wrote itself (copies, filled outputs) have none and are judged by their length.
  const auto kayit = YuklemeKaydi::surec().durum(yarim.string());
  const bool tamam = boy && boy.deger() == boyut && (!kayit || (kayit->bastan_bitisik && kayit->yazilan == boyut));
  if (!tamam) {
    (void)dosya.kapat();
    yarim_dosyayi_at(yarim, fs);
    const std::string yazilan = !boy ? std::string("?") : sayi(kayit ? kayit->yazilan : boy.deger());
    return hata("PDF diske eksik yazıldı (" + yazilan + " / " + sayi(boyut) + " bayt); dosyayı yeniden ekle.");
  }
  if (auto h = fs.senkronla(dosya.fd())) return hata(disk_hatasi_metni("PDF diske yazılamadı", *h, std::nullopt));
  if (auto h = dosya.kapat()) return hata(disk_hatasi_metni("PDF diske yazılamadı", *h, std::nullopt));
  // rename replaces whatever has the complete file's name, a link included, and never writes
  // through it.
  if (auto h = fs.yeniden_adlandir(yarim, tam)) return hata(disk_hatasi_metni("PDF diske yazılamadı", *h, std::nullopt));
  surec_gecici_kaydi().cikar(yarim);
  YuklemeKaydi::surec().unut(yarim.string());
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

Sonuc<Bos> yarim_dosyayi_tamamla(const std::filesystem::path& klasor, std::string_view kimlik,
                                 std::string_view yukleme, std::uint64_t boyut, DosyaSistemi& fs) {
  auto yarim = yarim_kaynak_yolu(klasor, kimlik, yukleme);
  if (!yarim) return yarim.hata_degeri();
  auto tam = kaynak_yolu(klasor, kimlik);
  if (!tam) return tam.hata_degeri();
  KimlikKilidi kilit(yarim->string());
  return ic::tamamla_kilitsiz(*yarim, *tam, boyut, fs);
}

Sonuc<Bos> yarim_dosyayi_sil(const std::filesystem::path& klasor, std::string_view kimlik, std::string_view yukleme,
                             DosyaSistemi& fs) {
  auto yarim = yarim_kaynak_yolu(klasor, kimlik, yukleme);
  if (!yarim) return yarim.hata_degeri();
  KimlikKilidi kilit(yarim->string());
  if (auto h = fs.sil(*yarim); h && h->tur != DosyaHatasi::Tur::Bulunamadi) {
    return hata(disk_hatasi_metni("Yarım dosya silinemedi", *h, std::nullopt));
  }
  surec_gecici_kaydi().cikar(*yarim);
  YuklemeKaydi::surec().unut(yarim->string());
  return Bos{};
}

}  // namespace velmarquin
