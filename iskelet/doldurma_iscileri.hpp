#pragma once
// The image workers of a fill: the fill's own thread produces one job per image request (the
// stream's stored data) and sends it through a channel bounded to the worker count; the workers
// carry the jobs out and store the results by object number. Every worker has ended before the
// fill writes its first byte.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "iskelet/doldur.hpp"
#include "iskelet/hata.hpp"
#include "iskelet/iskelet_bicimi.hpp"

namespace velmarquin::iskelet {

// The automatic worker count: the configured count when not 0; else 1 when the processor count
// is unknown (0) or at most 2, otherwise processors − 1 but at most 4.
unsigned isci_sayisi_sec(unsigned ayar, unsigned islemci);

// One job: the request and the stream's stored data (owned by the job).
struct DoldurmaIsi {
  uint32_t nesne_no = 0;
  ResimIstegi istek;
  std::vector<uint8_t> veri;
  // The stream's stored length when `veri` holds less of it (a request answered unread, or
  // unfiltered data read only as far as they can be used); 0: the length of `veri`.
  uint64_t saklanan_uzunluk = 0;
};

// A channel that holds at most `kapasite` waiting jobs. A sender waits while it is full; once
// every receiver has gone (or the channel is closed), sending fails at once instead of waiting.
class IsKanali {
 public:
  explicit IsKanali(size_t kapasite) : kapasite_(kapasite ? kapasite : 1) {}

  // False when nobody will ever receive the job.
  bool gonder(DoldurmaIsi is);
  // The next job; nothing when the channel is closed and empty.
  std::optional<DoldurmaIsi> al();
  // No more jobs will be sent.
  void kapat();
  // Receivers announce themselves and their end, so that a sender never waits for nobody.
  void alici_basladi();
  void alici_bitti();

 private:
  std::mutex m_;
  std::condition_variable bos_yer_, is_var_;
  std::deque<DoldurmaIsi> kuyruk_;
  size_t kapasite_;
  size_t alici_ = 0;
  bool kapali_ = false;
};

// The result of one job, with the length of the data it was given.
struct IsSonucu {
  ResimIstegi::Tur tur = ResimIstegi::Tur::kucult;
  ResimSonucu sonuc;
  uint64_t eski_uzunluk = 0;
};

// Produces the next job on the calling thread: a job, nothing at the end, or a failure that stops
// producing (it becomes the answer once the workers have ended).
using IsUretici = std::function<IskeletSonucu<std::optional<DoldurmaIsi>>()>;

// Starts the workers, feeds them from `uretici`, waits until all have ended, and answers the
// results by object number or the producer's first failure. A failure inside one job (an
// exception of the image code) never stops the others: a kucult job then fails with "resim
// okunamadı", a sikistir job brings no new data.
IskeletSonucu<std::map<uint32_t, IsSonucu>> resim_islerini_yurut(unsigned isci_sayisi, const IsUretici& uretici,
                                                                 const ResimIsleyici& isleyici);

}  // namespace velmarquin::iskelet
