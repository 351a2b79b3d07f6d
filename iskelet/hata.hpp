#pragma once
// The error of the whole PDF engine and the result type its operations return.
// Failures are values: nothing in the engine throws on bad input.

#include <cassert>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace velmarquin::iskelet {

struct IskeletHatasi {
  enum class Tur : uint8_t {
    girdi_cikti,  // the byte source (or a writer) failed; `sistem_hatasi` holds errno when known
    sifreli,      // the document names an /Encrypt dictionary; carries no text
    ayrinti,      // a Turkish detail text
  };

  Tur tur = Tur::ayrinti;
  int sistem_hatasi = 0;     // errno of an input/output failure, 0 when none
  bool dosya_sonu = false;   // input/output: the source ended before the bytes asked for
  std::string metin;         // detail text, or a description of the input/output failure

  static IskeletHatasi ayrinti(std::string m) { return {Tur::ayrinti, 0, false, std::move(m)}; }
  static IskeletHatasi sifreli() { return {Tur::sifreli, 0, false, {}}; }
  static IskeletHatasi girdi_cikti(int hata_no, std::string m) {
    return {Tur::girdi_cikti, hata_no, false, std::move(m)};
  }
  static IskeletHatasi beklenmeyen_son() {
    return {Tur::girdi_cikti, 0, true, "beklenmeyen girdi sonu"};
  }

  bool gc_mi() const { return tur == Tur::girdi_cikti; }
  bool sifreli_mi() const { return tur == Tur::sifreli; }
  bool ayrinti_mi() const { return tur == Tur::ayrinti; }
};

// A value or an IskeletHatasi.
template <class T>
class [[nodiscard]] IskeletSonucu {
 public:
  IskeletSonucu(T deger) : v_(std::in_place_index<0>, std::move(deger)) {}
  IskeletSonucu(IskeletHatasi hata) : v_(std::in_place_index<1>, std::move(hata)) {}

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
  T&& operator*() && { return std::move(*this).deger(); }

  const IskeletHatasi& hata() const& {
    assert(!tamam());
    return std::get<1>(v_);
  }
  IskeletHatasi&& hata() && {
    assert(!tamam());
    return std::get<1>(std::move(v_));
  }

 private:
  std::variant<T, IskeletHatasi> v_;
};

// The result of an operation that has no value of its own.
struct Tamam {};

// Formats a template whose "{}" places are filled in order with the given texts.
std::string bicimle(std::string_view kalip, std::initializer_list<std::string_view> parcalar);
std::string sayi_metni(uint64_t n);

}  // namespace velmarquin::iskelet
