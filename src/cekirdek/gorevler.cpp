#include "cekirdek/gorevler.hpp"

#include <cstdio>
#include <deque>
#include <list>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/platform.hpp"

namespace velmarquin {

// A pool whose threads are made on demand up to a limit. A job waits in the queue only while
// every thread is busy and the limit is reached. Threads idle for longer than the idle time end,
// except the last one.
class IsHavuzu {
 public:
  IsHavuzu(const char* ad, std::size_t en_cok, std::chrono::milliseconds bosta_kalma)
      : ad_(ad), en_cok_(en_cok == 0 ? 1 : en_cok), bosta_kalma_(bosta_kalma) {}

  ~IsHavuzu() {
    kapat(std::chrono::milliseconds::max());
  }

  bool gonder(std::function<void()> is) {
    std::unique_lock k(m_);
    if (kapaniyor_) return false;
    bitenleri_birlestir(k);
    kuyruk_.push_back(std::move(is));
    if (kuyruk_.size() <= bostakiler_) {  // an idle thread will take it
      cv_.notify_one();
      return true;
    }
    if (iplikler_.size() >= en_cok_) return true;  // waits for a thread to come free
    try {
      iplikler_.emplace_back();
      auto yer = std::prev(iplikler_.end());
      yer->thread = std::thread([this, yer] { calis(yer); });
    } catch (...) {
      iplikler_.pop_back();
      if (iplikler_.empty()) {
        // Nobody would ever run it: give it back.
        kuyruk_.pop_back();
        return false;
      }
    }
    return true;
  }

  // Stops taking work and drops the queued jobs (outside the lock: dropping a job may wake a
  // thread that waits for it).
  void durdur() {
    std::deque<std::function<void()>> atilacak;
    {
      std::lock_guard k(m_);
      kapaniyor_ = true;
      atilacak.swap(kuyruk_);
      cv_.notify_all();
    }
    atilacak.clear();
  }

  // Waits up to `sure` for the running jobs; joins the threads that have ended.
  bool kapat(std::chrono::milliseconds sure) {
    durdur();
    std::vector<std::thread> birlestirilecek;
    bool hepsi;
    {
      std::unique_lock k(m_);
      auto yeter = [&] { return iplikler_.size() == bitenler_.size(); };
      if (sure == std::chrono::milliseconds::max()) {
        bos_cv_.wait(k, yeter);
      } else {
        bos_cv_.wait_for(k, sure, yeter);
      }
      hepsi = yeter();
      // Only threads that have left their loop are joined; busy ones are left alone.
      for (auto it : bitenler_) {
        birlestirilecek.push_back(std::move(it->thread));
        iplikler_.erase(it);
      }
      bitenler_.clear();
    }
    for (auto& t : birlestirilecek) t.join();
    return hepsi;
  }

 private:
  struct Iplik {
    std::thread thread;
  };
  using Yer = std::list<Iplik>::iterator;

  void calis(Yer yer) {
    std::unique_lock k(m_);
    for (;;) {
      if (kuyruk_.empty()) {
        if (kapaniyor_) break;
        ++bostakiler_;
        bool zaman_asimi = !cv_.wait_for(k, bosta_kalma_, [&] { return kapaniyor_ || !kuyruk_.empty(); });
        --bostakiler_;
        if (zaman_asimi && kuyruk_.empty() && iplikler_.size() - bitenler_.size() > 1) break;
        continue;
      }
      auto is = std::move(kuyruk_.front());
      kuyruk_.pop_front();
      k.unlock();
      try {
        is();
      } catch (...) {
        // The jobs catch their own failures; this only keeps the thread alive if one did not.
        std::fprintf(stderr, "velmarquin: a %s job ended abnormally\n", ad_);
      }
      try {
        is = nullptr;  // the job's captures are released before the next one runs
      } catch (...) {
      }
      k.lock();
    }
    bitenler_.push_back(yer);
    bos_cv_.notify_all();
  }

  void bitenleri_birlestir(std::unique_lock<std::mutex>& k) {
    if (bitenler_.empty()) return;
    std::vector<std::thread> t;
    for (auto it : bitenler_) {
      t.push_back(std::move(it->thread));
      iplikler_.erase(it);
    }
    bitenler_.clear();
    k.unlock();
    for (auto& x : t) x.join();
    k.lock();
  }

  const char* ad_;
  const std::size_t en_cok_;
  const std::chrono::milliseconds bosta_kalma_;
  std::mutex m_;
  std::condition_variable cv_;
  std::condition_variable bos_cv_;
  std::deque<std::function<void()>> kuyruk_;
  std::list<Iplik> iplikler_;
  std::vector<Yer> bitenler_;
  std::size_t bostakiler_ = 0;
  bool kapaniyor_ = false;
};

GorevCalistirici::GorevCalistirici(platform::AnaDongu& ana_dongu) : GorevCalistirici(ana_dongu, Ayarlar{}) {}

GorevCalistirici::GorevCalistirici(platform::AnaDongu& ana_dongu, Ayarlar ayarlar)
    : ana_dongu_(ana_dongu),
      gorevler_(std::make_unique<IsHavuzu>("task", ayarlar.gorev_en_cok, ayarlar.bosta_kalma)),
      engelleyenler_(std::make_unique<IsHavuzu>("blocking", ayarlar.engelleyen_en_cok, ayarlar.bosta_kalma)) {}

GorevCalistirici::~GorevCalistirici() {
  // Queued work is dropped first (its waiters wake), then tasks end before the blocking pool.
  engelleyenler_->durdur();
  gorevler_->durdur();
  gorevler_.reset();
  engelleyenler_.reset();
}

bool GorevCalistirici::gorev(std::function<void()> is) { return gorevler_->gonder(std::move(is)); }

bool GorevCalistirici::engelleyen_gonder(std::function<void()> is) { return engelleyenler_->gonder(std::move(is)); }

void GorevCalistirici::ana_iplikte(std::function<void()> is) { ana_dongu_.gonder(std::move(is)); }

bool GorevCalistirici::kapat(std::chrono::milliseconds sure) {
  // The blocking pool stops taking work first: once a task is refused, no blocking job queued
  // earlier can still start when a running one frees its thread.
  engelleyenler_->durdur();
  gorevler_->durdur();
  auto bas = std::chrono::steady_clock::now();
  bool g = gorevler_->kapat(sure);
  auto kalan = std::chrono::duration_cast<std::chrono::milliseconds>(sure - (std::chrono::steady_clock::now() - bas));
  if (kalan.count() < 0) kalan = std::chrono::milliseconds(0);
  bool e = engelleyenler_->kapat(kalan);
  return g && e;
}

}  // namespace velmarquin
