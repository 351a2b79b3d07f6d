#pragma once
// Failures are values: a command ends with its result or with one sentence for the user.

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace velmarquin {

// One complete Turkish sentence meant for the user, shown unchanged by the page.
struct Hata {
  std::string metin;
};

// The result of something that has no value of its own.
using Bos = std::monostate;

template <class T>
class [[nodiscard]] Sonuc {
 public:
  Sonuc(T deger) : v_(std::in_place_index<0>, std::move(deger)) {}
  Sonuc(Hata hata) : v_(std::in_place_index<1>, std::move(hata)) {}

  bool tamam() const noexcept { return v_.index() == 0; }
  explicit operator bool() const noexcept { return tamam(); }

  T& deger() & {
    assert(tamam());
    return std::get<0>(v_);
  }
  const T& deger() const& {
    assert(tamam());
    return std::get<0>(v_);
  }
  T&& deger() && {
    assert(tamam());
    return std::get<0>(std::move(v_));
  }
  T* operator->() { return &deger(); }
  const T* operator->() const { return &deger(); }
  T& operator*() & { return deger(); }
  const T& operator*() const& { return deger(); }

  const std::string& hata() const {
    assert(!tamam());
    return std::get<1>(v_).metin;
  }
  Hata hata_degeri() const { return std::get<1>(v_); }

 private:
  std::variant<T, Hata> v_;
};

inline Hata hata(std::string metin) { return Hata{std::move(metin)}; }

}  // namespace velmarquin
