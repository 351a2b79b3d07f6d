#include "sinama_komutlari.hpp"

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "cekirdek/dosya_yardimcilari.hpp"
#include "cekirdek/komut_tablosu.hpp"
#include "cekirdek/uygulama.hpp"
#include "cekirdek/sayfa_sunumu.hpp"

namespace velmarquin {

void sinama_komutlarini_kaydet(KomutTablosu& t) {
  t.sinama_komutu_ekle("sinama_yankisi", Calisma::Gorev, [](KomutIstegi& i) -> Yanit {
    if (const auto* g = i.govde()) {
      if (auto h = i.baslik("x-hata")) return Yanit::hata(yuzde_coz(*h));
      return Yanit::baytlar(*g);
    }
    const auto& b = i.cagri().govde;
    auto j = nlohmann::json::parse(b.begin(), b.end(), nullptr, false);
    if (j.is_discarded()) return Yanit::hata("Geçersiz JSON.");
    if (j.is_object() && j.contains("hata") && j["hata"].is_string()) return Yanit::hata(j["hata"].get<std::string>());
    return yanit_json(j);
  });

  t.sinama_komutu_ekle("sinama_basliklari", Calisma::AnaIplik, [](KomutIstegi& i) -> Yanit {
    nlohmann::json o = nlohmann::json::object();
    for (const auto& [ad, deger] : i.cagri().basliklar) {
      auto d = i.baslik(ad);
      o[ad] = d ? nlohmann::json(*d) : nlohmann::json(nullptr);
    }
    return yanit_json(o);
  });

  t.sinama_komutu_ekle("sinama_diyalog", Calisma::Gorev, [](KomutIstegi& i) -> Yanit {
    auto tur = i.metin("tur");
    if (!tur) return Yanit::hata(tur.hata());
    auto baslik = i.metin("baslik");
    if (!baslik) return Yanit::hata(baslik.hata());
    auto ad = i.metin("ad");
    if (!ad) return Yanit::hata(ad.hata());
    platform::DiyalogIstegi istek = dosya_penceresi_hazirla(i.uygulama());
    istek.tur = *tur == "ac" ? platform::DiyalogIstegi::Tur::Ac
                : *tur == "klasor" ? platform::DiyalogIstegi::Tur::KlasorSec
                                   : platform::DiyalogIstegi::Tur::Kaydet;
    istek.baslik = *baslik;
    istek.onerilen_ad = guvenli_dosya_adi(*ad);
    istek.filtreler.push_back({"PDF", {"pdf"}});
    auto yol = i.uygulama().platform().diyaloglar.goster(istek);
    return yanit_json(yol ? nlohmann::json(yol->string()) : nlohmann::json(nullptr));
  });

  t.sinama_komutu_ekle("sinama_bekle", Calisma::Gorev, [](KomutIstegi& i) -> Yanit {
    auto ms = i.u64("ms");
    if (!ms) return Yanit::hata(ms.hata());
    std::this_thread::sleep_for(std::chrono::milliseconds(*ms > 10000 ? 10000 : *ms));
    return Yanit::bos();
  });
}

}  // namespace velmarquin
