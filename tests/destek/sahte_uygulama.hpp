#pragma once
// The whole host core over a platform without a window, for tests of the command channel: a
// "main thread" of its own that runs posted functions in order (so synchronous and asynchronous
// commands meet as in the program), scripted dialogs, settable system figures.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cekirdek/gorevler.hpp"
#include "cekirdek/kanal.hpp"
#include "cekirdek/uygulama.hpp"
#include "cekirdek/yapilandirma.hpp"
#include "destek/sahte_platform.hpp"

namespace velmarquin::test {

class IplikliAnaDongu : public platform::AnaDongu {
 public:
  IplikliAnaDongu();
  ~IplikliAnaDongu() override;
  void gonder(std::function<void()> is) override;
  bool ana_iplikte_mi() const { return std::this_thread::get_id() == iplik_.get_id(); }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> kuyruk_;
  bool dur_ = false;
  std::thread iplik_;
};

class KayitliDiyaloglar : public platform::Diyaloglar {
 public:
  std::vector<std::pair<std::string, bool>> pencere_listesi{{"main", true}};
  std::deque<std::optional<std::filesystem::path>> yanitlar;  // empty: cancelled
  std::vector<platform::DiyalogIstegi> gosterilenler;
  std::mutex m;
  std::vector<std::pair<std::string, bool>> pencereler() override { return pencere_listesi; }
  std::optional<std::filesystem::path> goster(const platform::DiyalogIstegi& istek) override;
};

class AyarliSistem : public platform::Sistem {
 public:
  std::optional<std::string> meminfo;
  std::optional<std::uint64_t> sinir, kullanim;
  std::optional<std::string> meminfo_metni() override { return meminfo; }
  std::optional<std::uint64_t> cgroup_bellek_siniri() override { return sinir; }
  std::optional<std::uint64_t> cgroup_bellek_kullanimi() override { return kullanim; }
  std::optional<std::uint64_t> bos_alan(const std::filesystem::path&) override { return std::nullopt; }
  void yeniden_baslat() override {}
};

// The application with the program's configuration over the fake platform.
class SahteUygulama {
 public:
  // With `program_komutlari` false the table starts empty, so a test can register its own
  // handlers under the program's names.
  explicit SahteUygulama(std::filesystem::path kok, bool program_komutlari = true);
  ~SahteUygulama();

  IplikliAnaDongu dongu;
  SahteKlasorler klasorler;
  KayitliDiyaloglar diyaloglar;
  AyarliSistem sistem;
  UygulamaBaglami baglam;
  GorevCalistirici gorevler{dongu};
  Uygulama& uygulama() { return *uygulama_; }
  // $XDG_DATA_HOME/<identifier> of this application.
  std::filesystem::path yerel_klasor() const;

  // Sends a call as a transport would (on the main thread) and waits for its one answer.
  Yanit cagir(Cagri cagri, std::chrono::milliseconds sure = std::chrono::seconds(10));
  Yanit json_cagir(std::string ad, std::string json, std::chrono::milliseconds sure = std::chrono::seconds(10));
  // Sends without waiting; the future gets the answer.
  std::future<Yanit> gonder(Cagri cagri);

 private:
  std::filesystem::path kok_;
  std::unique_ptr<Uygulama> uygulama_;
};

Cagri json_cagrisi(std::string ad, std::string json);
Cagri bayt_cagrisi(std::string ad, std::vector<std::uint8_t> govde,
                   std::vector<std::pair<std::string, std::string>> basliklar = {});

}  // namespace velmarquin::test
