#pragma once
// The program's named commands: the fixed table of the 33 names with where each runs, the
// handlers the rooms register for their names, and what a handler receives (`KomutIstegi`).
//
// A room registers its handlers once at start-up, before the event loop runs:
//
//   void kaynak_depo_komutlarini_kaydet(KomutTablosu& t) {
//     t.kaydet("kaynak_sil", [](KomutIstegi& i) -> Yanit {
//       auto kimlik = i.metin("kimlik");
//       if (!kimlik) return Yanit::hata(kimlik.hata());
//       ...
//       return Yanit::bos();
//     });
//   }
//
// A name of the table without a handler answers as unknown ("Command … not found") until its
// room registers it. The handler decodes its JSON arguments in the order of its table row; the
// first failure is the call's answer, already in the dispatcher's "invalid args …" form.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "cekirdek/kanal.hpp"
#include "cekirdek/sonuc.hpp"

namespace velmarquin {

class Uygulama;

// Where a command runs: synchronously on the main thread, or as a task of the runtime.
enum class Calisma { AnaIplik, Gorev };

struct KomutTanimi {
  std::string_view ad;
  Calisma calisma;
  std::string_view notlar;        // blocking pool, dialog: what the command does besides running
  std::string_view yarida_kalma;  // the answer when its work ends abnormally or is cancelled
};

// The 33 commands of the program, in the order of their table.
std::span<const KomutTanimi> komut_tanimlari();

// The hand-off sentence of a command: what it answers when its blocking work ends abnormally or is
// cancelled, and when its handler throws. "İşlem yarıda kaldı." unless the table names another
// ("PDF diskten okunamadı." for kaynak_oku, "PDF kopyalanamadı." for kaynak_kopyala, "Yazı tipleri
// okunamadı." for the two font lists). Owners whose Part words it differently pass their own.
std::string_view yarida_kalma_cumlesi(std::string_view ad);

// One call as its handler sees it. Lives on the thread that runs the command.
class KomutIstegi {
 public:
  KomutIstegi(Uygulama& uygulama, Cagri& cagri);
  ~KomutIstegi();
  KomutIstegi(const KomutIstegi&) = delete;
  KomutIstegi& operator=(const KomutIstegi&) = delete;

  Uygulama& uygulama() { return uygulama_; }
  const std::string& ad() const { return cagri_.ad; }
  const Cagri& cagri() const { return cagri_; }

  // JSON arguments, each read by its key. Failures carry the whole "invalid args …" text.
  Sonuc<std::string> metin(std::string_view anahtar);
  Sonuc<std::uint64_t> u64(std::string_view anahtar);
  Sonuc<std::uint32_t> u32(std::string_view anahtar);
  Sonuc<std::optional<std::uint64_t>> secimli_u64(std::string_view anahtar);  // absent or null: none
  Sonuc<std::optional<std::uint32_t>> secimli_u32(std::string_view anahtar);
  Sonuc<std::vector<std::string>> metinler(std::string_view anahtar);
  // Any JSON value under the key (records such as `KayitHedefi`, decoded by their owner).
  Sonuc<nlohmann::json> deger(std::string_view anahtar);

  // Raw-body commands: the body, or nothing when the call carried JSON (the command then answers
  // its own sentence).
  bool bayt_yuku() const { return cagri_.yuk == Cagri::Yuk::Bayt; }
  const std::vector<std::uint8_t>* govde() const { return bayt_yuku() ? &cagri_.govde : nullptr; }
  std::vector<std::uint8_t>* govde() { return bayt_yuku() ? &cagri_.govde : nullptr; }
  // A header by its lower-case name; absent when missing or not visible ASCII.
  std::optional<std::string> baslik(std::string_view ad) const { return cagri_.baslik(ad); }

 private:
  // The value under the key, or the failure text; nullptr value for JSON null.
  Sonuc<const nlohmann::json*> bul(std::string_view anahtar, bool zorunlu);
  std::string hata_metni(std::string_view anahtar, std::string_view sebep) const;

  Uygulama& uygulama_;
  Cagri& cagri_;
  struct Cozulmus;
  Cozulmus* cozulmus_ = nullptr;  // the payload parsed on first use
};

using KomutIsleyicisi = std::function<Yanit(KomutIstegi&)>;

struct KomutKaydi {
  std::string ad;
  Calisma calisma = Calisma::Gorev;
  KomutIsleyicisi isleyici;
  // The answer when the handler ends abnormally (throws, runs out of memory).
  Yanit yarida_kalirsa;
};

class KomutTablosu {
 public:
  // Registers the handler of one of the 33 names; a handler that throws (std::bad_alloc included)
  // answers the command's hand-off sentence, or `yarida_kalirsa`. An unknown name, or a name
  // registered twice, is a programming error and stops the process.
  void kaydet(std::string_view ad, KomutIsleyicisi isleyici);
  void kaydet(std::string_view ad, KomutIsleyicisi isleyici, Yanit yarida_kalirsa);

  // Only the loopback test host: a command outside the table (for example an echo).
  void sinama_komutu_ekle(std::string ad, Calisma calisma, KomutIsleyicisi isleyici,
                          Yanit yarida_kalirsa = Yanit::hata("İşlem yarıda kaldı."));

  // The registered command of the name, or nullptr.
  const KomutKaydi* bul(std::string_view ad) const;

 private:
  std::map<std::string, KomutKaydi, std::less<>> kayitlar_;
};

// JSON answers. Texts that are not valid UTF-8 are written with replacement characters.
Yanit yanit_json(const nlohmann::json& deger);

// A JSON payload parsed as the command arguments are: nesting deeper than any argument needs is
// refused before parsing (later walks over the value, printing it among them, recurse). A discarded
// value when the text is not JSON or too deep.
nlohmann::json json_yukunu_coz(std::span<const std::uint8_t> govde);

}  // namespace velmarquin
