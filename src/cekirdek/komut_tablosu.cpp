/*
 * Binds handlers to a fixed table of command names and decodes the JSON arguments those handlers
 * ask for. Registration copies a command's place of execution from the table and stores it with
 * the handler and a fallback answer, where the dispatcher finds it by name. During a call the
 * typed getters share one lookup, which parses the payload on first use and keeps it for the rest
 * of the call. Bad arguments come back as values carrying the full refusal text, while
 * registration mistakes stop the process.
 */
#include "cekirdek/komut_tablosu.hpp"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <nlohmann/json.hpp>

namespace velmarquin {

namespace {

constexpr std::string_view ANA = "";
constexpr std::string_view ENGELLEYEN = "blocking pool";
constexpr std::string_view PENCERE = "dialog";
constexpr std::string_view PENCERE_ENGELLEYEN = "dialog; blocking pool";
constexpr std::string_view YARIDA = "İşlem yarıda kaldı.";

// The array size is spelled out, so a new row needs the count raised too. Registration copies only
// the place of execution and, by default, the last column; the notes column has no effect on how a
// command is run here.
constexpr std::array<KomutTanimi, 33> TANIMLAR{{
    {"sistem_bellegi", Calisma::AnaIplik, ANA, YARIDA},
    {"cokme_kayitlari", Calisma::AnaIplik, ANA, YARIDA},
    {"kesim_klasorleri", Calisma::AnaIplik, ANA, YARIDA},
    {"kesim_klasorunu_unut", Calisma::AnaIplik, ANA, YARIDA},
    {"kesim_klasoru_sec", Calisma::Gorev, PENCERE, YARIDA},
    {"kesime_gonder", Calisma::Gorev, "", YARIDA},
    {"kaynak_yaz", Calisma::Gorev, "", YARIDA},
    {"kaynak_yaz_tampon", Calisma::Gorev, "", YARIDA},
    {"kaynak_tampon_ac", Calisma::Gorev, "main thread, awaited on the blocking pool", YARIDA},
    {"kaynak_tampon_kapat", Calisma::Gorev, "", YARIDA},
    {"kaynak_bitir", Calisma::Gorev, "", YARIDA},
    {"kaynak_iptal", Calisma::Gorev, "", YARIDA},
    {"kaynak_oku", Calisma::Gorev, ENGELLEYEN, "PDF diskten okunamadı."},
    {"kaynak_boyut", Calisma::Gorev, "", YARIDA},
    {"kaynak_sil", Calisma::Gorev, "", YARIDA},
    {"kaynak_kopyala", Calisma::Gorev, ENGELLEYEN, "PDF kopyalanamadı."},
    {"kaynak_depo_bilgi", Calisma::Gorev, "", YARIDA},
    {"kaynak_disa_kaydet", Calisma::Gorev, PENCERE_ENGELLEYEN, YARIDA},
    {"save_export", Calisma::Gorev, PENCERE, YARIDA},
    {"pick_export_folder", Calisma::Gorev, PENCERE, YARIDA},
    {"save_export_into", Calisma::Gorev, "", YARIDA},
    {"save_export_yanina", Calisma::Gorev, "", YARIDA},
    {"iskeletli_basla", Calisma::Gorev, "", YARIDA},
    {"iskeletli_parca", Calisma::Gorev, "", YARIDA},
    {"iskeletli_kaydet", Calisma::Gorev, PENCERE_ENGELLEYEN, YARIDA},
    {"iskeletli_depoya", Calisma::Gorev, ENGELLEYEN, YARIDA},
    {"iskeletli_iptal", Calisma::Gorev, "", YARIDA},
    {"iskelet_doldur", Calisma::Gorev, ENGELLEYEN, YARIDA},
    {"sayfa_pdf", Calisma::Gorev, ENGELLEYEN, YARIDA},
    {"kaynak_iskeleti", Calisma::Gorev, ENGELLEYEN, YARIDA},
    {"sistem_yazi_tipleri", Calisma::Gorev, "blocking pool while its cache is empty", "Yazı tipleri okunamadı."},
    {"yazi_tipi_adaylari", Calisma::Gorev, "blocking pool while its cache is empty", "Yazı tipleri okunamadı."},
    {"sistem_yazi_tipi", Calisma::Gorev, "", YARIDA},
}};

[[noreturn]] void programlama_hatasi(const char* ne, std::string_view ad) {
  // The name is printed with an explicit length because a string_view need not end in a zero byte.
  std::fprintf(stderr, "%s%.*s\n", ne, static_cast<int>(ad.size()), ad.data());
  std::abort();
}

std::string json_metni(const nlohmann::json& d) {
  return d.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string sayi_metni(double d) {
  char tampon[64];
  auto [son, hata] = std::to_chars(tampon, tampon + sizeof tampon, d);
  if (hata != std::errc()) return "NaN";
  std::string s(tampon, son);
  // Besides the point and the exponent, the search includes 'n', so that "inf" and "nan" do not
  // get ".0" appended.
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";  // 1 is shown as 1.0, as a float
  return s;
}

// How an unexpected JSON value is named in a mismatch, in the JSON reader's usual words.
std::string beklenmedik(const nlohmann::json& d) {
  switch (d.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return std::string("boolean `") + (d.get<bool>() ? "true" : "false") + "`";
    case nlohmann::json::value_t::number_integer:
      return "integer `" + std::to_string(d.get<std::int64_t>()) + "`";
    case nlohmann::json::value_t::number_unsigned:
      return "integer `" + std::to_string(d.get<std::uint64_t>()) + "`";
    case nlohmann::json::value_t::number_float:
      return "floating point `" + sayi_metni(d.get<double>()) + "`";
    case nlohmann::json::value_t::string:
      return "string " + json_metni(d);
    case nlohmann::json::value_t::array:
      return "sequence";
    case nlohmann::json::value_t::object:
      return "map";
    default:
      return "value";
  }
}

std::string tur_uyusmazligi(const nlohmann::json& d, std::string_view beklenen) {
  return "invalid type: " + beklenmedik(d) + ", expected " + std::string(beklenen);
}

// An unsigned integer within `en_cok`, else the mismatch's description.
Sonuc<std::uint64_t> isaretsiz(const nlohmann::json& d, std::uint64_t en_cok, std::string_view ad) {
  // Unsigned comes first because the library's is_number_integer is also true for unsigned values,
  // and reading one above the int64 range as signed would turn it negative. With a u32 limit,
  // 4294967296 gives "invalid value: integer `4294967296`, expected u32", while 1.0 is a type
  // mismatch even though it is whole.
  if (d.is_number_unsigned()) {
    auto v = d.get<std::uint64_t>();
    if (v > en_cok) return hata("invalid value: " + beklenmedik(d) + ", expected " + std::string(ad));
    return v;
  }
  if (d.is_number_integer()) {
    auto v = d.get<std::int64_t>();
    // The sign is tested before the cast; otherwise -1 would become 18446744073709551615 and pass
    // as a u64.
    if (v < 0 || static_cast<std::uint64_t>(v) > en_cok) {
      return hata("invalid value: " + beklenmedik(d) + ", expected " + std::string(ad));
    }
    return static_cast<std::uint64_t>(v);
  }
  return hata(tur_uyusmazligi(d, ad));
}

// Payloads are parsed without recursion, but nesting this deep is never a command's argument and
// would make later walks over the value deep: refuse it before parsing.
bool cok_derin(std::span<const std::uint8_t> b) {
  // Depth 256 still passes; the 257th open bracket refuses the payload.
  constexpr int EN_DERIN = 256;
  int derinlik = 0;
  bool metinde = false, kacis = false;
  for (std::uint8_t c : b) {
    if (metinde) {
      if (kacis) kacis = false;
      else if (c == '\\') kacis = true;
      else if (c == '"') metinde = false;
      continue;
    }
    if (c == '"') metinde = true;
    else if (c == '[' || c == '{') {
      if (++derinlik > EN_DERIN) return true;
    } else if (c == ']' || c == '}') {
      // The count can drop below zero on malformed text; the parser then rejects that text at the
      // unmatched closer.
      --derinlik;
    }
  }
  return false;
}

}  // namespace

std::span<const KomutTanimi> komut_tanimlari() { return TANIMLAR; }

// Defined here because the header only forward-declares the JSON type. The flag keeps a failed
// parse apart from a valid payload that is simply null.
struct KomutIstegi::Cozulmus {
  bool gecersiz = false;
  nlohmann::json kok;
};

KomutIstegi::KomutIstegi(Uygulama& uygulama, Cagri& cagri) : uygulama_(uygulama), cagri_(cagri) {}

KomutIstegi::~KomutIstegi() { delete cozulmus_; }

// For example: "invalid args `kimlik` for command `kaynak_sil`: command kaynak_sil missing
// required key kimlik".
std::string KomutIstegi::hata_metni(std::string_view anahtar, std::string_view sebep) const {
  std::string s = "invalid args `";
  s += anahtar;
  s += "` for command `";
  s += cagri_.ad;
  s += "`: ";
  s += sebep;
  return s;
}

// There are three outcomes: a failure text, a null pointer for an optional value that is absent or
// null, or a pointer to the value. That pointer leads into the parsed payload owned by this
// object, so it must not outlive the request.
Sonuc<const nlohmann::json*> KomutIstegi::bul(std::string_view anahtar, bool zorunlu) {
  if (cagri_.yuk == Cagri::Yuk::Bayt) {
    return hata(hata_metni(anahtar, "command " + cagri_.ad + " expected a value for key " + std::string(anahtar) +
                                        " but the IPC call used a bytes payload"));
  }
  // A failed parse is remembered as well, so later getters report the same failure without parsing
  // again.
  if (!cozulmus_) {
    cozulmus_ = new Cozulmus;
    const auto& g = cagri_.govde;
    if (g.empty()) {
      cozulmus_->kok = nlohmann::json::object();  // a command called with its name alone
    } else {
      cozulmus_->kok = json_yukunu_coz(g);
      cozulmus_->gecersiz = cozulmus_->kok.is_discarded();
    }
  }
  if (cozulmus_->gecersiz) return hata(hata_metni(anahtar, "the IPC payload is not valid JSON"));
  const auto& kok = cozulmus_->kok;
  const nlohmann::json* d = nullptr;
  // A payload that is valid JSON but not an object, such as [1], has no keys: required ones are
  // reported missing and optional ones count as absent.
  if (kok.is_object()) {
    auto it = kok.find(anahtar);
    if (it != kok.end()) d = &*it;
  }
  if (!d) {
    if (!zorunlu) return static_cast<const nlohmann::json*>(nullptr);
    return hata(hata_metni(anahtar, "command " + cagri_.ad + " missing required key " + std::string(anahtar)));
  }
  // A required key holding null is not treated as missing. It passes through, and the typed
  // getters then report "invalid type: null, expected a string" or similar.
  if (d->is_null() && !zorunlu) return static_cast<const nlohmann::json*>(nullptr);
  return d;
}

Sonuc<std::string> KomutIstegi::metin(std::string_view anahtar) {
  auto d = bul(anahtar, true);
  if (!d) return d.hata_degeri();
  if (!(*d)->is_string()) return hata(hata_metni(anahtar, tur_uyusmazligi(**d, "a string")));
  return (*d)->get<std::string>();
}

Sonuc<std::uint64_t> KomutIstegi::u64(std::string_view anahtar) {
  auto d = bul(anahtar, true);
  if (!d) return d.hata_degeri();
  auto v = isaretsiz(**d, std::numeric_limits<std::uint64_t>::max(), "u64");
  // The number check yields only the bare reason; the key and command name are added here.
  if (!v) return hata(hata_metni(anahtar, v.hata()));
  return *v;
}

Sonuc<std::uint32_t> KomutIstegi::u32(std::string_view anahtar) {
  auto d = bul(anahtar, true);
  if (!d) return d.hata_degeri();
  auto v = isaretsiz(**d, std::numeric_limits<std::uint32_t>::max(), "u32");
  if (!v) return hata(hata_metni(anahtar, v.hata()));
  return static_cast<std::uint32_t>(*v);
}

Sonuc<std::optional<std::uint64_t>> KomutIstegi::secimli_u64(std::string_view anahtar) {
  auto d = bul(anahtar, false);
  if (!d) return d.hata_degeri();
  // Two tests that look alike: the one above catches a failed lookup, this one a successful lookup
  // that found no value.
  if (!*d) return std::optional<std::uint64_t>{};
  auto v = isaretsiz(**d, std::numeric_limits<std::uint64_t>::max(), "u64");
  if (!v) return hata(hata_metni(anahtar, v.hata()));
  return std::optional<std::uint64_t>{*v};
}

Sonuc<std::optional<std::uint32_t>> KomutIstegi::secimli_u32(std::string_view anahtar) {
  auto d = bul(anahtar, false);
  if (!d) return d.hata_degeri();
  if (!*d) return std::optional<std::uint32_t>{};
  auto v = isaretsiz(**d, std::numeric_limits<std::uint32_t>::max(), "u32");
  if (!v) return hata(hata_metni(anahtar, v.hata()));
  return std::optional<std::uint32_t>{static_cast<std::uint32_t>(*v)};
}

Sonuc<std::vector<std::string>> KomutIstegi::metinler(std::string_view anahtar) {
  auto d = bul(anahtar, true);
  if (!d) return d.hata_degeri();
  if (!(*d)->is_array()) return hata(hata_metni(anahtar, tur_uyusmazligi(**d, "a sequence")));
  std::vector<std::string> sonuc;
  sonuc.reserve((*d)->size());
  for (const auto& e : **d) {
    // One wrong element fails the whole list, and the message names the key but not the position.
    // An empty array is accepted.
    if (!e.is_string()) return hata(hata_metni(anahtar, tur_uyusmazligi(e, "a string")));
    sonuc.push_back(e.get<std::string>());
  }
  return sonuc;
}

Sonuc<nlohmann::json> KomutIstegi::deger(std::string_view anahtar) {
  auto d = bul(anahtar, true);
  if (!d) return d.hata_degeri();
  // Hands out a copy, which may outlive the request. Null is accepted here, since no type is
  // demanded.
  return **d;
}

// Names outside the table, such as test commands, get the general sentence instead of an error.
std::string_view yarida_kalma_cumlesi(std::string_view ad) {
  for (const auto& t : TANIMLAR) {
    if (t.ad == ad) return t.yarida_kalma;
  }
  return YARIDA;
}

void KomutTablosu::kaydet(std::string_view ad, KomutIsleyicisi isleyici) {
  kaydet(ad, std::move(isleyici), Yanit::hata(std::string(yarida_kalma_cumlesi(ad))));
}

void KomutTablosu::kaydet(std::string_view ad, KomutIsleyicisi isleyici, Yanit yarida_kalirsa) {
  const KomutTanimi* tanim = nullptr;
  for (const auto& t : TANIMLAR) {
    if (t.ad == ad) tanim = &t;
  }
  // The table check comes first, so after it tanim can be dereferenced. Both checks run before the
  // insert because emplace would silently keep the older handler on a duplicate.
  if (!tanim) programlama_hatasi("register() of a name outside the command table: ", ad);
  if (kayitlar_.count(ad)) programlama_hatasi("register() twice for the command ", ad);
  // Map entries stay at their address when others are added. Tasks rely on this, as the dispatcher
  // lets them hold a pointer to the entry until they run.
  kayitlar_.emplace(std::string(ad),
                    KomutKaydi{std::string(ad), tanim->calisma, std::move(isleyici), std::move(yarida_kalirsa)});
}

void KomutTablosu::sinama_komutu_ekle(std::string ad, Calisma calisma, KomutIsleyicisi isleyici, Yanit yarida_kalirsa) {
  for (const auto& t : TANIMLAR) {
    if (t.ad == ad) programlama_hatasi("a test command may not take a program command's name: ", ad);
  }
  if (kayitlar_.count(ad)) programlama_hatasi("register() twice for the command ", ad);
  // The key is copied first because the name itself is moved into the record on the next line.
  std::string anahtar = ad;
  kayitlar_.emplace(std::move(anahtar), KomutKaydi{std::move(ad), calisma, std::move(isleyici), std::move(yarida_kalirsa)});
}

const KomutKaydi* KomutTablosu::bul(std::string_view ad) const {
  // The map's transparent comparator lets a string_view be looked up without building a string.
  auto it = kayitlar_.find(ad);
  return it == kayitlar_.end() ? nullptr : &it->second;
}

Yanit yanit_json(const nlohmann::json& deger) { return Yanit::json(json_metni(deger)); }

nlohmann::json json_yukunu_coz(std::span<const std::uint8_t> govde) {
  // A too deep payload yields the same discarded value as a syntax error, so callers need one
  // check, is_discarded(). The parser is told not to throw for the same reason.
  if (cok_derin(govde)) return nlohmann::json(nlohmann::json::value_t::discarded);
  return nlohmann::json::parse(govde.begin(), govde.end(), nullptr, false);
}

}  // namespace velmarquin
