/*
 * Translates both ways between HTTP and the command channel: a path and the request's parts become
 * a Cagri, and its Yanit becomes status, content type and body. Failure sentences, from a command
 * or from the transport, share one path that JSON-quotes them.
 */
#include "cekirdek/kanal_http.hpp"

#include <nlohmann/json.hpp>

#include "cekirdek/sayfa_sunumu.hpp"

namespace velmarquin {

HttpYaniti http_yaniti(Yanit yanit) {
  HttpYaniti h;
  switch (yanit.tur) {
    case Yanit::Tur::Json:
      h.icerik_turu = "application/json";
      h.govde.assign(yanit.metin.begin(), yanit.metin.end());
      break;
    case Yanit::Tur::Bayt:
      h.icerik_turu = "application/octet-stream";
      h.govde = std::move(yanit.bayt);
      break;
    case Yanit::Tur::Hata:
      return http_hatasi(HATA_DURUMU, yanit.metin);
  }
  return h;
}

std::string json_metin(std::string_view cumle) {
  // Invalid UTF-8 in a sentence must not throw here: replace it.
  return nlohmann::json(std::string(cumle)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

HttpYaniti http_hatasi(int durum, std::string_view cumle) {
  HttpYaniti h;
  h.durum = durum;
  h.icerik_turu = "application/json";
  std::string metin = json_metin(cumle);
  h.govde.assign(metin.begin(), metin.end());
  return h;
}

std::optional<std::string> ipc_komut_adi(std::string_view yol) {
  // The query is cut before decoding, so an encoded %3F stays part of the name.
  // "/ipc/kaynak_sil?x=1" gives "kaynak_sil"; "/ipc/" alone gives nothing.
  if (auto k = yol.find_first_of("?#"); k != std::string_view::npos) yol = yol.substr(0, k);
  constexpr std::string_view on = "/ipc/";
  if (yol.substr(0, on.size()) != on) return std::nullopt;
  std::string ad = yuzde_coz(yol.substr(on.size()));
  if (ad.empty()) return std::nullopt;
  return ad;
}

std::string komut_bulunamadi(std::string_view ad) { return "Command " + std::string(ad) + " not found"; }
std::string acl_izin_vermiyor(std::string_view ad) { return "Command " + std::string(ad) + " not allowed by ACL"; }

Cagri cagri_olustur(std::string ad, std::string_view icerik_turu, std::vector<std::uint8_t> govde,
                    std::vector<std::pair<std::string, std::string>> basliklar) {
  // The answer channel stays empty here; the caller must set yanitla before dispatching, or the
  // answer is dropped silently.
  Cagri c;
  c.ad = std::move(ad);
  // Parameters, letter case and blanks before the semicolon do not matter:
  // "Application/Octet-Stream ; x=1" still means bytes. Every other type, an empty one included,
  // is taken as JSON.
  std::string tur(icerik_turu.substr(0, icerik_turu.find(';')));
  for (char& ch : tur) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  while (!tur.empty() && (tur.back() == ' ' || tur.back() == '\t')) tur.pop_back();
  c.yuk = tur == "application/octet-stream" ? Cagri::Yuk::Bayt : Cagri::Yuk::Json;
  c.govde = std::move(govde);
  for (auto& [anahtar, deger] : basliklar) {
    for (char& ch : anahtar) {
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
  }
  c.basliklar = std::move(basliklar);
  return c;
}

}  // namespace velmarquin
