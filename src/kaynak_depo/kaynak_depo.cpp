// Ids, file names and paths of the source store.

#include "kaynak_depo/kaynak_depo.hpp"

#include "cekirdek/dosya_yardimcilari.hpp"

namespace velmarquin {

namespace {

constexpr std::string_view ON_EK = "kaynak-";
constexpr std::string_view TAM_SON_EK = ".pdf";
constexpr std::string_view YARIM_SON_EK = ".yaziliyor";
constexpr std::string_view ESKI_YARIM_SON_EK = ".pdf.yaziliyor";  // one partial file per job, earlier versions

// Plain ASCII ranges: capitals, dots, slashes and bytes above 127 fail. `yarim_dosya_kimligi`
// depends on the missing dot, and without a slash an id cannot name another folder.
bool kimlik_harfi(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

}  // namespace

bool kimlik_gecerli_mi(std::string_view kimlik) {
  // The empty test must stay first, because `front()` on an empty view is undefined.
  if (kimlik.empty() || kimlik.size() > 64 || kimlik.front() == '-') return false;
  for (char c : kimlik) {
    if (!kimlik_harfi(c)) return false;
  }
  return true;
}

std::string kaynak_dosya_adi(std::string_view kimlik) {
  std::string ad(ON_EK);
  ad += kimlik;
  ad += TAM_SON_EK;
  return ad;
}

std::string yarim_dosya_adi(std::string_view kimlik, std::string_view yukleme) {
  // The partial name extends the complete one: job "a1" with upload "h2" gives
  // "kaynak-a1.pdf.h2.yaziliyor". `yarim_dosya_kimligi` takes this form apart again, so the two
  // must change together.
  std::string ad = kaynak_dosya_adi(kimlik);
  ad += '.';
  ad += yukleme;
  ad += YARIM_SON_EK;
  return ad;
}

// The answer is a view into `ad`, not a copy, so the caller's name must outlive it.
std::optional<std::string_view> yarim_dosya_kimligi(std::string_view ad) {
  // The prefix ends in "-" and the suffix starts with ".", so they cannot share characters. A name
  // that passes both tests is at least as long as the two together, and the length subtraction
  // below cannot wrap.
  if (!ad.starts_with(ON_EK) || !ad.ends_with(YARIM_SON_EK)) return std::nullopt;
  // "<id>.pdf.yaziliyor" (earlier versions) or "<id>.pdf.<upload>.yaziliyor"; neither id holds a dot.
  std::string_view orta = ad.substr(ON_EK.size(), ad.size() - ON_EK.size() - YARIM_SON_EK.size());
  const std::size_t nokta = orta.find('.');
  if (nokta == std::string_view::npos) return std::nullopt;
  std::string_view kimlik = orta.substr(0, nokta);
  // The dot stays with the rest: "kaynak-a1.pdf.h2.yaziliyor" leaves "a1.pdf.h2" in the middle,
  // then "a1" and ".pdf.h2". Skipping the five characters of ".pdf." leaves the upload id "h2",
  // which must pass the id rule too.
  std::string_view kalan = orta.substr(nokta);
  if (!kimlik_gecerli_mi(kimlik)) return std::nullopt;
  if (kalan == TAM_SON_EK) return kimlik;
  if (!kalan.starts_with(".pdf.") || !kimlik_gecerli_mi(kalan.substr(5))) return std::nullopt;
  return kimlik;
}

std::string yeni_yukleme_kimligi() { return "h" + rastgele_onaltilik(16); }

bool yarim_dosya_eskimis_mi(std::filesystem::file_time_type degisim, std::filesystem::file_time_type simdi) {
  if (degisim > simdi) return false;
  // A file exactly 86,400 seconds old is still kept.
  return simdi - degisim > YARIM_DOSYA_OMRU;
}

Sonuc<std::filesystem::path> kaynak_klasoru(const DepoOrtami& ortam) {
  // Calling an empty `std::function` would throw, so an environment without a folder source is
  // answered with a sentence instead.
  if (!ortam.program_klasoru) return hata("Uygulama klasörü bulunamadı: yerel veri klasörü bilinmiyor");
  auto program = ortam.program_klasoru();
  if (!program) return program.hata_degeri();
  std::filesystem::path klasor = *program / KAYNAK_KLASORU_ADI;
  // A `DosyaDurumu` with a value is a failure, so this branch is the error path although it reads
  // like success.
  if (auto h = ortam.fs().klasor_olustur(klasor)) {
    return hata(disk_hatasi_metni("PDF klasörü oluşturulamadı", *h, std::nullopt));
  }
  return klasor;
}

Sonuc<std::filesystem::path> kaynak_yolu(const std::filesystem::path& klasor, std::string_view kimlik) {
  if (!kimlik_gecerli_mi(kimlik)) return hata(std::string(GECERSIZ_KIMLIK));
  return klasor / kaynak_dosya_adi(kimlik);
}

Sonuc<std::filesystem::path> yarim_kaynak_yolu(const std::filesystem::path& klasor, std::string_view kimlik,
                                               std::string_view yukleme) {
  if (!kimlik_gecerli_mi(kimlik)) return hata(std::string(GECERSIZ_KIMLIK));
  if (!kimlik_gecerli_mi(yukleme)) return hata(std::string(GECERSIZ_YUKLEME));
  return klasor / yarim_dosya_adi(kimlik, yukleme);
}

Sonuc<std::filesystem::path> var_olan_kaynak_yolu(const DepoOrtami& ortam, std::string_view kimlik) {
  // Even this lookup creates the store folder when it is missing, so on a new installation the
  // answer is that the job's PDF is not there, not that the folder is.
  auto klasor = kaynak_klasoru(ortam);
  if (!klasor) return klasor.hata_degeri();
  auto yol = kaynak_yolu(*klasor, kimlik);
  if (!yol) return yol;
  // This holds only for the moment of the test; the file can be gone before the caller opens it,
  // so that open still needs its own error handling.
  if (!ortam.fs().var_mi(*yol)) return hata("Bu işin PDF'i diskte bulunamadı. İşi silip PDF'i yeniden ekle.");
  return yol;
}

Sonuc<std::vector<std::filesystem::path>> var_olan_kaynak_yollari(const DepoOrtami& ortam,
                                                                 const std::vector<std::string>& kimlikler) {
  std::vector<std::filesystem::path> yollar;
  yollar.reserve(kimlikler.size());
  for (const auto& kimlik : kimlikler) {
    auto yol = var_olan_kaynak_yolu(ortam, kimlik);
    // Paths gathered so far are dropped with the failure. An empty id list answers an empty list
    // without touching the folder.
    if (!yol) return yol.hata_degeri();
    yollar.push_back(std::move(*yol));
  }
  return yollar;
}

}  // namespace velmarquin
