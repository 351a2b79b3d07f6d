/*
 * Runs the application core against fake platform parts, with a thread of its own standing in for
 * the main loop. A call goes from gonder to that loop, is handled there, and its answer comes back
 * through a promise, on which cagir waits with a time limit. The helpers at the end only fill in a
 * Cagri.
 */
#include "destek/sahte_uygulama.hpp"

#include <stdexcept>

#include "cekirdek/komut_dagiticisi.hpp"
#include "komutlar/komutlar.hpp"

namespace velmarquin::test {

IplikliAnaDongu::IplikliAnaDongu() {
  iplik_ = std::thread([this] {
    std::unique_lock k(m_);
    for (;;) {
      cv_.wait(k, [&] { return dur_ || !kuyruk_.empty(); });
      // dur_ alone does not end the loop: jobs already queued are run first, and the thread
      // returns once the queue is empty.
      if (kuyruk_.empty()) return;
      auto is = std::move(kuyruk_.front());
      kuyruk_.pop_front();
      k.unlock();
      // Runs without the lock, so that a job can post further jobs; its captures are destroyed
      // before the lock is taken again.
      is();
      is = nullptr;
      k.lock();
    }
  });
}

IplikliAnaDongu::~IplikliAnaDongu() {
  {
    std::lock_guard k(m_);
    dur_ = true;
  }
  cv_.notify_all();
  iplik_.join();
}

void IplikliAnaDongu::gonder(std::function<void()> is) {
  {
    std::lock_guard k(m_);
    kuyruk_.push_back(std::move(is));
  }
  cv_.notify_all();
}

std::optional<std::filesystem::path> KayitliDiyaloglar::goster(const platform::DiyalogIstegi& istek) {
  std::lock_guard k(m);
  gosterilenler.push_back(istek);
  if (yanitlar.empty()) return std::nullopt;
  auto y = yanitlar.front();
  yanitlar.pop_front();
  return y;
}

SahteUygulama::SahteUygulama(std::filesystem::path kok, bool program_komutlari)
    : klasorler(kok), baglam(uygulama_baglamini_kur(GomuluDosyalar{})), kok_(kok) {
  uygulama_ = std::make_unique<Uygulama>(baglam, platform::Platform{klasorler, dongu, diyaloglar, sistem}, gorevler);
  if (program_komutlari) tum_komutlari_kaydet(*uygulama_);
}

std::filesystem::path SahteUygulama::yerel_klasor() const { return kok_ / "data" / baglam.kimlik.tanimlayici; }

// Shuts the tasks down while the application, the loop and the dialogs still exist.
SahteUygulama::~SahteUygulama() { gorevler.kapat(std::chrono::seconds(10)); }

std::future<Yanit> SahteUygulama::gonder(Cagri cagri) {
  auto soz = std::make_shared<std::promise<Yanit>>();
  auto f = soz->get_future();
  auto sayac = std::make_shared<std::atomic<int>>(0);
  // The promise is shared because gonder returns before the answer comes. The counter turns a
  // second answer into an error that names the cause.
  cagri.yanitla = [soz, sayac](Yanit y) {
    if (sayac->fetch_add(1) != 0) throw std::logic_error("a call was answered twice");
    soz->set_value(std::move(y));
  };
  dongu.gonder([this, c = std::move(cagri)]() mutable { cagriyi_isle(*uygulama_, std::move(c)); });
  return f;
}

Yanit SahteUygulama::cagir(Cagri cagri, std::chrono::milliseconds sure) {
  auto f = gonder(std::move(cagri));
  // Must not be called from the loop's own thread: it would wait for work that only this thread
  // can run.
  if (f.wait_for(sure) != std::future_status::ready) throw std::runtime_error("no answer in time");
  return f.get();
}

Yanit SahteUygulama::json_cagir(std::string ad, std::string json, std::chrono::milliseconds sure) {
  return cagir(json_cagrisi(std::move(ad), std::move(json)), sure);
}

Cagri json_cagrisi(std::string ad, std::string json) {
  Cagri c;
  c.ad = std::move(ad);
  c.yuk = Cagri::Yuk::Json;
  c.govde.assign(json.begin(), json.end());
  return c;
}

Cagri bayt_cagrisi(std::string ad, std::vector<std::uint8_t> govde, std::vector<std::pair<std::string, std::string>> basliklar) {
  Cagri c;
  c.ad = std::move(ad);
  c.yuk = Cagri::Yuk::Bayt;
  c.govde = std::move(govde);
  c.basliklar = std::move(basliklar);
  return c;
}

}  // namespace velmarquin::test
