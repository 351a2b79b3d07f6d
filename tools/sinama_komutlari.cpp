/*
 * Adds the test commands to the command table, each as a lambda that reads its arguments from the
 * request and answers with a Yanit; a bad argument ends the call early with its error text. The
 * two gate commands work as a pair through one shared set of open gate names, and the other
 * commands share no state here.
 */
#include "sinama_komutlari.hpp"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "cekirdek/dosya_yardimcilari.hpp"
#include "cekirdek/komut_tablosu.hpp"
#include "cekirdek/uygulama.hpp"
#include "cekirdek/sayfa_sunumu.hpp"

namespace velmarquin {

namespace {

// The named gates of sinama_kapida_bekle; once open, a gate stays open.
struct Kapilar {
  std::mutex m;
  std::condition_variable acildi;
  // Read and changed only with m held; names are added and never removed.
  std::set<std::string, std::less<>> acik;
};

Kapilar& kapilar() {
  static Kapilar k;
  return k;
}

}  // namespace

void sinama_komutlarini_kaydet(KomutTablosu& t) {
  t.sinama_komutu_ekle("sinama_yankisi", Calisma::Gorev, [](KomutIstegi& i) -> Yanit {
    if (const auto* g = i.govde()) {
      if (auto h = i.baslik("x-hata")) return Yanit::hata(yuzde_coz(*h));
      return Yanit::baytlar(*g);
    }
    auto j = json_yukunu_coz(i.cagri().govde);
    if (j.is_discarded()) return Yanit::hata("Geçersiz JSON.");
    // Only a string counts as an error text: {"hata": "x"} fails with x, while {"hata": 5} is
    // echoed like other JSON.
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
    // Values other than "ac" and "klasor" fall through to the save dialog, misspelt ones included.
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
    // Capped before the conversion, so a huge count cannot overflow the signed duration: 25000
    // sleeps 10000 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(*ms > 10000 ? 10000 : *ms));
    return Yanit::bos();
  });

  t.sinama_komutu_ekle("sinama_kapida_bekle", Calisma::Gorev, [](KomutIstegi& i) -> Yanit {
    auto ad = i.metin("kapi");
    if (!ad) return Yanit::hata(ad.hata());
    auto& k = kapilar();
    std::unique_lock kilit(k.m);
    // The condition is tested before sleeping, so an already open gate returns at once. Waiting
    // releases the mutex, which lets the opener in, and a wake-up for another gate resumes the
    // wait within the same 60 seconds.
    if (!k.acildi.wait_for(kilit, std::chrono::seconds(60), [&] { return k.acik.count(*ad) != 0; })) {
      return Yanit::hata("Kapı 60 saniyede açılmadı.");
    }
    return Yanit::bos();
  });

  t.sinama_komutu_ekle("sinama_kapiyi_ac", Calisma::Gorev, [](KomutIstegi& i) -> Yanit {
    auto ad = i.metin("kapi");
    if (!ad) return Yanit::hata(ad.hata());
    auto& k = kapilar();
    {
      std::lock_guard kilit(k.m);
      k.acik.insert(*ad);
    }
    // Waiters for all gate names share this condition variable, so waking just one could pick a
    // waiter for another gate.
    k.acildi.notify_all();
    return Yanit::bos();
  });
}

}  // namespace velmarquin
