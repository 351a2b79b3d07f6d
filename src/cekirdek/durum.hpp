#pragma once
// Shared host state: each item one value behind its own exclusive lock, registered once at
// start-up and alive until the process ends. A holder that fails (throws) while holding the lock
// leaves the item unusable for the rest of the process; later users get their own sentence.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cekirdek/sonuc.hpp"

namespace velmarquin {

template <class T>
class Korunan {
 public:
  explicit Korunan(T ilk) : deger_(std::move(ilk)) {}

  // Runs f(T&) under the lock and returns what it returns. When the item is unusable, answers
  // `bozuk_cumlesi` instead. If f throws, the item becomes unusable and the exception goes on.
  template <class F>
  auto kullan(std::string_view bozuk_cumlesi, F&& f) {
    using R = std::invoke_result_t<F, T&>;
    using S = std::conditional_t<std::is_void_v<R>, Bos, R>;
    std::lock_guard kilit(m_);
    if (bozuk_) return Sonuc<S>(hata(std::string(bozuk_cumlesi)));
    try {
      if constexpr (std::is_void_v<R>) {
        f(deger_);
        return Sonuc<S>(Bos{});
      } else {
        return Sonuc<S>(f(deger_));
      }
    } catch (...) {
      bozuk_ = true;
      throw;
    }
  }

  bool kullanilamaz() const {
    std::lock_guard kilit(m_);
    return bozuk_;
  }

 private:
  mutable std::mutex m_;
  T deger_;
  bool bozuk_ = false;
};

// The registry of shared states by type. Every state type names its path for the programming-error
// message: `static constexpr std::string_view tur_yolu = "velmarquin::SonKayit";`
class DurumDeposu {
 public:
  template <class T>
  void yonet(T ilk) {
    auto [yer, yeni] = durumlar_.try_emplace(std::type_index(typeid(T)), nullptr);
    if (!yeni) durdur("state() registered twice for ", T::tur_yolu);
    yer->second = std::shared_ptr<void>(std::make_shared<Korunan<T>>(std::move(ilk)));
    sira_.push_back(T::tur_yolu);
  }

  // The type paths in the order they were registered.
  const std::vector<std::string_view>& kayit_sirasi() const { return sira_; }

  template <class T>
  Korunan<T>& durum() const {
    auto it = durumlar_.find(std::type_index(typeid(T)));
    if (it == durumlar_.end()) durdur("state() called before manage() for ", T::tur_yolu);
    return *static_cast<Korunan<T>*>(it->second.get());
  }

 private:
  [[noreturn]] static void durdur(const char* ne, std::string_view tur) {
    std::fprintf(stderr, "%s%.*s\n", ne, static_cast<int>(tur.size()), tur.data());
    std::abort();
  }
  // Filled before the event loop starts, read-only afterwards: no lock needed.
  std::unordered_map<std::type_index, std::shared_ptr<void>> durumlar_;
  std::vector<std::string_view> sira_;
};

}  // namespace velmarquin
