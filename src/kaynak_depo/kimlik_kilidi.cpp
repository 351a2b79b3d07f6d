/*
 * Hands out one mutex per key from a process-wide table: the constructor counts itself in under
 * the table's lock and then waits for the key's mutex, and the last destructor removes the entry.
 */
#include "kaynak_depo/kimlik_kilidi.hpp"

#include <cstddef>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace velmarquin {

struct KimlikKilidi::Kayit {
  std::mutex kilit;
  std::size_t kullanan = 0;  // holders and waiters; guarded by the table's lock
};

namespace {

struct Tablo {
  std::mutex kilit;
  std::unordered_map<std::string, std::unique_ptr<KimlikKilidi::Kayit>> kayitlar;
};

Tablo& tablo() {
  static Tablo t;
  return t;
}

}  // namespace

KimlikKilidi::KimlikKilidi(std::string anahtar) : anahtar_(std::move(anahtar)) {
  auto& t = tablo();
  {
    std::lock_guard kilit(t.kilit);
    auto& yer = t.kayitlar[anahtar_];
    if (!yer) yer = std::make_unique<Kayit>();
    kayit_ = yer.get();
    ++kayit_->kullanan;
  }
  // Taken after the table's lock is released, so a wait for one key does not hold up others. The
  // count raised above keeps the entry alive meanwhile.
  kayit_->kilit.lock();
}

KimlikKilidi::~KimlikKilidi() {
  // Must come before the count drops, because erasing the entry destroys the mutex.
  kayit_->kilit.unlock();
  auto& t = tablo();
  std::lock_guard kilit(t.kilit);
  if (--kayit_->kullanan == 0) t.kayitlar.erase(anahtar_);
}

}  // namespace velmarquin
