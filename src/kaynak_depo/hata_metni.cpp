// The store's failure sentences and the size text inside them.

#include <charconv>

#include "cekirdek/sistem_hatasi.hpp"
#include "kaynak_depo/kaynak_depo.hpp"

namespace velmarquin {

namespace {

// `std::to_chars` ignores the locale, so no thousands separators can appear. The largest 64-bit
// value has 20 digits, which fit in the 24 bytes; that is why the error half of the result is not
// looked at.
void sayi_ekle(std::string& metin, std::uint64_t sayi) {
  char tampon[24];
  auto [son, _] = std::to_chars(tampon, tampon + sizeof tampon, sayi);
  metin.append(tampon, son);
}

}  // namespace

std::string boyut_metni(std::uint64_t bayt) {
  constexpr std::uint64_t MIB = 1'048'576;
  constexpr std::uint64_t GIB = 1'073'741'824;
  std::string metin;
  // The unit is chosen from the exact byte count, before rounding. One byte below the border,
  // 1,073,741,823 rounds up to "1024 MB"; 1,073,741,824 reads "1,00 GB".
  if (bayt < GIB) {
    // Whole MiB, halves away from zero: 524,288 bytes are 1 MB, 524,287 bytes 0 MB.
    sayi_ekle(metin, (bayt + MIB / 2) / MIB);
    metin += " MB";
    return metin;
  }
  // Hundredths of a GiB, rounded to nearest with exact ties to even (as printf would round the
  // same quotient), computed in integers so that no locale or float rounding enters.
  const std::uint64_t kesir_payi = (bayt % GIB) * 100;  // below 2^37: no overflow
  std::uint64_t yuzde = (bayt / GIB) * 100 + kesir_payi / GIB;
  const std::uint64_t kalan = kesir_payi % GIB;
  // A tie needs an even neighbour: 1.125 GiB is 112.5 hundredths and stays at 112 ("1,12 GB"),
  // while 1.375 GiB is 137.5 and goes up to 138 ("1,38 GB"). Rounding comes before the split into
  // whole and fraction, so a carry reaches the whole part: 1.999 GiB turns 199 into 200 and reads
  // "2,00 GB".
  if (kalan > GIB / 2 || (kalan == GIB / 2 && (yuzde & 1) != 0)) ++yuzde;
  sayi_ekle(metin, yuzde / 100);
  metin += ',';
  auto kesir = static_cast<unsigned>(yuzde % 100);
  // The two digits are written singly so that a small fraction keeps its zero: 205 hundredths give
  // "2,05", not "2,5".
  metin += static_cast<char>('0' + kesir / 10);
  metin += static_cast<char>('0' + kesir % 10);
  metin += " GB";
  return metin;
}

std::string disk_hatasi_metni(std::string_view onek, const DosyaHatasi& hata, std::optional<std::uint64_t> bos_alan) {
  std::string ek;
  // The leading space belongs to this piece, and it stays empty when the free space is unknown, so
  // the sentences below can append it without a test of their own.
  if (bos_alan) ek = " (diskte " + boyut_metni(*bos_alan) + " boş)";
  std::string metin(onek);
  switch (hata.tur) {
    case DosyaHatasi::Tur::Bulunamadi:
      metin += ": PDF dosyası bulunamadı. İşi silip PDF'i yeniden ekle.";
      break;
    case DosyaHatasi::Tur::IzinYok:
      metin +=
          ": programın veri klasörüne yazma izni yok. Virüs programı klasörü engelliyor olabilir; programı kapatıp "
          "yeniden aç.";
      break;
    case DosyaHatasi::Tur::DiskDolu:
      metin += ": diskte yer kalmadı" + ek + ". Diskte yer açıp (çöp kutusu, eski dosyalar) yeniden dene.";
      break;
    case DosyaHatasi::Tur::Diger:
      metin += ": disk hatası (" + hata.aciklama + ")" + ek + ".";
      break;
  }
  return metin;
}

std::string disk_hatasi_metni(std::string_view onek, const std::error_code& hata, std::optional<std::uint64_t> bos_alan) {
  return disk_hatasi_metni(onek, DosyaHatasi::kod_ile(hata), bos_alan);
}

std::string hedef_hatasi_metni(std::string_view onek, const DosyaHatasi& hata, const std::filesystem::path& klasor,
                               std::optional<std::uint64_t> bos_alan) {
  // A zero `hata_no` means the failure was worded by the program, so there is no errno to look up.
  // A full disk is left to `disk_hatasi_metni`, which can add the free space. An errno for which
  // `klasor_hatasi_metni` has no sentence falls through to it as well.
  if (hata.hata_no != 0 && hata.tur != DosyaHatasi::Tur::DiskDolu) {
    if (auto m = klasor_hatasi_metni(hata.hata_no, klasor, HataYeri::Kullanici)) return std::string(onek) + ": " + *m;
  }
  return disk_hatasi_metni(onek, hata, bos_alan);
}

std::string gecici_dosya_hatasi_metni(std::string_view onek, const DosyaHatasi& hata,
                                      std::optional<std::uint64_t> bos_alan) {
  // This case must be caught first: the general "not found" sentence tells the user to delete the
  // job and add its PDF again.
  if (hata.tur == DosyaHatasi::Tur::Bulunamadi) {
    return std::string(onek) + ": dışa aktarımın geçici dosyası bulunamadı (programın veri klasöründen silinmiş olabilir); "
                               "yeniden dışa aktar.";
  }
  return disk_hatasi_metni(onek, hata, bos_alan);
}

std::string yazma_hatasi_metni(const DosyaHatasi& hata, std::optional<std::uint64_t> bos_alan) {
  return disk_hatasi_metni("PDF diske yazılamadı", hata, bos_alan);
}

std::string okuma_hatasi_metni(const DosyaHatasi& hata) {
  return disk_hatasi_metni("PDF diskten okunamadı", hata, std::nullopt);
}

}  // namespace velmarquin
