#pragma once
// The skeleton fill: rewrites a skeleton-based PDF object by object into a complete classic PDF,
// each placeholder getting the stored data of the source stream it names (after checks that it
// still describes that stream), image requests carried out when asked (before anything is
// written) and mask placeholders made into real 1-bit masks.
//
// One procedure serves every caller; only the sink differs:
//   previews        skeleton in memory -> SinirliBellekCikisi (1 GiB cap), no image requests
//   saving a file   upload file -> DosyaCikisi on a temp file beside the target, image requests
//                   applied, processed images spilled into the session's work folder
//   storing a job   upload file -> DosyaCikisi on the store's partial file, no image requests

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "iskelet/cikislar.hpp"
#include "iskelet/hata.hpp"
#include "iskelet/iskelet_bicimi.hpp"
#include "iskelet/nesne_erisimi.hpp"
#include "iskelet/okuyucu.hpp"

namespace velmarquin::iskelet {

// The result of one image request, as the image code hands it back.
struct ResimSonucu {
  // New stored data; empty means none (a sikistir request that saved nothing, or a kucult
  // request that failed with `atlama_nedeni`).
  std::vector<uint8_t> veri;
  bool dct = false;       // kucult: the new data is JPEG (else Flate)
  bool ongorucu = false;  // Flate data with PNG predictor 15
  // kucult only: the sentence the request failed with ("çok büyük", "JPEG okunamadı: …").
  std::optional<std::string> atlama_nedeni;
};

// Carries out one request on a stream's stored data (the image code's `resim_istegini_uygula`).
// Called on worker threads, several at once; shares nothing.
using ResimIsleyici = std::function<ResimSonucu(const ResimIstegi& istek, const std::vector<uint8_t>& veri)>;

struct DoldurmaAyarlari {
  // Where processed image data wait as files "isle-<n>.bin" until written; none: in memory.
  std::optional<std::filesystem::path> tasma_klasoru;
  // Image worker threads; 0 = automatic (1 with up to 2 processors, else processors − 1, at most 4).
  unsigned isci_sayisi = 0;
  // Carry out /VQKucult and /VQSikistir (only a saved output does). Without `resim_isleyici`
  // the requests are dropped like in a preview. The keys never reach the output either way.
  bool resim_istekleri = false;
  ResimIsleyici resim_isleyici;
};

// The fill's report of the image requests it carried out (handed to the page with a saved output).
struct DoldurmaRaporu {
  uint64_t kucultulen = 0;       // images written downsampled (an image with its soft mask counts once)
  int64_t kucultKazanc = 0;      // bytes saved by them
  uint64_t sikistirilan = 0;     // streams written recompressed
  int64_t sikistirmaKazanc = 0;  // bytes saved by them
  std::map<std::string, uint64_t> atlanan;  // reason -> downsampling requests that failed with it
  uint64_t saydamAtlanan = 0;    // mask placeholders filled with the empty mask
};

struct DoldurmaSonucu {
  uint64_t yazilan_nesne = 0;
  uint64_t doldurulan_yer_tutucu = 0;
  uint64_t kaynaktan_kopyalanan = 0;  // stored bytes copied from the sources for placeholders
  uint64_t bayt = 0;                  // bytes of the finished PDF
  uint64_t kurulan_maske = 0;         // mask placeholders made from their soft mask
  DoldurmaRaporu rapor;
};

// Fills the skeleton-based PDF into the sink. `kaynaklar` are the stored sources in the order of
// the placeholders' kaynakNo. Every reader is used on the calling thread only. After a failure the
// sink holds a partial PDF, which the caller discards (and the spill folder may hold files).
IskeletSonucu<DoldurmaSonucu> iskeleti_doldur(PdfOkuyucu& iskelet, std::span<PdfOkuyucu> kaynaklar,
                                              CiktiHedefi& hedef, const DoldurmaAyarlari& ayarlar = {});

// Checks one placeholder against its source and answers where the source stream's stored data
// lie. `nesne_no` is the placeholder's number (for the failure texts), `veri_basi`/`uzunluk` its
// own stored data in the skeleton. Failures: "yer tutucu kaynağı <k> yok", "nesne <o>: yer tutucu
// içeriği değişmiş", "kaynak nesnesi <n> akış değil", "nesne <o>: <key> kaynakla tutmuyor", and the
// source reader's own.
struct KaynakAkisi {
  size_t kaynak = 0;
  Akis akis;
};
IskeletSonucu<KaynakAkisi> yer_tutucuyu_doldur(PdfOkuyucu& iskelet, std::span<PdfOkuyucu> kaynaklar, uint32_t nesne_no,
                                               const Sozluk& sozluk, uint64_t veri_basi, uint64_t uzunluk,
                                               YerTutucuIsareti isaret);

}  // namespace velmarquin::iskelet
