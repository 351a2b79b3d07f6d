/*
 * Turns a call from the command table into PDF bytes in three layers. A registered lambda decodes
 * the arguments, a command function resolves source ids to paths and applies limits and defaults,
 * and a pooled task builds the bytes from values it owns. A failure at any layer travels back as a
 * Sonuc, which becomes the error reply. Nothing is remembered here between calls.
 */
#include "iskelet_komut/iskelet_komutlari.hpp"

#include "cekirdek/gorevler.hpp"
#include "cekirdek/komut_tablosu.hpp"
#include "cekirdek/uygulama.hpp"
#include "iskelet_komut/iskelet_doldurma.hpp"
#include "iskelet_komut/kayit_oturumu.hpp"
#include "kaynak_depo/komut_kayitlari.hpp"

namespace velmarquin {

namespace {

// Runs the body on the blocking pool; a body that did not complete answers the command's hand-off
// sentence ("İşlem yarıda kaldı.").
template <class F>
Sonuc<std::vector<std::uint8_t>> engelleyende(Uygulama& u, std::string_view komut, F&& is) {
  // Two results are nested here: the outer one tells whether the body ran to its end, the inner
  // one is the body's own answer. An error the body reports itself passes through unchanged.
  auto r = u.gorevler().engelleyen(std::forward<F>(is));
  if (!r) return hata(std::string(yarida_kalma_cumlesi(komut)));
  return std::move(*r);
}

Yanit yanit(Sonuc<std::vector<std::uint8_t>>&& s) {
  if (!s) return Yanit::hata(s.hata());
  return Yanit::baytlar(std::move(*s));
}

}  // namespace

// Each turn cuts the piece from `bas` up to the next comma. For "a,,b," the pieces are "a", "",
// "b" and "": after the last comma `bas` equals the length, which substr accepts and answers with
// an empty string.
std::vector<std::string> kaynak_kimlikleri(const std::optional<std::string>& baslik) {
  std::vector<std::string> kimlikler;
  const std::string metin = baslik.value_or("");
  std::size_t bas = 0;
  for (;;) {
    const std::size_t virgul = metin.find(',', bas);
    kimlikler.push_back(metin.substr(bas, virgul == std::string::npos ? std::string::npos : virgul - bas));
    if (virgul == std::string::npos) break;
    bas = virgul + 1;
    // More pieces than any valid list can have: stop splitting, the count check refuses it.
    if (kimlikler.size() > EN_COK_KAYNAK) break;
  }
  return kimlikler;
}

Sonuc<std::vector<std::uint8_t>> iskelet_doldur(Uygulama& uygulama, std::vector<std::uint8_t>* govde,
                                                const std::optional<std::string>& kaynaklar_basligi) {
  if (!govde) return hata(std::string(DOLDURULACAK_VERI_YOK));
  // A body of exactly the limit still passes. The size is checked before the header is split or
  // the store is touched.
  if (govde->size() > ONIZLEME_EN_BUYUK_GOVDE) return hata(std::string(ONIZLEME_ICIN_COK_BUYUK));
  const std::vector<std::string> kimlikler = kaynak_kimlikleri(kaynaklar_basligi);
  if (kimlikler.empty() || kimlikler.size() > EN_COK_KAYNAK) return hata("Geçersiz kaynak listesi.");
  // Every id passes the store's rule before any path is made or any file opened.
  auto yollar = var_olan_kaynak_yollari(uygulama, kimlikler);
  if (!yollar) return yollar.hata_degeri();
  // Takes the bytes out of the caller's buffer, so a large body is not copied. This comes after
  // the checks: a refused call leaves `govde` untouched.
  std::vector<std::uint8_t> iskelet = std::move(*govde);
  // A large body is filled from a file in the session folder (see onizleme_icin_doldur); without
  // that folder it stays in memory.
  std::optional<std::filesystem::path> tasma;
  if (iskelet.size() > ONIZLEME_DOSYAYA_ESIK) {
    if (auto k = oturum_klasoru(depo_ortami(uygulama))) tasma = std::move(*k);
  }
  // The task owns the skeleton, the paths and the spill folder, so it depends on none of this
  // function's locals. The lambda is mutable because it moves the skeleton on into the fill, which
  // makes it good for one run.
  return engelleyende(uygulama, "iskelet_doldur",
                      [iskelet = std::move(iskelet), yollar = std::move(*yollar), tasma = std::move(tasma)]() mutable {
                        return onizleme_icin_doldur(std::move(iskelet), yollar, iskelet::onizleme_siniri, tasma);
                      });
}

Sonuc<std::vector<std::uint8_t>> sayfa_pdf(Uygulama& uygulama, const std::string& kimlik, std::uint32_t sayfa,
                                           std::optional<std::uint32_t> en_cok) {
  auto yol = var_olan_kaynak_yolu(uygulama, kimlik);
  if (!yol) return yol.hata_degeri();
  const std::uint32_t sinir = en_cok.value_or(VARSAYILAN_EN_COK);
  return engelleyende(uygulama, "sayfa_pdf",
                      [yol = std::move(*yol), sayfa, sinir] { return sayfa_pdf_hazirla(yol, sayfa, sinir); });
}

Sonuc<std::vector<std::uint8_t>> kaynak_iskeleti(Uygulama& uygulama, const std::string& kimlik,
                                                 std::optional<std::uint32_t> kaynak_no) {
  auto yol = var_olan_kaynak_yolu(uygulama, kimlik);
  if (!yol) return yol.hata_degeri();
  // Without a number the source counts as 0. The range check follows the path lookup, so a call
  // with both a bad id and a bad number reports the id.
  const std::uint32_t no = kaynak_no.value_or(0);
  if (no > EN_BUYUK_KAYNAK_NO) return hata(std::string(GECERSIZ_KAYNAK_SIRASI));
  return engelleyende(uygulama, "kaynak_iskeleti",
                      [yol = std::move(*yol), no] { return kaynak_iskeleti_hazirla(yol, no); });
}

void iskelet_komutlarini_kaydet(KomutTablosu& tablo) {
  tablo.kaydet("iskelet_doldur", [](KomutIstegi& i) {
    return yanit(iskelet_doldur(i.uygulama(), i.govde(), i.baslik("x-kaynaklar")));
  });

  tablo.kaydet("sayfa_pdf", [](KomutIstegi& i) {
    auto kimlik = i.metin("kimlik");
    if (!kimlik) return Yanit::hata(kimlik.hata());
    auto sayfa = i.u32("sayfa");
    if (!sayfa) return Yanit::hata(sayfa.hata());
    // An absent value is no error: the outer result fails only when decoding does, and the inner
    // optional goes on to sayfa_pdf, which puts in the default.
    auto en_cok = i.secimli_u32("enCok");
    if (!en_cok) return Yanit::hata(en_cok.hata());
    return yanit(sayfa_pdf(i.uygulama(), *kimlik, *sayfa, *en_cok));
  });

  tablo.kaydet("kaynak_iskeleti", [](KomutIstegi& i) {
    auto kimlik = i.metin("kimlik");
    if (!kimlik) return Yanit::hata(kimlik.hata());
    auto kaynak_no = i.secimli_u32("kaynakNo");
    if (!kaynak_no) return Yanit::hata(kaynak_no.hata());
    return yanit(kaynak_iskeleti(i.uygulama(), *kimlik, *kaynak_no));
  });
}

}  // namespace velmarquin
