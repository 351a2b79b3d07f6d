/*
 * Runs image jobs on a fixed group of threads while the calling thread produces them. Jobs pass
 * through a bounded queue, so a slow worker holds back the producer and few stored streams are in
 * memory together. Closing the queue lets workers finish what is waiting and then leave. Results
 * gather in one map under a lock, and the caller reads it only after every thread is joined.
 */
#include "iskelet/doldurma_iscileri.hpp"

#include <algorithm>
#include <exception>
#include <thread>

namespace velmarquin::iskelet {

// With 4 processors this gives 3 workers, with 8 it gives 4: one is left for the producing thread.
unsigned isci_sayisi_sec(unsigned ayar, unsigned islemci) {
  if (ayar != 0) return ayar;
  if (islemci <= 2) return 1;
  return std::min(islemci - 1, 4u);
}

bool IsKanali::gonder(DoldurmaIsi is) {
  std::unique_lock k(m_);
  bos_yer_.wait(k, [&] { return kapali_ || alici_ == 0 || kuyruk_.size() < kapasite_; });
  // Checked again after the wait, since it also ends when the channel closes or the last receiver
  // leaves.
  if (kapali_ || alici_ == 0) return false;
  kuyruk_.push_back(std::move(is));
  is_var_.notify_one();
  return true;
}

std::optional<DoldurmaIsi> IsKanali::al() {
  std::unique_lock k(m_);
  is_var_.wait(k, [&] { return kapali_ || !kuyruk_.empty(); });
  // An empty queue here means closed; jobs queued before the closing are still handed out.
  if (kuyruk_.empty()) return std::nullopt;
  DoldurmaIsi is = std::move(kuyruk_.front());
  kuyruk_.pop_front();
  bos_yer_.notify_one();
  return is;
}

void IsKanali::kapat() {
  std::lock_guard k(m_);
  kapali_ = true;
  is_var_.notify_all();
  bos_yer_.notify_all();
}

void IsKanali::alici_basladi() {
  std::lock_guard k(m_);
  ++alici_;
}

void IsKanali::alici_bitti() {
  std::lock_guard k(m_);
  if (alici_ > 0) --alici_;
  // Wakes all senders, so that one waiting for room notices when nobody is left to make any.
  bos_yer_.notify_all();
}

namespace {

void isci_dongusu(IsKanali& kanal, const ResimIsleyici& isleyici, std::mutex& sonuc_kilidi,
                  std::map<uint32_t, IsSonucu>& sonuclar) {
  // The destructor signs the worker off on every way out of the loop.
  struct Bitis {
    IsKanali& k;
    ~Bitis() { k.alici_bitti(); }
  } bitis{kanal};
  for (;;) {
    std::optional<DoldurmaIsi> is = kanal.al();
    if (!is) return;
    IsSonucu s;
    s.tur = is->istek.tur;
    // The larger length wins, so data read in part or not at all are still measured by their
    // stored size.
    s.eski_uzunluk = std::max<uint64_t>(is->veri.size(), is->saklanan_uzunluk);
    try {
      s.sonuc = isleyici(is->istek, is->veri);
    } catch (...) {
      // One image's failure is that image's alone.
      s.sonuc = ResimSonucu{};
      if (s.tur == ResimIstegi::Tur::kucult) s.sonuc.atlama_nedeni = "resim okunamadı";
    }
    is->veri = {};  // the stored data leave memory before the result is filed
    try {
      std::lock_guard k(sonuc_kilidi);
      sonuclar.insert_or_assign(is->nesne_no, std::move(s));
    } catch (...) {
      // A result that cannot be filed counts as not processed.
    }
  }
}

}  // namespace

IskeletSonucu<std::map<uint32_t, IsSonucu>> resim_islerini_yurut(unsigned isci_sayisi, const IsUretici& uretici,
                                                                 const ResimIsleyici& isleyici) {
  isci_sayisi = std::max(isci_sayisi, 1u);
  IsKanali kanal(isci_sayisi);
  std::mutex sonuc_kilidi;
  std::map<uint32_t, IsSonucu> sonuclar;
  std::vector<std::thread> isciler;
  isciler.reserve(isci_sayisi);
  // Counted before any thread runs; otherwise the first `gonder` could find no receiver and give
  // up.
  for (unsigned i = 0; i < isci_sayisi; ++i) kanal.alici_basladi();
  auto hepsini_bekle = [&] {
    kanal.kapat();
    for (auto& t : isciler) t.join();
  };
  try {
    for (unsigned i = 0; i < isci_sayisi; ++i)
      isciler.emplace_back(isci_dongusu, std::ref(kanal), std::cref(isleyici), std::ref(sonuc_kilidi),
                           std::ref(sonuclar));
  } catch (...) {
    // A worker that cannot be started ends the fill abnormally, after the started ones.
    for (size_t i = isciler.size(); i < isci_sayisi; ++i) kanal.alici_bitti();
    // Joining is required even here: destroying a joinable thread ends the program.
    hepsini_bekle();
    throw;
  }

  std::optional<IskeletHatasi> hata;
  try {
    for (;;) {
      auto is = uretici();
      if (!is) {
        // Kept until the workers have ended, since they still use this function's locals.
        hata = std::move(is).hata();
        break;
      }
      if (!*is) break;
      if (!kanal.gonder(std::move(**is))) break;  // no worker left to take it
    }
  } catch (...) {
    hepsini_bekle();
    throw;
  }
  hepsini_bekle();
  if (hata) return std::move(*hata);
  return sonuclar;
}

}  // namespace velmarquin::iskelet
