#pragma once
// Internal state of an opened PDF, shared by the opening, repair and object-access code.

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "iskelet/ayristirici.hpp"
#include "iskelet/kaynak.hpp"
#include "iskelet/nesne_erisimi.hpp"
#include "iskelet/okuyucu.hpp"

namespace velmarquin::iskelet {

// A decoded object stream: its data, /First and the header's (object number, offset) pairs.
struct CozulmusNesneAkisi {
  std::vector<uint8_t> veri;
  uint64_t ilk = 0;
  std::vector<std::pair<uint64_t, uint64_t>> ciftler;
  uint64_t bayt() const { return veri.size() + ciftler.size() * sizeof(ciftler[0]) + 64; }
};

inline constexpr uint64_t azami_nesne_penceresi = 268'435'456;  // 256 MiB
// Nested fetches (an object stream's container, an indirect /Length) deeper than this fail.
inline constexpr size_t azami_getirme_derinligi = 32;

struct OkuyucuDurumu {
  std::unique_ptr<BaytKaynagi> kaynak;
  uint64_t boyut = 0;
  AcmaAyarlari ayarlar;

  std::string surum = "1.7";
  std::vector<std::pair<std::string, std::string>> trailer;
  XrefHaritasi xref;
  bool xref_akisi_kipi = false;
  uint64_t azami_girdi = 0;  // entries the map may hold, justified by the source's length
  bool girdi_siniri_asildi = false;

  // Object-stream cache, bounded by count and bytes.
  std::unordered_map<uint32_t, std::shared_ptr<const CozulmusNesneAkisi>> onbellek;
  uint64_t onbellek_bayti = 0;
  // The one object stream whose objects alone are more than the cache's byte budget: kept apart
  // so that fetching its objects one by one never decodes it again.
  uint32_t buyuk_akis_no = 0;
  std::shared_ptr<const CozulmusNesneAkisi> buyuk_akis;
  // Object streams that failed to decode or had to be given up, with their error: asking again
  // answers the same error without decoding again.
  std::unordered_map<uint32_t, IskeletHatasi> reddedilen_akislar;

  // Objects whose fetch is in progress (cycles of /Length and object-stream containers).
  std::vector<uint32_t> suren;

  // The last "endstream" search: from `es_bas` the first keyword lies at `es_bulunan` (or none).
  // A later search starting inside that range has the same answer, which keeps repeated
  // searches over one damaged region linear.
  bool es_gecerli = false;
  uint64_t es_bas = 0;
  bool es_var = false;
  uint64_t es_bulunan = 0;

  // The largest window one object read may grow to (the repair scan lowers it), and how many
  // bytes the last failed object read went through.
  uint64_t pencere_siniri = azami_nesne_penceresi;
  uint64_t son_okuma_bayti = 0;
  // Bytes that failed object reads may still go through before every window stays at 4 KiB:
  // thousands of entries pointing at values that never end would otherwise each be read to the
  // end of the source. Far above what any sound file spends.
  uint64_t hatali_okuma_butcesi = 0;

  std::vector<OnarimKaydi> onarimlar;
  size_t onarim_sayisi = 0;
  bool tarandi = false;

  // Records a repair. Returns false in strict mode: the caller then fails instead.
  bool onar(uint32_t no, uint64_t konum, std::string ne);

  // Stores an entry by the merging rule of the cross-reference chain (first definition wins).
  void girdi_birlestir(uint32_t no, const XrefGirisi& g);
  // Stores an entry by the rule of the repair scan (the last definition wins).
  void girdi_yaz(uint32_t no, const XrefGirisi& g);
  bool girdi_yeri_var();
};

// Reads the object at an offset; its window grows up to `d.pencere_siniri`.
IskeletSonucu<DolayliNesne> konumdaki_nesneyi_oku(OkuyucuDurumu& d, std::optional<uint32_t> beklenen, uint64_t konum);
IskeletSonucu<DolayliNesne> nesne_al(OkuyucuDurumu& d, uint32_t no);
IskeletSonucu<bool> endstream_izliyor_mu(OkuyucuDurumu& d, uint64_t konum);
IskeletSonucu<uint64_t> endstream_ara(OkuyucuDurumu& d, uint64_t veri_basi);
IskeletSonucu<std::vector<uint8_t>> akis_verisini_coz(OkuyucuDurumu& d, const Sozluk& sozluk, uint64_t veri_basi,
                                                      uint64_t uzunluk, uint32_t no);

// Opening steps.
std::optional<IskeletHatasi> xref_zincirini_oku(OkuyucuDurumu& d);
IskeletSonucu<Tamam> onarim_taramasi(OkuyucuDurumu& d, std::optional<IskeletHatasi> ilk_hata);
void trailer_anahtarlarini_topla(OkuyucuDurumu& d, const Sozluk& sozluk, Metin kaynak);
bool kok_okunabilir_mi(OkuyucuDurumu& d);
bool trailer_var_mi(const OkuyucuDurumu& d, Metin anahtar);

}  // namespace velmarquin::iskelet
