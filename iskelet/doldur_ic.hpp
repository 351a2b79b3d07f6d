#pragma once
// Internal pieces of the fill shared by its writing, image-request and mask code.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "iskelet/cikislar.hpp"
#include "iskelet/doldur.hpp"
#include "iskelet/yazici.hpp"

namespace velmarquin::iskelet {

// A processed image waiting for its object to be written: the new data in memory or in a spill
// file, and the dictionary changes that come with it.
struct IslenmisAkis {
  std::vector<uint8_t> veri;
  std::optional<std::filesystem::path> dosya;
  uint64_t uzunluk = 0;
  std::vector<std::string> cikarilacak;
  std::vector<MetinCifti> eklenecek;
};
using IslenmisAkislar = std::map<uint32_t, IslenmisAkis>;

// Collects the image requests of the skeleton, has the workers carry them out, decides which
// results replace their streams and counts the report. Runs before anything is written.
IskeletSonucu<IslenmisAkislar> resim_isteklerini_isle(PdfOkuyucu& iskelet, std::span<PdfOkuyucu> kaynaklar,
                                                      const DoldurmaAyarlari& ayarlar, DoldurmaRaporu& rapor);

// Keeps processed data in memory, or with a spill folder in the file "isle-<n>.bin" (the counter
// grows first), dropping the memory copy.
IskeletSonucu<Tamam> islenmis_akisi_sakla(const DoldurmaAyarlari& ayarlar, uint64_t& sayac, IslenmisAkis& akis);

// Deletes a spill file, ignoring failures.
void tasma_dosyasini_sil(const IslenmisAkis& akis);

// Writes a mask placeholder (a stream with /VQAcikMaske) after its object header: the checked
// dictionary, the mask's data and "\nendstream".
IskeletSonucu<Tamam> maske_yer_tutucusunu_yaz(CiktiKanali& k, PdfOkuyucu& iskelet, std::span<PdfOkuyucu> kaynaklar,
                                              const DolayliNesne& n, DoldurmaSonucu& sonuc);

}  // namespace velmarquin::iskelet
