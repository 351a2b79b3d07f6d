// Mask placeholders in the fill: a stream with /VQAcikMaske [k n f] and the data "%VQMASKE" names
// the soft mask n of source k and an enlargement factor f. It is checked against that soft mask
// and written as a real 1-bit image mask of (W × f) by (H × f) pixels, deflated.

#include <cmath>
#include <cstring>

#include "iskelet/dene.hpp"
#include "iskelet/doldur_ic.hpp"
#include "iskelet/maske.hpp"
#include "iskelet/resim.hpp"

namespace velmarquin::iskelet {
namespace {

constexpr int64_t kAzamiKenar = 16'777'216;
constexpr int64_t kAzamiPiksel = 24'000'000;

// An integer, or a real whose value is whole and below 10^15 in magnitude; nothing otherwise.
std::optional<int64_t> tam_sayi(const Nesne* n) {
  if (!n) return std::nullopt;
  if (n->tamsayi_mi()) return n->tamsayi;
  if (n->gercel_mi() && std::isfinite(n->gercel) && std::fabs(n->gercel) < 1e15 && std::floor(n->gercel) == n->gercel)
    return static_cast<int64_t>(n->gercel);
  return std::nullopt;
}

IskeletHatasi maske_hatasi(uint32_t no, const char* ifade) {
  return IskeletHatasi::ayrinti(bicimle("nesne {}: açık maske {}", {sayi_metni(no), ifade}));
}

// The rows of the mask made from the soft mask's values; nothing when the soft mask cannot be
// decoded (its stored data are not even read when longer than 4 bytes per pixel plus 1 MiB).
// A read failure of the source ends the fill.
IskeletSonucu<std::optional<std::vector<uint8_t>>> maske_satirlari(PdfOkuyucu& kaynak, const DolayliNesne& yumusak,
                                                                   int64_t W, int64_t H, int64_t f) {
  using Yok = std::optional<std::vector<uint8_t>>;
  const uint64_t w = static_cast<uint64_t>(W), h = static_cast<uint64_t>(H);
  if (yumusak.akis->uzunluk > yumusak_maske_veri_siniri(w, h)) return Yok{};
  auto v = akis_verisini_oku(kaynak, yumusak.akis->veri_basi, yumusak.akis->uzunluk);
  if (!v) return std::move(v).hata();
  auto degerler = yumusak_maskeyi_oku(yumusak.deger.sozluk,
                                      Metin(reinterpret_cast<const char*>(v->bayt.data()), v->bayt.size()), w, h);
  if (!degerler) return Yok{};
  v->bayt = {};
  return Yok(acik_maskeye_cevir(*degerler, static_cast<uint32_t>(W), static_cast<uint32_t>(H), static_cast<uint32_t>(f)));
}

}  // namespace

IskeletSonucu<Tamam> maske_yer_tutucusunu_yaz(CiktiKanali& k, PdfOkuyucu& iskelet, std::span<PdfOkuyucu> kaynaklar,
                                              const DolayliNesne& n, DoldurmaSonucu& sonuc) {
  const Sozluk& s = n.deger.sozluk;
  constexpr Metin kIsaret = "%VQMASKE";
  bool ayni = false;
  if (n.akis->uzunluk == kIsaret.size()) {
    auto v = akis_verisini_oku(iskelet, n.akis->veri_basi, n.akis->uzunluk);
    if (!v) return std::move(v).hata();
    ayni = v->bayt.size() == kIsaret.size() && std::memcmp(v->bayt.data(), kIsaret.data(), kIsaret.size()) == 0;
  }
  if (!ayni) return maske_hatasi(n.no, "yer tutucusu değişmiş");

  const Nesne* isaret = s.bul("VQAcikMaske");
  if (!isaret || !isaret->dizi_mi()) return maske_hatasi(n.no, "işareti okunamadı");
  std::vector<int64_t> sayilar;
  for (const Nesne& e : isaret->dizi)
    if (auto t = tam_sayi(&e)) sayilar.push_back(*t);
  if (sayilar.size() != 3) return maske_hatasi(n.no, "işareti okunamadı");
  if (isaret->dizi.size() != 3) return maske_hatasi(n.no, "işareti sınır dışı");
  const int64_t kaynak_no = sayilar[0], nesne_no = sayilar[1], f = sayilar[2];
  if (f < 1 || f > 8 || nesne_no < 1 || nesne_no > 4'294'967'295) return maske_hatasi(n.no, "işareti sınır dışı");
  if (kaynak_no < 0 || static_cast<uint64_t>(kaynak_no) >= kaynaklar.size()) return maske_hatasi(n.no, "kaynağı yok");

  PdfOkuyucu& kaynak = kaynaklar[static_cast<size_t>(kaynak_no)];
  auto yumusak = nesne_al(kaynak, static_cast<uint32_t>(nesne_no));
  if (!yumusak) return std::move(yumusak).hata();
  if (!yumusak->akis_mi() || !yumusak->deger.sozluk_mu()) return maske_hatasi(n.no, "yumuşak maskesi akış değil");
  const auto W = tam_sayi(yumusak->deger.sozluk.bul("Width"));
  const auto H = tam_sayi(yumusak->deger.sozluk.bul("Height"));
  if (!W || !H || *W < 1 || *W > kAzamiKenar || *H < 1 || *H > kAzamiKenar)
    return maske_hatasi(n.no, "yumuşak maske ölçüsü okunamadı");
  const int64_t yW = *W * f, yH = *H * f;
  if (*W * *H > kAzamiPiksel || yW * yH > kAzamiPiksel) return maske_hatasi(n.no, "çok büyük");

  const auto mW = tam_sayi(s.bul("Width"));
  const auto mH = tam_sayi(s.bul("Height"));
  const auto bpc = tam_sayi(s.bul("BitsPerComponent"));
  const Nesne* im = s.bul("ImageMask");
  Nesne flate;
  flate.tur = NesneTuru::ad;
  flate.ad = "FlateDecode";
  if (!mW || !mH || *mW != yW || *mH != yH || !bpc || *bpc != 1 || !im || im->tur != NesneTuru::mantiksal ||
      !im->mantiksal || !esdeger_mi(s.bul("Filter"), &flate) || s.bul("DecodeParms") || s.bul("Decode"))
    return maske_hatasi(n.no, "ölçüsü yumuşak maskeyle tutmuyor");

  auto yapilan = maske_satirlari(kaynak, *yumusak, *W, *H, f);
  if (!yapilan) return std::move(yapilan).hata();
  std::vector<uint8_t> satirlar;
  if (*yapilan) {
    satirlar = std::move(**yapilan);
    ++sonuc.kurulan_maske;
  } else {
    // Every pixel painted: the image shows without its transparency, and the page is told.
    satirlar.assign(static_cast<size_t>((yW + 7) / 8 * yH), 0);
    ++sonuc.rapor.saydamAtlanan;
  }
  auto veri = flate_sikistir(satirlar.data(), satirlar.size());
  if (!veri) return IskeletHatasi::girdi_cikti(0, "maske sıkıştırılamadı");
  DENE(akis_nesnesi_yaz(k, n.metin(), s, veri->size()));
  DENE(k.yaz(akis_acilisi));
  DENE(k.yaz(Metin(reinterpret_cast<const char*>(veri->data()), veri->size())));
  return k.yaz(akis_kapanisi);
}

}  // namespace velmarquin::iskelet
