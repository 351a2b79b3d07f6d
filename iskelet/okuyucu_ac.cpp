// Opening a PDF: header, cross-reference chain, and the decision to repair.

#include <algorithm>
#include <cstring>

#include "iskelet/buyuk_sayfa.hpp"
#include "iskelet/okuyucu_ic.hpp"

namespace velmarquin::iskelet {

// Holds the parts of the object-number map that are not inline and the opening of a PDF from any
// source. Opening reads the chain into one OkuyucuDurumu, drops the free entries, and accepts the
// result when the Root object can be fetched; otherwise a strict open fails and a tolerant one
// hands the same state to the repair scan. Free entries have to stay until the chain has ended,
// because they hide older definitions of the same number. Both routes end by resetting the ordered
// list and moving the state into the reader.
void XrefHaritasi::ekle_ayri(uint32_t no, const XrefGirisi& g) {
  ++sayi_;
  if (no < yogun_.size()) {
    yogun_[no] = g;
    return;
  }
  // The limit already counts the new entry: in an empty map it is 4 * (1 + 1) + 65,536 = 65,544,
  // so number 65,543 goes into the table and 65,544 into the hash map.
  if (no < yogun_siniri()) {
    // The skipped slots need the unused kind; a default entry has kind dosyada and would be found
    // as an object at offset 0.
    XrefGirisi bos;
    bos.tur = kBosYuva;
    yogun_.resize(static_cast<size_t>(no) + 1, bos);  // grows the capacity geometrically
    yogun_[no] = g;
    return;
  }
  // The number stays here even if the table later grows past it; bul then meets an unused slot and
  // goes on to the hash map.
  seyrek_.emplace(no, g);
}

void XrefHaritasi::yer_ayir(uint64_t girdi) {
  const uint64_t sinir = yogun_siniri();
  // The extra slot is for number 0, which the table indexes too. The cap keeps a false announced
  // count from reserving much: 1,000,000 entries asked of an empty map give 65,540 slots.
  const uint64_t hedef = std::min<uint64_t>(uint64_t{sayi_} + girdi + 1, sinir);
  if (hedef <= yogun_.capacity()) return;
  // At least twice the room it had: a table of many small sections (a file whose numbers have
  // many gaps) must not move the whole table once per section.
  yogun_.reserve(static_cast<size_t>(std::max<uint64_t>(hedef, std::min<uint64_t>(2 * yogun_.capacity(), sinir))));
}

// Slots are marked unused in place, so the other entries keep their index. The ordered list is not
// touched here, so sirala has to follow before it is relied on.
void XrefHaritasi::bos_girdileri_sil() {
  for (XrefGirisi& g : yogun_) {
    if (g.tur != XrefGirisi::bos) continue;
    g.tur = kBosYuva;
    --sayi_;
  }
  sayi_ -= std::erase_if(seyrek_, [](const auto& p) { return p.second.tur == XrefGirisi::bos; });
}

void XrefHaritasi::temizle() {
  yogun_.clear();
  seyrek_.clear();
  sayi_ = 0;
  sirali_.clear();
  sirali_hazir_ = false;
}

void XrefHaritasi::sirala() {
  sirali_.clear();
  sirali_hazir_ = false;
}

void XrefHaritasi::sirali_yap() const {
  sirali_.clear();
  sirali_.reserve(sayi_);
  for (size_t no = 0; no < yogun_.size(); ++no)
    if (yogun_[no].tur != kBosYuva) sirali_.push_back(static_cast<uint32_t>(no));
  if (!seyrek_.empty()) {
    // Hash-map numbers come in no order, so they are sorted behind the table's and then merged.
    // Appending alone would not do, since the table may have grown past some of them.
    const auto orta = static_cast<std::ptrdiff_t>(sirali_.size());
    for (const auto& [no, g] : seyrek_) sirali_.push_back(no);
    std::sort(sirali_.begin() + orta, sirali_.end());
    std::inplace_merge(sirali_.begin(), sirali_.begin() + orta, sirali_.end());
  }
  sirali_hazir_ = true;
}

PdfOkuyucu::PdfOkuyucu(std::unique_ptr<OkuyucuDurumu> d) : d_(std::move(d)) {}
// Defaulted here and not in the public header, where OkuyucuDurumu is incomplete and the
// unique_ptr could not delete it.
PdfOkuyucu::PdfOkuyucu(PdfOkuyucu&&) noexcept = default;
PdfOkuyucu& PdfOkuyucu::operator=(PdfOkuyucu&&) noexcept = default;
PdfOkuyucu::~PdfOkuyucu() = default;

const std::string& PdfOkuyucu::surum() const { return d_->surum; }
const std::vector<std::pair<std::string, std::string>>& PdfOkuyucu::trailer() const { return d_->trailer; }
const XrefHaritasi& PdfOkuyucu::xref() const { return d_->xref; }
uint64_t PdfOkuyucu::boyut() const { return d_->boyut; }
const std::vector<OnarimKaydi>& PdfOkuyucu::onarimlar() const { return d_->onarimlar; }
size_t PdfOkuyucu::onarim_sayisi() const { return d_->onarim_sayisi; }
bool PdfOkuyucu::tarandi() const { return d_->tarandi; }

bool OkuyucuDurumu::onar(uint32_t no, uint64_t konum, std::string ne) {
  if (ayarlar.kati) return false;
  // Counts repeats and repairs past the list's limit too, so the count can exceed the list's
  // length.
  ++onarim_sayisi;
  if (onarimlar.size() < ayarlar.onarim_kaydi_siniri) {
    // The same repair of the same object (fetched again) is not listed twice in a row.
    if (onarimlar.empty() || onarimlar.back().nesne != no || onarimlar.back().konum != konum ||
        onarimlar.back().ne != ne)
      onarimlar.push_back({no, konum, std::move(ne)});
  }
  return true;
}

bool OkuyucuDurumu::girdi_yeri_var() {
  if (xref.size() < azami_girdi) return true;
  if (!girdi_siniri_asildi) {
    girdi_siniri_asildi = true;
    onar(0, 0, "çapraz başvuru girdileri dosyanın boyutunun taşıyabileceğinden çok; fazlası alınmadı");
  }
  return false;
}

// Sections arrive newest first, so an entry already present is kept, even a free one. Number 0 is
// never stored.
void OkuyucuDurumu::girdi_birlestir(uint32_t no, const XrefGirisi& g) {
  if (no == 0) return;
  XrefGirisi* var = xref.bul(no);
  if (!var) {
    if (girdi_yeri_var()) xref.ekle(no, g);
    return;
  }
  // A section reached through /XRefStm may fill what the table marked free.
  if (xref_akisi_kipi && g.tur != XrefGirisi::bos && var->tur == XrefGirisi::bos) *var = g;
}

void OkuyucuDurumu::girdi_yaz(uint32_t no, const XrefGirisi& g) {
  if (no == 0) return;
  // Overwriting needs no room, so the entry limit is asked about only for a new number.
  if (XrefGirisi* var = xref.bul(no)) {
    *var = g;
  } else if (girdi_yeri_var()) {
    xref.ekle(no, g);
  }
}

bool trailer_var_mi(const OkuyucuDurumu& d, Metin anahtar) {
  return std::any_of(d.trailer.begin(), d.trailer.end(), [&](const auto& p) { return p.first == anahtar; });
}

void trailer_anahtarlarini_topla(OkuyucuDurumu& d, const Sozluk& sozluk, Metin kaynak) {
  for (const auto& g : sozluk.girdiler) {
    if (g.anahtar != "ID" && g.anahtar != "Info" && g.anahtar != "Root" && g.anahtar != "Encrypt") continue;
    // The first value met for a key stays, which also means the chain leaves at most one Root.
    if (trailer_var_mi(d, g.anahtar)) continue;
    d.trailer.emplace_back(g.anahtar, std::string(g.deger.kaynak_metni(kaynak)));
  }
}

bool kok_okunabilir_mi(OkuyucuDurumu& d) {
  for (const auto& [k, v] : d.trailer) {
    if (k != "Root") continue;
    auto r = metinden_deger_oku(v);
    if (!basarili(r) || !std::get<0>(r).referans_mi()) return false;
    // Only the fetch is tested; the object's Type is not looked at.
    return nesne_al(d, std::get<0>(r).ref_no).tamam();
  }
  return false;
}

namespace {

IskeletSonucu<Tamam> basligi_oku(OkuyucuDurumu& d) {
  auto w = d.kaynak->pencere(0, std::min<uint64_t>(d.boyut, 1024));
  if (!w) return std::move(w).hata();
  Metin bas = *w;
  // The marker may lie anywhere in the first 1024 bytes, but offsets still count from byte 0 of
  // the source.
  size_t p = bas.size() < 5 ? Metin::npos : bas.find("%PDF-");
  if (p == Metin::npos) return IskeletHatasi::ayrinti("PDF başlığı yok");
  size_t i = p + 5, j = i;
  while (j < bas.size() && ((bas[j] >= '0' && bas[j] <= '9') || bas[j] == '.')) ++j;
  if (j > i) d.surum.assign(bas.substr(i, j - i));
  return Tamam{};
}

void serbestleri_sil(OkuyucuDurumu& d) { d.xref.bos_girdileri_sil(); }

}  // namespace

IskeletSonucu<PdfOkuyucu> pdf_kaynaktan_ac(std::unique_ptr<BaytKaynagi> kaynak, const AcmaAyarlari& ayarlar) {
  auto d = std::make_unique<OkuyucuDurumu>();
  d->boyut = kaynak->boyut();
  d->kaynak = std::move(kaynak);
  d->ayarlar = ayarlar;
  // Every entry costs the file some bytes (a table line, an object-stream header pair); what
  // the file's length cannot justify is not stored.
  d->azami_girdi = d->boyut / 2 + (uint64_t{1} << 20);
  // For a 1 MiB file this gives 4 + 256 = 260 MiB, and the entry limit above is 524,288 +
  // 1,048,576 = 1,572,864.
  d->hatali_okuma_butcesi = d->boyut * 4 + (uint64_t{256} << 20);

  if (auto b = basligi_oku(*d); !b) return std::move(b).hata();

  // The error is held back, so that an Encrypt key collected before the chain broke is still
  // reported as encryption.
  std::optional<IskeletHatasi> ilk_hata = xref_zincirini_oku(*d);
  if (trailer_var_mi(*d, "Encrypt")) return IskeletHatasi::sifreli();
  serbestleri_sil(*d);
  if (!ilk_hata && kok_okunabilir_mi(*d)) {
    d->xref.sirala();
    d->kaynak->buyuk_pencereyi_birak();  // the table's window is not needed again
    return PdfOkuyucu(std::move(d));
  }
  if (d->ayarlar.kati) {
    if (ilk_hata) return std::move(*ilk_hata);
    return IskeletHatasi::ayrinti("katalog (Root) yok");
  }
  // The message uses the error's text, so it has to be built before the error is moved into the
  // scan.
  d->onar(0, 0,
          ilk_hata ? "çapraz başvuru verisi okunamadı (" + ilk_hata->metin + "); dosya baştan sona tarandı"
                   : std::string("katalog okunamadı; dosya baştan sona tarandı"));
  auto r = onarim_taramasi(*d, std::move(ilk_hata));
  if (!r) return std::move(r).hata();
  d->xref.sirala();
  d->kaynak->buyuk_pencereyi_birak();
  return PdfOkuyucu(std::move(d));
}

IskeletSonucu<PdfOkuyucu> pdf_dosyadan_ac(const std::filesystem::path& yol, const AcmaAyarlari& ayarlar) {
  auto k = dosya_kaynagi(yol);
  if (!k) return std::move(k).hata();
  return pdf_kaynaktan_ac(std::move(*k), ayarlar);
}

IskeletSonucu<PdfOkuyucu> pdf_baytlardan_ac(std::span<const uint8_t> baytlar, const AcmaAyarlari& ayarlar) {
  return pdf_kaynaktan_ac(bellek_kaynagi(baytlar), ayarlar);
}

IskeletSonucu<PdfOkuyucu> pdf_baytlardan_ac(std::vector<uint8_t>&& baytlar, const AcmaAyarlari& ayarlar) {
  return pdf_kaynaktan_ac(bellek_kaynagi(std::move(baytlar)), ayarlar);
}

}  // namespace velmarquin::iskelet
