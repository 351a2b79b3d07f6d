/*
 * Turns engine failures into stored records and recovery decisions. A failure enters at
 * cokmeyi_isle, which maps its numbers to texts, asks the KurtarmaSiniri whether a reload or
 * restart is still allowed, and hands the record to cokme_kaydi_ekle. That reads the whole list
 * back, appends, trims and rewrites the file, so writer and reader have to agree on the keys.
 * Reading goes through KayitOkuyucu, a state machine fed by the JSON parser, which accepts a list
 * whole or not at all. File errors are not reported: they read as an empty list or lose the new
 * record.
 */
#include "cekirdek/cokme_kayitlari.hpp"

#include <fstream>
#include <limits>
#include <set>
#include <system_error>

#include <nlohmann/json.hpp>

#include "cekirdek/dosya_yardimcilari.hpp"
#include "cekirdek/kanal_http.hpp"

namespace velmarquin {

namespace fs = std::filesystem;

std::string_view cokme_turu(std::int64_t tur) {
  switch (tur) {
    case 0: return "ana";
    case 1: return "sayfa";
    case 2: return "yanit-yok";
    case 3: return "cerceve";
    case 6: return "gpu";
    default: return "diger";
  }
}

std::string_view cokme_sebebi(std::int64_t sebep) {
  switch (sebep) {
    case 0: return "beklenmedik";
    case 1: return "yanit-yok";
    case 2: return "sonlandirildi";
    case 3: return "cokme";
    case 4: return "acilamadi";
    case 5: return "bellek";
    default: return "bilinmiyor";
  }
}

// Translates into the numbering that cokme_sebebi reads, so a WebKit value has to pass through
// here first: 1 becomes 5 and then "bellek", while 1 passed straight in would read as "yanit-yok".
// The 6 has no case there and ends as "bilinmiyor".
std::int64_t webkit_sonlanma_sebebi(int webkit_sebebi) {
  switch (webkit_sebebi) {
    case 0: return 3;  // crashed
    case 1: return 5;  // out of memory
    case 2: return 2;  // terminated
    default: return 6;
  }
}

std::string_view cokme_eylemi(std::string_view tur) {
  if (tur == "sayfa") return "yeniden-yuklendi";
  if (tur == "ana") return "yeniden-baslatildi";
  return "kaydedildi";
}

// Every field is written, in struct order, because the reader refuses a record that lacks any of
// them except bellek. An empty list gives "[]".
std::string cokme_kayitlari_json(const std::vector<CokmeKaydi>& kayitlar) {
  std::string s = "[";
  bool ilk = true;
  for (const auto& k : kayitlar) {
    if (!ilk) s += ',';
    ilk = false;
    s += "{\"zaman\":" + std::to_string(k.zaman);
    s += ",\"tur\":" + json_metin(k.tur);
    s += ",\"sebep\":" + json_metin(k.sebep);
    s += ",\"cikisKodu\":" + std::to_string(k.cikisKodu);
    s += ",\"bellek\":" + sistem_bellegi_json(k.bellek);
    s += ",\"neYapildi\":" + json_metin(k.neYapildi);
    s += '}';
  }
  s += ']';
  return s;
}

namespace {

// Reads the record list event by event, without building a tree, and gives up on the first
// thing the writer would never have written in that place.
class KayitOkuyucu {
 public:
  using json = nlohmann::json;
  std::vector<CokmeKaydi> kayitlar;
  bool bitti() const { return durum_ == Durum::Bitti; }

  // Value and bracket events are reduced to a Tur plus, for integers, the number in the slot for
  // its signedness, so that deger alone decides what may come where. Returning false stops the
  // parse.
  bool null() { return deger(Tur::Bos, 0, 0); }
  bool boolean(bool) { return deger(Tur::Diger, 0, 0); }
  bool number_integer(json::number_integer_t v) { return deger(Tur::Isaretli, v, 0); }
  bool number_unsigned(json::number_unsigned_t v) { return deger(Tur::Isaretsiz, 0, v); }
  bool number_float(json::number_float_t, const json::string_t&) { return deger(Tur::Diger, 0, 0); }
  bool string(json::string_t& s) {
    // The parser only lends this string for the call: kayit_degeri moves it out before string()
    // returns, and the pointer must not be read later.
    metin_ = &s;
    return deger(Tur::Metin, 0, 0);
  }
  bool binary(json::binary_t&) { return false; }
  bool start_object(std::size_t) { return deger(Tur::NesneBas, 0, 0); }
  bool end_object() { return deger(Tur::NesneSon, 0, 0); }
  bool start_array(std::size_t) { return deger(Tur::DiziBas, 0, 0); }
  bool end_array() { return deger(Tur::DiziSon, 0, 0); }
  bool key(json::string_t& k) {
    // Keys inside a skipped value are neither stored nor checked for repeats.
    if (atla_ > 0) return true;
    auto& gorulen = durum_ == Durum::Bellek ? bellek_anahtarlari_ : kayit_anahtarlari_;
    if (!gorulen.insert(k).second) return false;  // a key twice
    anahtar_ = k;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  enum class Durum { Bas, Dizi, Kayit, Bellek, Bitti };
  enum class Tur { Bos, Isaretli, Isaretsiz, Metin, NesneBas, NesneSon, DiziBas, DiziSon, Diger };

  // The parser delivers negative integers as signed and the others as unsigned, so both forms are
  // taken. With the int32 bounds used for cikisKodu, -5 passes as signed and 3000000000 is refused
  // because it exceeds 2147483647. en_cok must not exceed the int64 maximum, or the cast of u
  // could turn negative.
  static bool tamsayi(Tur t, std::int64_t i, std::uint64_t u, std::int64_t en_az, std::uint64_t en_cok, std::int64_t& cikti) {
    if (t == Tur::Isaretli) {
      if (i < en_az) return false;
      if (i >= 0 && static_cast<std::uint64_t>(i) > en_cok) return false;
      cikti = i;
      return true;
    }
    if (t == Tur::Isaretsiz) {
      if (u > en_cok) return false;
      cikti = static_cast<std::int64_t>(u);
      return true;
    }
    return false;
  }

  static bool isaretsiz(Tur t, std::int64_t i, std::uint64_t u, std::uint64_t en_cok, std::uint64_t& cikti) {
    if (t == Tur::Isaretli) {
      if (i < 0) return false;
      u = static_cast<std::uint64_t>(i);
    } else if (t != Tur::Isaretsiz) {
      return false;
    }
    if (u > en_cok) return false;
    cikti = u;
    return true;
  }

  bool deger(Tur t, std::int64_t i, std::uint64_t u) {
    // For an unknown key holding [{"y":1}], bilinmeyen sets atla_ to 1 at the bracket, the brace
    // makes it 2, y and 1 pass unread, and the two closings bring it back to 0. durum_ stays
    // untouched, so reading resumes in the same object.
    if (atla_ > 0) {  // inside a value under a key the reader does not know
      if (t == Tur::NesneBas || t == Tur::DiziBas) ++atla_;
      if (t == Tur::NesneSon || t == Tur::DiziSon) --atla_;
      return true;
    }
    switch (durum_) {
      case Durum::Bas:
        if (t != Tur::DiziBas) return false;
        durum_ = Durum::Dizi;
        return true;
      case Durum::Dizi:
        if (t == Tur::DiziSon) {
          durum_ = Durum::Bitti;
          return true;
        }
        if (t != Tur::NesneBas) return false;
        durum_ = Durum::Kayit;
        // Start blank: the previous record was moved out, and a missing bellek has to read as
        // none.
        kayit_ = CokmeKaydi{};
        kayit_anahtarlari_.clear();
        return true;
      case Durum::Kayit:
        return kayit_degeri(t, i, u);
      case Durum::Bellek:
        return bellek_degeri(t, i, u);
      case Durum::Bitti:
        return false;
    }
    return false;
  }

  bool kayit_degeri(Tur t, std::int64_t i, std::uint64_t u) {
    if (t == Tur::NesneSon) {
      // bellek is not required: a record without it is accepted and keeps an empty optional.
      for (auto k : {"zaman", "tur", "sebep", "cikisKodu", "neYapildi"}) {
        if (!kayit_anahtarlari_.count(k)) return false;
      }
      kayitlar.push_back(std::move(kayit_));
      durum_ = Durum::Dizi;
      return true;
    }
    if (anahtar_ == "zaman") {
      return tamsayi(t, i, u, std::numeric_limits<std::int64_t>::min(),
                     static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()), kayit_.zaman);
    }
    if (anahtar_ == "cikisKodu") {
      std::int64_t v = 0;
      if (!tamsayi(t, i, u, std::numeric_limits<std::int32_t>::min(),
                   static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()), v)) {
        return false;
      }
      kayit_.cikisKodu = static_cast<std::int32_t>(v);
      return true;
    }
    if (anahtar_ == "tur" || anahtar_ == "sebep" || anahtar_ == "neYapildi") {
      // Any string is kept as it stands; it is not compared with the words the writer uses.
      if (t != Tur::Metin) return false;
      std::string& hedef = anahtar_ == "tur" ? kayit_.tur : anahtar_ == "sebep" ? kayit_.sebep : kayit_.neYapildi;
      hedef = std::move(*metin_);
      return true;
    }
    if (anahtar_ == "bellek") {
      if (t == Tur::Bos) {
        kayit_.bellek.reset();
        return true;
      }
      if (t != Tur::NesneBas) return false;
      // From here events go to bellek_degeri. The figures gather in bellek_ and reach the record
      // only at the closing brace, once all three keys were seen.
      durum_ = Durum::Bellek;
      bellek_ = SistemBellegi{};
      bellek_anahtarlari_.clear();
      return true;
    }
    return bilinmeyen(t);
  }

  bool bellek_degeri(Tur t, std::int64_t i, std::uint64_t u) {
    if (t == Tur::NesneSon) {
      for (auto k : {"toplamMb", "bosMb", "yuzde"}) {
        if (!bellek_anahtarlari_.count(k)) return false;
      }
      kayit_.bellek = bellek_;
      durum_ = Durum::Kayit;
      return true;
    }
    if (anahtar_ == "toplamMb") return isaretsiz(t, i, u, std::numeric_limits<std::uint64_t>::max(), bellek_.toplamMb);
    if (anahtar_ == "bosMb") return isaretsiz(t, i, u, std::numeric_limits<std::uint64_t>::max(), bellek_.bosMb);
    if (anahtar_ == "yuzde") {
      std::uint64_t v = 0;
      // Checked at 64 bits before narrowing, so 4294967296 is refused instead of becoming 0.
      if (!isaretsiz(t, i, u, std::numeric_limits<std::uint32_t>::max(), v)) return false;
      bellek_.yuzde = static_cast<std::uint32_t>(v);
      return true;
    }
    return bilinmeyen(t);
  }

  // A key the reader does not know: its value is skipped, however deep.
  bool bilinmeyen(Tur t) {
    if (t == Tur::NesneBas || t == Tur::DiziBas) atla_ = 1;
    return true;
  }

  Durum durum_ = Durum::Bas;
  // Number of brackets still open inside a skipped value; 0 means events are being interpreted.
  int atla_ = 0;
  std::string anahtar_;
  json::string_t* metin_ = nullptr;
  CokmeKaydi kayit_;
  SistemBellegi bellek_;
  std::set<std::string> kayit_anahtarlari_, bellek_anahtarlari_;
};

// The writer keeps at most 20 small records: anything much larger is not its file.
constexpr std::uintmax_t EN_BUYUK_DOSYA = 1 << 20;

fs::path dosya_yolu(const fs::path& klasor) { return klasor / std::string(COKME_DOSYASI); }

}  // namespace

std::optional<std::vector<CokmeKaydi>> cokme_kayitlarini_coz(std::string_view metin) {
  KayitOkuyucu o;
  bool iyi = false;
  try {
    // The final true makes any text after the list an error. On failure the reader is dropped with
    // the records it had already gathered, so a damaged tail loses the whole list.
    iyi = nlohmann::json::sax_parse(metin.begin(), metin.end(), &o, nlohmann::json::input_format_t::json, true);
  } catch (...) {
    iyi = false;
  }
  if (!iyi || !o.bitti()) return std::nullopt;
  return std::move(o.kayitlar);
}

std::vector<CokmeKaydi> cokme_kayitlarini_oku(const fs::path& klasor) {
  try {
    std::ifstream f(dosya_yolu(klasor), std::ios::binary);
    if (!f) return {};
    std::string metin;
    char tampon[8192];
    // The last read is usually short: it fails but still leaves bytes to take. For 10000 bytes the
    // first pass appends 8192, the second fails with gcount 1808 and appends those, and the third
    // gets 0 and ends the loop.
    while (f.read(tampon, sizeof tampon) || f.gcount() > 0) {
      metin.append(tampon, static_cast<std::size_t>(f.gcount()));
      // Tested after each block, so an oversized file costs little more than the limit in memory.
      if (metin.size() > EN_BUYUK_DOSYA) return {};
    }
    if (f.bad()) return {};
    auto k = cokme_kayitlarini_coz(metin);
    return k ? std::move(*k) : std::vector<CokmeKaydi>{};
  } catch (...) {
    return {};
  }
}

// The removal does not depend on what was read: an invalid file yields no records and is removed
// as well.
std::vector<CokmeKaydi> cokme_kayitlarini_al(const fs::path& klasor) {
  auto k = cokme_kayitlarini_oku(klasor);
  std::error_code h;
  fs::remove(dosya_yolu(klasor), h);
  return k;
}

// Since an invalid file reads as none, appending to one replaces it with a list holding just this
// record.
void cokme_kaydi_ekle(const fs::path& klasor, const CokmeKaydi& kayit) {
  try {
    auto liste = cokme_kayitlarini_oku(klasor);
    liste.push_back(kayit);
    // With 20 stored, the push makes 21 and the first, oldest one goes. The size test also keeps
    // end() - 20 from pointing before the start of a shorter list.
    if (liste.size() > EN_COK_COKME_KAYDI) liste.erase(liste.begin(), liste.end() - EN_COK_COKME_KAYDI);
    std::error_code h;
    // The result is not looked at: if the folder is still missing, the write below fails, and it
    // clears h first anyway.
    fs::create_directories(klasor, h);
    std::string metin = cokme_kayitlari_json(liste);
    dosyayi_guvenle_yaz(dosya_yolu(klasor),
                        std::span(reinterpret_cast<const std::uint8_t*>(metin.data()), metin.size()), h);
  } catch (...) {
    // A record that cannot be written is lost; the recovery still happens.
  }
}

// Wall-clock time, which can be set back; it only stamps records, while the recovery bound runs on
// the steady clock.
std::int64_t simdi_ms() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  return ms < 0 ? 0 : static_cast<std::int64_t>(ms);
}

// A sliding window over the granted times, oldest in front, so callers must pass times that do not
// go backwards. With 3 per 5 minutes and grants at minutes 0, 1 and 2, a call at minute 4 is
// refused; at minute 5 the first grant has aged out and the call passes. Refusals are not stored
// and so do not lengthen the wait.
bool KurtarmaSiniri::izin_ver(std::chrono::steady_clock::time_point simdi) {
  while (!son_.empty() && simdi - son_.front() >= pencere_) son_.pop_front();
  if (son_.size() >= en_cok_) return false;
  son_.push_back(simdi);
  return true;
}

// Only "sayfa" and "ana" ask the limiter, and both draw on the same allowance; other kinds use
// none of it and leave eylem at Yok. The decision comes before saving because a refusal changes
// neYapildi.
IslenenCokme cokmeyi_isle(const std::optional<fs::path>& klasor, std::int64_t tur, std::int64_t sebep,
                          std::int32_t cikis_kodu, std::optional<SistemBellegi> bellek, KurtarmaSiniri& sinir,
                          std::chrono::steady_clock::time_point simdi) {
  IslenenCokme s;
  s.kayit.zaman = simdi_ms();
  s.kayit.tur = std::string(cokme_turu(tur));
  s.kayit.sebep = std::string(cokme_sebebi(sebep));
  s.kayit.cikisKodu = cikis_kodu;
  s.kayit.bellek = bellek;
  s.kayit.neYapildi = std::string(cokme_eylemi(s.kayit.tur));
  if (s.kayit.tur == "sayfa" || s.kayit.tur == "ana") {
    if (sinir.izin_ver(simdi)) {
      s.eylem = s.kayit.tur == "sayfa" ? CokmeEylemi::YenidenYukle : CokmeEylemi::YenidenBaslat;
    } else {
      s.kayit.neYapildi = "kaydedildi";  // the bound was reached: the record says nothing was done
    }
  }
  // Saved before returning, hence before the caller can act on eylem. Without a folder the record
  // is not stored, but the decision still stands.
  if (klasor) cokme_kaydi_ekle(*klasor, s.kayit);
  return s;
}

}  // namespace velmarquin
