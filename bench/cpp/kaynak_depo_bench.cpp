// The store's write path for a large upload: 8 MiB raw pieces through the command dispatcher
// (`kaynak_yaz` per piece, then `kaynak_bitir`, which flushes and renames), against `dd` writing
// the same number of bytes in the same piece size to the same disk with a final flush.
//
//   build/bench/cpp/kaynak_depo_bench [folder] [MiB]     (defaults: build/bench/cpp/olcum, 2048)
//
// Prints both times, both rates and the ratio store / dd (1.0 = as fast as dd). Each side runs
// three times, alternating; the best run of each counts.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cekirdek/gorevler.hpp"
#include "cekirdek/komut_dagiticisi.hpp"
#include "cekirdek/uygulama.hpp"
#include "cekirdek/yapilandirma.hpp"
#include "komutlar/komutlar.hpp"
#include "platform/linux_klasorler.hpp"
#include "platform/linux_sistem.hpp"

namespace fs = std::filesystem;
using namespace velmarquin;
using Saat = std::chrono::steady_clock;

namespace {

constexpr std::size_t PARCA = 8u << 20;

// A main thread of our own that runs posted work in order, as the program's event loop does.
class AnaIplik final : public platform::AnaDongu {
 public:
  AnaIplik() {
    iplik_ = std::thread([this] {
      std::unique_lock k(m_);
      for (;;) {
        cv_.wait(k, [&] { return dur_ || !kuyruk_.empty(); });
        if (kuyruk_.empty()) return;
        auto is = std::move(kuyruk_.front());
        kuyruk_.pop_front();
        k.unlock();
        is();
        k.lock();
      }
    });
  }
  ~AnaIplik() override {
    {
      std::lock_guard k(m_);
      dur_ = true;
    }
    cv_.notify_all();
    iplik_.join();
  }
  void gonder(std::function<void()> is) override {
    {
      std::lock_guard k(m_);
      kuyruk_.push_back(std::move(is));
    }
    cv_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> kuyruk_;
  bool dur_ = false;
  std::thread iplik_;
};

class SessizDiyaloglar final : public platform::Diyaloglar {
 public:
  std::vector<std::pair<std::string, bool>> pencereler() override { return {}; }
  std::optional<fs::path> goster(const platform::DiyalogIstegi&) override { return std::nullopt; }
};

Yanit cagir(Uygulama& u, AnaIplik& ana, Cagri c) {
  auto soz = std::make_shared<std::promise<Yanit>>();
  auto f = soz->get_future();
  c.yanitla = [soz](Yanit y) { soz->set_value(std::move(y)); };
  ana.gonder([&u, c = std::move(c)]() mutable { cagriyi_isle(u, std::move(c)); });
  return f.get();
}

double depo_ile(Uygulama& u, AnaIplik& ana, const std::vector<std::uint8_t>& ornek, std::size_t parca_sayisi,
                const std::string& kimlik) {
  auto bas = Saat::now();
  std::uint64_t konum = 0;
  for (std::size_t i = 0; i < parca_sayisi; ++i) {
    Cagri c;
    c.ad = "kaynak_yaz";
    c.yuk = Cagri::Yuk::Bayt;
    c.govde = ornek;  // the transport hands the command a body of its own
    c.basliklar = {{"x-kimlik", kimlik}, {"x-konum", std::to_string(konum)}};
    if (i == 0) c.basliklar.push_back({"x-toplam", std::to_string(ornek.size() * parca_sayisi)});
    Yanit y = cagir(u, ana, std::move(c));
    if (y.tur != Yanit::Tur::Json) {
      std::fprintf(stderr, "kaynak_yaz failed: %s\n", y.metin.c_str());
      std::exit(1);
    }
    konum += ornek.size();
  }
  Cagri bitir;
  bitir.ad = "kaynak_bitir";
  std::string json = "{\"kimlik\":\"" + kimlik + "\",\"boyut\":" + std::to_string(konum) + "}";
  bitir.govde.assign(json.begin(), json.end());
  Yanit y = cagir(u, ana, std::move(bitir));
  if (y.tur == Yanit::Tur::Hata) {
    std::fprintf(stderr, "kaynak_bitir failed: %s\n", y.metin.c_str());
    std::exit(1);
  }
  return std::chrono::duration<double>(Saat::now() - bas).count();
}

double dd_ile(const fs::path& hedef, std::size_t parca_sayisi) {
  std::string cikti = "of=" + hedef.string();
  std::string sayi = "count=" + std::to_string(parca_sayisi);
  auto bas = Saat::now();
  pid_t p = ::fork();
  if (p == 0) {
    ::execlp("dd", "dd", "if=/dev/zero", cikti.c_str(), "bs=8M", sayi.c_str(), "conv=fsync", "status=none",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int durum = 0;
  ::waitpid(p, &durum, 0);
  if (!WIFEXITED(durum) || WEXITSTATUS(durum) != 0) {
    std::fprintf(stderr, "dd failed\n");
    std::exit(1);
  }
  return std::chrono::duration<double>(Saat::now() - bas).count();
}

}  // namespace

int main(int argc, char** argv) {
  // By default beside the executable, inside the build folder: the same disk as the checkout.
  fs::path klasor = argc > 1 ? fs::path(argv[1]) : fs::absolute(fs::path(argv[0])).parent_path() / "olcum";
  std::size_t mib = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 2048;
  const std::size_t parca_sayisi = std::max<std::size_t>(1, mib / 8);
  fs::create_directories(klasor / "data");
  ::setenv("XDG_DATA_HOME", (klasor / "data").c_str(), 1);

  auto baglam = uygulama_baglamini_kur(GomuluDosyalar{});
  platform::LinuxKlasorler klasorler;
  platform::LinuxSistem sistem;  // the real free-space query, measured once per piece
  SessizDiyaloglar diyaloglar;
  AnaIplik ana;
  GorevCalistirici gorevler(ana);
  Uygulama u(baglam, platform::Platform{klasorler, ana, diyaloglar, sistem}, gorevler);
  tum_komutlari_kaydet(u);

  std::vector<std::uint8_t> ornek(PARCA);
  for (std::size_t i = 0; i < ornek.size(); ++i) ornek[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);

  const double bayt = static_cast<double>(parca_sayisi * PARCA);
  double en_iyi_depo = 1e30, en_iyi_dd = 1e30;
  for (int tur = 0; tur < 3; ++tur) {
    const fs::path dd_dosyasi = klasor / "dd.bin";
    double dd = dd_ile(dd_dosyasi, parca_sayisi);
    fs::remove(dd_dosyasi);
    const std::string kimlik = "olcum-" + std::to_string(tur);
    double depo = depo_ile(u, ana, ornek, parca_sayisi, kimlik);
    fs::remove(klasor / "data" / baglam.kimlik.tanimlayici / "kaynaklar" / ("kaynak-" + kimlik + ".pdf"));
    std::printf("run %d: store %.2f s (%.0f MiB/s), dd %.2f s (%.0f MiB/s)\n", tur + 1, depo, bayt / depo / (1 << 20), dd,
                bayt / dd / (1 << 20));
    std::fflush(stdout);
    en_iyi_depo = std::min(en_iyi_depo, depo);
    en_iyi_dd = std::min(en_iyi_dd, dd);
  }
  std::printf("bytes %.0f in %zu pieces of 8 MiB\n", bayt, parca_sayisi);
  std::printf("best: store %.2f s, dd %.2f s; ratio store/dd = %.2f (target >= 0.80)\n", en_iyi_depo, en_iyi_dd,
              en_iyi_dd / en_iyi_depo);
  gorevler.kapat(std::chrono::seconds(10));
  fs::remove_all(klasor / "data");
  return 0;
}
