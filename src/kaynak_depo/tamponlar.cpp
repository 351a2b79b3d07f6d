#include "kaynak_depo/tamponlar.hpp"

#include <span>

namespace velmarquin {

std::string tampon_ek_verisi(std::uint64_t no) { return "{\"velmarquinTampon\":" + std::to_string(no) + "}"; }

Sonuc<std::optional<std::uint64_t>> Tamponlar::ac(std::string_view web_gorunumu, std::uint64_t boy) {
  if (boy == 0 || boy > EN_BUYUK_TAMPON) return hata("Geçersiz tampon boyu.");

  // The old buffer goes first, outside the lock, so the UI thread is never waited for under it.
  auto eski = harita_.kullan(TAMPON_YOK, [&](Harita& h) {
    std::shared_ptr<TamponNesnesi> nesne;
    if (auto it = h.find(web_gorunumu); it != h.end()) {
      nesne = std::move(it->second.nesne);
      h.erase(it);
    }
    return nesne;
  });
  if (!eski) return eski.hata_degeri();
  if (*eski) saglayici_.birak(web_gorunumu, std::move(*eski));

  const std::uint64_t no = sayac_.fetch_add(1);  // used up even when the attempt fails
  auto [gonderici, alici] = TekDegerKanali<TamponCevabi>::olustur();
  if (!saglayici_.olustur(web_gorunumu, boy, no, std::move(gonderici))) return std::optional<std::uint64_t>{};
  auto cevap = alici.bekle();
  if (!cevap || !cevap->tamam()) return std::optional<std::uint64_t>{};
  OlusanTampon olusan = std::move(cevap->deger());
  if (olusan.bellek == nullptr) {
    saglayici_.birak(web_gorunumu, std::move(olusan.nesne));
    return std::optional<std::uint64_t>{};
  }

  std::shared_ptr<TamponNesnesi> degisen;
  auto eklendi = harita_.kullan(TAMPON_YOK, [&](Harita& h) {
    auto& yer = h[std::string(web_gorunumu)];
    // Another open of the same web view may have finished in between: its buffer goes.
    degisen = std::move(yer.nesne);
    yer = PaylasilanTampon{no, olusan.bellek, boy, olusan.nesne};
  });
  if (degisen) saglayici_.birak(web_gorunumu, std::move(degisen));
  if (!eklendi) {
    saglayici_.birak(web_gorunumu, std::move(olusan.nesne));
    return eklendi.hata_degeri();
  }
  return std::optional<std::uint64_t>(no);
}

Sonuc<std::uint64_t> Tamponlar::yaz(const DepoOrtami& ortam, std::string_view web_gorunumu, std::uint64_t tampon,
                                    std::string_view kimlik, std::string_view yukleme, std::uint64_t konum,
                                    std::uint64_t uzunluk, std::optional<std::uint64_t> toplam) {
  auto klasor = kaynak_klasoru(ortam);
  if (!klasor) return klasor.hata_degeri();
  const auto bos_alan = ortam.bos_alan_olc(*klasor);
  try {
    // The lock is held for the whole append: a buffer cannot be released while its memory is
    // being copied into the file, and buffer writes never run two at a time.
    auto sonuc = harita_.kullan(TAMPON_YOK, [&](Harita& h) -> Sonuc<std::uint64_t> {
      auto it = h.find(web_gorunumu);
      if (it == h.end() || it->second.no != tampon) return hata(std::string(TAMPON_YOK));
      if (uzunluk == 0 || uzunluk > it->second.boy) return hata("Geçersiz parça uzunluğu.");
      std::span<const std::uint8_t> parca(it->second.bellek, static_cast<std::size_t>(uzunluk));
      return kaynak_parcasi_yaz(*klasor, kimlik, yukleme, konum, parca, toplam, bos_alan, ortam.fs());
    });
    if (!sonuc) return sonuc.hata_degeri();
    return std::move(*sonuc);
  } catch (...) {
    // The holder failed under the lock: the registry is unusable from now on, which the page
    // learns as TAMPON_YOK and answers by sending raw pieces.
    return hata(std::string(TAMPON_YOK));
  }
}

Sonuc<Bos> Tamponlar::kapat(std::string_view web_gorunumu, std::uint64_t tampon) {
  auto cikan = harita_.kullan(TAMPON_YOK, [&](Harita& h) {
    std::shared_ptr<TamponNesnesi> nesne;
    if (auto it = h.find(web_gorunumu); it != h.end() && it->second.no == tampon) {
      nesne = std::move(it->second.nesne);
      h.erase(it);
    }
    return nesne;
  });
  if (!cikan) return cikan.hata_degeri();
  if (*cikan) saglayici_.birak(web_gorunumu, std::move(*cikan));
  return Bos{};
}

Tamponlar& surec_tamponlari() {
  static TamponsuzSaglayici saglayici;
  static Tamponlar tamponlar(saglayici);
  return tamponlar;
}

}  // namespace velmarquin
