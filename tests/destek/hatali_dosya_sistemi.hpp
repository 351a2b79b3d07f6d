#pragma once
// A file system that behaves like the real one until told to fail one kind of call with a chosen
// errno (optionally only from its n-th use on), so tests can reach every failure sentence of the store.

#include <cerrno>
#include <map>
#include <string>

#include "kaynak_depo/dosya_sistemi.hpp"

namespace velmarquin::test {

class HataliDosyaSistemi final : public DosyaSistemi {
 public:
  enum class Cagri { Ac, Boyut, Yaz, Oku, Senkronla, Kapat, YenidenAdlandir, Sil, DosyaBoyutu, KlasorOlustur, Kopyala };

  // Makes the `kacinci`-th and every later call of that kind fail with `hata_no` (0 = never).
  void boz(Cagri c, int hata_no, int kacinci = 1) { bozuklar_[c] = {hata_no, kacinci, 0}; }
  void duzelt() { bozuklar_.clear(); }
  // Calls made of one kind so far.
  int sayi(Cagri c) const {
    auto it = sayilar_.find(c);
    return it == sayilar_.end() ? 0 : it->second;
  }

  DosyaSonucu<int> ac(const std::filesystem::path& yol, int bayraklar, mode_t kip) override {
    if (auto h = bozuk_mu(Cagri::Ac)) return *h;
    return gercek().ac(yol, bayraklar, kip);
  }
  DosyaSonucu<std::uint64_t> boyut(int fd) override {
    if (auto h = bozuk_mu(Cagri::Boyut)) return *h;
    return gercek().boyut(fd);
  }
  DosyaDurumu yaz(int fd, std::span<const std::uint8_t> veri) override {
    if (auto h = bozuk_mu(Cagri::Yaz)) return h;
    return gercek().yaz(fd, veri);
  }
  // A positioned write fails where a plain one would: one switch covers both.
  DosyaDurumu konumda_yaz(int fd, std::uint64_t konum, std::span<const std::uint8_t> veri) override {
    if (auto h = bozuk_mu(Cagri::Yaz)) return h;
    return gercek().konumda_yaz(fd, konum, veri);
  }
  DosyaDurumu oku(int fd, std::uint64_t konum, std::span<std::uint8_t> hedef) override {
    if (auto h = bozuk_mu(Cagri::Oku)) return h;
    return gercek().oku(fd, konum, hedef);
  }
  DosyaDurumu senkronla(int fd) override {
    if (auto h = bozuk_mu(Cagri::Senkronla)) return h;
    return gercek().senkronla(fd);
  }
  DosyaDurumu kapat(int fd) override {
    // The descriptor is always released, as the real close does.
    auto h = bozuk_mu(Cagri::Kapat);
    auto g = gercek().kapat(fd);
    return h ? h : g;
  }
  DosyaDurumu yeniden_adlandir(const std::filesystem::path& a, const std::filesystem::path& b) override {
    if (auto h = bozuk_mu(Cagri::YenidenAdlandir)) return h;
    return gercek().yeniden_adlandir(a, b);
  }
  DosyaDurumu sil(const std::filesystem::path& yol) override {
    if (auto h = bozuk_mu(Cagri::Sil)) return h;
    return gercek().sil(yol);
  }
  DosyaSonucu<std::optional<std::uint64_t>> dosya_boyutu(const std::filesystem::path& yol) override {
    if (auto h = bozuk_mu(Cagri::DosyaBoyutu)) return *h;
    return gercek().dosya_boyutu(yol);
  }
  bool var_mi(const std::filesystem::path& yol) override { return gercek().var_mi(yol); }
  DosyaDurumu klasor_olustur(const std::filesystem::path& yol) override {
    if (auto h = bozuk_mu(Cagri::KlasorOlustur)) return h;
    return gercek().klasor_olustur(yol);
  }
  DosyaSonucu<std::uint64_t> icerik_kopyala(int k, int h_) override {
    if (auto h = bozuk_mu(Cagri::Kopyala)) return *h;
    return gercek().icerik_kopyala(k, h_);
  }

 private:
  struct Bozukluk {
    int hata_no;
    int kacinci;
    int gorulen;
  };
  static DosyaSistemi& gercek() { return gercek_dosya_sistemi(); }
  std::optional<DosyaHatasi> bozuk_mu(Cagri c) {
    ++sayilar_[c];
    auto it = bozuklar_.find(c);
    if (it == bozuklar_.end()) return std::nullopt;
    if (++it->second.gorulen < it->second.kacinci) return std::nullopt;
    return DosyaHatasi::errno_ile(it->second.hata_no);
  }
  std::map<Cagri, Bozukluk> bozuklar_;
  std::map<Cagri, int> sayilar_;
};

}  // namespace velmarquin::test
