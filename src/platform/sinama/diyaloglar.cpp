/*
 * Answers file dialogs from a queue of scripted replies and logs each one as JSON. A task thread
 * asks, the request is posted to the main thread, and the asker waits on a one-value channel until
 * the reply comes back. Scripts are checked before they are queued. The queue and the log share
 * one mutex, since different threads may reach them.
 */
#include "platform/sinama/diyaloglar.hpp"

#include "cekirdek/dosya_yardimcilari.hpp"

namespace velmarquin::platform::sinama {

const char* diyalog_turu(DiyalogIstegi::Tur tur) {
  switch (tur) {
    case DiyalogIstegi::Tur::Kaydet: return "kaydet";
    case DiyalogIstegi::Tur::Ac: return "ac";
    case DiyalogIstegi::Tur::KlasorSec: return "klasor";
  }
  return "?";
}

std::optional<std::filesystem::path> SenaryoDiyaloglari::goster(const DiyalogIstegi& istek) {
  auto [gonderen, alici] = TekDegerKanali<std::optional<std::filesystem::path>>::olustur();
  // The closure holds its own copy of the request. The calling thread must not be the one running
  // the loop, or the wait below would block the very work it waits for.
  ana_dongu_.gonder([this, g = gonderen, istek] { g.gonder(sonraki(istek)); });
  auto y = alici.bekle();
  // A channel that ends without a value counts as a cancelled dialog.
  return y ? *y : std::nullopt;
}

std::optional<std::filesystem::path> SenaryoDiyaloglari::sonraki(const DiyalogIstegi& istek) {
  std::lock_guard k(m_);
  nlohmann::json kayit = {{"tur", diyalog_turu(istek.tur)},
                          {"baslik", istek.baslik},
                          {"onerilenAd", istek.onerilen_ad},
                          {"baslangicKlasoru", istek.baslangic_klasoru ? nlohmann::json(istek.baslangic_klasoru->string())
                                                                       : nlohmann::json(nullptr)},
                          {"sahipPencere", istek.sahip_pencere ? nlohmann::json(*istek.sahip_pencere) : nlohmann::json(nullptr)}};
  nlohmann::json filtreler = nlohmann::json::array();
  for (const auto& f : istek.filtreler) filtreler.push_back({{"ad", f.ad}, {"uzantilar", f.uzantilar}});
  kayit["filtreler"] = std::move(filtreler);
  std::optional<std::filesystem::path> sonuc;
  if (yanitlar_.empty()) {
    kayit["yanit"] = nullptr;
    kayit["senaryoYok"] = true;  // nothing scripted: cancelled
  } else {
    // The answer leaves the queue before its kind is checked, so a mismatch uses it up: with "ac"
    // queued, a save dialog is cancelled and the next dialog gets the following answer.
    Yanit y = yanitlar_.front();
    yanitlar_.pop_front();
    if (y.tur && *y.tur != diyalog_turu(istek.tur)) {
      kayit["yanit"] = nullptr;
      kayit["beklenenTur"] = *y.tur;  // a script for another kind of dialog: cancelled
    } else {
      sonuc = y.yol;
      kayit["yanit"] = y.yol ? nlohmann::json(y.yol->string()) : nlohmann::json(nullptr);
    }
  }
  gosterilenler_.push_back(std::move(kayit));
  return sonuc;
}

Sonuc<Bos> SenaryoDiyaloglari::yanitlari_ekle(const nlohmann::json& betik) {
  if (!betik.is_object() || !betik.contains("yanitlar") || !betik["yanitlar"].is_array()) {
    return hata("expected {\"yanitlar\": [...]}");
  }
  // Answers gather here first, so a script whose third answer is malformed queues none of them.
  std::vector<Yanit> yeni;
  for (const auto& y : betik["yanitlar"]) {
    if (!y.is_object()) return hata("every answer is an object");
    Yanit a;
    if (y.contains("tur")) {
      if (!y["tur"].is_string()) return hata("tur is a string");
      auto t = y["tur"].get<std::string>();
      if (t != "kaydet" && t != "ac" && t != "klasor") return hata("tur is kaydet, ac or klasor");
      a.tur = t;
    }
    // A missing or null "yol" leaves the path unset, which scripts a cancel.
    if (y.contains("yol") && !y["yol"].is_null()) {
      if (!y["yol"].is_string()) return hata("yol is a string or null");
      a.yol = std::filesystem::path(y["yol"].get<std::string>());
    }
    yeni.push_back(std::move(a));
  }
  // One lock covers the whole batch, so its answers stay together and in order.
  std::lock_guard k(m_);
  for (auto& a : yeni) yanitlar_.push_back(std::move(a));
  return Bos{};
}

nlohmann::json SenaryoDiyaloglari::gosterilenler() {
  std::lock_guard k(m_);
  // The log is copied while the lock is held, so later dialogs do not alter the result.
  return gosterilenler_;
}

}  // namespace velmarquin::platform::sinama
