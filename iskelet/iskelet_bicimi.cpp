/*
 * Translates between the skeleton's private dictionary entries and plain values. One part writes
 * the marker line and reads the placeholder entry; the other turns a stream's request entry,
 * filter and size into a `ResimIstegi`. A malformed entry yields nothing instead of an error, so
 * the stream is then treated as having no such entry.
 */
#include "iskelet/iskelet_bicimi.hpp"

#include <algorithm>
#include <vector>

namespace velmarquin::iskelet {

std::string iskelet_isareti_yaz(uint32_t kaynak_no, uint32_t nesne_no) {
  std::string s = "%VQISKELET ";
  s += sayi_metni(kaynak_no);
  s += ' ';
  s += sayi_metni(nesne_no);
  s += '\n';
  return s;
}

std::optional<YerTutucuIsareti> iskelet_isaretini_oku(const Sozluk& sozluk) {
  const Nesne* d = sozluk.bul("VQIskelet");
  if (!d || !d->dizi_mi()) return std::nullopt;
  // A third element is accepted whatever it holds; it is not looked at here.
  if (d->dizi.size() != 2 && d->dizi.size() != 3) return std::nullopt;
  const Nesne& k = d->dizi[0];
  const Nesne& n = d->dizi[1];
  if (!k.tamsayi_mi() || !n.tamsayi_mi() || k.tamsayi < 0 || n.tamsayi < 1) return std::nullopt;
  return YerTutucuIsareti{static_cast<uint32_t>(static_cast<uint64_t>(k.tamsayi)),
                          static_cast<uint32_t>(static_cast<uint64_t>(n.tamsayi))};
}

std::optional<ResimIstegi> resim_istegini_oku(const Sozluk& sozluk) {
  const Sozluk* parametreler = kod_cozme_parametreleri(sozluk);
  auto olcu = [&](Metin anahtar) { return std::max<int64_t>(0, tamsayi_al(sozluk, anahtar, 0)); };

  // An array here settles the matter: if it proves unusable, the answer is no request, and
  // /VQSikistir is not tried. A value of another type is ignored.
  if (const Nesne* k = sozluk.bul("VQKucult"); k && k->dizi_mi()) {
    std::vector<int64_t> sayilar;
    for (const Nesne& e : k->dizi)
      if (e.tamsayi_mi()) sayilar.push_back(e.tamsayi);
    // Counted after filtering, so [100 /X 50 3] is valid and means 100, 50 and 3.
    if (sayilar.size() != 3) return std::nullopt;
    auto suzgecler = suzgec_listesi(sozluk);
    if (!suzgecler) return std::nullopt;
    ResimIstegi r;
    r.tur = ResimIstegi::Tur::kucult;
    if (suzgecler->empty()) {
      r.filtre = ResimIstegi::Suzgec::yok;
    } else if (suzgecler->size() == 1 && (*suzgecler)[0] == "DCTDecode") {
      r.filtre = ResimIstegi::Suzgec::dct;
    } else if (suzgecler->size() == 1 && (*suzgecler)[0] == "FlateDecode") {
      r.filtre = ResimIstegi::Suzgec::flate;
    } else {
      return std::nullopt;
    }
    r.en = olcu("Width");
    r.boy = olcu("Height");
    // Predictor 1, also assumed when absent, means none, so `ongorucu` stays empty for it.
    const int64_t ongorucu = parametreler ? tamsayi_al(*parametreler, "Predictor", 1) : 1;
    if (r.filtre == ResimIstegi::Suzgec::dct)
      r.renkDonusumu = parametreler ? tamsayi_al(*parametreler, "ColorTransform", -1) : -1;
    if (r.filtre == ResimIstegi::Suzgec::flate && ongorucu > 1) r.ongorucu = ongorucu_parametreleri(parametreler, ongorucu);
    r.yeniEn = std::max<int64_t>(0, sayilar[0]);
    r.yeniBoy = std::max<int64_t>(0, sayilar[1]);
    // Clamped while still 64 bits wide, so narrowing to int cannot change the value; 7 becomes 4.
    r.bilesen = static_cast<int>(std::clamp<int64_t>(sayilar[2], 0, 4));
    return r;
  }

  const Nesne* s = sozluk.bul("VQSikistir");
  if (!s || !s->tamsayi_mi()) return std::nullopt;
  auto suzgecler = suzgec_listesi(sozluk);
  if (!suzgecler || suzgecler->size() != 1 || (*suzgecler)[0] != "FlateDecode") return std::nullopt;
  ResimIstegi r;
  r.tur = ResimIstegi::Tur::sikistir;
  r.bilesen = static_cast<int>(std::clamp<int64_t>(s->tamsayi, 0, 32));
  r.en = olcu("Width");
  r.boy = olcu("Height");
  // Tests for the parameters as a whole: even ones that name no predictor make this false.
  r.ongorucuSerbest = parametreler == nullptr;
  return r;
}

}  // namespace velmarquin::iskelet
