// The two scans of the installed fonts and their JSON.
#include <glib.h>

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "yazi_tipleri/ic.hpp"

namespace velmarquin {

// Builds the two font lists and writes them as JSON. Each scan walks the roots with one FreeType
// library, and its callback turns a file into list entries or adds to a count, so one bad file
// does not stop the scan. The lists are sorted after the walk, because the walk's order follows
// roots and folders. The JSON functions only read a finished list, and both write through yaz.
std::vector<platform::YaziKoku> yazi_tipi_klasorleri(platform::Klasorler& klasorler) {
  return klasorler.yazi_tipi_kokleri();
}

SistemYaziListesi sistem_yazi_tiplerini_tara(const std::vector<platform::YaziKoku>& klasorler) {
  using Tur = yazi_ic::SistemDegerlendirmesi::Tur;
  yazi_ic::FtKitaplik ft;
  SistemYaziListesi liste;
  yazi_ic::yazi_dosyalarini_gez(klasorler, yazi_ic::TaramaTuru::Sistem,
                                [&](const std::string& kimlik, std::optional<std::vector<std::uint8_t>> veri) {
                                  // No bytes means the walk chose the file but could not read it;
                                  // files the walk passes over never reach this callback and are
                                  // not counted.
                                  if (!veri) {
                                    ++liste.okunamayan;
                                    return;
                                  }
                                  auto d = yazi_ic::sistem_yazisini_degerlendir(ft.ham(), kimlik, *veri);
                                  switch (d.tur) {
                                    case Tur::Kabul: liste.yazilar.push_back(std::move(d.yazi)); break;
                                    case Tur::EksikHarf: ++liste.eksikHarf; break;
                                    case Tur::Izinsiz: ++liste.izinsiz; break;
                                    case Tur::Okunamayan: ++liste.okunamayan; break;
                                  }
                                });
  // By the family lower-cased with full Unicode case mapping, bytes compared; ties by id.
  struct Anahtarli {
    // The key is made once per font instead of in every comparison. "Ubuntu" and "UBUNTU" share
    // the key "ubuntu" and are then ordered by id.
    std::string anahtar;
    SistemYaziTipi yazi;
  };
  std::vector<Anahtarli> sirali;
  sirali.reserve(liste.yazilar.size());
  for (auto& y : liste.yazilar) {
    std::unique_ptr<gchar, decltype(&g_free)> k(g_utf8_strdown(y.aile.data(), static_cast<gssize>(y.aile.size())),
                                                &g_free);
    // The braces are evaluated left to right, so the fallback copy of y.aile is made before y is
    // moved from. Swapping the two members would break that.
    sirali.push_back({k ? std::string(k.get()) : y.aile, std::move(y)});
  }
  // Bytes are compared, not a language's alphabet: "zilla" comes before "école", whose first byte
  // is C3.
  std::stable_sort(sirali.begin(), sirali.end(), [](const Anahtarli& a, const Anahtarli& b) {
    if (a.anahtar != b.anahtar) return a.anahtar < b.anahtar;
    return a.yazi.dosya < b.yazi.dosya;
  });
  // The entries were moved out above and hold nothing useful, so they are dropped before the
  // sorted ones are moved back.
  liste.yazilar.clear();
  for (auto& s : sirali) liste.yazilar.push_back(std::move(s.yazi));
  return liste;
}

YaziAdayListesi yazi_tipi_adaylarini_tara(const std::vector<platform::YaziKoku>& klasorler) {
  yazi_ic::FtKitaplik ft;
  YaziAdayListesi liste;
  yazi_ic::yazi_dosyalarini_gez(klasorler, yazi_ic::TaramaTuru::Aday,
                                [&](const std::string& kimlik, std::optional<std::vector<std::uint8_t>> veri) {
                                  if (!veri) {
                                    ++liste.okunamayan;
                                    return;
                                  }
                                  auto adaylar = yazi_ic::yazi_adaylarini_oku(ft.ham(), kimlik, *veri);
                                  // The count is of files, not faces: a collection with some
                                  // parsed faces adds those records and leaves the count alone.
                                  if (adaylar.empty()) ++liste.okunamayan;
                                  for (auto& a : adaylar) liste.adaylar.push_back(std::move(a));
                                });
  // One collection can give several records with the same id; the stable sort keeps them in the
  // order in which they were read.
  std::stable_sort(liste.adaylar.begin(), liste.adaylar.end(),
                   [](const YaziAdayi& a, const YaziAdayi& b) { return a.dosya < b.dosya; });
  return liste;
}

namespace {

std::string yaz(const nlohmann::ordered_json& j) {
  // The output is compact, with non-ASCII text left unescaped. The replace handler writes U+FFFD
  // for invalid UTF-8, where the default handler would throw and lose the whole list over one
  // name.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

std::string sistem_yazi_listesi_json(const SistemYaziListesi& liste) {
  // Made an array explicitly, so that an empty list is written as [] and not as null.
  nlohmann::ordered_json yazilar = nlohmann::ordered_json::array();
  for (const auto& y : liste.yazilar) {
    yazilar.push_back(
        {{"dosya", y.dosya}, {"aile", y.aile}, {"kalin", y.kalin}, {"italik", y.italik}, {"agirlik", y.agirlik}});
  }
  nlohmann::ordered_json j{{"yazilar", std::move(yazilar)},
                           {"eksikHarf", liste.eksikHarf},
                           {"izinsiz", liste.izinsiz},
                           {"okunamayan", liste.okunamayan}};
  return yaz(j);
}

std::string yazi_aday_listesi_json(const YaziAdayListesi& liste) {
  nlohmann::ordered_json adaylar = nlohmann::ordered_json::array();
  for (const auto& a : liste.adaylar) {
    // fsType is written as null when the record has no value, which keeps it apart from a real 0.
    // The key is present either way.
    adaylar.push_back({{"dosya", a.dosya},
                       {"psAdi", a.psAdi},
                       {"aile", a.aile},
                       {"stil", a.stil},
                       {"tipoAile", a.tipoAile},
                       {"tipoStil", a.tipoStil},
                       {"fsType", a.fsType ? nlohmann::ordered_json(*a.fsType) : nlohmann::ordered_json(nullptr)},
                       {"cizgi", a.cizgi},
                       {"koleksiyon", a.koleksiyon}});
  }
  nlohmann::ordered_json j{{"adaylar", std::move(adaylar)}, {"okunamayan", liste.okunamayan}};
  return yaz(j);
}

}  // namespace velmarquin
