/*
 * Turns strings into in-memory PDF readers, runs the skeleton writer and the filler on them, and
 * hands the results back as plain strings that a test can compare directly. The comparison of two
 * readers fetches the objects one number at a time and returns at the first difference, so its
 * text names one object even when several differ.
 */
#include "iskelet_yardimcilari.hpp"

#include <gtest/gtest.h>

#include "iskelet/nesne_erisimi.hpp"

namespace velmarquin::test {

using namespace iskelet;

std::vector<uint8_t> baytlar(const std::string& s) { return {s.begin(), s.end()}; }
std::string metin(const std::vector<uint8_t>& v) { return {v.begin(), v.end()}; }

PdfOkuyucu bellekten_ac(std::vector<uint8_t> v) {
  auto r = pdf_baytlardan_ac(std::move(v));
  if (!r) {
    ADD_FAILURE() << "açılmadı: " << r.hata().metin;
    // ADD_FAILURE does not leave the function, so a reader is still needed; this one-object
    // document without an xref table takes the place of the one that failed.
    return std::move(*pdf_baytlardan_ac(baytlar("%PDF-1.7\n1 0 obj\n<</Type /Catalog>>\nendobj\ntrailer\n<</Root 1 0 R>>\n")));
  }
  return std::move(*r);
}

std::string iskelet_metni(const std::string& pdf, uint64_t esik, uint32_t kaynak_no) {
  PdfOkuyucu o = bellekten_ac(baytlar(pdf));
  BellekCikisi b;
  auto r = iskelet_yaz(o, {esik, kaynak_no}, b);
  if (!r) return "!" + r.hata().metin;
  return metin(b.veri);
}

std::string doldur(const std::string& iskelet, const std::vector<std::string>& kaynaklar, const DoldurmaAyarlari& ayarlar,
                   DoldurmaSonucu* sonuc) {
  PdfOkuyucu i = bellekten_ac(baytlar(iskelet));
  std::vector<PdfOkuyucu> k;
  for (const auto& s : kaynaklar) k.push_back(bellekten_ac(baytlar(s)));
  SinirliBellekCikisi b;
  auto r = iskeleti_doldur(i, k, b, ayarlar);
  if (!r) return "!" + r.hata().metin;
  // Written only on success: after an error the caller's struct keeps its old content.
  if (sonuc) *sonuc = *r;
  EXPECT_EQ(r->bayt, b.veri.size());
  return metin(b.veri);
}

std::string akis_verisi(PdfOkuyucu& o, uint32_t no) {
  auto n = nesne_al(o, no);
  if (!n || !n->akis_mi()) return {};
  auto v = akis_verisini_oku(o, n->akis->veri_basi, n->akis->uzunluk);
  if (!v) return {};
  return metin(v->bayt);
}

std::string nesne_metni(PdfOkuyucu& o, uint32_t no) {
  auto n = nesne_al(o, no);
  if (!n) return "!" + n.hata().metin;
  return n->kaynak_metni;
}

std::string nesneler_ayni(PdfOkuyucu& a, PdfOkuyucu& b) {
  // Collects the numbers that b must hold. Checking them against b's own list at the end also
  // finds extra objects; vectors compare in order, so both readers must list their numbers in the
  // same order.
  std::vector<uint32_t> beklenen;
  for (uint32_t no : a.xref().numaralar()) {
    auto x = nesne_al(a, no);
    if (!x) return "kaynak nesnesi " + std::to_string(no) + " okunamadı: " + x.hata().metin;
    if (x->akis_mi() && capraz_veya_nesne_akisi_mi(&x->deger)) continue;
    beklenen.push_back(no);
    auto y = nesne_al(b, no);
    if (!y) return "nesne " + std::to_string(no) + " yok: " + y.hata().metin;
    if (x->kusak != y->kusak) return "nesne " + std::to_string(no) + " kuşağı farklı";
    if (x->akis_mi() != y->akis_mi()) return "nesne " + std::to_string(no) + " türü farklı";
    if (!x->akis_mi()) {
      // Compared byte by byte as text, not as parsed values.
      if (x->kaynak_metni != y->kaynak_metni)
        return "nesne " + std::to_string(no) + ": '" + x->kaynak_metni + "' yerine '" + y->kaynak_metni + "'";
      continue;
    }
    if (uzunluksuz_sozluk_metni(x->deger.sozluk, x->metin()) != uzunluksuz_sozluk_metni(y->deger.sozluk, y->metin()))
      return "nesne " + std::to_string(no) + " sözlüğü farklı: " + y->kaynak_metni;
    if (akis_verisi(a, no) != akis_verisi(b, no)) return "nesne " + std::to_string(no) + " verisi farklı";
  }
  if (b.xref().numaralar() != beklenen) return "fazla ya da eksik nesne";
  return {};
}

}  // namespace velmarquin::test
