#pragma once
// A platform for tests: folders below a temp folder, a main loop that keeps posted work until the
// test runs it, no dialogs (every dialog is cancelled), fixed system figures.

#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>

#include "platform/platform.hpp"

namespace velmarquin::test {

class SahteKlasorler final : public platform::Klasorler {
 public:
  explicit SahteKlasorler(std::filesystem::path kok) : kok_(std::move(kok)) {}
  Sonuc<std::filesystem::path> dolasan_veri() override {
    if (dolasan_yok) return hata("dolaşan klasör yok");
    return kok_ / "config";
  }
  Sonuc<std::filesystem::path> yerel_veri() override {
    if (yerel_yok) return hata("yerel klasör yok");
    return kok_ / "data";
  }
  std::vector<platform::YaziKoku> yazi_tipi_kokleri() override { return yazi_kokleri; }
  bool yerel_yok = false;
  bool dolasan_yok = false;
  std::vector<platform::YaziKoku> yazi_kokleri;  // none unless a test sets them

 private:
  std::filesystem::path kok_;
};

class SahteAnaDongu final : public platform::AnaDongu {
 public:
  void gonder(std::function<void()> is) override {
    std::lock_guard k(m_);
    isler_.push_back(std::move(is));
  }
  // Runs what was posted (including what that posts), on the calling thread.
  void bosalt() {
    for (;;) {
      std::function<void()> is;
      {
        std::lock_guard k(m_);
        if (isler_.empty()) return;
        is = std::move(isler_.front());
        isler_.pop_front();
      }
      is();
    }
  }

 private:
  std::mutex m_;
  std::deque<std::function<void()>> isler_;
};

class SahteDiyaloglar final : public platform::Diyaloglar {
 public:
  std::vector<std::pair<std::string, bool>> pencereler() override { return {{"main", true}}; }
  std::optional<std::filesystem::path> goster(const platform::DiyalogIstegi&) override { return std::nullopt; }
};

class SahteSistem final : public platform::Sistem {
 public:
  std::optional<std::string> meminfo_metni() override { return std::nullopt; }
  std::optional<std::uint64_t> cgroup_bellek_siniri() override { return std::nullopt; }
  std::optional<std::uint64_t> bos_alan(const std::filesystem::path&) override { return std::nullopt; }
  void yeniden_baslat() override {}
};

// Everything a test needs to build an application handle.
struct SahtePlatform {
  explicit SahtePlatform(std::filesystem::path kok) : klasorler(std::move(kok)) {}
  SahteKlasorler klasorler;
  SahteAnaDongu ana_dongu;
  SahteDiyaloglar diyaloglar;
  SahteSistem sistem;
  platform::Platform platform() { return {klasorler, ana_dongu, diyaloglar, sistem}; }
};

}  // namespace velmarquin::test
